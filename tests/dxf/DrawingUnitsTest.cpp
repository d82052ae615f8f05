// The dimension text height a drawing asks for when the user gives none: its own dimension
// style where that is a plausible text in the drawing's units, else 2.5 mm in those units.
#include "drawingio/DrawingUnits.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>

namespace {

struct HeightCase {
    const char* what;
    std::string header;  // header variables as DXF groups
    std::string styles;  // DIMSTYLE table entries
    double height;
    const char* noteHas;  // part of the note; nullptr when there is none
};

std::string Drawing(const HeightCase& c) {
    std::string s = "0\nSECTION\n2\nHEADER\n9\n$ACADVER\n1\nAC1009\n" + c.header + "0\nENDSEC\n";
    if (!c.styles.empty()) s += "0\nSECTION\n2\nTABLES\n0\nTABLE\n2\nDIMSTYLE\n70\n1\n" + c.styles + "0\nENDTAB\n0\nENDSEC\n";
    return s + "0\nSECTION\n2\nENTITIES\n0\nENDSEC\n0\nEOF\n";
}

}  // namespace

TEST(DrawingUnits, TextHeightFollowsTheDrawingsOwnStyleAndUnits) {
    const std::string mm = "9\n$INSUNITS\n70\n4\n", inch = "9\n$INSUNITS\n70\n1\n";
    const HeightCase cases[] = {
        {"millimetres, 2.5", mm + "9\n$DIMTXT\n40\n2.5\n", "", 2.5, nullptr},
        {"DIMSCALE multiplies", mm + "9\n$DIMTXT\n40\n3.5\n9\n$DIMSCALE\n40\n2\n", "", 7.0, "$DIMTXT 3.5 x $DIMSCALE 2"},
        {"DIMSCALE 0 counts as 1", mm + "9\n$DIMTXT\n40\n3.5\n9\n$DIMSCALE\n40\n0\n", "", 3.5, "$DIMTXT 3.5"},
        {"inches, 0.18", inch + "9\n$DIMTXT\n40\n0.18\n", "", 0.18, "$DIMTXT 0.18"},
        {"inches, no style", inch, "", 2.5 / 25.4, "2.5 mm in the drawing's units"},
        {"unitless, imperial", "9\n$INSUNITS\n70\n0\n9\n$MEASUREMENT\n70\n0\n", "", 2.5 / 25.4, "2.5 mm"},
        {"unitless, nothing said", "", "", 2.5, nullptr},
        {"metres, 2.5 mm", "9\n$INSUNITS\n70\n6\n9\n$DIMTXT\n40\n0.0025\n", "", 0.0025, "$DIMTXT 0.0025"},
        {"a metre style in millimetres", mm + "9\n$DIMTXT\n40\n0.25\n", "", 2.5, nullptr},
        {"a millimetre style in inches", inch + "9\n$DIMTXT\n40\n2.5\n", "", 2.5 / 25.4, "2.5 mm"},
        {"the current style without $DIMTXT", mm + "9\n$DIMSTYLE\n2\nISO-25\n",
         "0\nDIMSTYLE\n2\nStandard\n70\n0\n140\n2.5\n0\nDIMSTYLE\n2\nISO-25\n70\n0\n40\n10\n140\n3.5\n", 35.0,
         "dimension style ISO-25 3.5 x $DIMSCALE 10"},
        {"$DIMTXT before the style", mm + "9\n$DIMSTYLE\n2\nISO-25\n9\n$DIMTXT\n40\n5\n",
         "0\nDIMSTYLE\n2\nISO-25\n70\n0\n140\n3.5\n", 5.0, "$DIMTXT 5"},
    };
    for (const HeightCase& c : cases) {
        drawingio::DxfDrawing d;
        std::string error;
        ASSERT_TRUE(drawingio::ReadDxfText(Drawing(c), "u.dxf", d, error)) << c.what << ": " << error;
        drawingio::Notes notes;
        EXPECT_NEAR(drawingio::DimensionTextHeight(d, notes), c.height, 1e-12) << c.what;
        if (!c.noteHas) {
            EXPECT_TRUE(notes.empty()) << c.what << ": " << notes.front().text;
        } else {
            ASSERT_EQ(notes.size(), 1u) << c.what;
            EXPECT_NE(notes[0].text.find(c.noteHas), std::string::npos) << c.what << ": " << notes[0].text;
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
