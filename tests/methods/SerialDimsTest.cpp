// Serial dimensions from a datum per side, the overall on the side with fewer, and the
// absolute-position variant.
#include "MethodFixture.h"

#include "layout/DimensionMethods.h"

#include <gmock/gmock.h>

using namespace methods_test;
using ::testing::ElementsAre;
using ::testing::ElementsAreArray;
using ::testing::IsEmpty;

namespace {

const std::vector<Pt> kPlate = {{0, 0}, {100, 0}, {100, 50}, {0, 50}};
// A plate with its upper right corner stepped down: (60,50) to (60,30) to (100,30).
const std::vector<Pt> kStepped = {{0, 0}, {100, 0}, {100, 30}, {60, 30}, {60, 50}, {0, 50}};

struct Choices {
    int32_t upDown = 1, leftRight = 0, upDownDir = 1, leftRightDir = 0;  // one-view defaults
};

class SerialTest : public HostTest {
protected:
    void Run(const std::vector<Pt>& points, Choices c = {}, bool absolute = false) {
        coord_ = MakeCoord(points);
        Run(c, absolute);
    }
    void Run(Choices c, bool absolute = false) {
        frame_ = MakeFrame(*coord_, 1.0, 1.5);
        if (absolute)
            SerialDimsAbsolute(*coord_, doneX_, doneY_, *frame_, c.upDown, c.leftRight,
                               c.upDownDir, c.leftRightDir);
        else
            SerialDims(*coord_, doneX_, doneY_, *frame_, c.upDown, c.leftRight, c.upDownDir,
                       c.leftRightDir);
    }
    void Reset() {
        vex::ResetHost();
        doneX_ = {};
        doneY_ = {};
    }
    std::unique_ptr<VxStFigDimCoord> coord_;
    std::unique_ptr<VxStFigDimPosition> frame_;
    CoordinateList doneX_, doneY_;
};

// A plain plate: every run is between two edge points, so only the overall dimensions
// remain, above (equal counters) and left.
TEST_F(SerialTest, PlainPlate) {
    Run(kPlate);
    EXPECT_THAT(Described(), ElementsAre("H 0,50>100,50 @58 d2", "V 0,0>0,50 @-8 d2"));
}

// The stepped plate: one run above from the left corner (the edge-to-edge distance is left
// to the overall), one run right from the lowest point, overall width below and height left.
TEST_F(SerialTest, SteppedPlate) {
    Run(kStepped);
    EXPECT_THAT(Described(), ElementsAre("H 0,50>60,50 @58 d2", "H 0,0>100,0 @-11 d2",
                                         "V 100,0>100,30 @111 d2", "V 0,0>0,50 @-8 d2"));
}

// The direction choices pick the datum: 0 is the leftmost / highest point, 1 the rightmost /
// lowest; the exact tests make left/right 2 act as 1 and up/down 2 act as 0. Every dimension
// still runs in ascending order.
TEST_F(SerialTest, DatumByDirection) {
    struct Case {
        int32_t upDownDir, leftRightDir;
        std::string above, right;
    };
    const Case cases[] = {
        {1, 0, "H 0,50>60,50 @58 d2", "V 100,0>100,30 @111 d2"},
        {0, 1, "H 60,50>100,30 @58 d2", "V 100,30>60,50 @111 d2"},
        {2, 2, "H 60,50>100,30 @58 d2", "V 100,30>60,50 @111 d2"},
    };
    for (const Case& c : cases) {
        Reset();
        Choices choices;
        choices.upDownDir = c.upDownDir;
        choices.leftRightDir = c.leftRightDir;
        Run(kStepped, choices);
        const auto all = Described();
        ASSERT_EQ(all.size(), 4u) << c.upDownDir;
        EXPECT_EQ(all[0], c.above) << c.upDownDir;
        EXPECT_EQ(all[2], c.right) << c.upDownDir;
    }
}

// With the gap option a point close to the datum is always skipped and one close to the last
// accepted point is skipped unless it ends the run; without it every point is made.
TEST_F(SerialTest, CloseOnes) {
    // The right end of the top lies below mid-height, so the run ends at (52,40).
    const std::vector<Pt> points = {{0, 0},   {100, 0},  {100, 20}, {0, 50},  {2, 49},
                                    {20, 40}, {22, 40}, {50, 40}, {52, 40}};
    Run(points);
    EXPECT_THAT(Described(Filter::Horizontal),
                ElementsAre("H 0,50>20,40 @58 d2", "H 0,50>50,40 @64 d2", "H 0,50>52,40 @70 d2",
                            "H 0,0>100,0 @-11 d2"));
    Reset();
    settings().mIsNonDimGapDimType3 = false;
    Run(points);
    EXPECT_THAT(Described(Filter::Horizontal),
                ElementsAre("H 0,50>2,49 @58 d2", "H 0,50>20,40 @64 d2", "H 0,50>22,40 @70 d2",
                            "H 0,50>50,40 @76 d2", "H 0,50>52,40 @82 d2", "H 0,0>100,0 @-11 d2"));
}

// The priority decides which side measures an x both sides have; the other side skips it and
// the overall width goes on the side with fewer dimensions.
TEST_F(SerialTest, PriorityAndSharedX) {
    // Notches at x = 60 above and below.
    const std::vector<Pt> points = {{0, 0},    {60, 0},   {60, 10}, {100, 10},
                                    {100, 40}, {60, 40},  {60, 50}, {0, 50}};
    Run(points);
    EXPECT_THAT(Described(Filter::Horizontal),
                ElementsAre("H 0,0>60,0 @-11 d2", "H 0,50>100,40 @58 d2"));
    Reset();
    Choices upFirst;
    upFirst.upDown = 0;
    Run(points, upFirst);
    EXPECT_THAT(Described(Filter::Horizontal),
                ElementsAre("H 0,50>60,50 @58 d2", "H 0,0>100,10 @-11 d2"));
}

// A single eligible point is tied to the list's low edge point, or to its high one when there
// is no low one (the edge points themselves already used here).
TEST_F(SerialTest, SinglePoint) {
    for (bool withLow : {true, false}) {
        Reset();
        coord_ = MakeCoord({{0, 0}, {100, 0}, {100, 50}, {0, 50}, {40, 45}});
        PointList& up = coord_->mUpList;
        up.slots[FindEntry(up, 0, 50)].dimensioned = true;
        up.slots[FindEntry(up, 100, 50)].dimensioned = true;
        if (!withLow)
            up.slots[FindEntry(up, 0, 50)].level = 1;
        Run(Choices{});
        EXPECT_EQ(Described(Filter::Horizontal).at(0),
                  withLow ? "H 40,45>0,50 @58 d2" : "H 40,45>100,50 @58 d2");
    }
}

// The centre mark goes on the dimension made last before it: here the overall width, and the
// overall height for a horizontal centre line.
TEST_F(SerialTest, CentreMarkOnLastDimension) {
    coord_ = MakeCoord(kPlate);
    coord_->mCenterLine = {true, 90.0, {50.0, 0.0}};
    Run(Choices{});
    EXPECT_THAT(Described(), ElementsAre("H 0,50>100,50 @58 d2 m2", "V 0,0>0,50 @-8 d2"));
    Reset();
    coord_ = MakeCoord(kPlate);
    coord_->mCenterLine = {true, 0.0, {0.0, 25.0}};
    Run(Choices{});
    EXPECT_THAT(Described(), ElementsAre("H 0,50>100,50 @58 d2", "V 0,0>0,50 @-8 d2 m2"));
}

// A refused dimension is reported; its values, counter and offset still advance.
TEST_F(SerialTest, RefusedDimensionStillCounts) {
    host().FailCall("VexDimCreateLineLength", 1);
    Run(kStepped);
    // The refused (0,50)-(60,50) still counts for the upper side, so the width goes below.
    EXPECT_THAT(Described(), ElementsAre("H 0,0>100,0 @-11 d2", "V 100,0>100,30 @111 d2",
                                         "V 0,0>0,50 @-8 d2"));
    EXPECT_TRUE(doneX_.Contains(60));
    ASSERT_EQ(host().Messages().size(), 1u);
    EXPECT_EQ(host().Messages()[0].text, L"치수를 작성할 수 없습니다.(1)");
}

// Empty lists make nothing at all.
TEST_F(SerialTest, EmptyView) {
    coord_ = std::make_unique<VxStFigDimCoord>();
    Run(Choices{});
    Run(Choices{}, true);
    EXPECT_THAT(Described(), IsEmpty());
}

// Absolute positions: one side per direction chosen by the priorities, the lower side at
// mDimHeight without the text allowance, the right side with it (1.2 x 2.5 / 0.5 here).
TEST_F(SerialTest, AbsoluteSides) {
    struct Case {
        int32_t upDown, leftRight;
        std::vector<std::string> expected;
    };
    const Case cases[] = {
        {0, 0, {"H 0,50>100,50 @58 d2", "V 0,0>0,50 @-8 d2"}},
        {1, 1, {"H 0,0>100,0 @-8 d2", "V 100,0>100,50 @114 d2"}},
        {3, 0, {"H 0,0>100,0 @-8 d2", "V 0,0>0,50 @-8 d2"}},
    };
    for (const Case& c : cases) {
        Reset();
        host().SetScale(0.5);
        Choices choices;
        choices.upDown = c.upDown;
        choices.leftRight = c.leftRight;
        Run(kPlate, choices, true);
        EXPECT_THAT(Described(), ElementsAreArray(c.expected)) << c.upDown << c.leftRight;
    }
}

// Absolute positions take every point of the list, the other half of the view included, and
// end with the dimension between the two ends, outermost; a one-entry list makes nothing.
TEST_F(SerialTest, AbsoluteTakesWholeList) {
    Choices choices;
    choices.upDown = 0;
    Run({{0, 0}, {100, 0}, {100, 20}, {60, 50}, {0, 50}}, choices, true);
    EXPECT_THAT(Described(), ElementsAre("H 0,50>60,50 @58 d2", "H 0,50>100,20 @64 d2",
                                         "V 0,0>100,20 @-8 d2", "V 0,0>0,50 @-14 d2"));
    Reset();
    Run({{10, 10}}, choices, true);
    EXPECT_THAT(Described(), IsEmpty());
}

// A horizontal centre line through the middle marks the last vertical dimension; there is no
// width mark in the absolute variant.
TEST_F(SerialTest, AbsoluteCentreMark) {
    coord_ = MakeCoord(kPlate);
    coord_->mCenterLine = {true, 0.0, {0.0, 25.0}};
    Run(Choices{}, true);
    EXPECT_THAT(Described(), ElementsAre("H 0,0>100,0 @-8 d2", "V 0,0>0,50 @-8 d2 m2"));
    Reset();
    coord_ = MakeCoord(kPlate);
    coord_->mCenterLine = {true, 90.0, {50.0, 0.0}};
    Run(Choices{}, true);
    EXPECT_THAT(Described(), ElementsAre("H 0,0>100,0 @-8 d2", "V 0,0>0,50 @-8 d2"));
}

}  // namespace
