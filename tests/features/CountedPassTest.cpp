// The chamfer, radius and diameter passes over a 40 x 20 plate: each pass gets a group of
// several equal features at the head of its stack and a group of one behind it, and must give
// each group one dimension with the count note, the decimal places and the layer, and stop at
// the first dimension the host refuses.
#include "features/FeatureFixtures.h"

#include <cmath>
#include <functional>

namespace {

FigPoint Toward(FigPoint from, double degrees, double length) {
    const double a = degrees * Pi() / 180.0;
    return {from.x + length * std::cos(a), from.y + length * std::sin(a)};
}

vex::Point P(FigPoint p) { return {p.x, p.y}; }

// What the tests read from a created dimension's block, whatever its kind.
struct BlockView {
    int32_t element = 0, owner = 0;
    FigPoint text;
    bool fixedFieldsRight = false;  // the flags and kind the pass writes
};

struct PassKind {
    const char* name;
    const char* createCall;
    vex::DimensionKind dimensionKind;
    const wchar_t* note;
};

void PrintTo(const PassKind& kind, std::ostream* os) { *os << kind.name; }

class CountedPassTest : public HostTest, public ::testing::WithParamInterface<PassKind> {
protected:
    void SetUp() override {
        HostTest::SetUp();
        frame_ = FrameAround(0, 0, 40, 20);
        const std::string kind = GetParam().name;
        if (kind == "chamfer") BuildChamfers();
        if (kind == "radius") BuildRadii();
        if (kind == "diameter") BuildCircles();
    }

    // Outline with chamfers of 2 at three corners and one of 3 at the lower left.
    void BuildChamfers() {
        vex::SegmentSpec drawn;
        drawn.closed = true;
        drawn.elements = {vex::LineFigure({3, 0}, {38, 0}), vex::ChamferFigure({38, 0}, {40, 2}),
                         vex::LineFigure({40, 2}, {40, 18}), vex::ChamferFigure({40, 18}, {38, 20}),
                         vex::LineFigure({38, 20}, {2, 20}), vex::ChamferFigure({2, 20}, {0, 18}),
                         vex::LineFigure({0, 18}, {0, 3}), vex::ChamferFigure({0, 3}, {3, 0})};
        const int32_t seg = host().AddSegment(drawn);
        const auto& e = host().FindSegment(seg)->elements;
        auto group = ChamferGroup({{e[1], 1, {39, 1}, {40, 0}},
                                   {e[3], 1, {39, 19}, {40, 20}},
                                   {e[5], 1, {1, 19}, {0, 20}}});
        chamfers_.mNodes.push_back(std::move(group));
        chamfers_.mNodes.push_back(ChamferGroup({{e[7], 1, {1.5, 1.5}, {0, 0}}}, 3.0));
        members_ = {e[1], e[3], e[5]};
        single_ = e[7];
    }

    // Outline with corner radii of 5 at three corners and one of 3 at the lower left.
    void BuildRadii() {
        vex::SegmentSpec drawn;
        drawn.closed = true;
        drawn.elements = {vex::LineFigure({5, 0}, {35, 0}),
                         vex::FilletFigure({35, 5}, {35, 0}, {40, 5}, false),
                         vex::LineFigure({40, 5}, {40, 15}),
                         vex::FilletFigure({35, 15}, {40, 15}, {35, 20}, false),
                         vex::LineFigure({35, 20}, {5, 20}),
                         vex::FilletFigure({5, 15}, {5, 20}, {0, 15}, false),
                         vex::LineFigure({0, 15}, {0, 3}),
                         vex::FilletFigure({3, 3}, {0, 3}, {3, 0}, false),
                         vex::LineFigure({3, 0}, {5, 0})};
        const int32_t seg = host().AddSegment(drawn);
        const auto& e = host().FindSegment(seg)->elements;
        radii_.mNodes.push_back(RadiusGroup({{e[1], 1, Toward({35, 5}, 315, 5), {35, 5}},
                                             {e[3], 1, Toward({35, 15}, 45, 5), {35, 15}},
                                             {e[5], 1, Toward({5, 15}, 135, 5), {5, 15}}}));
        radii_.mNodes.push_back(RadiusGroup({{e[7], 1, Toward({3, 3}, 225, 3), {3, 3}}}, 3.0));
        members_ = {e[1], e[3], e[5]};
        single_ = e[7];
    }

    // Four circles of radius 2 near the corners and one of radius 3 in the middle.
    void BuildCircles() {
        AddRectangle(0, 0, 40, 20);
        std::vector<CircleMember> four;
        for (FigPoint c : {FigPoint{8, 5}, FigPoint{32, 5}, FigPoint{8, 15}, FigPoint{32, 15}})
            four.push_back({AddCircle(c, 2), 1, c});
        for (const CircleMember& m : four) members_.push_back(m.element);
        diameters_.mNodes.push_back(DiameterGroup(four, 2.0));
        single_ = AddCircle({20, 10}, 3);
        diameters_.mNodes.push_back(DiameterGroup({{single_, 1, {20, 10}}}, 3.0));
    }

    int32_t AddCircle(FigPoint c, double r) {
        vex::SegmentSpec drawn;
        drawn.elements = {vex::CircleFigure(P(c), r)};
        return host().FindSegment(host().AddSegment(drawn))->elements[0];
    }

    int32_t RunPass() {
        const std::string kind = GetParam().name;
        if (kind == "chamfer") return ChamferDims(chamfers_, frame_);
        if (kind == "radius") return RadiusDims(radii_, frame_);
        return DiameterDims(diameters_, frame_);
    }

    BlockView Block(const vex::Dimension& d) const {
        switch (d.kind) {
        case vex::DimensionKind::Chamfer:
            return {d.chamfer.element, d.chamfer.owner, {d.chamfer.textX, d.chamfer.textY},
                    d.chamfer.flag1 == 1 && d.chamfer.flag2 == 1 && d.chamfer.zero1 == 0 &&
                        d.chamfer.zero2 == 0.0 && d.chamfer.zero4 == 0};
        case vex::DimensionKind::Radius:
        case vex::DimensionKind::Diameter:
            return {d.radius.element, d.radius.owner, {d.radius.textX, d.radius.textY},
                    d.radius.flag1 == 1 && d.radius.zero1 == 0 && d.radius.zero3 == 0 &&
                        d.radius.kind == (d.kind == vex::DimensionKind::Radius ? 1 : 2)};
        default:
            return {};
        }
    }

    size_t SegmentCount() const { return vex::TheHost().SegmentIds().size(); }

    VxStFigDimPosition frame_;
    VxStFigChamferStack chamfers_;
    VxStFigRadiusStack radii_;
    VxStFigDiameterStack diameters_;
    std::vector<int32_t> members_;
    int32_t single_ = 0;
};

// One dimension per group, in stack order: the group of several carries the count note, the
// single one none; both get the decimal places; the text sits on the slot the pass took.
TEST_P(CountedPassTest, OneDimensionPerGroupWithCountNote) {
    settings().m_DecimalPlace = 3;
    const VxStFigDimPosition before = frame_;
    const int32_t last = RunPass();

    const auto dims = host().Dimensions();
    ASSERT_EQ(dims.size(), 2u);
    EXPECT_EQ(last, dims[1].id);
    const std::vector<TakenSlot> taken = NewlyUsed(before, frame_);
    ASSERT_EQ(taken.size(), 2u);
    for (const vex::Dimension& d : dims) {
        EXPECT_EQ(d.kind, GetParam().dimensionKind);
        EXPECT_EQ(d.decimals, std::optional<int32_t>(3));
        const BlockView b = Block(d);
        EXPECT_TRUE(b.fixedFieldsRight);
        EXPECT_EQ(b.owner, 1);
        // mIsCurLayer is 1 by default: the dimension stays on the current layer.
        EXPECT_EQ(host().LayerOfDimension(d), 0);
        // The text lies on the anchor of one of the slots taken.
        bool onTakenSlot = false;
        for (const TakenSlot& t : taken) {
            const bool growsDown = t.strip.find("Down") != std::string::npos ||
                                   t.strip.find("Lower") != std::string::npos;
            const FigPoint a = PosOf(frame_, t.strip, t.slot + (growsDown ? 1 : 0));
            onTakenSlot |= a.x == b.text.x && a.y == b.text.y;
        }
        EXPECT_TRUE(onTakenSlot);
    }
    EXPECT_NE(std::find(members_.begin(), members_.end(), Block(dims[0]).element), members_.end());
    EXPECT_EQ(dims[0].note, GetParam().note);
    EXPECT_EQ(Block(dims[1]).element, single_);
    EXPECT_EQ(dims[1].note, L"");
    EXPECT_TRUE(host().Messages().empty());
}

// Every dimension has a segment of its own, moved to layer mLayer when mIsCurLayer is 0.
TEST_P(CountedPassTest, LayerRule) {
    settings().mIsCurLayer = 0;
    settings().mLayer = L"7";
    RunPass();
    const auto dims = host().Dimensions();
    ASSERT_EQ(dims.size(), 2u);
    EXPECT_NE(dims[0].segment, dims[1].segment);
    for (const vex::Dimension& d : dims) EXPECT_EQ(host().LayerOfDimension(d), 7);
}

// A refused first dimension ends the pass at once: no later group is tried, the result is 0,
// its segment and its slot stay taken, and nothing is reported.
TEST_P(CountedPassTest, RefusedDimensionStopsThePass) {
    host().FailCall(GetParam().createCall, 1);
    const VxStFigDimPosition before = frame_;
    const size_t segmentsBefore = SegmentCount();
    EXPECT_EQ(RunPass(), 0);
    EXPECT_TRUE(host().Dimensions().empty());
    EXPECT_EQ(host().CallCount(GetParam().createCall), 1);
    EXPECT_EQ(host().CallCount("VexDimSetDecimalPlace"), 0);
    EXPECT_EQ(SegmentCount(), segmentsBefore + 1);
    EXPECT_EQ(NewlyUsed(before, frame_).size(), 1u);
    EXPECT_TRUE(host().Messages().empty());
}

// A refusal after a dimension was made keeps that dimension and still answers 0.
TEST_P(CountedPassTest, RefusedSecondDimensionKeepsTheFirst) {
    host().FailCall(GetParam().createCall, 2);
    EXPECT_EQ(RunPass(), 0);
    const auto dims = host().Dimensions();
    ASSERT_EQ(dims.size(), 1u);
    EXPECT_EQ(dims[0].note, GetParam().note);
}

// With no free slot nothing is created, not even a segment, and nothing is reported.
TEST_P(CountedPassTest, NoFreeSlotMakesNothing) {
    UseEverySlot(frame_);
    const size_t segmentsBefore = SegmentCount();
    EXPECT_EQ(RunPass(), 0);
    EXPECT_TRUE(host().Dimensions().empty());
    EXPECT_EQ(SegmentCount(), segmentsBefore);
    EXPECT_TRUE(host().Messages().empty());
}

INSTANTIATE_TEST_SUITE_P(
    Passes, CountedPassTest,
    ::testing::Values(
        PassKind{"chamfer", "VexDimCreateChamfer", vex::DimensionKind::Chamfer, L"3-"},
        PassKind{"radius", "VexDimCreateRadius", vex::DimensionKind::Radius, L"3-"},
        PassKind{"diameter", "VexDimCreateDiameter", vex::DimensionKind::Diameter, L"4-"}),
    [](const auto& info) { return std::string(info.param.name); });

class DiameterPassTest : public HostTest {};

// The diameter pass places its texts by m_CircleDim_Arrange: a value that is no combo index
// gives no dimension, whatever m_HoleDim_Arrange says; the lower set puts a circle of the upper
// right quadrant beside the lower right side.
TEST_F(DiameterPassTest, ArrangeValueChoosesTheStrips) {
    AddRectangle(0, 0, 40, 20);
    vex::SegmentSpec drawn;
    drawn.elements = {vex::CircleFigure({30, 15}, 2)};
    const int32_t circle = host().FindSegment(host().AddSegment(drawn))->elements[0];

    const struct {
        int32_t circleArrange, holeArrange;
        std::vector<std::string> strips;
    } cases[] = {{3, 0, {}}, {7, 0, {}}, {0, 3, {"mUpLeft"}}, {1, 3, {"mUpLeft"}},
                 {2, 0, {"mRightLower"}}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.circleArrange);
        settings().m_CircleDim_Arrange = c.circleArrange;
        settings().m_HoleDim_Arrange = c.holeArrange;
        VxStFigDiameterStack stack;
        stack.mNodes.push_back(DiameterGroup({{circle, 1, {30, 15}}}, 2.0));
        VxStFigDimPosition frame = FrameAround(0, 0, 40, 20);
        const VxStFigDimPosition before = frame;
        const size_t dimsBefore = host().Dimensions().size();
        DiameterDims(stack, frame);
        std::vector<std::string> strips;
        for (const TakenSlot& t : NewlyUsed(before, frame)) strips.push_back(t.strip);
        EXPECT_EQ(strips, c.strips);
        EXPECT_EQ(host().Dimensions().size() - dimsBefore, c.strips.size());
    }
}

}  // namespace
