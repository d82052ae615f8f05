// Placement frame: slot positions with the first-gap shift, lane search with its half test, the
// band rule that always takes the outer neighbour, and marking from read-back dimensions.
#include "layout/VxStFigDimPosition.h"
#include "support/HostFixture.h"

#include <gmock/gmock.h>

#include <set>
#include <string>
#include <vector>

using ::testing::ElementsAre;
using ::testing::IsEmpty;

namespace {

using StripMember = DimSlotStrip VxStFigDimPosition::*;

struct NamedStrip {
    const char* name;
    StripMember strip;
};

const NamedStrip kStrips[] = {
    {"mDownLeft", &VxStFigDimPosition::mDownLeft},   {"mDownRight", &VxStFigDimPosition::mDownRight},
    {"mUpLeft", &VxStFigDimPosition::mUpLeft},       {"mUpRight", &VxStFigDimPosition::mUpRight},
    {"mLeftUpper", &VxStFigDimPosition::mLeftUpper}, {"mLeftLower", &VxStFigDimPosition::mLeftLower},
    {"mRightUpper", &VxStFigDimPosition::mRightUpper},
    {"mRightLower", &VxStFigDimPosition::mRightLower},
};

// The entries of a strip whose used flag is set.
std::vector<int> Used(const DimSlotStrip& strip) {
    std::vector<int> used;
    for (int k = 0; k < DimSlotStrip::kEntries; ++k)
        if (strip.entries[k].used) used.push_back(k);
    return used;
}

// "name[k]" for every used flag of the frame.
std::set<std::string> AllUsed(const VxStFigDimPosition& f) {
    std::set<std::string> used;
    for (const NamedStrip& s : kStrips)
        for (int k : Used(f.*s.strip)) used.insert(std::string(s.name) + "[" + std::to_string(k) + "]");
    return used;
}

class PlacementFrameTest : public HostTest {
protected:
    // The view's box is 0..100 x 0..50; the text height is the host's (2.5 unless set).
    VxStFigDimPosition Frame(double firstGap, double lineGap) {
        const FigPoint box[4] = {{0, 0}, {100, 0}, {0, 50}, {100, 50}};
        VxStFigDimPosition f;
        f.Init(box, firstGap, lineGap);
        return f;
    }
};

// Every strip starts where the table of gaps puts it and steps by the line gap; a first gap
// wider than the line gap (strictly) pulls the lanes above and below in by one line gap.
TEST_F(PlacementFrameTest, SlotPositions) {
    struct Case {
        double a, b;
        double down0, up0;
    };
    // Text height 2.5: the lanes below start a further 3.0 out.
    const Case cases[] = {{1.0, 1.5, -4.0, 51.0}, {8.0, 6.0, -5.0, 52.0}, {6.0, 6.0, -9.0, 56.0}};
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "a=" << c.a << " b=" << c.b);
        const VxStFigDimPosition f = Frame(c.a, c.b);
        EXPECT_DOUBLE_EQ(f.mFirstGap, c.a);
        EXPECT_DOUBLE_EQ(f.mLineGap, c.b);
        struct Expect {
            const DimSlotStrip& strip;
            double x, y0, step;
        };
        const Expect expects[] = {
            {f.mDownLeft, 50, c.down0, -c.b},  {f.mDownRight, 50, c.down0, -c.b},
            {f.mUpLeft, 50, c.up0, c.b},       {f.mUpRight, 50, c.up0, c.b},
            {f.mLeftUpper, -c.a, 25, c.b},     {f.mLeftLower, -c.a, 25, -c.b},
            {f.mRightUpper, 100 + c.a, 25, c.b}, {f.mRightLower, 100 + c.a, 25, -c.b},
        };
        for (const Expect& e : expects) {
            for (int k = 0; k < DimSlotStrip::kEntries; ++k) {
                EXPECT_NEAR(e.strip.entries[k].pos.x, e.x, 1e-9) << k;
                EXPECT_NEAR(e.strip.entries[k].pos.y, e.y0 + k * e.step, 1e-9) << k;
            }
        }
    }
}

// Init clears every flag, also on a frame that was marked before.
TEST_F(PlacementFrameTest, InitClearsFlags) {
    VxStFigDimPosition f = Frame(1.0, 1.5);
    for (const NamedStrip& s : kStrips)
        for (DimSlot& slot : (f.*s.strip).entries) slot.used = true;
    const FigPoint box[4] = {{0, 0}, {10, 0}, {0, 10}, {10, 10}};
    f.Init(box, 2.0, 3.0);
    EXPECT_THAT(AllUsed(f), IsEmpty());
}

// A full-width dimension marks both halves of exactly the lane its line falls in, with the
// lane's lower bound inside and its upper bound outside; nothing outside lanes 0 to 18.
TEST_F(PlacementFrameTest, LaneOfADimensionLine) {
    struct Case {
        const char* what;
        double a, b;
        bool up;
        double offset;
        int lane;  // -1: nothing marked
    };
    const Case cases[] = {
        {"8 above, single view", 1.0, 1.5, true, 8.0, 4},
        {"first line of two views", 8.0, 6.0, true, 8.0, 1},
        {"second line of two views", 8.0, 6.0, true, 14.0, 2},
        {"on the first lane's start", 1.0, 1.5, true, 1.0, 0},
        {"on lane 1's start", 1.0, 1.5, true, 2.5, 1},
        {"inside the first gap", 1.0, 1.5, true, 0.5, -1},
        {"within lane 18", 1.0, 1.5, true, 1.0 + 1.5 * 18.5, 18},
        {"at pos 19", 1.0, 1.5, true, 1.0 + 1.5 * 19, -1},
        {"far beyond", 1.0, 1.5, true, 500.0, -1},
        {"below, on the first lane", 1.0, 1.5, false, 4.0, 0},
        {"below, on lane 1's start", 1.0, 1.5, false, 5.5, 1},
        {"below, first line of two views", 8.0, 6.0, false, 8.0 + 3.0, 1},
        {"below, inside the text allowance", 1.0, 1.5, false, 3.5, -1},
        {"below, beyond lane 18", 1.0, 1.5, false, 4.0 + 1.5 * 19, -1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        VxStFigDimPosition f = Frame(c.a, c.b);
        if (c.up) f.MarkUpLane(0, 100, c.offset);
        else f.MarkDownLane(0, 100, c.offset);
        std::set<std::string> want;
        if (c.lane >= 0) {
            const std::string lane = "[" + std::to_string(c.lane) + "]";
            want = c.up ? std::set<std::string>{"mUpLeft" + lane, "mUpRight" + lane}
                        : std::set<std::string>{"mDownLeft" + lane, "mDownRight" + lane};
        }
        EXPECT_EQ(AllUsed(f), want);
    }
}

// A dimension lying in one half (within 0.1 of it) marks only that half's flag, above and below.
TEST_F(PlacementFrameTest, HalfTest) {
    struct Case {
        double x1, x2;
        bool left, right;
    };
    const Case cases[] = {
        {0, 100, true, true},   {0, 50.1, true, false},   {0, 50.2, true, true},
        {49.9, 100, false, true}, {49.8, 100, true, true}, {10, 40, true, false},
        {40, 10, true, false},  {60, 90, false, true},    {100.1, 60, false, true},
        {-0.1, 30, true, false}, {-0.2, 30, true, true},  {70, 100.2, true, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.x1 << " .. " << c.x2);
        VxStFigDimPosition f = Frame(1.0, 1.5);
        f.MarkUpLane(c.x1, c.x2, 8.0);
        f.MarkDownLane(c.x1, c.x2, 4.0);
        EXPECT_EQ(f.mUpLeft.entries[4].used, c.left);
        EXPECT_EQ(f.mUpRight.entries[4].used, c.right);
        EXPECT_EQ(f.mDownLeft.entries[0].used, c.left);
        EXPECT_EQ(f.mDownRight.entries[0].used, c.right);
        EXPECT_EQ(AllUsed(f).size(), static_cast<size_t>(c.left + c.right) * 2);
    }
}

// Band rule on either side: a covered slot marks itself and its outer neighbour; touching a
// slot at its lower bound covers it, ending at it does not; slot 19 only as 18's neighbour.
// Slots of 1.5 stacked from y = 25 upward and downward.
TEST_F(PlacementFrameTest, BandRule) {
    struct Case {
        const char* what;
        double y1, y2;
        std::vector<int> upper, lower;
    };
    const Case cases[] = {
        {"just above mid-height", 25, 26, {0, 1}, {}},
        {"down to mid-height", 20, 25, {}, {0, 1, 2, 3, 4}},
        {"starts on slot 1's lower bound", 26.5, 27, {1, 2}, {}},
        {"starts on slot 1's lower bound, ends past it", 26.5, 30, {1, 2, 3, 4}, {}},
        {"ends on slot 1's lower bound", 25.5, 26.5, {0, 1}, {}},
        {"over three slots", 25.2, 28.5, {0, 1, 2, 3}, {}},
        {"over three slots, points reversed", 28.5, 25.2, {0, 1, 2, 3}, {}},
        {"across mid-height", 24, 26, {0, 1}, {0, 1}},
        {"in slot 18 and beyond", 25 + 1.5 * 18 + 0.5, 200, {18, 19}, {}},
        {"beyond pos 19", 60, 70, {}, {}},
        {"far below", -10, -5, {}, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        VxStFigDimPosition left = Frame(1.0, 1.5);
        left.MarkLeftBand({-5, c.y1}, {-5, c.y2});
        EXPECT_EQ(Used(left.mLeftUpper), c.upper);
        EXPECT_EQ(Used(left.mLeftLower), c.lower);
        EXPECT_EQ(AllUsed(left).size(), c.upper.size() + c.lower.size());

        VxStFigDimPosition right = Frame(1.0, 1.5);
        right.MarkRightBand({105, c.y1}, {105, c.y2});
        EXPECT_EQ(Used(right.mRightUpper), c.upper);
        EXPECT_EQ(Used(right.mRightLower), c.lower);
        EXPECT_EQ(AllUsed(right).size(), c.upper.size() + c.lower.size());
    }
}

// A text band is the current character height around the point, not divided by the scale.
TEST_F(PlacementFrameTest, TextBandUsesUnscaledCharHeight) {
    VxStFigDimPosition f = Frame(1.0, 1.5);
    f.MarkLeftTextBand({-3, 25});  // 23.75 .. 26.25
    EXPECT_THAT(Used(f.mLeftUpper), ElementsAre(0, 1));
    EXPECT_THAT(Used(f.mLeftLower), ElementsAre(0, 1));
    EXPECT_THAT(Used(f.mRightUpper), IsEmpty());

    host().SetCharHeight(4.0);
    host().SetScale(2.0);
    VxStFigDimPosition g = Frame(1.0, 1.5);
    g.MarkRightTextBand({103, 25});  // 23 .. 27; halved by the scale it would stay in slot 0
    EXPECT_THAT(Used(g.mRightUpper), ElementsAre(0, 1, 2));
    EXPECT_THAT(Used(g.mRightLower), ElementsAre(0, 1, 2));
    EXPECT_THAT(Used(g.mLeftUpper), IsEmpty());
}

DimEntry Entry(double x1, double y1, double x2, double y2, double offset) {
    DimEntry e;
    e.data.x1 = x1;
    e.data.y1 = y1;
    e.data.x2 = x2;
    e.data.y2 = y2;
    e.data.offset = offset;
    return e;
}

// Read-back dimensions mark by their drawn line (y1 + offset) or their y interval; only
// entries 1 to count are read.
TEST_F(PlacementFrameTest, MarkSideReadsEntriesOneToCount) {
    std::vector<DimEntry> entries = {
        Entry(0, 50, 100, 50, 1.0),   // index 0: never read
        Entry(0, 50, 100, 50, 8.0),   // lane 4, both halves
        Entry(60, 30, 90, 40, 30.0),  // drawn at 60: lane 6, right half
        Entry(0, 50, 100, 50, 2.5),   // beyond count
    };
    VxStFigDimPosition up = Frame(1.0, 1.5);
    up.MarkSide(L"Up", 2, entries.data());
    EXPECT_EQ(AllUsed(up), (std::set<std::string>{"mUpLeft[4]", "mUpRight[4]", "mUpRight[6]"}));

    std::vector<DimEntry> below = {Entry(0, 0, 0, 0, 0), Entry(10, 0, 40, 10, -4.0)};
    VxStFigDimPosition down = Frame(1.0, 1.5);
    down.MarkSide(L"Down", 1, below.data());
    EXPECT_EQ(AllUsed(down), (std::set<std::string>{"mDownLeft[0]"}));

    std::vector<DimEntry> sides = {Entry(0, 0, 0, 0, 0), Entry(0, 25, 0, 26, 7.0),
                                   Entry(100, 25, 100, 20, -7.0)};
    VxStFigDimPosition left = Frame(1.0, 1.5);
    left.MarkSide(L"Left", 2, sides.data());
    EXPECT_EQ(AllUsed(left),
              (std::set<std::string>{"mLeftUpper[0]", "mLeftUpper[1]", "mLeftLower[0]",
                                     "mLeftLower[1]", "mLeftLower[2]", "mLeftLower[3]",
                                     "mLeftLower[4]"}));
    VxStFigDimPosition right = Frame(1.0, 1.5);
    right.MarkSide(L"Right", 1, sides.data());
    EXPECT_EQ(AllUsed(right), (std::set<std::string>{"mRightUpper[0]", "mRightUpper[1]"}));
}

// Side names match exactly; anything else, or no entries, marks nothing.
TEST_F(PlacementFrameTest, MarkSideNamesAndCounts) {
    // One entry that "Up" and "Left" would both mark.
    std::vector<DimEntry> entries = {Entry(0, 0, 0, 0, 0), Entry(0, 50, 100, 26, 8.0)};
    VxStFigDimPosition control = Frame(1.0, 1.5);
    control.MarkSide(L"Up", 1, entries.data());
    control.MarkSide(L"Left", 1, entries.data());
    EXPECT_TRUE(control.mUpLeft.entries[4].used);
    EXPECT_TRUE(control.mLeftUpper.entries[0].used);
    for (const wchar_t* name : {L"up", L"UP", L"Up ", L"left", L"Top", L""}) {
        VxStFigDimPosition f = Frame(1.0, 1.5);
        f.MarkSide(name, 1, entries.data());
        EXPECT_THAT(AllUsed(f), IsEmpty());
    }
    for (int32_t count : {0, -1}) {
        VxStFigDimPosition f = Frame(1.0, 1.5);
        f.MarkSide(L"Left", count, entries.data());
        EXPECT_THAT(AllUsed(f), IsEmpty());
    }
}

}  // namespace
