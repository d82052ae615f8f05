// The recognition steps between the shapes of a drawing and the host's segments, each on small
// drawings that show what it must and must not do: what is no part geometry, circles drawn as
// polygons or rings of arcs, stepped holes from concentric circles, chamfers only between clearly
// longer lines.
#include "DxfTestSupport.h"
#include "drawingio/TextCodec.h"

#include <gmock/gmock.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <random>
#include <numbers>
#include <numeric>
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

// Every line the host holds, in segment order, to compare two readings.
std::vector<std::array<double, 4>> HostLines() {
    std::vector<std::array<double, 4>> out;
    for (const vex::Segment* s : Segments())
        for (size_t i = 0; i < s->elements.size(); ++i) {
            VexFigure f = Figure(*s, i);
            if (f.kind == VEX_FIG_LINE || f.kind == VEX_FIG_CHAMFER)
                out.push_back({f.u.line.x1, f.u.line.y1, f.u.line.x2, f.u.line.y2});
        }
    return out;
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
        {"_stretch_lc_200", "CONTINUOUS", false, false},
        {"HOLE-501", "CONTINUOUS", false, true},
        {"FRAME", "CONTINUOUS", false, true},  // a printer's frame plate is a part
        {"PAPERSIZE", "CONTINUOUS", false, false},  // FreeCAD's trim marks at the paper's corners
        {"LOGO", "CONTINUOUS", false, false},
        {"Company-Logo", "CONTINUOUS", false, false},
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

    // An exported circle on the origin whose fitted centre is a few 1e-8 off is placed at (0, 0).
    ASSERT_TRUE(LoadDxfText(R12Drawing(Rectangle(-30, -30, 30, 30) + Polygon(3e-8, -4e-8, 10, 32)), run, false));
    ASSERT_EQ(FreeCircles().size(), 1u);
    bool placed = false;
    for (const drawingio::Note& n : run.summary.notes)
        if (n.code == "polygon-circle") placed = n.where == "(0, 0)";
    EXPECT_TRUE(placed);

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

    // Six equal 48-gons round a centre, their vertices written to six digits as OpenSCAD writes
    // them, are six circles of one size, so they make one callout.
    std::string six;
    for (int k = 0; k < 6; ++k) {
        double cx = 40 + 15.4 * std::cos(k * std::numbers::pi / 3), cy = 40 + 15.4 * std::sin(k * std::numbers::pi / 3);
        for (int v = 0; v < 48; ++v) {
            double a0 = 2 * std::numbers::pi * v / 48, a1 = 2 * std::numbers::pi * (v + 1) / 48;
            six += LineEntity(cx + 5.6444 * std::cos(a0), cy + 5.6444 * std::sin(a0), cx + 5.6444 * std::cos(a1),
                              cy + 5.6444 * std::sin(a1));
        }
    }
    ASSERT_TRUE(LoadDxfText(R12Drawing(Rectangle(0, 0, 80, 80) + six), run, false));
    circles = FreeCircles();
    ASSERT_EQ(circles.size(), 6u);
    for (const auto& c : circles) {
        EXPECT_NEAR(c[2], 5.6444, 1e-4);
        EXPECT_EQ(c[2], circles[0][2]);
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

// A plate 60 x 40 whose corners are rounded R8 with runs of short LINEs, as OpenSCAD exports a
// rounded rectangle: runs of 12 or more vertices in equal steps on one circle are fillets, and so
// are runs of 3 to 10 lines between sides that run on along the circle's tangents (offset() and
// hull() with coarse polygons write such corners). Two lines a corner, a run whose sides meet it
// at an angle, and a curve that is only nearly round (an ellipse's quarter drawn as lines) stay
// lines.
TEST(ReadingSteps, ReadsRunsOfLinesOnACircleInsideAnOutlineAsFillets) {
    // trim: each corner's run starts and ends that far (radians) inside its quarter, so the
    // straight sides meet it at an angle.
    auto plate = [](int perCorner, double squash, double trim = 0) {
        std::string s;
        const double cx[] = {22, -22, -22, 22}, cy[] = {12, 12, -12, -12};
        const double span = std::numbers::pi / 2 - 2 * trim;
        for (int c = 0; c < 4; ++c) {
            for (int k = 0; k < perCorner; ++k) {
                double a0 = std::numbers::pi / 2 * c + trim + span * k / perCorner;
                double a1 = std::numbers::pi / 2 * c + trim + span * (k + 1) / perCorner;
                s += PreciseLine(cx[c] + 8 * std::cos(a0), cy[c] + 8 * squash * std::sin(a0),
                                 cx[c] + 8 * std::cos(a1), cy[c] + 8 * squash * std::sin(a1));
            }
            int n = (c + 1) % 4;  // the straight side to the next corner
            double a = std::numbers::pi / 2 * (c + 1);
            s += PreciseLine(cx[c] + 8 * std::cos(a - trim), cy[c] + 8 * squash * std::sin(a - trim),
                             cx[n] + 8 * std::cos(a + trim), cy[n] + 8 * squash * std::sin(a + trim));
        }
        return s;
    };
    const struct { const char* what; int perCorner; double squash, trim; int fillets; } cases[] = {
        {"16 lines a corner", 16, 1.0, 0, 4},
        {"11 lines a corner (12 vertices)", 11, 1.0, 0, 4},
        {"10 lines a corner (a 40-gon's quarter)", 10, 1.0, 0, 4},
        {"8 lines a corner", 8, 1.0, 0, 4},
        {"4 lines a corner (a 16-gon's quarter)", 4, 1.0, 0, 4},
        {"3 lines a corner", 3, 1.0, 0, 4},
        {"2 lines a corner", 2, 1.0, 0, 0},
        {"8 lines meeting the sides at 10 degrees", 8, 1.0, std::numbers::pi / 18, 0},
        {"16 lines on a flattened quarter", 16, 0.8, 0, 0},
        {"8 lines on a flattened quarter", 8, 0.8, 0, 0},
    };
    for (const auto& c : cases) {
        DxfRun run;
        ASSERT_TRUE(LoadDxfText(R12Drawing(plate(c.perCorner, c.squash, c.trim)), run, false)) << c.what;
        EXPECT_EQ(run.summary.fillets, c.fillets) << c.what;
        EXPECT_EQ(HasNote(run.summary.notes, "polygon-fillet"), c.fillets > 0) << c.what;
        std::vector<const vex::Segment*> segs = Segments();
        ASSERT_EQ(segs.size(), 1u) << c.what;
        if (c.fillets == 0) continue;
        EXPECT_EQ(segs[0]->elements.size(), 8u) << c.what;
        for (size_t i = 0; i < segs[0]->elements.size(); ++i) {
            VexFigure f = Figure(*segs[0], i);
            if (f.kind == VEX_FIG_LINE) continue;
            EXPECT_EQ(f.kind, VEX_FIG_FILLET) << c.what;
            EXPECT_NEAR(f.u.arc.r, 8, 1e-6) << c.what;
        }
    }

    // The hull of four 30-gons of R8, as OpenSCAD writes a box rounded by hull(): no vertex at
    // 90 degrees, so each corner is seven lines from 0 to 84 degrees, and the level sides come
    // off the corners half a step (6 degrees) off the tangent. The corners are fillets of the
    // sides, R8 to the fit, and the outline keeps its extents.
    {
        std::string hull;
        const double cx[] = {22, -22, -22, 22}, cy[] = {12, 12, -12, -12};
        struct P { double x, y; };
        std::vector<P> pts;
        for (int c = 0; c < 4; ++c)
            for (int k = 0; k <= 30; ++k) {
                double deg = 12.0 * k;
                if (deg >= 90.0 * c && deg <= 90.0 * (c + 1))
                    pts.push_back({cx[c] + 8 * std::cos(deg * std::numbers::pi / 180),
                                   cy[c] + 8 * std::sin(deg * std::numbers::pi / 180)});
            }
        for (size_t k = 0; k < pts.size(); ++k)
            hull += PreciseLine(pts[k].x, pts[k].y, pts[(k + 1) % pts.size()].x, pts[(k + 1) % pts.size()].y);
        DxfRun run;
        ASSERT_TRUE(LoadDxfText(R12Drawing(hull), run, false));
        EXPECT_EQ(run.summary.fillets, 4);
        std::vector<const vex::Segment*> segs = Segments();
        ASSERT_EQ(segs.size(), 1u);
        ASSERT_EQ(segs[0]->elements.size(), 8u);
        double minY = 1e9, maxY = -1e9, minX = 1e9, maxX = -1e9;
        for (size_t i = 0; i < segs[0]->elements.size(); ++i) {
            VexFigure f = Figure(*segs[0], i);
            if (f.kind == VEX_FIG_LINE) {
                minX = std::min({minX, f.u.line.x1, f.u.line.x2}), maxX = std::max({maxX, f.u.line.x1, f.u.line.x2});
                minY = std::min({minY, f.u.line.y1, f.u.line.y2}), maxY = std::max({maxY, f.u.line.y1, f.u.line.y2});
                continue;
            }
            EXPECT_EQ(f.kind, VEX_FIG_FILLET);
            EXPECT_NEAR(f.u.arc.r, 8, 1e-6);
        }
        EXPECT_NEAR(maxX - minX, 60, 1e-9);
        EXPECT_NEAR(maxY - minY, 24 + 16 * std::sin(84 * std::numbers::pi / 180), 1e-9);
    }

    // Regular polygons of too few sides to be circles keep their sides: each side runs on from
    // its neighbour half a step off the circle's tangent.
    for (int sides : {6, 8, 10}) {
        DxfRun run;
        ASSERT_TRUE(LoadDxfText(R12Drawing(Polygon(50, 50, 10, sides)), run, false)) << sides;
        EXPECT_EQ(run.summary.fillets, 0) << sides;
        EXPECT_FALSE(HasNote(run.summary.notes, "polygon-fillet")) << sides;
        std::vector<const vex::Segment*> segs = Segments();
        ASSERT_EQ(segs.size(), 1u) << sides;
        EXPECT_EQ(segs[0]->elements.size(), size_t(sides)) << sides;
    }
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

    // A bore many times the drill round the same centre is no counterbore: Ø3 / Ø4 C'B, and the
    // Ø36 stays a free circle.
    entities = Rectangle(0, 0, 60, 60) + CircleEntity(30, 30, 1.5, "0") + CircleEntity(30, 30, 2, "0") +
               CircleEntity(30, 30, 18, "0");
    ASSERT_TRUE(LoadDxfText(R12Drawing(entities), run, false));
    const vex::Host& bored = vex::TheHost();
    ASSERT_EQ(bored.HoleIds().size(), 1u);
    EXPECT_EQ(bored.FindHole(bored.HoleIds()[0])->text, L"Ø3 / Ø4 C'B");
    ASSERT_EQ(FreeCircles().size(), 1u);
    EXPECT_DOUBLE_EQ(FreeCircles()[0][2], 18.0);

    // A disc's own circle is an outline too: the Ø10 / Ø16 at its centre and the pair off its
    // centre are stepped holes, the pair that reaches past its edge is not, and the disc stays a
    // free circle.
    entities = CircleEntity(0, 0, 50, "0") + CircleEntity(0, 0, 5, "0") + CircleEntity(0, 0, 8, "0") +
               CircleEntity(30, 0, 3, "0") + CircleEntity(30, 0, 5, "0") +
               CircleEntity(0, 46, 2, "0") + CircleEntity(0, 46, 4.5, "0");
    ASSERT_TRUE(LoadDxfText(R12Drawing(entities), run, false));
    const vex::Host& disc = vex::TheHost();
    std::vector<std::wstring> texts;
    for (int32_t id : disc.HoleIds()) texts.push_back(disc.FindHole(id)->text);
    EXPECT_THAT(texts, testing::UnorderedElementsAre(L"Ø10 / Ø16 C'B", L"Ø6 / Ø10 C'B"));
    std::vector<double> free;
    for (const auto& c : FreeCircles()) free.push_back(c[2]);
    EXPECT_THAT(free, testing::UnorderedElementsAre(50.0, 2.0, 4.5));
}

// Concentric pairs against the rule itself, on random drawings of overlapping rectangles and L
// shapes of all sizes: a pair is one stepped hole exactly when some outline wider and higher than
// its larger circle's diameter holds its centre (not merely its box: an L's notch holds nothing),
// or a free circle holds it whole, however many outlines there are and wherever they lie.
TEST(ReadingSteps, SteppedHolesFollowTheRuleOnRandomDrawings) {
    std::mt19937 random(1812);
    std::uniform_real_distribution<double> place(0.0, 200.0), size(1.0, 80.0), radius(0.5, 6.0),
        ratio(1.2, 2.8);
    // Three decimals: the drawing's text holds six digits.
    auto at = [&](std::uniform_real_distribution<double>& d) { return std::round(d(random) * 1000) / 1000; };
    for (int drawing = 0; drawing < 1000; ++drawing) {
        struct Rect {
            double x0, y0, x1, y1;
            double xm = 0, ym = 0;  // an L: the corner of the notch cut from the top right
            bool notched = false;
            bool Holds(double x, double y) const {
                return x > x0 && x < x1 && y > y0 && y < y1 && !(notched && x > xm && y > ym);
            }
        };
        std::vector<Rect> rects;
        std::string entities;
        int rectangles = 1 + drawing % 12;
        for (int k = 0; k < rectangles; ++k) {
            Rect q{at(place), at(place), 0, 0};
            q.x1 = std::round((q.x0 + at(size)) * 1000) / 1000;
            q.y1 = std::round((q.y0 + at(size)) * 1000) / 1000;
            if (k % 3 == 2) {
                q.notched = true;
                q.xm = std::round((q.x0 + q.x1) / 2 * 1000) / 1000;
                q.ym = std::round((q.y0 + q.y1) / 2 * 1000) / 1000;
                entities += LineEntity(q.x0, q.y0, q.x1, q.y0) + LineEntity(q.x1, q.y0, q.x1, q.ym) +
                            LineEntity(q.x1, q.ym, q.xm, q.ym) + LineEntity(q.xm, q.ym, q.xm, q.y1) +
                            LineEntity(q.xm, q.y1, q.x0, q.y1) + LineEntity(q.x0, q.y1, q.x0, q.y0);
            } else {
                entities += Rectangle(q.x0, q.y0, q.x1, q.y1);
            }
            rects.push_back(q);
        }
        // The pairs in file order: each a hole when an outline holds it, or a circle of a pair
        // that is still free circles (not made a hole before it) holds it with its larger circle.
        struct Pair { double x, y, r, big; bool hole = false; };
        std::vector<Pair> pairs(static_cast<size_t>(1 + drawing % 9));
        for (Pair& q : pairs) {
            q.x = at(place) - 10, q.y = at(place) - 10, q.r = at(radius);
            q.big = std::round(q.r * ratio(random) * 1000) / 1000;
            entities += CircleEntity(q.x, q.y, q.r, "0") + CircleEntity(q.x, q.y, q.big, "0");
        }
        std::vector<std::array<double, 3>> expected;  // centre and larger radius of each hole
        for (size_t k = 0; k < pairs.size(); ++k) {
            Pair& q = pairs[k];
            bool held = std::any_of(rects.begin(), rects.end(), [&](const Rect& o) {
                return o.x1 - o.x0 > 2 * q.big && o.y1 - o.y0 > 2 * q.big && o.Holds(q.x, q.y);
            });
            for (size_t j = 0; j < pairs.size() && !held; ++j) {
                const Pair& o = pairs[j];
                if (j == k || o.hole) continue;
                for (double radius : {o.r, o.big})
                    held = held || std::hypot(o.x - q.x, o.y - q.y) + q.big < radius - 1e-6;
            }
            q.hole = held;
            if (held) expected.push_back({q.x, q.y, q.big});
        }
        DxfRun run;
        ASSERT_TRUE(LoadDxfText(R12Drawing(entities), run, false)) << run.error;
        const vex::Host& host = vex::TheHost();
        std::vector<std::array<double, 3>> made;
        for (int32_t id : host.HoleIds()) {
            const vex::Hole* h = host.FindHole(id);
            const vex::Segment* seg = host.FindSegment(h->segments.at(0));
            VexFigure c = *host.FindFigure(seg->elements.back());
            made.push_back({c.u.circle.cx, c.u.circle.cy, h->steps.back().diameter / 2});
        }
        ASSERT_EQ(made.size(), expected.size()) << "drawing " << drawing;
        // Radii of holes a rounding step apart are made one size (their mean), within 0.5 %.
        for (size_t k = 0; k < made.size(); ++k)
            for (int i = 0; i < 3; ++i)
                EXPECT_NEAR(made[k][i], expected[k][i], i < 2 ? 1e-9 : 0.005 * expected[k][i]) << "drawing " << drawing;
    }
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

// A shaft's tip chamfers where other lines meet their ends: thread lines ending at the chamfers'
// inner ends and a line across the shaft at their outer ends take those points in the chains, yet
// each chamfer is found between the two lines whose corner it cuts off, and no line is lost.
TEST(ReadingSteps, FindsChamfersWhereOtherLinesMeetTheirEnds) {
    // A 20 x 10 shaft along x, its right end chamfered 1.5 x 1.5.
    const std::string top = LineEntity(0, 5, 18.5, 5), bottom = LineEntity(18.5, -5, 0, -5),
                      left = LineEntity(0, -5, 0, 5), tip = LineEntity(20, 3.5, 20, -3.5),
                      upper = LineEntity(18.5, 5, 20, 3.5), lower = LineEntity(18.5, -5, 20, -3.5),
                      threads = LineEntity(0, 3.5, 20, 3.5) + LineEntity(0, -3.5, 20, -3.5),
                      across = LineEntity(18.5, 5, 18.5, -5);
    const struct { const char* what; std::string entities; size_t lines; } cases[] = {
        {"thread lines drawn first end at the chamfers",
         threads + left + bottom + lower + tip + upper + top + across, 9},
        {"the line across drawn first starts at a chamfer",
         across + top + upper + tip + lower + bottom + left + threads, 9},
        {"thread lines drawn last", top + upper + tip + lower + bottom + left + across + threads, 9},
        {"a thread line a hair off level, set level where it meets the chamfer",
         LineEntity(0, 3.51, 20, 3.5) + LineEntity(0, -3.5, 20, -3.5) + left + bottom + lower + tip +
             upper + top + across,
         9},
        {"thread lines past the tip, the line across past the outline",
         LineEntity(0, 3.5, 21, 3.5) + LineEntity(0, -3.5, 21, -3.5) + left + bottom + lower + tip +
             upper + top + LineEntity(18.5, 6, 18.5, -6),
         9},
    };
    for (const auto& c : cases) {
        DxfRun run;
        ASSERT_TRUE(LoadDxfText(R12Drawing(c.entities), run, false)) << c.what;
        EXPECT_EQ(run.summary.chamfers, 2) << c.what;
        size_t lines = 0, chamfers = 0;
        for (const vex::Segment* s : Segments()) {
            for (size_t i = 0; i < s->elements.size(); ++i) {
                VexFigure f = Figure(*s, i);
                lines += f.kind == VEX_FIG_LINE || f.kind == VEX_FIG_CHAMFER;
                if (f.kind != VEX_FIG_CHAMFER) continue;
                ++chamfers;
                // Its neighbours in the segment run on to the sharp corner it cuts off.
                size_t n = s->elements.size();
                ASSERT_TRUE(s->closed || (i > 0 && i + 1 < n)) << c.what;
                VexFigure before = Figure(*s, (i + n - 1) % n), after = Figure(*s, (i + 1) % n);
                double cy = f.u.line.y1 + f.u.line.y2 > 0 ? 5 : -5;
                EXPECT_NEAR(before.u.line.x2, 20, 1e-9) << c.what;
                EXPECT_NEAR(before.u.line.y2, cy, 1e-9) << c.what;
                EXPECT_NEAR(after.u.line.x1, 20, 1e-9) << c.what;
                EXPECT_NEAR(after.u.line.y1, cy, 1e-9) << c.what;
            }
        }
        EXPECT_EQ(chamfers, 2u) << c.what;
        EXPECT_EQ(lines, c.lines) << c.what;  // every line drawn is still there
    }

    // Lines meeting at a short line's ends make no chamfer of it when its legs differ, nor of a
    // hexagon's side when its long diagonals end at its corners; the chains stay as they were.
    std::string hexagon;
    for (int k = 0; k < 6; ++k) {
        double a0 = k * std::numbers::pi / 3, a1 = (k + 1) * std::numbers::pi / 3;
        hexagon += PreciseLine(10 * std::cos(a0), 10 * std::sin(a0), 10 * std::cos(a1), 10 * std::sin(a1));
        if (k < 3) hexagon += PreciseLine(10 * std::cos(a0), 10 * std::sin(a0), -10 * std::cos(a0), -10 * std::sin(a0));
    }
    const struct { const char* what; std::string entities; } none[] = {
        {"legs 2 and 1.5", threads + left + LineEntity(18, -5, 0, -5) + LineEntity(18, -5, 20, -3.5) +
                               tip + LineEntity(18, 5, 20, 3.5) + LineEntity(0, 5, 18, 5)},
        {"a hexagon with its diagonals", hexagon},
        // The line across closes a loop with the tip; the outline has no left side, so opening
        // that loop would close nothing again.
        {"an open outline's loop through the line across", across + top + upper + tip + lower + bottom},
    };
    for (const auto& c : none) {
        DxfRun run;
        ASSERT_TRUE(LoadDxfText(R12Drawing(c.entities), run, false)) << c.what;
        EXPECT_EQ(run.summary.chamfers, 0) << c.what;
        EXPECT_FALSE(HasNote(run.summary.notes, "chamfer-between-chains")) << c.what;
        DxfRun asDrawn;
        drawingio::BuildOptions noCorners;
        noCorners.cornerFeatures = false;
        std::vector<std::array<double, 4>> held = HostLines();
        ASSERT_TRUE(LoadDxfText(R12Drawing(c.entities), asDrawn, false, noCorners)) << c.what;
        EXPECT_EQ(held, HostLines()) << c.what;  // the chains as they were
    }
    // Without corner features the chains are left as drawn.
    DxfRun run;
    drawingio::BuildOptions asDrawn;
    asDrawn.cornerFeatures = false;
    ASSERT_TRUE(LoadDxfText(R12Drawing(cases[0].entities), run, false, asDrawn));
    EXPECT_EQ(run.summary.chamfers, 0);
    EXPECT_FALSE(HasNote(run.summary.notes, "chamfer-between-chains"));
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
        {"fit points only: within a thousandth of its size", "71\n3\n11\n0\n21\n0\n11\n5\n21\n5\n11\n10\n21\n0\n", 8, 31},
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

    // A hole drawn through 12 fit points on a circle is drawn as that circle, not as the
    // 12-gon of its fit points: every piece is a short chord of it (the picture draws these).
    std::string fit = "0\nSPLINE\n8\n0\n70\n1\n71\n3\n";
    for (int i = 0; i <= 12; ++i)
        fit += "11\n" + std::to_string(50 + 4 * std::cos(i * std::numbers::pi / 6)) + "\n21\n" +
               std::to_string(20 + 4 * std::sin(i * std::numbers::pi / 6)) + "\n";
    ASSERT_TRUE(LoadDxfText(R12Drawing(fit), run, false)) << run.error;
    ASSERT_EQ(FreeCircles().size(), 1u);
    EXPECT_NEAR(FreeCircles()[0][2], 4, 1e-5);
    size_t pieces = 0;
    for (const drawingio::Shape& s : run.shapes.shapes) {
        if (s.kind != drawingio::ShapeKind::Line) continue;
        ++pieces;
        drawingio::Vec2 mid{(s.a.x + s.b.x) / 2, (s.a.y + s.b.y) / 2};
        EXPECT_NEAR(std::hypot(mid.x - 50, mid.y - 20), 4, 5e-4);
    }
    EXPECT_GT(pieces, 100u);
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

// Drawn a little off: corners that miss by 0.03 and 0.05 are joined (each join noted), the edge
// drawn twice is read once, and the outline closes with its chamfer.
TEST(ReadingSteps, JoinsNearMissesAndReadsDoubleEdgesOnce) {
    DxfRun run;
    ASSERT_TRUE(LoadDxf(SourcePath("tests/dxf/fixtures/drawn-off.dxf"), run, false)) << run.error;
    std::vector<const vex::Segment*> segs = Segments();
    ASSERT_EQ(segs.size(), 1u);
    EXPECT_TRUE(segs[0]->closed);
    EXPECT_EQ(segs[0]->elements.size(), 5u);
    EXPECT_EQ(run.summary.chamfers, 1);
    int joins = 0;
    for (const drawingio::Note& n : run.summary.notes) joins += n.code == "joined-gap";
    EXPECT_EQ(joins, 2);
    EXPECT_TRUE(HasNote(run.summary.notes, "merged-double"));
    // The missed corners meet where their lines cross, so the sides stay square.
    int corners = 0;
    for (size_t i = 0; i < segs[0]->elements.size(); ++i) {
        VexFigure f = Figure(*segs[0], i);
        for (vex::Point p : {vex::Point{f.u.line.x1, f.u.line.y1}, vex::Point{f.u.line.x2, f.u.line.y2}}) {
            auto at = [&](double x, double y) { return std::hypot(p.x - x, p.y - y) < 1e-9; };
            corners += at(120, 0) + at(0, 80);
            EXPECT_NE(p.x, 119.97);
            EXPECT_NE(p.y, 79.95);
        }
    }
    EXPECT_EQ(corners, 4);  // each corner is the end of one side and the start of the next
    // Gaps too wide to be a slip of the pen stay open: 1 on a 120 plate, and a gap over half the
    // length of the short piece at it.
    const struct { const char* what; std::string entities; } open[] = {
        {"wide gap", LineEntity(0, 0, 119, 0) + LineEntity(120, 0, 120, 80) +
                         LineEntity(120, 80, 0, 80) + LineEntity(0, 80, 0, 0)},
        {"short piece", LineEntity(0, 0, 120, 0) + LineEntity(120, 0, 120, 80) +
                            LineEntity(120, 80, 0, 80) + LineEntity(0, 80, 0, 0.1) +
                            LineEntity(0, 0.06, 0, 0.02)},
    };
    for (const auto& c : open) {
        ASSERT_TRUE(LoadDxfText(R12Drawing(c.entities), run, false)) << c.what;
        EXPECT_FALSE(HasNote(run.summary.notes, "joined-gap")) << c.what;
    }
}

// The part geometry falls into groups by their boxes, listed in reading order; centre lines
// join the group they cross and make none of their own.
TEST(ReadingSteps, GroupsPartsInReadingOrder) {
    DxfRun run;
    ASSERT_TRUE(LoadDxf(SourcePath("tests/dxf/fixtures/sheet-of-parts.dxf"), run, false)) << run.error;
    const auto& parts = run.summary.parts;
    ASSERT_EQ(parts.size(), 3u);
    const double boxes[3][4] = {{0, 40, 30, 70}, {50, 40, 90, 65}, {0, 0, 70, 20}};
    for (size_t i = 0; i < 3; ++i) {
        EXPECT_DOUBLE_EQ(parts[i].lo.x, boxes[i][0]) << i;
        EXPECT_DOUBLE_EQ(parts[i].lo.y, boxes[i][1]) << i;
        EXPECT_DOUBLE_EQ(parts[i].hi.x, boxes[i][2]) << i;
        EXPECT_DOUBLE_EQ(parts[i].hi.y, boxes[i][3]) << i;
    }
    EXPECT_EQ(parts[0].segments, 3);  // outline, circle, centre line

    // Two views are two groups; two concentric circles in a plate are a stepped hole of it.
    ASSERT_TRUE(LoadDxf(SourcePath("examples/two-views.dxf"), run, false));
    EXPECT_EQ(run.summary.parts.size(), 2u);
    ASSERT_TRUE(LoadDxfText(R12Drawing(Rectangle(0, 0, 50, 50) + CircleEntity(25, 25, 15, "0") +
                                       CircleEntity(25, 25, 10, "0")),
                            run, false));
    EXPECT_EQ(run.summary.parts.size(), 1u);
}

// Parts cut nested in each other are parts of their own although their boxes overlap: a block in
// an L's notch, a D-shaped disc in a plate's hole (its own hole with it). Each part knows its
// host segments, the centre line through the block among the block's.
TEST(ReadingSteps, NestedPartsAreGroupedByTheirOutlines) {
    DxfRun run;
    ASSERT_TRUE(LoadDxf(SourcePath("tests/dxf/fixtures/nested-parts.dxf"), run, false)) << run.error;
    const auto& parts = run.summary.parts;
    ASSERT_EQ(parts.size(), 4u);
    // The disc's box is its arc's circle's.
    const double boxes[4][4] = {{0, 0, 100, 100}, {60, 5, 95, 40}, {130, 0, 210, 80}, {155, 25, 185, 55}};
    const size_t owned[4] = {1, 2, 2, 2};  // L; block, centre line; plate, Ø50; disc, Ø5
    for (size_t i = 0; i < 4; ++i) {
        EXPECT_NEAR(parts[i].lo.x, boxes[i][0], 1e-6) << i;
        EXPECT_NEAR(parts[i].lo.y, boxes[i][1], 1e-6) << i;
        EXPECT_NEAR(parts[i].hi.x, boxes[i][2], 1e-6) << i;
        EXPECT_NEAR(parts[i].hi.y, boxes[i][3], 1e-6) << i;
        EXPECT_EQ(parts[i].segmentIds.size(), owned[i]) << i;
    }
    std::vector<int32_t> all;
    for (const auto& p : parts) all.insert(all.end(), p.segmentIds.begin(), p.segmentIds.end());
    std::sort(all.begin(), all.end());
    EXPECT_EQ(all, vex::TheHost().SegmentIds());  // each segment in exactly one part
    const vex::Segment* centre = vex::TheHost().FindSegment(parts[1].segmentIds.at(0));
    ASSERT_NE(centre, nullptr);
    EXPECT_EQ(centre->attributes, std::vector<int32_t>{vex::kCentreLineAttribute});

    // What stays one part: a pocket with a hole in its floor, outlines that touch or cross,
    // a block nearer the L than a hair, a shape under a third of the L's size beside it (a
    // letter or arrow drawn in strokes), bodies stacked in one view on layers of their own.
    // An outline in a pocket on the plate's own layer lies outside the material as in a hole,
    // and so does a disc with a bore of its own in a ring's bore; a lone disc there, or circles
    // filling a dot, stay holes of the ring.
    std::string l = LineEntity(0, 0, 50, 0) + LineEntity(50, 0, 50, 50) + LineEntity(50, 50, 100, 50) +
                    LineEntity(100, 50, 100, 100) + LineEntity(100, 100, 0, 100) + LineEntity(0, 100, 0, 0);
    std::string ring = CircleEntity(50, 50, 50, "0") + CircleEntity(50, 50, 35, "0") + Rectangle(5, 45, 12, 55) +
                       Rectangle(88, 45, 95, 55) + Rectangle(200, 0, 250, 50) + Rectangle(300, 0, 350, 50);
    std::string dot;
    for (int k = 1; k <= 6; ++k) dot += CircleEntity(50, 50, 5 * k, "0");
    const struct { const char* what; std::string entities; size_t parts; } cases[] = {
        {"pocket with a hole", Rectangle(0, 0, 100, 60) + Rectangle(20, 10, 80, 50) + CircleEntity(50, 30, 5, "0"), 1},
        {"outlines sharing an edge", Rectangle(0, 0, 50, 50) + Rectangle(50, 10, 80, 40), 1},
        {"outlines crossing", Rectangle(0, 0, 60, 20) + Rectangle(20, -10, 40, 30), 1},
        {"block a hair off the L", l + Rectangle(50.05, 0, 90, 40.05), 1},
        {"block clear of the L", l + Rectangle(60, 10, 95, 45), 2},
        {"a small shape in the L's notch", l + Rectangle(70, 20, 90, 40), 1},
        {"stacked bodies", Rectangle(0, 0, 100, 100, "PLATE") + CircleEntity(50, 50, 40, "BODY") +
                               Rectangle(30, 30, 70, 70, "FAN"), 1},
        {"outline in a hole, one layer", Rectangle(0, 0, 100, 100) + CircleEntity(50, 50, 40, "0") +
                                             Rectangle(30, 30, 70, 70), 2},
        {"outline in a pocket, one layer", Rectangle(0, 0, 100, 100) + Rectangle(10, 10, 90, 90) +
                                               Rectangle(30, 30, 70, 70), 2},
        {"circle in a hole", Rectangle(0, 0, 100, 100) + CircleEntity(50, 50, 40, "0") +
                                 CircleEntity(40, 50, 10, "0"), 1},
        // A ring with two slots, and two plates far off.
        {"disc with a bore in a ring's bore", ring + CircleEntity(50, 50, 25, "0") + CircleEntity(50, 50, 10, "0"), 4},
        {"lone disc in a ring's bore", ring + CircleEntity(50, 50, 25, "0"), 3},
        {"dot filled with rings", ring + dot, 3},
    };
    for (const auto& c : cases) {
        ASSERT_TRUE(LoadDxfText(R12Drawing(c.entities), run, false)) << c.what;
        EXPECT_EQ(run.summary.parts.size(), c.parts) << c.what;
    }
}

// The groups of random drawings of circles, close and far apart, against the grouping rule done
// the plain way: every pair of boxes compared, groups merged while any two meet, then reading
// order. Circles far out make the drawing's box many times the cells there are items. (Far out
// the drawing's six digits hold whole numbers only.)
TEST(ReadingSteps, GroupsPartsAsEveryPairComparedWould) {
    struct Box {
        double x0, y0, x1, y1;
        int segments = 1;
        bool Meets(const Box& o, double m) const {
            return x0 <= o.x1 + m && o.x0 <= x1 + m && y0 <= o.y1 + m && o.y0 <= y1 + m;
        }
        void Merge(const Box& o) {
            x0 = std::min(x0, o.x0), y0 = std::min(y0, o.y0), x1 = std::max(x1, o.x1), y1 = std::max(y1, o.y1);
            segments += o.segments;
        }
    };
    std::mt19937 random(2026);
    std::uniform_real_distribution<double> place(0.0, 100.0), radius(0.5, 5.0), far(1e4, 1e5);
    auto at = [](double v) { return std::round(v * 1000) / 1000; };
    for (int drawing = 0; drawing < 2000; ++drawing) {
        std::vector<Box> items;
        std::string entities;
        // Every tenth drawing a grid of 300 circles, neighbours touching here and there: more
        // groups than are merged again by their boxes.
        bool grid = drawing % 10 == 9;
        int circles = grid ? 300 : 1 + drawing % 40;
        for (int k = 0; k < circles; ++k) {
            bool out = drawing % 5 == 0 && k == 0;
            double x = out ? std::round(far(random)) : at(place(random)), y = at(place(random)), r = at(radius(random));
            if (grid) {
                x = 10.0 * (k % 20);
                y = 10.0 * (k / 20);
                r = at(0.5 + radius(random) / 4.5 * 4.6);
            }
            entities += CircleEntity(x, y, r, "0");
            items.push_back({x - r, y - r, x + r, y + r});
        }
        Box all = items[0];
        for (const Box& b : items) all.Merge(b);
        double margin = 1e-3 * std::hypot(all.x1 - all.x0, all.y1 - all.y0);
        std::vector<size_t> parent(items.size());
        std::iota(parent.begin(), parent.end(), 0);
        auto find = [&](size_t i) {
            while (parent[i] != i) i = parent[i];
            return i;
        };
        for (size_t i = 0; i < items.size(); ++i)
            for (size_t j = 0; j < i; ++j)
                if (items[i].Meets(items[j], margin)) parent[find(i)] = find(j);
        std::vector<Box> groups;
        std::vector<long> index(items.size(), -1);
        for (size_t i = 0; i < items.size(); ++i) {
            size_t root = find(i);
            if (index[root] < 0) {
                index[root] = static_cast<long>(groups.size());
                groups.push_back(items[i]);
            } else {
                groups[static_cast<size_t>(index[root])].Merge(items[i]);
            }
        }
        // Past 200 groups (a sheet of parts) the boxes are not merged again.
        for (bool merged = true; merged && groups.size() > 1 && groups.size() < 200;) {
            merged = false;
            for (size_t a = 0; a < groups.size() && !merged; ++a)
                for (size_t b = a + 1; b < groups.size() && !merged; ++b)
                    if (groups[a].Meets(groups[b], margin)) {
                        groups[a].Merge(groups[b]);
                        groups.erase(groups.begin() + static_cast<long>(b));
                        merged = true;
                    }
        }
        std::sort(groups.begin(), groups.end(), [](const Box& a, const Box& b) { return a.y1 > b.y1; });
        std::vector<Box> ordered;
        std::vector<bool> taken(groups.size(), false);
        for (size_t i = 0; i < groups.size(); ++i) {
            if (taken[i]) continue;
            std::vector<Box> row;
            for (size_t j = i; j < groups.size(); ++j)
                if (!taken[j] && groups[j].y1 >= groups[i].y0) {
                    taken[j] = true;
                    row.push_back(groups[j]);
                }
            std::sort(row.begin(), row.end(), [](const Box& a, const Box& b) { return a.x0 < b.x0; });
            ordered.insert(ordered.end(), row.begin(), row.end());
        }

        DxfRun run;
        ASSERT_TRUE(LoadDxfText(R12Drawing(entities), run, false)) << run.error;
        const auto& parts = run.summary.parts;
        ASSERT_EQ(parts.size(), ordered.size()) << "drawing " << drawing;
        for (size_t g = 0; g < parts.size(); ++g) {
            EXPECT_EQ(parts[g].lo.x, ordered[g].x0) << "drawing " << drawing << " group " << g;
            EXPECT_EQ(parts[g].lo.y, ordered[g].y0) << "drawing " << drawing << " group " << g;
            EXPECT_EQ(parts[g].hi.x, ordered[g].x1) << "drawing " << drawing << " group " << g;
            EXPECT_EQ(parts[g].hi.y, ordered[g].y1) << "drawing " << drawing << " group " << g;
            EXPECT_EQ(parts[g].segments, ordered[g].segments) << "drawing " << drawing << " group " << g;
        }
    }
}

// A sheet's border, frame and title block drawn on layer 0 are left out; a plate whose pocket
// looks like a frame, or whose holes come close to its edge, is the part.
TEST(ReadingSteps, LeavesOutTheSheetNotThePart) {
    DxfRun run;
    ASSERT_TRUE(LoadDxf(SourcePath("tests/dxf/fixtures/border-sheet.dxf"), run, false)) << run.error;
    EXPECT_EQ(Contours(), 1u);
    EXPECT_EQ(FreeCircles().size(), 4u);
    EXPECT_TRUE(HasNote(run.summary.notes, "left-out-border"));
    ASSERT_EQ(run.summary.parts.size(), 1u);
    EXPECT_DOUBLE_EQ(run.summary.parts[0].hi.x - run.summary.parts[0].lo.x, 120);

    const struct { const char* what; std::string entities; } parts[] = {
        {"plate with a pocket", Rectangle(0, 0, 100, 60) + Rectangle(5, 5, 95, 55) +
                                    CircleEntity(20, 30, 3, "0") + CircleEntity(80, 30, 3, "0")},
        {"A3 plate with holes at its edge", Rectangle(0, 0, 420, 297) + Rectangle(10, 10, 410, 287) +
                                                CircleEntity(12, 150, 1.5, "0")},
        {"rectangle alone", Rectangle(0, 0, 420, 297)},
    };
    for (const auto& c : parts) {
        ASSERT_TRUE(LoadDxfText(R12Drawing(c.entities), run, false)) << c.what;
        EXPECT_FALSE(HasNote(run.summary.notes, "left-out-border")) << c.what;
        EXPECT_EQ(run.summary.leftOut, 0) << c.what;
    }
}

// A run of short collinear lines with regular gaps is a dashed line, not part geometry, unless
// its layer names an outline; a comb's teeth, whose tops line up with regular gaps but meet
// their flanks, are the part.
TEST(ReadingSteps, ReadsRunsOfDashesAsDashedLines) {
    std::string dashes, outlineDashes;
    for (int k = 0; k < 12; ++k) {
        dashes += LineEntity(5 + 8 * k, 20, 10 + 8 * k, 20);
        outlineDashes += LineEntity(5 + 8 * k, 10, 10 + 8 * k, 10, "Outline");
    }
    DxfRun run;
    ASSERT_TRUE(LoadDxfText(R12Drawing(Rectangle(0, 0, 100, 40) + dashes), run, false));
    EXPECT_EQ(Contours(), 1u);
    EXPECT_EQ(run.summary.leftOut, 12);
    EXPECT_TRUE(HasNote(run.summary.notes, "dashed-line"));

    ASSERT_TRUE(LoadDxfText(R12Drawing(Rectangle(0, 0, 100, 40) + outlineDashes), run, false));
    EXPECT_EQ(Contours(), 13u);

    std::string comb = LineEntity(0, 0, 100, 0) + LineEntity(100, 0, 100, 20) + LineEntity(0, 20, 0, 0);
    for (int k = 0; k < 10; ++k) {
        double x = 100 - 10 * k;
        comb += LineEntity(x, 20, x - 5, 20) + LineEntity(x - 5, 20, x - 5, 25) +
                LineEntity(x - 5, 25, x - 10, 25) + LineEntity(x - 10, 25, x - 10, 20);
    }
    ASSERT_TRUE(LoadDxfText(R12Drawing(comb), run, false));
    EXPECT_EQ(run.summary.leftOut, 0);
    ASSERT_EQ(Contours(), 1u);
    EXPECT_TRUE(Segments()[0]->closed);
}

// An outline's edges a hair off square are set on the axis at their outer end: the step the
// lean would make is gone, and the outline's extents stay as drawn.
TEST(ReadingSteps, SetsEdgesAHairOffSquareOnTheAxis) {
    // 100 x 50, the top rising 0.01 to the right, the right side 0.02 off upright.
    std::string entities = LineEntity(0, 0, 100.02, 0) + LineEntity(100.02, 0, 100, 50.01) +
                           LineEntity(100, 50.01, 0, 50) + LineEntity(0, 50, 0, 0);
    DxfRun run;
    ASSERT_TRUE(LoadDxfText(R12Drawing(entities), run, false));
    ASSERT_EQ(Segments().size(), 1u);
    const vex::Segment& s = *Segments()[0];
    std::vector<double> xs, ys;
    for (size_t i = 0; i < s.elements.size(); ++i) {
        VexFigure f = Figure(s, i);
        EXPECT_TRUE(f.u.line.x1 == f.u.line.x2 || f.u.line.y1 == f.u.line.y2) << i;
        xs.push_back(f.u.line.x1);
        ys.push_back(f.u.line.y1);
    }
    EXPECT_DOUBLE_EQ(*std::max_element(xs.begin(), xs.end()), 100.02);
    EXPECT_DOUBLE_EQ(*std::max_element(ys.begin(), ys.end()), 50.01);
    EXPECT_TRUE(HasNote(run.summary.notes, "squared-edge"));

    // A real slope (1 in 100) stays a slope.
    ASSERT_TRUE(LoadDxfText(R12Drawing(LineEntity(0, 0, 100, 0) + LineEntity(100, 0, 100, 51) +
                                       LineEntity(100, 51, 0, 50) + LineEntity(0, 50, 0, 0)),
                            run, false));
    EXPECT_FALSE(HasNote(run.summary.notes, "squared-edge"));
}

// Open chains and lone lines a hair off square are held as the same drawing drawn square: set on
// the end further from the middle of the outline around them (or of their own chain), so the
// methods see one level where the drawing has two 0.01 apart and every extent stays as drawn.
// A lone line with nothing around it, a line beside an arc and a real slope stay as drawn.
TEST(ReadingSteps, SetsOpenChainsAndLinesAHairOffSquareOnTheAxis) {
    // A stepped plate 100 x 50.01 whose outline does not close (1 apart at the lower left, too wide
    // to join), its upper left flat rising 0.01 to the left; a line across inside it.
    const std::string leaning = LineEntity(1, 0, 100, 0) + LineEntity(100, 0, 100, 30) +
                                LineEntity(100, 30, 60, 30) + LineEntity(60, 30, 60, 50) +
                                LineEntity(60, 50, 0, 50.01) + LineEntity(0, 50.01, 0, 2);
    const std::string square = LineEntity(1, 0, 100, 0) + LineEntity(100, 0, 100, 30) +
                               LineEntity(100, 30, 60, 30) + LineEntity(60, 30, 60, 50.01) +
                               LineEntity(60, 50.01, 0, 50.01) + LineEntity(0, 50.01, 0, 2);
    const std::string plate = Rectangle(0, 0, 100, 50);
    const struct { const char* what; std::string drawn, held; bool noted; } cases[] = {
        {"an open outline's flat", leaning, square, true},
        {"a line inside an open outline", square + LineEntity(10, 20, 50, 20.02),
         square + LineEntity(10, 20, 50, 20), true},
        {"a line inside a closed outline, upright", plate + LineEntity(80.01, 5, 80, 45),
         plate + LineEntity(80.01, 5, 80.01, 45), true},
        {"a line alone", LineEntity(0, 0, 100, 0.05), LineEntity(0, 0, 100, 0.05), false},
        {"a line beside an arc",
         "0\nARC\n8\n0\n10\n0\n20\n10\n30\n0\n40\n10\n50\n180\n51\n270\n" +
             LineEntity(0, 0, 100, 0.05) + LineEntity(100, 0.05, 100, 30),
         "0\nARC\n8\n0\n10\n0\n20\n10\n30\n0\n40\n10\n50\n180\n51\n270\n" +
             LineEntity(0, 0, 100, 0.05) + LineEntity(100, 0.05, 100, 30),
         false},
        {"a slope of 1 in 100", square + LineEntity(10, 20, 50, 20.4),
         square + LineEntity(10, 20, 50, 20.4), false},
    };
    for (const auto& c : cases) {
        DxfRun run;
        ASSERT_TRUE(LoadDxfText(R12Drawing(c.held), run, false)) << c.what;
        std::vector<std::array<double, 4>> expected = HostLines();
        ASSERT_TRUE(LoadDxfText(R12Drawing(c.drawn), run, false)) << c.what;
        std::vector<std::array<double, 4>> held = HostLines();
        ASSERT_EQ(held.size(), expected.size()) << c.what;
        for (size_t i = 0; i < held.size(); ++i)
            for (size_t k = 0; k < 4; ++k) EXPECT_DOUBLE_EQ(held[i][k], expected[i][k]) << c.what << " line " << i;
        EXPECT_EQ(HasNote(run.summary.notes, "squared-open-edge"), c.noted) << c.what;
    }
}

// A lone title box beside the part (a rectangle of texts and table lines) is left out, so it
// makes no second view (as a table when it has rows and columns); a plate with a text label is
// still a part.
TEST(ReadingSteps, LeavesOutALoneTitleBox) {
    auto text = [](double x, double y, const char* t) {
        std::ostringstream o;
        o << "0\nTEXT\n8\n0\n10\n" << x << "\n20\n" << y << "\n30\n0\n40\n3\n1\n" << t << "\n";
        return o.str();
    };
    std::string part = Rectangle(0, 0, 100, 60) + CircleEntity(50, 30, 5, "0");
    std::string box = Rectangle(120, 0, 200, 30) + LineEntity(120, 15, 200, 15) +
                      LineEntity(160, 0, 160, 15) + text(122, 20, "BRACKET") + text(122, 5, "1:1") +
                      text(162, 5, "A-42");
    DxfRun run;
    ASSERT_TRUE(LoadDxfText(R12Drawing(part + box), run, false));
    EXPECT_EQ(Contours(), 1u);
    EXPECT_EQ(FreeCircles().size(), 1u);
    EXPECT_TRUE(HasNote(run.summary.notes, "left-out-table"));  // rows and columns: a table
    ASSERT_EQ(run.summary.parts.size(), 1u);

    // Rows only, no column line: no table, but a title box all the same.
    std::string rows = Rectangle(120, 0, 200, 30) + LineEntity(120, 15, 200, 15) +
                       text(122, 20, "BRACKET") + text(122, 5, "1:1");
    ASSERT_TRUE(LoadDxfText(R12Drawing(part + rows), run, false));
    EXPECT_EQ(Contours(), 1u);
    EXPECT_TRUE(HasNote(run.summary.notes, "left-out-title-box"));
    EXPECT_FALSE(HasNote(run.summary.notes, "left-out-table"));
    ASSERT_EQ(run.summary.parts.size(), 1u);

    std::string labelled = Rectangle(120, 0, 200, 30) + text(122, 20, "PART 7") + text(122, 5, "STEEL");
    ASSERT_TRUE(LoadDxfText(R12Drawing(part + labelled), run, false));
    EXPECT_EQ(Contours(), 2u);
    EXPECT_FALSE(HasNote(run.summary.notes, "left-out-title-box"));
}

namespace {

// The box of a drawn text: lower left corner, width, height, angle.
std::vector<std::array<double, 5>> DrawnTexts() {
    std::vector<std::array<double, 5>> out;
    const vex::Host& host = vex::TheHost();
    for (size_t i = 0; i < host.DrawnShapeCount(); ++i) {
        const VexFigure& f = host.DrawnShape(i);
        if (f.kind == VEX_FIG_TEXT) out.push_back({f.u.v[0], f.u.v[1], f.u.v[2], f.u.v[3], f.u.v[4]});
    }
    return out;
}

std::string TextEntity(const std::string& kind, double x, double y, double h, const std::string& text,
                       const std::string& more = "", const std::string& layer = "0") {
    return "0\n" + kind + "\n8\n" + layer + "\n10\n" + std::to_string(x) + "\n20\n" + std::to_string(y) +
           "\n40\n" + std::to_string(h) + "\n" + "1" + "\n" + text + "\n" + more;
}

std::string Text(double x, double y, double height, const std::string& t) {
    std::ostringstream o;
    o << "0\nTEXT\n8\n0\n10\n" << x << "\n20\n" << y << "\n30\n0\n40\n" << height << "\n1\n" << t << "\n";
    return o.str();
}

// A table drawn as an exploded one: its row lines across, its column lines between them, and a
// text in every cell (columns from x, rows from the top y down).
std::string Table(double x, double top, const std::vector<double>& columns,
                  const std::vector<double>& rows, double height) {
    std::vector<double> xs{x}, ys{top};
    for (double w : columns) xs.push_back(xs.back() + w);
    for (double h : rows) ys.push_back(ys.back() - h);
    std::string s;
    for (double y : ys) s += LineEntity(xs.front(), y, xs.back(), y);
    for (double cx : xs)
        for (size_t k = 0; k + 1 < ys.size(); ++k) s += LineEntity(cx, ys[k], cx, ys[k + 1]);
    for (size_t k = 0; k + 1 < ys.size(); ++k)
        for (size_t j = 0; j + 1 < xs.size(); ++j)
            s += Text(xs[j] + 1, (ys[k] + ys[k + 1] - height) / 2, height,
                      "R" + std::to_string(k) + "C" + std::to_string(j));
    return s;
}

}  // namespace

// What the drawing shows besides the part reaches the host as drawn shapes, which no segment
// holds and no pick selects: texts as their boxes, placed by their alignment, and the lines of
// a frame; nothing on a layer switched off or on Defpoints.
TEST(ReadingSteps, HandsTheHostWhatTheDrawingShowsBesidesThePart) {
    const std::string tables =
        "0\nTABLE\n2\nLAYER\n70\n2\n"
        "0\nLAYER\n2\nHIDDENLAYER\n70\n0\n62\n-7\n6\nCONTINUOUS\n"
        "0\nLAYER\n2\nDefpoints\n70\n0\n62\n7\n6\nCONTINUOUS\n0\nENDTAB\n";
    const std::string entities =
        Rectangle(0, 0, 40, 20) +
        TextEntity("TEXT", 50, 10, 2.0, "AB") +                                   // left, on its baseline
        TextEntity("TEXT", 50, 30, 2.0, "AB", "72\n2\n11\n50\n21\n30\n") +         // right aligned
        TextEntity("TEXT", 50, 50, 2.0, "AB", "50\n90\n") +                        // turned a quarter
        TextEntity("TEXT", 40, 70, 2.0, "AB", "72\n5\n11\n50\n21\n70\n") +         // fitted from 40 to 50
        TextEntity("MTEXT", 80, 10, 2.0, "A\\PB", "71\n1\n") +                     // two lines from the top left
        TextEntity("TEXT", 90, 10, 2.0, "off", "", "HIDDENLAYER") + TextEntity("TEXT", 90, 20, 2.0, "dp", "", "Defpoints") +
        LineEntity(-10, -10, 60, -10, "BORDER");
    DxfRun run;
    ASSERT_TRUE(LoadDxfText(R12Drawing(entities, tables), run, false)) << run.error;
    EXPECT_EQ(Contours(), 1u);
    const auto texts = DrawnTexts();
    ASSERT_EQ(texts.size(), 5u);
    const double w = drawingio::TextWidth(L"AB", 2.0) * 4.0 / 3.0;  // as a stroke font draws it
    struct Case {
        double x, y, width, height, angle;
    };
    const double quarter = std::numbers::pi / 2;
    const Case expected[5] = {
        {50, 10 - 0.5, w, 2.5, 0.0},
        {50 - w, 30 - 0.5, w, 2.5, 0.0},
        {50 + 0.5, 50, w, 2.5, quarter},  // the descent lies right of a text turned upward
        {50 - w, 70 - 0.5, w, 2.5, 0.0},  // by its end point, as the picture draws it
        {80, 10 - (2.0 * 2.667 + 0.5), drawingio::TextWidth(L"A", 2.0) * 4.0 / 3.0, 2.0 * 2.667 + 0.5, 0.0},
    };
    for (size_t i = 0; i < 5; ++i) {
        SCOPED_TRACE(i);
        EXPECT_NEAR(texts[i][0], expected[i].x, 1e-6);
        EXPECT_NEAR(texts[i][1], expected[i].y, 1e-6);
        EXPECT_NEAR(texts[i][2], expected[i].width, 1e-6);
        EXPECT_NEAR(texts[i][3], expected[i].height, 1e-6);
        EXPECT_NEAR(texts[i][4], expected[i].angle, 1e-6);
    }
    int lines = 0;
    for (size_t i = 0; i < vex::TheHost().DrawnShapeCount(); ++i)
        lines += vex::TheHost().DrawnShape(i).kind == VEX_FIG_LINE;
    EXPECT_EQ(lines, 1);  // the border line; the plate is part geometry
    EXPECT_EQ(vex::TheHost().WindowPick(), 1);  // drawn shapes are never picked
}

// Title blocks, parts lists and revision tables standing free (beside the part, in a frame's
// corner with a gap, holding a projection symbol in a cell) are left out with a note each; a
// plate whose holes hold their numbers, a nest of labelled parts sharing their cut lines, a table
// the part runs into, ribs with holes in several cells and a table alone stay the part.
TEST(ReadingSteps, LeavesOutTablesStandingFree) {
    const std::string plate = Rectangle(0, 0, 100, 60) + CircleEntity(20, 30, 4, "0") +
                              CircleEntity(80, 30, 4, "0");
    const std::string partsList = Table(130, 60, {10, 50, 15}, {7, 7, 7, 7}, 3.5);
    const std::string a3 = Rectangle(-40, -40, 380, 257) + Rectangle(-20, -30, 370, 247);
    const struct {
        const char* what;
        std::string entities;
        int tables;  // notes of tables left out; when some, the plate alone remains
        bool border;
    } cases[] = {
        {"parts list beside the plate", plate + partsList, 1, false},
        {"parts list drawn twice over itself", plate + partsList + partsList, 1, false},
        {"parts list and revision table in an A3 frame, clear of it",
         a3 + plate + partsList + Table(270, 244, {10, 60, 25}, {6, 6, 6}, 2.5), 2, true},
        {"title block with a projection symbol in a cell",
         plate + Table(150, 24, {30, 50, 25}, {8, 8, 8}, 3) + CircleEntity(249, 4, 2.5, "0") +
             CircleEntity(249, 4, 1.2, "0"),
         1, false},
        {"plate with numbered holes and a labelled pocket",
         plate + Text(20, 30, 3, "1") + Text(80, 30, 3, "2") + Rectangle(40, 20, 60, 40) +
             Text(42, 29, 2.5, "POCKET"),
         0, false},
        {"nest of labelled parts sharing cut lines",
         plate + Table(120, 80, {50, 50, 50}, {40, 40}, 5), 0, false},
        {"A3 sheet whose title block joins the frame round the plate",
         Rectangle(-40, -40, 380, 257) + Table(240, -10, {40, 50, 50}, {10, 10, 10}, 3.5) + plate, 0, true},
        {"table the plate runs into", plate + Table(90, 50, {10, 50, 15}, {7, 7, 7}, 3.5), 0, false},
        {"plate ribbed into cells, a hole in two of them",
         Table(0, 60, {40, 40}, {30, 30}, 6) + CircleEntity(30, 45, 4, "0") +
             CircleEntity(70, 15, 4, "0") + Rectangle(120, 0, 160, 40),
         0, false},
        {"a table alone", partsList, 0, false},
    };
    for (const auto& c : cases) {
        DxfRun run;
        ASSERT_TRUE(LoadDxfText(R12Drawing(c.entities), run, false)) << c.what;
        int tables = 0;
        for (const drawingio::Note& n : run.summary.notes) tables += n.code == "left-out-table";
        EXPECT_EQ(tables, c.tables) << c.what;
        EXPECT_EQ(HasNote(run.summary.notes, "left-out-border"), c.border) << c.what;
        if (c.tables == 0 && !c.border) EXPECT_EQ(run.summary.leftOut, 0) << c.what;
        if (c.tables == 0 && !c.border) continue;
        EXPECT_EQ(Contours(), 1u) << c.what;
        EXPECT_EQ(FreeCircles().size(), 2u) << c.what;
        ASSERT_EQ(run.summary.parts.size(), 1u) << c.what;
        EXPECT_DOUBLE_EQ(run.summary.parts[0].hi.x - run.summary.parts[0].lo.x, 100) << c.what;
    }

    // Each note says where the table stands.
    DxfRun run;
    ASSERT_TRUE(LoadDxfText(R12Drawing(plate + partsList), run, false));
    ASSERT_FALSE(run.summary.notes.empty());
    for (const drawingio::Note& n : run.summary.notes)
        if (n.code == "left-out-table") EXPECT_EQ(n.where, "130,32 to 205,60");
}

// A sheet whose frame has a strip of boxes outside it on the binding side, and whose title block
// holds lettering drawn as strokes: the frame is found by its long lines, the lettering goes with
// the title block, and the plate alone remains. A plate running into the title block keeps the
// hole that lies within the block's box.
TEST(ReadingSteps, LeavesOutAFrameWithAStripOutsideIt) {
    std::string sheet = Rectangle(0, 0, 420, 297) + Rectangle(20, 5, 415, 292);
    for (double x : {8.0, 13.0}) sheet += LineEntity(x, 5, x, 150) + LineEntity(x, 172, x, 292);
    for (double y : {5.0, 60.0, 100.0, 150.0, 172.0, 220.0, 292.0}) sheet += LineEntity(8, y, 20, y);
    sheet += LineEntity(230, 5, 230, 60) + LineEntity(230, 60, 415, 60) + LineEntity(230, 30, 415, 30) +
             LineEntity(300, 5, 300, 60);
    std::string lettering = CircleEntity(320, 45, 1, "0");
    for (int k = 0; k < 6; ++k)
        lettering += LineEntity(235 + k * 4, 12, 237 + k * 4, 16) + LineEntity(237 + k * 4, 16, 239 + k * 4, 12);
    const std::string plate = Rectangle(100, 120, 220, 200) + CircleEntity(110, 130, 4.5, "0") +
                              CircleEntity(210, 190, 4.5, "0");
    DxfRun run;
    ASSERT_TRUE(LoadDxfText(R12Drawing(sheet + lettering + plate), run, false));
    EXPECT_TRUE(HasNote(run.summary.notes, "left-out-border"));
    EXPECT_EQ(Contours(), 1u);
    EXPECT_EQ(FreeCircles().size(), 2u);
    ASSERT_EQ(run.summary.parts.size(), 1u);
    EXPECT_DOUBLE_EQ(run.summary.parts[0].hi.x - run.summary.parts[0].lo.x, 120);

    // A column line that ends on rows mid-way (T joints) and crosses another belongs to the title
    // block too, and the lettering on either side of it goes with it.
    std::string column = LineEntity(360, 30, 360, 60) + LineEntity(300, 50, 415, 50) +
                         LineEntity(365, 35, 367, 39) + LineEntity(355, 35, 357, 39);
    ASSERT_TRUE(LoadDxfText(R12Drawing(sheet + lettering + column + plate), run, false));
    EXPECT_EQ(Contours(), 1u);
    ASSERT_EQ(run.summary.parts.size(), 1u);
    EXPECT_DOUBLE_EQ(run.summary.parts[0].hi.x - run.summary.parts[0].lo.x, 120);

    const std::string intoTheBlock = Rectangle(200, 20, 330, 100) + CircleEntity(250, 45, 3, "0") +
                                     CircleEntity(210, 80, 3, "0");
    ASSERT_TRUE(LoadDxfText(R12Drawing(sheet + lettering + intoTheBlock), run, false));
    bool kept = false;
    for (const auto& c : FreeCircles()) kept |= c[0] == 250 && c[1] == 45 && c[2] == 3;
    EXPECT_TRUE(kept);
    size_t outlines = 0;  // the plate crosses the block's lines but is not joined to them
    for (const vex::Segment* seg : Segments())
        if (seg->closed && seg->elements.size() == 4) ++outlines;
    EXPECT_EQ(outlines, 1u);
}

// A circle drawn as a centre line, by its layer or its linetype (a shaft's centre mark, a pitch
// circle round a bore), is no part geometry: it is shown as drawn but never picked, so it gets
// no diameter callout and makes no counterbore of the bore it surrounds. A bore drawn plainly
// beside it stays a free circle with its callout.
TEST(ReadingSteps, LeavesOutCirclesDrawnAsCentreLines) {
    auto circle = [](double x, double y, double r, const std::string& layer, const std::string& linetype) {
        return "0\nCIRCLE\n8\n" + layer + "\n" + (linetype.empty() ? "" : "6\n" + linetype + "\n") +
               "10\n" + std::to_string(x) + "\n20\n" + std::to_string(y) + "\n30\n0\n40\n" +
               std::to_string(r) + "\n";
    };
    const std::string entities = Rectangle(0, 0, 60, 40) + circle(20, 20, 5, "0", "") +
                                 circle(20, 20, 12, "0", "CENTER") +
                                 circle(45, 20, 3, "shaft_center", "") +
                                 LineEntity(41, 20, 49, 20, "shaft_center") +
                                 LineEntity(45, 16, 45, 24, "shaft_center");
    DxfRun run;
    ASSERT_TRUE(LoadDxfText(R12Drawing(entities), run, false)) << run.error;
    const auto circles = FreeCircles();
    ASSERT_EQ(circles.size(), 1u);
    EXPECT_DOUBLE_EQ(circles[0][2], 5.0);
    EXPECT_TRUE(vex::TheHost().HoleIds().empty());
    int shown = 0;
    for (size_t i = 0; i < vex::TheHost().DrawnShapeCount(); ++i)
        shown += vex::TheHost().DrawnShape(i).kind == VEX_FIG_CIRCLE;
    EXPECT_EQ(shown, 2);

    ASSERT_TRUE(LoadDxfText(R12Drawing(entities), run)) << run.error;
    std::vector<double> diameters;
    for (const vex::Dimension& d : vex::TheHost().Dimensions())
        if (d.kind == vex::DimensionKind::Diameter || d.kind == vex::DimensionKind::Hole)
            diameters.push_back(d.value);
    EXPECT_THAT(diameters, ::testing::ElementsAre(10.0));
}

namespace {

std::string SymbolArc(double cx, double cy, double r, double a1, double a2) {
    std::ostringstream o;
    o.precision(17);
    o << "0\nARC\n8\n0\n10\n" << cx << "\n20\n" << cy << "\n30\n0\n40\n" << r << "\n50\n" << a1 << "\n51\n"
      << a2 << "\n";
    return o.str();
}

// The general surface-roughness mark as LibreCAD's sheets draw it: a tick, and a smaller tick
// in brackets, at (x, y) its lower left.
std::string RoughnessMark(double x, double y) {
    return LineEntity(x + 2.5, y, x + 6.5, y + 6.9) + LineEntity(x + 2.5, y, x, y + 4.3) +
           LineEntity(x + 11.6, y, x + 15.6, y + 6.9) + LineEntity(x + 11.6, y, x + 9.1, y + 4.3) +
           SymbolArc(x + 12.7, y + 2.6, 5.3, 150, 210) + SymbolArc(x + 10.8, y + 2.6, 5.3, -30, 30);
}

}  // namespace

// On a framed sheet, small open groups of lines and arcs in the margin (a roughness mark in the
// corner, an underline beside a note) are left out with a note each; what is closed, holds a
// circle, stands near the part or lies on a sheet without a frame stays.
TEST(ReadingSteps, LeavesOutSymbolsDrawnInAFramedSheetsMargin) {
    const std::string border = Rectangle(0, 0, 420, 297);
    const std::string frame = Rectangle(20, 5, 415, 292);
    const std::string titleBlock = LineEntity(230, 5, 230, 60) + LineEntity(230, 60, 415, 60) +
                                   LineEntity(230, 30, 415, 30) + LineEntity(300, 5, 300, 60);
    const std::string plate = Rectangle(160, 118, 260, 178) + CircleEntity(180, 148, 5, "0") +
                              CircleEntity(240, 148, 5, "0");
    const std::string sheet = border + frame + titleBlock + plate;
    const struct {
        const char* what;
        std::string entities;
        int symbols;  // symbols left out; when some, the plate alone remains
        bool lettering = false;  // left out as strokes beside the part instead
    } cases[] = {
        {"roughness mark in the upper right corner", sheet + RoughnessMark(388, 272), 1},
        {"roughness mark and an underline beside a note",
         sheet + RoughnessMark(388, 272) + LineEntity(395, 82, 399.6, 82), 2},
        {"roughness mark on a sheet without a frame", border + titleBlock + plate + RoughnessMark(388, 272), 0,
         true},
        {"roughness mark beside a plate with no sheet", plate + RoughnessMark(388, 272), 0, true},
        {"small closed part in the margin", sheet + Rectangle(390, 270, 400, 280), 0},
        {"projection symbol with its circles in the margin",
         sheet + LineEntity(380, 270, 395, 274) + LineEntity(380, 280, 395, 276) + CircleEntity(402, 275, 4, "0"),
         0},
        {"roughness mark next to the part", sheet + RoughnessMark(262, 180), 0, true},
        {"open bracket as large as the part in the margin",
         sheet + LineEntity(30, 200, 30, 280) + LineEntity(30, 280, 130, 280), 0},
    };
    for (const auto& c : cases) {
        DxfRun run;
        ASSERT_TRUE(LoadDxfText(R12Drawing(c.entities), run, false)) << c.what;
        int symbols = 0;
        for (const drawingio::Note& n : run.summary.notes)
            if (n.code == "left-out-sheet-symbol") ++symbols;
        EXPECT_EQ(symbols, c.symbols) << c.what;
        // The notes count their shapes in words: the underline is "1 shape", the mark "6 shapes".
        for (const drawingio::Note& n : run.summary.notes)
            if (n.code == "left-out-sheet-symbol")
                EXPECT_THAT(n.text, ::testing::ContainsRegex("\\((1 shape|[2-9] shapes|[0-9][0-9]+ shapes), "))
                    << n.text;
        if (c.symbols > 0) {
            EXPECT_EQ(Contours(), 1u) << c.what;
            EXPECT_EQ(FreeCircles().size(), 2u) << c.what;
            ASSERT_EQ(run.summary.parts.size(), 1u) << c.what;
            EXPECT_DOUBLE_EQ(run.summary.parts[0].hi.x - run.summary.parts[0].lo.x, 100) << c.what;
        } else {
            if (c.lettering) EXPECT_TRUE(HasNote(run.summary.notes, "left-out-lettering")) << c.what;
            else EXPECT_GT(run.summary.parts.size(), 1u) << c.what;
        }
    }
}

// A sheet with nothing drawn on it holds no part: its border, frame, title block and the marks
// in its margin are all left out, so nothing of an empty form is dimensioned. A rectangle that
// is no sheet (no frame, title block or standard size), or a frame with a part on it, stays.
TEST(ReadingSteps, AnEmptySheetHoldsNoPart) {
    const std::string border = Rectangle(0, 0, 420, 297);
    const std::string frame = Rectangle(20, 5, 415, 292);
    const std::string titleBlock = LineEntity(230, 5, 230, 60) + LineEntity(230, 60, 415, 60) +
                                   LineEntity(230, 30, 415, 30) + LineEntity(300, 5, 300, 60);
    const std::string plate = Rectangle(160, 118, 260, 178) + CircleEntity(180, 148, 5, "0");
    const struct {
        const char* what;
        std::string entities;
        const char* note;  // the note that leaves it out; none when it holds a part
    } cases[] = {
        {"A3 frame with its title block", border + frame + titleBlock, "left-out-empty-sheet"},
        {"A3 frame, title block and roughness mark", border + frame + titleBlock + RoughnessMark(388, 272),
         "left-out-sheet-symbol"},
        {"A4 form of a parts list", Rectangle(0, 0, 210, 297) + Table(20, 292, {15, 110, 10, 45}, {15, 10, 10, 10}, 3.5),
         "left-out-empty-sheet"},
        {"A4 rectangle holding only a text", Rectangle(0, 0, 210, 297) + Text(50, 250, 5, "NOTES"), "left-out-empty-sheet"},
        {"plate on the A3 frame", border + frame + titleBlock + plate, nullptr},
        {"rectangle alone", Rectangle(0, 0, 210, 297), nullptr},
        {"rectangle of no standard size holding a text", Rectangle(0, 0, 200, 100) + Text(50, 50, 5, "NOTES"), nullptr},
    };
    for (const auto& c : cases) {
        DxfRun run;
        ASSERT_TRUE(LoadDxfText(R12Drawing(c.entities), run, false)) << c.what;
        EXPECT_EQ(HasNote(run.summary.notes, "left-out-empty-sheet"),
                  c.note && std::string(c.note) == "left-out-empty-sheet")
            << c.what;
        if (c.note) {
            EXPECT_TRUE(HasNote(run.summary.notes, c.note)) << c.what;
            EXPECT_TRUE(run.summary.parts.empty()) << c.what;
            EXPECT_EQ(Contours(), 0u) << c.what;
        } else {
            EXPECT_FALSE(run.summary.parts.empty()) << c.what;
        }
    }
}

// Parts nested a hair apart on a large sheet are parts of their own: their boxes do not touch,
// so one pick of them all would be as many views. Outlines whose boxes touch (two views drawn
// corner to corner) stay one group.
TEST(ReadingSteps, PartsNestedCloseOnALargeSheetStayApart) {
    std::string sheet;
    for (int k = 0; k < 12; ++k) {
        double x = (k % 4) * 301, y = -(k / 4) * 201;
        sheet += Rectangle(x, y, x + 300, y + 200) + CircleEntity(x + 150, y + 100, 10 + k, "0");
    }
    DxfRun run;
    ASSERT_TRUE(LoadDxfText(R12Drawing(sheet), run, false));
    ASSERT_EQ(run.summary.parts.size(), 12u);
    EXPECT_DOUBLE_EQ(run.summary.parts[1].lo.x, 301);
    EXPECT_EQ(run.summary.parts[5].segments, 2);

    ASSERT_TRUE(LoadDxfText(R12Drawing(Rectangle(0, 0, 100, 60) + Rectangle(100, 60, 140, 100)), run, false));
    EXPECT_EQ(run.summary.parts.size(), 1u);
}

namespace {

// Trim marks at the four corners of (x0, y0)-(x1, y1): an L of two lines m long, or a cross of
// four lines m long leaving a gap of 2 about the corner.
std::string TrimMarks(double x0, double y0, double x1, double y1, double m, bool cross) {
    std::string s;
    for (auto [x, y, sx, sy] : {std::array<double, 4>{x0, y0, 1, 1}, {x1, y0, -1, 1}, {x0, y1, 1, -1}, {x1, y1, -1, -1}})
        if (cross)
            s += LineEntity(x - m, y, x - 2, y) + LineEntity(x + 2, y, x + m, y) + LineEntity(x, y - m, x, y - 2) +
                 LineEntity(x, y + 2, x, y + m);
        else
            s += LineEntity(x, y, x + sx * m, y) + LineEntity(x, y, x, y + sy * m);
    return s;
}

}  // namespace

// The trim marks at a sheet's corners are no parts: L's or crosses of short level and upright
// lines standing alone in the four corners, with the parts between them. A part reaching into a
// corner, a corner holding a closed box, or marks with nothing between them stay.
TEST(ReadingSteps, LeavesOutTrimMarks) {
    std::string parts;
    for (int k = 0; k < 5; ++k) parts += Rectangle(k * 70, 0, k * 70 + 40, 30) + CircleEntity(k * 70 + 20, 15, 3, "0");
    const struct {
        const char* what;
        std::string entities;
        size_t parts;  // parts read
        bool left;
    } cases[] = {
        {"L marks round a sheet of parts", parts + TrimMarks(-20, -40, 330, 70, 10, false), 5, true},
        {"crosses round a sheet of parts", parts + TrimMarks(-20, -40, 330, 70, 10, true), 5, true},
        {"marks round an empty A3 frame",
         TrimMarks(-10, -10, 430, 307, 8, false) + Rectangle(0, 0, 420, 297) + Rectangle(20, 5, 415, 292) +
             LineEntity(230, 5, 230, 60) + LineEntity(230, 60, 415, 60) + LineEntity(300, 5, 300, 60),
         0, true},
        {"a part reaching into a corner", parts + TrimMarks(-20, -40, 330, 70, 10, false) + Rectangle(-20, 40, 0, 68),
         6, false},
        {"a corner holding a closed box", parts + TrimMarks(-20, -40, 330, 70, 10, false) + Rectangle(-20, -40, -12, -32),
         6, false},
        {"marks alone", TrimMarks(-20, -40, 330, 70, 10, false), 4, false},
    };
    for (const auto& c : cases) {
        DxfRun run;
        ASSERT_TRUE(LoadDxfText(R12Drawing(c.entities), run, false)) << c.what;
        EXPECT_EQ(HasNote(run.summary.notes, "left-out-trim-marks"), c.left) << c.what;
        EXPECT_EQ(run.summary.parts.size(), c.parts) << c.what;
    }
}

// What exporters write for plain straight edges reads as those edges: a 3-D polyline whose
// vertices all lie at one z, a polyline piece with a bulge of rounding noise (once a 15 km arc),
// and an outline whose gap ends on a LINE of no length (which once kept the gap from closing).
TEST(ReadingSteps, ReadsStraightEdgesExportersWriteOddly) {
    auto polyline3d = [](double z2) {
        std::ostringstream o;
        o << "0\nPOLYLINE\n8\n0\n66\n1\n10\n0\n20\n0\n30\n0\n70\n9\n";
        const double pts[4][3] = {{0, 0, 0}, {100, 0, 0}, {100, 60, z2}, {0, 60, 0}};
        for (const auto& p : pts)
            o << "0\nVERTEX\n8\n0\n10\n" << p[0] << "\n20\n" << p[1] << "\n30\n" << p[2] << "\n70\n32\n";
        o << "0\nSEQEND\n8\n0\n";
        return o.str();
    };
    const std::string lwBulge =
        "0\nLWPOLYLINE\n8\n0\n90\n4\n70\n1\n10\n0\n20\n0\n10\n100\n20\n0\n42\n0.000001\n10\n100\n20\n60\n"
        "10\n0\n20\n60\n";
    const std::string gapOnPoint = LineEntity(0, 0, 100, 0) + LineEntity(100, 0, 100, 60) +
                                   LineEntity(100, 60, 0, 60) + LineEntity(0, 60, 0, 0.02) +
                                   LineEntity(0, 0.02, 0, 0.02);
    const struct { const char* what; std::string entities; size_t closed; const char* note; } cases[] = {
        {"3-D polyline at z 0", polyline3d(0), 1, ""},
        {"3-D polyline at z 5", polyline3d(5) , 0, "left-out-tilted"},
        {"slight bulge", lwBulge, 1, "straight-bulge"},
        {"gap ending on a point line", gapOnPoint, 1, "left-out-point-line"},
    };
    for (const auto& c : cases) {
        DxfRun run;
        ASSERT_TRUE(LoadDxfText(R12Drawing(c.entities + CircleEntity(50, 30, 5, "0")), run, false))
            << c.what << ": " << run.error;
        size_t closed = 0;
        for (const vex::Segment* s : Segments()) {
            if (!s->closed) continue;
            ++closed;
            EXPECT_EQ(s->elements.size(), 4u) << c.what;
            for (size_t i = 0; i < s->elements.size(); ++i) EXPECT_EQ(Figure(*s, i).kind, VEX_FIG_LINE) << c.what;
        }
        EXPECT_EQ(closed, c.closed) << c.what;
        EXPECT_EQ(FreeCircles().size(), 1u) << c.what;
        drawingio::Notes notes = run.drawing.notes;
        notes.insert(notes.end(), run.shapes.notes.begin(), run.shapes.notes.end());
        notes.insert(notes.end(), run.summary.notes.begin(), run.summary.notes.end());
        if (*c.note) EXPECT_TRUE(HasNote(notes, c.note)) << c.what;
    }
}

// The leader lines of a note beside the part are no part geometry: a line or two from the note's
// box to the part (with the short lines of an arrow head at its tip) is left out, so the part is
// measured alone. Lines by a note inside the part (a bend line and its label), outlines, and
// open chains of more pieces stay.
TEST(ReadingSteps, LeavesOutTheLeadersOfNotes) {
    const std::string plate = Rectangle(0, 0, 40, 30) + CircleEntity(20, 15, 4, "0");
    const struct {
        const char* what;
        std::string entities;
        bool left;
        double width;  // of the part read
    } cases[] = {
        {"leader and shoulder from the corner", plate + LineEntity(40, 30, 50, 40) + LineEntity(50, 40, 65, 40) +
                                                    Text(51, 41, 2.5, "NOTE"), true, 40},
        {"leader to the hole with an arrow head",
         plate + LineEntity(60, 40, 22, 17) + LineEntity(22, 17, 23.5, 19.5) + LineEntity(22, 17, 24.8, 17.6) +
             Text(61, 39, 2.5, "4 HOLES"),
         true, 40},
        {"leader ending at the note's left", plate + LineEntity(40, 15, 55, 5) + Text(56, 4, 3.5, "CHAMFER ALL EDGES"),
         true, 40},
        {"bend line and its label inside the plate",
         plate + LineEntity(0, 24, 40, 24) + Text(2, 25, 2, "BEND UP"), false, 40},
        {"open chain of four lines by a note",
         plate + LineEntity(40, 30, 50, 40) + LineEntity(50, 40, 60, 40) + LineEntity(60, 40, 60, 50) +
             LineEntity(60, 50, 70, 50) + Text(71, 49, 2.5, "NOTE"),
         false, 70},
    };
    for (const auto& c : cases) {
        DxfRun run;
        ASSERT_TRUE(LoadDxfText(R12Drawing(c.entities), run, false)) << c.what;
        EXPECT_EQ(HasNote(run.summary.notes, "left-out-note-leader"), c.left) << c.what;
        ASSERT_EQ(run.summary.parts.size(), 1u) << c.what;
        EXPECT_DOUBLE_EQ(run.summary.parts[0].hi.x - run.summary.parts[0].lo.x, c.width) << c.what;
        if (c.left) {
            // What was left out is drawn for the callouts to keep clear of.
            size_t lines = 0;
            for (size_t i = 0; i < vex::TheHost().DrawnShapeCount(); ++i)
                if (vex::TheHost().DrawnShape(i).kind == VEX_FIG_LINE) ++lines;
            EXPECT_GE(lines, 1u) << c.what;
        }
    }
}

// Lettering drawn in strokes beside the parts of a sheet (each part's number under it) is no part:
// groups of open strokes with no loop, at most a quarter of the largest part's size, are left out.
// A part drawn with a loop, however small, and strokes as large as a part stay.
TEST(ReadingSteps, LeavesOutStrokeLetteringBesideParts) {
    auto letters = [](double x, double y, int n) {  // n inverted V's, 4 wide and 5 high
        std::string s;
        for (int k = 0; k < n; ++k, x += 6) s += LineEntity(x, y, x + 2, y + 5) + LineEntity(x + 2, y + 5, x + 4, y);
        return s;
    };
    std::string sheet;
    for (int k = 0; k < 5; ++k) sheet += Rectangle(k * 70, 0, k * 70 + 40, 30) + CircleEntity(k * 70 + 20, 15, 3, "0");
    std::string labelled = sheet;
    for (int k = 0; k < 5; ++k) labelled += letters(k * 70 + 5, -8, 3);
    const struct {
        const char* what;
        std::string entities;
        size_t parts;
        bool left;
    } cases[] = {
        {"a number under each part", labelled, 5, true},
        {"a small washer beside the parts", sheet + CircleEntity(400, 10, 4, "0") + CircleEntity(400, 10, 2, "0"), 6,
         false},
        {"an open bracket as large as a part", sheet + LineEntity(400, 0, 400, 30) + LineEntity(400, 30, 420, 30), 6,
         false},
    };
    for (const auto& c : cases) {
        DxfRun run;
        ASSERT_TRUE(LoadDxfText(R12Drawing(c.entities), run, false)) << c.what;
        EXPECT_EQ(HasNote(run.summary.notes, "left-out-lettering"), c.left) << c.what;
        EXPECT_EQ(run.summary.parts.size(), c.parts) << c.what;
    }
}

// A smooth outline drawn as one spline of thousands of control points (a scan, a styled cover)
// is a few dozen lines within a thousandth of its size, with its extents those of the curve and
// no chamfer among its pieces (its pieces were once thousands, read as micro-chamfers).
TEST(ReadingSteps, FlattensASmoothSplineToAFewDozenLines) {
    for (int n : {60, 2500}) {
        std::ostringstream o;
        o.precision(17);
        // A uniform cubic B-spline round a closed control polygon (its first three points again
        // at its end), as closed scans are written.
        o << "0\nSPLINE\n8\n0\n70\n0\n71\n3\n72\n" << n + 7 << "\n";
        for (int k = 0; k < n + 7; ++k) o << "40\n" << k << "\n";
        for (int i = 0; i < n + 3; ++i) {
            double t = 2 * std::numbers::pi * (i % n) / n, r = 1 + 0.15 * std::cos(3 * t);
            o << "10\n" << 60 + 52 * r * std::cos(t) << "\n20\n" << 35 + 30 * r * std::sin(t) << "\n";
        }
        DxfRun run;
        ASSERT_TRUE(LoadDxfText(R12Drawing(o.str() + CircleEntity(60, 35, 8, "0")), run, false)) << run.error;
        EXPECT_EQ(run.summary.chamfers, 0) << n;
        size_t lines = 0;
        double lox = 1e9, hix = -1e9, loy = 1e9, hiy = -1e9;
        for (const drawingio::Shape& s : run.shapes.shapes) {
            if (s.kind != drawingio::ShapeKind::Line) continue;
            ++lines;
            for (drawingio::Vec2 q : {s.a, s.b})
                lox = std::min(lox, q.x), hix = std::max(hix, q.x), loy = std::min(loy, q.y), hiy = std::max(hiy, q.y);
        }
        EXPECT_GE(lines, 20u) << n;
        EXPECT_LE(lines, 90u) << n;
        // The curve's own extremes, sampled finely span by span.
        double cx0 = 1e9, cx1 = -1e9, cy0 = 1e9, cy1 = -1e9;
        auto control = [&](int i) {
            double t = 2 * std::numbers::pi * (((i % n) + n) % n) / n, r = 1 + 0.15 * std::cos(3 * t);
            return drawingio::Vec2{60 + 52 * r * std::cos(t), 35 + 30 * r * std::sin(t)};
        };
        for (int i = 1; i <= n; ++i)
            for (int k = 0; k < 400; ++k) {
                double u = k / 400.0, b0 = (1 - u) * (1 - u) * (1 - u) / 6,
                       b1 = (3 * u * u * u - 6 * u * u + 4) / 6, b2 = (-3 * u * u * u + 3 * u * u + 3 * u + 1) / 6,
                       b3 = u * u * u / 6;
                drawingio::Vec2 p0 = control(i - 1), p1 = control(i), p2 = control(i + 1), p3 = control(i + 2);
                double x = b0 * p0.x + b1 * p1.x + b2 * p2.x + b3 * p3.x, y = b0 * p0.y + b1 * p1.y + b2 * p2.y + b3 * p3.y;
                cx0 = std::min(cx0, x), cx1 = std::max(cx1, x), cy0 = std::min(cy0, y), cy1 = std::max(cy1, y);
            }
        EXPECT_NEAR(hix, cx1, 1e-6) << n;
        EXPECT_NEAR(hiy, cy1, 1e-6) << n;
        EXPECT_NEAR(loy, cy0, 1e-6) << n;
        EXPECT_NEAR(lox, cx0, 1e-6) << n;
    }
}

// A tapped hole drawn from above, the tap drill with a thin three-quarter arc of the thread
// round it, is one hole called out as the thread, not a radius on the arc and a diameter on the
// drill. An arc of no metric size, a half arc, or a circle too small for the thread stay as
// drawn.
TEST(ReadingSteps, ReadsTheThreeQuarterArcOfAThreadAsATappedHole) {
    const struct {
        const char* what;
        double drill, arcRadius, from, to;
        const wchar_t* text;  // the hole's callout, or none
    } cases[] = {
        {"M3 on its tap drill", 2.5, 1.5, 0, 270, L"M3"},
        {"M10 on its thread's root", 8.4, 5, 100, 10, L"M10"},
        {"M6 turned the other way", 5, 3, 180, 110, L"M6"},
        {"an arc of no thread's size", 2.5, 1.6, 0, 270, nullptr},
        {"a half arc", 2.5, 1.5, 0, 180, nullptr},
        {"a drill too small for the thread", 1.6, 1.5, 0, 270, nullptr},
        {"a clearance hole inside the arc", 3.2, 1.5, 0, 270, nullptr},
    };
    for (const auto& c : cases) {
        DxfRun run;
        ASSERT_TRUE(LoadDxfText(R12Drawing(Rectangle(0, 0, 60, 40) + CircleEntity(20, 20, c.drill / 2, "0") +
                                           SymbolArc(20, 20, c.arcRadius, c.from, c.to)),
                                run, false))
            << c.what;
        std::vector<int32_t> holes = vex::TheHost().HoleIds();
        if (!c.text) {
            EXPECT_TRUE(holes.empty()) << c.what;
            EXPECT_EQ(FreeCircles().size(), 1u) << c.what;
            continue;
        }
        ASSERT_EQ(holes.size(), 1u) << c.what;
        const vex::Hole& h = *vex::TheHost().FindHole(holes[0]);
        EXPECT_EQ(h.text, c.text) << c.what;
        ASSERT_EQ(h.steps.size(), 2u) << c.what;
        EXPECT_DOUBLE_EQ(h.steps[0].diameter, c.drill) << c.what;
        EXPECT_EQ(h.steps[1].code, 401) << c.what;
        EXPECT_EQ(Contours(), 1u) << c.what;  // the outline; the arc is no contour
        EXPECT_TRUE(HasNote(run.summary.notes, "threaded-hole")) << c.what;
    }
}

// Holes and corner radii whose sizes differ by rounding noise are one size: five M3 holes drawn at radii
// 1.4959 to 1.5013 (a keyboard plate's) are 5-Ø3.00, not Ø2.99 beside 4-Ø3.00. Sizes a clear
// step apart (Ø9.014 and Ø9.032), a ring's two circles, and round parts standing free on a
// sheet stay as drawn.
TEST(ReadingSteps, HolesApartByRoundingNoiseAreOneSize) {
    const std::string plate = Rectangle(0, 0, 200, 100);
    const struct { const char* what; std::string entities; std::vector<double> radii; } cases[] = {
        {"M3 holes with noise",
         plate + CircleEntity(20, 20, 1.4959083, "0") + CircleEntity(50, 20, 1.4978435, "0") +
             CircleEntity(80, 20, 1.4993576, "0") + CircleEntity(110, 20, 1.5, "0") + CircleEntity(140, 20, 1.5013353, "0"),
         std::vector<double>(5, (1.4959083 + 1.4978435 + 1.4993576 + 1.5 + 1.5013353) / 5)},
        {"a step apart", plate + CircleEntity(20, 20, 4.507, "0") + CircleEntity(50, 20, 4.516, "0"), {4.507, 4.516}},
        {"a ring", plate + CircleEntity(20, 20, 5, "0") + CircleEntity(20, 20, 5.004, "0") + CircleEntity(50, 20, 5.002, "0"),
         {5, 5.004, 5.002}},
        {"free discs", CircleEntity(20, 20, 5, "0") + CircleEntity(50, 20, 5.004, "0"), {5, 5.004}},
    };
    // A plate's corners rounded R5.985 to R6 (traced from a scan) are one radius too.
    auto arc = [](double cx, double cy, double r, double a0, double a1) {
        std::ostringstream o;
        o.precision(17);
        o << "0\nARC\n8\n0\n10\n" << cx << "\n20\n" << cy << "\n30\n0\n40\n" << r << "\n50\n" << a0 << "\n51\n" << a1 << "\n";
        return o.str();
    };
    const double q[4] = {5.985, 5.997, 5.999, 6.0};
    const std::string rounded = PreciseLine(q[0], 0, 100 - q[1], 0) + arc(100 - q[1], q[1], q[1], 270, 360) +
                                PreciseLine(100, q[1], 100, 60 - q[2]) + arc(100 - q[2], 60 - q[2], q[2], 0, 90) +
                                PreciseLine(100 - q[2], 60, q[3], 60) + arc(q[3], 60 - q[3], q[3], 90, 180) +
                                PreciseLine(0, 60 - q[3], 0, q[0]) + arc(q[0], q[0], q[0], 180, 270);
    DxfRun corners;
    ASSERT_TRUE(LoadDxfText(R12Drawing(rounded), corners, false)) << corners.error;
    std::vector<double> fillets;
    for (const vex::Segment* seg : Segments())
        for (size_t i = 0; i < seg->elements.size(); ++i)
            if (Figure(*seg, i).kind == VEX_FIG_FILLET) fillets.push_back(Figure(*seg, i).u.arc.r);
    EXPECT_THAT(fillets, testing::Each(testing::DoubleNear((q[0] + q[1] + q[2] + q[3]) / 4, 1e-9)));
    EXPECT_EQ(fillets.size(), 4u);
    EXPECT_TRUE(HasNote(corners.summary.notes, "arcs-one-size"));

    for (const auto& c : cases) {
        DxfRun run;
        ASSERT_TRUE(LoadDxfText(R12Drawing(c.entities), run, false)) << c.what << ": " << run.error;
        std::vector<double> radii;
        for (const auto& f : FreeCircles()) radii.push_back(f[2]);
        for (int32_t id : vex::TheHost().HoleIds())
            for (const auto& st : vex::TheHost().FindHole(id)->steps) radii.push_back(st.diameter / 2);
        ASSERT_EQ(radii.size(), c.radii.size()) << c.what;
        std::vector<double> want = c.radii;
        std::sort(radii.begin(), radii.end());
        std::sort(want.begin(), want.end());
        for (size_t k = 0; k < radii.size(); ++k) EXPECT_NEAR(radii[k], want[k], 1e-5) << c.what;  // six digits in the file
        EXPECT_EQ(HasNote(run.summary.notes, "circles-one-size"), c.what == cases[0].what) << c.what;
    }
}

// A hole drawn as arcs on one centre that overlap or miss each other by a hair is that circle
// (once 2-R10 and 6-R10); arcs that leave a clear part of the circle open stay arcs.
TEST(ReadingSteps, ReadsAHoleOfLooseArcsAsItsCircle) {
    auto arc = [](double r, double a0, double a1) {
        std::ostringstream o;
        o.precision(17);
        o << "0\nARC\n8\n0\n10\n30\n20\n30\n30\n0\n40\n" << r << "\n50\n" << a0 << "\n51\n" << a1 << "\n";
        return o.str();
    };
    std::string sixLong;
    for (int k = 0; k < 6; ++k) sixLong += arc(10, 60 * k, 60 * (k + 1) + 0.5);
    const struct { const char* what; std::string arcs; bool circle; } cases[] = {
        {"two halves overlapping", arc(10, 0, 180.001) + arc(10, 180, 360), true},
        {"two halves a hair apart", arc(10, 0, 179.99) + arc(10, 180, 360), true},
        {"six arcs each too long", sixLong, true},
        {"halves of radii 1e-5 apart", arc(10, 0, 180) + arc(10.0001, 180, 360), true},
        {"a gap of 60 degrees", arc(10, 0, 150) + arc(10, 210, 360), false},
        {"two radii", arc(10, 0, 180.001) + arc(10.5, 180, 360), false},
    };
    for (const auto& c : cases) {
        DxfRun run;
        ASSERT_TRUE(LoadDxfText(R12Drawing(Rectangle(0, 0, 100, 60) + c.arcs), run, false)) << c.what << ": " << run.error;
        auto circles = FreeCircles();
        if (c.circle) {
            ASSERT_EQ(circles.size(), 1u) << c.what;
            EXPECT_NEAR(circles[0][2], 10, 1e-4) << c.what;
            EXPECT_EQ(Contours(), 1u) << c.what;  // the plate alone
        } else {
            EXPECT_TRUE(circles.empty()) << c.what;
        }
    }
}

// A hole whose vertices lie within 2 % of one circle, round it evenly (a traced hole, vertex
// radii spread by 1 %), drawn as four spline quarters, or a regular 11-gon (OpenSCAD's Ø1.7),
// is that circle, not a row of radii or nothing;
// a loop whose vertices cluster at the corners of a square, one spread by 5 %, and a noisy loop
// with no outline around it stay as drawn.
TEST(ReadingSteps, ReadsANoisyHoleAsItsCircle) {
    auto loop = [](double cx, double cy, double r, int n, double spread) {
        std::string s = "0\nLWPOLYLINE\n8\n0\n90\n" + std::to_string(n) + "\n70\n1\n";
        std::ostringstream o;
        o.precision(17);
        for (int i = 0; i < n; ++i) {
            double rr = r * (1 + spread * (i % 2 ? 1 : -1)), a = 2 * std::numbers::pi * i / n;
            o << "10\n" << cx + rr * std::cos(a) << "\n20\n" << cy + rr * std::sin(a) << "\n";
        }
        return s + o.str();
    };
    auto cornered = [](double cx, double cy) {  // a 14 x 14 square, each corner rounded by 4 lines
        std::ostringstream o;
        o.precision(17);
        o << "0\nLWPOLYLINE\n8\n0\n90\n16\n70\n1\n";
        for (int c = 0; c < 4; ++c)
            for (int k = 0; k < 4; ++k) {
                double a = std::numbers::pi / 2 * c + std::numbers::pi / 2 * k / 3;
                double x = (c == 0 || c == 3 ? 6 : -6) + std::cos(a), y = (c < 2 ? 6 : -6) + std::sin(a);
                o << "10\n" << cx + x << "\n20\n" << cy + y << "\n";
            }
        return o.str();
    };
    auto quarters = [](double cx, double cy, double r) {  // four cubic Bezier quarter circles
        std::ostringstream o;
        o.precision(17);
        const double k = 0.5522847498;
        for (int q = 0; q < 4; ++q) {
            double a = q * std::numbers::pi / 2, b = a + std::numbers::pi / 2;
            double p[4][2] = {{cx + r * std::cos(a), cy + r * std::sin(a)},
                              {cx + r * std::cos(a) - k * r * std::sin(a), cy + r * std::sin(a) + k * r * std::cos(a)},
                              {cx + r * std::cos(b) + k * r * std::sin(b), cy + r * std::sin(b) - k * r * std::cos(b)},
                              {cx + r * std::cos(b), cy + r * std::sin(b)}};
            o << "0\nSPLINE\n8\n0\n70\n8\n71\n3\n72\n8\n40\n0\n40\n0\n40\n0\n40\n0\n40\n1\n40\n1\n40\n1\n40\n1\n";
            for (auto& pt : p) o << "10\n" << pt[0] << "\n20\n" << pt[1] << "\n";
        }
        return o.str();
    };
    const std::string plate = Rectangle(0, 0, 100, 60);
    const struct { const char* what; std::string entities; double diameter; } cases[] = {
        {"vertex radii spread by 1 %", plate + loop(30, 30, 8, 24, 0.01), 16},
        {"four spline quarters", plate + quarters(70, 30, 10), 20},
        {"an 11-gon hole (OpenSCAD's small circle)", plate + loop(30, 30, 0.85, 11, 0), 1.7},
        {"corners of a square", plate + cornered(30, 30), 0},
        {"spread by 5 %", plate + loop(30, 30, 8, 24, 0.05), 0},
        {"no outline around it", loop(30, 30, 8, 24, 0.01), 0},
    };
    for (const auto& c : cases) {
        DxfRun run;
        ASSERT_TRUE(LoadDxfText(R12Drawing(c.entities), run, false)) << c.what << ": " << run.error;
        auto circles = FreeCircles();
        if (c.diameter > 0) {
            ASSERT_EQ(circles.size(), 1u) << c.what;
            EXPECT_NEAR(2 * circles[0][2], c.diameter, 0.01 * c.diameter) << c.what;
        } else {
            EXPECT_TRUE(circles.empty()) << c.what;
        }
        size_t arcs = 0;
        for (const vex::Segment* s : Segments())
            for (size_t i = 0; i < s->elements.size(); ++i) arcs += Figure(*s, i).kind == VEX_FIG_ARC;
        EXPECT_EQ(arcs, 0u) << c.what;  // no radii to call out
    }
}

// A trapezoid plate with rounded corners is measured to its material however it is drawn: as a
// polyline with bulges, as lines and tangent arcs, or as those written to three decimals (a
// hair off tangent). Its slanted sides are not run on to sharp corners outside the plate (once
// 100 wide as a polyline, 95.23 as lines and arcs).
TEST(ReadingSteps, RoundedSlantedCornersAreMeasuredToTheMaterialHoweverDrawn) {
    const std::string lw =
        "0\nLWPOLYLINE\n8\n0\n90\n8\n70\n1\n"
        "10\n18.742781\n20\n3.143047\n42\n0.306678\n10\n23.385165\n20\n0\n"
        "10\n76.614835\n20\n0\n42\n0.306678\n10\n81.257219\n20\n3.143047\n"
        "10\n97.257219\n20\n43.143047\n42\n0.530598\n10\n92.614835\n20\n50\n"
        "10\n7.385165\n20\n50\n42\n0.530598\n10\n2.742781\n20\n43.143047\n";
    auto arc = [](double cx, double cy, double a0, double a1, int digits) {
        std::ostringstream o;
        o.setf(std::ios::fixed);
        o.precision(digits);
        o << "0\nARC\n8\n0\n10\n" << cx << "\n20\n" << cy << "\n30\n0\n40\n5\n50\n" << a0 << "\n51\n" << a1 << "\n";
        return o.str();
    };
    auto line = [](double x1, double y1, double x2, double y2, int digits) {
        std::ostringstream o;
        o.setf(std::ios::fixed);
        o.precision(digits);
        o << "0\nLINE\n8\n0\n10\n" << x1 << "\n20\n" << y1 << "\n30\n0\n11\n" << x2 << "\n21\n" << y2 << "\n31\n0\n";
        return o.str();
    };
    auto linesAndArcs = [&](int d) {
        return arc(23.385165, 5, -158.198591, -90, d) + line(23.385165, 0, 76.614835, 0, d) +
               arc(76.614835, 5, -90, -21.801409, d) + line(81.257219, 3.143047, 97.257219, 43.143047, d) +
               arc(92.614835, 45, -21.801409, 90, d) + line(92.614835, 50, 7.385165, 50, d) +
               arc(7.385165, 45, 90, -158.198591, d) + line(2.742781, 43.143047, 18.742781, 3.143047, d);
    };
    const struct { const char* what; std::string entities; } cases[] = {
        {"a polyline with bulges", lw},
        {"lines and tangent arcs", linesAndArcs(6)},
        {"lines and arcs to three decimals", linesAndArcs(3)},
    };
    for (const auto& c : cases) {
        DxfRun run;
        ASSERT_TRUE(LoadDxfText(R12Drawing(c.entities), run, false)) << c.what << ": " << run.error;
        double lo = 1e9, hi = -1e9;
        size_t arcs = 0, fillets = 0;
        for (const vex::Segment* s : Segments())
            for (size_t i = 0; i < s->elements.size(); ++i) {
                VexFigure f = Figure(*s, i);
                arcs += f.kind == VEX_FIG_ARC;
                fillets += f.kind == VEX_FIG_FILLET;
                if (f.kind != VEX_FIG_LINE) continue;
                lo = std::min({lo, f.u.line.x1, f.u.line.x2});
                hi = std::max({hi, f.u.line.x1, f.u.line.x2});
            }
        // The two lower corners' sharps lie on the plate's bottom edge: those may be fillets.
        EXPECT_EQ(arcs + fillets, 4u) << c.what;
        EXPECT_GE(arcs, 2u) << c.what;
        EXPECT_GT(lo, 2.7) << c.what;  // the slanted sides end where they meet their arcs
        EXPECT_LT(hi, 97.3) << c.what;
    }
}

// A smooth outline written as a polyline of thousands of vertices (a scan, a styled cover) is
// no row of fillets and no row of micro-chamfers: runs that follow each other along the curve
// on changing radii stay lines, and lines that turn by hundredths of a degree cut off no corner.
TEST(ReadingSteps, ReadsADensePolylineOfASmoothCurveAsLines) {
    const int n = 6000;
    std::ostringstream o;
    o.precision(17);
    o << "0\nLWPOLYLINE\n8\n0\n90\n" << n << "\n70\n1\n";
    for (int i = 0; i < n; ++i) {
        double t = 2 * std::numbers::pi * i / n, r = 1 + 0.15 * std::cos(3 * t);
        o << "10\n" << 60 + 52 * r * std::cos(t) << "\n20\n" << 35 + 30 * r * std::sin(t) << "\n";
    }
    DxfRun run;
    ASSERT_TRUE(LoadDxfText(R12Drawing(o.str() + CircleEntity(60, 35, 8, "0")), run, false)) << run.error;
    EXPECT_EQ(run.summary.chamfers, 0);
    size_t arcs = 0, lines = 0;
    for (const vex::Segment* s : Segments())
        for (size_t i = 0; i < s->elements.size(); ++i) {
            int kind = Figure(*s, i).kind;
            arcs += kind == VEX_FIG_ARC || kind == VEX_FIG_FILLET;
            lines += kind == VEX_FIG_LINE;
        }
    EXPECT_EQ(arcs, 0u);  // once hundreds of runs read as arcs
    EXPECT_GT(lines, 5000u);
}

// A circle drawn again over itself (two copies of a hole's pieces) is one hole, not 2-Ø10;
// circles of one centre and different radii stay both.
TEST(ReadingSteps, ReadsACircleDrawnTwiceOnce) {
    const struct { const char* what; std::string entities; size_t circles; } cases[] = {
        {"drawn twice", CircleEntity(30, 30, 5, "0") + CircleEntity(30, 30, 5.0000001, "0"), 1},
        {"two radii", CircleEntity(30, 30, 5, "0") + CircleEntity(70, 30, 5, "0") + CircleEntity(70, 30, 8, "0"), 3},
    };
    for (const auto& c : cases) {
        DxfRun run;
        ASSERT_TRUE(LoadDxfText(R12Drawing(Rectangle(0, 0, 100, 60) + c.entities), run, false)) << c.what;
        size_t held = FreeCircles().size();
        for (int32_t id : vex::TheHost().HoleIds()) held += vex::TheHost().FindHole(id)->steps.size();
        EXPECT_EQ(held, c.circles) << c.what;
        EXPECT_EQ(HasNote(run.summary.notes, "circle-drawn-twice"), c.circles == 1) << c.what;
    }
}
