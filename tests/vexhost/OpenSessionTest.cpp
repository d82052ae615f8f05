// The session behind `vexhost open`, driven in-process as the page drives it: its runs give what
// `vexhost dimension` gives for the same picks and settings, byte for byte once saved, also after
// undo and clear; the reference-point prompts with their snapping candidates; escape; inputs
// that do not fit the command's phase.
#include "OpenSession.h"
#include "VexhostRunner.h"
#include "dialogkit/ScriptedPresenter.h"

#include <algorithm>
#include <cmath>

using nlohmann::json;

namespace {

class OpenSessionTest : public VexhostTest {
protected:
    vexhost::OpenSession session;

    void Open(const std::string& drawing, std::optional<bool> arranged = std::nullopt) {
        vexhost::DimensionOptions options;
        options.drawing = drawing;
        options.arranged = arranged;
        options.outputDxf = PathIn("open.dxf");
        options.outputSvg = PathIn("open.svg");
        options.plugin = MENSOR_PLUGIN_PATH;
        std::string error;
        ASSERT_TRUE(session.Load(options, error)) << error;
    }

    void Save() {
        std::string error;
        ASSERT_TRUE(session.Save(error)) << error;
    }

    // The dimensions of the state as the report lists them, without the host's ids.
    static json Dimensions(const json& dims) {
        json out = json::array();
        for (json d : dims) {
            d.erase("id");
            d.erase("segment");
            d.erase("element");
            for (const char* shown : {"kindName", "shown", "run"}) d.erase(shown);
            // Where the DXF holds it: the page's state names no file (저장 writes one).
            d.erase("handle");
            d.erase("layerName");
            out.push_back(d);
        }
        return out;
    }
    json State() const { return json::parse(session.State().dump()); }
};

const vex::Box kAroundPlate{-5, -5, 125, 85};  // the featured plate is 120 x 80 from (0, 0)

TEST_F(OpenSessionTest, RunsUndoAndClearSaveWhatDimensionWrites) {
    std::string plate = ExamplePath("featured-plate.dxf");
    json cli = Dimension({plate, "--window", "125,85,-5,-5", "-o", PathIn("cli.dxf")});
    Open(plate);

    session.Start();
    EXPECT_EQ(session.Phase(), vexhost::CommandPhase::Picking);
    json picking = State();
    EXPECT_EQ(picking["prompt"], "부품형상 범위지시 ::");
    EXPECT_EQ(picking["cursor"], "부품지시");
    session.Window(vex::Box{125, 85, -5, -5});  // dragged right to left
    EXPECT_EQ(session.Phase(), vexhost::CommandPhase::Idle);
    json first = State();
    EXPECT_EQ(Dimensions(first["dimensions"]), Dimensions(cli["dimensions"]));
    EXPECT_EQ(first["lastPick"]["window"], json::array({-5.0, -5.0, 125.0, 85.0}));

    // A second run on the same window, asked to add, adds its own dimensions; undo takes only
    // those away.
    session.Start();
    session.Window(kAroundPlate, vexhost::PickMode::Add);
    EXPECT_GT(State()["dimensions"].size(), first["dimensions"].size());
    EXPECT_TRUE(session.Undo());
    EXPECT_EQ(Dimensions(State()["dimensions"]), Dimensions(cli["dimensions"]));
    Save();
    EXPECT_EQ(ReadText(PathIn("open.dxf")), ReadText(PathIn("cli.dxf")));

    // Clear, then a run again: the saved drawing is still the command line's.
    session.Clear();
    EXPECT_TRUE(State()["dimensions"].empty());
    EXPECT_FALSE(session.Undo());
    session.Start();
    session.Window(kAroundPlate);
    Save();
    EXPECT_EQ(ReadText(PathIn("open.dxf")), ReadText(PathIn("cli.dxf")));
    EXPECT_NE(ReadText(PathIn("open.svg")).find("class=\"dimension hole\""), std::string::npos);
}

TEST_F(OpenSessionTest, ReferencePointsWithSnappingCandidates) {
    std::string views = ExamplePath("two-views.json");
    for (const char* set : {"Method=3", "mIsMethod4OriginPt=1"}) {
        std::string text = set;
        size_t eq = text.find('=');
        ASSERT_EQ(RunVexhost({"reg", "set", text.substr(0, eq), text.substr(eq + 1)}).exitCode, 0);
    }
    json cli = Dimension({views, "--ref", "0,0", "--ref", "confirm"});
    Open(views);

    session.Start();
    session.Window(vex::Box{-1000, -1000, 1000, 1000});
    ASSERT_EQ(session.Phase(), vexhost::CommandPhase::Point);
    EXPECT_EQ(State()["prompt"], "첫번째 기준점지시 : (확정=원점)");
    const auto& snaps = session.Snaps();
    auto has = [&](double x, double y, const std::string& kind) {
        return std::any_of(snaps.begin(), snaps.end(),
                           [&](const vexhost::SnapPoint& s) { return s.x == x && s.y == y && s.kind == kind; });
    };
    EXPECT_TRUE(has(0, 0, "end"));      // the front view's lower left corner
    EXPECT_TRUE(has(50, 0, "mid"));     // the middle of its lower edge
    EXPECT_TRUE(has(50, 30, "centre"));  // its hole

    // A window while a point is asked for is not an answer: nothing changes.
    session.Window(kAroundPlate);
    EXPECT_EQ(session.Phase(), vexhost::CommandPhase::Point);
    session.Point(vex::Point{0, 0});
    ASSERT_EQ(session.Phase(), vexhost::CommandPhase::Point);
    EXPECT_EQ(State()["prompt"], "두번째 기준점지시 : (확정=원점)");
    session.Confirm();
    EXPECT_EQ(session.Phase(), vexhost::CommandPhase::Idle);
    json done = State();
    EXPECT_EQ(done["lastPick"]["references"], json::parse(R"([[0.0, 0.0], "confirm"])"));
    EXPECT_EQ(Dimensions(done["dimensions"]), Dimensions(cli["dimensions"]));
    EXPECT_TRUE(session.Snaps().empty());
    // The state names the same run as a command line, and the command area shows it.
    std::vector<std::string> same = done["lastPick"]["dimension"].get<std::vector<std::string>>();
    ASSERT_GE(same.size(), 2u);
    EXPECT_EQ(same[0], "dimension");
    EXPECT_EQ(Dimensions(Dimension({same.begin() + 1, same.end()})["dimensions"]), Dimensions(cli["dimensions"]));
    bool shown = false;
    for (const json& line : done["lines"]) shown = shown || (line["channel"] == "command" &&
                                                             line["text"].get<std::string>().find("--ref confirm") != std::string::npos);
    EXPECT_TRUE(shown) << done["lines"].dump();
}

TEST_F(OpenSessionTest, EscapeEndsTheCommandWithoutARun) {
    std::string views = ExamplePath("two-views.json");
    ASSERT_EQ(RunVexhost({"reg", "set", "Method", "3"}).exitCode, 0);
    ASSERT_EQ(RunVexhost({"reg", "set", "mIsMethod4OriginPt", "1"}).exitCode, 0);
    Open(views);

    // Inputs outside their phase are ignored.
    session.Window(kAroundPlate);
    session.Point(vex::Point{0, 0});
    EXPECT_EQ(session.Phase(), vexhost::CommandPhase::Idle);
    EXPECT_TRUE(State()["dimensions"].empty());

    for (bool atPoint : {false, true}) {
        SCOPED_TRACE(atPoint ? "at the point prompt" : "during the window pick");
        session.Start();
        if (atPoint) session.Window(vex::Box{-1000, -1000, 1000, 1000});
        session.Cancel();
        EXPECT_EQ(session.Phase(), vexhost::CommandPhase::Idle);
        json state = State();
        EXPECT_TRUE(state["dimensions"].empty());
        EXPECT_EQ(state["lines"].back()["text"], "*취소*");
        EXPECT_EQ(state["prompt"], "");
    }
    // The next start asks again from the window pick.
    session.Start();
    EXPECT_EQ(State()["prompt"], "부품형상 범위지시 ::");
}

// On a drawing that an earlier run dimensioned, a pick of the view asks first; replacing takes
// that run's dimensions of the picked view away, as `vexhost dimension --window` does, byte for
// byte once saved; undone, they are back; adding gives what --keep-previous gives, and with
// --keep-previous the session adds without asking.
TEST_F(OpenSessionTest, ARunReplacesTheEarlierRunsOfItsWindow) {
    const std::string first = PathIn("first.dxf");
    Dimension({ExamplePath("featured-plate.dxf"), "-o", first});
    json cli = Dimension({first, "--window", "-5,-5,125,85", "-o", PathIn("cli.dxf")});
    Dimension({first, "--window", "-5,-5,125,85", "--keep-previous", "-o", PathIn("cli-keep.dxf")});
    Open(first);
    session.Start();
    session.Window(kAroundPlate);
    json asked = State();
    EXPECT_EQ(session.Phase(), vexhost::CommandPhase::Picking);
    EXPECT_GT(asked["question"]["inDrawing"].get<int>(), 0);
    EXPECT_TRUE(asked["question"]["runs"].empty());
    drawingio::SvgFrame sheet;
    std::string error;
    const std::string withEarlier = session.Picture(sheet, error);
    session.Window(kAroundPlate, vexhost::PickMode::Replace);
    EXPECT_EQ(Dimensions(State()["dimensions"]), Dimensions(cli["dimensions"]));
    // The page is sent the drawing again, without the earlier work.
    const uint64_t drawn = session.PictureVersion();
    EXPECT_LT(session.Picture(sheet, error).size(), withEarlier.size());
    EXPECT_GT(session.PictureVersion(), drawn);
    Save();
    EXPECT_TRUE(ReadText(PathIn("open.dxf")) == ReadText(PathIn("cli.dxf")));
    EXPECT_TRUE(session.Undo());
    Save();
    EXPECT_TRUE(ReadText(PathIn("open.dxf")) == ReadText(first));
    session.Start();
    session.Window(kAroundPlate, vexhost::PickMode::Add);
    Save();
    EXPECT_TRUE(ReadText(PathIn("open.dxf")) == ReadText(PathIn("cli-keep.dxf")));
    std::vector<std::string> same = State()["lastPick"]["dimension"].get<std::vector<std::string>>();
    EXPECT_NE(std::find(same.begin(), same.end(), "--keep-previous"), same.end());
    EXPECT_TRUE(session.Undo());

    vexhost::DimensionOptions keep;
    keep.drawing = first;
    keep.keepPrevious = true;
    keep.outputDxf = PathIn("keep.dxf");
    keep.outputSvg = PathIn("keep.svg");
    keep.plugin = MENSOR_PLUGIN_PATH;
    vexhost::OpenSession other;
    ASSERT_TRUE(other.Load(keep, error)) << error;
    other.Start();
    other.Window(kAroundPlate);
    EXPECT_FALSE(json::parse(other.State().dump()).contains("question"));
    ASSERT_TRUE(other.Save(error)) << error;
    EXPECT_TRUE(ReadText(PathIn("keep.dxf")) == ReadText(PathIn("cli-keep.dxf")));
}

// --placement as-placed, the one run option that goes to the plug-in through the store, gives
// what `vexhost dimension --placement as-placed` gives.
TEST_F(OpenSessionTest, PlacementAsPlacedRunsAsDimensionDoes) {
    std::string plate = ExamplePath("featured-plate.dxf");
    json placed = Dimension({plate, "--window", "-5,-5,125,85", "--placement", "as-placed"});
    json arranged = Dimension({plate, "--window", "-5,-5,125,85"});
    ASSERT_NE(Dimensions(placed["dimensions"]), Dimensions(arranged["dimensions"]));
    Open(plate, false);
    session.Start();
    session.Window(kAroundPlate);
    json state = State();
    EXPECT_EQ(Dimensions(state["dimensions"]), Dimensions(placed["dimensions"]));
    std::vector<std::string> same = state["lastPick"]["dimension"].get<std::vector<std::string>>();
    EXPECT_NE(std::find(same.begin(), same.end(), "as-placed"), same.end());
}

// Three parts, one pick each in the order `vexhost dimension` takes them on the sheet: each later
// run keeps clear of the dimensions of the runs before, so the three give what the sheet gives
// (the right plate's height would otherwise stand on the left plate's Ø10 callout). Undo takes
// the last run's dimensions out of what the next run keeps clear of.
TEST_F(OpenSessionTest, LaterRunsKeepClearOfEarlierRuns) {
    auto line = [](double x0, double y0, double x1, double y1) {
        return "0\nLINE\n8\n0\n10\n" + std::to_string(x0) + "\n20\n" + std::to_string(y0) + "\n11\n" +
               std::to_string(x1) + "\n21\n" + std::to_string(y1) + "\n";
    };
    std::string dxf = "0\nSECTION\n2\nENTITIES\n";
    const vex::Box parts[] = {{0, 0, 100, 60}, {120, 0, 160, 60}, {0, -70, 40, -40}};
    for (const vex::Box& b : parts)
        dxf += line(b.minX, b.minY, b.maxX, b.minY) + line(b.maxX, b.minY, b.maxX, b.maxY) +
               line(b.maxX, b.maxY, b.minX, b.maxY) + line(b.minX, b.maxY, b.minX, b.minY);
    dxf += "0\nCIRCLE\n8\n0\n10\n80\n20\n45\n40\n5\n0\nCIRCLE\n8\n0\n10\n140\n20\n30\n40\n4\n";
    const std::string sheet = WriteFile("sheet.dxf", dxf + "0\nENDSEC\n0\nEOF\n");
    const json cli = Dimension({sheet});
    auto grown = [](const vex::Box& b) { return vex::Box{b.minX - 1, b.minY - 1, b.maxX + 1, b.maxY + 1}; };
    json alone = json::array(), secondAlone;
    for (const vex::Box& b : parts) {
        const std::string w = std::to_string(b.minX - 1) + "," + std::to_string(b.minY - 1) + "," +
                              std::to_string(b.maxX + 1) + "," + std::to_string(b.maxY + 1);
        const json dims = Dimensions(Dimension({sheet, "--window", w})["dimensions"]);
        if (&b == &parts[1]) secondAlone = dims;
        for (const json& d : dims) alone.push_back(d);
    }
    ASSERT_NE(alone, Dimensions(cli["dimensions"]));  // the parts picked alone do not see each other

    Open(sheet);
    for (const vex::Box& b : parts) {
        session.Start();
        session.Window(grown(b));
    }
    EXPECT_EQ(Dimensions(State()["dimensions"]), Dimensions(cli["dimensions"]));
    const json three = State()["dimensions"];
    EXPECT_TRUE(session.Undo());
    EXPECT_TRUE(session.Undo());
    session.Start();
    session.Window(grown(parts[1]));
    session.Start();
    session.Window(grown(parts[2]));
    EXPECT_EQ(Dimensions(State()["dimensions"]), Dimensions(three));
    // Cleared, the right plate picked first is dimensioned as it is alone.
    session.Clear();
    session.Start();
    session.Window(grown(parts[1]));
    EXPECT_EQ(Dimensions(State()["dimensions"]), secondAlone);
}

// A second pick of a view asks first; replacing gives what the run gives alone (saved, the
// command line's DXF), undo brings the replaced dimensions back, adding keeps both.
TEST_F(OpenSessionTest, ASecondPickOfAViewReplacesOrAdds) {
    std::string plate = ExamplePath("featured-plate.dxf");
    json cli = Dimension({plate, "--window", "-5,-5,125,85", "-o", PathIn("cli.dxf")});
    Open(plate);
    EXPECT_FALSE(session.Unsaved());
    session.Start();
    session.Window(kAroundPlate);
    const json first = Dimensions(State()["dimensions"]);
    EXPECT_TRUE(session.Unsaved());
    Save();
    EXPECT_FALSE(session.Unsaved());

    session.Start();
    session.Window(kAroundPlate);
    json asked = State();
    EXPECT_EQ(session.Phase(), vexhost::CommandPhase::Picking);
    EXPECT_EQ(asked["question"]["runs"], json::array({1}));
    EXPECT_EQ(Dimensions(asked["dimensions"]), first);
    EXPECT_FALSE(session.Unsaved());

    session.Window(kAroundPlate, vexhost::PickMode::Replace);
    json replaced = State();
    EXPECT_FALSE(replaced.contains("question"));
    EXPECT_EQ(Dimensions(replaced["dimensions"]), Dimensions(cli["dimensions"]));
    EXPECT_EQ(replaced["runs"].back()["replaced"], first.size());
    for (const json& d : replaced["dimensions"]) EXPECT_EQ(d["run"], 2);
    Save();
    EXPECT_EQ(ReadText(PathIn("open.dxf")), ReadText(PathIn("cli.dxf")));

    EXPECT_TRUE(session.Undo());
    EXPECT_TRUE(session.Unsaved());
    json back = State();
    EXPECT_EQ(Dimensions(back["dimensions"]), first);
    for (const json& d : back["dimensions"]) EXPECT_EQ(d["run"], 1);

    session.Start();
    session.Window(kAroundPlate, vexhost::PickMode::Add);
    EXPECT_EQ(State()["dimensions"].size(), 2 * first.size());
}

// A window around a sheet picks it part by part, as `vexhost dimension` picks the whole drawing
// (a sheet of three plates; five parts, a disc in a ring's bore among them), and names the run
// with --apart.
TEST_F(OpenSessionTest, AWindowAroundASheetReadsItsPartsApart) {
    const std::string corpus = std::string(MENSOR_SOURCE_DIR) + "/tests/corpus/";
    for (const char* name : {"own/sheet-of-three.dxf", "openscad-examples/example017-parts.dxf"}) {
        SCOPED_TRACE(name);
        const std::string sheet = corpus + name;
        const json cli = Dimension({sheet});
        vexhost::OpenSession fresh;
        vexhost::DimensionOptions options;
        options.drawing = sheet;
        options.outputDxf = PathIn("sheet.dxf");
        options.outputSvg = PathIn("sheet.svg");
        options.plugin = MENSOR_PLUGIN_PATH;
        std::string error;
        ASSERT_TRUE(fresh.Load(options, error)) << error;
        fresh.Start();
        fresh.Window(vex::Box{-1e4, -1e4, 1e4, 1e4});
        json state = json::parse(fresh.State().dump());
        EXPECT_EQ(Dimensions(state["dimensions"]), Dimensions(cli["dimensions"]));
        ASSERT_EQ(state["runs"].size(), 1u);
        EXPECT_GE(state["runs"][0]["parts"].get<int>(), 3);
        std::vector<std::string> same = state["lastPick"]["dimension"].get<std::vector<std::string>>();
        EXPECT_NE(std::find(same.begin(), same.end(), "--apart"), same.end());
        EXPECT_EQ(Dimensions(Dimension({same.begin() + 1, same.end()})["dimensions"]), Dimensions(cli["dimensions"]));
    }
}

// A window that holds nothing is told so and leaves the pick armed; a window holding three
// separate plates of a scene is refused by the command, and the state lists the three with a
// window each, without the command's error number.
TEST_F(OpenSessionTest, EmptyAndRefusedPicksSayWhatTheyHeld) {
    std::string scene = R"({"textHeight": 2.5, "scale": 1.0, "segments": [)";
    for (int k = 0; k < 3; ++k) {
        const double x = 100.0 * k;
        auto line = [](double x0, double y0, double x1, double y1) {
            return R"({"kind": "line", "from": [)" + std::to_string(x0) + "," + std::to_string(y0) + "], \"to\": [" +
                   std::to_string(x1) + "," + std::to_string(y1) + "]}";
        };
        scene += std::string(k ? "," : "") + R"({"closed": true, "elements": [)" + line(x, 0, x + 50, 0) + "," +
                 line(x + 50, 0, x + 50, 30) + "," + line(x + 50, 30, x, 30) + "," + line(x, 30, x, 0) + "]}";
    }
    Open(WriteFile("three.json", scene + "]}"));
    session.Start();
    session.Window(vex::Box{500, 500, 600, 600});
    json empty = State();
    EXPECT_EQ(session.Phase(), vexhost::CommandPhase::Picking);
    EXPECT_EQ(empty["notice"]["text"], "범위 안에 선택된 도형이 없습니다. 범위를 다시 지시하십시오.");
    EXPECT_FALSE(empty.contains("box"));

    session.Window(vex::Box{-10, -10, 260, 40});
    json refused = State();
    EXPECT_EQ(session.Phase(), vexhost::CommandPhase::Idle);
    ASSERT_TRUE(refused.contains("box"));
    const std::string text = refused["box"]["text"];
    EXPECT_EQ(text.find("(error="), std::string::npos) << text;
    EXPECT_EQ(text.rfind("투영면은 2개까지 선택하실수 있습니다.", 0), 0u) << text;
    ASSERT_EQ(refused["box"]["groups"].size(), 3u);
    const json& second = refused["box"]["groups"][1];
    EXPECT_EQ(second["size"], "50 x 30");
    EXPECT_EQ(second["from"], "100,0");
    ASSERT_TRUE(second["window"].is_array());
    EXPECT_TRUE(refused["dimensions"].empty());

    // The second group's window dimensions that plate alone.
    const json& w = second["window"];
    session.Start();
    session.Window(vex::Box{w[0].get<double>(), w[1].get<double>(), w[2].get<double>(), w[3].get<double>()});
    json one = State();
    ASSERT_EQ(one["dimensions"].size(), 2u);
    for (const json& d : one["dimensions"]) EXPECT_GE(d["p1"][0].get<double>(), 100.0);
}

// At the reference-point prompts the views of the pick are numbered as the command takes their
// points: the view a first point is the origin of is view 1, whichever side the projection
// option puts first.
TEST_F(OpenSessionTest, ViewsAreNumberedAsTheirReferencePointsAreTaken) {
    std::string views = ExamplePath("two-views.json");  // front 0..100, side 150..180
    ASSERT_EQ(RunVexhost({"reg", "set", "Method", "3"}).exitCode, 0);
    ASSERT_EQ(RunVexhost({"reg", "set", "mIsMethod4OriginPt", "1"}).exitCode, 0);
    for (const char* rightSide : {"0", "1"}) {
        SCOPED_TRACE(std::string("m_ProjRightSide ") + rightSide);
        ASSERT_EQ(RunVexhost({"reg", "set", "m_ProjRightSide", rightSide}).exitCode, 0);
        vexhost::OpenSession fresh;
        vexhost::DimensionOptions options;
        options.drawing = views;
        options.outputDxf = PathIn("views.dxf");
        options.plugin = MENSOR_PLUGIN_PATH;
        std::string error;
        ASSERT_TRUE(fresh.Load(options, error)) << error;
        fresh.Start();
        fresh.Window(vex::Box{-1000, -1000, 1000, 1000});
        json state = json::parse(fresh.State().dump());
        ASSERT_EQ(state["views"].size(), 2u);
        double firstLeft = 0;
        for (const json& v : state["views"])
            if (v["number"] == 1) firstLeft = v["box"][0].get<double>();
        fresh.Point(vex::Point{firstLeft, 0});
        EXPECT_EQ(json::parse(fresh.State().dump())["prompt"], "두번째 기준점지시 : (확정=원점)");
        fresh.Confirm();
        // The first point is the origin of the ordinates of view 1's points, the second (confirmed)
        // of the other's.
        int checked = 0;
        const json done = json::parse(fresh.State().dump());
        for (const json& d : done["dimensions"]) {
            if (d["kind"] != "ordinate" || d["angle"] != 0.0) continue;
            const double x = d["point"][0].get<double>();
            const bool inFirst = firstLeft == 0 ? x <= 100 : x >= 150;
            EXPECT_EQ(d["origin"][0].get<double>(), inFirst ? firstLeft : 0.0) << d.dump();
            ++checked;
        }
        EXPECT_GE(checked, 3);
    }
}

// Escape at a later part's prompt keeps the parts already dimensioned as a run; undo takes it.
TEST_F(OpenSessionTest, EscapeDuringASheetKeepsThePartsDone) {
    ASSERT_EQ(RunVexhost({"reg", "set", "Method", "3"}).exitCode, 0);
    ASSERT_EQ(RunVexhost({"reg", "set", "mIsMethod4OriginPt", "1"}).exitCode, 0);
    Open(std::string(MENSOR_SOURCE_DIR) + "/tests/corpus/own/sheet-of-three.dxf");
    session.Start();
    session.Window(vex::Box{-1e4, -1e4, 1e4, 1e4});
    ASSERT_EQ(session.Phase(), vexhost::CommandPhase::Point);
    EXPECT_EQ(State()["part"], json::parse(R"({"index": 1, "count": 3})"));
    session.Confirm();
    ASSERT_EQ(session.Phase(), vexhost::CommandPhase::Point);
    EXPECT_EQ(State()["part"]["index"], 2);
    const size_t made = State()["dimensions"].size();
    ASSERT_GT(made, 0u);
    session.Cancel();
    json kept = State();
    EXPECT_EQ(session.Phase(), vexhost::CommandPhase::Idle);
    EXPECT_EQ(kept["dimensions"].size(), made);
    ASSERT_EQ(kept["runs"].size(), 1u);
    EXPECT_TRUE(session.Undo());
    EXPECT_TRUE(State()["dimensions"].empty());
}

// The offset of the innermost upright linear dimension on the left, mDimHeight beyond the view
// (each measures from the left edge).
double HeightOffset(const json& dims) {
    double offset = 0.0;
    bool any = false;
    for (const json& d : dims)
        if (d["kind"] == "linear" && d["angle"] == 90.0 && d["offset"].get<double>() > 0 &&
            (!any || d["offset"].get<double>() < offset)) {
            offset = d["offset"].get<double>();
            any = true;
        }
    return offset;
}

// A drawing in inches is dimensioned as `vexhost dimension` does it: the settings' millimetres
// taken in inches for the run, the store untouched. The settings dialog opened during the pick
// shows and stores the user's millimetres, and the pick then takes what was stored in inches.
TEST_F(OpenSessionTest, InchDrawingTakesTheDistancesInInches) {
    const std::string inch = std::string(MENSOR_SOURCE_DIR) + "/tests/corpus/own/inch-plate.dxf";
    const vex::Box all{-1000, -1000, 1000, 1000};
    json cli = Dimension({inch, "--window", "-1000,-1000,1000,1000", "-o", PathIn("cli.dxf")});
    ASSERT_NEAR(HeightOffset(cli["dimensions"]), 8 / 25.4, 1e-6);
    Open(inch);

    session.Start();
    session.Window(all);
    json state = State();
    EXPECT_EQ(Dimensions(state["dimensions"]), Dimensions(cli["dimensions"]));
    Save();
    EXPECT_EQ(ReadText(PathIn("open.dxf")), ReadText(PathIn("cli.dxf")));
    bool noted = false;
    for (const json& line : state["lines"])
        noted = noted || (line["channel"] == "note" &&
                          line["text"].get<std::string>().find("mDimHeight 0.314961") != std::string::npos);
    EXPECT_TRUE(noted) << state["lines"].dump();
    EXPECT_EQ(RegList().find("mDimHeight=0.3"), std::string::npos) << RegList();

    // 설정 during the pick: the dialog shows 8 (millimetres); 12.7 is stored as given and taken
    // as 0.5 in.
    std::wstring shown;
    dk::ScriptedPresenter script([&](dk::Dialog& d) {
        shown = d.GetDlgItemText(12013);  // the first dimension line's distance
        d.UserSetText(12013, L"12.7");
        d.UserClick(dk::IDOK);
    });
    session.Clear();
    session.Start();
    session.Confirm();
    ASSERT_EQ(script.Shown().size(), 1u);
    EXPECT_EQ(shown, L"8");
    EXPECT_EQ(session.Phase(), vexhost::CommandPhase::Picking);
    session.Window(all);
    EXPECT_NEAR(HeightOffset(State()["dimensions"]), 0.5, 1e-6);
    EXPECT_NE(RegList().find("mDimHeight=12.7"), std::string::npos) << RegList();

}

}  // namespace

namespace {

// `vexhost open` on the command line: a drawing it cannot read ends at once with exit 1; a page
// nobody opens ends it after --timeout with exit 3, having written nothing.
class OpenCommand : public VexhostTest {};

TEST_F(OpenCommand, EndsOnBadDrawingAndUnansweredPage) {
    VexhostResult bad = RunVexhost({"open", PathIn("missing.dxf"), "--no-open"});
    EXPECT_EQ(bad.exitCode, 1);
    EXPECT_NE(bad.err.find("missing.dxf"), std::string::npos) << bad.err;

    std::string plate = WriteFile("plate.json", ReadText(ExamplePath("plain-plate.json")));
    VexhostResult idle = RunVexhost({"open", plate, "--no-open", "--timeout", "0.3"});
    EXPECT_EQ(idle.exitCode, 3);
    EXPECT_NE(idle.out.find("http://127.0.0.1:"), std::string::npos) << idle.out;
    EXPECT_NE(idle.err.find("without saving"), std::string::npos) << idle.err;
    EXPECT_FALSE(std::filesystem::exists(PathIn("plate-dimensioned.dxf")));
    EXPECT_FALSE(std::filesystem::exists(PathIn("plate-dimensioned.svg")));
}

// The run options are checked as `vexhost dimension` checks them.
TEST_F(OpenCommand, RefusesTheRunOptionsDimensionRefuses) {
    std::string plate = WriteFile("plate.json", ReadText(ExamplePath("plain-plate.json")));
    const std::vector<std::string> wrong[] = {
        {"--text-height", "1e9"}, {"--text-height", "0"}, {"--scale", "1e-9"}, {"--placement", "tidy"}};
    for (const auto& option : wrong) {
        SCOPED_TRACE(option[0] + " " + option[1]);
        std::vector<std::string> open{"open", plate, "--no-open", "--timeout", "0.3"};
        std::vector<std::string> dimension{"dimension", plate};
        open.insert(open.end(), option.begin(), option.end());
        dimension.insert(dimension.end(), option.begin(), option.end());
        EXPECT_EQ(RunVexhost(dimension).exitCode, 2);
        EXPECT_EQ(RunVexhost(open).exitCode, 2);
    }
    EXPECT_EQ(RunVexhost({"open", plate, "--no-open", "--timeout", "0.3", "--placement", "as-placed"}).exitCode, 3);
}

}  // namespace
