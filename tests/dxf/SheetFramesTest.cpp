// Sheets drawn without a part: the frame of a standard sheet drawn without the sheet's edge, a
// standard sheet with a title block and no frame, a form of ruled cells; and the plates of the
// same sizes that must stay parts.
#include "DxfTestSupport.h"

#include <gtest/gtest.h>

#include <sstream>
#include <string>

namespace {

std::string Rect(double x0, double y0, double x1, double y1) {
    return LineEntity(x0, y0, x1, y0) + LineEntity(x1, y0, x1, y1) + LineEntity(x1, y1, x0, y1) +
           LineEntity(x0, y1, x0, y0);
}

std::string Text(double x, double y, double height, const std::string& t) {
    std::ostringstream o;
    o << "0\nTEXT\n8\n0\n10\n" << x << "\n20\n" << y << "\n30\n0\n40\n" << height << "\n1\n" << t << "\n";
    return o.str();
}

// A title block in the lower right corner of a frame whose right edge is at x1 and bottom at y0:
// its top and left edges and a row and a column inside, 120 x 40.
std::string TitleBlock(double x1, double y0, bool texts) {
    const double x0 = x1 - 120, top = y0 + 40;
    std::string s = LineEntity(x0, y0, x0, top) + LineEntity(x0, top, x1, top) + LineEntity(x0, y0 + 20, x1, y0 + 20) +
                    LineEntity(x0 + 60, y0, x0 + 60, y0 + 20);
    if (texts) s += Text(x0 + 2, y0 + 25, 3.5, "Benennung") + Text(x0 + 2, y0 + 5, 2.5, "Massstab 1:1");
    return s;
}

// A form filling its frame: ruled rows across, columns between them, a heading in each column.
std::string Form(double x0, double y0, double x1, double y1) {
    std::string s;
    for (double y = y0 + 8; y < y1; y += 8) s += LineEntity(x0, y, x1, y);
    for (double x : {x0 + 15, x0 + 30, x0 + 90, x0 + 140}) s += LineEntity(x, y0, x, y1);
    s += Text(x0 + 2, y1 - 6, 3.5, "Poz.") + Text(x0 + 32, y1 - 6, 3.5, "Operacija");
    return s;
}

bool HasNote(const drawingio::Notes& notes, const std::string& code) {
    for (const drawingio::Note& n : notes)
        if (n.code == code) return true;
    return false;
}

}  // namespace

TEST(SheetFrames, AFrameOrSheetWithOnlyItsTitleBlockHoldsNoPart) {
    const std::string bend = LineEntity(0, 100, 190, 100);
    const struct {
        const char* what;
        std::string entities;
        bool empty;
    } cases[] = {
        {"A4 frame 190 x 277 with its title block", Rect(0, 0, 190, 277) + TitleBlock(190, 0, true), true},
        {"A4 landscape frame 267 x 190, binding margin", Rect(0, 0, 267, 190) + TitleBlock(267, 0, true), true},
        {"A3 sheet with a title block and no frame", Rect(0, 0, 420, 297) + TitleBlock(420, 0, false), true},
        {"A4 frame 180 x 277 filled by a form", Rect(0, 0, 180, 277) + Form(0, 0, 180, 277), true},
        // What must stay a part: the same sizes without a grid of lines in them.
        {"190 x 277 plate with a bend line and a hole", Rect(0, 0, 190, 277) + bend + CircleEntity(95, 200, 5, "0"), false},
        {"420 x 297 plate with a bend line", Rect(0, 0, 420, 297) + LineEntity(200, 0, 200, 297), false},
        {"190 x 277 plate", Rect(0, 0, 190, 277), false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        DxfRun run;
        ASSERT_TRUE(LoadDxfText(R12Drawing(c.entities), run, false));
        EXPECT_EQ(HasNote(run.summary.notes, "left-out-empty-sheet"), c.empty);
        EXPECT_EQ(run.summary.parts.empty(), c.empty);
        EXPECT_FALSE(HasNote(run.summary.notes, "left-out-border"));
    }
}
