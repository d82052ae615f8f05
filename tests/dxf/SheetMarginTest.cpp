// A drawing sheet as standard sheets draw it: the trimmed edge, the frame inside it, the marks
// in the margin between them, and the title block's field in the frame's corner. None of it is
// the part.
#include "DxfTestSupport.h"

#include <gmock/gmock.h>

#include <algorithm>

namespace {

std::string Rectangle(double x0, double y0, double x1, double y1) {
    return LineEntity(x0, y0, x1, y0) + LineEntity(x1, y0, x1, y1) + LineEntity(x1, y1, x0, y1) +
           LineEntity(x0, y1, x0, y0);
}

std::string Text(double x, double y, const std::string& text) {
    return "0\nTEXT\n8\n0\n10\n" + std::to_string(x) + "\n20\n" + std::to_string(y) +
           "\n30\n0\n40\n3.5\n1\n" + text + "\n";
}

// An A3 sheet, 420 x 297: its edge; the frame 20 in on the binding side and 10 in elsewhere,
// drawn twice 1 apart (a thick line); centring marks from the edge to the frame at the middle
// of each side; a stepped corner mark at each corner of the edge; a fold mark slanting across
// the binding margin; and an empty title block field of 180 x 55 two in from the inner frame's
// lower right corner, holding its name.
std::string Sheet() {
    std::string s =
        Rectangle(0, 0, 420, 297) + Rectangle(20, 10, 410, 287) + Rectangle(21, 11, 409, 286);
    s += LineEntity(210, 0, 210, 10) + LineEntity(210, 287, 210, 297) +
         LineEntity(0, 148.5, 20, 148.5) + LineEntity(410, 148.5, 420, 148.5);
    for (double x : {0.0, 420.0})
        for (double y : {0.0, 297.0}) {
            double dx = x == 0 ? 1 : -1, dy = y == 0 ? 1 : -1;
            s += LineEntity(x, y + 6 * dy, x + 3 * dx, y + 6 * dy) +
                 LineEntity(x + 3 * dx, y + 6 * dy, x + 3 * dx, y + 3 * dy) +
                 LineEntity(x + 3 * dx, y + 3 * dy, x + 6 * dx, y + 3 * dy) +
                 LineEntity(x + 6 * dx, y + 3 * dy, x + 6 * dx, y);
        }
    s += LineEntity(20, 230, 4, 214);
    s += Rectangle(227, 13, 407, 68) + Text(300, 40, "Title block");
    return s;
}

std::vector<double> LinearValues() {
    std::vector<double> out;
    for (const vex::Dimension& d : vex::TheHost().Dimensions())
        if (d.kind == vex::DimensionKind::Linear) out.push_back(d.value);
    std::sort(out.begin(), out.end());
    return out;
}

bool Noted(const DxfRun& run, const std::string& code) {
    return std::any_of(run.summary.notes.begin(), run.summary.notes.end(),
                       [&](const drawingio::Note& n) { return n.code == code; });
}

}  // namespace

// The sheet alone holds no part; with a 100 x 60 plate in the middle, the plate alone is
// dimensioned. A plate standing in the margin, touching neither the edge nor the frame, is no
// mark of the sheet: then the border is not left out (in doubt the rectangle is the part).
TEST(SheetMargins, MarginMarksADoubleFrameAndAnEmptyTitleFieldAreTheSheets) {
    const struct {
        const char* drawn;
        std::string extra;
        bool leftOut;
        std::vector<double> linear;
    } cases[] = {
        {"the sheet alone", "", true, {}},
        {"a plate in the middle", Rectangle(160, 118.5, 260, 178.5), true, {60, 100}},
        {"a small plate in the margin", Rectangle(5, 60, 15, 80), false, {}},
    };
    for (const auto& c : cases) {
        DxfRun run;
        ASSERT_TRUE(LoadDxfText(R12Drawing(Sheet() + c.extra), run)) << c.drawn;
        bool leftOut = Noted(run, "left-out-empty-sheet") || Noted(run, "left-out-border");
        EXPECT_EQ(leftOut, c.leftOut) << c.drawn;
        if (c.leftOut) EXPECT_EQ(LinearValues(), c.linear) << c.drawn;
    }
}
