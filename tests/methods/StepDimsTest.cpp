// Step dimensions: level pairing, lines per level, the overall on the side with fewer steps,
// respacing through the host, and the fixed read-back table of a side.
#include "MethodFixture.h"

#include "layout/DimensionMethods.h"

#include <gmock/gmock.h>

#include <algorithm>

using namespace methods_test;
using ::testing::ElementsAre;
using ::testing::ElementsAreArray;

namespace {

const std::vector<Pt> kSquare = {{0, 0}, {100, 0}, {100, 100}, {0, 100}};

std::vector<Pt> With(std::vector<Pt> base, const std::vector<Pt>& more) {
    base.insert(base.end(), more.begin(), more.end());
    return base;
}

class StepTest : public HostTest {
protected:
    void Run(const std::vector<Pt>& points, int32_t upDown = 1, int32_t leftRight = 0) {
        coord_ = MakeCoord(points);
        frame_ = MakeFrame(*coord_, 1.0, 1.5);
        StepDims(*coord_, doneX_, doneY_, *frame_, upDown, leftRight);
    }
    std::unique_ptr<VxStFigDimCoord> coord_;
    std::unique_ptr<VxStFigDimPosition> frame_;
    CoordinateList doneX_, doneY_;
};

// Without depth levels only the overall dimensions are made: above (equal counters) and left.
TEST_F(StepTest, PlainPlateGetsOverallOnly) {
    Run({{0, 0}, {100, 0}, {100, 50}, {0, 50}});
    EXPECT_THAT(Described(), ElementsAre("H 0,50>100,50 @58 d2", "V 0,0>0,50 @-8 d2"));
}

// Each level that made a dimension moves the next line out by mDimGap; the overall width
// takes the line after the last level when the counters tie.
TEST_F(StepTest, LevelsStepOutward) {
    Run(With(kSquare, {{10, 60}, {20, 60}, {50, 60}, {70, 60}, {30, 80}, {40, 80},
                       {15, 40}, {25, 40}, {55, 40}, {75, 40}, {35, 20}, {45, 20}}));
    EXPECT_THAT(Described(Filter::Horizontal),
                ElementsAre("H 15,40>25,40 @-11 d2", "H 55,40>75,40 @-11 d2",
                            "H 35,20>45,20 @-17 d2", "H 10,60>20,60 @108 d2",
                            "H 50,60>70,60 @108 d2", "H 30,80>40,80 @114 d2",
                            "H 0,100>100,100 @120 d2"));
}

// Odd levels tie their end point at the nearer box end to that end's edge point (equal gaps
// go low); without the edge point only the other pairs are made. The overall width goes
// below because the upper side has more steps.
TEST_F(StepTest, OddLevelsTieToNearerEnd) {
    struct Case {
        const char* what;
        std::vector<Pt> points;
        std::vector<std::string> expected;
    };
    const Case cases[] = {
        {"low end nearer", With(kSquare, {{5, 60}, {40, 60}, {70, 60}}),
         {"H 0,100>5,60 @108 d2", "H 40,60>70,60 @108 d2", "H 0,0>100,0 @-11 d2"}},
        {"equal gaps", With(kSquare, {{10, 60}, {50, 60}, {90, 60}}),
         {"H 0,100>10,60 @108 d2", "H 50,60>90,60 @108 d2", "H 0,0>100,0 @-11 d2"}},
        {"high end nearer", With(kSquare, {{30, 60}, {60, 60}, {95, 60}}),
         {"H 95,60>100,100 @108 d2", "H 30,60>60,60 @108 d2", "H 0,0>100,0 @-11 d2"}},
        // No top-left corner: x = minX lies only in the lower half, so no low edge above.
        {"no low edge", {{0, 0}, {100, 0}, {100, 100}, {10, 60}, {50, 60}, {90, 60}},
         {"H 50,60>90,60 @108 d2", "H 0,0>100,0 @-11 d2"}},
    };
    for (const Case& c : cases) {
        vex::ResetHost();
        doneX_ = {};
        doneY_ = {};
        Run(c.points);
        EXPECT_THAT(Described(Filter::Horizontal), ElementsAreArray(c.expected)) << c.what;
    }
}

// A flat of at most mNonDimGapDimType3 is skipped, and a level whose pairs were all skipped
// leaves the next level on the same line.
TEST_F(StepTest, ShortFlatsAndEmptyLevels) {
    Run(With(kSquare, {{20, 60}, {23, 60}, {50, 70}, {53.01, 70}, {60, 80}, {70, 80}}));
    EXPECT_THAT(Described(Filter::Horizontal),
                ElementsAre("H 50,70>53.01,70 @108 d2", "H 60,80>70,80 @114 d2",
                            "H 0,0>100,0 @-11 d2"));

    vex::ResetHost();
    settings().mIsNonDimGapDimType3 = false;
    doneX_ = {};
    doneY_ = {};
    Run(With(kSquare, {{20, 60}, {23, 60}, {50, 70}, {53.01, 70}, {60, 80}, {70, 80}}));
    EXPECT_THAT(Described(Filter::Horizontal),
                ElementsAre("H 20,60>23,60 @108 d2", "H 50,70>53.01,70 @114 d2",
                            "H 60,80>70,80 @120 d2", "H 0,0>100,0 @-11 d2"));
}

// A short flat drawn farther out than a long flat enclosing it changes lines with it.
TEST_F(StepTest, NestedFlatsAreRespaced) {
    Run(With(kSquare, {{10, 60}, {90, 60}, {30, 80}, {40, 80}}));
    EXPECT_THAT(Described(Filter::Horizontal),
                ElementsAre("H 10,60>90,60 @114 d2", "H 30,80>40,80 @108 d2",
                            "H 0,0>100,0 @-11 d2"));
    // The frame holds the final lines: the long flat (both halves) on lane 8 at maxY + 14,
    // not on lane 4 at maxY + 8 where it was made (y(k) = maxY + 1 + 1.5 k).
    EXPECT_TRUE(frame_->mUpRight.entries[8].used);
    EXPECT_FALSE(frame_->mUpRight.entries[4].used);
    EXPECT_TRUE(frame_->mUpLeft.entries[4].used);
    EXPECT_EQ(host().CallCount("VexDimAmendDimension"), 2);
}

// On the left the depth levels have different x: the line nearer the view is the one with the
// larger abscissa, so the shorter flat that is already nearer stays where it is.
TEST_F(StepTest, LeftLevelsKeepCorrectNesting) {
    Run(With(kSquare, {{30, 80}, {10, 60}}));
    EXPECT_THAT(Described(Filter::Vertical),
                ElementsAre("V 30,80>0,100 @-8 d2", "V 10,60>0,100 @-14 d2",
                            "V 100,0>100,100 @111 d2"));
    EXPECT_EQ(host().CallCount("VexDimAmendDimension"), 0);
}

// A flat symmetric about a vertical centre line, and the overall width, get mark kind 2.
TEST_F(StepTest, SymmetricFlatMarked) {
    coord_ = MakeCoord(With(kSquare, {{40, 60}, {60, 60}, {30, 80}, {65, 80}}));
    coord_->mCenterLine = {true, 90.0, {50.0, 0.0}};
    frame_ = MakeFrame(*coord_, 1.0, 1.5);
    StepDims(*coord_, doneX_, doneY_, *frame_, 1, 0);
    EXPECT_THAT(Described(Filter::Horizontal),
                ElementsAre("H 40,60>60,60 @108 d2 m2", "H 30,80>65,80 @114 d2",
                            "H 0,0>100,0 @-11 d2 m2"));
}

// Up/down choice 0 starts above, any other value below: the first pass takes the shared x.
TEST_F(StepTest, ChoiceDecidesWhichSideTakesSharedFlat) {
    const std::vector<Pt> points = With(kSquare, {{20, 60}, {60, 60}, {20, 40}, {60, 40}});
    Run(points, 0, 0);
    EXPECT_THAT(Described(Filter::Horizontal),
                ElementsAre("H 20,60>60,60 @108 d2", "H 0,0>100,0 @-11 d2"));
    for (int32_t choice : {1, 2}) {
        vex::ResetHost();
        doneX_ = {};
        doneY_ = {};
        Run(points, choice, 0);
        EXPECT_THAT(Described(Filter::Horizontal),
                    ElementsAre("H 20,40>60,40 @-11 d2", "H 0,100>100,100 @108 d2"))
            << choice;
    }
}

// A refused step dimension is reported and still counts: the next level moves out.
TEST_F(StepTest, RefusedStepStillCounts) {
    host().FailCall("VexDimCreateLineLength", 1);
    Run(With(kSquare, {{10, 60}, {20, 60}, {30, 80}, {40, 80}}));
    EXPECT_THAT(Described(Filter::Horizontal),
                ElementsAre("H 30,80>40,80 @114 d2", "H 0,0>100,0 @-11 d2"));
    EXPECT_TRUE(doneX_.Contains(10) && doneX_.Contains(20));
    ASSERT_EQ(host().Messages().size(), 1u);
    EXPECT_EQ(host().Messages()[0].text, L"치수를 작성할 수 없습니다.(1)");
}

// Two views one above the other: a flat of the second view over the same two x values as one
// of the first view is not dimensioned again, nor is the same overall width.
TEST_F(StepTest, SecondViewSkipsMeasuredFlat) {
    auto upper = MakeCoord({{0, 100}, {100, 100}, {100, 200}, {0, 200}, {20, 180}, {60, 180}});
    auto lower = MakeCoord({{0, 0}, {100, 0}, {100, 50}, {0, 50}, {20, 40}, {60, 40}});
    auto f0 = MakeFrame(*upper, 8, 6);
    auto f1 = MakeFrame(*lower, 8, 6);
    bool outFlag = true;
    StepDimsTwoViews({upper.get(), lower.get()}, doneX_, doneY_, {f0.get(), f1.get()}, outFlag);
    EXPECT_THAT(Described(Filter::Horizontal),
                ElementsAre("H 20,180>60,180 @208 d2", "H 0,100>100,100 @89 d2"));
    EXPECT_FALSE(outFlag);
}

// A side that makes more than 49 dimensions respaces and marks only the first 49; the others
// keep the lines they were made on (and nothing is written past the read-back table).
TEST_F(StepTest, MoreThanFortyNineOnOneSide) {
    std::vector<Pt> points = {{0, 0}, {1000, 0}, {1000, 100}, {0, 100}};
    // Sixty levels of one point each, farther levels shorter, all tied to the low edge.
    for (int k = 0; k < 60; ++k)
        points.push_back({305.0 - 5.0 * k, 60.0 + 0.5 * k});
    Run(points);

    std::vector<vex::Dimension> above;
    for (const vex::Dimension& d : host().Dimensions())
        if (d.kind == vex::DimensionKind::Linear && d.line.angle == 0.0 && d.line.y1 == 100.0)
            above.push_back(d);
    ASSERT_EQ(above.size(), 60u);
    std::vector<double> first49, made49;
    for (int k = 0; k < 60; ++k) {
        const double made = 100.0 + 8.0 + 6.0 * k;
        const double now = above[k].line.y1 + above[k].line.offset;
        EXPECT_DOUBLE_EQ(above[k].line.x2, 305.0 - 5.0 * k);
        if (k >= 49) {
            EXPECT_DOUBLE_EQ(now, made) << k;
        } else {
            first49.push_back(now);
            made49.push_back(made);
        }
    }
    // Respacing exchanges lines, so the first 49 still occupy the 49 lines they were made on.
    std::sort(first49.begin(), first49.end());
    EXPECT_EQ(first49, made49);
    EXPECT_NE(above[0].line.y1 + above[0].line.offset, 108.0);
}

}  // namespace
