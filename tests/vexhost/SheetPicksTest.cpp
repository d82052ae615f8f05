// Sheets of parts through `vexhost dimension`: which outlines are picked one by one as parts
// of a sheet, and what each part's dimensions keep clear of.
#include "VexhostRunner.h"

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
// width and height; two views of one part stand apart with room for a dimension between them
// and share the size they have in common.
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
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const json report = Dimension({WriteFile("sheet.dxf", Dxf(c.entities)), "--set", "Method=0"});
        EXPECT_EQ(Sizes(report, true), c.widths);
        EXPECT_EQ(Sizes(report, false), c.heights);
        bool sheet = false;
        for (const json& n : report["notes"]) sheet = sheet || n["code"] == "sheet-of-parts";
        EXPECT_EQ(sheet, c.sheet);
    }
}
