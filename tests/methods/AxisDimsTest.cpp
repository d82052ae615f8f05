// Axis-coordinate dimensions: ordinate points per side from an origin, one segment per side,
// close points, hole decimals, the frame, and the origins of two views.
#include "MethodFixture.h"

#include "host/Startup.h"
#include "layout/DimensionMethods.h"

#include <gmock/gmock.h>

#include <algorithm>

using namespace methods_test;
using ::testing::ElementsAre;
using ::testing::ElementsAreArray;
using ::testing::IsEmpty;

namespace {

const std::vector<Pt> kPlate = {{0, 0}, {100, 0}, {100, 50}, {0, 50}};

class AxisTest : public HostTest {
protected:
    // One view with the origin added to the collector first, as the run does.
    void Run(const std::vector<Pt>& points, FigPoint origin, int32_t upDown = 0,
             int32_t leftRight = 0) {
        coord_ = MakeCoord(points);
        coord_->AddPoint(origin, 0, 0);
        frame_ = MakeFrame(*coord_, 1.0, 1.5);
        AxisDims(*coord_, doneX_, doneY_, *frame_, holes_, origin, upDown, leftRight);
    }
    std::unique_ptr<VxStFigDimCoord> coord_;
    std::unique_ptr<VxStFigDimPosition> frame_;
    VxStFigHoleDimDecimal holes_;
    CoordinateList doneX_, doneY_;
};

// The plate from its lower-left corner: the upper pass takes both x, the left pass both y,
// text lines D = 8 / 1 + 1.2 x 2.5 = 11 beyond the box; the lower and right passes find
// everything done but still make their (empty) segments.
TEST_F(AxisTest, PlateFromLowerLeft) {
    Run(kPlate, {0, 0});
    EXPECT_THAT(Described(), ElementsAre("O 0,50 o=0,0 off=61 a=0 d2", "O 100,50 o=0,0 off=61 a=0 d2",
                                         "O 0,0 o=0,0 off=11 a=90 d2", "O 0,50 o=0,0 off=11 a=90 d2"));
    EXPECT_EQ(host().CallCount("VexSgmCreateSegment"), 4);
    const auto dims = host().Dimensions();
    EXPECT_EQ(dims[0].segment, dims[1].segment);
    EXPECT_EQ(dims[2].segment, dims[3].segment);
    EXPECT_NE(dims[0].segment, dims[2].segment);
    // Element and owner of the measured point are handed on.
    EXPECT_EQ(dims[0].point.element, coord_->mUpList.slots[FindEntry(coord_->mUpList, 0, 50)].elementId);
    EXPECT_EQ(dims[0].point.owner, 1);
    EXPECT_THAT(doneX_.Values(), ElementsAre(0.0, 100.0));
    EXPECT_THAT(host().Messages(), IsEmpty());
}

// The priorities order the passes; the text distance divides mDimHeight by the scale but not
// the text height; offsets are signed and measured from the origin.
TEST_F(AxisTest, PassOrderAndOffsets) {
    host().SetScale(2.0);  // D = 8 / 2 + 1.2 x 2.5 = 7
    Run(kPlate, {100, 50}, 1, 1);
    EXPECT_THAT(Described(), ElementsAre("O 0,0 o=100,50 off=-57 a=0 d2", "O 100,0 o=100,50 off=-57 a=0 d2",
                                         "O 100,0 o=100,50 off=-7 a=90 d2", "O 100,50 o=100,50 off=-7 a=90 d2"));
}

// A zero scale, or one the host cannot give, counts as 1 instead of pushing the text line to
// infinity.
TEST_F(AxisTest, UnusableScale) {
    for (bool fail : {false, true}) {
        vex::ResetHost();
        doneX_ = {};
        doneY_ = {};
        host().SetScale(fail ? 4.0 : 0.0);
        if (fail)
            host().FailCall("VexEnvGetScale", 1);
        Run(kPlate, {0, 0});
        EXPECT_EQ(Described(Filter::OrdinateX).at(0), "O 0,50 o=0,0 off=61 a=0 d2") << fail;
    }
}

// A reference origin outside the box joins every list and its distance enters the offsets.
TEST_F(AxisTest, OriginOutsideTheBox) {
    Run({{20, 10}, {120, 10}, {120, 60}, {20, 60}}, {0, 0});
    EXPECT_THAT(Described(), ElementsAre("O 0,0 o=0,0 off=71 a=0 d2", "O 20,60 o=0,0 off=71 a=0 d2",
                                         "O 120,60 o=0,0 off=71 a=0 d2", "O 0,0 o=0,0 off=31 a=90 d2",
                                         "O 20,10 o=0,0 off=31 a=90 d2", "O 20,60 o=0,0 off=31 a=90 d2"));
}

// Close points: 2 is skipped, 11 (the last) replaces 10, whose point is deleted; with the
// option off every point is made.
TEST_F(AxisTest, CloseCoordinates) {
    const std::vector<Pt> points = {{0, 0}, {11, 0}, {0, 10}, {2, 10}, {10, 10}, {11, 10}};
    Run(points, {0, 0});
    EXPECT_THAT(Described(Filter::OrdinateX),
                ElementsAre("O 0,10 o=0,0 off=21 a=0 d2", "O 11,10 o=0,0 off=21 a=0 d2"));
    EXPECT_EQ(host().CallCount("VexElmDeleteElement"), 1);
    EXPECT_TRUE(doneX_.Contains(10));

    vex::ResetHost();
    doneX_ = {};
    doneY_ = {};
    settings().mIsNonDimGapDimType3 = false;
    Run(points, {0, 0});
    EXPECT_THAT(Described(Filter::OrdinateX),
                ElementsAre("O 0,10 o=0,0 off=21 a=0 d2", "O 2,10 o=0,0 off=21 a=0 d2",
                            "O 10,10 o=0,0 off=21 a=0 d2", "O 11,10 o=0,0 off=21 a=0 d2"));
    EXPECT_EQ(host().CallCount("VexElmDeleteElement"), 0);
}

// A coordinate equal to a hole centre's x (or y) shows that hole's decimals, even on an
// outline point that is not the centre.
TEST_F(AxisTest, HoleDecimals) {
    holes_.mCenterX = {40.0};
    holes_.mCenterY = {25.0};
    holes_.mDecimals = {1};
    Run({{0, 0}, {100, 0}, {100, 50}, {0, 50}, {40, 50}, {0, 25}}, {0, 0});
    EXPECT_THAT(Described(), ElementsAre("O 0,50 o=0,0 off=61 a=0 d2", "O 40,50 o=0,0 off=61 a=0 d1",
                                         "O 100,50 o=0,0 off=61 a=0 d2", "O 0,0 o=0,0 off=11 a=90 d2",
                                         "O 0,25 o=0,0 off=11 a=90 d1", "O 0,50 o=0,0 off=11 a=90 d2"));
}

// The upper pass takes lanes 0 to 4 of both upper strips; the left pass marks text bands on
// the left only; passes that make nothing mark nothing.
TEST_F(AxisTest, FrameRecords) {
    Run(kPlate, {0, 0});
    for (int k = 0; k < DimSlotStrip::kEntries; ++k) {
        EXPECT_EQ(frame_->mUpLeft.entries[k].used, k < 5) << k;
        EXPECT_EQ(frame_->mUpRight.entries[k].used, k < 5) << k;
        EXPECT_FALSE(frame_->mDownLeft.entries[k].used) << k;
        EXPECT_FALSE(frame_->mRightUpper.entries[k].used) << k;
        EXPECT_FALSE(frame_->mRightLower.entries[k].used) << k;
    }
    const auto usedCount = [](const DimSlotStrip& s) {
        return std::count_if(std::begin(s.entries), std::end(s.entries),
                             [](const DimSlot& e) { return e.used; });
    };
    EXPECT_GT(usedCount(frame_->mLeftUpper) + usedCount(frame_->mLeftLower), 0);
}

// A refused point is silent and still counts as done.
TEST_F(AxisTest, RefusedPointIsSilent) {
    host().FailCall("VexDimCreateAdditionPoint", 1);
    Run(kPlate, {0, 0});
    EXPECT_THAT(Described(), ElementsAre("O 100,50 o=0,0 off=61 a=0 d2", "O 0,0 o=0,0 off=11 a=90 d2",
                                         "O 0,50 o=0,0 off=11 a=90 d2"));
    EXPECT_TRUE(doneX_.Contains(0));
    EXPECT_THAT(host().Messages(), IsEmpty());
}

// Only the first 49 eligible entries in list order (the greatest x) are sorted and used.
TEST_F(AxisTest, FortyNineEntriesPerPass) {
    std::vector<Pt> points = {{0, 0}, {295, 0}};
    for (int k = 0; k < 60; ++k)
        points.push_back({5.0 * k, 50});
    settings().mIsNonDimGapDimType3 = false;
    Run(points, {0, 0});
    std::vector<double> xs;
    for (const vex::Dimension& d : host().Dimensions())
        if (d.point.angle == 0.0 && d.point.offset > 0)
            xs.push_back(d.point.px);
    ASSERT_EQ(xs.size(), 49u);
    EXPECT_DOUBLE_EQ(xs.front(), 55.0);
    EXPECT_DOUBLE_EQ(xs.back(), 295.0);
    EXPECT_TRUE(std::is_sorted(xs.begin(), xs.end()));
}

// Two views: each view's origin is the corner of its own box chosen by its setting, or the
// reference point of its place in the order; an unknown corner gives the first view its
// lower-left corner and lets the second keep the first view's origin.
TEST_F(AxisTest, TwoViewOrigins) {
    struct Case {
        const char* what;
        int32_t firstCorner, secondCorner, picked;
        std::string firstOrigin, secondOrigin;
    };
    const Case cases[] = {
        {"defaults", 0, 0, 0, "o=0,0", "o=150,0"},
        {"corners", 2, 1, 0, "o=100,50", "o=250,0"},
        {"unknown both", 7, -1, 0, "o=0,0", "o=0,0"},
        {"unknown second", 3, 4, 0, "o=0,50", "o=0,50"},
        {"reference points", 2, 2, 1, "o=-5,-6", "o=7,8"},
    };
    for (const Case& c : cases) {
        vex::ResetHost();
        settings().m_Method4_OriginPt1_3 = c.firstCorner;
        settings().m_Method4_OriginPt2_3 = c.secondCorner;
        settings().mIsMethod4OriginPt = c.picked;
        auto left = MakeCoord(kPlate);
        auto right = MakeCoord({{150, 0}, {250, 0}, {250, 50}, {150, 50}});
        auto f0 = MakeFrame(*left, 8, 6);
        auto f1 = MakeFrame(*right, 8, 6);
        VxStFigHoleDimDecimal h0, h1;
        CoordinateList doneX, doneY;
        bool outFlag = true;
        AxisDimsTwoViews({left.get(), right.get()}, doneX, doneY, {f0.get(), f1.get()},
                         {&h0, &h1}, {FigPoint{-5, -6}, FigPoint{7, 8}}, outFlag);
        EXPECT_FALSE(outFlag) << c.what;
        // Four segments per view, the first view's made first.
        const std::vector<int32_t> segments = host().SegmentIds();
        ASSERT_EQ(segments.size(), 8u) << c.what;
        std::string firstView, secondView;
        for (const vex::Dimension& d : host().Dimensions()) {
            const bool inFirst =
                std::find(segments.begin(), segments.begin() + 4, d.segment) != segments.begin() + 4;
            const std::string text = Describe(d);
            const size_t from = text.find("o=");
            const std::string origin = text.substr(from, text.find(" off") - from);
            std::string& seen = inFirst ? firstView : secondView;
            if (seen.empty())
                seen = origin;
            EXPECT_EQ(origin, inFirst ? c.firstOrigin : c.secondOrigin) << c.what << " " << text;
        }
        EXPECT_EQ(firstView, c.firstOrigin) << c.what;
        EXPECT_EQ(secondView, c.secondOrigin) << c.what;
    }
}

}  // namespace
