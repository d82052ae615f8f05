// The analysis of a view: which points each kind of segment and element offers to the
// collector under the options, the centre line, the neighbours of arcs, the features handed
// to the collections, and host reads that fail.
#include "FigureTestSupport.h"
#include "figure/FeatureCollections.h"
#include "figure/HoleCollection.h"
#include "figure/VxStFigArea.h"
#include "figure/VxStFigDimCoord.h"
#include "support/HostFixture.h"

#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <vector>

namespace {

using vex::ArcFigure;
using vex::ChamferFigure;
using vex::CircleFigure;
using vex::FilletFigure;
using vex::LineFigure;

struct ViewModel {
    VxStFigDimCoord coord;
    VxStFigRadiusStack radii;
    VxStFigDiameterStack diameters;
    VxStFigChamferStack chamfers;
    VxStFigHoleStack holes;
    VxStFigHoleDimDecimal holeDecimals;
};

class AnalyseViewTest : public HostTest {
protected:
    int32_t Segment(std::vector<VexFigure> elements, std::vector<int32_t> attributes = {},
                    bool closed = false, int32_t owner = 1) {
        vex::SegmentSpec spec = Spec(std::move(elements), std::move(attributes), closed);
        spec.owner = owner;
        return host().AddSegment(spec);
    }
    int32_t Element(int32_t segment, size_t index) {
        return host().FindSegment(segment)->elements.at(index);
    }
    int32_t OwnerOf(int32_t segment) { return host().FindSegment(segment)->owner; }

    // A view holding the segments in order, with the given box, as grouping would leave it.
    std::unique_ptr<VxStFigAreaNode> View(ExtentBox box, const std::vector<int32_t>& segments) {
        auto node = std::make_unique<VxStFigAreaNode>(box, PairOf(segments[0], OwnerOf(segments[0])));
        for (size_t i = 1; i < segments.size(); ++i) {
            node->mSegmentIds.push_back(static_cast<uint32_t>(segments[i]));
            node->mOwnerIds.push_back(static_cast<uint32_t>(OwnerOf(segments[i])));
        }
        return node;
    }
    std::unique_ptr<ViewModel> Analyse(VxStFigAreaNode& view) {
        auto m = std::make_unique<ViewModel>();
        EXPECT_TRUE(view.AnalyseView(m->coord, m->radii, m->diameters, m->chamfers, m->holes,
                                     m->holeDecimals));
        return m;
    }
    std::unique_ptr<ViewModel> Analyse(ExtentBox box, const std::vector<int32_t>& segments) {
        auto view = View(box, segments);
        return Analyse(*view);
    }
};

// A rectangle: the box is copied, the corners are sorted and levelled, and each entry keeps
// the element that first offered its point.
TEST_F(AnalyseViewTest, RectangleContour) {
    const int32_t s = AddRectangle(0, 0, 10, 5, 3);
    auto m = Analyse({0, 0, 10, 5}, {s});
    EXPECT_EQ(m->coord.MinX(), 0.0);
    EXPECT_EQ(m->coord.MaxX(), 10.0);
    EXPECT_EQ(m->coord.MinY(), 0.0);
    EXPECT_EQ(m->coord.MaxY(), 5.0);
    const PointList& up = m->coord.mUpList;
    ASSERT_EQ(up.count, 2);
    EXPECT_EQ(up.slots[1].x, 10.0);
    EXPECT_EQ(up.slots[1].y, 5.0);
    EXPECT_EQ(up.slots[1].elementId, Element(s, 1));  // (10, 5) first comes with the right edge
    EXPECT_EQ(up.slots[1].ownerId, 3);
    EXPECT_EQ(up.slots[1].level, 102);
    EXPECT_EQ(up.slots[2].elementId, Element(s, 2));  // (0, 5) replaced (0, 0) from the top edge
    EXPECT_EQ(up.slots[2].level, 101);
    EXPECT_EQ(up.slots[2].quadrant, 2);
    EXPECT_EQ(m->coord.mDownList.slots[2].elementId, Element(s, 0));
    EXPECT_EQ(m->coord.mLeftList.count, 2);
    EXPECT_EQ(m->coord.mRightList.count, 2);
    EXPECT_FALSE(m->coord.mCenterLine.present);
}

// A segment of another type than 0 offers nothing, whatever it holds.
TEST_F(AnalyseViewTest, OtherSegmentTypeContributesNothing) {
    const int32_t rect = AddRectangle(0, 0, 10, 10);
    vex::SegmentSpec text = Spec({LineFigure({2, 3}, {7, 4}), CircleFigure({5, 5}, 1)});
    text.type = 4;
    const int32_t other = host().AddSegment(text);
    auto m = Analyse({0, 0, 10, 10}, {rect, other});
    EXPECT_FALSE(Holds(m->coord, 2, 3));
    EXPECT_FALSE(Holds(m->coord, 7, 4));
    EXPECT_FALSE(Holds(m->coord, 5, 5));
    EXPECT_TRUE(m->diameters.mNodes.empty());
    EXPECT_EQ(m->coord.mUpList.count, 2);
}

// A hole offers its centre once, with its first element's id, and none of its outline; with
// the centre option set it offers nothing, but the hole is still collected.
TEST_F(AnalyseViewTest, HoleOffersOnlyItsCentre) {
    const int32_t rect = AddRectangle(0, 0, 20, 10);
    const int32_t hole = Segment({CircleFigure({6, 4}, 1.5), LineFigure({3, 4}, {9, 4}),
                                  CircleFigure({6, 4}, 2.5)},
                                 {0});
    host().AddHole({0, L"", {{101, 3.0}, {102, 5.0}}, {hole}, ""});
    for (bool noCentre : {false, true}) {
        settings().mIsNonDimHoleCenter = noCentre;
        auto m = Analyse({0, 0, 20, 10}, {rect, hole});
        EXPECT_FALSE(Holds(m->coord, 3, 4));
        EXPECT_FALSE(Holds(m->coord, 9, 4));
        EXPECT_FALSE(Holds(m->coord, 6, 1.5));
        const CoordPoint* centre = FindEntry(m->coord.mUpList, 6, 4);
        EXPECT_EQ(centre != nullptr, !noCentre);
        if (centre) {
            EXPECT_EQ(centre->elementId, Element(hole, 0));
        }
        EXPECT_EQ(m->holeDecimals.mCenterX.size(), noCentre ? 0u : 1u);
        EXPECT_EQ(m->holes.mNodes.size(), 1u);
    }
    settings().mIsHoleDim = false;
    EXPECT_TRUE(Analyse({0, 0, 20, 10}, {rect, hole})->holes.mNodes.empty());
}

struct CentreLineCase {
    const char* name;
    vex::Point p1, p2;
    double angle;
};

// The centre line's angle snaps to 0 or 90 in either direction, else is its direction from
// the first end point; the record keeps the first end point.
TEST_F(AnalyseViewTest, CentreLineAngle) {
    const CentreLineCase cases[] = {
        {"horizontal, right to left", {12, 5}, {-2, 5}, 0.0},
        {"horizontal, left to right", {-2, 5}, {12, 5}, 0.0},
        {"vertical, downward", {5, 12}, {5, -2}, 90.0},
        {"vertical, upward", {5, -2}, {5, 12}, 90.0},
        {"diagonal", {0, 0}, {10, 10}, 45.0},
        {"diagonal, reversed", {10, 10}, {0, 0}, 225.0},
        {"steep", {1, 0}, {0, 2}, std::atan2(2.0, -1.0) * 180.0 / (4 * std::atan(1.0))},
    };
    const int32_t rect = AddRectangle(0, 0, 10, 10);
    for (const auto& c : cases) {
        const int32_t line = Segment({LineFigure(c.p1, c.p2)}, {5});
        auto m = Analyse({0, 0, 10, 10}, {rect, line});
        ASSERT_TRUE(m->coord.mCenterLine.present) << c.name;
        EXPECT_NEAR(m->coord.mCenterLine.angle, c.angle, 1e-9) << c.name;
        EXPECT_EQ(m->coord.mCenterLine.point.x, c.p1.x) << c.name;
        EXPECT_EQ(m->coord.mCenterLine.point.y, c.p1.y) << c.name;
    }
}

// The centre line's end points are offered only with the option off; only its first element
// counts, and a later centre line of the view replaces the record.
TEST_F(AnalyseViewTest, CentreLinePointsAndLaterCentreLine) {
    const int32_t rect = AddRectangle(0, 0, 10, 10);
    const int32_t first = Segment({LineFigure({5, -2}, {5, 12}), LineFigure({5, 12}, {8, 12})}, {5});
    const int32_t second = Segment({LineFigure({-1, 4}, {11, 4})}, {5});
    settings().mIsNonDimCenterLine = false;
    auto m = Analyse({0, 0, 10, 10}, {rect, first});
    EXPECT_TRUE(Holds(m->coord, 5, -2));
    EXPECT_TRUE(Holds(m->coord, 5, 12));
    EXPECT_FALSE(Holds(m->coord, 8, 12));
    EXPECT_EQ(FindEntry(m->coord.mUpList, 5, 12)->elementId, Element(first, 0));

    settings().mIsNonDimCenterLine = true;
    m = Analyse({0, 0, 10, 10}, {rect, first, second});
    EXPECT_FALSE(Holds(m->coord, 5, 12));
    EXPECT_FALSE(Holds(m->coord, -1, 4));
    EXPECT_EQ(m->coord.mCenterLine.angle, 0.0);
    EXPECT_EQ(m->coord.mCenterLine.point.x, -1.0);

    // A centre line whose first element cannot be read leaves the record as it was.
    host().FailEveryCall("VexFigGetFigure");
    m = Analyse({0, 0, 10, 10}, {first});
    EXPECT_FALSE(m->coord.mCenterLine.present);
}

// Arc end points are offered unless the neighbour there is an arc: the tangent point of an
// S-curve is not offered, the ends of an arc between lines are, and a closed segment wraps
// its first and last elements around.
TEST_F(AnalyseViewTest, ArcEndsByNeighbours) {
    settings().mIsNonDimBetweenArc = false;
    settings().mIsNonDimLinePoint = true;  // only the arcs offer inner points
    const ExtentBox far{-100, -100, 100, 100};
    const int32_t frame = AddRectangle(-100, -100, 100, 100);

    // S-curve: over the top from (1,5) to (3,5), then under from (3,5) to (5,5).
    const int32_t s = Segment({ArcFigure({2, 5}, {1, 5}, {3, 5}, true),
                               ArcFigure({4, 5}, {3, 5}, {5, 5}, false)});
    auto m = Analyse(far, {frame, s});
    EXPECT_TRUE(Holds(m->coord, 1, 5));
    EXPECT_TRUE(Holds(m->coord, 5, 5));
    EXPECT_FALSE(Holds(m->coord, 3, 5));

    // An arc between two lines offers both its ends.
    const int32_t between = Segment({LineFigure({10, 2}, {11, 2}),
                                     ArcFigure({11.5, 2}, {11, 2}, {12, 2}, false),
                                     LineFigure({12, 2}, {13, 2})});
    m = Analyse(far, {frame, between});
    EXPECT_TRUE(Holds(m->coord, 11, 2));
    EXPECT_TRUE(Holds(m->coord, 12, 2));
    EXPECT_FALSE(Holds(m->coord, 10, 2));

    // Closed: the last arc's next is the first arc and the first arc's previous is the last,
    // so their meeting point (0, 0) is not offered; open, it is.
    const std::vector<VexFigure> loop = {ArcFigure({1, 0}, {0, 0}, {2, 0}, false),
                                         LineFigure({2, 0}, {2, 3}), LineFigure({2, 3}, {0, 3}),
                                         ArcFigure({0, 1.5}, {0, 3}, {0, 0}, false)};
    m = Analyse(far, {frame, Segment(loop, {}, true)});
    EXPECT_FALSE(Holds(m->coord, 0, 0));
    EXPECT_TRUE(Holds(m->coord, 2, 0));
    EXPECT_TRUE(Holds(m->coord, 0, 3));
    m = Analyse(far, {frame, Segment(loop, {}, false)});
    EXPECT_TRUE(Holds(m->coord, 0, 0));

    // With the option set no arc end is offered at all.
    settings().mIsNonDimBetweenArc = true;
    m = Analyse(far, {frame, between});
    EXPECT_FALSE(Holds(m->coord, 11, 2));
    EXPECT_FALSE(Holds(m->coord, 12, 2));
}

// A quarter arc bulging out of the left edge offers its leftmost point, which is on the arc
// and on min x; extremes not on the box edge of their side are not offered.
TEST_F(AnalyseViewTest, ArcExtremeOnTheBoxEdge) {
    const double r = std::sqrt(50.0);
    const int32_t s = Segment({LineFigure({0, 0}, {10, 0}), LineFigure({10, 0}, {10, 10}),
                               LineFigure({10, 10}, {0, 10}),
                               ArcFigure({5, 5}, {0, 10}, {0, 0}, false)},
                              {}, true);
    std::vector<HostIdPair> pairs = {PairOf(s)};
    VxStFigAreaStack views;
    GroupIntoViews(views, pairs.data(), 1);
    ASSERT_EQ(views.mNodes.size(), 1u);
    EXPECT_NEAR(views.mNodes.front()->mBox[0].x, 5 - r, 1e-12);
    auto m = Analyse(*views.mNodes.front());
    const CoordPoint* left = FindEntry(m->coord.mLeftList, 5 - r, 5);
    ASSERT_NE(left, nullptr);
    EXPECT_EQ(left->elementId, Element(s, 3));
    EXPECT_EQ(left->level, 1);  // y of the bulge is on no edge: a depth level
}

// With the line-point option only line ends on the box edge are offered, and the inner edge
// points are thinned afterwards; without it every end point is offered.
TEST_F(AnalyseViewTest, LinePointOption) {
    const int32_t rect = AddRectangle(0, 0, 10, 10);
    const int32_t inner = Segment({LineFigure({3, 3}, {6, 4}), LineFigure({6, 4}, {6, 10})});
    const int32_t top = Segment({LineFigure({2, 10}, {4, 10}), LineFigure({4, 10}, {4, 12})});
    struct Row {
        bool option;
        bool inner, foot, topPoint;
    };
    for (const Row& row : {Row{false, true, true, true}, Row{true, false, true, false}}) {
        settings().mIsNonDimLinePoint = row.option;
        auto m = Analyse({0, 0, 10, 10}, {rect, inner, top});
        EXPECT_EQ(Holds(m->coord, 3, 3), row.inner) << row.option;
        EXPECT_EQ(Holds(m->coord, 6, 4), row.inner) << row.option;
        EXPECT_EQ(Holds(m->coord, 6, 10), row.foot) << row.option;  // on max y, kept in down
        EXPECT_EQ(FindEntry(m->coord.mUpList, 2, 10) != nullptr, row.topPoint) << row.option;
    }
}

// Each feature kind reaches its collection only under its option, and circle and arc centres
// are offered only with their options off.
TEST_F(AnalyseViewTest, FeaturesFollowTheirOptions) {
    // A plate with a chamfered upper right corner, a fillet at the lower right, an arc on the
    // left and a free circle inside.
    const int32_t plate = Segment({LineFigure({0, 0}, {9, 0}), FilletFigure({9, 1}, {9, 0}, {10, 1}, false),
                                   LineFigure({10, 1}, {10, 10}), ChamferFigure({10, 9}, {9, 10}),
                                   LineFigure({10, 10}, {0, 10}),
                                   ArcFigure({0, 5}, {0, 10}, {0, 0}, false)},
                                  {}, true);
    const int32_t circle = Segment({CircleFigure({5, 3}, 1)});
    const ExtentBox box{-5, 0, 10, 10};
    {
        auto m = Analyse(box, {plate, circle});
        EXPECT_EQ(m->radii.mNodes.size(), 2u);  // the arc and the fillet, of different radii
        EXPECT_EQ(m->chamfers.mNodes.size(), 1u);
        EXPECT_EQ(m->diameters.mNodes.size(), 1u);
        EXPECT_FALSE(Holds(m->coord, 5, 3));
        EXPECT_FALSE(Holds(m->coord, 0, 5));
    }
    settings().mIsArcDim = false;
    {
        auto m = Analyse(box, {plate, circle});
        ASSERT_EQ(m->radii.mNodes.size(), 1u);
        EXPECT_EQ(m->radii.mNodes.front()->mKinds.front(), 7u);
    }
    settings().mIsFilletDim = false;
    settings().mIsChamferDim = false;
    settings().mIsCircleDim = false;
    settings().mIsNonDimCircleCenter = false;
    settings().mIsNonDimArcCenter = false;
    {
        auto m = Analyse(box, {plate, circle});
        EXPECT_TRUE(m->radii.mNodes.empty());
        EXPECT_TRUE(m->chamfers.mNodes.empty());
        EXPECT_TRUE(m->diameters.mNodes.empty());
        EXPECT_TRUE(Holds(m->coord, 5, 3));
        EXPECT_EQ(FindEntry(m->coord.mUpList, 0, 5), nullptr);  // (0, 10) is higher
        EXPECT_NE(FindEntry(m->coord.mRightList, 0, 5), nullptr);
    }
}

// An element whose figure cannot be read is skipped; the rest of its segment still counts.
TEST_F(AnalyseViewTest, UnreadableElementIsSkipped) {
    const int32_t rect = AddRectangle(0, 0, 10, 10);
    const int32_t inner = Segment({LineFigure({3, 3}, {4, 4}), LineFigure({4, 4}, {6, 3})});
    auto view = View({0, 0, 10, 10}, {rect, inner});
    host().FailCall("VexFigGetFigure", 5);  // four rectangle sides, then the inner first line
    auto m = Analyse(*view);
    EXPECT_FALSE(Holds(m->coord, 3, 3));
    EXPECT_TRUE(Holds(m->coord, 4, 4));
    EXPECT_TRUE(Holds(m->coord, 6, 3));
}

// A view with 150 distinct x positions along its top: the up and down lists stop at 99
// entries in descending order, while the side lists still take the late points.
TEST_F(AnalyseViewTest, SilhouetteBeyondTheListCapacity) {
    std::vector<vex::Point> outline = {{0, 0}, {149, 0}};
    for (int x = 149; x >= 0; --x) outline.push_back({static_cast<double>(x), 10.0 + x % 2});
    const int32_t s = AddPolygon(outline);
    std::vector<HostIdPair> pairs = {PairOf(s)};
    VxStFigAreaStack views;
    GroupIntoViews(views, pairs.data(), 1);
    ASSERT_EQ(views.mNodes.size(), 1u);
    auto m = Analyse(*views.mNodes.front());
    const VxStFigDimCoord& c = m->coord;

    for (const PointList* l : {&c.mUpList, &c.mDownList}) {
        ASSERT_EQ(l->count, PointList::kCapacity);
        for (int32_t i = 2; i <= l->count; ++i) EXPECT_GT(l->slots[i - 1].x, l->slots[i].x);
    }
    EXPECT_EQ(c.mUpList.slots[1].x, 149.0);
    EXPECT_EQ(c.mUpList.slots[1].level, 102);
    EXPECT_EQ(c.mUpList.slots[98].x, 52.0);
    EXPECT_EQ(c.mUpList.slots[98].level, 1);
    EXPECT_EQ(c.mUpList.slots[97].level, 2);
    EXPECT_EQ(c.mUpList.slots[99].x, 0.0);
    EXPECT_EQ(c.mUpList.slots[99].y, 10.0);
    EXPECT_EQ(c.mUpList.slots[99].level, 101);
    EXPECT_EQ(c.mUpList.levelCount, 2);
    EXPECT_EQ(c.mDownList.slots[99].y, 0.0);

    ASSERT_EQ(c.mLeftList.count, 3);
    EXPECT_EQ(c.mLeftList.slots[1].x, 1.0);  // offered after the up list was full
    EXPECT_EQ(c.mLeftList.slots[2].x, 0.0);
    EXPECT_EQ(c.mLeftList.slots[3].x, 0.0);
    ASSERT_EQ(c.mRightList.count, 3);
    EXPECT_EQ(c.mRightList.slots[1].x, 149.0);
    EXPECT_EQ(c.mRightList.slots[2].x, 148.0);
}

// A circle is the view's round outline when it spans the view's box and nothing of the view
// stands outside it: a flange with pockets is round, a square plate with a circle drawn
// touching its four sides is not, nor a plate with a bore. Without diameter callouts the
// round outline offers its four axis extremes, so its overall size is the circle's.
TEST_F(AnalyseViewTest, RoundOutline) {
    struct Row {
        const char* what;
        std::vector<std::vector<vex::Point>> outlines;
        vex::Point centre;
        double radius;
        ExtentBox box;
        bool round;
    };
    const Row rows[] = {
        {"flange with a square pocket", {{{40, 40}, {60, 40}, {60, 60}, {40, 60}}}, {50, 50}, 50,
         {0, 0, 100, 100}, true},
        {"flange with a pocket touching the rim", {{{50, 0}, {60, 30}, {40, 30}}}, {50, 50}, 50,
         {0, 0, 100, 100}, true},
        {"lone disc", {}, {5, 5}, 5, {0, 0, 10, 10}, true},
        {"square plate, circle touching its sides", {{{0, 0}, {100, 0}, {100, 100}, {0, 100}}},
         {50, 50}, 50, {0, 0, 100, 100}, false},
        {"plate with a bore", {{{0, 0}, {100, 0}, {100, 60}, {0, 60}}}, {50, 30}, 10,
         {0, 0, 100, 60}, false},
    };
    for (const bool circleDims : {true, false}) {
        for (const Row& row : rows) {
            vex::ResetHost();
            SetDefaultSettings();
            settings().mIsCircleDim = circleDims;
            std::vector<int32_t> segments;
            for (const auto& outline : row.outlines) segments.push_back(AddPolygon(outline));
            segments.push_back(Segment({CircleFigure(row.centre, row.radius)}));
            auto m = Analyse(row.box, segments);
            EXPECT_EQ(m->coord.mRoundOutline.present, row.round) << row.what;
            const bool extremes = row.round && !circleDims;
            EXPECT_EQ(Holds(m->coord, row.centre.x - row.radius, row.centre.y), extremes) << row.what;
            EXPECT_EQ(Holds(m->coord, row.centre.x, row.centre.y + row.radius), extremes) << row.what;
        }
    }
}

}  // namespace
