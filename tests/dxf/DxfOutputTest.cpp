// The dimensioned DXF as other programs read it: ezdxf's audit finds no error and keeps every
// dimension, measuring what the host measured; the texts show decimals, count notes, "R", "Ø"
// and "C"; the input stays as it was; layers, handles and Hangul are written as each DXF
// version wants them; LibreCAD draws the file. Also the SVG picture.
#include "DxfTestSupport.h"

#include "drawingio/DxfWriter.h"
#include "drawingio/SvgWriter.h"
#include "drawingio/TextCodec.h"

#include <gmock/gmock.h>
#include <nlohmann/json.hpp>

#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <map>
#include <regex>
#include <set>
#include <sstream>

using ::testing::HasSubstr;
using ::testing::Not;
using nlohmann::json;

namespace {

std::string ReadAll(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    std::ostringstream s;
    s << in.rdbuf();
    return s.str();
}

json Ezdxf(const std::string& path) {
    std::string out;
    int rc = RunPython(SourcePath("tests/dxf/read_with_ezdxf.py"), {path}, out);
    EXPECT_EQ(rc, 0) << out;
    return rc == 0 ? json::parse(out) : json::object();
}

// Writes the dimensioned drawing of the last run and returns its path.
std::string WriteOutput(const DxfRun& run, const std::string& name) {
    std::string path = TempPath(name);
    std::string error;
    EXPECT_TRUE(drawingio::WriteFileAtomically(
        path, drawingio::BuildDimensionedDxf(run.drawing, run.graphics, drawingio::SizesOfHost(vex::TheHost())),
        error))
        << error;
    return path;
}

std::string Utf8(const std::wstring& s) { return drawingio::Utf8FromWide(s); }

struct Expected {
    const char* file;
    std::vector<std::string> texts;  // every shown text, in creation order
};

}  // namespace

class DxfOutput : public HostTest {};

// Every example and hand-drawn fixture, run with the default settings: the file passes ezdxf's
// audit with no error (and no more fixes than the input needs), every dimension is kept with
// its block, measured as the host measured, and shows the text a draughtsman expects.
TEST_F(DxfOutput, KeepsEveryDimensionAsTheHostMeasuredIt) {
    const Expected cases[] = {
        {"examples/plain-plate.dxf", {"100.00", "60.00"}},
        {"examples/stepped-plate.dxf", {"120.00", "60.00"}},
        {"examples/featured-plate.dxf",
         {"120.00", "80.00", "2-C5.00", "2-R8.00", "2-Ø20.00", "4-Ø6.6", "2-Ø6.6 / Ø11 C'B"}},
        {"examples/two-views.dxf", {"100.00", "60.00", "30.00", "Ø10"}},
        {"tests/dxf/fixtures/bracket-lines.dxf", {"90.00", "50.00", "C3.00", "R6.00", "2-Ø8.5"}},
        {"tests/dxf/fixtures/cover-polyline.dxf", {"80.00", "60.00", "4-R5.00", "Ø20.00", "2-Ø5.5 / Ø9.5 C'B"}},
        {"tests/dxf/fixtures/block-plate.dxf", {"40.00", "20.00", "20.00", "40.00"}},
    };
    for (const Expected& c : cases) {
        SCOPED_TRACE(c.file);
        SetDefaultSettings();
        DxfRun run;
        ASSERT_TRUE(LoadDxf(SourcePath(c.file), run)) << run.error;
        std::vector<std::string> shown;
        for (const auto& g : run.graphics) shown.push_back(Utf8(g.label.text));
        EXPECT_EQ(shown, c.texts);

        json in = Ezdxf(SourcePath(c.file));
        json out = Ezdxf(WriteOutput(run, "out.dxf"));
        EXPECT_EQ(out["errors"], 0) << out["messages"];
        EXPECT_LE(out["fixes"].get<int>(), in["fixes"].get<int>()) << out["messages"];
        EXPECT_EQ(out["version"], in["version"]);
        // Dimensions first, then the callouts, each in creation order.
        size_t d = 0, l = 0;
        for (const auto& g : run.graphics) {
            if (drawingio::WrittenAsLeader(g)) {
                ASSERT_LT(l, out["leaders"].size() + out["callouts"].size());
                const std::string text = run.drawing.Modern() ? out["leaders"][l]["text"].get<std::string>()
                                                              : out["callouts"][l]["text"].get<std::string>();
                EXPECT_EQ(text, Utf8(g.label.text));
                // A radius or diameter callout shows what the host measured.
                if (g.form != drawingio::DimForm::Leader) {
                    std::smatch number;
                    ASSERT_TRUE(std::regex_search(text, number, std::regex("[0-9]+\\.?[0-9]*$"))) << text;
                    EXPECT_NEAR(std::stod(number.str()), g.measurement, 0.006) << text;
                }
                ++l;
                continue;
            }
            ASSERT_LT(d, out["dimensions"].size());
            const json& dim = out["dimensions"][d++];
            EXPECT_GT(dim["block_entities"].get<int>(), 0);
            EXPECT_NEAR(dim["measurement"].get<double>(), g.measurement, 1e-6) << Utf8(g.label.text);
            // A value shown as measured is stored as the measurement (no text, or "<>" after its
            // note); R12, which holds no decimals for it, keeps the text.
            std::string text = dim["text"];
            const bool measured = run.drawing.Modern() && g.measured;
            EXPECT_EQ(std::regex_replace(text, std::regex("%%c"), "Ø"),
                      measured ? (g.note.empty() ? "" : Utf8(g.note) + "<>") : Utf8(g.label.text));
        }
        EXPECT_EQ(d, out["dimensions"].size());
        EXPECT_EQ(out["entities"].get<size_t>(), in["entities"].get<size_t>() + d + (run.drawing.Modern() ? 2 * l : l));
        EXPECT_EQ(out["tagged"].get<size_t>(), d + (run.drawing.Modern() ? 2 * l : l));
    }
}

// The input's text is in the output unchanged, from its first byte to its ENTITIES ENDSEC,
// but for the added tables, blocks and header values; the new handles are past $HANDSEED and
// the seed moves on.
TEST_F(DxfOutput, SplicesIntoTheInputWithoutChangingIt) {
    DxfRun run;
    ASSERT_TRUE(LoadDxf(SourcePath("examples/featured-plate.dxf"), run)) << run.error;
    std::string out = drawingio::BuildDimensionedDxf(run.drawing, run.graphics,
                                                     drawingio::SizesOfHost(vex::TheHost()));
    const std::string& in = run.drawing.source;
    size_t entitiesBegin = run.drawing.splice.entitiesBegin, entitiesEnd = run.drawing.splice.entitiesEnd;
    EXPECT_NE(out.find(in.substr(entitiesBegin, entitiesEnd - entitiesBegin)), std::string::npos);
    EXPECT_TRUE(out.ends_with(in.substr(entitiesEnd)));

    drawingio::DxfDrawing again;
    std::string error;
    ASSERT_TRUE(drawingio::ReadDxfText(out, "again.dxf", again, error)) << error;
    EXPECT_GT(again.handseed, run.drawing.handseed);
    EXPECT_GE(again.handseed, again.splice.maxHandle + 1);
    // Every handle in the file is unique.
    std::set<std::string> handles;
    std::istringstream lines(out);
    std::string code, value;
    while (std::getline(lines, code) && std::getline(lines, value))
        if (code == "  5" || code == "105") {
            EXPECT_TRUE(handles.insert(value).second) << value;
        }
}

// Dimensions moved to layer 7 by the settings land on a DXF layer "7", which the layer table
// gains; those left on the current layer land on $CLAYER.
TEST_F(DxfOutput, WritesDimensionsOnTheirLayers) {
    DxfRun run;
    ASSERT_TRUE(LoadDxf(SourcePath("examples/stepped-plate.dxf"), run, false)) << run.error;
    // Two dimensions as the plug-in makes them, the first moved to layer 7 by the layer rule.
    vex::Host& host = vex::TheHost();
    DimLineData line{};
    line.x1 = 0; line.y1 = 0; line.x2 = 120; line.y2 = 0; line.offset = -10; line.angle = 0;
    int32_t seg = VexSgmCreateSegment(1, 0);
    VexDimCreateLineLength(seg, &line);
    int32_t seg2 = VexSgmCreateSegment(1, 0);
    VexDimCreateLineLength(seg2, &line);
    VexSgmChangeLayer(seg, 7);
    run.graphics = drawingio::DimensionGraphics(host);
    json out = Ezdxf(WriteOutput(run, "layers.dxf"));
    EXPECT_EQ(out["errors"], 0) << out["messages"];
    ASSERT_EQ(out["dimensions"].size(), 2u);
    EXPECT_EQ(out["dimensions"][0]["layer"], "7");
    EXPECT_EQ(out["dimensions"][1]["layer"], "0");
}

// Hangul in a hole text is written as \U+XXXX with upper-case hex before R2007 and as UTF-8
// from R2007 on; the diameter sign is %%c everywhere.
TEST_F(DxfOutput, EncodesTextForTheFileVersion) {
    EXPECT_EQ(drawingio::EncodeDxfText(L"Ø10 보링", false, false), "%%c10 \\U+BCF4\\U+B9C1");
    EXPECT_EQ(drawingio::EncodeDxfText(L"Ø10 보링", true, true), "%%c10 " + Utf8(L"보링"));
    EXPECT_EQ(drawingio::EncodeDxfText(L"a\\b{c}", false, true), "a\\\\b\\{c\\}");
    EXPECT_EQ(drawingio::DecodeDxfText("%%c10 \\U+BCF4\\U+B9C1", false, false), L"Ø10 보링");

    // A bored hole in an R2000 drawing and in an R2010 drawing: ezdxf reads the callout back.
    for (const char* version : {"AC1015", "AC1024"}) {
        SCOPED_TRACE(version);
        SetDefaultSettings();
        std::string text = ReadAll(SourcePath("tests/dxf/fixtures/cover-polyline.dxf"));
        text = std::regex_replace(text, std::regex("hole_501"), "HOLE-201");
        text = std::regex_replace(text, std::regex("AC1015"), version);
        DxfRun run;
        ASSERT_TRUE(LoadDxfText(text, run)) << run.error;
        json out = Ezdxf(WriteOutput(run, "bored.dxf"));
        EXPECT_EQ(out["errors"], 0) << out["messages"];
        // The radius and diameter callouts first, then the hole's.
        ASSERT_EQ(out["leaders"].size(), 3u);
        EXPECT_EQ(out["leaders"][2]["text"], Utf8(L"2-Ø5.5 / Ø9.5 보링"));
    }
}

// A drawing of nothing but an ENTITIES section (R12 allows it) gains the sections its
// dimensions need and still passes the audit.
TEST_F(DxfOutput, AddsTheSectionsABareDrawingLacks) {
    std::string bare = "0\nSECTION\n2\nENTITIES\n" + LineEntity(0, 0, 60, 0) + LineEntity(60, 0, 60, 30) +
                       LineEntity(60, 30, 0, 30) + LineEntity(0, 30, 0, 0) + CircleEntity(20, 15, 4, "HOLE") +
                       "0\nENDSEC\n0\nEOF\n";
    DxfRun run;
    ASSERT_TRUE(LoadDxfText(bare, run)) << run.error;
    ASSERT_EQ(run.graphics.size(), 3u);
    json out = Ezdxf(WriteOutput(run, "bare.dxf"));
    EXPECT_EQ(out["errors"], 0) << out["messages"];
    EXPECT_EQ(out["dimensions"].size(), 2u);
    EXPECT_EQ(out["callouts"][0]["text"], "Ø8");
    EXPECT_EQ(out["dimstyles"]["MENSOR"], 2.5);
    EXPECT_EQ(out["dimensions"][0]["dimstyle"], "MENSOR");
}

// Our dimensions are drawn with a dimension style of our own, with the host's text height; the
// drawing's $DIM* header values and its own styles stay as they were, so its existing
// dimensions look as before. Dimensioning the output again replaces our style, not adds one.
TEST_F(DxfOutput, KeepsTheDrawingsDimensionStyleAndWritesItsOwn) {
    const std::string input = SourcePath("tests/corpus/own/inch-plate.dxf");
    DxfRun run;
    ASSERT_TRUE(LoadDxf(input, run)) << run.error;
    ASSERT_FALSE(run.graphics.empty());
    json in = Ezdxf(input);
    std::string first = WriteOutput(run, "inch-once.dxf");
    DxfRun again;
    ASSERT_TRUE(LoadDxf(first, again)) << again.error;
    std::string second = WriteOutput(again, "inch-twice.dxf");
    json out = Ezdxf(second);
    EXPECT_EQ(out["errors"], 0) << out["messages"];
    EXPECT_EQ(out["dimtxt"], in["dimtxt"]);
    EXPECT_EQ(out["dimstyles"]["Standard"], in["dimstyles"]["Standard"]);
    EXPECT_NEAR(out["dimstyles"]["MENSOR"].get<double>(), 2.5, 1e-9);  // the host's height
    EXPECT_EQ(out["dimstyles"].size(), in["dimstyles"].size() + 1);
    ASSERT_GT(out["dimensions"].size(), in["dimensions"].size());
    EXPECT_EQ(out["dimensions"][0]["dimstyle"], in["dimensions"][0]["dimstyle"]);
    for (size_t i = in["dimensions"].size(); i < out["dimensions"].size(); ++i)
        EXPECT_EQ(out["dimensions"][i]["dimstyle"], "MENSOR");
    for (const json& leader : out["leaders"]) EXPECT_EQ(leader["dimstyle"], "MENSOR");
    // The header's $DIM* values are the input's, byte for byte.
    auto dimVars = [](const std::string& text) {
        std::string header = text.substr(0, text.find("ENDSEC"));
        std::vector<std::string> vars;
        for (size_t at = header.find("$DIM"); at != std::string::npos; at = header.find("$DIM", at + 1))
            vars.push_back(header.substr(at, header.find("\n  9", at) - at));
        return vars;
    };
    EXPECT_EQ(dimVars(ReadAll(second)), dimVars(run.drawing.source));
}

// A drawing that ends after its last ENDSEC without EOF (with or without blank lines after it)
// is written with EOF in place of that tail, and what is written reads back.
TEST_F(DxfOutput, EndsADrawingThatLacksEofWithIt) {
    const std::string body = "0\nSECTION\n2\nENTITIES\n" + LineEntity(0, 0, 60, 0) + LineEntity(60, 0, 60, 30) +
                             LineEntity(60, 30, 0, 30) + LineEntity(0, 30, 0, 0) + "0\nENDSEC";
    for (const char* tail : {"", "\n", "\n\n", "\n  \n"}) {
        DxfRun run;
        ASSERT_TRUE(LoadDxfText(body + tail, run)) << run.error;
        ASSERT_FALSE(run.graphics.empty());
        std::string out = drawingio::BuildDimensionedDxf(run.drawing, run.graphics,
                                                         drawingio::SizesOfHost(vex::TheHost()));
        EXPECT_TRUE(out.ends_with("ENDSEC\n  0\nEOF\n")) << out.substr(out.size() - 40);
        drawingio::DxfDrawing again;
        std::string error;
        EXPECT_TRUE(drawingio::ReadDxfText(out, "again.dxf", again, error)) << error;
    }
}

// A LAYER table left open up to the ENTITIES section, in a drawing without BLOCKS: the writer
// adds the dimensions' layer and their blocks there, and closes the table and the TABLES
// section before the new BLOCKS section, so that what is written reads back whole.
TEST_F(DxfOutput, ClosesAnOpenTableBeforeTheSectionsItAdds) {
    std::string text = "0\nSECTION\n2\nTABLES\n0\nTABLE\n2\nLAYER\n70\n1\n0\nLAYER\n2\n0\n70\n0\n62\n7\n"
                       "0\nSECTION\n2\nENTITIES\n" + LineEntity(0, 0, 60, 0) + LineEntity(60, 0, 60, 30) +
                       LineEntity(60, 30, 0, 30) + LineEntity(0, 30, 0, 0) + "0\nENDSEC\n0\nEOF\n";
    DxfRun run;
    ASSERT_TRUE(LoadDxfText(text, run)) << run.error;
    ASSERT_FALSE(run.graphics.empty());
    for (auto& g : run.graphics) g.layer = 5;  // a layer the file lacks
    std::string out =
        drawingio::BuildDimensionedDxf(run.drawing, run.graphics, drawingio::SizesOfHost(vex::TheHost()));
    drawingio::DxfDrawing again;
    std::string error;
    ASSERT_TRUE(drawingio::ReadDxfText(out, "again.dxf", again, error)) << error;
    EXPECT_TRUE(again.notes.empty()) << again.notes[0].code << " " << again.notes[0].where;
    size_t endtab = out.find("ENDTAB"), blocks = out.find("BLOCKS");
    EXPECT_LT(endtab, blocks);
    EXPECT_LT(out.find("ENDSEC", endtab), blocks);
}

// A drawing text or a file name with a control character still gives a picture XML can read:
// the character becomes U+FFFD.
TEST_F(DxfOutput, PictureHoldsNoCharacterXmlRefuses) {
    std::string text = R12Drawing(LineEntity(0, 0, 60, 0) + LineEntity(60, 0, 60, 30) + LineEntity(60, 30, 0, 30) +
                                  LineEntity(0, 30, 0, 0) +
                                  "0\nTEXT\n8\n0\n10\n5\n20\n5\n40\n2.5\n1\nPART\x1b]0;x\x07 A\n");
    DxfRun run;
    ASSERT_TRUE(LoadDxfText(text, run)) << run.error;
    run.drawing.path = "bad\x01name.dxf";
    std::string svg = drawingio::BuildSvg(run.drawing, run.shapes, run.graphics,
                                          drawingio::SizesOfHost(vex::TheHost()));
    for (unsigned char c : svg) EXPECT_FALSE(c < 0x20 && c != '\n' && c != '\t' && c != '\r') << int(c);
    EXPECT_THAT(svg, HasSubstr("<title>bad\uFFFDname.dxf</title>"));
    EXPECT_THAT(svg, HasSubstr("PART\uFFFD]0;x\uFFFD A"));
}

// LibreCAD draws every dimension at the header's $DIMTXT x $DIMSCALE whatever its style: the
// writer says so when that is far from the size ours are written at, and only then.
TEST_F(DxfOutput, SaysWhenLibreCadWillDrawTheDimensionsAtAnotherSize) {
    struct Case {
        const char* what;
        std::string header;  // variables after $ACADVER
        double text;         // our text height
        const char* said;    // in the note; empty: no note
    };
    const Case cases[] = {
        {"tiny $DIMTXT", "9\n$DIMTXT\n40\n0.25\n", 2.5, "(0.25)"},
        {"the same size", "9\n$DIMTXT\n40\n2.5\n", 2.5, ""},
        {"scaled to the same size", "9\n$DIMTXT\n40\n0.25\n9\n$DIMSCALE\n40\n10\n", 2.5, ""},
        {"no $DIMTXT: LibreCAD's 2.5", "", 2.5, ""},
        {"no $DIMTXT, texts of 10", "", 10, "look smaller"},
        {"a large $DIMSCALE", "9\n$DIMTXT\n40\n2.5\n9\n$DIMSCALE\n40\n4\n", 2.5, "look larger"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        std::string text = R12Drawing(LineEntity(0, 0, 40, 0) + LineEntity(40, 0, 40, 20) +
                                      LineEntity(40, 20, 0, 20) + LineEntity(0, 20, 0, 0));
        text.insert(text.find("0\nENDSEC"), c.header);
        DxfRun run;
        ASSERT_TRUE(LoadDxfText(text, run)) << run.error;
        ASSERT_FALSE(run.graphics.empty());
        drawingio::DimSizes sizes;
        sizes.text = sizes.arrow = c.text;
        drawingio::DxfWriteSummary summary;
        drawingio::BuildDimensionedDxf(run.drawing, run.graphics, sizes, &summary);
        auto note = std::find_if(summary.notes.begin(), summary.notes.end(),
                                 [](const drawingio::Note& n) { return n.code == "librecad-dimension-size"; });
        if (*c.said == 0) {
            EXPECT_EQ(note, summary.notes.end()) << note->text;
            continue;
        }
        ASSERT_NE(note, summary.notes.end());
        EXPECT_THAT(note->text, HasSubstr(c.said));
    }
}

// The picture draws each colour of the CAD palette as a colour of its own: red stays red, the
// shades of one hue differ, and none is too light to see on the white sheet.
TEST_F(DxfOutput, PictureColoursFollowThePalette) {
    std::string entities;
    for (int aci = 1; aci < 250; ++aci)
        entities += "0\nLINE\n8\n0\n62\n" + std::to_string(aci) + "\n10\n" + std::to_string(aci) +
                    "\n20\n0\n11\n" + std::to_string(aci) + "\n21\n10\n";
    DxfRun run;
    ASSERT_TRUE(LoadDxfText(R12Drawing(entities), run, false)) << run.error;
    std::string svg = drawingio::BuildSvg(run.drawing, run.shapes, run.graphics,
                                          drawingio::SizesOfHost(vex::TheHost()));
    std::map<int, std::string> colours;  // by colour number: the lines stand 1 apart from x = 1
    std::regex line("<line x1=\"([-0-9.]+)\"[^>]*? stroke=\"(#[0-9a-f]{6})\"");
    double first = 0.0;
    for (auto it = std::sregex_iterator(svg.begin(), svg.end(), line); it != std::sregex_iterator(); ++it) {
        double x = std::stod((*it)[1]);
        if (colours.empty()) first = x;  // colour 1
        colours[1 + static_cast<int>(std::lround(x - first))] = (*it)[2];
    }
    auto of = [&](int aci) { return colours[aci]; };
    const std::pair<int, const char*> known[] = {
        {1, "#d01c1c"}, {10, "#ff0000"}, {12, "#cc0000"}, {16, "#7f0000"}, {150, "#007fff"}, {170, "#0000ff"}};
    for (const auto& [aci, hex] : known) EXPECT_EQ(of(aci), hex) << "colour " << aci;
    std::set<std::string> distinct;
    for (int aci = 10; aci < 250; ++aci) {
        std::string c = of(aci);
        ASSERT_EQ(c.size(), 7u) << "colour " << aci;
        int r = std::stoi(c.substr(1, 2), nullptr, 16), g = std::stoi(c.substr(3, 2), nullptr, 16),
            b = std::stoi(c.substr(5, 2), nullptr, 16);
        EXPECT_LE(0.299 * r + 0.587 * g + 0.114 * b, 0.54 * 255) << "colour " << aci << " " << c;
        distinct.insert(c);
    }
    EXPECT_GE(distinct.size(), 200u);
}

// LibreCAD draws the dimensioned drawings to PDF.
TEST_F(DxfOutput, LibreCadDrawsTheOutput) {
    if (std::system("command -v librecad > /dev/null 2>&1") != 0) GTEST_SKIP() << "librecad is not installed";
    for (const char* file : {"examples/featured-plate.dxf", "examples/plain-plate.dxf"}) {
        SetDefaultSettings();
        DxfRun run;
        ASSERT_TRUE(LoadDxf(SourcePath(file), run)) << run.error;
        std::string dxf = WriteOutput(run, "drawn.dxf");
        std::string pdf = dxf.substr(0, dxf.size() - 4) + ".pdf";
        std::string cmd = "cd '" + std::filesystem::path(dxf).parent_path().string() +
                          "' && QT_QPA_PLATFORM=offscreen timeout 120 librecad dxf2pdf -o '" + pdf +
                          "' '" + dxf + "' > /dev/null 2>&1";
        EXPECT_EQ(std::system(cmd.c_str()), 0) << file;
        std::error_code ec;
        EXPECT_GT(std::filesystem::file_size(pdf, ec), 1000u) << file;
    }
}

// The picture holds every dimension text inside its sheet, in a font with Hangul, and draws
// each layer of the drawing.
TEST_F(DxfOutput, DrawsTheDimensionsInsideThePicture) {
    DxfRun run;
    ASSERT_TRUE(LoadDxf(SourcePath("examples/featured-plate.dxf"), run)) << run.error;
    std::string svg = drawingio::BuildSvg(run.drawing, run.shapes, run.graphics,
                                          drawingio::SizesOfHost(vex::TheHost()));
    EXPECT_THAT(svg, HasSubstr("Noto Sans CJK KR"));
    EXPECT_THAT(svg, HasSubstr("id=\"layer-OUTLINE\""));
    EXPECT_THAT(svg, HasSubstr("id=\"layer-HOLE-501\""));
    std::smatch m;
    ASSERT_TRUE(std::regex_search(svg, m, std::regex("viewBox=\"0 0 ([0-9.]+) ([0-9.]+)\"")));
    double w = std::stod(m[1]), h = std::stod(m[2]);
    for (const auto& g : run.graphics) EXPECT_THAT(svg, HasSubstr(">" + Utf8(g.label.text) + "</text>"));
    std::regex text("<text [^>]*?x=\"([-0-9.]+)\" y=\"([-0-9.]+)\"");
    int texts = 0;
    for (auto it = std::sregex_iterator(svg.begin(), svg.end(), text); it != std::sregex_iterator(); ++it) {
        double x = std::stod((*it)[1]), y = std::stod((*it)[2]);
        EXPECT_GT(x, 0.0);
        EXPECT_LT(x, w);
        EXPECT_GT(y, 0.0);
        EXPECT_LT(y, h);
        ++texts;
    }
    EXPECT_EQ(texts, static_cast<int>(run.graphics.size()));
}

// Texts under one unit high (an inch drawing's 0.18) are written at a font size of 10 or more
// and scaled back about their anchor: font engines break glyphs at tiny font sizes. Each text
// keeps its place (x, y inside the sheet) and its height; texts of ordinary size are unscaled.
TEST_F(DxfOutput, TinyTextsAreWrittenLargeAndScaledBack) {
    struct Case {
        const char* file;
        double smallest;  // the smallest text height written
    };
    for (const Case c : {Case{"tests/corpus/own/inch-plate.dxf", 0.18}, Case{"examples/featured-plate.dxf", 2.5}}) {
        SCOPED_TRACE(c.file);
        DxfRun run;
        ASSERT_TRUE(LoadDxf(SourcePath(c.file), run)) << run.error;
        std::string svg = drawingio::BuildSvg(run.drawing, run.shapes, run.graphics,
                                              drawingio::SizesOfHost(vex::TheHost()));
        std::smatch m;
        ASSERT_TRUE(std::regex_search(svg, m, std::regex("viewBox=\"0 0 ([0-9.]+) ([0-9.]+)\"")));
        double w = std::stod(m[1]), h = std::stod(m[2]);
        std::regex text("<text [^>]*?x=\"([-0-9.]+)\" y=\"([-0-9.]+)\" font-size=\"([0-9.]+)\"[^>]*>");
        std::regex scale("translate\\(([-0-9.]+) ([-0-9.]+)\\) scale\\(([0-9.]+)\\) translate\\(([-0-9.]+) ([-0-9.]+)\\)");
        double smallest = 1e300;
        int texts = 0;
        for (auto it = std::sregex_iterator(svg.begin(), svg.end(), text); it != std::sregex_iterator(); ++it) {
            std::string tag = (*it)[0];
            double x = std::stod((*it)[1]), y = std::stod((*it)[2]), size = std::stod((*it)[3]);
            EXPECT_GE(size, 1.0) << tag;
            std::smatch t;
            double k = 1;
            if (std::regex_search(tag, t, scale)) {
                k = std::stod(t[3]);
                // Scaled about the anchor itself, so the text stands where x and y say.
                EXPECT_DOUBLE_EQ(std::stod(t[1]), x) << tag;
                EXPECT_DOUBLE_EQ(std::stod(t[2]), y) << tag;
                EXPECT_DOUBLE_EQ(std::stod(t[4]), -x) << tag;
                EXPECT_DOUBLE_EQ(std::stod(t[5]), -y) << tag;
            }
            EXPECT_GT(x, 0.0);
            EXPECT_LT(x, w);
            EXPECT_GT(y, 0.0);
            EXPECT_LT(y, h);
            smallest = std::min(smallest, size * k);
            ++texts;
        }
        EXPECT_GT(texts, 0);
        EXPECT_NEAR(smallest, c.smallest, 1e-9);
        if (c.smallest >= 1) EXPECT_THAT(svg, Not(HasSubstr("scale(")));
    }
}

// A linear dimension whose text does not fit between its two arrow heads gets its text just
// outside, past the right (or upper) extension line and clear of the arrow; one that fits keeps
// it centred on its line. A 10 mm square's "10.00" (about 7.5 mm wide at 2.5 mm text) is wider
// than the 10 mm less two 2.5 mm arrows and a gap each side, though narrower than 10 mm.
TEST_F(DxfOutput, TextTooWideForItsExtensionLinesStandsOutside) {
    vex::ResetHost();
    struct Case {
        double length, angle;
        bool outside;
    };
    for (const Case c : {Case{3.0, 0.0, true}, Case{3.0, 90.0, true}, Case{10.0, 0.0, true},
                         Case{10.0, 90.0, true}, Case{14.0, 0.0, false}, Case{14.0, 90.0, false},
                         Case{40.0, 0.0, false}}) {
        SCOPED_TRACE(c.length);
        vex::Dimension dim;
        dim.kind = vex::DimensionKind::Linear;
        dim.line.x1 = 10;
        dim.line.y1 = 10;
        dim.line.x2 = c.angle == 0.0 ? 10 + c.length : 10;
        dim.line.y2 = c.angle == 0.0 ? 10 : 10 + c.length;
        dim.line.offset = 8;
        dim.line.angle = c.angle;
        dim.value = c.length;
        dim.decimals = 2;
        const drawingio::DimSizes z = drawingio::SizesOfHost(vex::TheHost());
        const drawingio::DimGraphic g = drawingio::GraphicOf(vex::TheHost(), dim, z);
        const double along = c.angle == 0.0 ? g.label.at.x : g.label.at.y;
        const double far = 10 + c.length;  // the right or upper extension line
        if (c.outside && c.length < 2.2 * z.arrow) {  // arrows in from outside: past the outer one
            EXPECT_GE(along, far + 2 * z.arrow);
            EXPECT_EQ(g.label.anchor, drawingio::TextAnchor::BottomLeft);
        } else if (c.outside) {  // arrows inside: a gap past the line, on the dimension line drawn on
            EXPECT_NEAR(along, far + z.gap, 1e-9);
            EXPECT_EQ(g.label.anchor, drawingio::TextAnchor::BottomLeft);
            const double textEnd = far + drawingio::TextWidth(g.label.text, z.text) + 2 * z.gap;
            bool under = false;
            for (const auto& l : g.lines) {
                const double a0 = c.angle == 0.0 ? l[0].x : l[0].y, a1 = c.angle == 0.0 ? l[1].x : l[1].y;
                under = under || (std::min(a0, a1) <= far + 1e-9 && std::max(a0, a1) >= textEnd - 1e-9);
            }
            EXPECT_TRUE(under) << "the dimension line is drawn on under the text";
        } else {
            EXPECT_NEAR(along, 10 + c.length / 2, 1e-9);
        }
    }
}

// Values are shown with the drawing's decimal separator and leading-zero rule (a zero keeps its
// zero), callout texts too; arrowheads are drawn as the drawing's style names them.
TEST_F(DxfOutput, DrawsValuesAndArrowsInTheDrawingsStyle) {
    drawingio::DimSizes comma, noLead;
    comma.separator = L',';
    noLead.leadingZero = false;
    const struct {
        double value;
        int decimals;
        const drawingio::DimSizes* z;
        const wchar_t* shown;
    } values[] = {{1.614, 2, &comma, L"1,61"}, {0.5, 2, &noLead, L".50"}, {-0.5, 1, &noLead, L"-.5"},
                  {0.0, 2, &noLead, L"0.00"}, {10.5, 2, &noLead, L"10.50"}, {120, 0, &comma, L"120"}};
    for (const auto& v : values)
        EXPECT_EQ(drawingio::FormatValue(v.value, v.decimals, *v.z), v.shown) << v.value;
    const struct {
        const char* name;
        drawingio::ArrowKind kind;
    } arrows[] = {{"", drawingio::ArrowKind::Filled},       {"_ArchTick", drawingio::ArrowKind::Tick},
                  {"ARCHTICK", drawingio::ArrowKind::Tick}, {"_Oblique", drawingio::ArrowKind::Tick},
                  {"_Open30", drawingio::ArrowKind::Open30}, {"_DotSmall", drawingio::ArrowKind::SmallDot},
                  {"_None", drawingio::ArrowKind::None},     {"MyArrow", drawingio::ArrowKind::Filled}};
    for (const auto& a : arrows) EXPECT_EQ(drawingio::ArrowKindOfBlock(a.name), a.kind) << a.name;

    // The styled plate: a decimal comma, and oblique strokes (lines, no filled heads) on the
    // linear dimensions, the leader's default arrow filled; its hole callout reads "Ø8,00".
    DxfRun run;
    ASSERT_TRUE(LoadDxf(SourcePath("tests/dxf/fixtures/styled-plate.dxf"), run)) << run.error;
    const drawingio::DimSizes z = drawingio::SizesOfDrawing(vex::TheHost(), &run.drawing);
    EXPECT_EQ(z.separator, L',');
    EXPECT_TRUE(z.leadingZero == false);
    std::vector<std::string> shown;
    for (const drawingio::DimGraphic& g : drawingio::DimensionGraphics(vex::TheHost(), z)) {
        shown.push_back(Utf8(g.label.text));
        if (g.form == drawingio::DimForm::Linear) {
            EXPECT_TRUE(g.arrows.empty());
            EXPECT_TRUE(g.measured);
        } else {
            EXPECT_EQ(g.arrows.size(), 1u);
        }
    }
    EXPECT_EQ(shown, (std::vector<std::string>{"100,00", "60,00", Utf8(L"Ø8,00")}));
}
