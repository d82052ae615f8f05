// The run over a finished pick: views, method dispatch, origins and the order of the passes.
#include "host/Startup.h"
#include "settings/SettingsStore.h"
#include "support/HostFixture.h"

#include <cstdio>
#include <set>
#include <string>
#include <vector>

using vex::DimensionKind;

namespace {

class DimensioningRunTest : public HostTest {
protected:
    void SetUp() override {
        HostTest::SetUp();
        ASSERT_EQ(Startup(), 0);
    }
    void Store(const wchar_t* name, const wchar_t* text) {
        ASSERT_TRUE(SetSetting(kSettingsSubKey, name, text));
    }
    void PickAll() {
        host().StartCommand();
        host().WindowPick();
        host().SendEvent(VEX_CODE_PICK_DONE);
    }
    // A 100 x 60 plate at (x, 0) with a 2 mm chamfer at its upper right corner and a corner
    // radius of 5 at its upper left corner; returns the chamfer element.
    int32_t AddPlate(double x) {
        vex::SegmentSpec spec;
        spec.closed = true;
        spec.elements = {vex::LineFigure({x, 0}, {x + 100, 0}),
                         vex::LineFigure({x + 100, 0}, {x + 100, 60}),
                         vex::ChamferFigure({x + 100, 58}, {x + 98, 60}),
                         vex::LineFigure({x + 100, 60}, {x, 60}),
                         vex::FilletFigure({x + 5, 55}, {x + 5, 60}, {x, 55}, false),
                         vex::LineFigure({x, 60}, {x, 0})};
        int32_t seg = host().AddSegment(spec);
        return host().FindSegment(seg)->elements[2];
    }
    void AddHole(double x, double y) {
        vex::SegmentSpec spec;
        spec.attributes = {vex::kHoleAttribute};
        spec.elements = {vex::CircleFigure({x, y}, 3.3)};
        int32_t seg = host().AddSegment(spec);
        host().AddHole({0, L"Ø6.6", {{101, 6.6}}, {seg}, ""});
    }
    std::vector<DimensionKind> Kinds() const {
        std::vector<DimensionKind> kinds;
        for (const auto& d : vex::TheHost().Dimensions()) kinds.push_back(d.kind);
        return kinds;
    }
    std::vector<vex::Dimension> Ordinates() const {
        std::vector<vex::Dimension> out;
        for (const auto& d : vex::TheHost().Dimensions())
            if (d.kind == DimensionKind::Ordinate) out.push_back(d);
        return out;
    }
};

}  // namespace

// Step dimensions first, then chamfer, then hole callouts; no radius pass with both radius
// options off.
TEST_F(DimensioningRunTest, MethodThenFeaturePassesInOrder) {
    Store(L"Method", L"1");
    Store(L"mIsFilletDim", L"0");
    Store(L"mIsArcDim", L"0");
    Store(L"mIsCircleDim", L"0");
    AddHole(50, 30);
    AddPlate(0);
    PickAll();
    auto kinds = Kinds();
    ASSERT_GE(kinds.size(), 3u);
    EXPECT_EQ(kinds[kinds.size() - 2], DimensionKind::Chamfer);
    EXPECT_EQ(kinds.back(), DimensionKind::Hole);
    for (size_t i = 0; i + 2 < kinds.size(); ++i) EXPECT_EQ(kinds[i], DimensionKind::Linear);
}

// Two plates that touch are one view: the overall method gives one width and one height.
TEST_F(DimensioningRunTest, TouchingViewsAreOneView) {
    Store(L"Method", L"0");
    AddRectangle(0, 0, 100, 60);
    AddRectangle(100, 0, 150, 60);
    PickAll();
    auto dims = host().Dimensions();
    ASSERT_EQ(dims.size(), 2u);
    EXPECT_DOUBLE_EQ(dims[0].value, 150.0);
    EXPECT_DOUBLE_EQ(dims[1].value, 60.0);
}

// Side by side with the first view on the right: the right view is dimensioned first, and so
// every feature pass handles it first.
TEST_F(DimensioningRunTest, FeaturePassesFollowTheViewDimensionedFirst) {
    Store(L"Method", L"0");
    Store(L"m_ProjRightSide", L"1");
    int32_t leftChamfer = AddPlate(0);
    int32_t rightChamfer = AddPlate(300);
    PickAll();
    std::vector<int32_t> chamfers;
    for (const auto& d : host().Dimensions())
        if (d.kind == DimensionKind::Chamfer) chamfers.push_back(d.chamfer.element);
    ASSERT_EQ(chamfers.size(), 2u);
    EXPECT_EQ(chamfers[0], rightChamfer);
    EXPECT_EQ(chamfers[1], leftChamfer);

    vex::ResetHost();
    ASSERT_EQ(Startup(), 0);
    Store(L"m_ProjRightSide", L"0");
    leftChamfer = AddPlate(0);
    rightChamfer = AddPlate(300);
    PickAll();
    chamfers.clear();
    for (const auto& d : host().Dimensions())
        if (d.kind == DimensionKind::Chamfer) chamfers.push_back(d.chamfer.element);
    ASSERT_EQ(chamfers.size(), 2u);
    EXPECT_EQ(chamfers[0], leftChamfer);
}

// Centre lines drawn past the plate's outline, picked before it, and a segment holding only a
// fillet change no dimension of any method when the centre-line points are not offered: the
// pick is still one view with the outline's box.
TEST_F(DimensioningRunTest, CentreLinesAndPhantomSegmentsLeaveTheDimensionsAsTheyWere) {
    const auto summary = [] {
        std::vector<std::string> out;
        char text[256];
        for (const auto& d : vex::TheHost().Dimensions()) {
            std::snprintf(text, sizeof text,
                          "%s %.6f line %.4f %.4f %.4f %.4f %.4f point %.4f %.4f text %.4f %.4f "
                          "%.4f %.4f %.4f %.4f",
                          vex::DimensionKindName(d.kind), d.value, d.line.x1, d.line.y1, d.line.x2,
                          d.line.y2, d.line.offset, d.point.px, d.point.py, d.radius.textX,
                          d.radius.textY, d.chamfer.textX, d.chamfer.textY, d.hole.textX,
                          d.hole.textY);
            out.emplace_back(text);
        }
        return out;
    };
    for (const wchar_t* method : {L"0", L"1", L"2", L"3"}) {
        SCOPED_TRACE(testing::Message() << "method " << (method[0] - L'0'));
        std::vector<std::string> runs[2];
        for (int withLines = 0; withLines < 2; ++withLines) {
            vex::ResetHost();
            ASSERT_EQ(Startup(), 0);
            Store(L"Method", method);
            Store(L"mIsNonDimCenterLine", L"1");
            if (withLines) {
                vex::SegmentSpec line;
                line.attributes = {vex::kCentreLineAttribute};
                line.elements = {vex::LineFigure({-8, 30}, {108, 30})};
                host().AddSegment(line);
                line.elements = {vex::LineFigure({50, -8}, {50, 68})};
                host().AddSegment(line);
                vex::SegmentSpec fillet;
                fillet.elements = {vex::FilletFigure({200, 200}, {205, 200}, {200, 205}, false)};
                host().AddSegment(fillet);
            }
            AddPlate(0);
            AddHole(50, 30);
            PickAll();
            runs[withLines] = summary();
        }
        EXPECT_FALSE(runs[0].empty());
        EXPECT_EQ(runs[1], runs[0]);
    }
}

// Every method value other than overall, step and serial runs axis-coordinate dimensions.
TEST_F(DimensioningRunTest, OtherMethodValuesRunAxisCoordinates) {
    for (const wchar_t* stored : {L"-1", L"3", L"4", L"word"}) {
        vex::ResetHost();
        ASSERT_EQ(Startup(), 0);
        Store(L"Method", stored);
        AddRectangle(0, 0, 100, 60);
        PickAll();
        if (std::wstring(stored) == L"word") {
            // A word reads as 0: overall dimensions.
            EXPECT_TRUE(Ordinates().empty());
            continue;
        }
        EXPECT_FALSE(Ordinates().empty()) << "stored Method " << stored;
    }
}

// The single-view origin: the chosen corner, the lower left for a corner value the dialog
// does not offer, and the confirmed reference point (0, 0) in the reference mode.
TEST_F(DimensioningRunTest, SingleViewOrigins) {
    struct Case {
        const wchar_t* corner;
        const wchar_t* referenceMode;
        double ox, oy;
    };
    for (const Case& c : {Case{L"2", L"0", 110, 70}, Case{L"7", L"0", 10, 10},
                          Case{L"0", L"1", 0, 0}}) {
        vex::ResetHost();
        ASSERT_EQ(Startup(), 0);
        Store(L"Method", L"3");
        Store(L"m_Method4_OriginPt_0", c.corner);
        Store(L"mIsMethod4OriginPt", c.referenceMode);
        AddRectangle(10, 10, 110, 70);
        PickAll();
        if (std::wstring(c.referenceMode) == L"1") host().SendEvent(VEX_CODE_CONFIRM);
        auto ordinates = Ordinates();
        ASSERT_FALSE(ordinates.empty());
        for (const auto& d : ordinates) {
            EXPECT_DOUBLE_EQ(d.point.ox, c.ox);
            EXPECT_DOUBLE_EQ(d.point.oy, c.oy);
        }
    }
}
