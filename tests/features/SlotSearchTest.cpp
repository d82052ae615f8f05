// Which slot of a frame the chamfer, radius and leader-text searches choose, around one view of
// 40 x 20 whose frame has first gap 1 and line gap 1.5: side slots at x = -1 and x = 41 from
// y = 10 outward, lanes at x = 20 from y = 21 up and from y = -4 down (text height 2.5).
#include "features/FeatureFixtures.h"

#include <cmath>
#include <map>

namespace {

class SlotSearchTest : public HostTest {};

FigPoint Toward(FigPoint from, double degrees, double length = 1.0) {
    const double a = degrees * Pi() / 180.0;
    return {from.x + length * std::cos(a), from.y + length * std::sin(a)};
}

void ExpectAt(FigPoint actual, FigPoint expected) {
    EXPECT_NEAR(actual.x, expected.x, 1e-9);
    EXPECT_NEAR(actual.y, expected.y, 1e-9);
}

// ---- chamfers ----

struct ChamferCase {
    const char* what;
    FigPoint mid;
    double degrees;  // direction from the chamfer's middle to its corner
    TakenSlot slot;
    FigPoint text;
};

// Corners aimed at by direction, and corners nearly straight above or below (80..100 and
// 260..280 degrees) placed on the free slot whose pos k lies nearest the middle.
TEST_F(SlotSearchTest, ChamferSlotByDirectionOrByDistance) {
    const ChamferCase cases[] = {
        {"upper right corner, 45 degrees", {39, 19}, 45.0, {"mRightUpper", 7}, {41, 20.5}},
        {"79.5 keeps the direction", {35, 19}, 79.5, {"mRightUpper", 18}, {41, 37}},
        {"80.2 goes by distance", {35, 19}, 80.2, {"mRightUpper", 6}, {41, 19}},
        {"straight up goes by distance", {35, 19}, 90.0, {"mRightUpper", 6}, {41, 19}},
        {"99.8 goes by distance", {35, 19}, 99.8, {"mRightUpper", 6}, {41, 19}},
        {"100.5 keeps the direction", {35, 19}, 100.5, {"mUpLeft", 18}, {20, 48}},
        {"259.5 keeps the direction", {35, 1}, 259.5, {"mDownLeft", 18}, {20, -32.5}},
        // Nearest pos 6 of mRightLower, at the middle's height; the text sits at its pos 7.
        {"straight down goes by distance", {35, 1}, 270.0, {"mRightLower", 6}, {41, -0.5}},
        {"280.5 keeps the direction", {35, 1}, 280.5, {"mRightLower", 18}, {41, -18.5}},
    };
    for (const ChamferCase& c : cases) {
        SCOPED_TRACE(c.what);
        VxStFigDimPosition frame = FrameAround(0, 0, 40, 20);
        const VxStFigDimPosition before = frame;
        auto group = ChamferGroup({{7, 1, c.mid, Toward(c.mid, c.degrees)}});
        const SlotChoice choice = FindChamferSlot(frame, *group);
        ASSERT_TRUE(choice.found);
        EXPECT_EQ(choice.member, 0);
        ExpectAt(choice.position, c.text);
        EXPECT_EQ(NewlyUsed(before, frame), std::vector<TakenSlot>{c.slot});
    }
}

// The lower side strips never offer their slot 0 to a chamfer; their slot 1 carries the text
// at pos 2.
TEST_F(SlotSearchTest, ChamferSkipsSlotZeroOfLowerSideStrips) {
    VxStFigDimPosition frame = FrameAround(0, 0, 40, 20);
    UseEverySlot(frame);
    frame.mRightLower.entries[0].used = false;
    frame.mLeftLower.entries[0].used = false;
    auto group = ChamferGroup({{7, 1, {39, 1}, {40, 0}}});
    const VxStFigDimPosition before = frame;
    EXPECT_FALSE(FindChamferSlot(frame, *group).found);
    EXPECT_TRUE(NewlyUsed(before, frame).empty());

    frame.mRightLower.entries[1].used = false;
    const SlotChoice choice = FindChamferSlot(frame, *group);
    ASSERT_TRUE(choice.found);
    ExpectAt(choice.position, frame.mRightLower.entries[2].pos);
    EXPECT_TRUE(frame.mRightLower.entries[1].used);
    EXPECT_FALSE(frame.mRightLower.entries[0].used);
}

// Ties go to the earlier chamfer, and between the two upper lanes (which share positions) to
// mUpLeft; the slot taken is not offered again.
TEST_F(SlotSearchTest, ChamferTiesGoToFirstMemberAndEarlierStrip) {
    VxStFigDimPosition frame = FrameAround(0, 0, 40, 20);
    const FigPoint mid{35, 19};
    auto group = ChamferGroup({{7, 1, mid, Toward(mid, 100.5)}, {8, 1, mid, Toward(mid, 100.5)}});
    VxStFigDimPosition before = frame;
    SlotChoice first = FindChamferSlot(frame, *group);
    EXPECT_EQ(first.member, 0);
    EXPECT_EQ(NewlyUsed(before, frame), (std::vector<TakenSlot>{{"mUpLeft", 18}}));
    before = frame;
    SlotChoice second = FindChamferSlot(frame, *group);
    EXPECT_EQ(second.member, 0);
    EXPECT_EQ(NewlyUsed(before, frame), (std::vector<TakenSlot>{{"mUpRight", 18}}));
    ExpectAt(second.position, first.position);
}

// With every slot used nothing is found and the frame is left as it was.
TEST_F(SlotSearchTest, FullFrameFindsNothing) {
    VxStFigDimPosition frame = FrameAround(0, 0, 40, 20);
    UseEverySlot(frame);
    const VxStFigDimPosition before = frame;
    auto chamfer = ChamferGroup({{7, 1, {39, 19}, {40, 20}}});
    auto radius = RadiusGroup({{7, 1, {38, 18}, {35, 15}}});
    EXPECT_FALSE(FindChamferSlot(frame, *chamfer).found);
    EXPECT_FALSE(FindRadiusSlot(frame, *radius).found);
    EXPECT_FALSE(PlaceLeaderText(frame, {30}, {15}, 0, 35.0).found);
    EXPECT_EQ(FindChamferSlot(frame, *chamfer).member, -1);
}

// ---- radii ----

struct RadiusCase {
    const char* what;
    FigPoint centre;
    FigPoint mid;
    TakenSlot slot;
    FigPoint text;
};

// The direction slot stands when it lies beside the centre's quadrant and the radius does not
// point nearly straight up or down; otherwise the nearest free slot from slot 2 outward.
TEST_F(SlotSearchTest, RadiusSlotByDirectionOrByDistance) {
    const RadiusCase cases[] = {
        {"upper right corner radius keeps its direction slot", {35, 15}, Toward({35, 15}, 45, 5),
         {"mRightUpper", 7}, {41, 20.5}},
        // Aimed at mRightUpper (quadrant 1) from a centre in quadrant 2: nearest slot, where
        // the nearer slots 0 and 1 of mUpLeft are not offered.
        {"best slot beside another quadrant", {15, 15}, Toward({15, 15}, 10, 5),
         {"mUpLeft", 2}, {20, 24}},
        {"pointing straight up", {35, 10}, {35, 15}, {"mRightUpper", 3}, {41, 14.5}},
    };
    for (const RadiusCase& c : cases) {
        SCOPED_TRACE(c.what);
        VxStFigDimPosition frame = FrameAround(0, 0, 40, 20);
        const VxStFigDimPosition before = frame;
        auto group = RadiusGroup({{7, 1, c.mid, c.centre}});
        const SlotChoice choice = FindRadiusSlot(frame, *group);
        ASSERT_TRUE(choice.found);
        ExpectAt(choice.position, c.text);
        EXPECT_EQ(NewlyUsed(before, frame), std::vector<TakenSlot>{c.slot});
    }
}

// With only slots 0 and 1 free a placement by distance finds nothing, so the direction
// candidate stays.
TEST_F(SlotSearchTest, RadiusKeepsDirectionCandidateWhenOuterSlotsAreTaken) {
    VxStFigDimPosition frame = FrameAround(0, 0, 40, 20);
    for (const auto& entry : kStripNames)
        for (int k = 2; k < DimSlotStrip::kEntries; ++k) (frame.*entry.second).entries[k].used = true;
    const VxStFigDimPosition before = frame;
    auto group = RadiusGroup({{7, 1, {35, 15}, {35, 10}}});
    const SlotChoice choice = FindRadiusSlot(frame, *group);
    ASSERT_TRUE(choice.found);
    ExpectAt(choice.position, {20, 22.5});
    EXPECT_EQ(NewlyUsed(before, frame), (std::vector<TakenSlot>{{"mUpLeft", 1}}));
}

// Unlike a chamfer, a radius may take slot 0 of a lower side strip.
TEST_F(SlotSearchTest, RadiusMayUseSlotZeroOfLowerSideStrips) {
    VxStFigDimPosition frame = FrameAround(0, 0, 40, 20);
    UseEverySlot(frame);
    frame.mRightLower.entries[0].used = false;
    auto group = RadiusGroup({{7, 1, Toward({35, 5}, 315, 5), {35, 5}}});
    const SlotChoice choice = FindRadiusSlot(frame, *group);
    ASSERT_TRUE(choice.found);
    ExpectAt(choice.position, frame.mRightLower.entries[1].pos);
    EXPECT_TRUE(frame.mRightLower.entries[0].used);
}

// Of two arcs that match equally well, the earlier one carries the dimension.
TEST_F(SlotSearchTest, RadiusTieGoesToFirstArc) {
    VxStFigDimPosition frame = FrameAround(0, 0, 40, 20);
    const FigPoint mid = Toward({35, 15}, 45, 5);
    auto group = RadiusGroup({{7, 1, mid, {35, 15}}, {8, 1, mid, {35, 15}}});
    EXPECT_EQ(FindRadiusSlot(frame, *group).member, 0);
}

// ---- leader texts ----

struct LeaderCase {
    const char* what;
    FigPoint centre;
    int32_t arrange;
    double alpha;
    TakenSlot slot;
    FigPoint text;
};

// The chosen slot is the one whose direction from the centre lies nearest a target angle of
// its strip; the lower set places the text at pos k + 1.
TEST_F(SlotSearchTest, LeaderTextNearestTargetAngle) {
    const LeaderCase cases[] = {
        {"upper right, diameter angle", {30, 15}, 0, 35, {"mUpLeft", 1}, {20, 22.5}},
        {"upper right, hole angle", {30, 15}, 0, 50, {"mUpLeft", 4}, {20, 27}},
        {"lower right, diameter angle", {30, 5}, 1, 35, {"mRightUpper", 2}, {41, 13}},
        {"lower right, hole angle", {30, 5}, 1, 50, {"mRightUpper", 5}, {41, 17.5}},
        {"upper right, lower set", {30, 15}, 2, 35, {"mRightLower", 1}, {41, 7}},
        {"upper right, lower set, hole angle", {30, 15}, 2, 50, {"mRightLower", 4}, {41, 2.5}},
    };
    for (const LeaderCase& c : cases) {
        SCOPED_TRACE(c.what);
        VxStFigDimPosition frame = FrameAround(0, 0, 40, 20);
        const VxStFigDimPosition before = frame;
        const SlotChoice choice = PlaceLeaderText(frame, {c.centre.x}, {c.centre.y}, c.arrange,
                                                  c.alpha);
        ASSERT_TRUE(choice.found);
        EXPECT_EQ(choice.member, 0);
        ExpectAt(choice.position, c.text);
        EXPECT_EQ(NewlyUsed(before, frame), std::vector<TakenSlot>{c.slot});
    }
}

struct EligibleCase {
    const char* what;
    FigPoint centre;
    int32_t arrange;
    std::vector<std::string> strips;
};

// Taking slots until none is left shows exactly which strips a centre may use: those of the
// arrange value's set that lie beside its quadrant. Every text sits at the slot's anchor.
TEST_F(SlotSearchTest, LeaderTextEligibleStrips) {
    const EligibleCase cases[] = {
        {"upper right, upper set", {30, 15}, 0, {"mUpLeft", "mUpRight", "mRightUpper"}},
        {"upper left, upper set", {10, 15}, 1, {"mUpLeft", "mUpRight", "mLeftUpper"}},
        {"lower left, upper set", {10, 5}, 0, {"mLeftUpper"}},
        {"lower right, upper set", {30, 5}, 1, {"mRightUpper"}},
        {"upper right, lower set", {30, 15}, 2, {"mRightLower"}},
        {"upper left, lower set", {10, 15}, 2, {"mLeftLower"}},
        {"lower left, lower set", {10, 5}, 2, {"mDownLeft", "mDownRight", "mLeftLower"}},
        {"lower right, lower set", {30, 5}, 2, {"mDownLeft", "mDownRight", "mRightLower"}},
        // On the vertical middle below the horizontal one counts as lower right.
        {"on the vertical middle, below", {20, 5}, 0, {"mRightUpper"}},
        {"on the horizontal middle, left", {10, 10}, 2, {"mLeftLower"}},
        {"arrange 3", {30, 15}, 3, {}},
        {"arrange -1", {30, 15}, -1, {}},
    };
    for (const EligibleCase& c : cases) {
        SCOPED_TRACE(c.what);
        VxStFigDimPosition frame = FrameAround(0, 0, 40, 20);
        std::map<std::string, int> takenPerStrip;
        for (int round = 0; round < 8 * DimSlotStrip::kSlots + 1; ++round) {
            const VxStFigDimPosition before = frame;
            const SlotChoice choice = PlaceLeaderText(frame, {c.centre.x}, {c.centre.y},
                                                      c.arrange, 35.0);
            const std::vector<TakenSlot> taken = NewlyUsed(before, frame);
            if (!choice.found) {
                EXPECT_TRUE(taken.empty());
                break;
            }
            ASSERT_EQ(taken.size(), 1u);
            const bool lowerSet = c.arrange == 2;
            ExpectAt(choice.position, PosOf(frame, taken[0].strip, taken[0].slot + (lowerSet ? 1 : 0)));
            ++takenPerStrip[taken[0].strip];
        }
        std::map<std::string, int> expected;
        for (const std::string& s : c.strips) expected[s] = DimSlotStrip::kSlots;
        EXPECT_EQ(takenPerStrip, expected);
    }
}

// Two groups that prefer the same slot: the first takes it, the second gets the same position
// in the other upper lane, and a third the next best slot.
TEST_F(SlotSearchTest, LeaderTextLaterGroupsTakeTheNextBest) {
    VxStFigDimPosition frame = FrameAround(0, 0, 40, 20);
    const TakenSlot expected[] = {{"mUpLeft", 1}, {"mUpRight", 1}, {"mRightUpper", 8}};
    for (const TakenSlot& slot : expected) {
        const VxStFigDimPosition before = frame;
        ASSERT_TRUE(PlaceLeaderText(frame, {30}, {15}, 0, 35.0).found);
        EXPECT_EQ(NewlyUsed(before, frame), std::vector<TakenSlot>{slot});
    }
}

// Members at the same centre tie; the earlier member wins. A member is chosen by its own
// centre, so the better placed second member wins over a first one with no eligible slot.
TEST_F(SlotSearchTest, LeaderTextMemberChoice) {
    VxStFigDimPosition frame = FrameAround(0, 0, 40, 20);
    EXPECT_EQ(PlaceLeaderText(frame, {30, 30}, {15, 15}, 0, 35.0).member, 0);
    for (DimSlot& slot : frame.mLeftUpper.entries) slot.used = true;
    EXPECT_EQ(PlaceLeaderText(frame, {10, 30}, {5, 15}, 0, 35.0).member, 1);
}

// ---- ties ----

// A member and its mirror image about the view's vertical middle are an exact tie in every
// search (the frame is mirror-symmetric); the angles and distances come out a few ulps apart,
// and the first member must still win. The grid holds pairs whose noise favours either side.
TEST_F(SlotSearchTest, MirrorImageTiesGoToTheFirstMember) {
    const auto mirror = [](FigPoint p) { return FigPoint{40.0 - p.x, p.y}; };
    for (double dx = 0.7; dx < 19.0; dx += 1.3) {
        for (double y = 1.1; y < 19.0; y += 2.3) {
            SCOPED_TRACE(testing::Message() << "dx " << dx << " y " << y);
            const FigPoint a{20.0 - dx, y};
            const FigPoint b = mirror(a);
            {
                VxStFigDimPosition frame = FrameAround(0, 0, 40, 20);
                EXPECT_EQ(PlaceLeaderText(frame, {a.x, b.x}, {a.y, b.y}, 0, 35.0).member, 0);
                VxStFigDimPosition lower = FrameAround(0, 0, 40, 20);
                EXPECT_EQ(PlaceLeaderText(lower, {a.x, b.x}, {a.y, b.y}, 2, 50.0).member, 0);
            }
            {
                VxStFigDimPosition frame = FrameAround(0, 0, 40, 20);
                const FigPoint mid = Toward(a, 200.0, 0.8);
                auto group = RadiusGroup({{7, 1, mid, a}, {8, 1, mirror(mid), b}});
                EXPECT_EQ(FindRadiusSlot(frame, *group).member, 0);
            }
            {
                VxStFigDimPosition frame = FrameAround(0, 0, 40, 20);
                auto group = ChamferGroup({{7, 1, a, Toward(a, 150.0)},
                                           {8, 1, b, mirror(Toward(a, 150.0))}});
                EXPECT_EQ(FindChamferSlot(frame, *group).member, 0);
            }
        }
    }
}

}  // namespace
