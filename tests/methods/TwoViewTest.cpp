// Two-view arrangement: configuration and order of the views, the settings each view reads,
// and the out flag of every method's two-view operation.
#include "MethodFixture.h"

#include "layout/DimensionMethods.h"
#include "layout/TwoViewArrangement.h"

#include <gmock/gmock.h>

#include <functional>

using namespace methods_test;

namespace {

class TwoViewTest : public HostTest {};

std::vector<Pt> Rect(double x0, double y0, double x1, double y1) {
    return {{x0, y0}, {x1, y0}, {x1, y1}, {x0, y1}};
}

// The larger spread of the box centres decides the arrangement (ties side by side); the two
// projection settings decide which view comes first.
TEST_F(TwoViewTest, ConfigurationAndOrder) {
    struct Case {
        const char* what;
        std::vector<Pt> view0, view1;
        bool front, right;
        int32_t configuration, first;
    };
    const Case cases[] = {
        {"view 0 above, upper first", Rect(0, 100, 50, 150), Rect(0, 0, 50, 50), true, true, 1, 0},
        {"view 0 below, upper first", Rect(0, 0, 50, 50), Rect(0, 100, 50, 150), true, true, 1, 1},
        {"view 0 above, lower first", Rect(0, 100, 50, 150), Rect(0, 0, 50, 50), false, true, 2, 1},
        {"view 0 left, left first", Rect(0, 0, 50, 50), Rect(100, 0, 150, 50), true, true, 3, 0},
        {"view 0 right, left first", Rect(100, 0, 150, 50), Rect(0, 0, 50, 50), true, true, 3, 1},
        {"view 0 left, right first", Rect(0, 0, 50, 50), Rect(100, 0, 150, 50), true, false, 4, 1},
        {"equal spread", Rect(0, 0, 10, 10), Rect(20, 20, 30, 30), false, true, 3, 0},
        {"slightly more up than across", Rect(0, 0, 10, 10), Rect(20, 20.5, 30, 30.5), true, false, 1, 1},
    };
    for (const Case& c : cases) {
        settings().m_ProjFrontSide = c.front;
        settings().m_ProjRightSide = c.right;
        auto v0 = MakeCoord(c.view0);
        auto v1 = MakeCoord(c.view1);
        const TwoViewOrder order = ArrangeTwoViews(*v0, *v1);
        EXPECT_EQ(order.configuration, c.configuration) << c.what;
        EXPECT_EQ(order.views[0], c.first) << c.what;
        EXPECT_EQ(order.views[1], 1 - c.first) << c.what;
    }
}

// The first and second view read the fields of their configuration and view number.
TEST_F(TwoViewTest, SettingsPerView) {
    DimSettings& s = settings();
    s.m_Method1_UpDown1_1 = 11;
    s.m_Method1_LeftRight1_1 = 12;
    s.m_Method2_UpDown2_4 = 21;
    s.m_Method2_LeftRight2_4 = 22;
    s.m_Method3_UpDown1_2 = 31;
    s.m_Method3_LeftRight1_2 = 32;
    s.m_Method3_UpDown1_Dir_2 = 33;
    s.m_Method3_LeftRight1_Dir_2 = 34;
    s.m_Method4_UpDown2_3 = 41;
    s.m_Method4_LeftRight2_3 = 42;
    s.m_Method4_OriginPt2_3 = 43;

    PlacementChoices c = TwoViewChoices(1, 1, 1);
    EXPECT_EQ(c.upDown, 11);
    EXPECT_EQ(c.leftRight, 12);
    c = TwoViewChoices(2, 4, 2);
    EXPECT_EQ(c.upDown, 21);
    EXPECT_EQ(c.leftRight, 22);
    c = TwoViewChoices(3, 2, 1);
    EXPECT_EQ(c.upDown, 31);
    EXPECT_EQ(c.leftRight, 32);
    EXPECT_EQ(c.upDownDir, 33);
    EXPECT_EQ(c.leftRightDir, 34);
    c = TwoViewChoices(4, 3, 2);
    EXPECT_EQ(c.upDown, 41);
    EXPECT_EQ(c.leftRight, 42);
    EXPECT_EQ(c.originCorner, 43);
    // The neighbouring configuration is another field.
    EXPECT_NE(TwoViewChoices(4, 4, 2).originCorner, 43);
}

// Every method's two-view operation dimensions the first view of the order first and raises
// the out flag exactly when that is view 1.
TEST_F(TwoViewTest, OutFlagOfEveryMethod) {
    using TwoViews = std::function<void(const CoordPair&, CoordinateList&, CoordinateList&,
                                        const FramePair&, bool&)>;
    const std::pair<const char*, TwoViews> methods[] = {
        {"overall", OverallDimsTwoViews},
        {"step", StepDimsTwoViews},
        {"serial", SerialDimsTwoViews},
        {"serial absolute", SerialDimsAbsoluteTwoViews},
        {"axis",
         [](const CoordPair& c, CoordinateList& dx, CoordinateList& dy, const FramePair& f,
            bool& out) {
             VxStFigHoleDimDecimal h0, h1;
             AxisDimsTwoViews(c, dx, dy, f, {&h0, &h1}, {}, out);
         }},
    };
    // Configuration 4 (right view first); view 1 is the right view in the first round.
    settings().m_ProjRightSide = false;
    for (const auto& [name, run] : methods) {
        for (bool view1Right : {true, false}) {
            vex::ResetHost();
            auto a = MakeCoord(Rect(0, 0, 100, 50));
            auto b = MakeCoord(Rect(200, 0, 300, 50));
            VxStFigDimCoord* v0 = view1Right ? a.get() : b.get();
            VxStFigDimCoord* v1 = view1Right ? b.get() : a.get();
            auto f0 = MakeFrame(*v0, 8, 6);
            auto f1 = MakeFrame(*v1, 8, 6);
            CoordinateList doneX, doneY;
            bool outFlag = !view1Right;
            run({v0, v1}, doneX, doneY, {f0.get(), f1.get()}, outFlag);
            EXPECT_EQ(outFlag, view1Right) << name;
            const auto dims = host().Dimensions();
            ASSERT_FALSE(dims.empty()) << name;
            const double x = dims[0].kind == vex::DimensionKind::Ordinate ? dims[0].point.px
                                                                           : dims[0].line.x1;
            EXPECT_GE(x, 200.0) << name << ": the right view comes first";
        }
    }
}

}  // namespace
