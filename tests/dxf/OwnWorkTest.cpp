// The dimensioned DXF in the hands of people who edit and re-run it: a second run on our own
// output, directly or after ezdxf or LibreCAD saved it again, replaces our earlier dimensions
// instead of adding (--keep-previous adds, as before); R12 callouts are never read as geometry;
// linear values follow the geometry when it is edited; our style is a copy of the drawing's;
// new entities keep off layers of part geometry; the extents hold the new dimensions.
//
// The LibreCAD fixtures are our own outputs (of examples/featured-plate.dxf, also with
// --hole-table on, and of fixtures/r12-holes-plate.dxf) saved again by LibreCAD 2.2 with
// scripts/librecad-resave.sh.
#include "DxfTestSupport.h"

#include "drawingio/TextCodec.h"

#include <gmock/gmock.h>
#include <nlohmann/json.hpp>

#include <array>
#include <cmath>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <set>
#include <sys/wait.h>

#ifdef VEXHOST_PATH

using ::testing::HasSubstr;
using ::testing::Not;
using nlohmann::json;
namespace fs = std::filesystem;

namespace {

struct Outcome {
    int code = -1;
    std::string out;  // stdout and stderr
    json report;
};

// vexhost dimension DRAWING -o OUT --report ... with the arguments, on a fresh store.
Outcome Dimension(const std::string& drawing, const std::string& out, const std::string& args = "") {
    const std::string report = out + ".json";
    const std::string cmd = "VEX_REGISTRY='" + TempPath("reg.db") + "' '" + std::string(VEXHOST_PATH) +
                            "' dimension '" + drawing + "' -o '" + out + "' --report '" + report + "' " + args +
                            " 2>&1";
    Outcome r;
    FILE* p = popen(cmd.c_str(), "r");
    std::array<char, 4096> buf{};
    size_t n;
    while ((n = fread(buf.data(), 1, buf.size(), p)) > 0) r.out.append(buf.data(), n);
    const int status = pclose(p);
    r.code = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    if (r.code == 0) r.report = json::parse(std::ifstream(report));
    return r;
}

json Ezdxf(const std::string& path) {
    std::string out;
    const int rc = RunPython(SourcePath("tests/dxf/read_with_ezdxf.py"), {path}, out);
    EXPECT_EQ(rc, 0) << out;
    return rc == 0 ? json::parse(out) : json::object();
}

// The dimensions a report lists, without the host's ids (which count on from run to run).
json Made(const json& report) {
    json out = json::array();
    for (json d : report["dimensions"]) {
        // Ids, and the handles a second run counts on from the first's $HANDSEED, differ.
        for (const char* id : {"id", "segment", "element", "handle"}) d.erase(id);
        out.push_back(d);
    }
    return out;
}

// What of ours a reader finds in a written drawing.
struct Ours {
    size_t dimensions = 0, leaders = 0, callouts = 0, tagged = 0, drawings = 0;
    bool operator==(const Ours&) const = default;
};
Ours OursIn(const json& e) {
    return {e["dimensions"].size(), e["leaders"].size(), e["callouts"].size(), e["tagged"].get<size_t>(),
            e["drawings"].size()};
}
std::ostream& operator<<(std::ostream& o, const Ours& u) {
    return o << u.dimensions << " dimensions, " << u.leaders << " leaders, " << u.callouts << " callouts, "
             << u.drawings << " tables, " << u.tagged << " tagged";
}

std::string ReadText(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
}

std::string Untitled(std::string svg) {
    const size_t a = svg.find("<title>"), b = svg.find("</title>");
    if (a != std::string::npos && b != std::string::npos && b > a) svg.erase(a, b - a);
    return svg;
}

bool HasNote(const json& report, const std::string& code) {
    for (const json& n : report["notes"])
        if (n["code"] == code) return true;
    return false;
}

size_t NotesOf(const json& report, const std::string& code) {
    size_t n = 0;
    for (const json& note : report["notes"]) n += note["code"] == code;
    return n;
}

}  // namespace

// A second run on our output makes what the first made and takes the first's out, directly and
// after ezdxf saved the drawing again: the output holds one set of dimensions and one hole
// table. Modern drawings and R12, one view, two views and a sheet of parts.
TEST(OwnWork, ASecondRunReplacesTheFirst) {
    const struct {
        const char* drawing;
        const char* args;
    } cases[] = {{"examples/featured-plate.dxf", ""},
                 {"examples/featured-plate.dxf", "--hole-table on"},
                 {"examples/two-views.dxf", ""},
                 {"examples/plain-plate.dxf", ""},
                 {"tests/dxf/fixtures/r12-holes-plate.dxf", ""},
                 {"tests/dxf/fixtures/r12-holes-plate.dxf", "--hole-table on"},
                 {"tests/corpus/own/sheet-of-three.dxf", ""},
                 {"tests/corpus/openscad/circle-advanced.dxf", ""}};
    for (const auto& [drawing, args] : cases) {
        SCOPED_TRACE(drawing + std::string(" ") + args);
        const std::string first = TempPath("first.dxf");
        const Outcome one = Dimension(SourcePath(drawing), first, "--svg '" + first + ".svg' " + args);
        ASSERT_EQ(one.code, 0) << one.out;
        const Ours made = OursIn(Ezdxf(first));
        EXPECT_EQ(made.tagged, made.dimensions + made.leaders * 2 + made.callouts + made.drawings);
        EXPECT_EQ(made.drawings, one.report.contains("holeTable") ? one.report["holeTable"].size() : 0u);

        const std::string resaved = TempPath("resaved.dxf");
        std::string said;
        ASSERT_EQ(RunPython(SourcePath("tests/dxf/ezdxf_edit.py"), {"resave", first, resaved}, said), 0) << said;
        for (const std::string& input : {first, resaved}) {
            SCOPED_TRACE(input);
            const std::string again = TempPath("again.dxf");
            const Outcome two = Dimension(input, again, "--svg '" + again + ".svg' " + args);
            ASSERT_EQ(two.code, 0) << two.out;
            // The picture draws what the output holds: the first run's work no more (it differs
            // only in its title, the drawing's name).
            if (input == first) EXPECT_TRUE(Untitled(ReadText(again + ".svg")) == Untitled(ReadText(first + ".svg")));
            EXPECT_EQ(Made(two.report), Made(one.report));
            EXPECT_TRUE(HasNote(two.report, "earlier-dimensions-replaced")) << two.out;
            // The audit does not count the first run's dimensions, which go, as the drawing's.
            EXPECT_EQ(NotesOf(two.report, "dimensioned-twice"), NotesOf(one.report, "dimensioned-twice")) << two.out;
            const json e = Ezdxf(again);
            EXPECT_EQ(e["errors"], 0) << e["messages"];
            EXPECT_EQ(OursIn(e), made);
        }
    }
}

// LibreCAD keeps no XDATA: our dimensions are known by our style, our callout texts by our text
// style (with the leader that ends at them), R12 callouts and hole tables by their blocks. A run
// replaces them.
TEST(OwnWork, KnowsItsWorkAfterLibreCadSavedIt) {
    const struct {
        const char* fixture;
        const char* original;
        const char* args;
        size_t tables;
    } cases[] = {{"librecad-resaved-featured-plate.dxf", "examples/featured-plate.dxf", "", 0},
                 {"librecad-resaved-hole-table-plate.dxf", "examples/featured-plate.dxf", "--hole-table on", 1},
                 {"librecad-resaved-r12-holes-plate.dxf", "tests/dxf/fixtures/r12-holes-plate.dxf", "", 0}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.fixture);
        const Outcome fresh = Dimension(SourcePath(c.original), TempPath("fresh.dxf"), c.args);
        const std::string out = TempPath("again.dxf");
        const Outcome again = Dimension(SourcePath(std::string("tests/dxf/fixtures/") + c.fixture), out, c.args);
        ASSERT_EQ(again.code, 0) << again.out;
        EXPECT_THAT(again.out, HasSubstr("known by our style or block, their XDATA dropped by a re-save"));
        EXPECT_EQ(Made(again.report).size(), Made(fresh.report).size());
        const json e = Ezdxf(out);
        EXPECT_EQ(e["errors"], 0) << e["messages"];
        // LibreCAD saves as DXF 2007: the callouts come back as leaders, once.
        EXPECT_EQ(e["dimensions"].size() + e["leaders"].size(), Made(fresh.report).size());
        EXPECT_EQ(e["callouts"].size(), 0u);
        EXPECT_EQ(e["drawings"].size(), c.tables);
        EXPECT_TRUE(e["texts"].empty());  // no table text of the first run left loose
    }
}

// --keep-previous keeps the earlier run's work and adds to it as before: its callouts come
// again, its linear dimensions, which the drawing now has, do not.
TEST(OwnWork, KeepPreviousAdds) {
    const std::string first = TempPath("first.dxf"), second = TempPath("second.dxf");
    ASSERT_EQ(Dimension(SourcePath("examples/featured-plate.dxf"), first).code, 0);
    const Ours once = OursIn(Ezdxf(first));
    const Outcome two = Dimension(first, second, "--keep-previous");
    ASSERT_EQ(two.code, 0) << two.out;
    EXPECT_TRUE(HasNote(two.report, "earlier-dimensions-kept"));
    const Ours twice = OursIn(Ezdxf(second));
    EXPECT_EQ(twice.dimensions, once.dimensions);
    EXPECT_EQ(twice.leaders, 2 * once.leaders);
}

// A run picking one of two views replaces the earlier dimensions of that view only: the other
// view's stay, and the new ones keep clear of them.
TEST(OwnWork, AWindowReplacesThePickedViewOnly) {
    const std::string first = TempPath("first.dxf"), second = TempPath("second.dxf");
    ASSERT_EQ(Dimension(SourcePath("examples/two-views.dxf"), first).code, 0);
    const Ours both = OursIn(Ezdxf(first));
    // The front view is 100 x 60 from the origin, the side view stands right of it.
    const Outcome front = Dimension(first, second, "--window -5,-5,105,65");
    ASSERT_EQ(front.code, 0) << front.out;
    EXPECT_THAT(front.out, HasSubstr(" kept (--keep-previous keeps them all)"));
    const json e = Ezdxf(second);
    size_t side = 0;
    for (const json& d : e["dimensions"])
        if (d["measurement"] == 30.0) ++side;  // the side view's width
    EXPECT_EQ(side, 1u);
    EXPECT_EQ(OursIn(e).dimensions + OursIn(e).leaders, both.dimensions + both.leaders);
}

// R12 has no LEADER: our callouts there are inserts of blocks of their own, which a later
// reading takes for no geometry (once their loose lines were read as part of the outline and
// measured: 90.875 across a leader).
TEST(OwnWork, R12CalloutsAreNoGeometry) {
    DxfRun original, written;
    ASSERT_TRUE(LoadDxf(SourcePath("tests/dxf/fixtures/r12-holes-plate.dxf"), original, false)) << original.error;
    const std::string out = TempPath("r12.dxf");
    ASSERT_EQ(Dimension(SourcePath("tests/dxf/fixtures/r12-holes-plate.dxf"), out).code, 0);
    ASSERT_TRUE(LoadDxf(out, written, false)) << written.error;
    EXPECT_EQ(written.drawing.version, "AC1009");
    EXPECT_EQ(written.summary.contours, original.summary.contours);
    EXPECT_EQ(written.summary.circles, original.summary.circles);
    EXPECT_EQ(written.summary.holes, original.summary.holes);
    EXPECT_EQ(written.summary.parts.size(), original.summary.parts.size());
    for (const drawingio::Note& n : written.summary.notes) EXPECT_THAT(n.text, Not(HasSubstr("SOLID")));
}

// A linear value is stored as the measurement: moved in ezdxf and drawn again there, the
// dimension shows its new length with our decimals and the drawing's separator.
TEST(OwnWork, LinearValuesFollowAGeometryEdit) {
    const struct {
        const char* drawing;
        std::vector<std::string> shown;
    } cases[] = {{"examples/featured-plate.dxf", {"150.00", "110.00"}},
                 {"tests/dxf/fixtures/styled-plate.dxf", {"130,00", "90,00"}}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.drawing);
        const std::string out = TempPath("edit.dxf");
        // The method's width and height alone, which the stretch moves.
        ASSERT_EQ(Dimension(SourcePath(c.drawing), out, "--complete off").code, 0);
        std::string said;
        ASSERT_EQ(RunPython(SourcePath("tests/dxf/ezdxf_edit.py"), {"stretch", out}, said), 0) << said;
        std::vector<std::string> shown;
        for (const json& d : json::parse(said)) shown.push_back(d["text"]);
        EXPECT_EQ(shown, c.shown);
    }
}

// Our style is the drawing's current one (its header over its style entry) with what our
// dimensions need: the decimal comma, leading zeros, colours and oblique strokes stay; the
// length factor, the suffix and the trailing-zero suppression go; the drawing's own header and
// style are left as they were. Texts and callouts show the comma.
TEST(OwnWork, OurStyleIsACopyOfTheDrawings) {
    const std::string in = SourcePath("tests/dxf/fixtures/styled-plate.dxf"), out = TempPath("styled.dxf");
    const Outcome r = Dimension(in, out, "--svg '" + out + ".svg'");
    ASSERT_EQ(r.code, 0) << r.out;
    const json e = Ezdxf(out), before = Ezdxf(in);
    EXPECT_EQ(e["errors"], 0) << e["messages"];
    const json& m = e["mensor"];
    EXPECT_EQ(m["dimdsep"], 44);
    EXPECT_EQ(m["dimzin"], 4);
    EXPECT_EQ(m["dimclrd"], 1);
    EXPECT_EQ(m["dimclre"], 5);
    EXPECT_EQ(m["dimclrt"], 2);
    EXPECT_EQ(m["dimblk"], "_OBLIQUE");
    EXPECT_EQ(m["dimlfac"], 1.0);
    EXPECT_EQ(m["dimscale"], 1.0);
    EXPECT_EQ(m["dimdec"], 2);
    EXPECT_EQ(m["dimtxsty"], "MENSOR");
    json styles = before["dimstyles"];
    styles["MENSOR"] = 2.5;
    EXPECT_EQ(e["dimstyles"], styles);
    std::vector<std::string> texts;
    for (const json& l : e["leaders"]) texts.push_back(l["text"]);
    EXPECT_EQ(texts, std::vector<std::string>{drawingio::Utf8FromWide(L"Ø8,00")});
    const std::string svg = ReadText(out + ".svg");
    EXPECT_THAT(svg, HasSubstr(">100,00<"));
    EXPECT_THAT(svg, HasSubstr(">60,00<"));
    // LibreCAD shows measured values by the header ($DIMLFAC 2 here), and is named for it.
    EXPECT_THAT(r.out, HasSubstr("(\"200,00\" for \"100,00\")"));
}

// New entities keep off layers of part geometry: on a drawing whose current layer holds the
// part they go on a layer of their own (DIMENSIONS, or --layer's), made with a colour no part
// layer has and a continuous linetype; the plug-in's layer rule still moves them where it says.
TEST(OwnWork, NewEntitiesKeepOffThePartsLayer) {
    const struct {
        const char* args;
        const char* layer;
    } cases[] = {{"", "DIMENSIONS"},
                 {"--layer 'Bemaßung 1'", "Bemaßung 1"},
                 {"--set mIsCurLayer=0 --set mLayer=7", "7"}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.args);
        const std::string out = TempPath("layer.dxf");
        const Outcome r = Dimension(SourcePath("tests/dxf/fixtures/styled-plate.dxf"), out, c.args);
        ASSERT_EQ(r.code, 0) << r.out;
        const json e = Ezdxf(out);
        for (const json& d : e["dimensions"]) EXPECT_EQ(d["layer"], c.layer);
        for (const json& l : e["leaders"]) EXPECT_EQ(l["layer"], c.layer);
        ASSERT_TRUE(e["layers"].contains(c.layer));
        EXPECT_NE(e["layers"][c.layer]["color"], e["layers"]["PART"]["color"]);
        EXPECT_EQ(e["layers"][c.layer]["linetype"], "Continuous");
    }
    // A current layer that holds no part geometry keeps them, as before.
    const std::string out = TempPath("free.dxf");
    ASSERT_EQ(Dimension(SourcePath("examples/featured-plate.dxf"), out).code, 0);
    const json free = Ezdxf(out);
    for (const json& d : free["dimensions"]) EXPECT_EQ(d["layer"], "0");
}

// Extents that were set grow to hold the new dimensions (zoom to extents shows them); ezdxf's
// 1e20 of a drawing never measured stays as it was.
TEST(OwnWork, ExtentsHoldTheNewDimensions) {
    const std::string out = TempPath("extents.dxf");
    ASSERT_EQ(Dimension(SourcePath("tests/dxf/fixtures/styled-plate.dxf"), out).code, 0);
    const json e = Ezdxf(out);
    const double lo[2] = {e["extmin"][0], e["extmin"][1]}, hi[2] = {e["extmax"][0], e["extmax"][1]};
    EXPECT_LT(lo[0], -8.0);  // the 60 high dimension stands left of the plate
    EXPECT_LT(lo[1], -8.0);  // the 100 wide one below it
    EXPECT_GT(hi[1], 60.0);  // the callout above it
    EXPECT_GE(hi[0], 100.0);
    for (const json& l : e["leaders"])
        for (const json& v : l["vertices"]) {
            EXPECT_GE(v[0].get<double>(), lo[0]);
            EXPECT_LE(v[0].get<double>(), hi[0]);
            EXPECT_GE(v[1].get<double>(), lo[1]);
            EXPECT_LE(v[1].get<double>(), hi[1]);
        }
    const std::string unset = TempPath("unset.dxf");
    ASSERT_EQ(Dimension(SourcePath("examples/featured-plate.dxf"), unset).code, 0);
    EXPECT_GT(Ezdxf(unset)["extmin"][0].get<double>(), 1e19);
}

// LibreCAD 2.2 draws no ordinate dimensions: the output says so, and --ordinates-as linear
// writes each ordinate as a linear dimension from its origin, those of one side stacked
// outward, with the ordinate's value.
TEST(OwnWork, OrdinatesAsLinearForLibreCad) {
    const std::string axis = "--set Method=3 --set mIsNonDimHoleCenter=0";
    const std::string ordinates = TempPath("ordinates.dxf"), linear = TempPath("linear.dxf");
    const Outcome o = Dimension(SourcePath("examples/two-views.dxf"), ordinates, axis);
    const Outcome l = Dimension(SourcePath("examples/two-views.dxf"), linear, axis + " --ordinates-as linear");
    ASSERT_EQ(o.code, 0) << o.out;
    ASSERT_EQ(l.code, 0) << l.out;
    EXPECT_TRUE(HasNote(o.report, "librecad-ordinates"));
    EXPECT_FALSE(HasNote(l.report, "librecad-ordinates"));
    const auto rounded = [](double v) { return std::round(std::fabs(v) * 1e6) / 1e6; };
    std::set<double> values;
    for (const json& d : o.report["dimensions"])
        if (d["kind"] == "ordinate" && rounded(d["value"].get<double>()) > 0) values.insert(rounded(d["value"].get<double>()));
    ASSERT_FALSE(values.empty());
    std::set<double> measured;
    const json e = Ezdxf(linear);
    EXPECT_EQ(e["errors"], 0) << e["messages"];
    for (const json& d : e["dimensions"]) {
        EXPECT_EQ(d["dimtype"], 0);
        measured.insert(rounded(d["measurement"].get<double>()));
    }
    EXPECT_EQ(measured, values);
}

#endif  // VEXHOST_PATH
