// Sheets of parts through `vexhost dimension`: which outlines are picked one by one as parts
// of a sheet, and what each part's dimensions keep clear of.
#include "VexhostRunner.h"

#include "DimensionCommand.h"
#include "VexHost.h"
#include "drawingio/DimensionGraphics.h"
#include "drawingio/TextCodec.h"

#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

using nlohmann::json;

namespace {

std::string Num(double v) { return std::to_string(v); }

std::string Line(double x0, double y0, double x1, double y1) {
    return "0\nLINE\n8\n0\n10\n" + Num(x0) + "\n20\n" + Num(y0) + "\n11\n" + Num(x1) + "\n21\n" + Num(y1) + "\n";
}

std::string Plate(double x0, double y0, double x1, double y1) {
    return Line(x0, y0, x1, y0) + Line(x1, y0, x1, y1) + Line(x1, y1, x0, y1) + Line(x0, y1, x0, y0);
}

std::string Circle(double x, double y, double r) {
    return "0\nCIRCLE\n8\n0\n10\n" + Num(x) + "\n20\n" + Num(y) + "\n40\n" + Num(r) + "\n";
}

std::string Dxf(const std::string& entities) {
    return "0\nSECTION\n2\nENTITIES\n" + entities + "0\nENDSEC\n0\nEOF\n";
}

// The values of the linear dimensions of a report measured along x (horizontal) or y.
std::vector<double> Sizes(const json& report, bool horizontal) {
    std::vector<double> out;
    for (const json& d : report["dimensions"]) {
        if (d["kind"] != "linear") continue;
        const double angle = std::fmod(std::fabs(d.value("angle", 0.0)), 180.0);
        if ((angle < 1.0) == horizontal) out.push_back(std::round(d["value"].get<double>() * 100) / 100);
    }
    std::sort(out.begin(), out.end());
    return out;
}

}  // namespace

class SheetPicks : public VexhostTest {};

// Two outlines a few millimetres apart are two parts cut from one sheet, each with its own
// width and height, and so are two of one size that both hold holes (a top and a bottom
// plate); two views of one part stand apart with room for a dimension between them and share
// the size they have in common.
TEST_F(SheetPicks, TwoOutlinesCloseTogetherAreTwoParts) {
    struct Case {
        const char* name;
        std::string entities;
        std::vector<double> widths, heights;
        bool sheet;
    };
    const std::vector<Case> cases = {
        {"side by side 2 apart, same height", Plate(0, 0, 30, 60) + Plate(32, 0, 62, 60), {30, 30}, {60, 60}, true},
        {"one above the other 3 apart, same width",
         Plate(0, 0, 200, 80) + Circle(20, 20, 3) + Plate(0, 83, 200, 163) + Circle(20, 103, 3),
         {200, 200},
         {80, 80},
         true},
        {"front and side view 40 apart", Plate(0, 0, 100, 60) + Plate(140, 0, 170, 60), {30, 100}, {60}, false},
        {"top and bottom plate of one size 10 apart, each with holes",
         Plate(0, 0, 49, 49) + Circle(4, 4, 1.5) + Circle(45, 45, 1.5) + Plate(59, 0, 108, 49) + Circle(63, 4, 1.5) +
             Circle(104, 45, 1.5),
         {49, 49},
         {49, 49},
         true},
        {"two views of one size 10 apart, holes in one", Plate(0, 0, 49, 49) + Circle(24.5, 24.5, 5) + Plate(59, 0, 108, 49),
         {49, 49},
         {49},
         false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const json report = Dimension({WriteFile("sheet.dxf", Dxf(c.entities)), "--set", "Method=0", "--complete", "off"});
        EXPECT_EQ(Sizes(report, true), c.widths);
        EXPECT_EQ(Sizes(report, false), c.heights);
        bool sheet = false;
        for (const json& n : report["notes"]) sheet = sheet || n["code"] == "sheet-of-parts";
        EXPECT_EQ(sheet, c.sheet);
    }
}

namespace {

struct Box {
    double x0, y0, x1, y1;
};

bool Overlap(const Box& a, const Box& b) { return a.x0 < b.x1 && b.x0 < a.x1 && a.y0 < b.y1 && b.y0 < a.y1; }

Box TextBox(const drawingio::DimLabel& l, double h) {
    const double w = drawingio::TextWidth(l.text, h);
    const bool upright = std::fabs(std::sin(l.rotation)) > 0.5;
    const double hx = (upright ? h : w) / 2, hy = (upright ? w : h) / 2;
    return {l.middle.x - hx, l.middle.y - hy, l.middle.x + hx, l.middle.y + hy};
}

}  // namespace

// A sheet of nine plates nested 1 to 3 apart: no room for a dimension between two of them.
// Each plate's width and height stand clear of every other plate, inside the plate itself
// where nothing beside it is free, never on a neighbour; so do the callouts of its holes.
TEST_F(SheetPicks, DimensionsOfNestedPlatesKeepOffTheirNeighbours) {
    const double rows[3][3][2] = {{{60, 40}, {50, 40}, {70, 40}}, {{60, 30}, {50, 25}, {70, 30}}, {{60, 45}, {50, 45}, {70, 40}}};
    const double gaps[3] = {1, 2, 3};
    std::string entities;
    std::vector<Box> plates;
    double top = 0;
    for (int r = 0; r < 3; ++r) {
        double x = 0, tallest = 0;
        for (int c = 0; c < 3; ++c) {
            const double w = rows[r][c][0], h = rows[r][c][1];
            entities += Plate(x, top - h, x + w, top) + Circle(x + 8, top - h + 8, 2 + 0.5 * c) +
                        Circle(x + w - 8, top - 8, 2 + 0.5 * c);
            plates.push_back({x, top - h, x + w, top});
            x += w + gaps[c];
            tallest = std::max(tallest, h);
        }
        top -= tallest + gaps[r];
    }
    vexhost::DimensionOptions options;
    options.drawing = WriteFile("nested.dxf", Dxf(entities));
    options.complete = false;  // the method's width and height of each plate, its holes unlocated
    ASSERT_EQ(vexhost::RunDimensionCommand(options).exitCode, 0);
    const vex::Host& host = vex::TheHost();
    const drawingio::DimSizes z = drawingio::SizesOfHost(host);
    int linears = 0;
    for (const vex::Dimension& d : host.Dimensions()) {
        if (d.kind != vex::DimensionKind::Linear) continue;
        ++linears;
        const drawingio::DimGraphic g = drawingio::GraphicOf(host, d, z);
        SCOPED_TRACE(drawingio::Utf8FromWide(g.label.text));
        const Box text = TextBox(g.label, z.text);
        const auto on = [](double v, double a) { return std::fabs(v - a) < 1e-6; };
        for (const Box& p : plates) {
            // The plate it measures: both measured points on the plate's box.
            const bool own = (on(d.line.x1, p.x0) || on(d.line.x1, p.x1) || on(d.line.y1, p.y0) || on(d.line.y1, p.y1)) &&
                             d.line.x1 >= p.x0 - 1e-6 && d.line.x1 <= p.x1 + 1e-6 && d.line.y1 >= p.y0 - 1e-6 &&
                             d.line.y1 <= p.y1 + 1e-6 && d.line.x2 >= p.x0 - 1e-6 && d.line.x2 <= p.x1 + 1e-6 &&
                             d.line.y2 >= p.y0 - 1e-6 && d.line.y2 <= p.y1 + 1e-6;
            if (!own) {
                EXPECT_FALSE(Overlap(text, p)) << "stands on the plate from " << p.x0 << "," << p.y0;
            }
        }
    }
    EXPECT_EQ(linears, 18);

    // With the holes located too the sheet is fuller still: every callout finds a place, on its
    // own plate where nothing round it is free, and none stands across a gap on two plates.
    options.complete = true;
    const vexhost::DimensionOutcome full = vexhost::RunDimensionCommand(options);
    ASSERT_EQ(full.exitCode, 0);
    for (const drawingio::Note& n : full.notes) EXPECT_NE(n.code, "unplaced-texts") << n.text;
    for (const vex::Dimension& d : vex::TheHost().Dimensions()) {
        if (d.kind == vex::DimensionKind::Linear || d.kind == vex::DimensionKind::Ordinate) continue;
        const drawingio::DimGraphic g = drawingio::GraphicOf(vex::TheHost(), d, z);
        const Box text = TextBox(g.label, z.text);
        int on = 0;
        for (const Box& p : plates) on += Overlap(text, p) ? 1 : 0;
        EXPECT_LE(on, 1) << drawingio::Utf8FromWide(g.label.text);
    }
}

// A plate's width where the method puts it, 11 below the plate, would lie on the top edge of
// the part below it, 11 away: it moves off that edge; the far plate's width, with nothing
// below it, stays where the method put it.
TEST_F(SheetPicks, ALinearDimensionKeepsOffANeighboursEdge) {
    const json report = Dimension({WriteFile("edge.dxf", Dxf(Plate(0, 20, 60, 60) + Plate(-10, -20, 70, 9) +
                                                            Plate(200, 20, 260, 60))),
                                   "--set", "Method=0"});
    int widths = 0;
    for (const json& d : report["dimensions"]) {
        if (d["kind"] != "linear" || std::fabs(d.value("angle", 0.0)) > 1.0 || std::fabs(d["value"].get<double>() - 60) > 1e-6)
            continue;
        ++widths;
        const double line = d["line"].get<double>();
        if (d["p1"][0].get<double>() < 100) {
            EXPECT_GT(std::fabs(line - 9), 0.1) << "on the edge of the part below";
            EXPECT_LT(line, 20);
        } else {
            EXPECT_NEAR(line, 9, 1e-9);
        }
    }
    EXPECT_EQ(widths, 2);
}

// A watermark, a text many times the dimensions' height lying over the part, is printed over
// everything: the plate is dimensioned as it is without it, every callout placed; a note of
// ordinary height beside the plate is still kept clear of.
TEST_F(SheetPicks, AWatermarkOverThePartTakesNoRoom) {
    const std::string plate = Plate(0, 0, 100, 60) + Circle(10, 10, 3) + Circle(90, 50, 3) + Circle(50, 30, 8);
    const auto text = [](double x, double y, double h, const char* t, double angle) {
        return "0\nTEXT\n8\n0\n10\n" + Num(x) + "\n20\n" + Num(y) + "\n40\n" + Num(h) + "\n1\n" + t + "\n50\n" + Num(angle) + "\n";
    };
    const auto lines = [](const json& report) {
        std::vector<std::pair<double, double>> out;  // each linear dimension's value and line
        for (const json& d : report["dimensions"])
            if (d["kind"] == "linear") out.emplace_back(d["value"].get<double>(), d["line"].get<double>());
        std::sort(out.begin(), out.end());
        return out;
    };
    const json bare = Dimension({WriteFile("bare.dxf", Dxf(plate))});
    const json marked = Dimension({WriteFile("marked.dxf", Dxf(plate + text(-40, -30, 30, "DRAFT COPY", 20)))});
    EXPECT_EQ(lines(marked), lines(bare));
    for (const json& n : marked["notes"]) EXPECT_NE(n["code"], "unplaced-texts") << n.dump();
    const json noted = Dimension({WriteFile("noted.dxf", Dxf(plate + text(0, -12, 2.5, "BREAK ALL EDGES", 0)))});
    EXPECT_NE(lines(noted), lines(bare));
}
