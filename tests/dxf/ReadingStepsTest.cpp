// The recognition steps between the shapes of a drawing and the host's segments, each on small
// drawings that show what it must and must not do: what is no part geometry, circles drawn as
// polygons or rings of arcs, stepped holes from concentric circles, chamfers only between clearly
// longer lines.
#include "DxfTestSupport.h"

#include <gmock/gmock.h>

#include <cmath>
#include <numbers>
#include <sstream>

namespace {


std::vector<const vex::Segment*> Segments() {
    std::vector<const vex::Segment*> out;
    for (int32_t id : vex::TheHost().SegmentIds()) out.push_back(vex::TheHost().FindSegment(id));
    return out;
}

VexFigure Figure(const vex::Segment& s, size_t i) {
    return *vex::TheHost().FindFigure(s.elements.at(i));
}

// The free circles (segments of one circle, no attribute) as (x, y, r).
std::vector<std::array<double, 3>> FreeCircles() {
    std::vector<std::array<double, 3>> out;
    for (const vex::Segment* s : Segments()) {
        if (!s->attributes.empty() || s->elements.size() != 1) continue;
        VexFigure f = Figure(*s, 0);
        if (f.kind == VEX_FIG_CIRCLE) out.push_back({f.u.circle.cx, f.u.circle.cy, f.u.circle.r});
    }
    return out;
}

size_t Contours() {
    size_t n = 0;
    for (const vex::Segment* s : Segments())
        if (s->attributes.empty() && Figure(*s, 0).kind != VEX_FIG_CIRCLE &&
            Figure(*s, 0).kind != VEX_FIG_POINT)
            ++n;
    return n;
}

bool HasNote(const drawingio::Notes& notes, const std::string& code) {
    for (const drawingio::Note& n : notes)
        if (n.code == code) return true;
    return false;
}

// A LINE with every digit of its ends, so that vertices lie on their circle.
std::string PreciseLine(double x1, double y1, double x2, double y2, const std::string& layer = "0") {
    std::ostringstream o;
    o.precision(17);
    o << "0\nLINE\n8\n" << layer << "\n10\n" << x1 << "\n20\n" << y1 << "\n30\n0\n11\n" << x2
      << "\n21\n" << y2 << "\n31\n0\n";
    return o.str();
}

std::string Polygon(double cx, double cy, double r, int n, const std::string& layer = "0",
                    double turn = 0, double lastR = -1) {
    std::string s;
    for (int k = 0; k < n; ++k) {
        double a0 = turn + 2 * std::numbers::pi * k / n, a1 = turn + 2 * std::numbers::pi * (k + 1) / n;
        double r1 = (k + 1 == n - 1 && lastR > 0) ? lastR : r;
        double r0 = (k == n - 1 && lastR > 0) ? lastR : r;
        s += PreciseLine(cx + r0 * std::cos(a0), cy + r0 * std::sin(a0), cx + r1 * std::cos(a1),
                        cy + r1 * std::sin(a1), layer);
    }
    return s;
}

std::string Rectangle(double x0, double y0, double x1, double y1, const std::string& layer = "0") {
    return LineEntity(x0, y0, x1, y0, layer) + LineEntity(x1, y0, x1, y1, layer) +
           LineEntity(x1, y1, x0, y1, layer) + LineEntity(x0, y1, x0, y0, layer);
}

}  // namespace

TEST(ReadingSteps, TellsNonPartLayersAndCentreLinetypes) {
    const struct { const char* layer; const char* linetype; bool centre; bool part; } cases[] = {
        {"0", "CONTINUOUS", false, true},
        {"OUTLINE", "CENTER2", true, true},
        {"0", "DASHDOT", true, true},
        {"0", "CHAINLINE", true, true},
        {"0", "ACAD_ISO04W100", true, true},
        {"Part-Center", "CONTINUOUS", true, true},
        {"0", "HIDDEN2", false, false},
        {"0", "DASHED", false, false},
        {"0", "ACAD_ISO02W100", false, false},
        {"Verdeckt_HIDDEN", "CONTINUOUS", false, false},
        {"Defpoints", "CONTINUOUS", false, false},
        {"skeleton", "CONTINUOUS", false, false},
        {"Hilfslinien", "CONTINUOUS", false, false},
        {"Construction", "CONTINUOUS", false, false},
        {"TEXT", "CONTINUOUS", false, false},
        {"DIMENSIONS", "CONTINUOUS", false, false},
        {"Engraving", "CONTINUOUS", false, false},
        {"Fraesbahn_6mm", "CONTINUOUS", false, false},
        {"HOLE-501", "CONTINUOUS", false, true},
        {"FRAME", "CONTINUOUS", false, true},  // a printer's frame plate is a part
    };
    for (const auto& c : cases) {
        EXPECT_EQ(drawingio::IsCentreLine(c.layer, c.linetype), c.centre) << c.layer << " " << c.linetype;
        EXPECT_EQ(drawingio::NonPartReason(c.layer, c.linetype).empty(), c.part)
            << c.layer << " " << c.linetype;
    }
}

// Hidden lines and construction lines are no segments, each layer left out is noted; a centre
// line in DASHDOT is a centre line. A drawing drawn only on such layers is the part after all.
TEST(ReadingSteps, LeavesOutHiddenAndConstructionLines) {
    DxfRun run;
    ASSERT_TRUE(LoadDxf(SourcePath("tests/dxf/fixtures/centre-past-ends.dxf"), run, false)) << run.error;
    std::vector<const vex::Segment*> segs = Segments();
    ASSERT_EQ(segs.size(), 2u);
    EXPECT_EQ(segs[0]->attributes, std::vector<int32_t>{vex::kCentreLineAttribute});
    EXPECT_TRUE(segs[1]->closed);
    EXPECT_EQ(segs[1]->elements.size(), 4u);
    EXPECT_EQ(run.summary.leftOut, 3);
    int layerNotes = 0;
    for (const drawingio::Note& n : run.summary.notes)
        if (n.code == "left-out-layer") ++layerNotes;
    EXPECT_EQ(layerNotes, 2);  // HIDDEN and Defpoints

    ASSERT_TRUE(LoadDxfText(R12Drawing(Rectangle(0, 0, 30, 20, "Construction")), run, false));
    EXPECT_EQ(Contours(), 1u);
    EXPECT_TRUE(HasNote(run.summary.notes, "kept-only-layers"));
}

// Exported holes: a 64-vertex polyline, 16 loose lines and two half-circle arcs are circles, and
// none of their short sides is a chamfer.
TEST(ReadingSteps, ReadsPolygonsAndArcRingsAsCircles) {
    DxfRun run;
    ASSERT_TRUE(LoadDxf(SourcePath("tests/dxf/fixtures/polygon-holes.dxf"), run, false)) << run.error;
    auto circles = FreeCircles();
    ASSERT_EQ(circles.size(), 3u);
    const double expected[3][3] = {{25, 30, 5}, {50, 30, 3}, {75, 30, 4}};
    for (size_t i = 0; i < 3; ++i)
        for (size_t k = 0; k < 3; ++k) EXPECT_NEAR(circles[i][k], expected[i][k], 1e-6) << i << k;
    EXPECT_EQ(Contours(), 1u);
    EXPECT_EQ(run.summary.chamfers, 0);
    EXPECT_TRUE(HasNote(run.summary.notes, "polygon-circle"));
    EXPECT_TRUE(HasNote(run.summary.notes, "arcs-circle"));

    // What stays as drawn: too few vertices, one vertex 2 % off the circle.
    const struct { const char* what; std::string entities; } asDrawn[] = {
        {"11-gon", Polygon(50, 50, 10, 11)},
        {"vertex off", Polygon(50, 50, 10, 24, "0", 0, 10.2)},
    };
    for (const auto& c : asDrawn) {
        ASSERT_TRUE(LoadDxfText(R12Drawing(c.entities), run, false)) << c.what;
        EXPECT_TRUE(FreeCircles().empty()) << c.what;
        EXPECT_EQ(Contours(), 1u) << c.what;
    }
}

// An open run of lines on one circle is that arc, running the way it was drawn.
TEST(ReadingSteps, ReadsAnOpenPolygonAsAnArc) {
    std::string entities;
    const int n = 12;  // a quarter circle of radius 10 about (5, 5), drawn clockwise
    for (int k = 0; k < n; ++k) {
        double a0 = std::numbers::pi / 2 - std::numbers::pi / 2 * k / n, a1 = std::numbers::pi / 2 - std::numbers::pi / 2 * (k + 1) / n;
        entities += PreciseLine(5 + 10 * std::cos(a0), 5 + 10 * std::sin(a0),
                               5 + 10 * std::cos(a1), 5 + 10 * std::sin(a1));
    }
    DxfRun run;
    ASSERT_TRUE(LoadDxfText(R12Drawing(entities), run, false));
    std::vector<const vex::Segment*> segs = Segments();
    ASSERT_EQ(segs.size(), 1u);
    ASSERT_EQ(segs[0]->elements.size(), 1u);
    VexFigure arc = Figure(*segs[0], 0);
    ASSERT_EQ(arc.kind, VEX_FIG_ARC);
    EXPECT_NEAR(arc.u.arc.cx, 5, 1e-6);
    EXPECT_NEAR(arc.u.arc.cy, 5, 1e-6);
    EXPECT_NEAR(arc.u.arc.sx, 5, 1e-6);
    EXPECT_NEAR(arc.u.arc.sy, 15, 1e-6);
    EXPECT_NEAR(arc.u.arc.ex, 15, 1e-6);
    EXPECT_NEAR(arc.u.arc.ey, 5, 1e-6);
}

// Concentric circles inside the outline, on layer 0, are one stepped hole: the smallest a drill,
// the larger a counterbore. A single circle, and concentric circles outside every outline, stay
// free circles; the HOLE layers keep their own codes.
TEST(ReadingSteps, MakesSteppedHolesOfConcentricCircles) {
    DxfRun run;
    ASSERT_TRUE(LoadDxf(SourcePath("tests/dxf/fixtures/counterbore-plate.dxf"), run, false)) << run.error;
    const vex::Host& host = vex::TheHost();
    ASSERT_EQ(host.HoleIds().size(), 4u);
    for (int32_t id : host.HoleIds()) {
        const vex::Hole* h = host.FindHole(id);
        ASSERT_EQ(h->steps.size(), 2u);
        EXPECT_EQ(h->steps[0].code, 101);
        EXPECT_DOUBLE_EQ(h->steps[0].diameter, 3.4);
        EXPECT_EQ(h->steps[1].code, 501);
        EXPECT_DOUBLE_EQ(h->steps[1].diameter, 6.5);
        EXPECT_EQ(h->text, L"Ø3.4 / Ø6.5 C'B");
        EXPECT_EQ(h->sameKey, host.FindHole(host.HoleIds()[0])->sameKey);
    }
    ASSERT_EQ(FreeCircles().size(), 1u);
    EXPECT_DOUBLE_EQ(FreeCircles()[0][2], 6.0);
    EXPECT_TRUE(HasNote(run.summary.notes, "stepped-hole"));

    // The whole command: one callout for the four, neither circle dropped.
    ASSERT_TRUE(LoadDxf(SourcePath("tests/dxf/fixtures/counterbore-plate.dxf"), run)) << run.error;
    int callouts = 0;
    for (const vex::Dimension& d : vex::TheHost().Dimensions()) {
        if (d.kind == vex::DimensionKind::Hole) {
            ++callouts;
            EXPECT_EQ(d.note + d.label, L"4-Ø3.4 / Ø6.5 C'B");
        }
    }
    EXPECT_EQ(callouts, 1);

    // Outside any outline, and a HOLE-layer drill with a concentric circle on layer 0.
    std::string entities = CircleEntity(-50, 0, 2, "0") + CircleEntity(-50, 0, 4, "0") +
                           Rectangle(0, 0, 40, 30) + CircleEntity(20, 15, 3.3, "HOLE-105") +
                           CircleEntity(20, 15, 6, "0");
    ASSERT_TRUE(LoadDxfText(R12Drawing(entities), run, false));
    EXPECT_EQ(FreeCircles().size(), 3u);
    const vex::Host& again = vex::TheHost();  // loading makes a new host
    ASSERT_EQ(again.HoleIds().size(), 1u);
    const vex::Hole* h = again.FindHole(again.HoleIds()[0]);
    ASSERT_EQ(h->steps.size(), 1u);
    EXPECT_EQ(h->steps[0].code, 105);
}

// A chamfer cuts a corner between lines each at least twice its leg; a hexagon's sides are no
// chamfers.
TEST(ReadingSteps, ChamfersOnlyBetweenClearlyLongerLines) {
    DxfRun run;
    ASSERT_TRUE(LoadDxf(SourcePath("tests/dxf/fixtures/hexagon.dxf"), run, false)) << run.error;
    EXPECT_EQ(run.summary.chamfers, 0);
    // A 5 x 5 cut at the upper right of a plate whose top and right sides are given (before the cut).
    const struct { double width, height; int chamfers; } cases[] = {
        {40, 30, 1}, {15, 15, 1}, {14.9, 30, 0}, {40, 14.9, 0}};
    for (const auto& c : cases) {
        double w = c.width, h = c.height;
        std::string entities = LineEntity(0, 0, w, 0) + LineEntity(w, 0, w, h - 5) +
                               LineEntity(w, h - 5, w - 5, h) + LineEntity(w - 5, h, 0, h) +
                               LineEntity(0, h, 0, 0);
        ASSERT_TRUE(LoadDxfText(R12Drawing(entities), run, false));
        EXPECT_EQ(run.summary.chamfers, c.chamfers) << w << " x " << h;
    }
}

// Round features drawn as SPLINEs: a rational circle and a circle through fit points are circles,
// half-circle splines are the arcs of a slot, and a free-form spline is drawn and measured as
// lines through its curve.
TEST(ReadingSteps, ReadsSplinesAsCirclesArcsOrLines) {
    DxfRun run;
    ASSERT_TRUE(LoadDxf(SourcePath("tests/dxf/fixtures/spline-plate.dxf"), run, false)) << run.error;
    auto circles = FreeCircles();
    ASSERT_EQ(circles.size(), 2u);
    EXPECT_NEAR(circles[0][0], 20, 1e-9);
    EXPECT_NEAR(circles[0][2], 5, 1e-9);
    EXPECT_NEAR(circles[1][0], 85, 1e-9);
    EXPECT_NEAR(circles[1][2], 3, 1e-9);
    const vex::Segment* slot = nullptr;
    const vex::Segment* wave = nullptr;
    for (const vex::Segment* s : Segments()) {
        if (s->elements.size() == 4 && Figure(*s, 0).kind != VEX_FIG_CIRCLE &&
            (Figure(*s, 0).kind == VEX_FIG_ARC || Figure(*s, 1).kind == VEX_FIG_ARC))
            slot = s;
        if (s->elements.size() > 20) wave = s;
    }
    ASSERT_NE(slot, nullptr);
    EXPECT_TRUE(slot->closed);
    int arcs = 0;
    for (size_t i = 0; i < 4; ++i)
        if (Figure(*slot, i).kind == VEX_FIG_ARC) {
            ++arcs;
            EXPECT_NEAR(Figure(*slot, i).u.arc.r, 4, 1e-9);
        }
    EXPECT_EQ(arcs, 2);
    ASSERT_NE(wave, nullptr);
    EXPECT_FALSE(wave->closed);
    double top = -1e9;
    for (size_t i = 0; i < wave->elements.size(); ++i) top = std::max(top, Figure(*wave, i).u.line.y1);
    EXPECT_NEAR(top, 10.0, 0.5);  // its highest fit points
    for (const char* code : {"spline-circle", "spline-arc", "spline-flattened"})
        EXPECT_TRUE(HasNote(run.summary.notes, code)) << code;

    // Splines a file states badly are read as well as they can be, never past their data.
    const struct { const char* what; const char* groups; size_t least, most; } odd[] = {
        {"knots missing: clamped uniform", "71\n2\n10\n0\n20\n0\n10\n5\n20\n5\n10\n10\n20\n0\n", 3, 1000},
        {"more degree than points: the control polygon", "71\n5\n10\n0\n20\n0\n10\n5\n20\n5\n10\n10\n20\n0\n", 2, 2},
        {"fit points only", "71\n3\n11\n0\n21\n0\n11\n5\n21\n5\n11\n10\n21\n0\n", 32, 32},
        {"one point", "71\n3\n10\n0\n20\n0\n", 0, 0},
        {"no points", "71\n3\n", 0, 0},
    };
    for (const auto& c : odd) {
        ASSERT_TRUE(LoadDxfText(R12Drawing(std::string("0\nSPLINE\n8\n0\n") + c.groups), run, false))
            << c.what << run.error;
        size_t lines = 0;
        for (const drawingio::Shape& s : run.shapes.shapes) lines += s.kind == drawingio::ShapeKind::Line;
        EXPECT_GE(lines, c.least) << c.what;
        EXPECT_LE(lines, c.most) << c.what;
    }
}

// Overall sizes are the outline's extents, however many pieces the outline has.
TEST(ReadingSteps, OverallSizesSpanOutlinesOfManyPieces) {
    // The gear's extremes are the starts of the tip arcs nearest the axes, 0.35 of a pitch off.
    const double gear = 2 * 16.05 * std::cos(0.35 * 2 * std::numbers::pi / 32);
    const struct { const char* fixture; double width, height; } cases[] = {
        {"gear.dxf", gear, gear}, {"notched-plate.dxf", 1.61, 2.17}};
    for (const auto& c : cases) {
        DxfRun run;
        ASSERT_TRUE(LoadDxf(SourcePath(std::string("tests/dxf/fixtures/") + c.fixture), run))
            << run.error;
        std::vector<double> linear;
        for (const vex::Dimension& d : vex::TheHost().Dimensions())
            if (d.kind == vex::DimensionKind::Linear) linear.push_back(d.value);
        ASSERT_EQ(linear.size(), 2u) << c.fixture;
        EXPECT_NEAR(linear[0], c.width, 1e-6) << c.fixture;
        EXPECT_NEAR(linear[1], c.height, 1e-6) << c.fixture;
    }
}
