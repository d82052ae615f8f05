// The dimension text height a drawing asks for when the user gives none, and the paper scale
// the settings' distances follow: judged against the drawing's part.
#include "drawingio/DrawingUnits.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>

namespace {

struct HeightCase {
    const char* what;
    std::string header;  // header variables as DXF groups
    std::string styles;  // DIMSTYLE table entries
    double larger, smaller;  // the part's sides in drawing units; 0: no part
    double height, paperScale, millimetresPerUnit;
    const char* noteHas;  // part of a note; nullptr when there is none
};

// Both strings are spliced in as they are, so they must hold whole code/value line pairs, each
// ending in a newline.
std::string Drawing(const HeightCase& c) {
    std::string s = "0\nSECTION\n2\nHEADER\n9\n$ACADVER\n1\nAC1009\n" + c.header + "0\nENDSEC\n";
    // With no styles the whole TABLES section is left out, so those rows also cover a drawing
    // without a DIMSTYLE table.
    if (!c.styles.empty()) s += "0\nSECTION\n2\nTABLES\n0\nTABLE\n2\nDIMSTYLE\n70\n1\n" + c.styles + "0\nENDTAB\n0\nENDSEC\n";
    // The ENTITIES section holds nothing but must be there, since the reader refuses a drawing
    // without one.
    return s + "0\nSECTION\n2\nENTITIES\n0\nENDSEC\n0\nEOF\n";
}

}  // namespace

// The drawing's own text stands where it suits its part (1/300 to 1/10 of its larger side);
// else 2.5 mm on the A3 sheet the part fits at a standard scale, or enlarged for a tiny part.
// Units that would make the part absurd give way to millimetres.
TEST(DrawingUnits, TextHeightAndPaperScaleFollowThePart) {
    const std::string mm = "9\n$INSUNITS\n70\n4\n", inch = "9\n$INSUNITS\n70\n1\n",
                      metres = "9\n$INSUNITS\n70\n6\n";
    const HeightCase cases[] = {
        {"millimetres, 2.5", mm + "9\n$DIMTXT\n40\n2.5\n", "", 100, 60, 2.5, 1, 1, nullptr},
        {"DIMSCALE multiplies", mm + "9\n$DIMTXT\n40\n3.5\n9\n$DIMSCALE\n40\n2\n", "", 100, 60, 7.0, 2, 1, "$DIMTXT 3.5 x $DIMSCALE 2"},
        {"DIMSCALE 0 counts as 1", mm + "9\n$DIMTXT\n40\n3.5\n9\n$DIMSCALE\n40\n0\n", "", 100, 60, 3.5, 1, 1, "$DIMTXT 3.5"},
        {"inches, 0.18", inch + "9\n$DIMTXT\n40\n0.18\n", "", 2.17, 1.61, 0.18, 1, 25.4, "$DIMTXT 0.18"},
        {"inches, no style", inch, "", 4, 2, 2.5 / 25.4, 1, 25.4, "2.5 mm in the drawing's units"},
        {"unitless, imperial", "9\n$INSUNITS\n70\n0\n9\n$MEASUREMENT\n70\n0\n", "", 4, 2, 2.5 / 25.4, 1, 25.4, "2.5 mm"},
        {"unitless, nothing said", "", "", 100, 60, 2.5, 1, 1, nullptr},
        {"metres, a 100 mm plate", metres + "9\n$DIMTXT\n40\n0.0025\n", "", 0.1, 0.06, 0.0025, 1, 1000, "$DIMTXT 0.0025"},
        // ezdxf's defaults: metres and $DIMTXT 2.5, under a plate drawn in millimetres.
        {"metres said, millimetres drawn", metres + "9\n$DIMTXT\n40\n2.5\n", "", 100, 60, 2.5, 1, 1, "taken as millimetres"},
        {"a metre style in millimetres", mm + "9\n$DIMTXT\n40\n0.25\n", "", 100, 60, 2.5, 1, 1, nullptr},
        {"a millimetre style in inches", inch + "9\n$DIMTXT\n40\n2.5\n", "", 4, 2, 2.5 / 25.4, 1, 25.4, "2.5 mm"},
        {"the current style without $DIMTXT", mm + "9\n$DIMSTYLE\n2\nISO-25\n",
         "0\nDIMSTYLE\n2\nStandard\n70\n0\n140\n2.5\n0\nDIMSTYLE\n2\nISO-25\n70\n0\n40\n10\n140\n3.5\n",
         1200, 800, 35.0, 10, 1, "dimension style ISO-25 3.5 x $DIMSCALE 10"},
        {"$DIMTXT before the style", mm + "9\n$DIMSTYLE\n2\nISO-25\n9\n$DIMTXT\n40\n5\n",
         "0\nDIMSTYLE\n2\nISO-25\n70\n0\n140\n3.5\n", 100, 60, 5.0, 1, 1, "$DIMTXT 5"},
        // A frame of 1 200 mm fits an A3 sheet at 1:5; its own 2.5 would be 1/480 of it.
        {"a 1 200 mm frame", mm + "9\n$DIMTXT\n40\n2.5\n", "", 1200, 500, 12.5, 5, 1, "plotted 1:5"},
        {"a 1 200 mm frame, its own 25", mm + "9\n$DIMTXT\n40\n25\n", "", 1200, 500, 25, 5, 1, "$DIMTXT 25"},
        // AutoCAD's imperial default left in a millimetre drawing: 1/261 of the part, but 0.18 mm
        // on the sheet.
        {"an inch style's 0.18 on a 47 mm part", mm + "9\n$DIMTXT\n40\n0.18\n", "", 47, 24, 2.5, 1, 1, nullptr},
        {"a 500 x 350 plate: 1:2", mm, "", 500, 350, 5, 2, 1, "plotted 1:2"},
        {"a 420 x 297 plate: 1:1", mm, "", 420, 297, 2.5, 1, 1, nullptr},
        {"LibreCAD's screw, 2.7 long", mm + "9\n$DIMTXT\n40\n2.5\n", "", 2.7, 2, 0.5, 0.2, 1, "plotted 5:1"},
        {"a part 30 across, its own 2.5", mm + "9\n$DIMTXT\n40\n2.5\n", "", 30, 20, 2.5, 1, 1, nullptr},
        {"no part: the old range", mm + "9\n$DIMTXT\n40\n5\n", "", 0, 0, 5, 1, 1, "$DIMTXT 5"},
    };
    for (const HeightCase& c : cases) {
        drawingio::DxfDrawing d;
        std::string error;
        ASSERT_TRUE(drawingio::ReadDxfText(Drawing(c), "u.dxf", d, error)) << c.what << ": " << error;
        drawingio::Notes notes;
        drawingio::DrawingScale s = drawingio::ScaleForPart(d, c.larger, c.smaller, notes);
        EXPECT_NEAR(s.textHeight, c.height, 1e-12) << c.what;
        EXPECT_NEAR(s.paperScale, c.paperScale, 1e-12) << c.what;
        EXPECT_EQ(s.millimetresPerUnit, c.millimetresPerUnit) << c.what;
        if (!c.noteHas) {
            EXPECT_TRUE(notes.empty()) << c.what << ": " << notes.front().text;
        } else {
            bool found = false;
            for (const drawingio::Note& n : notes) found = found || n.text.find(c.noteHas) != std::string::npos;
            EXPECT_TRUE(found) << c.what << ": " << (notes.empty() ? "no note" : notes.front().text);
        }
    }
}

// A part under three text heights across is taken as drawn to be plotted enlarged, by the
// smallest standard enlargement that makes it three text heights across; anything larger, and
// sizes that make no sense, by none.
TEST(DrawingUnits, EnlargementOfAPartSmallerThanItsTexts) {
    struct Case {
        double text, part, enlargement;
    } cases[] = {
        {2.5, 2.7, 5},       // LibreCAD's screw: 7.5 wanted, 13.5 at 5:1
        {2.5, 7.5, 1},       // three text heights exactly
        {2.5, 7.4, 2},
        {2.5, 10, 1},
        {2.5, 0.5, 20},      // 15 wanted
        {2.5, 0.0075, 1000},
        {2.5, 0.001, 10000},
        {0.18, 0.5, 2},      // in inches
        {2.5, 0, 1},
        {0, 1, 1},
        {2.5, std::nan(""), 1},
    };
    for (const Case& c : cases)
        EXPECT_EQ(drawingio::Enlargement(c.text, c.part), c.enlargement) << c.text << " on " << c.part;
}
