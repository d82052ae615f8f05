// Shapes drawn beside or on a part that are no part geometry: a scale-check square beside the
// parts, a scale bar, an engraved ring round a hole, a stock sheet's rectangle round the parts,
// a cutter's path round a part; and the shapes of the same kind that are parts and must stay.
#include "DxfTestSupport.h"

#include <gtest/gtest.h>

#include <sstream>
#include <string>

namespace {

std::string Rect(double x0, double y0, double x1, double y1) {
    return LineEntity(x0, y0, x1, y0) + LineEntity(x1, y0, x1, y1) + LineEntity(x1, y1, x0, y1) +
           LineEntity(x0, y1, x0, y0);
}

std::string Arc(double cx, double cy, double r, double from, double to) {
    std::ostringstream o;
    o << "0\nARC\n8\n0\n10\n" << cx << "\n20\n" << cy << "\n40\n" << r << "\n50\n" << from << "\n51\n" << to << "\n";
    return o.str();
}

// A rectangle with corners rounded to r.
std::string Rounded(double x0, double y0, double x1, double y1, double r) {
    return LineEntity(x0 + r, y0, x1 - r, y0) + Arc(x1 - r, y0 + r, r, 270, 360) + LineEntity(x1, y0 + r, x1, y1 - r) +
           Arc(x1 - r, y1 - r, r, 0, 90) + LineEntity(x1 - r, y1, x0 + r, y1) + Arc(x0 + r, y1 - r, r, 90, 180) +
           LineEntity(x0, y1 - r, x0, y0 + r) + Arc(x0 + r, y0 + r, r, 180, 270);
}

std::string Text(double x, double y, double h, const std::string& t) {
    std::ostringstream o;
    o << "0\nTEXT\n8\n0\n10\n" << x << "\n20\n" << y << "\n40\n" << h << "\n1\n" << t << "\n";
    return o.str();
}

// A bar 50 long and 3 high from (x, y), with a tick and its number every 10 (steps of them).
std::string ScaleBar(double x, double y, int steps) {
    std::string s = Rect(x, y, x + 50, y + 3);
    for (int k = 0; k <= 5; ++k) s += LineEntity(x + 10 * k, y + 3, x + 10 * k, y + 5);
    for (int k = 0; k < steps; ++k) s += Text(x + 10 * k - 1, y + 6, 2.5, std::to_string(10 * k));
    return s;
}

bool HasNote(const drawingio::Notes& notes, const std::string& code) {
    for (const drawingio::Note& n : notes)
        if (n.code == code) return true;
    return false;
}

}  // namespace

// A plain square of one inch beside the parts of a millimetre drawing is the laser cutter's
// scale check, and a bar of lines with numbers along it a scale bar. A square of another size,
// one holding a hole, a bar with fewer numbers, or either alone are parts.
TEST(NonPartShapes, AOneInchSquareOrAScaleBarBesideThePartsIsNoPart) {
    const std::string plate = Rect(0, 0, 67, 28) + CircleEntity(5, 14, 1.475, "0") + CircleEntity(62, 14, 1.475, "0");
    const struct {
        const char* what;
        std::string entities;
        size_t parts;
        bool left;
    } cases[] = {
        {"one-inch square above a plate", plate + Rect(20, 35, 45.4, 60.4), 1, true},
        {"one-inch square with a side in two lines", plate + LineEntity(20, 35, 30, 35) + LineEntity(30, 35, 45.4, 35) +
             LineEntity(45.4, 35, 45.4, 60.4) + LineEntity(45.4, 60.4, 20, 60.4) + LineEntity(20, 60.4, 20, 35),
         1,
         true},
        {"20 mm square above a plate", plate + Rect(20, 35, 40, 55), 2, false},
        {"one-inch square with a hole", plate + Rect(20, 35, 45.4, 60.4) + CircleEntity(32.7, 47.7, 3, "0"), 2, false},
        {"one-inch by two-inch plate", plate + Rect(20, 35, 45.4, 85.8), 2, false},
        {"one-inch square alone", Rect(20, 35, 45.4, 60.4), 1, false},
        {"scale bar under a plate", plate + ScaleBar(0, -20, 6), 1, false},
        {"strip with two numbers under a plate", plate + ScaleBar(0, -20, 2), 2, false},
        {"scale bar alone", ScaleBar(0, -20, 6), 1, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        DxfRun run;
        ASSERT_TRUE(LoadDxfText(R12Drawing(c.entities), run, false));
        EXPECT_EQ(run.summary.parts.size(), c.parts);
        EXPECT_EQ(HasNote(run.summary.notes, "left-out-reference-square"), c.left);
        EXPECT_EQ(HasNote(run.summary.notes, "left-out-scale-bar"), std::string(c.what) == "scale bar under a plate");
    }
}

// Two circles at most 4 % apart round a hole, both beyond twice its size, are an engraved ring:
// left out, and the hole is the hole alone. A counterbore (with or without its chamfer's
// circle) stays a stepped hole, and a thin pair with no hole inside stays as it is.
TEST(NonPartShapes, AThinRingRoundAHoleIsAnEngraving) {
    const std::string plate = Rect(0, 0, 120, 80);
    const auto circles = [](std::initializer_list<double> radii) {
        std::string s;
        for (double r : radii) s += CircleEntity(60, 40, r, "0");
        return s;
    };
    const struct {
        const char* what;
        std::string entities;
        int holes, circles;  // stepped holes and free circles the host gets
        bool ring;
    } cases[] = {
        {"drill with a ring within three times it", plate + circles({3, 7, 7.25}), 0, 1, true},
        {"drill with a ring far round it", plate + circles({3, 15, 15.5}), 0, 1, true},
        {"counterbore", plate + circles({3.3, 5.5}), 1, 0, false},
        {"counterbore with its chamfer", plate + circles({3.3, 5.5, 5.9}), 1, 0, false},
        {"thin pair alone", plate + circles({20, 20.6}), 1, 0, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        DxfRun run;
        ASSERT_TRUE(LoadDxfText(R12Drawing(c.entities), run, false));
        EXPECT_EQ(run.summary.holes, c.holes);
        EXPECT_EQ(run.summary.circles, c.circles);
        EXPECT_EQ(HasNote(run.summary.notes, "left-out-engraved-ring"), c.ring);
    }
}

// A plain rectangle round two or more parts, each with holes of its own, and holding nothing of
// its own, is the stock sheet they are cut from; a loop round one part at a constant distance,
// running on arcs round its corners, is the cutter's path. Either is left out and the parts are
// what it held. A plate with windows or pockets, and a plate with a pocket wall of constant
// width, stay one part.
TEST(NonPartShapes, AStockSheetOrACuttersPathRoundThePartsIsNoPart) {
    const std::string plates = Rect(10, 10, 110, 90) + CircleEntity(30, 30, 3, "0") + Rect(120, 10, 280, 90) +
                               CircleEntity(140, 30, 4, "0") + Rect(10, 100, 200, 190) + CircleEntity(50, 150, 5, "0");
    const std::string plate = Rect(0, 0, 100, 80) + CircleEntity(10, 10, 3, "0") + CircleEntity(90, 70, 3, "0");
    const struct {
        const char* what;
        std::string entities;
        size_t parts;
        const char* note;
        double width;  // of the first part
    } cases[] = {
        {"stock sheet round three plates", Rect(0, 0, 300, 200) + plates, 3, "left-out-stock-border", 190},
        {"cutter's path round a plate", plate + Rounded(-3, -3, 103, 83, 3), 1, "left-out-tool-path", 100},
        {"plate with windows and a hole of its own", Rect(0, 0, 300, 200) + plates + CircleEntity(290, 190, 3, "0"), 1,
         nullptr, 300},
        {"plate with one window holding holes", Rect(0, 0, 300, 200) + Rect(10, 10, 110, 90) + CircleEntity(30, 30, 3, "0"), 1,
         nullptr, 300},
        {"plate with a pocket wall of constant width", Rect(-3, -3, 103, 83) + plate, 1, nullptr, 106},
        {"rounded plate with a wide pocket", Rounded(-10, -10, 110, 90, 10) + plate, 1, nullptr, 120},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        DxfRun run;
        ASSERT_TRUE(LoadDxfText(R12Drawing(c.entities), run, false));
        EXPECT_EQ(run.summary.parts.size(), c.parts);
        if (!run.summary.parts.empty())
            EXPECT_NEAR(run.summary.parts[0].hi.x - run.summary.parts[0].lo.x, c.width, 1e-6);
        for (const char* code : {"left-out-stock-border", "left-out-tool-path"})
            EXPECT_EQ(HasNote(run.summary.notes, code), c.note && std::string(c.note) == code) << code;
    }
}
