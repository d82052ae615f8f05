// The hole pass over a 60 x 40 plate with four Ø6.6 drills near the corners and two
// counterbores (Ø6.6 through, Ø11 counterbore) in the middle: one callout per group, its leader
// from the largest circle of the chosen hole, the marker "_DORVAN" on every hole of the group
// while the callout is made and off again afterwards, and every hole record released.
#include "features/FeatureFixtures.h"

#include <cmath>

namespace {

constexpr const wchar_t* kDrillText = L"Ø6.6 DRILL";
constexpr const wchar_t* kCounterboreText = L"Ø6.6 C'B Ø11";

struct DrawnHole {
    int32_t id = -1;
    int32_t segment = -1;
    std::vector<int32_t> circles;  // element ids, in the order given
    FigPoint centre;
};

class HoleDimsTest : public HostTest {
protected:
    void TearDown() override { EXPECT_EQ(host().OutstandingBlocks(), 0); }

    DrawnHole AddDrawnHole(FigPoint centre, const std::vector<vex::MachiningStep>& steps,
                           const std::vector<double>& circleRadii, const std::wstring& text,
                           int32_t status = 0) {
        vex::SegmentSpec seg;
        seg.attributes = {vex::kHoleAttribute};
        for (double r : circleRadii) seg.elements.push_back(vex::CircleFigure({centre.x, centre.y}, r));
        DrawnHole h;
        h.centre = centre;
        h.segment = host().AddSegment(seg);
        h.circles = host().FindSegment(h.segment)->elements;
        vex::HoleSpec drawn;
        drawn.status = status;
        drawn.text = text;
        drawn.steps = steps;
        drawn.segments = {h.segment};
        h.id = host().AddHole(drawn);
        return h;
    }

    void BuildPlate() {
        AddRectangle(0, 0, 60, 40);
        for (FigPoint c : {FigPoint{10, 10}, FigPoint{50, 10}, FigPoint{10, 30}, FigPoint{50, 30}})
            drills_.push_back(AddDrawnHole(c, {{101, 6.6}}, {3.3}, kDrillText));
        for (FigPoint c : {FigPoint{25, 20}, FigPoint{35, 20}})
            counterbores_.push_back(AddDrawnHole(c, {{101, 6.6}, {501, 11.0}}, {3.3, 5.5},
                                                 kCounterboreText));
        // Newest at the head: the drills were collected last.
        stack_.mNodes.push_back(Group(drills_, {3.3}));
        stack_.mNodes.push_back(Group(counterbores_, {3.3, 5.5}));
    }

    static std::unique_ptr<VxStFigHoleNode> Group(const std::vector<DrawnHole>& holes,
                                                  const std::vector<double>& radii) {
        std::vector<int32_t> ids;
        std::vector<FigPoint> centres;
        for (const DrawnHole& h : holes) ids.push_back(h.id), centres.push_back(h.centre);
        return HoleGroup(ids, centres, radii);
    }

    std::wstring TextOf(const DrawnHole& h) { return host().FindHole(h.id)->text; }

    std::vector<DrawnHole> drills_, counterbores_;
    VxStFigHoleStack stack_;
};

// Each group gets one hole dimension: type 30, the largest circle of the hole whose slot was
// chosen, the leader starting on that circle toward the text, the text at the slot, and the
// label the host made from the marked holes ("4-", "2-"). Afterwards every text is as before.
TEST_F(HoleDimsTest, OneCalloutPerGroupFromTheLargestCircle) {
    BuildPlate();
    VxStFigDimPosition frame = FrameAround(0, 0, 60, 40);
    const int32_t last = HoleDims(stack_, frame);
    const auto dims = host().Dimensions();
    ASSERT_EQ(dims.size(), 2u);
    EXPECT_EQ(last, dims[1].id);

    const struct {
        const vex::Dimension& dim;
        const DrawnHole& hole;
        FigPoint text;
        double r;
        int32_t circle;
        const wchar_t* label;
    } expected[] = {
        // The first member of each group is called out: the drills from (-1, 23) on the left
        // strip, the counterbores, placed second, from (-1, 47) further up that strip.
        {dims[0], drills_[0], FigPoint{-1, 23}, 3.3, drills_[0].circles[0], L"4-Ø6.6 DRILL"},
        {dims[1], counterbores_[0], FigPoint{-1, 47}, 5.5, counterbores_[0].circles[1],
         L"2-Ø6.6 C'B Ø11"},
    };
    for (const auto& e : expected) {
        const DimHoleData& b = e.dim.hole;
        EXPECT_EQ(e.dim.kind, vex::DimensionKind::Hole);
        EXPECT_EQ(b.type, 30);
        EXPECT_EQ(b.element, e.circle);
        EXPECT_EQ(b.owner, 1);
        EXPECT_EQ(b.zero1, 0);
        EXPECT_EQ(b.zero3, 0);
        EXPECT_NEAR(b.textX, e.text.x, 1e-9);
        EXPECT_NEAR(b.textY, e.text.y, 1e-9);
        // The leader start lies r from the centre, on the line from the centre to the text.
        const double sx = b.startX - e.hole.centre.x, sy = b.startY - e.hole.centre.y;
        const double tx = e.text.x - e.hole.centre.x, ty = e.text.y - e.hole.centre.y;
        EXPECT_NEAR(std::hypot(sx, sy), e.r, 1e-9);
        EXPECT_NEAR(sx * ty - sy * tx, 0.0, 1e-9);
        EXPECT_GT(sx * tx + sy * ty, 0.0);
        EXPECT_EQ(e.dim.label, e.label);
        EXPECT_FALSE(e.dim.decimals.has_value());
        EXPECT_EQ(e.dim.note, L"");
    }
    for (const DrawnHole& h : drills_) EXPECT_EQ(TextOf(h), kDrillText);
    for (const DrawnHole& h : counterbores_) EXPECT_EQ(TextOf(h), kCounterboreText);
    EXPECT_TRUE(host().Messages().empty());
}

// A hole drawn with two arcs instead of a circle has no centre: it still counts in the label,
// but the leader and the circle named in the block belong to one and the same drawn hole,
// whichever of the three holes lacks its circle.
TEST_F(HoleDimsTest, HoleWithoutCircleCountsButCarriesNoLeader) {
    for (size_t without = 0; without < 3; ++without) {
        SCOPED_TRACE(testing::Message() << "hole " << without << " drawn with arcs");
        vex::ResetHost();
        AddRectangle(0, 0, 60, 40);
        std::vector<DrawnHole> holes;
        for (size_t k = 0; k < 3; ++k) {
            const FigPoint c{10.0 + 20.0 * static_cast<double>(k), 30.0 - 10.0 * static_cast<double>(k)};
            if (k != without) {
                holes.push_back(AddDrawnHole(c, {{101, 6.6}}, {3.3}, kDrillText));
                continue;
            }
            vex::SegmentSpec seg;
            seg.attributes = {vex::kHoleAttribute};
            seg.elements = {vex::ArcFigure({c.x, c.y}, {c.x + 3.3, c.y}, {c.x - 3.3, c.y}, false),
                            vex::ArcFigure({c.x, c.y}, {c.x - 3.3, c.y}, {c.x + 3.3, c.y}, false)};
            DrawnHole h;
            h.centre = c;
            h.segment = host().AddSegment(seg);
            h.id = host().AddHole({0, kDrillText, {{101, 6.6}}, {h.segment}, ""});
            holes.push_back(h);
        }
        VxStFigHoleStack stack;
        for (const DrawnHole& h : holes) AddHole(stack, std::make_unique<VxStFigHoleNode>(h.segment, 1));
        ASSERT_EQ(stack.mNodes.size(), 1u);

        VxStFigDimPosition frame = FrameAround(0, 0, 60, 40);
        HoleDims(stack, frame);
        const auto dims = host().Dimensions();
        ASSERT_EQ(dims.size(), 1u);
        const DimHoleData& b = dims[0].hole;
        EXPECT_EQ(dims[0].label, std::wstring(L"3-") + kDrillText);
        const VexFigure* circle = host().FindFigure(b.element);
        ASSERT_NE(circle, nullptr);
        ASSERT_EQ(circle->kind, VEX_FIG_CIRCLE);
        EXPECT_NE(host().HoleOfSegment(host().SegmentOf(b.element)), holes[without].id);
        EXPECT_NEAR(std::hypot(b.startX - circle->u.circle.cx, b.startY - circle->u.circle.cy), 3.3,
                    1e-9);
    }
}

// While the callout is made every hole of its group carries the marker and no other hole
// does: stopping the removal at its first write leaves the drills marked as they were then.
TEST_F(HoleDimsTest, MarkerOnEveryHoleOfTheGroupWhileItsCalloutIsMade) {
    BuildPlate();
    stack_.mNodes.pop_back();
    host().FailCall("VexHolAmendHoleData", static_cast<int>(drills_.size()) + 1);
    VxStFigDimPosition frame = FrameAround(0, 0, 60, 40);
    HoleDims(stack_, frame);
    ASSERT_EQ(host().Dimensions().size(), 1u);
    for (const DrawnHole& h : drills_) EXPECT_EQ(TextOf(h), std::wstring(kDrillText) + L"_DORVAN");
    for (const DrawnHole& h : counterbores_) EXPECT_EQ(TextOf(h), kCounterboreText);
}

struct MarkerCase {
    const wchar_t* before;
    const wchar_t* marked;
    const wchar_t* after;
};

// The marker is appended only where the text lacks it, and exactly one trailing marker comes
// off again, so a text ending in letters of the marker survives; a text that already ended
// with the marker loses it.
TEST_F(HoleDimsTest, MarkerRoundTripOnEachText) {
    const MarkerCase cases[] = {
        {L"Ø6.6 DRILL", L"Ø6.6 DRILL_DORVAN", L"Ø6.6 DRILL"},
        {L"M6 TAP_DORVAN", L"M6 TAP_DORVAN", L"M6 TAP"},
        {L"A_DORVAN_B", L"A_DORVAN_B", L"A_DORVAN_B"},
        {L"ROD", L"ROD_DORVAN", L"ROD"},
        {L"DRILL_DORVA", L"DRILL_DORVA_DORVAN", L"DRILL_DORVA"},
        {L"N", L"N_DORVAN", L"N"},
        {L"", L"_DORVAN", L""},
    };
    std::vector<DrawnHole> holes;
    double x = 5;
    for (const MarkerCase& c : cases) holes.push_back(AddDrawnHole({x += 5, 10}, {{101, 6.6}}, {3.3}, c.before));
    auto group = Group(holes, {3.3});

    EXPECT_TRUE(AddHoleMarker(*group));
    for (size_t i = 0; i < holes.size(); ++i) EXPECT_EQ(TextOf(holes[i]), cases[i].marked);
    EXPECT_TRUE(RemoveHoleMarker(*group));
    for (size_t i = 0; i < holes.size(); ++i) EXPECT_EQ(TextOf(holes[i]), cases[i].after);
}

// Through the whole pass a text that did not end with the marker comes back unchanged.
TEST_F(HoleDimsTest, PassLeavesTextsAsTheyWere) {
    AddRectangle(0, 0, 60, 40);
    const wchar_t* texts[] = {L"ROD", L"DRILL_DORVA", L"A_DORVAN_B", L"N", L""};
    std::vector<DrawnHole> holes;
    double x = 5;
    for (const wchar_t* t : texts) holes.push_back(AddDrawnHole({x += 8, 10}, {{101, 6.6}}, {3.3}, t));
    stack_.mNodes.push_back(Group(holes, {3.3}));
    VxStFigDimPosition frame = FrameAround(0, 0, 60, 40);
    HoleDims(stack_, frame);
    EXPECT_EQ(host().Dimensions().size(), 1u);
    for (size_t i = 0; i < holes.size(); ++i) EXPECT_EQ(TextOf(holes[i]), texts[i]);
}

// A hole centre outside the view's box gets no callout and no segment; its slot stays used and
// the marker goes on and off again.
TEST_F(HoleDimsTest, CentreOutsideTheBoxGetsNoCallout) {
    BuildPlate();
    stack_.mNodes.pop_back();
    VxStFigDimPosition frame = FrameAround(0, 0, 5, 5);
    const VxStFigDimPosition before = frame;
    const size_t segments = host().SegmentIds().size();
    EXPECT_EQ(HoleDims(stack_, frame), 0);
    EXPECT_TRUE(host().Dimensions().empty());
    EXPECT_EQ(host().SegmentIds().size(), segments);
    EXPECT_EQ(NewlyUsed(before, frame).size(), 1u);
    EXPECT_EQ(host().CallCount("VexHolAmendHoleData"), 2 * static_cast<int>(drills_.size()));
    for (const DrawnHole& h : drills_) EXPECT_EQ(TextOf(h), kDrillText);
}

// A refused callout takes its group's marker off and ends the pass: the next group is never
// read, the result is 0, the segment and the slot stay, and nothing is reported.
TEST_F(HoleDimsTest, RefusedCalloutRemovesMarkerAndStops) {
    BuildPlate();
    host().FailCall("VexDimCreateHoleDim", 1);
    VxStFigDimPosition frame = FrameAround(0, 0, 60, 40);
    const VxStFigDimPosition before = frame;
    const size_t segments = host().SegmentIds().size();
    EXPECT_EQ(HoleDims(stack_, frame), 0);
    EXPECT_TRUE(host().Dimensions().empty());
    EXPECT_EQ(host().CallCount("VexDimCreateHoleDim"), 1);
    EXPECT_EQ(host().SegmentIds().size(), segments + 1);
    EXPECT_EQ(NewlyUsed(before, frame).size(), 1u);
    EXPECT_EQ(host().CallCount("VexHolAmendHoleData"), 2 * static_cast<int>(drills_.size()));
    for (const DrawnHole& h : drills_) EXPECT_EQ(TextOf(h), kDrillText);
    for (const DrawnHole& h : counterbores_) EXPECT_EQ(TextOf(h), kCounterboreText);
    EXPECT_TRUE(host().Messages().empty());
}

// When no drawn circle matches the largest step, the callout is still made; its block names
// no circle (ids 0) and the leader still starts at the largest step radius.
TEST_F(HoleDimsTest, NoMatchingCircleLeavesCircleIdsZero) {
    AddRectangle(0, 0, 60, 40);
    const DrawnHole hole = AddDrawnHole({30, 30}, {{101, 6.6}}, {4.0}, kDrillText);
    stack_.mNodes.push_back(Group({hole}, {3.3}));
    VxStFigDimPosition frame = FrameAround(0, 0, 60, 40);
    HoleDims(stack_, frame);
    const auto dims = host().Dimensions();
    ASSERT_EQ(dims.size(), 1u);
    EXPECT_EQ(dims[0].hole.element, 0);
    EXPECT_EQ(dims[0].hole.owner, 0);
    EXPECT_NEAR(std::hypot(dims[0].hole.startX - 30, dims[0].hole.startY - 30), 3.3, 1e-9);
}

// The hole pass places by m_HoleDim_Arrange with its own leader angle: no position (and no
// hole touched) for a value that is no combo index, whatever m_CircleDim_Arrange says; the
// lower set puts a hole of the upper right quadrant beside the lower right side, the upper set
// one of the lower right quadrant beside the upper right side.
TEST_F(HoleDimsTest, ArrangeValueChoosesTheStrips) {
    AddRectangle(0, 0, 40, 20);
    const DrawnHole upperRight = AddDrawnHole({30, 15}, {{101, 6.6}}, {3.3}, kDrillText);
    const DrawnHole lowerRight = AddDrawnHole({30, 5}, {{101, 6.6}}, {3.3}, kDrillText);
    const struct {
        int32_t holeArrange, circleArrange;
        const DrawnHole& hole;
        std::vector<TakenSlot> taken;
    } cases[] = {
        {3, 0, upperRight, {}},
        {-1, 0, upperRight, {}},
        {0, 3, upperRight, {{"mUpLeft", 4}}},
        {2, 0, upperRight, {{"mRightLower", 4}}},
        {0, 2, lowerRight, {{"mRightUpper", 5}}},
        {1, 2, lowerRight, {{"mRightUpper", 5}}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.holeArrange);
        settings().m_HoleDim_Arrange = c.holeArrange;
        settings().m_CircleDim_Arrange = c.circleArrange;
        VxStFigHoleStack stack;
        stack.mNodes.push_back(Group({c.hole}, {3.3}));
        VxStFigDimPosition frame = FrameAround(0, 0, 40, 20);
        const VxStFigDimPosition before = frame;
        const int reads = host().CallCount("VexHolGetHoleData");
        HoleDims(stack, frame);
        EXPECT_EQ(NewlyUsed(before, frame), c.taken);
        if (c.taken.empty()) {
            EXPECT_EQ(host().CallCount("VexHolGetHoleData"), reads);
        }
    }
}

struct CircleCase {
    const char* what;
    std::vector<vex::MachiningStep> steps;
    std::vector<double> circles;
    int32_t status;
    int found;  // index of the circle expected, -1 for none
};

// The circle drawn at the largest step radius is found within 0.1 (exclusive); a status other
// than 0 or a hole without steps finds none; of several matches the first drawn wins.
TEST_F(HoleDimsTest, FindHoleCircleTolerance) {
    const CircleCase cases[] = {
        {"exact", {{101, 6.0}}, {3.0}, 0, 0},
        {"0.05 larger", {{101, 6.0}}, {3.05}, 0, 0},
        {"0.05 smaller", {{101, 6.0}}, {2.95}, 0, 0},
        {"0.1 larger", {{101, 6.0}}, {3.1}, 0, -1},
        {"0.1 smaller", {{101, 6.0}}, {2.9}, 0, -1},
        {"largest step, steps out of order", {{501, 11.0}, {101, 6.6}}, {3.3, 5.5}, 0, 1},
        {"first of two matches", {{101, 6.0}}, {3.02, 3.0}, 0, 0},
        {"status not 0", {{101, 6.0}}, {3.0}, 1, -1},
        {"no steps", {}, {3.0}, 0, -1},
    };
    double x = 0;
    for (const CircleCase& c : cases) {
        SCOPED_TRACE(c.what);
        const DrawnHole hole = AddDrawnHole({x += 20, 0}, c.steps, c.circles, L"H", c.status);
        const HoleCircle found = FindHoleCircle(hole.id);
        EXPECT_EQ(found.found, c.found >= 0);
        if (c.found >= 0) {
            EXPECT_EQ(found.elementId, hole.circles[static_cast<size_t>(c.found)]);
            EXPECT_EQ(found.ownerId, 1);
        }
        EXPECT_EQ(host().OutstandingBlocks(), 0);
    }
}

// The circle may be drawn by a later segment of the hole; a refused read of the hole or of its
// segments finds none and leaves no record behind.
TEST_F(HoleDimsTest, FindHoleCircleAcrossSegmentsAndFailures) {
    vex::SegmentSpec first, second;
    first.attributes = second.attributes = {vex::kHoleAttribute};
    first.elements = {vex::CircleFigure({0, 0}, 3.3)};
    second.elements = {vex::CircleFigure({0, 0}, 5.5)};
    const int32_t s1 = host().AddSegment(first), s2 = host().AddSegment(second);
    vex::HoleSpec drawn;
    drawn.text = kCounterboreText;
    drawn.steps = {{101, 6.6}, {501, 11.0}};
    drawn.segments = {s1, s2};
    const int32_t hole = host().AddHole(drawn);

    const HoleCircle found = FindHoleCircle(hole);
    EXPECT_TRUE(found.found);
    EXPECT_EQ(found.elementId, host().FindSegment(s2)->elements[0]);

    for (const char* call : {"VexHolGetHoleData", "VexHolGetHoleSegmentId"}) {
        SCOPED_TRACE(call);
        host().FailCall(call, 1);
        EXPECT_FALSE(FindHoleCircle(hole).found);
        EXPECT_EQ(host().OutstandingBlocks(), 0);
    }
    EXPECT_FALSE(FindHoleCircle(9999).found);
}

struct MarkerFailure {
    const char* call;
    int nth;
};

// A refused read or write ends the marking with false: the holes before it are marked, the
// failing one and those after keep their text, and no record stays outstanding.
TEST_F(HoleDimsTest, MarkerStopsAtTheFirstRefusal) {
    std::vector<DrawnHole> holes;
    for (double x : {10.0, 20.0, 30.0}) holes.push_back(AddDrawnHole({x, 10}, {{101, 6.6}}, {3.3}, L"H"));
    auto group = Group(holes, {3.3});
    for (const MarkerFailure f : {MarkerFailure{"VexHolGetHoleData", 2},
                                  MarkerFailure{"VexHolAmendHoleData", 2}}) {
        SCOPED_TRACE(f.call);
        host().FailCall(f.call, f.nth);
        EXPECT_FALSE(AddHoleMarker(*group));
        EXPECT_EQ(TextOf(holes[0]), L"H_DORVAN");
        EXPECT_EQ(TextOf(holes[1]), L"H");
        EXPECT_EQ(TextOf(holes[2]), L"H");
        EXPECT_EQ(host().OutstandingBlocks(), 0);

        host().FailCall(f.call, f.nth);
        EXPECT_FALSE(RemoveHoleMarker(*group));
        EXPECT_EQ(TextOf(holes[0]), L"H");
    }
}

}  // namespace
