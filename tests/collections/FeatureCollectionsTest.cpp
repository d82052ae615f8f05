// Radius, chamfer and diameter collections: grouping by equal size, dropping repeats, the arc
// middle point, chain neighbours and the chamfer legs measured to the corner the chamfer cuts.
#include "figure/FeatureCollections.h"
#include "support/HostFixture.h"

#include <gmock/gmock.h>

#include <cmath>
#include <optional>
#include <vector>

using ::testing::ElementsAre;

namespace {

constexpr double kEps = 1e-9;

class FeatureCollectionsTest : public HostTest {
protected:
    // The element ids of a new segment, in chain order.
    std::vector<int32_t> AddChain(std::vector<VexFigure> figures, bool closed) {
        vex::SegmentSpec spec;
        spec.closed = closed;
        spec.elements = std::move(figures);
        const int32_t segment = host().AddSegment(spec);
        return host().FindSegment(segment)->elements;
    }
    int32_t SegmentOf(int32_t element) { return host().SegmentOf(element); }
};

FigPoint OnCircle(double cx, double cy, double r, double degrees) {
    const double a = degrees * Pi() / 180.0;
    return {cx + r * std::cos(a), cy + r * std::sin(a)};
}

// The arc's middle follows its direction, across the zero angle too.
TEST_F(FeatureCollectionsTest, ArcMidPointFollowsDirection) {
    struct Case {
        const char* what;
        vex::Point start, end;
        bool clockwise;
        double midDegrees;
    };
    const Case cases[] = {
        {"clockwise three quarters", {10, 0}, {0, 10}, true, 225},
        {"counter-clockwise quarter", {10, 0}, {0, 10}, false, 45},
        {"clockwise quarter, start above end", {0, 10}, {10, 0}, true, 45},
        {"counter-clockwise three quarters, start above end", {0, 10}, {10, 0}, false, 225},
        {"counter-clockwise half through zero", {0, -10}, {0, 10}, false, 0},
        {"clockwise half through zero", {0, 10}, {0, -10}, true, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const FigPoint m = ArcMidPoint(vex::ArcFigure({0, 0}, c.start, c.end, c.clockwise));
        const FigPoint want = OnCircle(0, 0, 10, c.midDegrees);
        EXPECT_NEAR(m.x, want.x, kEps);
        EXPECT_NEAR(m.y, want.y, kEps);
    }
}

// Neighbours stop at the ends of an open chain, wrap in a closed one, and a lone element has
// none even in a closed segment.
TEST_F(FeatureCollectionsTest, ChainNeighbours) {
    const auto open = AddChain({vex::LineFigure({0, 0}, {1, 0}), vex::LineFigure({1, 0}, {1, 1}),
                                vex::LineFigure({1, 1}, {0, 1})},
                               false);
    const int32_t so = SegmentOf(open[0]);
    EXPECT_FALSE(PrevInSegment(open[0], so).has_value());
    EXPECT_EQ(NextInSegment(open[0], so), open[1]);
    EXPECT_EQ(PrevInSegment(open[2], so), open[1]);
    EXPECT_FALSE(NextInSegment(open[2], so).has_value());

    const auto closed = AddChain({vex::LineFigure({0, 0}, {1, 0}), vex::LineFigure({1, 0}, {1, 1}),
                                  vex::LineFigure({1, 1}, {0, 0})},
                                 true);
    const int32_t sc = SegmentOf(closed[0]);
    EXPECT_EQ(PrevInSegment(closed[0], sc), closed[2]);
    EXPECT_EQ(NextInSegment(closed[2], sc), closed[0]);

    const auto lone = AddChain({vex::CircleFigure({0, 0}, 1)}, true);
    EXPECT_FALSE(PrevInSegment(lone[0], SegmentOf(lone[0])).has_value());
    EXPECT_FALSE(NextInSegment(lone[0], SegmentOf(lone[0])).has_value());
}

// Four fillets of radius 5 and arcs within the tolerance make one group; radius 5.01 gets its
// own group at the head; offering an arc again keeps one entry, while an arc that only shares
// its start point is another element.
TEST_F(FeatureCollectionsTest, RadiusGroupsByEqualRadius) {
    const auto ids = AddChain(
        {vex::FilletFigure({5, 5}, {0, 5}, {5, 0}, false), vex::FilletFigure({95, 5}, {95, 0}, {100, 5}, false),
         vex::FilletFigure({95, 45}, {100, 45}, {95, 50}, false),
         vex::FilletFigure({5, 45}, {5, 50}, {0, 45}, false),
         vex::ArcFigure({50, 20}, {55 + 5e-7, 20}, {50, 25 + 5e-7}, false),
         vex::ArcFigure({50, 40}, {55.01, 40}, {50, 45.01}, false), vex::LineFigure({0, 0}, {1, 0}),
         vex::ArcFigure({50, 20}, {55 + 5e-7, 20}, {45 - 5e-7, 20}, false)},
        false);
    VxStFigRadiusStack stack;
    for (int32_t e : ids) AddRadius(stack, e, 1);
    AddRadius(stack, ids[4], 1);

    ASSERT_EQ(stack.mNodes.size(), 2u);
    const VxStFigRadiusNode& head = *stack.mNodes.front();
    const VxStFigRadiusNode& five = *stack.mNodes.back();
    EXPECT_NEAR(head.mRadius, 5.01, kEps);
    EXPECT_THAT(head.mElementIds, ElementsAre(static_cast<uint32_t>(ids[5])));
    EXPECT_DOUBLE_EQ(five.mRadius, 5.0);
    EXPECT_EQ(five.mElementIds.size(), 6u);
    EXPECT_EQ(five.mElementIds.back(), static_cast<uint32_t>(ids[7]));
    EXPECT_THAT(five.mKinds, ElementsAre(7u, 7u, 7u, 7u, 3u, 3u));
    EXPECT_EQ(five.mOwnerIds.size(), 6u);
    for (const auto* a : {&five.mArcMidX, &five.mArcMidY, &five.mCenterX, &five.mCenterY})
        EXPECT_EQ(a->size(), 6u);
    // First fillet: quarter from (0,5) to (5,0) about (5,5), middle towards the lower left.
    EXPECT_NEAR(five.mArcMidX[0], 5 - 5 / std::sqrt(2.0), kEps);
    EXPECT_NEAR(five.mArcMidY[0], 5 - 5 / std::sqrt(2.0), kEps);
    EXPECT_DOUBLE_EQ(five.mCenterX[1], 95.0);
}

// Two circles of one radius share a node; another circle at the same centre and radius is a
// repeat; another radius gets a node at the head; a line is no diameter.
TEST_F(FeatureCollectionsTest, DiameterGroupsAndRepeats) {
    const auto ids = AddChain({vex::CircleFigure({10, 10}, 3), vex::CircleFigure({30, 10}, 3),
                               vex::CircleFigure({10, 10}, 3), vex::CircleFigure({50, 10}, 4),
                               vex::LineFigure({0, 0}, {1, 0})},
                              false);
    VxStFigDiameterStack stack;
    for (int32_t e : ids) AddDiameter(stack, std::make_unique<VxStFigDiameterNode>(e, 1));

    ASSERT_EQ(stack.mNodes.size(), 2u);
    EXPECT_DOUBLE_EQ(stack.mNodes.front()->mRadius, 4.0);
    const VxStFigDiameterNode& three = *stack.mNodes.back();
    EXPECT_THAT(three.mElementIds,
                ElementsAre(static_cast<uint32_t>(ids[0]), static_cast<uint32_t>(ids[1])));
    EXPECT_THAT(three.mCenterX, ElementsAre(10.0, 30.0));
    EXPECT_THAT(three.mOwnerIds, ElementsAre(1u, 1u));
}

// A failed figure read leaves every kind of node empty, and nothing is collected.
TEST_F(FeatureCollectionsTest, FailedReadsCollectNothing) {
    const auto ids = AddChain({vex::LineFigure({0, 0}, {10, 0}), vex::ChamferFigure({10, 0}, {12, 2}),
                               vex::ArcFigure({20, 2}, {12, 2}, {28, 2}, true),
                               vex::CircleFigure({5, 5}, 1)},
                              false);
    host().FailEveryCall("VexFigGetFigure");
    VxStFigRadiusStack radii;
    VxStFigChamferStack chamfers;
    VxStFigDiameterStack diameters;
    AddRadius(radii, ids[2], 1);
    AddChamfer(chamfers, std::make_unique<VxStFigChamferNode>(ids[1], 1));
    AddDiameter(diameters, std::make_unique<VxStFigDiameterNode>(ids[3], 1));
    EXPECT_TRUE(radii.mNodes.empty());
    EXPECT_TRUE(chamfers.mNodes.empty());
    EXPECT_TRUE(diameters.mNodes.empty());
}

// A rectangle 0..20 x 0..10 whose lower-right corner carries a chamfer over the two lines
// that still meet at (20, 0).
class ChamferTest : public FeatureCollectionsTest {
protected:
    std::vector<int32_t> ChamferedBox(vex::Point from, vex::Point to) {
        return AddChain({vex::LineFigure({0, 0}, {20, 0}), vex::ChamferFigure(from, to),
                         vex::LineFigure({20, 0}, {20, 10}), vex::LineFigure({20, 10}, {0, 10}),
                         vex::LineFigure({0, 10}, {0, 0})},
                        true);
    }
};

// Equal legs: collected with its size, middle and corner.
TEST_F(ChamferTest, EqualLegsAreCollected) {
    const auto ids = ChamferedBox({18, 0}, {20, 2});
    EXPECT_NEAR(*ChamferLeg(ids[1], 1), 2.0, kEps);
    const auto corner = ChamferCorner(ids[1], 1);
    ASSERT_TRUE(corner.has_value());
    EXPECT_DOUBLE_EQ(corner->x, 20.0);
    EXPECT_DOUBLE_EQ(corner->y, 0.0);

    const VxStFigChamferNode node(ids[1], 1);
    EXPECT_NEAR(node.mSize, 2.0, kEps);
    EXPECT_THAT(node.mMidX, ElementsAre(19.0));
    EXPECT_THAT(node.mMidY, ElementsAre(1.0));
    EXPECT_THAT(node.mCornerX, ElementsAre(20.0));
    EXPECT_THAT(node.mCornerY, ElementsAre(0.0));
}

// Legs 2 and 3 are not collected; a line is no chamfer.
TEST_F(ChamferTest, UnequalLegsOrNoChamferGiveNone) {
    const auto ids = ChamferedBox({18, 0}, {20, 3});
    EXPECT_FALSE(ChamferLeg(ids[1], 1).has_value());
    EXPECT_FALSE(ChamferLeg(ids[0], 1).has_value());
    VxStFigChamferStack stack;
    AddChamfer(stack, std::make_unique<VxStFigChamferNode>(ids[1], 1));
    AddChamfer(stack, std::make_unique<VxStFigChamferNode>(ids[0], 1));
    EXPECT_TRUE(stack.mNodes.empty());
}

// The chamfer as the first element of a closed chain takes the chain's last element as its
// previous neighbour; at the start of an open chain it has none and is not collected.
TEST_F(ChamferTest, ChainEndsAroundTheChamfer) {
    const std::vector<VexFigure> figures = {
        vex::ChamferFigure({18, 0}, {20, 2}), vex::LineFigure({20, 0}, {20, 10}),
        vex::LineFigure({20, 10}, {0, 10}), vex::LineFigure({0, 10}, {0, 0}),
        vex::LineFigure({0, 0}, {20, 0})};
    const auto closed = AddChain(figures, true);
    EXPECT_NEAR(ChamferLeg(closed[0], 1).value_or(-1), 2.0, kEps);
    const auto open = AddChain(figures, false);
    EXPECT_FALSE(ChamferLeg(open[0], 1).has_value());
}

// A chamfer next to an arc is collected with equal legs whichever side the arc is on.
TEST_F(ChamferTest, ArcNeighbourOnEitherSide) {
    // Previous: an arc about (15, 0) ending at the corner (20, 0).
    const FigPoint onPrev = OnCircle(15, 0, 5, -2.0 * std::asin(0.2) * 180.0 / Pi());
    const auto arcFirst = AddChain({vex::ArcFigure({15, 0}, {10, 0}, {20, 0}, false),
                                    vex::ChamferFigure({onPrev.x, onPrev.y}, {20, 2}),
                                    vex::LineFigure({20, 0}, {20, 10})},
                                   false);
    // Next: an arc about (20, 5) starting at the corner (20, 0).
    const FigPoint onNext = OnCircle(20, 5, 5, -90.0 + 2.0 * std::asin(0.2) * 180.0 / Pi());
    const auto arcAfter = AddChain({vex::LineFigure({0, 0}, {20, 0}),
                                    vex::ChamferFigure({18, 0}, {onNext.x, onNext.y}),
                                    vex::ArcFigure({20, 5}, {20, 0}, {20, 10}, false)},
                                   false);
    for (const auto& ids : {arcFirst, arcAfter}) {
        VxStFigChamferStack stack;
        AddChamfer(stack, std::make_unique<VxStFigChamferNode>(ids[1], 1));
        ASSERT_EQ(stack.mNodes.size(), 1u);
        EXPECT_NEAR(stack.mNodes.front()->mSize, 2.0, 1e-9);
        EXPECT_THAT(stack.mNodes.front()->mCornerX, ElementsAre(20.0));
    }
}

// Neighbours that do not meet: no corner, yet the chamfer is collected with the previous
// neighbour's end as its corner so the arrays stay parallel.
TEST_F(ChamferTest, NeighboursThatDoNotMeet) {
    const auto ids = AddChain({vex::LineFigure({0, 0}, {20, 0}), vex::ChamferFigure({18, 0}, {20.5, 2.5}),
                               vex::LineFigure({20.5, 0.5}, {20.5, 10})},
                              false);
    EXPECT_FALSE(ChamferCorner(ids[1], 1).has_value());
    const VxStFigChamferNode node(ids[1], 1);
    EXPECT_NEAR(node.mSize, 2.0, kEps);
    EXPECT_THAT(node.mCornerX, ElementsAre(20.0));
    EXPECT_THAT(node.mCornerY, ElementsAre(0.0));
    EXPECT_THAT(node.mMidX, ElementsAre(19.25));
}

// Neighbouring lines that stop at the chamfer's own ends (as a drawing read without its corner
// features has them) leave the corner where the lines cross; the legs run from there, so C5
// and C3 chamfers are told apart and unequal legs are still refused.
TEST_F(ChamferTest, TrimmedNeighboursMeasureFromTheirCrossing) {
    struct Case {
        const char* what;
        double legX, legY;  // the chamfer cuts the corner (20, 0) from (20 - legX, 0) to (20, legY)
        std::optional<double> leg;
    };
    const Case cases[] = {
        {"C5", 5, 5, 5.0},
        {"C3", 3, 3, 3.0},
        {"legs 2 and 3", 2, 3, std::nullopt},
    };
    VxStFigChamferStack stack;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const vex::Point a{20 - c.legX, 0}, b{20, c.legY};
        const auto ids = AddChain({vex::LineFigure({0, 0}, a), vex::ChamferFigure(a, b),
                                   vex::LineFigure(b, {20, 10}), vex::LineFigure({20, 10}, {0, 10}),
                                   vex::LineFigure({0, 10}, {0, 0})},
                                  true);
        const auto leg = ChamferLeg(ids[1], 1);
        ASSERT_EQ(leg.has_value(), c.leg.has_value());
        if (!c.leg) continue;
        EXPECT_NEAR(*leg, *c.leg, kEps);
        const auto corner = ChamferCorner(ids[1], 1);
        ASSERT_TRUE(corner.has_value());
        EXPECT_NEAR(corner->x, 20.0, kEps);
        EXPECT_NEAR(corner->y, 0.0, kEps);
        AddChamfer(stack, std::make_unique<VxStFigChamferNode>(ids[1], 1));
    }
    ASSERT_EQ(stack.mNodes.size(), 2u);
    EXPECT_NEAR(stack.mNodes.front()->mSize, 3.0, kEps);
    EXPECT_NEAR(stack.mNodes.back()->mSize, 5.0, kEps);
}

// Two corners with equal chamfers share one group; the same chamfer again is a repeat.
TEST_F(ChamferTest, EqualChamfersShareAGroup) {
    const auto ids = AddChain({vex::LineFigure({0, 0}, {20, 0}), vex::ChamferFigure({18, 0}, {20, 2}),
                               vex::LineFigure({20, 0}, {20, 10}), vex::ChamferFigure({20, 8}, {18, 10}),
                               vex::LineFigure({20, 10}, {0, 10}), vex::LineFigure({0, 10}, {0, 0})},
                              true);
    VxStFigChamferStack stack;
    AddChamfer(stack, std::make_unique<VxStFigChamferNode>(ids[1], 1));
    AddChamfer(stack, std::make_unique<VxStFigChamferNode>(ids[3], 1));
    AddChamfer(stack, std::make_unique<VxStFigChamferNode>(ids[1], 1));
    ASSERT_EQ(stack.mNodes.size(), 1u);
    const VxStFigChamferNode& group = *stack.mNodes.front();
    EXPECT_THAT(group.mElementIds,
                ElementsAre(static_cast<uint32_t>(ids[1]), static_cast<uint32_t>(ids[3])));
    EXPECT_THAT(group.mCornerX, ElementsAre(20.0, 20.0));
    EXPECT_THAT(group.mCornerY, ElementsAre(0.0, 10.0));
    EXPECT_THAT(group.mMidY, ElementsAre(1.0, 9.0));
}

}  // namespace
