// vexhost on DXF drawings from the command line: a broken file ends with exit 1, one line
// naming the file and nothing written; an empty window still runs the command; -o and --svg
// write their files; batch does every drawing, reports the one that fails and goes on.
#include "DxfTestSupport.h"

#include <gmock/gmock.h>
#include <nlohmann/json.hpp>

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <set>
#include <iterator>
#include <sys/wait.h>

#ifdef VEXHOST_PATH

using ::testing::HasSubstr;
using ::testing::Not;
namespace fs = std::filesystem;

namespace {

struct Result {
    int code = -1;
    std::string out;  // stdout and stderr together
};

Result Vexhost(const std::string& args) {
    std::string cmd = "VEX_REGISTRY='" + TempPath("reg.db") + "' '" + std::string(VEXHOST_PATH) + "' " + args + " 2>&1";
    Result r;
    FILE* p = popen(cmd.c_str(), "r");
    std::array<char, 4096> buf{};
    size_t n;
    while ((n = fread(buf.data(), 1, buf.size(), p)) > 0) r.out.append(buf.data(), n);
    int status = pclose(p);
    r.code = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    return r;
}

std::string Write(const std::string& name, const std::string& text) {
    std::string path = TempPath(name);
    std::ofstream(path, std::ios::binary) << text;
    return path;
}

}  // namespace

// A file that is not whole ASCII DXF ends with exit 1 and one line naming the file (and the
// line where there is one); neither -o nor --svg nor the report is written.
TEST(VexhostDxf, RefusesBrokenDrawingsAndWritesNothing) {
    std::string whole = R12Drawing(LineEntity(0, 0, 10, 0) + LineEntity(10, 0, 10, 10));
    const struct { const char* name; std::string text; const char* says; } cases[] = {
        {"binary.dxf", std::string("AutoCAD Binary DXF\r\n\x1a\0\0\0SECTION", 31), "byte 22: the file ends inside a group"},
        {"notes.dxf", "just some notes\n", "not an ASCII DXF file"},
        {"folder.dxf", "", "folder.dxf: cannot be read (Is a directory)"},
        {"cut.dxf", whole.substr(0, whole.size() / 2), "truncated"},
        {"bad.dxf", R12Drawing("0\nCIRCLE\n8\n0\n10\n1\n20\n1\n40\nwide\n"), "line 23: number expected"},
        // Coordinates whose extents overflow, as drawn and as a block's scale makes them.
        {"huge.dxf", R12Drawing(LineEntity(-1e308, 0, 1e308, 0)), "line 15: a coordinate beyond 1e12"},
        {"scaled.dxf",
         "0\nSECTION\n2\nBLOCKS\n0\nBLOCK\n2\nS\n10\n0\n20\n0\n" + LineEntity(0, 0, 1e200, 0) +
             "0\nENDBLK\n0\nENDSEC\n0\nSECTION\n2\nENTITIES\n0\nINSERT\n2\nS\n10\n0\n20\n0\n41\n1e200\n42\n1\n"
             "0\nENDSEC\n0\nEOF\n",
         "line 37: a coordinate beyond 1e12"},
    };
    for (const auto& c : cases) {
        std::string in = c.text.empty() ? TempPath(c.name) : Write(c.name, c.text);
        if (c.text.empty()) fs::create_directory(in);  // a folder where the drawing should be
        std::string dir = fs::path(in).parent_path().string();
        Result r = Vexhost("dimension '" + in + "' -o '" + dir + "/out.dxf' --svg '" + dir +
                           "/out.svg' --report '" + dir + "/out.json'");
        EXPECT_EQ(r.code, 1) << c.name << ": " << r.out;
        EXPECT_THAT(r.out, HasSubstr(in + ": ")) << c.name;
        EXPECT_THAT(r.out, HasSubstr(c.says)) << c.name;
        EXPECT_EQ(std::count(r.out.begin(), r.out.end(), '\n'), 1) << c.name << ": " << r.out;
        EXPECT_EQ(std::distance(fs::directory_iterator(dir), fs::directory_iterator()), 1) << c.name;
    }
}

// A window that holds nothing runs the command all the same: exit 0, no dimension, and the
// report shows what the plug-in said.
TEST(VexhostDxf, RunsOnAnEmptyWindow) {
    std::string out = TempPath("empty.dxf");
    Result r = Vexhost("dimension '" + SourcePath("examples/plain-plate.dxf") +
                       "' --window 500,500,600,600 -o '" + out + "'");
    ASSERT_EQ(r.code, 0) << r.out;
    nlohmann::json report = nlohmann::json::parse(r.out);
    EXPECT_TRUE(report["dimensions"].empty());
    EXPECT_FALSE(report["messages"].empty());
    EXPECT_TRUE(fs::exists(out));
}

// A drawing whose inserts unfold past the limit still runs, and the user is told what was left
// out, also by batch.
TEST(VexhostDxf, SaysWhenInsertsUnfoldPastTheLimit) {
    std::string text =
        "0\nSECTION\n2\nBLOCKS\n0\nBLOCK\n2\nE\n10\n0\n20\n0\n0\nENDBLK\n"
        "0\nBLOCK\n2\nA\n10\n0\n20\n0\n0\nINSERT\n2\nE\n10\n0\n20\n0\n70\n1000\n71\n1000\n"
        "0\nENDBLK\n0\nENDSEC\n0\nSECTION\n2\nENTITIES\n" + LineEntity(0, 0, 10, 0) +
        "0\nINSERT\n2\nA\n10\n0\n20\n0\n70\n1000\n71\n1000\n0\nENDSEC\n0\nEOF\n";
    std::string drawing = Write("runaway.dxf", text), report = TempPath("runaway.json");
    Result r = Vexhost("dimension '" + drawing + "' --report '" + report + "'");
    EXPECT_EQ(r.code, 0) << r.out;
    EXPECT_THAT(r.out, HasSubstr("runaway.dxf: its inserts unfold into more than 1000000 shapes or "
                                 "1000000 block placements; only the part before that limit was read"));
    EXPECT_TRUE(fs::exists(report));
    // batch passes the remark of a drawing that was done on to the user.
    Result batch = Vexhost("batch '" + drawing + "' --out '" + TempPath("runaway-out") + "'");
    EXPECT_EQ(batch.code, 0) << batch.out;
    EXPECT_THAT(batch.out, HasSubstr("note: " + drawing + ": its inserts unfold"));
}

// A pick of more than two views is refused as the command says, and vexhost adds the groups it
// found with their boxes and a --window for each; each window then picks that part alone. A
// pick the command takes gets no such lines.
TEST(VexhostDxf, SaysWhichGroupsARefusedPickHolds) {
    // A window round the whole sheet picks all three parts at once (without one, the sheet is
    // dimensioned part by part).
    Result r = Vexhost("dimension '" + SourcePath("tests/corpus/own/sheet-of-three.dxf") +
                       "' --window -10,-10,220,50");
    ASSERT_EQ(r.code, 0) << r.out;
    EXPECT_THAT(r.out, HasSubstr("투영면은 2개까지 선택하실수 있습니다."));
    EXPECT_THAT(r.out, HasSubstr("vexhost: the pick holds 3 groups of geometry"));
    const char* boxes[] = {"50 x 30 from 0,0 to 50,30", "40 x 40 from 80,0 to 120,40",
                           "60 x 40 from 150,0 to 210,40"};
    const double widths[] = {50, 40, 60};
    for (int i = 0; i < 3; ++i) {
        std::string group = "group " + std::to_string(i + 1) + ": " + boxes[i];
        size_t at = r.out.find(group);
        ASSERT_NE(at, std::string::npos) << group << "\n" << r.out;
        size_t w = r.out.find("--window ", at) + 9;
        std::string window = r.out.substr(w, r.out.find('\n', w) - w);
        Result one = Vexhost("dimension '" + SourcePath("tests/corpus/own/sheet-of-three.dxf") +
                             "' --window " + window + " --set Method=0");
        ASSERT_EQ(one.code, 0) << one.out;
        EXPECT_THAT(one.out, ::testing::Not(HasSubstr("groups of geometry"))) << window;
        nlohmann::json report = nlohmann::json::parse(one.out);
        ASSERT_FALSE(report["dimensions"].empty()) << window;
        EXPECT_DOUBLE_EQ(report["dimensions"][0]["value"].get<double>(), widths[i]) << window;
    }
    Result plain = Vexhost("dimension '" + SourcePath("examples/plain-plate.dxf") + "'");
    EXPECT_THAT(plain.out, ::testing::Not(HasSubstr("groups of geometry")));
}

// -o and --svg write the dimensioned drawing and its picture; the report lists the same
// dimensions.
TEST(VexhostDxf, WritesTheDrawingAndThePicture) {
    std::string dir = fs::path(TempPath("x")).parent_path().string();
    Result r = Vexhost("dimension '" + SourcePath("examples/featured-plate.dxf") + "' -o '" + dir +
                       "/f.dxf' --svg '" + dir + "/f.svg' --report '" + dir + "/f.json'");
    ASSERT_EQ(r.code, 0) << r.out;
    std::ifstream report(dir + "/f.json");
    nlohmann::json j = nlohmann::json::parse(report);
    // The overall width and height, five columns and three rows of centres, five callouts.
    EXPECT_EQ(j["dimensions"].size(), 15u);
    std::string out;
    ASSERT_EQ(RunPython(SourcePath("tests/dxf/read_with_ezdxf.py"), {dir + "/f.dxf"}, out), 0) << out;
    nlohmann::json e = nlohmann::json::parse(out);
    EXPECT_EQ(e["errors"], 0);
    EXPECT_EQ(e["dimensions"].size() + e["leaders"].size(), 15u);
    EXPECT_GT(fs::file_size(dir + "/f.svg"), 1000u);
}

// A hole table is written as plain entities every reader takes: a TEXT per tag, per cell and
// for the datum, the table's ruling as LINEs, all in one block inserted at the table's datum on
// the dimensions' layer (no reader takes them for part geometry); the picture shows the texts too.
TEST(VexhostDxf, WritesAHoleTableAsTextsAndLines) {
    std::string dir = fs::path(TempPath("x")).parent_path().string();
    Result r = Vexhost("dimension '" + SourcePath("examples/featured-plate.dxf") + "' --hole-table on -o '" + dir +
                       "/t.dxf' --svg '" + dir + "/t.svg' --report '" + dir + "/t.json'");
    ASSERT_EQ(r.code, 0) << r.out;
    std::string out;
    ASSERT_EQ(RunPython(SourcePath("tests/dxf/read_with_ezdxf.py"), {dir + "/t.dxf"}, out), 0) << out;
    nlohmann::json e = nlohmann::json::parse(out);
    EXPECT_EQ(e["errors"], 0);
    EXPECT_TRUE(e["texts"].empty());
    ASSERT_EQ(e["drawings"].size(), 1u);
    const nlohmann::json& table = e["drawings"][0];
    const nlohmann::json report = nlohmann::json::parse(std::ifstream(dir + "/t.json"));
    EXPECT_EQ(table["insert"], report["holeTable"][0]["origin"]);
    EXPECT_EQ(table["layer"], e["dimensions"][0]["layer"]);
    EXPECT_GE(table["lines"].get<int>(), 2 + 5 + 9);  // the datum's cross, the columns' and the rows' rules
    std::multiset<std::string> texts(table["texts"].begin(), table["texts"].end());
    // Eight tags and eight rows, the header, "0,0".
    for (const char* tag : {"A1", "A2", "A3", "A4", "B1", "B2", "C1", "C2"}) EXPECT_EQ(texts.count(tag), 2u) << tag;
    for (const char* head : {"기호", "X", "Y", "규격", "0,0", "Ø6.6 / Ø11 C'B"}) EXPECT_GE(texts.count(head), 1u) << head;
    std::ifstream svg(dir + "/t.svg");
    const std::string picture((std::istreambuf_iterator<char>(svg)), std::istreambuf_iterator<char>());
    EXPECT_NE(picture.find("<g class=\"drawing\" stroke="), std::string::npos);
    EXPECT_NE(picture.find(">C2<"), std::string::npos);
}

// --phase-times adds one stderr line per phase and a total, and changes no output: the
// drawing, the picture and the report are byte for byte those of the run without it.
TEST(VexhostDxf, PhaseTimesChangeNoOutput) {
    std::string dir = fs::path(TempPath("x")).parent_path().string();
    auto run = [&](const std::string& name, const std::string& extra) {
        Result r = Vexhost("dimension '" + SourcePath("examples/featured-plate.dxf") + "' -o '" + dir + "/" +
                           name + ".dxf' --svg '" + dir + "/" + name + ".svg' --report '" + dir + "/" + name +
                           ".json'" + extra);
        EXPECT_EQ(r.code, 0) << r.out;
        return r.out;
    };
    std::string plain = run("plain", ""), timed = run("timed", " --phase-times");
    EXPECT_THAT(plain, Not(HasSubstr("vexhost: time ")));
    for (const char* phase : {"read DXF", "build host drawing", "pick and run", "write DXF", "write SVG",
                              "write report", "commit files", "total"})
        EXPECT_THAT(timed, HasSubstr(std::string("vexhost: time ") + phase)) << timed;
    auto text = [](const std::string& path) {
        std::ifstream in(path, std::ios::binary);
        return std::string(std::istreambuf_iterator<char>(in), {});
    };
    for (const char* ext : {".dxf", ".svg", ".json"})
        EXPECT_EQ(text(dir + "/plain" + ext), text(dir + "/timed" + ext)) << ext;
}

// batch does every drawing of a directory (scenes and DXF), writes NAME.dxf, NAME.svg and
// NAME.json for each, reports the broken one and ends with exit 1.
TEST(VexhostDxf, BatchDoesEveryDrawingAndReportsFailures) {
    std::string in = fs::path(TempPath("x")).parent_path().string();
    fs::copy_file(SourcePath("examples/two-views.dxf"), in + "/two-views.dxf");
    fs::copy_file(SourcePath("examples/plain-plate.json"), in + "/plain-plate.json");
    std::ofstream(in + "/broken.dxf") << "0\nSECTION\n2\nENTITIES\n0\nLINE\n";
    std::string out = fs::path(TempPath("y")).parent_path().string() + "/out";
    Result r = Vexhost("batch '" + in + "' --out '" + out + "' -j 2");
    EXPECT_EQ(r.code, 1) << r.out;
    EXPECT_THAT(r.out, HasSubstr("failed: " + in + "/broken.dxf: "));
    EXPECT_THAT(r.out, HasSubstr("3 drawing(s), 2 done, 1 failed"));
    for (const char* name : {"two-views", "plain-plate"})
        for (const char* ext : {".dxf", ".svg", ".json"})
            EXPECT_TRUE(fs::exists(out + "/" + name + ext)) << name << ext;
    EXPECT_FALSE(fs::exists(out + "/broken.json"));
    std::string ez;
    ASSERT_EQ(RunPython(SourcePath("tests/dxf/read_with_ezdxf.py"), {out + "/plain-plate.dxf"}, ez), 0) << ez;
    EXPECT_EQ(nlohmann::json::parse(ez)["dimensions"].size(), 2u);
}

// A sheet of more than two parts is dimensioned part by part, in reading order, and vexhost says
// so; a window still picks exactly what it holds.
TEST(VexhostDxf, DimensionsASheetPartByPart) {
    std::string drawing = SourcePath("tests/dxf/fixtures/sheet-of-parts.dxf");
    std::string report = TempPath("sheet.json");
    Result r = Vexhost("dimension '" + drawing + "' --set Method=0 --complete off --report '" + report + "'");
    ASSERT_EQ(r.code, 0) << r.out;
    EXPECT_THAT(r.out, HasSubstr("sheet-of-parts.dxf: a sheet of 3 parts; each is dimensioned on its own"));
    std::ifstream in(report);
    nlohmann::json json = nlohmann::json::parse(in);
    std::vector<double> linear;
    for (const auto& d : json["dimensions"])
        if (d["kind"] == "linear") linear.push_back(d["value"].get<double>());
    EXPECT_EQ(linear, (std::vector<double>{30, 30, 40, 25, 70, 20}));

    Result window = Vexhost("dimension '" + drawing + "' --set Method=0 --complete off --window -10,-10,80,30");
    ASSERT_EQ(window.code, 0) << window.out;
    EXPECT_THAT(window.out, ::testing::Not(HasSubstr("a sheet of")));
    nlohmann::json one = nlohmann::json::parse(window.out.substr(window.out.find('{')));
    std::vector<double> values;
    for (const auto& d : one["dimensions"])
        if (d["kind"] == "linear") values.push_back(d["value"].get<double>());
    EXPECT_EQ(values, (std::vector<double>{70, 20}));
}

// Parts nested in each other (a block in an L's notch, a disc in a plate's hole) are picked one
// at a time, each pick holding only its own part: the plate's callouts are its hole's alone, the
// disc keeps its radius and hole. A window around the plate still picks all it holds.
TEST(VexhostDxf, DimensionsNestedPartsEachOnItsOwn) {
    std::string drawing = SourcePath("tests/dxf/fixtures/nested-parts.dxf");
    std::string report = TempPath("nested.json");
    Result r = Vexhost("dimension '" + drawing + "' --set Method=0 --complete off --report '" + report + "'");
    ASSERT_EQ(r.code, 0) << r.out;
    EXPECT_THAT(r.out, HasSubstr("nested-parts.dxf: a sheet of 4 parts; each is dimensioned on its own"));
    auto made = [](const nlohmann::json& json) {
        std::vector<std::pair<std::string, double>> out;
        for (const auto& d : json["dimensions"])
            out.emplace_back(d["kind"].get<std::string>(), std::round(d["value"].get<double>() * 100) / 100);
        return out;
    };
    using Made = std::vector<std::pair<std::string, double>>;
    EXPECT_EQ(made(nlohmann::json::parse(std::ifstream(report))),
              (Made{{"linear", 100}, {"linear", 100}, {"linear", 35}, {"linear", 35},
                    {"linear", 80}, {"linear", 80}, {"diameter", 50},
                    {"linear", 30}, {"linear", 27.99}, {"radius", 15}, {"diameter", 5}}));

    Result window = Vexhost("dimension '" + drawing + "' --set Method=0 --complete off --window 125,-5,215,85");
    ASSERT_EQ(window.code, 0) << window.out;
    EXPECT_THAT(window.out, ::testing::Not(HasSubstr("dimensioned on its own")));
    Made one = made(nlohmann::json::parse(window.out.substr(window.out.find('{'))));
    EXPECT_EQ(std::count(one.begin(), one.end(), std::make_pair(std::string("linear"), 80.0)), 2) << window.out;
    EXPECT_EQ(std::count(one.begin(), one.end(), std::make_pair(std::string("radius"), 15.0)), 1) << window.out;
}

// What the pick cannot use is named once per entity of the file, in the report's notes and on
// stderr: an image, a hatch, a tilted line, and an image in a block placed three times.
TEST(VexhostDxf, NotesEveryLeftOutShapeOnce) {
    std::string blocks = "0\nSECTION\n2\nBLOCKS\n0\nBLOCK\n2\nB\n10\n0\n20\n0\n"
                         "0\nIMAGE\n8\n0\n10\n5\n20\n5\n11\n2\n21\n0\n0\nENDBLK\n0\nENDSEC\n";
    std::string text = R12Drawing("0\nIMAGE\n8\n0\n10\n50\n20\n30\n11\n20\n21\n0\n"
                                  "0\nHATCH\n8\n0\n2\nSOLID\n70\n1\n" +
                                  std::string("0\nLINE\n8\n0\n10\n0\n20\n0\n11\n5\n21\n5\n210\n1\n220\n0\n230\n0\n") +
                                  "0\nINSERT\n2\nB\n10\n0\n20\n0\n70\n3\n44\n10\n");
    text.insert(text.find("0\nSECTION\n2\nENTITIES"), blocks);
    auto lineOf = [&](const std::string& entity, size_t nth) {
        size_t at = 0;
        for (size_t k = 0; k <= nth; ++k) at = text.find("\n0\n" + entity + "\n", at) + 1;
        return "line " + std::to_string(1 + std::count(text.begin(), text.begin() + at, '\n'));
    };
    std::string drawing = Write("left-out.dxf", text), report = TempPath("left-out.json");
    Result r = Vexhost("dimension '" + drawing + "' --report '" + report + "'");
    ASSERT_EQ(r.code, 0) << r.out;
    nlohmann::json notes = nlohmann::json::parse(std::ifstream(report))["notes"];
    const struct { const char* code; const char* entity; size_t nth; const char* says; } expected[] = {
        {"left-out-image", "IMAGE", 1, "IMAGE left out: it is not analysed"},
        {"left-out-hatch", "HATCH", 0, "HATCH left out: it is not analysed"},
        {"left-out-tilted", "LINE", 4, "LINE left out: its extrusion is tilted"},
        {"left-out-image", "IMAGE", 0, "IMAGE left out: it is not analysed (3 times, through block inserts)"},
    };
    ASSERT_EQ(notes.size(), std::size(expected)) << notes.dump(1);
    for (size_t i = 0; i < std::size(expected); ++i) {
        const auto& e = expected[i];
        std::string where = drawing + ": " + lineOf(e.entity, e.nth);
        EXPECT_EQ(notes[i]["code"], e.code) << i;
        EXPECT_THAT(notes[i]["text"].get<std::string>(), HasSubstr(e.says)) << i;
        EXPECT_EQ(notes[i]["where"], where) << i;
        std::string line = "vexhost: " + where + ": " + notes[i]["text"].get<std::string>() + "\n";
        size_t first = r.out.find(line);
        EXPECT_NE(first, std::string::npos) << line << r.out;
        EXPECT_EQ(r.out.find(line, first + 1), std::string::npos) << line;
    }
}

// The dimensions of each method as (kind, value), in the order the report lists them.
std::vector<std::pair<std::string, double>> Measured(const std::string& drawing, int method) {
    std::string report = TempPath("measured.json");
    Result r = Vexhost("dimension '" + drawing + "' --set Method=" + std::to_string(method) +
                       " --report '" + report + "'");
    EXPECT_EQ(r.code, 0) << r.out;
    std::vector<std::pair<std::string, double>> out;
    nlohmann::json made = nlohmann::json::parse(std::ifstream(report));
    for (const auto& d : made["dimensions"])
        out.push_back({d["kind"].get<std::string>(), d["value"].get<double>()});
    return out;
}

// An outline that does not close, its top flat a hair off level, is dimensioned by every method
// as the same plate drawn square: no 50.00 beside the 50.01, no second ordinate for the top.
TEST(VexhostDxf, MeasuresOpenOutlinesAHairOffSquareAsSquare) {
    std::string square = Write("square.dxf", R12Drawing(
        LineEntity(1, 0, 100, 0) + LineEntity(100, 0, 100, 30) + LineEntity(100, 30, 60, 30) +
        LineEntity(60, 30, 60, 50.01) + LineEntity(60, 50.01, 0, 50.01) + LineEntity(0, 50.01, 0, 2) +
        LineEntity(10, 20, 50, 20)));
    std::string leaning = SourcePath("tests/dxf/fixtures/open-off-square.dxf");
    for (int method : {0, 1, 2, 3}) {
        auto held = Measured(leaning, method);
        EXPECT_EQ(held, Measured(square, method)) << "method " << method;
        for (const auto& [kind, value] : held) EXPECT_NE(value, 50.0) << "method " << method << " " << kind;
    }
}

// The thread lines ending at a shaft's tip chamfers leave the chamfers to be called out.
TEST(VexhostDxf, CallsOutChamfersWhereThreadLinesEnd) {
    auto made = Measured(SourcePath("tests/dxf/fixtures/threaded-tip.dxf"), 0);
    std::vector<std::pair<std::string, double>> expected = {{"linear", 20}, {"linear", 10}, {"chamfer", 1.5}};
    EXPECT_EQ(made, expected);
}

// The report names where each dimension is in the written DXF, as a script finds it there: the
// entity of its handle (a DIMENSION or LEADER; in R12 the insert of the callout's block) is on the layer the
// report names, read in the drawing's code page, and shows the report's text. A run without -o
// names the same places (only the writer's notes are not said then).
TEST(VexhostDxf, ReportNamesWhereEachDimensionIsWritten) {
    std::string plate;
    {
        std::ifstream in(SourcePath("tests/dxf/fixtures/cyrillic-plate.dxf"), std::ios::binary);
        plate.assign(std::istreambuf_iterator<char>(in), {});
    }
    const std::string clayer = "$CLAYER\n  8\n0\n";
    ASSERT_NE(plate.find(clayer), std::string::npos);
    // Its current layer named in cp1251: "Размеры".
    plate.replace(plate.find(clayer), clayer.size(), "$CLAYER\n  8\n\xD0\xE0\xE7\xEC\xE5\xF0\xFB\n");
    const struct {
        const char* what;
        std::string drawing;
        const char* layer;  // of every dimension
    } cases[] = {
        {"featured plate", SourcePath("examples/featured-plate.dxf"), "0"},
        {"binary R12 in cp1251", SourcePath("tests/dxf/fixtures/cyrillic-plate-r12-binary.dxf"), "0"},
        {"a current layer named in cp1251", Write("clayer.dxf", plate), "Размеры"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        const std::string dir = fs::path(TempPath("x")).parent_path().string();
        Result r = Vexhost("dimension '" + c.drawing + "' -o '" + dir + "/out.dxf' --report '" + dir + "/r.json'");
        ASSERT_EQ(r.code, 0) << r.out;
        Result alone = Vexhost("dimension '" + c.drawing + "' --report '" + dir + "/alone.json'");
        ASSERT_EQ(alone.code, 0) << alone.out;
        nlohmann::json report = nlohmann::json::parse(std::ifstream(dir + "/r.json"));
        EXPECT_EQ(report["dimensions"], nlohmann::json::parse(std::ifstream(dir + "/alone.json"))["dimensions"]);
        std::string out;
        ASSERT_EQ(RunPython(SourcePath("tests/dxf/read_with_ezdxf.py"), {dir + "/out.dxf"}, out), 0) << out;
        const nlohmann::json seen = nlohmann::json::parse(out)["by_handle"];
        ASSERT_FALSE(report["dimensions"].empty());
        bool callout = false;
        for (const nlohmann::json& d : report["dimensions"]) {
            SCOPED_TRACE(d.dump());
            ASSERT_TRUE(d["handle"].is_string());
            const std::string handle = d["handle"];
            ASSERT_TRUE(seen.contains(handle));
            const nlohmann::json& e = seen[handle];
            const bool linear = d["kind"] == "linear" || d["kind"] == "ordinate";
            callout = callout || !linear;
            EXPECT_EQ(e["type"], linear ? "DIMENSION" : c.drawing.find("r12") != std::string::npos ? "INSERT" : "LEADER");
            EXPECT_EQ(e["layer"], d["layerName"]);
            EXPECT_EQ(d["layerName"], c.layer);
            EXPECT_EQ(e["text"], d["shownText"]);
        }
        EXPECT_TRUE(callout);
    }
}

// The report gives the unit the run takes the drawing in: its $INSUNITS, or for a unitless one
// inches or millimetres as $MEASUREMENT says, or millimetres where the part's size says the
// header is wrong; a scene states none.
TEST(VexhostDxf, ReportGivesTheDrawingsUnits) {
    const struct {
        const char* header;  // variables after $ACADVER
        double side;         // of the part, in drawing units
        nlohmann::json units;
    } cases[] = {
        {"", 40, "mm"},
        {"9\n$INSUNITS\n70\n1\n", 4, "in"},
        {"9\n$INSUNITS\n70\n2\n", 2, "ft"},
        {"9\n$INSUNITS\n70\n6\n", 0.4, "m"},
        {"9\n$INSUNITS\n70\n6\n", 40, "mm"},  // a 40 m plate: its values are millimetres
        {"9\n$INSUNITS\n70\n21\n", 2, "us_ft"},
        {"9\n$INSUNITS\n70\n0\n9\n$MEASUREMENT\n70\n0\n", 4, "in"},
        {"9\n$INSUNITS\n70\n20\n9\n$MEASUREMENT\n70\n1\n", 40, "mm"},  // parsecs: not a length we take
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.header) + " " + std::to_string(c.side));
        const double w = c.side, h = c.side / 2;
        std::string text =
            R12Drawing(LineEntity(0, 0, w, 0) + LineEntity(w, 0, w, h) + LineEntity(w, h, 0, h) + LineEntity(0, h, 0, 0));
        text.insert(text.find("0\nENDSEC"), c.header);
        const std::string path = Write("u.dxf", text);
        Result r = Vexhost("dimension '" + path + "' --report '" + path + ".json'");
        ASSERT_EQ(r.code, 0) << r.out;
        EXPECT_EQ(nlohmann::json::parse(std::ifstream(path + ".json"))["units"], c.units);
    }
    Result scene = Vexhost("dimension '" + SourcePath("examples/plain-plate.json") + "'");
    ASSERT_EQ(scene.code, 0);
    EXPECT_THAT(scene.out, HasSubstr("\"units\": null"));
}

#endif
