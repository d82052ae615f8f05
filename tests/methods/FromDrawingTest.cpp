// The methods over collectors the analysis filled from drawn outlines, as a run sees them.
#include "MethodFixture.h"

#include "figure/FeatureCollections.h"
#include "figure/VxStFigArea.h"
#include "layout/DimensionMethods.h"

#include <gmock/gmock.h>

#include <algorithm>

using namespace methods_test;
using ::testing::ElementsAre;
using ::testing::ElementsAreArray;

namespace {

class FromDrawingTest : public HostTest {
protected:
    // Groups the segment into its view and analyses it.
    void Analyse(int32_t segment) { Analyse(std::vector<int32_t>{segment}); }
    // Groups the segments into one view and analyses it.
    void Analyse(const std::vector<int32_t>& segments) {
        VxStFigAreaStack views;
        std::vector<HostIdPair> pairs;
        for (int32_t s : segments) pairs.push_back(HostIdPair{1, s});
        GroupIntoViews(views, pairs.data(), static_cast<int32_t>(pairs.size()));
        ASSERT_EQ(views.mNodes.size(), 1u);
        VxStFigRadiusStack radii;
        VxStFigDiameterStack diameters;
        VxStFigChamferStack chamfers;
        VxStFigHoleStack holes;
        views.mNodes.back()->AnalyseView(coord_, radii, diameters, chamfers, holes, holes_);
        frame_.Init(coord_.mBox, 1.0, 1.5);
    }
    VxStFigDimCoord coord_;
    VxStFigHoleDimDecimal holes_;
    VxStFigDimPosition frame_;
    CoordinateList doneX_, doneY_;
};

// A plate with a slot in its top edge: the step method dimensions the slot's opening above,
// its depth on the left, and the overall width and height on the sides with fewer steps.
TEST_F(FromDrawingTest, SlottedPlateSteps) {
    Analyse(AddPolygon({{0, 0}, {100, 0}, {100, 50}, {70, 50}, {70, 40}, {30, 40}, {30, 50}, {0, 50}}));
    StepDims(coord_, doneX_, doneY_, frame_, 1, 0);
    EXPECT_THAT(Described(), ElementsAre("H 30,50>70,50 @58 d2", "H 0,0>100,0 @-11 d2",
                                         "V 30,40>0,50 @-8 d2", "V 100,0>100,50 @111 d2"));
}

// The stepped plate in serial dimensions; the dimensions refer to the drawn elements.
TEST_F(FromDrawingTest, SteppedPlateSerial) {
    const int32_t segment =
        AddPolygon({{0, 0}, {100, 0}, {100, 30}, {60, 30}, {60, 50}, {0, 50}});
    Analyse(segment);
    SerialDims(coord_, doneX_, doneY_, frame_, 1, 0, 1, 0);
    EXPECT_THAT(Described(), ElementsAre("H 0,50>60,50 @58 d2", "H 0,0>100,0 @-11 d2",
                                         "V 100,0>100,30 @111 d2", "V 0,0>0,50 @-8 d2"));
    const std::vector<int32_t> elements = host().FindSegment(segment)->elements;
    for (const vex::Dimension& d : host().Dimensions()) {
        EXPECT_NE(std::find(elements.begin(), elements.end(), d.line.element1), elements.end());
        EXPECT_NE(std::find(elements.begin(), elements.end(), d.line.element2), elements.end());
        EXPECT_EQ(d.line.owner1, 1);
    }
}

// The stepped plate in axis coordinates from its lower-left corner.
TEST_F(FromDrawingTest, SteppedPlateAxis) {
    Analyse(AddPolygon({{0, 0}, {100, 0}, {100, 30}, {60, 30}, {60, 50}, {0, 50}}));
    const FigPoint origin{0, 0};
    coord_.AddPoint(origin, 0, 0);
    AxisDims(coord_, doneX_, doneY_, frame_, holes_, origin, 0, 0);
    EXPECT_THAT(Described(),
                ElementsAre("O 0,50 o=0,0 off=61 a=0 d2", "O 60,50 o=0,0 off=61 a=0 d2",
                            "O 100,30 o=0,0 off=61 a=0 d2", "O 0,0 o=0,0 off=11 a=90 d2",
                            "O 0,50 o=0,0 off=11 a=90 d2", "O 100,30 o=0,0 off=-111 a=90 d2"));
}

// A flange whose outline is one circle, with a square pocket: its diameter callout is its
// overall size, so the overall method makes no width or height and the step and serial methods
// measure only the pocket's own edges; without diameter callouts the overall size is the
// circle's.
TEST_F(FromDrawingTest, RoundFlangeOverall) {
    struct Row {
        bool circleDims;
        int32_t method;
        std::vector<std::string> expected;
    };
    const Row rows[] = {
        {true, 1, {}},
        {true, 2, {"H 40,40>60,40 @-11 d2", "V 40,40>40,60 @-8 d2"}},
        {true, 3, {"H 40,40>60,40 @-11 d2", "V 40,40>40,60 @-8 d2"}},
        {false, 1, {"H 0,50>100,50 @108 d2", "V 50,0>50,100 @-8 d2"}},
    };
    for (const Row& row : rows) {
        vex::ResetHost();
        SetDefaultSettings();
        settings().mIsCircleDim = row.circleDims;
        coord_ = VxStFigDimCoord();
        doneX_ = CoordinateList();
        doneY_ = CoordinateList();
        // Free circles come first, as the window pick delivers them.
        vex::SegmentSpec rimSpec;
        rimSpec.elements = {vex::CircleFigure({50, 50}, 50)};
        const int32_t rim = host().AddSegment(rimSpec);
        Analyse({rim, AddPolygon({{40, 40}, {60, 40}, {60, 60}, {40, 60}})});
        if (row.method == 1) OverallDims(coord_, doneX_, doneY_, frame_, 1, 0);
        else if (row.method == 2) StepDims(coord_, doneX_, doneY_, frame_, 1, 0);
        else SerialDims(coord_, doneX_, doneY_, frame_, 1, 0, 1, 0);
        EXPECT_THAT(Described(), ElementsAreArray(row.expected)) << row.circleDims << row.method;
    }
}

}  // namespace
