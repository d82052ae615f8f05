// The drawing as the host holds it after reading a DXF: contours chained head to tail,
// fillets and chamfers at corners with their neighbours run to the sharp corner, centre
// lines, holes with their steps, and the order the window pick delivers.
#include "DxfTestSupport.h"
#include "drawingio/DrawnDimensions.h"
#include "drawingio/TextCodec.h"

#include <gmock/gmock.h>

#include <cmath>
#include <sstream>

namespace {

const vex::Segment& Seg(size_t index) {
    return *vex::TheHost().FindSegment(vex::TheHost().SegmentIds().at(index));
}

std::vector<VexFigure> Figures(const vex::Segment& s) {
    std::vector<VexFigure> out;
    for (int32_t e : s.elements) out.push_back(*vex::TheHost().FindFigure(e));
    return out;
}

vex::Point Start(const VexFigure& f) {
    if (f.kind == VEX_FIG_ARC || f.kind == VEX_FIG_FILLET) return {f.u.arc.sx, f.u.arc.sy};
    return {f.u.line.x1, f.u.line.y1};
}
vex::Point End(const VexFigure& f) {
    if (f.kind == VEX_FIG_ARC || f.kind == VEX_FIG_FILLET) return {f.u.arc.ex, f.u.arc.ey};
    return {f.u.line.x2, f.u.line.y2};
}

// A 40 x 30 plate whose upper right corner is given by the entities passed.
std::string PlateWithCorner(const std::string& corner, double cutX, double cutY) {
    return LineEntity(0, 0, 40, 0) + LineEntity(40, 0, 40, 30 - cutY) + corner +
           LineEntity(40 - cutX, 30, 0, 30) + LineEntity(0, 30, 0, 0);
}

std::string ArcEntity(double cx, double cy, double r, double a1, double a2) {
    return "0\nARC\n8\n0\n10\n" + std::to_string(cx) + "\n20\n" + std::to_string(cy) +
           "\n30\n0\n40\n" + std::to_string(r) + "\n50\n" + std::to_string(a1) + "\n51\n" +
           std::to_string(a2) + "\n";
}

}  // namespace

// Lines drawn in any order and direction become one closed contour whose elements run head to
// tail, as the host walks a segment (corners left as drawn, so that every joint is one point).
TEST(HostDrawing, ChainsLooseEntitiesHeadToTail) {
    DxfRun run;
    drawingio::BuildOptions asDrawn;
    asDrawn.cornerFeatures = false;
    ASSERT_TRUE(LoadDxf(SourcePath("tests/dxf/fixtures/bracket-lines.dxf"), run, false, asDrawn))
        << run.error;
    const vex::Segment& contour = Seg(vex::TheHost().SegmentIds().size() - 1);
    EXPECT_TRUE(contour.closed);
    std::vector<VexFigure> f = Figures(contour);
    ASSERT_EQ(f.size(), 6u);
    for (size_t i = 0; i < f.size(); ++i) {
        vex::Point e = End(f[i]), s = Start(f[(i + 1) % f.size()]);
        EXPECT_NEAR(e.x, s.x, 1e-9) << i;
        EXPECT_NEAR(e.y, s.y, 1e-9) << i;
    }
}

// Three lines that meet nothing else stay open chains; one that joins nothing is a segment of
// its own.
TEST(HostDrawing, LeavesOpenChainsOpen) {
    DxfRun run;
    ASSERT_TRUE(LoadDxfText(R12Drawing(LineEntity(10, 0, 0, 0) + LineEntity(10, 0, 10, 5) +
                                       LineEntity(50, 50, 60, 50) + LineEntity(10, 5, 20, 5)),
                            run, false))
        << run.error;
    ASSERT_EQ(vex::TheHost().SegmentIds().size(), 2u);
    EXPECT_FALSE(Seg(0).closed);
    EXPECT_EQ(Seg(0).elements.size(), 3u);
    // The chain keeps the first line's direction and grows from both of its ends.
    std::vector<VexFigure> f = Figures(Seg(0));
    EXPECT_DOUBLE_EQ(Start(f[0]).x, 20.0);
    EXPECT_DOUBLE_EQ(End(f[2]).x, 0.0);
    EXPECT_EQ(Seg(1).elements.size(), 1u);
}

// Copies of one square drawn over each other stay four separate closed contours, and a part
// placed far from the origin (where neighbouring doubles lie further apart than the joining
// distance) chains exactly as one near it.
TEST(HostDrawing, ChainsCopiesAndFarDrawingsAlike) {
    for (double origin : {0.0, 1e15, -3e17}) {
        const double side = origin == 0 ? 10.0 : std::fabs(origin) / 1e6;
        std::ostringstream lines;
        lines.precision(17);
        const double x[] = {origin, origin + side, origin + side, origin};
        const double y[] = {origin, origin, origin + side, origin + side};
        for (int copy = 0; copy < 4; ++copy)
            for (int k = 0; k < 4; ++k)
                lines << "0\nLINE\n8\n0\n10\n" << x[k] << "\n20\n" << y[k] << "\n11\n"
                      << x[(k + 1) % 4] << "\n21\n" << y[(k + 1) % 4] << "\n";
        DxfRun run;
        drawingio::BuildOptions asDrawn;
        asDrawn.cornerFeatures = false;
        ASSERT_TRUE(LoadDxfText(R12Drawing(lines.str()), run, false, asDrawn)) << run.error;
        ASSERT_EQ(vex::TheHost().SegmentIds().size(), 4u) << origin;
        for (size_t i = 0; i < 4; ++i) {
            EXPECT_TRUE(Seg(i).closed) << origin;
            std::vector<VexFigure> f = Figures(Seg(i));
            ASSERT_EQ(f.size(), 4u) << origin;
            for (size_t k = 0; k < 4; ++k) {
                EXPECT_DOUBLE_EQ(Start(f[k]).x, x[k]) << origin;
                EXPECT_DOUBLE_EQ(Start(f[k]).y, y[k]) << origin;
            }
        }
    }
}

struct CornerCase {
    const char* what;
    std::string corner;
    double cutX, cutY;
    bool features;
    int kind;                 // of the corner element
    vex::Point sharp;         // where the neighbouring lines end and start
};

// At a corner, a tangent arc is a fillet and an equal-legged short line a chamfer, and both
// neighbours then run to the sharp corner; an arc that is not tangent, unequal legs, or the
// recognition turned off leave the corner as drawn.
TEST(HostDrawing, RecognisesFilletsAndChamfersAtCorners) {
    const CornerCase cases[] = {
        {"fillet", ArcEntity(35, 25, 5, 0, 90), 5, 5, true, VEX_FIG_FILLET, {40, 30}},
        {"arc not tangent", ArcEntity(40, 30, 5, 180, 270), 5, 5, true, VEX_FIG_ARC, {40, 25}},
        {"chamfer", LineEntity(40, 27, 37, 30), 3, 3, true, VEX_FIG_CHAMFER, {40, 30}},
        {"unequal legs", LineEntity(40, 28, 37, 30), 3, 2, true, VEX_FIG_LINE, {40, 28}},
        {"fillet, off", ArcEntity(35, 25, 5, 0, 90), 5, 5, false, VEX_FIG_ARC, {40, 25}},
        {"chamfer, off", LineEntity(40, 27, 37, 30), 3, 3, false, VEX_FIG_LINE, {40, 27}},
    };
    for (const CornerCase& c : cases) {
        DxfRun run;
        drawingio::BuildOptions options;
        options.cornerFeatures = c.features;
        ASSERT_TRUE(LoadDxfText(R12Drawing(PlateWithCorner(c.corner, c.cutX, c.cutY)), run, false,
                                options))
            << c.what << ": " << run.error;
        ASSERT_EQ(vex::TheHost().SegmentIds().size(), 1u) << c.what;
        std::vector<VexFigure> f = Figures(Seg(0));
        ASSERT_EQ(f.size(), 5u) << c.what;
        EXPECT_EQ(f[2].kind, c.kind) << c.what;
        EXPECT_NEAR(End(f[1]).x, c.sharp.x, 1e-9) << c.what;
        EXPECT_NEAR(End(f[1]).y, c.sharp.y, 1e-9) << c.what;
        if (c.kind == VEX_FIG_FILLET || c.kind == VEX_FIG_CHAMFER) {
            EXPECT_NEAR(Start(f[3]).x, c.sharp.x, 1e-9) << c.what;
            EXPECT_NEAR(Start(f[3]).y, c.sharp.y, 1e-9) << c.what;
        }
    }
}

// A closed polyline with bulges at its four corners is one closed contour with four fillets
// and four lines running corner to corner.
TEST(HostDrawing, TurnsPolylineBulgesIntoFillets) {
    DxfRun run;
    ASSERT_TRUE(LoadDxf(SourcePath("tests/dxf/fixtures/cover-polyline.dxf"), run, false)) << run.error;
    EXPECT_EQ(run.summary.fillets, 4);
    const vex::Segment& contour = Seg(vex::TheHost().SegmentIds().size() - 1);
    EXPECT_TRUE(contour.closed);
    auto box = vex::TheHost().SegmentExtentOf(contour.id);
    EXPECT_NEAR(box->minX, 0, 1e-9);
    EXPECT_NEAR(box->maxX, 80, 1e-9);
    EXPECT_NEAR(box->maxY, 60, 1e-9);
    int fillets = 0;
    for (const VexFigure& f : Figures(contour)) {
        if (f.kind == VEX_FIG_FILLET) {
            ++fillets;
            EXPECT_NEAR(f.u.arc.r, 5.0, 1e-9);
        }
    }
    EXPECT_EQ(fillets, 4);
}

// Centre lines (by layer name or by linetype, also through the layer), free circles and points
// come first in file order, then holes, then contours; each gets the attributes the host
// gives them.
TEST(HostDrawing, CreatesSegmentsInPickOrder) {
    std::string tables =
        "0\nTABLE\n2\nLAYER\n70\n1\n0\nLAYER\n2\nAXES\n70\n0\n62\n1\n6\nCENTER2\n0\nENDTAB\n";
    std::string entities = LineEntity(0, 0, 50, 0) + LineEntity(50, 0, 50, 40) +
                           LineEntity(50, 40, 0, 40) + LineEntity(0, 40, 0, 0) +
                           CircleEntity(10, 10, 3, "HOLE-105") + CircleEntity(25, 20, 6, "0") +
                           LineEntity(20, 20, 30, 20, "Part-Center") +
                           LineEntity(25, 15, 25, 25, "AXES") +
                           LineEntity(5, 35, 15, 35, "0", "CENTER") +
                           "0\nPOINT\n8\n0\n10\n1\n20\n2\n30\n0\n";
    DxfRun run;
    ASSERT_TRUE(LoadDxfText(R12Drawing(entities, tables), run, false)) << run.error;
    ASSERT_EQ(vex::TheHost().SegmentIds().size(), 7u);
    using Attrs = std::vector<int32_t>;
    const Attrs centre{vex::kCentreLineAttribute}, hole{vex::kHoleAttribute}, none{};
    const struct { Attrs attrs; int kind; } expected[] = {
        {none, VEX_FIG_CIRCLE}, {centre, VEX_FIG_LINE}, {centre, VEX_FIG_LINE},
        {centre, VEX_FIG_LINE}, {none, VEX_FIG_POINT}, {hole, VEX_FIG_CIRCLE},
        {none, VEX_FIG_LINE}};
    for (size_t i = 0; i < 7; ++i) {
        EXPECT_EQ(Seg(i).attributes, expected[i].attrs) << i;
        EXPECT_EQ(Figures(Seg(i)).front().kind, expected[i].kind) << i;
    }
    EXPECT_EQ(Seg(6).elements.size(), 4u);
}

// Concentric circles on HOLE layers are one hole, one step per circle with the layer's code;
// holes with the same steps are the same hole; the text is made from the steps.
TEST(HostDrawing, MakesHolesFromConcentricCircles) {
    std::string entities = CircleEntity(10, 10, 5.5, "HOLE_501") + CircleEntity(10, 10, 3.3, "Hole") +
                           CircleEntity(40, 10, 3.3, "HOLE") + CircleEntity(40, 10, 5.5, "hole-501") +
                           CircleEntity(70, 10, 3.3, "HOLE-105") + CircleEntity(70, 10, 3.3, "HOLE");
    DxfRun run;
    ASSERT_TRUE(LoadDxfText(R12Drawing(entities), run, false)) << run.error;
    const vex::Host& host = vex::TheHost();
    ASSERT_EQ(host.HoleIds().size(), 3u);
    const vex::Hole* a = host.FindHole(host.HoleIds()[0]);
    const vex::Hole* b = host.FindHole(host.HoleIds()[1]);
    const vex::Hole* c = host.FindHole(host.HoleIds()[2]);
    ASSERT_EQ(a->steps.size(), 2u);
    EXPECT_EQ(a->steps[0].code, 101);
    EXPECT_DOUBLE_EQ(a->steps[0].diameter, 6.6);
    EXPECT_EQ(a->steps[1].code, 501);
    EXPECT_DOUBLE_EQ(a->steps[1].diameter, 11.0);
    EXPECT_EQ(a->text, L"Ø6.6 / Ø11 C'B");
    EXPECT_EQ(a->sameKey, b->sameKey);
    // A circle drawn twice is one step.
    ASSERT_EQ(c->steps.size(), 1u);
    EXPECT_EQ(c->steps[0].code, 105);
    EXPECT_EQ(c->text, L"Ø6.6");
    EXPECT_NE(c->sameKey, a->sameKey);
    // One segment per hole, holding its circles.
    ASSERT_EQ(a->segments.size(), 1u);
    EXPECT_EQ(host.FindSegment(a->segments[0])->elements.size(), 2u);
}

// The machining code of a hole layer is the number after HOLE, 101 when there is none; hole
// texts name the kind of step for codes other than drills.
TEST(HostDrawing, ReadsMachiningCodesAndNamesSteps) {
    const struct { const char* layer; int32_t code; } codes[] = {
        {"HOLE-105", 105}, {"HOLE_501", 501}, {"hole", 101}, {"HOLE 1001", 1001}, {"HOLES", 101}};
    for (const auto& c : codes) EXPECT_EQ(drawingio::MachiningCodeOfLayer(c.layer), c.code) << c.layer;
    EXPECT_EQ(drawingio::HoleTextOfSteps({{201, 10.0}}), L"Ø10 보링");
    EXPECT_EQ(drawingio::HoleTextOfSteps({{401, 5.0}, {1050, 8.25}}), L"Ø5 탭 / Ø8.25 장공");
    EXPECT_EQ(drawingio::HoleTextOfSteps({{100, 6.0}}), L"Ø6");
}

// The dimensions made so far become drawn shapes for the parts a sheet dimensions later: a
// linear dimension's lines and its text's box about the text's middle, a callout's leader and
// text; those there before are not added again.
TEST(HostDrawing, DrawsTheDimensionsMadeSinceForLaterPicks) {
    vex::ResetHost();
    vex::Host& host = vex::TheHost();
    const int32_t seg = VexSgmCreateSegment(1, 0);
    DimLineData d{};
    d.x2 = 40;
    d.offset = -8;
    const int32_t linear = VexDimCreateLineLength(seg, &d);
    ASSERT_NE(linear, -1);
    drawingio::DrawDimensionsMadeSince(host, {});
    const size_t afterFirst = host.DrawnShapeCount();
    int lines = 0, texts = 0;
    const drawingio::DimGraphic g = drawingio::GraphicOf(host, host.Dimensions()[0], drawingio::SizesOfHost(host));
    for (size_t i = 0; i < afterFirst; ++i) {
        const VexFigure& f = host.DrawnShape(i);
        if (f.kind == VEX_FIG_LINE) ++lines;
        if (f.kind != VEX_FIG_TEXT) continue;
        ++texts;
        // The box holds the text's middle, a third wider than the picture's font.
        EXPECT_NEAR(f.u.v[0] + f.u.v[2] / 2, g.label.middle.x, 1e-9);
        EXPECT_NEAR(f.u.v[1] + f.u.v[3] / 2, g.label.middle.y, 1e-9);
        EXPECT_NEAR(f.u.v[2], drawingio::TextWidth(g.label.text, drawingio::SizesOfHost(host).text) * 4 / 3, 1e-9);
    }
    EXPECT_EQ(lines, static_cast<int>(g.lines.size()));
    EXPECT_EQ(texts, 1);

    drawingio::DrawDimensionsMadeSince(host, {linear});
    EXPECT_EQ(host.DrawnShapeCount(), afterFirst);  // nothing new
    host.DropDrawnShapesFrom(0);
    EXPECT_EQ(host.DrawnShapeCount(), 0u);
}
