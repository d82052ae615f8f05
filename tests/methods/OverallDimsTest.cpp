// Overall width and height dimensions of one view and of two views.
#include "MethodFixture.h"

#include "layout/DimensionMethods.h"

#include <gmock/gmock.h>

using namespace methods_test;
using ::testing::ElementsAre;
using ::testing::ElementsAreArray;
using ::testing::IsEmpty;

namespace {

const std::vector<Pt> kPlate = {{0, 0}, {100, 0}, {100, 50}, {0, 50}};

class OverallTest : public HostTest {};

// The run's fixed one-view choices put the width below (with the text allowance) and the
// height left; the lane below is the one at the distance actually used.
TEST_F(OverallTest, PlateWithRunDefaults) {
    auto coord = MakeCoord(kPlate);
    auto frame = MakeFrame(*coord, 1.0, 1.5);
    CoordinateList doneX, doneY;
    OverallDims(*coord, doneX, doneY, *frame, 1, 0);

    EXPECT_THAT(Described(), ElementsAre("H 0,0>100,0 @-11 d2", "V 0,0>0,50 @-8 d2"));
    EXPECT_THAT(doneX.Values(), ElementsAre(0.0, 100.0));
    EXPECT_THAT(doneY.Values(), ElementsAre(0.0, 50.0));
    // minY - 11 lies in lane 4 of the strips below (y(4) = -10, y(5) = -11.5).
    for (int k = 0; k < DimSlotStrip::kEntries; ++k) {
        EXPECT_EQ(frame->mDownLeft.entries[k].used, k == 4) << k;
        EXPECT_EQ(frame->mDownRight.entries[k].used, k == 4) << k;
    }
    EXPECT_THAT(host().Messages(), IsEmpty());
}

// 0 picks above / left; any other value picks below / right. Text allowance 1.2 x 2.5 / 0.5.
TEST_F(OverallTest, ChoiceValues) {
    struct Case {
        int32_t upDown, leftRight;
        std::vector<std::string> expected;
    };
    const Case cases[] = {
        {0, 0, {"H 0,50>100,50 @58 d2", "V 0,0>0,50 @-8 d2"}},
        {1, 1, {"H 0,0>100,0 @-14 d2", "V 100,0>100,50 @114 d2"}},
        {2, 5, {"H 0,0>100,0 @-14 d2", "V 100,0>100,50 @114 d2"}},
        {-1, -3, {"H 0,0>100,0 @-14 d2", "V 100,0>100,50 @114 d2"}},
    };
    for (const Case& c : cases) {
        vex::ResetHost();
        host().SetScale(0.5);
        auto coord = MakeCoord(kPlate);
        auto frame = MakeFrame(*coord, 1.0, 1.5);
        CoordinateList doneX, doneY;
        OverallDims(*coord, doneX, doneY, *frame, c.upDown, c.leftRight);
        EXPECT_THAT(Described(), ElementsAreArray(c.expected)) << c.upDown << "/" << c.leftRight;
    }
}

// The pair falls back from the preferred side to the other side, then to edge points mixed
// from both lists, then to the extreme entries of the preferred list.
TEST_F(OverallTest, PairFallbacks) {
    struct Case {
        const char* what;
        std::vector<Pt> points;
        std::optional<vex::Box> box;
        int32_t upDown;
        std::string expected;
    };
    const Case cases[] = {
        // Top-right corner cut below mid-height: the upper list has no high edge point.
        {"other side has both", {{0, 0}, {100, 0}, {100, 20}, {80, 50}, {0, 50}}, {}, 0,
         "H 0,0>100,0 @-11 d2"},
        // Top-right and bottom-left cut: low edge only above, high edge only below.
        {"mixed, above", {{20, 0}, {100, 0}, {100, 20}, {80, 50}, {0, 50}, {0, 30}}, {}, 0,
         "H 0,50>100,0 @58 d2"},
        {"mixed, below", {{20, 0}, {100, 0}, {100, 20}, {80, 50}, {0, 50}, {0, 30}}, {}, 1,
         "H 0,50>100,0 @-11 d2"},
        // A box wider than the points (as arcs make it): no edge points at all.
        {"extremes", kPlate, vex::Box{-10, -10, 110, 60}, 1, "H 100,0>0,0 @-21 d2"},
    };
    for (const Case& c : cases) {
        vex::ResetHost();
        auto coord = MakeCoord(c.points, c.box);
        auto frame = MakeFrame(*coord, 1.0, 1.5);
        CoordinateList doneX, doneY;
        OverallDims(*coord, doneX, doneY, *frame, c.upDown, 0);
        EXPECT_THAT(Described(Filter::Horizontal), ElementsAre(c.expected)) << c.what;
    }
}

// An empty collector makes nothing.
TEST_F(OverallTest, EmptyViewMakesNothing) {
    VxStFigDimCoord coord;
    VxStFigDimPosition frame;
    frame.Init(coord.mBox, 1.0, 1.5);
    CoordinateList doneX, doneY;
    OverallDims(coord, doneX, doneY, frame, 1, 0);
    EXPECT_THAT(Described(), IsEmpty());
}

// Mark kind 2 only for a centre line through the exact middle at 90 (width) or 0 (height).
TEST_F(OverallTest, CentreMarks) {
    struct Case {
        bool present;
        double angle, x, y;
        std::vector<std::string> expected;
    };
    const Case cases[] = {
        {true, 90.0, 50.0, 0.0, {"H 0,0>100,0 @-11 d2 m2", "V 0,0>0,50 @-8 d2"}},
        {true, 89.9, 50.0, 0.0, {"H 0,0>100,0 @-11 d2", "V 0,0>0,50 @-8 d2"}},
        {true, 90.0, 50.00001, 0.0, {"H 0,0>100,0 @-11 d2", "V 0,0>0,50 @-8 d2"}},
        {false, 90.0, 50.0, 0.0, {"H 0,0>100,0 @-11 d2", "V 0,0>0,50 @-8 d2"}},
        {true, 0.0, 0.0, 25.0, {"H 0,0>100,0 @-11 d2", "V 0,0>0,50 @-8 d2 m2"}},
        {true, 0.0005, 0.0, 25.0, {"H 0,0>100,0 @-11 d2", "V 0,0>0,50 @-8 d2 m2"}},
        {true, 0.0, 0.0, 25.1, {"H 0,0>100,0 @-11 d2", "V 0,0>0,50 @-8 d2"}},
    };
    for (const Case& c : cases) {
        vex::ResetHost();
        auto coord = MakeCoord(kPlate);
        coord->mCenterLine = {c.present, c.angle, {c.x, c.y}};
        auto frame = MakeFrame(*coord, 1.0, 1.5);
        CoordinateList doneX, doneY;
        OverallDims(*coord, doneX, doneY, *frame, 1, 0);
        EXPECT_THAT(Described(), ElementsAreArray(c.expected)) << c.angle << " " << c.x;
    }
}

// A refused width is reported, gets no mark, and still counts as measured.
TEST_F(OverallTest, RefusedWidthStillCounts) {
    auto coord = MakeCoord(kPlate);
    coord->mCenterLine = {true, 90.0, {50.0, 0.0}};
    auto frame = MakeFrame(*coord, 1.0, 1.5);
    CoordinateList doneX, doneY;
    host().FailCall("VexDimCreateLineLength", 1);
    OverallDims(*coord, doneX, doneY, *frame, 1, 0);

    EXPECT_THAT(Described(), ElementsAre("V 0,0>0,50 @-8 d2"));
    EXPECT_EQ(host().CallCount("VexDimSetMark"), 0);
    EXPECT_THAT(doneX.Values(), ElementsAre(0.0, 100.0));
    EXPECT_TRUE(frame->mDownLeft.entries[4].used);
    ASSERT_EQ(host().Messages().size(), 1u);
    EXPECT_EQ(host().Messages()[0].channel, vex::Channel::Error);
    EXPECT_EQ(host().Messages()[0].text, L"치수를 작성할 수 없습니다.(1)");
}

// Side by side, configuration 3: the right view's height spans the same y as the left
// view's and is left out; its width is not.
TEST_F(OverallTest, TwoViewsShareDoneLists) {
    auto left = MakeCoord(kPlate);
    auto right = MakeCoord({{150, 0}, {250, 0}, {250, 50}, {150, 50}});
    auto f0 = MakeFrame(*left, 8, 6);
    auto f1 = MakeFrame(*right, 8, 6);
    CoordinateList doneX, doneY;
    bool outFlag = true;
    OverallDimsTwoViews({left.get(), right.get()}, doneX, doneY, {f0.get(), f1.get()}, outFlag);

    EXPECT_THAT(Described(),
                ElementsAre("H 0,0>100,0 @-11 d2", "V 0,0>0,50 @-8 d2", "H 150,0>250,0 @-11 d2"));
    EXPECT_FALSE(outFlag);
}

}  // namespace
