// What the picture draws of the drawing itself: MTEXT paragraphs as lines, SOLIDs and HATCHes
// (filled, or a pattern by its outline), the arrow heads in the drawing's dimension blocks, and
// dimensions without a block (angular, radius) rebuilt from their points.
#include "DxfTestSupport.h"

#include "drawingio/DxfWriter.h"
#include "drawingio/NumberText.h"
#include "drawingio/SvgWriter.h"

#include <gmock/gmock.h>

#include <array>
#include <cmath>
#include <regex>

using ::testing::HasSubstr;

namespace {

struct Picture {
    std::string svg;
    drawingio::SvgFrame frame;
    // A drawing point as the picture places it.
    std::pair<double, double> At(double x, double y) const { return {x - frame.left, frame.top - y}; }
};

Picture Draw(const std::string& entities) {
    DxfRun run;
    EXPECT_TRUE(LoadDxfText(R12Drawing(entities), run, false)) << run.error;
    Picture p;
    p.svg = drawingio::BuildSvg(run.drawing, run.shapes, {}, drawingio::DimSizes{}, &p.frame);
    return p;
}

// The numbers of an SVG attribute or path, in order.
std::vector<double> Numbers(const std::string& text) {
    std::vector<double> out;
    static const std::regex number(R"(-?[0-9]+(\.[0-9]+)?)");
    for (auto it = std::sregex_iterator(text.begin(), text.end(), number); it != std::sregex_iterator(); ++it)
        out.push_back(std::stod(it->str()));
    return out;
}

// Every element of the picture of the given tag and content.
std::vector<std::string> Elements(const std::string& svg, const std::string& pattern) {
    std::vector<std::string> out;
    const std::regex re(pattern);
    for (auto it = std::sregex_iterator(svg.begin(), svg.end(), re); it != std::sregex_iterator(); ++it)
        out.push_back(it->str());
    return out;
}

std::string Attribute(const std::string& element, const std::string& name) {
    std::smatch m;
    if (!std::regex_search(element, m, std::regex(" " + name + "=\"([^\"]*)\""))) return {};
    return m[1];
}

}  // namespace

// An MTEXT's paragraphs are lines 5/3 of its height apart, hanging from its point (attachment 1),
// centred on it (4) or standing on it (7).
TEST(SvgDrawing, DrawsMtextParagraphsAsLines) {
    struct Case {
        int attachment;
        double firstBaseline;  // below the point, in text heights
    } cases[] = {{1, 1.0}, {4, 1.0 - (1 + 2 * 5.0 / 3) / 2}, {7, 1.0 - (1 + 2 * 5.0 / 3)}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.attachment);
        const Picture p = Draw("  0\nMTEXT\n  8\nNOTES\n 10\n20\n 20\n-20\n 40\n2\n 71\n" + std::to_string(c.attachment) +
                               "\n  1\nFirst\\PSecond {\\fArial;line}\\PThird\n");
        const std::vector<std::string> lines = Elements(p.svg, "<text[^>]*>(First|Second line|Third)</text>");
        ASSERT_EQ(lines.size(), 3u);
        const auto [x, y] = p.At(20, -20);
        for (size_t i = 0; i < lines.size(); ++i) {
            EXPECT_NEAR(std::stod(Attribute(lines[i], "x")), x, 1e-3);
            EXPECT_NEAR(std::stod(Attribute(lines[i], "y")), y + i * 2 * 5.0 / 3, 1e-3);
            EXPECT_NEAR(std::stod(Attribute(lines[i], "dy")), c.firstBaseline * 2, 1e-3);
        }
    }
}

// A SOLID is filled through its corners 1, 2, 4, 3 (the order that makes no bow tie); a solid
// HATCH is filled through its loops, an arc edge followed round; a pattern HATCH is drawn by its
// outline.
TEST(SvgDrawing, FillsSolidsAndHatches) {
    const std::string solid = "  0\nSOLID\n  8\nMARK\n 62\n1\n 10\n0\n 20\n0\n 11\n10\n 21\n0\n 12\n0\n 22\n10\n 13\n10\n 23\n10\n";
    // A solid hatch of a line (0,20 to 10,20) and a half circle back about (5,20), as edges.
    const std::string edges = "  0\nHATCH\n  8\nMARK\n 10\n0\n 20\n0\n  2\nSOLID\n 70\n1\n 71\n0\n 91\n1\n 92\n1\n 93\n2\n"
                              " 72\n1\n 10\n0\n 20\n20\n 11\n10\n 21\n20\n"
                              " 72\n2\n 10\n5\n 20\n20\n 40\n5\n 50\n0\n 51\n180\n 73\n1\n 97\n0\n 75\n1\n 76\n1\n 98\n0\n";
    // A pattern hatch of a closed polyline path.
    const std::string pattern = "  0\nHATCH\n  8\nMARK\n 10\n0\n 20\n0\n  2\nANSI31\n 70\n0\n 71\n0\n 91\n1\n 92\n7\n 72\n0\n 73\n1\n 93\n3\n"
                                " 10\n30\n 20\n0\n 10\n40\n 20\n0\n 10\n40\n 20\n10\n 97\n0\n 75\n1\n 76\n1\n 52\n0\n 41\n1\n 77\n0\n 78\n0\n 98\n1\n 10\n35\n 20\n3\n";
    const Picture p = Draw(solid + edges + pattern);
    const std::vector<std::string> paths = Elements(p.svg, "<path d=\"M[^\"]*Z\"[^>]*/>");
    ASSERT_EQ(paths.size(), 3u) << p.svg;

    EXPECT_EQ(Attribute(paths[0], "fill"), "#d01c1c");  // colour 1
    std::vector<double> corners = Numbers(Attribute(paths[0], "d"));
    std::vector<double> expected;
    for (auto [x, y] : {std::pair{0.0, 0.0}, {10.0, 0.0}, {10.0, 10.0}, {0.0, 10.0}}) {
        const auto [px, py] = p.At(x, y);
        expected.push_back(px);
        expected.push_back(py);
    }
    ASSERT_EQ(corners.size(), expected.size());
    for (size_t i = 0; i < corners.size(); ++i) EXPECT_NEAR(corners[i], expected[i], 1e-3) << i;

    EXPECT_EQ(Attribute(paths[1], "fill-rule"), "evenodd");
    const std::vector<double> round = Numbers(Attribute(paths[1], "d"));
    ASSERT_GE(round.size(), 2 * 30u);  // the half circle in steps of at most 5 degrees
    for (size_t i = 4; i + 1 < round.size(); i += 2) {  // past the line's two ends, on the circle
        const auto [cx, cy] = p.At(5, 20);
        EXPECT_NEAR(std::hypot(round[i] - cx, round[i + 1] - cy), 5.0, 1e-3) << i;
        EXPECT_LE(round[i + 1], cy + 1e-9);  // above the line, y up: the arc runs counter-clockwise
    }

    EXPECT_EQ(Attribute(paths[2], "fill"), "");  // the layer's stroke, no fill
    EXPECT_EQ(Numbers(Attribute(paths[2], "d")).size(), 6u);
}

// The arrow heads of a dimension's block are drawn filled in the dimension's colour; an angular
// dimension without a block is rebuilt from its points as CAD programs draw it: the arc through
// its arc point between the two lines, an arrow at each end, the text outside the arc's middle.
TEST(SvgDrawing, DrawsTheDrawingsOwnDimensionsWithTheirArrows) {
    const std::string blocks =
        "  0\nSECTION\n  2\nBLOCKS\n  0\nBLOCK\n  8\n0\n  2\n*D1\n 70\n1\n 10\n0\n 20\n0\n"
        "  0\nLINE\n  8\n0\n 62\n0\n 10\n0\n 20\n70\n 11\n100\n 21\n70\n"
        "  0\nSOLID\n  8\n0\n 62\n0\n 10\n0\n 20\n70\n 11\n2.5\n 21\n70.4\n 12\n2.5\n 22\n69.6\n 13\n2.5\n 23\n69.6\n"
        "  0\nENDBLK\n  8\n0\n  0\nENDSEC\n";
    std::string text = R12Drawing(
        "  0\nDIMENSION\n  8\nDIM\n 62\n3\n  2\n*D1\n 10\n100\n 20\n70\n 11\n50\n 21\n71\n 70\n32\n  1\n100\n"
        " 13\n0\n 23\n60\n 14\n100\n 24\n60\n"
        // The angle between the line from (0,0) along x and the line at 60 degrees, its arc at 30.
        "  0\nDIMENSION\n  8\nDIM\n 10\n18\n 20\n0\n 11\n0\n 21\n0\n 70\n2\n  1\nfanrot\n"
        " 13\n2.5\n 23\n4.330127\n 14\n10\n 24\n17.320508\n 15\n5\n 25\n0\n 16\n25.980762\n 26\n15\n");
    text.insert(text.find("0\nSECTION\n2\nENTITIES"), blocks);
    DxfRun run;
    ASSERT_TRUE(LoadDxfText(text, run, false)) << run.error;
    drawingio::SvgFrame frame;
    const std::string svg = drawingio::BuildSvg(run.drawing, run.shapes, {}, drawingio::DimSizes{}, &frame);
    auto at = [&](double x, double y) { return std::pair{x - frame.left, frame.top - y}; };

    // The block's arrow, filled green (the dimension's colour, taken BYBLOCK).
    const std::vector<std::string> arrows = Elements(svg, "<path d=\"M[^\"]*Z\" fill=\"#1f9d2f\"[^>]*/>");
    ASSERT_EQ(arrows.size(), 1u) << svg;
    EXPECT_NEAR(Numbers(Attribute(arrows[0], "d"))[0], at(0, 70).first, 1e-3);

    // The angle: an arc of radius 30 from 0 to 60 degrees, filled arrows at both ends.
    const std::vector<std::string> arcs = Elements(svg, "<path d=\"M[^\"]* A30 30 [^\"]*\"/>");
    ASSERT_EQ(arcs.size(), 1u) << svg;
    const std::vector<double> arc = Numbers(Attribute(arcs[0], "d"));
    EXPECT_NEAR(arc[0], at(30, 0).first, 1e-3);
    EXPECT_NEAR(arc[1], at(30, 0).second, 1e-3);
    EXPECT_NEAR(arc[arc.size() - 2], at(15, 25.980762).first, 1e-3);
    EXPECT_NEAR(arc[arc.size() - 1], at(15, 25.980762).second, 1e-3);
    EXPECT_EQ(Elements(svg, "<path d=\"M[^\"]*Z\" fill=\"#111111\"[^>]*/>").size(), 2u);
    // Extension lines from the lines' far ends (18 along x, 20 along the other) to the arc.
    EXPECT_THAT(svg, HasSubstr("<line x1=\"" + drawingio::Decimal4(at(18, 0).first)));
    // Its text outside the arc's middle (30 degrees), turned along it.
    const std::vector<std::string> texts = Elements(svg, "<text[^>]*>fanrot</text>");
    ASSERT_EQ(texts.size(), 1u);
    EXPECT_THAT(Attribute(texts[0], "transform"), HasSubstr("rotate(60 "));
}

// A measured text ("<>") of an angle, a radius or a diameter rebuilt from its points shows the
// value it measures, with the drawing's decimals: degrees, "R", "Ø".
TEST(SvgDrawing, ShowsWhatAnAngleOrRadiusWithoutABlockMeasures) {
    const struct {
        const char* what;
        std::string entity;
        const char* shown;
    } cases[] = {
        {"three-point angle", "  0\nDIMENSION\n  8\nDIM\n 10\n20\n 20\n20\n 11\n0\n 21\n0\n 70\n5\n  1\n<>\n"
                              " 13\n10\n 23\n0\n 14\n0\n 24\n10\n 15\n0\n 25\n0\n", "90.00°"},
        {"two-line angle", "  0\nDIMENSION\n  8\nDIM\n 10\n10\n 20\n0\n 11\n0\n 21\n0\n 70\n2\n  1\nangle <>\n"
                           " 13\n0\n 23\n0\n 14\n10\n 24\n10\n 15\n0\n 25\n0\n 16\n20\n 26\n5\n", "angle 45.00°"},
        {"radius", "  0\nDIMENSION\n  8\nDIM\n 10\n60\n 20\n0\n 11\n80\n 21\n10\n 70\n4\n  1\n<>\n 15\n90\n 25\n0\n", "R30.00"},
        {"diameter", "  0\nDIMENSION\n  8\nDIM\n 10\n60\n 20\n0\n 11\n80\n 21\n10\n 70\n3\n  1\n<>\n 15\n100\n 25\n0\n", "Ø40.00"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        const Picture p = Draw(c.entity);
        EXPECT_EQ(Elements(p.svg, ">" + std::string(c.shown) + "</text>").size(), 1u) << p.svg;
        EXPECT_GE(Elements(p.svg, "<path d=\"M[^\"]*Z\" fill=").size(), 1u);  // its arrows
    }
}

namespace {

// A 100 x 60 plate with a Ø8 hole on layer PART (green), a free layer NOTES (magenta), the
// header's current layer and dimension colours as given.
std::string ColouredPlate(const std::string& currentLayer, const std::string& colours) {
    std::string header = "  0\nSECTION\n  2\nHEADER\n  9\n$ACADVER\n  1\nAC1009\n  9\n$CLAYER\n  8\n" + currentLayer +
                         "\n" + colours + "  0\nENDSEC\n";
    const std::string tables = "  0\nSECTION\n  2\nTABLES\n  0\nTABLE\n  2\nLAYER\n 70\n3\n"
                               "  0\nLAYER\n  2\n0\n 70\n0\n 62\n7\n  6\nCONTINUOUS\n"
                               "  0\nLAYER\n  2\nPART\n 70\n0\n 62\n3\n  6\nCONTINUOUS\n"
                               "  0\nLAYER\n  2\nNOTES\n 70\n0\n 62\n6\n  6\nCONTINUOUS\n"
                               "  0\nENDTAB\n  0\nENDSEC\n";
    std::string entities = "  0\nSECTION\n  2\nENTITIES\n";
    for (const auto& l : {std::array{0, 0, 100, 0}, {100, 0, 100, 60}, {100, 60, 0, 60}, {0, 60, 0, 0}})
        entities += LineEntity(l[0], l[1], l[2], l[3], "PART");
    entities += CircleEntity(30, 30, 4, "PART") + "  0\nENDSEC\n  0\nEOF\n";
    return header + tables + entities;
}

}  // namespace

// Our dimensions are drawn in the colours the written file gives them: the style's dimension
// line, extension line and text colours, each one given BYBLOCK or BYLAYER (or not at all) in
// the colour of the layer the dimension is written on; a callout's leader in the line colour.
TEST(SvgDrawing, DrawsOurDimensionsInTheColoursTheFileGivesThem) {
    const std::string red = "#d01c1c", yellow = "#a88f00", green = "#1f9d2f", cyan = "#0f8f9a",
                      blue = "#1c3fd0", magenta = "#b01cb0";
    const struct {
        const char* what;
        std::string currentLayer, colours, forcedLayer;
        const char* layer;  // where the writer puts them
        std::string lines, extensions, texts;
    } cases[] = {
        {"the style's colours", "NOTES", "  9\n$DIMCLRD\n 70\n1\n  9\n$DIMCLRE\n 70\n5\n  9\n$DIMCLRT\n 70\n2\n", "",
         "NOTES", red, blue, yellow},
        {"by block on a free current layer", "NOTES", "", "", "NOTES", magenta, magenta, magenta},
        // The part's layer is green, so our own layer is made cyan.
        {"by layer, the current layer the part's", "PART", "  9\n$DIMCLRD\n 70\n256\n  9\n$DIMCLRT\n 70\n256\n", "",
         "DIMENSIONS", cyan, cyan, cyan},
        {"a layer asked for", "0", "  9\n$DIMCLRE\n 70\n3\n", "NOTES", "NOTES", magenta, green, magenta},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        DxfRun run;
        ASSERT_TRUE(LoadDxfText(ColouredPlate(c.currentLayer, c.colours), run)) << run.error;
        drawingio::DxfWriteOptions options;
        options.partLayers = run.summary.partLayers;
        if (!c.forcedLayer.empty()) {
            options.dimensionLayer = c.forcedLayer;
            options.forceLayer = true;
        }
        drawingio::DimSizes sizes = drawingio::SizesOfDrawing(vex::TheHost(), &run.drawing);
        drawingio::PaintWhereWritten(run.drawing, options, sizes.paint);
        const std::vector<drawingio::DimGraphic> graphics = drawingio::DimensionGraphics(vex::TheHost(), sizes);
        drawingio::DxfWriteSummary summary;
        drawingio::BuildDimensionedDxf(run.drawing, graphics, sizes, &summary, options);
        ASSERT_FALSE(summary.written.empty());
        for (const drawingio::WrittenDimension& w : summary.written) EXPECT_EQ(w.layer, c.layer);

        const std::string svg = drawingio::BuildSvg(run.drawing, run.shapes, graphics, sizes);
        const std::vector<std::string> groups = Elements(svg, "<g class=\"dimension [a-z]+\"[^\\n]*</g>");
        ASSERT_EQ(groups.size(), graphics.size()) << svg;
        bool callout = false;
        for (const std::string& g : groups) {
            EXPECT_EQ(Attribute(g, "stroke"), c.lines) << g;
            EXPECT_EQ(Attribute(g, "fill"), c.lines);
            callout = callout || g.find("dimension linear") == std::string::npos;
            const std::vector<std::string> texts = Elements(g, "<text [^>]*>");
            ASSERT_EQ(texts.size(), 1u);
            EXPECT_EQ(Attribute(texts[0], "fill").empty() ? c.lines : Attribute(texts[0], "fill"), c.texts);
            // A linear dimension's two extension lines in their own colour, its dimension line not.
            if (g.find("dimension linear") == std::string::npos) continue;
            size_t extension = 0, other = 0;
            for (const std::string& l : Elements(g, "<line [^>]*/>"))
                ++((Attribute(l, "stroke").empty() ? c.lines : Attribute(l, "stroke")) == c.extensions &&
                           c.extensions != c.lines
                       ? extension
                       : other);
            EXPECT_EQ(extension, c.extensions != c.lines ? 2u : 0u) << g;
            EXPECT_GE(other, 1u);
        }
        EXPECT_TRUE(callout);  // the hole's
    }
}

// The drawing's own measured values show the decimal separator its dimension style gives, as
// the drawing's dimensions show it where they do: in the dimensions rebuilt from their points
// and in the texts of their blocks; a fixed text stays as written.
TEST(SvgDrawing, ShowsTheDrawingsMeasuredValuesWithItsSeparator) {
    const std::string comma = "  9\n$DIMDSEP\n 70\n44\n";
    const std::string linear = "  0\nDIMENSION\n  8\nDIM\n 10\n100\n 20\n70\n 11\n50\n 21\n71\n 70\n32\n  1\n<>\n"
                               " 13\n0\n 23\n60\n 14\n100\n 24\n60\n";
    const std::string radius = "  0\nDIMENSION\n  8\nDIM\n 10\n60\n 20\n0\n 11\n80\n 21\n10\n 70\n4\n  1\n<>\n 15\n90\n 25\n0\n";
    const std::string fixed = "  0\nDIMENSION\n  8\nDIM\n 10\n100\n 20\n70\n 11\n50\n 21\n71\n 70\n32\n  1\nabout 1.5\n"
                              " 13\n0\n 23\n60\n 14\n100\n 24\n60\n";
    // A measured dimension drawn by its block, whose text its writer printed.
    const auto blocked = [](const std::string& shown) {
        return std::pair{"  0\nSECTION\n  2\nBLOCKS\n  0\nBLOCK\n  8\n0\n  2\n*D1\n 70\n1\n 10\n0\n 20\n0\n"
                         "  0\nLINE\n  8\n0\n 10\n0\n 20\n-30\n 11\n20\n 21\n-30\n"
                         "  0\nTEXT\n  8\n0\n 10\n5\n 20\n-29\n 40\n2.5\n  1\n" + shown + "\n"
                         "  0\nENDBLK\n  8\n0\n  0\nENDSEC\n",
                         std::string("  0\nDIMENSION\n  8\nDIM\n  2\n*D1\n 10\n20\n 20\n-30\n 11\n10\n 21\n-29\n 70\n32\n"
                                     " 13\n0\n 23\n-20\n 14\n20\n 24\n-20\n")};
    };
    const struct {
        const char* what;
        std::string header, entity;
        std::pair<std::string, std::string> block;  // the BLOCKS section, its dimension
        std::vector<std::string> shown;
    } cases[] = {
        {"linear, comma", comma, linear, {}, {"100,00"}},
        {"radius, comma", comma, radius, {}, {"R30,00"}},
        {"fixed text, comma", comma, fixed, {}, {"about 1.5"}},
        {"linear, point", "", linear, {}, {"100.00"}},
        // The drawing's own dimensions show a point: that goes over the header's leftover comma.
        {"the drawing shows a point", comma, linear, blocked("20.00"), {"100.00", "20.00"}},
        {"the drawing shows a comma", "", linear, blocked("20,00"), {"100,00", "20,00"}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        std::string text = R12Drawing(c.entity + c.block.second);
        text.insert(text.find("0\nENDSEC\n"), c.header);
        text.insert(text.find("0\nSECTION\n2\nENTITIES"), c.block.first);
        DxfRun run;
        ASSERT_TRUE(LoadDxfText(text, run, false)) << run.error;
        const std::string svg = drawingio::BuildSvg(run.drawing, run.shapes, {}, drawingio::DimSizes{});
        for (const std::string& shown : c.shown) EXPECT_EQ(Elements(svg, ">" + shown + "</text>").size(), 1u) << svg;
    }
}

// An MTEXT's paragraphs wrap at its reference width (41) at their blanks, not at no-break spaces
// (LibreCAD writes every blank as one), a word wider than the width on a line of its own; without
// a width nothing wraps. What the command keeps clear of is
// the wrapped text's box, narrower and taller.
TEST(SvgDrawing, WrapsMtextAtItsReferenceWidth) {
    // At height 2 a letter is about 1.24 wide and a blank 0.7: "Drill all" 10.6, "Drill all holes" 17.5.
    const struct {
        double width;
        const char* text;
        std::vector<std::string> lines;
        int boxLines;  // in a CAD stroke font, a third wider
    } cases[] = {
        {0, "Drill all holes", {"Drill all holes"}, 1},
        {12, "Drill all holes", {"Drill all", "holes"}, 3},
        {12, "Drill all holes\\PThen ream", {"Drill all", "holes", "Then ream"}, 5},
        {3, "Drill all", {"Drill", "all"}, 2},
        {8, "Drill\\~all holes", {"Drill all", "holes"}, 2},  // a no-break space
        {40, "Drill all holes", {"Drill all holes"}, 1},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text + std::string(" at ") + std::to_string(c.width));
        std::string entity = "  0\nMTEXT\n  8\nNOTES\n 10\n20\n 20\n-20\n 40\n2\n 71\n1\n  1\n" + std::string(c.text) + "\n";
        if (c.width > 0) entity += " 41\n" + std::to_string(c.width) + "\n";
        const Picture p = Draw(entity);
        std::vector<std::string> lines;
        for (const std::string& t : Elements(p.svg, "<text[^>]*>[^<]*</text>"))
            lines.push_back(t.substr(t.find('>') + 1, t.find("</") - t.find('>') - 1));
        EXPECT_EQ(lines, c.lines);
        const vex::Host& host = vex::TheHost();
        ASSERT_EQ(host.DrawnShapeCount(), 1u);
        const VexFigure& box = host.DrawnShape(0);
        EXPECT_NEAR(box.u.v[3], 2 * (1 + 1.667 * (c.boxLines - 1)) + 0.5, 1e-9);
    }
}
