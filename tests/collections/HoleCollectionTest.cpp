// Hole collection: centres and step radii read from the host, grouping of same holes, the
// decimal places per hole centre, and that every host block handed out goes back.
#include "figure/HoleCollection.h"
#include "support/HostFixture.h"

#include <gmock/gmock.h>

#include <algorithm>
#include <string>
#include <vector>

using ::testing::ElementsAre;

namespace {

class HoleCollectionTest : public HostTest {
protected:
    // A hole drawn by one segment of concentric circles, the first one given first.
    int32_t AddHoleAt(vex::Point centre, std::vector<vex::MachiningStep> steps,
                      const std::string& sameKey = "", int32_t status = 0) {
        vex::SegmentSpec spec;
        spec.attributes = {vex::kHoleAttribute};
        spec.closed = true;
        for (const auto& s : steps) spec.elements.push_back(vex::CircleFigure(centre, s.diameter / 2));
        if (steps.empty()) spec.elements.push_back(vex::CircleFigure(centre, 1.0));
        const int32_t segment = host().AddSegment(spec);
        vex::HoleSpec hole;
        hole.status = status;
        hole.steps = std::move(steps);
        hole.segments = {segment};
        hole.sameKey = sameKey;
        lastHole_ = host().AddHole(hole);
        return segment;
    }
    HostIdPair Pair(int32_t segment) const { return HostIdPair{1, segment}; }

    int32_t lastHole_ = -1;
};

// The centre is that of the segment's first circle, even behind a non-circle element.
TEST_F(HoleCollectionTest, CentreIsFirstCircleOfTheSegment) {
    vex::SegmentSpec spec;
    spec.attributes = {vex::kHoleAttribute};
    spec.elements = {vex::LineFigure({0, 0}, {1, 1}), vex::CircleFigure({7, 3}, 2),
                     vex::CircleFigure({9, 9}, 4)};
    const int32_t segment = host().AddSegment(spec);
    host().AddHole({0, L"", {{101, 4.0}}, {segment}, ""});

    const auto centre = HoleCenter(Pair(segment));
    ASSERT_TRUE(centre.has_value());
    EXPECT_DOUBLE_EQ(centre->x, 7.0);
    EXPECT_DOUBLE_EQ(centre->y, 3.0);
    EXPECT_EQ(host().OutstandingBlocks(), 0);
}

// Each way of having no centre gives none and leaves no hole record behind.
TEST_F(HoleCollectionTest, NoCentreCases) {
    struct Case {
        const char* what;
        bool holeWithSteps;
        bool circles;
        const char* failing;
    };
    const Case cases[] = {
        {"segment draws no hole", false, true, ""},
        {"hole without machining records", true, true, "no-steps"},
        {"segment holds no circle", true, false, ""},
        {"hole id call fails", true, true, "VexHolGetHoleId"},
        {"hole data call fails", true, true, "VexHolGetHoleData"},
        {"figure read fails", true, true, "VexFigGetFigure2"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        vex::ResetHost();
        vex::SegmentSpec spec;
        spec.attributes = {vex::kHoleAttribute};
        spec.elements = {c.circles ? vex::CircleFigure({5, 5}, 2) : vex::LineFigure({0, 0}, {1, 0})};
        const int32_t segment = host().AddSegment(spec);
        const std::string failing = c.failing;
        if (c.holeWithSteps) {
            std::vector<vex::MachiningStep> steps;
            if (failing != "no-steps") steps = {{101, 4.0}};
            host().AddHole({0, L"", steps, {segment}, ""});
        }
        if (!failing.empty() && failing != "no-steps") host().FailCall(failing);

        EXPECT_FALSE(HoleCenter(Pair(segment)).has_value());
        EXPECT_EQ(host().OutstandingBlocks(), 0);
    }
}

// Step radii are half the diameters, sorted ascending whatever the machining order.
TEST_F(HoleCollectionTest, RadiiAreHalfDiametersAscending) {
    AddHoleAt({0, 0}, {{101, 10.0}, {201, 4.0}, {301, 6.0}, {401, 4.0}});
    const auto radii = HoleRadii(lastHole_);
    ASSERT_TRUE(radii.has_value());
    EXPECT_THAT(*radii, ElementsAre(2.0, 2.0, 3.0, 5.0));
    EXPECT_EQ(host().OutstandingBlocks(), 0);
}

// A hole whose status is not 0 has no radii, and its record is still released.
TEST_F(HoleCollectionTest, NonZeroStatusOrFailedReadGivesNoRadii) {
    AddHoleAt({0, 0}, {{101, 10.0}}, "", 3);
    EXPECT_FALSE(HoleRadii(lastHole_).has_value());
    EXPECT_EQ(host().OutstandingBlocks(), 0);

    AddHoleAt({0, 0}, {{101, 10.0}});
    host().FailCall("VexHolGetHoleData");
    EXPECT_FALSE(HoleRadii(lastHole_).has_value());
    EXPECT_EQ(host().OutstandingBlocks(), 0);
}

// A hole node takes its id, radii and centre from the host; a segment that is not marked as a
// hole leaves the node empty even when a hole is drawn by it.
TEST_F(HoleCollectionTest, NodeReadsOnlyHoleSegments) {
    const int32_t segment = AddHoleAt({4, 6}, {{101, 8.0}, {201, 3.0}});
    const VxStFigHoleNode node(segment, 1);
    EXPECT_THAT(node.mHoleIds, ElementsAre(static_cast<uint32_t>(lastHole_)));
    EXPECT_THAT(node.mRadii, ElementsAre(1.5, 4.0));
    EXPECT_THAT(node.mCenterX, ElementsAre(4.0));
    EXPECT_THAT(node.mCenterY, ElementsAre(6.0));

    vex::SegmentSpec plain;
    plain.elements = {vex::CircleFigure({1, 1}, 1)};
    const int32_t unmarked = host().AddSegment(plain);
    host().AddHole({0, L"", {{101, 2.0}}, {unmarked}, ""});
    const VxStFigHoleNode empty(unmarked, 1);
    EXPECT_TRUE(empty.mHoleIds.empty());
    EXPECT_TRUE(empty.mRadii.empty());
    EXPECT_TRUE(empty.mCenterX.empty());
    EXPECT_EQ(host().OutstandingBlocks(), 0);
}

// Two same holes share one node (two ids, two centres, the first hole's radii); a third,
// different hole gets a node of its own at the head; every same-hole list is freed.
TEST_F(HoleCollectionTest, SameHolesShareOneNode) {
    const int32_t s1 = AddHoleAt({10, 10}, {{101, 6.0}}, "M6");
    const int32_t h1 = lastHole_;
    const int32_t s2 = AddHoleAt({30, 10}, {{101, 9.0}}, "M6");
    const int32_t h2 = lastHole_;
    const int32_t s3 = AddHoleAt({50, 10}, {{401, 5.0}}, "TAP");
    const int32_t h3 = lastHole_;

    VxStFigHoleStack stack;
    AddHole(stack, std::make_unique<VxStFigHoleNode>(s1, 1));
    AddHole(stack, std::make_unique<VxStFigHoleNode>(s2, 1));
    AddHole(stack, std::make_unique<VxStFigHoleNode>(s3, 1));

    ASSERT_EQ(stack.mNodes.size(), 2u);
    const VxStFigHoleNode& head = *stack.mNodes.front();
    const VxStFigHoleNode& pair = *stack.mNodes.back();
    EXPECT_THAT(head.mHoleIds, ElementsAre(static_cast<uint32_t>(h3)));
    EXPECT_THAT(pair.mHoleIds, ElementsAre(static_cast<uint32_t>(h1), static_cast<uint32_t>(h2)));
    EXPECT_THAT(pair.mCenterX, ElementsAre(10.0, 30.0));
    EXPECT_THAT(pair.mCenterY, ElementsAre(10.0, 10.0));
    EXPECT_THAT(pair.mRadii, ElementsAre(3.0));
    EXPECT_GT(host().CallCount("VexHolSearchSameHole"), 0);
    EXPECT_EQ(host().OutstandingBlocks(), 0);
}

// A node without a hole id is not kept; a failed same-hole search makes no group.
TEST_F(HoleCollectionTest, NodesWithoutIdOrFailedSearch) {
    vex::SegmentSpec spec;
    spec.attributes = {vex::kHoleAttribute};
    spec.elements = {vex::CircleFigure({0, 0}, 1)};
    const int32_t orphan = host().AddSegment(spec);
    VxStFigHoleStack stack;
    AddHole(stack, std::make_unique<VxStFigHoleNode>(orphan, 1));
    EXPECT_TRUE(stack.mNodes.empty());

    const int32_t s1 = AddHoleAt({10, 10}, {{101, 6.0}}, "M6");
    const int32_t s2 = AddHoleAt({30, 10}, {{101, 6.0}}, "M6");
    AddHole(stack, std::make_unique<VxStFigHoleNode>(s1, 1));
    host().FailEveryCall("VexHolSearchSameHole");
    AddHole(stack, std::make_unique<VxStFigHoleNode>(s2, 1));
    EXPECT_EQ(stack.mNodes.size(), 2u);
    EXPECT_EQ(host().OutstandingBlocks(), 0);
}

// The host is asked once per new hole while it answers; when an ask fails, the hole is
// compared with every further hole of every group, asking anew each time, so the groups are
// those of that full walk. Holes are numbered from 1 in the order offered; failures are the
// same-hole asks (counted from the offer of that hole) that fail.
TEST_F(HoleCollectionTest, FailedSameHoleSearchFallsBackToTheFullWalk) {
    struct Offer {
        std::string key;
        std::vector<int> failingAsks;
    };
    struct Case {
        const char* what;
        std::vector<Offer> offers;
        std::vector<std::vector<int>> groups;  // from the head
    };
    const Case cases[] = {
        {"no failure", {{"A", {}}, {"A", {}}, {"B", {}}, {"A", {}}}, {{3}, {1, 2, 4}}},
        {"first ask of the third hole fails", {{"A", {}}, {"A", {}}, {"A", {1}}}, {{1, 2, 3}}},
        {"only ask of the second fails, the third joins the newer group",
         {{"A", {}}, {"A", {1}}, {"A", {}}},
         {{2, 3}, {1}}},
        {"second ask fails as well", {{"A", {}}, {"A", {}}, {"A", {1, 2}}}, {{3}, {1, 2}}},
        {"every ask fails", {{"A", {}}, {"A", {1}}, {"A", {1, 2}}}, {{3}, {2}, {1}}},
        {"walk goes on to an older group", {{"A", {}}, {"B", {}}, {"A", {1}}}, {{2}, {1, 3}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        vex::ResetHost();
        VxStFigHoleStack stack;
        std::vector<int32_t> holes;
        for (const Offer& offer : c.offers) {
            const int32_t segment = AddHoleAt({10.0 * static_cast<double>(holes.size()), 0},
                                              {{101, 6.0}}, offer.key);
            holes.push_back(lastHole_);
            host().ClearFailures();
            for (int nth : offer.failingAsks) host().FailCall("VexHolSearchSameHole", nth);
            AddHole(stack, std::make_unique<VxStFigHoleNode>(segment, 1));
        }
        std::vector<std::vector<int>> groups;
        for (const auto& node : stack.mNodes) {
            groups.emplace_back();
            for (uint32_t id : node->mHoleIds) {
                const auto at = std::find(holes.begin(), holes.end(), static_cast<int32_t>(id));
                groups.back().push_back(static_cast<int>(at - holes.begin()) + 1);
            }
            EXPECT_EQ(node->mCenterHoleIds, node->mHoleIds);
        }
        EXPECT_EQ(groups, c.groups);
        EXPECT_EQ(host().OutstandingBlocks(), 0);
    }
}

// Code ranges: each hundred from 101 to 1099 without its round number.
TEST(MachiningCodeRangeTest, RangesAndGaps) {
    const std::pair<int32_t, int32_t> cases[] = {
        {-5, -1}, {0, -1},  {100, -1}, {101, 0},  {199, 0},   {200, -1},  {201, 1},
        {555, 4}, {999, 8}, {1000, -1}, {1001, 9}, {1099, 9}, {1100, -1}, {5000, -1},
    };
    for (const auto& [code, range] : cases) EXPECT_EQ(MachiningCodeRange(code), range) << code;
}

class HoleDecimalsTest : public HoleCollectionTest {
protected:
    void SetUp() override {
        HoleCollectionTest::SetUp();
        for (int i = 0; i < 10; ++i) decimals_.mDecimalByCode[i] = i + 1;  // range k -> k+1
    }
    void Record(vex::Point c, std::vector<vex::MachiningStep> steps) {
        const int32_t segment = AddHoleAt(c, std::move(steps));
        AddHoleCenter(decimals_, FigPoint{c.x, c.y}, Pair(segment));
    }
    VxStFigHoleDimDecimal decimals_;
};

// A hole takes the greatest decimals of its code ranges; codes in no range count for nothing.
TEST_F(HoleDecimalsTest, DecimalsFromMachiningCodes) {
    struct Case {
        const char* what;
        std::vector<vex::MachiningStep> steps;
        uint32_t decimals;
    };
    const Case cases[] = {
        {"105 and 210", {{105, 4.0}, {210, 6.0}}, 2},
        {"only 1100", {{1100, 4.0}}, 0},
        {"1050, 300 and 150", {{1050, 4.0}, {300, 5.0}, {150, 6.0}}, 10},
        {"no records", {}, 0},
    };
    double x = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        x += 10;
        Record({x, 5}, c.steps);
        ASSERT_EQ(decimals_.mDecimals.size(), decimals_.mCenterX.size());
        EXPECT_DOUBLE_EQ(decimals_.mCenterX.back(), x);
        EXPECT_DOUBLE_EQ(decimals_.mCenterY.back(), 5.0);
        EXPECT_EQ(decimals_.mDecimals.back(), c.decimals);
    }
    EXPECT_EQ(host().OutstandingBlocks(), 0);
}

// The same centre recorded twice keeps one entry with the greater decimals, in either order.
TEST_F(HoleDecimalsTest, SameCentreKeepsGreaterDecimals) {
    Record({10, 10}, {{210, 4.0}});
    Record({10, 10 + 5e-7}, {{801, 2.0}});
    Record({10, 10}, {{101, 2.0}});
    ASSERT_EQ(decimals_.mCenterX.size(), 1u);
    EXPECT_THAT(decimals_.mDecimals, ElementsAre(8u));
    EXPECT_EQ(host().OutstandingBlocks(), 0);
}

// No hole id, or no hole data, records nothing.
TEST_F(HoleDecimalsTest, FailedReadsRecordNothing) {
    vex::SegmentSpec spec;
    spec.attributes = {vex::kHoleAttribute};
    spec.elements = {vex::CircleFigure({1, 1}, 1)};
    AddHoleCenter(decimals_, {1, 1}, Pair(host().AddSegment(spec)));
    const int32_t segment = AddHoleAt({2, 2}, {{101, 2.0}});
    host().FailCall("VexHolGetHoleData");
    AddHoleCenter(decimals_, {2, 2}, Pair(segment));
    EXPECT_TRUE(decimals_.mCenterX.empty());
    EXPECT_TRUE(decimals_.mDecimals.empty());
}

// Lookups return the first centre within the tolerance on that coordinate, or -1.
TEST(HoleLookupTest, FirstCentreWithinTolerance) {
    VxStFigHoleDimDecimal d;
    d.mCenterX = {10.0, 20.0, 10.0};
    d.mCenterY = {5.0, 7.0, 9.0};
    d.mDecimals = {1, 2, 3};
    EXPECT_EQ(FindHoleByX(d, 10.0), 0);
    EXPECT_EQ(FindHoleByX(d, 20.0 + 5e-7), 1);
    EXPECT_EQ(FindHoleByX(d, 20.0 + 2e-6), -1);
    EXPECT_EQ(FindHoleByY(d, 9.0), 2);
    EXPECT_EQ(FindHoleByY(d, 10.0), -1);
    EXPECT_EQ(FindHoleByX(VxStFigHoleDimDecimal{}, 0.0), -1);
}

}  // namespace
