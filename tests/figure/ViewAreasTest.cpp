// Grouping picked segments into view areas: the extent of one segment, the outline verdict,
// the touch test after rounding, merging of views and the order of the view list.
#include "FigureTestSupport.h"
#include "figure/VxStFigArea.h"
#include "support/HostFixture.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <memory>
#include <random>
#include <vector>

namespace {

using vex::ArcFigure;
using vex::CircleFigure;
using vex::LineFigure;
using vex::PointFigure;

class ViewAreas : public HostTest {
protected:
    // The stack is held by the fixture: the view list is not copyable.
    VxStFigAreaStack& Group(const std::vector<int32_t>& segments) {
        std::vector<HostIdPair> pairs;
        for (int32_t s : segments) pairs.push_back(PairOf(s));
        stacks_.push_back(std::make_unique<VxStFigAreaStack>());
        GroupIntoViews(*stacks_.back(), pairs.data(), static_cast<int32_t>(pairs.size()));
        return *stacks_.back();
    }
    std::vector<std::unique_ptr<VxStFigAreaStack>> stacks_;
    int32_t Segment(std::vector<VexFigure> elements, std::vector<int32_t> attributes = {},
                    bool closed = false) {
        return host().AddSegment(Spec(std::move(elements), std::move(attributes), closed));
    }
};

void ExpectBox(const VxStFigAreaNode& n, double minX, double minY, double maxX, double maxY) {
    EXPECT_DOUBLE_EQ(n.mBox[0].x, minX);
    EXPECT_DOUBLE_EQ(n.mBox[0].y, minY);
    EXPECT_DOUBLE_EQ(n.mBox[1].x, maxX);
    EXPECT_DOUBLE_EQ(n.mBox[1].y, minY);
    EXPECT_DOUBLE_EQ(n.mBox[2].x, minX);
    EXPECT_DOUBLE_EQ(n.mBox[2].y, maxY);
    EXPECT_DOUBLE_EQ(n.mBox[3].x, maxX);
    EXPECT_DOUBLE_EQ(n.mBox[3].y, maxY);
}

std::vector<uint32_t> Ids(std::initializer_list<int32_t> ids) {
    std::vector<uint32_t> out;
    for (int32_t id : ids) out.push_back(static_cast<uint32_t>(id));
    return out;
}

struct ExtentCase {
    const char* name;
    vex::SegmentSpec spec;
    bool outline;
    ExtentBox box;
};

// The outline verdict and the box for each kind of segment.
TEST_F(ViewAreas, SegmentExtentByKind) {
    const double h = std::sqrt(0.5) * 10;  // 45 and 135 degrees on a circle of radius 10
    vex::SegmentSpec notAnalysed = Spec({LineFigure({0, 0}, {5, 0}), LineFigure({5, 0}, {5, 5})});
    notAnalysed.type = 3;
    const ExtentCase cases[] = {
        {"closed rectangle",
         Spec({LineFigure({1, 2}, {9, 2}), LineFigure({9, 2}, {9, 7}), LineFigure({9, 7}, {1, 7}),
               LineFigure({1, 7}, {1, 2})},
              {}, true),
         true, {1, 2, 9, 7}},
        {"open corner of two lines",
         Spec({LineFigure({0, 0}, {4, 0}), LineFigure({4, 0}, {4, 3})}), true, {0, 0, 4, 3}},
        {"lone horizontal line", Spec({LineFigure({0, 5}, {10, 5})}), false, {0, 5, 10, 5}},
        {"two collinear lines", Spec({LineFigure({0, 5}, {4, 5}), LineFigure({4, 5}, {10, 5})}),
         false, {0, 5, 10, 5}},
        // A centre line stops at its first line, whatever follows.
        {"centre line", Spec({LineFigure({0, 0}, {8, 0}), LineFigure({8, 0}, {8, 6})}, {5}), false,
         {0, 0, 8, 0}},
        {"free circle", Spec({CircleFigure({5, 5}, 2)}), false, {3, 3, 7, 7}},
        {"hole circle", Spec({CircleFigure({5, 5}, 2)}, {0}), true, {3, 3, 7, 7}},
        {"arc 45 to 135 degrees",
         Spec({ArcFigure({0, 0}, {h, h}, {-h, h}, false)}), true, {-h, h, h, 10}},
        {"the same arc drawn clockwise",
         Spec({ArcFigure({0, 0}, {-h, h}, {h, h}, true)}), true, {-h, h, h, 10}},
        {"arc 0 to 90 degrees", Spec({ArcFigure({0, 0}, {10, 0}, {0, 10}, false)}), true,
         {0, 0, 10, 10}},
        {"arc 45 to -45 degrees the long way",
         Spec({ArcFigure({0, 0}, {h, h}, {h, -h}, false)}), true, {-10, -10, h, 10}},
        {"points", Spec({PointFigure({1, 1}), PointFigure({3, 4})}), true, {1, 1, 3, 4}},
        {"segment of another type", notAnalysed, false, {}},
        // Fillets are not measured at all: nothing is found.
        {"fillet only", Spec({vex::FilletFigure({0, 0}, {1, 0}, {0, 1}, false)}), false, {}},
    };
    for (const auto& c : cases) {
        const int32_t s = host().AddSegment(c.spec);
        ExtentBox box;
        EXPECT_EQ(SegmentExtent(PairOf(s), box), c.outline) << c.name;
        EXPECT_NEAR(box.minX, c.box.minX, 1e-9) << c.name;
        EXPECT_NEAR(box.minY, c.box.minY, 1e-9) << c.name;
        EXPECT_NEAR(box.maxX, c.box.maxX, 1e-9) << c.name;
        EXPECT_NEAR(box.maxY, c.box.maxY, 1e-9) << c.name;
    }
}

// A failed read of the segment's records still leaves its lines, read element by element.
TEST_F(ViewAreas, SegmentExtentSurvivesFailedRecordRead) {
    const int32_t rect = AddRectangle(0, 0, 10, 4);
    const int32_t circle = Segment({CircleFigure({0, 0}, 1)}, {0});
    host().FailEveryCall("VexFigGetFigure2");
    ExtentBox box;
    EXPECT_TRUE(SegmentExtent(PairOf(rect), box));
    EXPECT_DOUBLE_EQ(box.maxX, 10.0);
    EXPECT_DOUBLE_EQ(box.maxY, 4.0);
    ExtentBox hole;
    EXPECT_FALSE(SegmentExtent(PairOf(circle), hole));
    EXPECT_EQ(hole.minX, 10000000.0);
}

// Records past the 10000th of a segment are not seen.
TEST_F(ViewAreas, SegmentExtentReadsAtMost10000Records) {
    std::vector<VexFigure> points;
    for (int i = 0; i < 10000; ++i) points.push_back(PointFigure({i * 0.001, i * 0.002}));
    points.push_back(PointFigure({500, 500}));
    const int32_t s = Segment(points);
    ExtentBox box;
    EXPECT_TRUE(SegmentExtent(PairOf(s), box));
    EXPECT_NEAR(box.maxX, 9.999, 1e-9);
    EXPECT_NEAR(box.maxY, 19.998, 1e-9);
}

// One closed contour: one view with the contour's exact extent and its ids.
TEST_F(ViewAreas, OneContourOneView) {
    const int32_t s = AddRectangle(0.1234567, 2, 30, 12.5, 7);
    std::vector<HostIdPair> pairs = {PairOf(s, 7)};
    VxStFigAreaStack stack;
    GroupIntoViews(stack, pairs.data(), 1);
    ASSERT_EQ(stack.mNodes.size(), 1u);
    const VxStFigAreaNode& v = *stack.mNodes.front();
    ExpectBox(v, 0.1234567, 2, 30, 12.5);  // never merged: not rounded
    EXPECT_EQ(v.mSegmentIds, Ids({s}));
    EXPECT_EQ(v.mOwnerIds, Ids({7}));
}

// Separate contours give one view each, the first picked at the tail.
TEST_F(ViewAreas, SeparateContoursGiveViewsNewestFirst) {
    const int32_t a = AddRectangle(0, 0, 10, 10);
    const int32_t b = AddRectangle(20, 0, 30, 10);
    const int32_t c = AddRectangle(0, 20, 10, 30);
    VxStFigAreaStack& stack = Group({a, b, c});
    ASSERT_EQ(stack.mNodes.size(), 3u);
    std::vector<uint32_t> order;
    for (const auto& n : stack.mNodes) order.push_back(n->mSegmentIds.front());
    EXPECT_EQ(order, Ids({c, b, a}));
}

// A contour touching two views merges them into the one found first from the head; the
// merged view has the rounded union box and the ids in the order they joined.
TEST_F(ViewAreas, BridgingContourMergesViews) {
    const int32_t a = AddRectangle(0, 0, 10, 10);
    const int32_t b = AddRectangle(20, 0, 30, 10);
    const int32_t bridge = AddRectangle(5, 4, 25, 6.3333333333);
    const int32_t apart = AddRectangle(0, 50, 5, 55);
    VxStFigAreaStack& stack = Group({a, apart, b, bridge});
    ASSERT_EQ(stack.mNodes.size(), 2u);
    const VxStFigAreaNode& merged = *stack.mNodes.front();
    EXPECT_EQ(merged.mSegmentIds, Ids({b, bridge, a}));
    EXPECT_EQ(merged.mOwnerIds, Ids({1, 1, 1}));
    ExpectBox(merged, 0, 0, 30, 10);
    EXPECT_EQ(stack.mNodes.back()->mSegmentIds, Ids({apart}));
}

// A merged box keeps the six-decimal rounding of its parts.
TEST_F(ViewAreas, MergedBoxIsRounded) {
    const int32_t a = AddRectangle(-1.23456789, 0, 10, 10);
    const int32_t b = AddRectangle(5, 5, 20.0000014, 15.9999996);
    VxStFigAreaStack& stack = Group({a, b});
    ASSERT_EQ(stack.mNodes.size(), 1u);
    ExpectBox(*stack.mNodes.front(), -1.234568, 0, 20.000001, 16.0);
}

struct TouchCase {
    const char* name;
    vex::Box second;
    size_t views;
};

// Touching is inclusive after rounding to six decimals: shared edges and corners touch, gaps
// below half a millionth close, and a cross without corners inside does not touch.
TEST_F(ViewAreas, TouchTestAfterRounding) {
    const TouchCase cases[] = {
        {"shared edge", {10, 0, 20, 10}, 1},
        {"shared corner", {10, 10, 20, 20}, 1},
        {"gap closed by rounding", {10.0000004, 2, 20, 8}, 1},
        {"gap of two millionths", {10.000002, 2, 20, 8}, 2},
        {"inside", {2, 2, 8, 8}, 1},
        {"around", {-5, -5, 15, 15}, 1},
        {"overlap", {5, 5, 15, 15}, 1},
        {"cross", {-5, 3, 15, 7}, 2},
        {"apart", {30, 30, 40, 40}, 2},
    };
    for (const auto& c : cases) {
        const int32_t a = AddRectangle(0, 0, 10, 10);
        const int32_t b = AddRectangle(c.second.minX, c.second.minY, c.second.maxX, c.second.maxY);
        EXPECT_EQ(Group({a, b}).mNodes.size(), c.views) << c.name;
        EXPECT_EQ(Group({b, a}).mNodes.size(), c.views) << c.name << " (reversed)";
    }
}

// A lone line never enlarges a view; apart from every view it becomes a view of its own.
TEST_F(ViewAreas, LoneLineDoesNotEnlargeAView) {
    const int32_t rect = AddRectangle(0, 0, 10, 10);
    const int32_t across = Segment({LineFigure({5, 5}, {40, 5})});
    const int32_t apart = Segment({LineFigure({50, 0}, {60, 0})});
    VxStFigAreaStack& stack = Group({rect, across, apart});
    ASSERT_EQ(stack.mNodes.size(), 2u);
    const VxStFigAreaNode& view = *stack.mNodes.back();
    EXPECT_EQ(view.mSegmentIds, Ids({rect}));
    ExpectBox(view, 0, 0, 10, 10);
    EXPECT_EQ(stack.mNodes.front()->mSegmentIds, Ids({apart}));
    ExpectBox(*stack.mNodes.front(), 50, 0, 60, 0);
}

// Segments in which nothing is found (another segment type, only a fillet, no element) found
// no view and join none. A centre line belongs to the view whose outline it crosses, picked
// before or after it, as a plus through the outline too, and leaves the view's box as it is;
// one that crosses no view is a view of its own.
TEST_F(ViewAreas, PhantomSegmentsAndCentreLines) {
    const int32_t rect = AddRectangle(0, 0, 10, 10);
    vex::SegmentSpec otherType = Spec({LineFigure({0, 0}, {4, 4}), LineFigure({4, 4}, {0, 4})});
    otherType.type = 3;
    const int32_t typed = host().AddSegment(otherType);
    const int32_t fillet = Segment({vex::FilletFigure({5, 5}, {5, 10}, {0, 5}, false)});
    const int32_t empty = Segment({});
    const int32_t across = Segment({LineFigure({-2, 5}, {12, 5})}, {5});
    const int32_t plus = Segment({LineFigure({5, -3}, {5, 13})}, {5});
    const int32_t inside = Segment({LineFigure({2, 2}, {8, 8})}, {5});
    const int32_t apart = Segment({LineFigure({40, 5}, {50, 5})}, {5});
    const int32_t farRect = AddRectangle(100, 0, 110, 10);

    struct Case {
        const char* what;
        std::vector<int32_t> pick;
        std::vector<std::vector<uint32_t>> views;  // segments of each view from the head
    };
    const Case cases[] = {
        {"other type before", {typed, rect}, {Ids({rect})}},
        {"only a fillet after", {rect, fillet}, {Ids({rect})}},
        {"empty segment alone", {empty}, {}},
        {"phantoms around two views", {fillet, rect, empty, farRect, typed},
         {Ids({farRect}), Ids({rect})}},
        {"centre line after", {rect, across}, {Ids({rect, across})}},
        // Picked first, the lines found nodes and the outline merges into them, as it always has.
        {"centre line before", {across, rect}, {Ids({across, rect})}},
        {"plus-shaped centre line before", {plus, rect}, {Ids({plus, rect})}},
        {"two centre lines before, one inside", {plus, inside, rect}, {Ids({inside, rect, plus})}},
        {"centre line joins the view it crosses, not the later one",
         {across, farRect, rect},
         {Ids({farRect}), Ids({across, rect})}},
        // A line inside a view picked after it touches the view: left out, as any such segment.
        {"inside centre line after", {rect, inside}, {Ids({rect})}},
        {"centre line crossing nothing", {rect, apart}, {Ids({apart}), Ids({rect})}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        VxStFigAreaStack& stack = Group(c.pick);
        std::vector<std::vector<uint32_t>> views;
        for (const auto& node : stack.mNodes) views.push_back(node->mSegmentIds);
        EXPECT_EQ(views, c.views);
        for (const auto& node : stack.mNodes) {
            const auto& ids = node->mSegmentIds;
            auto holds = [&](int32_t id) {
                return std::find(ids.begin(), ids.end(), static_cast<uint32_t>(id)) != ids.end();
            };
            if (holds(rect)) ExpectBox(*node, 0, 0, 10, 10);
            if (holds(farRect)) ExpectBox(*node, 100, 0, 110, 10);
        }
    }
}

// Circles picked before their outline that touch each other (holes at a bore's rim) are one
// node, which the outline then takes in whole; a circle touching a view that has its outline
// is still left out.
TEST_F(ViewAreas, TouchingCirclesBeforeTheOutlineStayTogether) {
    const int32_t bore = Segment({vex::CircleFigure({20, 20}, 18)});
    const int32_t rim = Segment({vex::CircleFigure({35, 35}, 3)});
    const int32_t rect = AddRectangle(0, 0, 40, 40);
    const int32_t late = Segment({vex::CircleFigure({5, 5}, 2)});
    VxStFigAreaStack& stack = Group({bore, rim, rect, late});
    ASSERT_EQ(stack.mNodes.size(), 1u);
    EXPECT_EQ(stack.mNodes.front()->mSegmentIds, Ids({bore, rim, rect}));
    ExpectBox(*stack.mNodes.front(), 0, 0, 40, 40);
}

// A non-outline segment touching two views leaves both views as they were.
TEST_F(ViewAreas, OtherSegmentTouchingTwoViewsChangesNothing) {
    const int32_t a = AddRectangle(0, 0, 10, 10);
    const int32_t b = AddRectangle(20, 0, 30, 10);
    const int32_t line = Segment({LineFigure({5, 5}, {25, 5})});
    VxStFigAreaStack& stack = Group({a, b, line});
    ASSERT_EQ(stack.mNodes.size(), 2u);
    EXPECT_EQ(stack.mNodes.front()->mSegmentIds, Ids({b}));
    EXPECT_EQ(stack.mNodes.back()->mSegmentIds, Ids({a}));
    ExpectBox(*stack.mNodes.front(), 20, 0, 30, 10);
    ExpectBox(*stack.mNodes.back(), 0, 0, 10, 10);
}

// A hole joins the view it lies in; a free circle lying in a view is left out.
TEST_F(ViewAreas, HoleJoinsFreeCircleDoesNot) {
    const int32_t rect = AddRectangle(0, 0, 10, 10);
    const int32_t hole = Segment({CircleFigure({5, 5}, 1)}, {0});
    const int32_t circle = Segment({CircleFigure({2, 2}, 1)});
    VxStFigAreaStack& stack = Group({rect, hole, circle});
    ASSERT_EQ(stack.mNodes.size(), 1u);
    EXPECT_EQ(stack.mNodes.front()->mSegmentIds, Ids({rect, hole}));
}

}  // namespace

namespace {

// The extent read the plain way: every record, then every line once more along the chain.
void PlainExtend(ExtentBox& box, double x, double y) {
    if (box.minX > x) box.minX = x;
    if (x > box.maxX) box.maxX = x;
    if (box.minY > y) box.minY = y;
    if (y > box.maxY) box.maxY = y;
}

bool PlainSegmentExtent(HostIdPair pair, ExtentBox& box) {
    static std::vector<VexFigure> records(10000);
    const ExtentBox entry = box;
    if (VexSgmGetType(pair.id) == 0) {
        const int32_t count = VexFigGetFigure2(pair, records.data(), 10000);
        for (int32_t i = 0; i < count && i < 10000; ++i) {
            const VexFigure& f = records[static_cast<size_t>(i)];
            if (f.kind == VEX_FIG_LINE) {
                PlainExtend(box, f.u.line.x1, f.u.line.y1);
                PlainExtend(box, f.u.line.x2, f.u.line.y2);
                if (VexSgmHasAttribute(pair.id, 5) > 0 || VexSgmGetElementCount(pair.id) == 1) return false;
            } else if (f.kind == VEX_FIG_CIRCLE) {
                PlainExtend(box, f.u.circle.cx - f.u.circle.r, f.u.circle.cy - f.u.circle.r);
                PlainExtend(box, f.u.circle.cx + f.u.circle.r, f.u.circle.cy + f.u.circle.r);
                if (VexSgmHasAttribute(pair.id, 0) <= 0) return false;
            } else if (f.kind == VEX_FIG_ARC) {
                PlainExtend(box, f.u.arc.sx, f.u.arc.sy);
                PlainExtend(box, f.u.arc.ex, f.u.arc.ey);
                const double cx = f.u.arc.cx, cy = f.u.arc.cy, r = f.u.arc.r;
                const double extremes[4][2] = {{cx - r, cy}, {cx + r, cy}, {cx, cy - r}, {cx, cy + r}};
                for (const auto& p : extremes)
                    if (VexAriOnchkArc(&f, p) == 2) PlainExtend(box, p[0], p[1]);
            } else if (f.kind == VEX_FIG_POINT) {
                PlainExtend(box, f.u.point.x, f.u.point.y);
            }
        }
        for (int32_t e = VexSgmGetHeadElementId(pair.id); e != -1; e = VexElmGetNextElementId(e)) {
            VexFigure f{};
            if (VexFigGetFigure(HostIdPair{pair.ownerId, e}, &f) != 0 || f.kind != VEX_FIG_LINE) continue;
            PlainExtend(box, f.u.line.x1, f.u.line.y1);
            PlainExtend(box, f.u.line.x2, f.u.line.y2);
        }
    }
    const bool unchanged = SameCoord(box.minX, entry.minX) && SameCoord(box.minY, entry.minY) &&
                           SameCoord(box.maxX, entry.maxX) && SameCoord(box.maxY, entry.maxY);
    if (unchanged) return false;
    return !(SameCoord(box.minX, box.maxX) || SameCoord(box.minY, box.maxY));
}

}  // namespace

// Random segments of every kind, with and without the hole and centre-line marks, asked for by
// their own owner or another, some with their records unreadable and two longer than the
// records the host hands out at once (lines past the 10000th reach further): the extent and the
// outline verdict are the plain reading's, bit for bit.
TEST_F(ViewAreas, SegmentExtentAgreesWithThePlainReading) {
    std::mt19937 rng(17);
    std::uniform_real_distribution<double> place(-50.0, 50.0), size(0.01, 10.0), turn(-7.0, 7.0);
    for (int round = 0; round < 3000; ++round) {
        const bool longOne = round % 1500 == 7;
        const int n = longOne ? 10010 : 1 + static_cast<int>(rng() % 6);
        std::vector<VexFigure> elements;
        for (int i = 0; i < n; ++i) {
            const vex::Point c{place(rng), place(rng)};
            const double r = size(rng), a1 = turn(rng), a2 = turn(rng);
            const vex::Point from{c.x + r * std::cos(a1), c.y + r * std::sin(a1)};
            const vex::Point to{c.x + r * std::cos(a2), c.y + r * std::sin(a2)};
            switch (longOne ? (i < 10000 ? 0 : 1) : rng() % 7) {
            case 0: elements.push_back(LineFigure(from, to)); break;
            case 1: elements.push_back(LineFigure({from.x * 3, from.y * 3}, {to.x * 3, to.y * 3})); break;
            case 2: elements.push_back(CircleFigure(c, r)); break;
            case 3: elements.push_back(ArcFigure(c, from, to, rng() % 2 == 0)); break;
            case 4: elements.push_back(vex::FilletFigure(c, from, to, rng() % 2 == 0)); break;
            case 5: elements.push_back(vex::ChamferFigure(from, to)); break;
            default: elements.push_back(PointFigure(c)); break;
            }
        }
        std::vector<int32_t> attributes;
        if (rng() % 3 == 0) attributes.push_back(0);
        if (rng() % 5 == 0) attributes.push_back(5);
        const int32_t s = Segment(elements, attributes, rng() % 2 == 0);
        const HostIdPair pair = PairOf(s, rng() % 10 == 0 ? 2 : 1);
        const bool unreadable = rng() % 10 == 0;
        ExtentBox start;
        if (rng() % 2 == 0) start = ExtentBox{place(rng), place(rng), place(rng), place(rng)};
        ExtentBox plain = start, mine = start;
        if (unreadable) host().FailEveryCall("VexFigGetFigure2");
        const bool plainOk = PlainSegmentExtent(pair, plain);
        const bool mineOk = SegmentExtent(pair, mine);
        host().ClearFailures();
        ASSERT_EQ(mineOk, plainOk) << round;
        EXPECT_EQ(mine.minX, plain.minX) << round;
        EXPECT_EQ(mine.minY, plain.minY) << round;
        EXPECT_EQ(mine.maxX, plain.maxX) << round;
        EXPECT_EQ(mine.maxY, plain.maxY) << round;
    }
}
