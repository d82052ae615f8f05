// `vexhost dimension` end to end: the report's fields, the window pick, reference-point
// prompts answered from --ref, --set for one run only, the plug-in's loading and its failures,
// and usage errors.
#include "VexhostRunner.h"

#include <algorithm>
#include <cmath>

using nlohmann::json;

namespace {

std::string Rectangle(double x0, double y0, double x1, double y1) {
    json seg = {{"closed", true}, {"elements", json::array()}};
    const double p[4][2] = {{x0, y0}, {x1, y0}, {x1, y1}, {x0, y1}};
    for (int i = 0; i < 4; ++i)
        seg["elements"].push_back({{"kind", "line"},
                                   {"from", {p[i][0], p[i][1]}},
                                   {"to", {p[(i + 1) % 4][0], p[(i + 1) % 4][1]}}});
    return seg.dump();
}

// Three plates well apart: more views than the command accepts.
std::string ThreePlates() {
    return "{\"segments\": [" + Rectangle(0, 0, 100, 60) + "," + Rectangle(200, 0, 260, 60) +
           "," + Rectangle(400, 0, 450, 40) + "]}";
}

bool Has(const json& messages, const std::string& channel, const std::string& text) {
    return std::any_of(messages.begin(), messages.end(), [&](const json& m) {
        return m["channel"] == channel && m["text"] == text;
    });
}

std::vector<json> OfKind(const json& report, const std::string& kind) {
    std::vector<json> out;
    for (const json& d : report["dimensions"])
        if (d["kind"] == kind) out.push_back(d);
    return out;
}

const char* kReferenceMode[] = {"--set", "Method=3", "--set", "mIsMethod4OriginPt=1"};

class DimensionCommand : public VexhostTest {
protected:
    // `dimension DRAWING` in the reference-point mode, with one --ref per answer.
    std::vector<std::string> ReferenceArgs(const std::string& drawing,
                                           std::vector<std::string> refs) {
        std::vector<std::string> args{"dimension", drawing};
        args.insert(args.end(), std::begin(kReferenceMode), std::end(kReferenceMode));
        for (const auto& r : refs) {
            args.push_back("--ref");
            args.push_back(r);
        }
        return args;
    }
};

}  // namespace

// The report holds exactly its version, the drawing's units (none for a scene), messages,
// dimensions, the audit and notes (none here); the plate gets its width and height with
// every common field, and the dimension line is where the offset puts it.
TEST_F(DimensionCommand, ReportOfPlainPlate) {
    VexhostResult r = RunVexhost({"dimension", ExamplePath("plain-plate.json")});
    ASSERT_EQ(r.exitCode, 0) << r.err;
    std::vector<std::string> keys;
    nlohmann::ordered_json ordered = nlohmann::ordered_json::parse(r.out);
    for (const auto& item : ordered.items()) keys.push_back(item.key());
    json report = json::parse(r.out);
    EXPECT_EQ(keys, (std::vector<std::string>{"version", "units", "messages", "dimensions", "audit", "notes"}));
    EXPECT_EQ(report["version"], 1);
    EXPECT_EQ(report["units"], nullptr);
    EXPECT_EQ(report["notes"], json::array());
    EXPECT_TRUE(Has(report["messages"], "message", "부품형상 범위지시 ::"));
    EXPECT_TRUE(Has(report["messages"], "cursor", "부품지시"));

    std::vector<json> linear = OfKind(report, "linear");
    ASSERT_EQ(linear.size(), report["dimensions"].size());
    std::vector<double> widths, heights;
    for (const json& d : linear) {
        SCOPED_TRACE(d.dump());
        for (const char* field : {"id", "segment", "layer", "mark"}) EXPECT_TRUE(d[field].is_number_integer());
        EXPECT_TRUE(d["decimals"].is_null() || d["decimals"].is_number_integer());
        EXPECT_TRUE(d["note"].is_string());
        EXPECT_EQ(d["layer"], 0);
        double angle = d["angle"], offset = d["offset"];
        ASSERT_TRUE(angle == 0.0 || angle == 90.0);
        if (angle == 0.0) {
            EXPECT_DOUBLE_EQ(d["line"].get<double>(), d["p1"][1].get<double>() + offset);
            EXPECT_DOUBLE_EQ(d["value"].get<double>(),
                             std::fabs(d["p2"][0].get<double>() - d["p1"][0].get<double>()));
            widths.push_back(d["value"]);
        } else {
            EXPECT_DOUBLE_EQ(d["line"].get<double>(), d["p1"][0].get<double>() - offset);
            heights.push_back(d["value"]);
        }
    }
    EXPECT_EQ(widths, std::vector<double>{100.0});
    EXPECT_EQ(heights, std::vector<double>{60.0});
}

// --report writes the same text the terminal gets, and leaves no temporary file beside it;
// a report that cannot be written is a failure and nothing goes to the terminal.
TEST_F(DimensionCommand, ReportFileMatchesTerminal) {
    VexhostResult shown = RunVexhost({"dimension", ExamplePath("plain-plate.json")});
    ASSERT_EQ(shown.exitCode, 0) << shown.err;
    std::string out = PathIn("out.json");
    VexhostResult written = RunVexhost({"dimension", ExamplePath("plain-plate.json"), "--report", out});
    ASSERT_EQ(written.exitCode, 0) << written.err;
    EXPECT_EQ(written.out, "");
    EXPECT_EQ(ReadText(out), shown.out);
    size_t files = std::distance(std::filesystem::directory_iterator(dir_), {});
    EXPECT_EQ(files, 1u);

    VexhostResult failed = RunVexhost(
        {"dimension", ExamplePath("plain-plate.json"), "--report", PathIn("no/such/dir/out.json")});
    EXPECT_EQ(failed.exitCode, 1);
    EXPECT_EQ(failed.out, "");
    EXPECT_NE(failed.err.find("out.json: cannot be written (No such file or directory)"), std::string::npos)
        << failed.err;
}

// Three separate plates are more views than the command takes: the box says so and nothing is
// dimensioned. A window around one plate picks that plate alone.
TEST_F(DimensionCommand, ThreePlatesAndTheWindow) {
    std::string scene = WriteFile("three.json", ThreePlates());
    json all = Dimension({scene});
    EXPECT_TRUE(Has(all["messages"], "box", "투영면은 2개까지 선택하실수 있습니다.(error=1)"));
    EXPECT_TRUE(all["dimensions"].empty());

    // Corners in either order make the same window.
    for (const char* window : {"190,-10,270,70", "270,70,190,-10"}) {
        SCOPED_TRACE(window);
        json one = Dimension({scene, "--window", window});
        for (const json& m : one["messages"]) EXPECT_NE(m["channel"], "box") << m.dump();
        ASSERT_FALSE(one["dimensions"].empty());
        for (const json& d : one["dimensions"]) {
            EXPECT_GE(d["p1"][0].get<double>(), 200.0);
            EXPECT_LE(d["p2"][0].get<double>(), 260.0);
        }
    }
}

// --set reaches the plug-in for that run (dimensions move to layer 5) and the store is the
// same afterwards, byte for byte; the next run without --set is back on the current layer.
TEST_F(DimensionCommand, SetIsForOneRunOnly) {
    std::string plate = ExamplePath("plain-plate.json");
    json plain = Dimension({plate});  // the first load writes the defaults
    std::string listBefore = RegList();
    ASSERT_NE(listBefore, "");
    std::string fileBefore = ReadText(registry_);

    json layered = Dimension({plate, "--set", "mIsCurLayer=0", "--set", "mLayer=5"});
    ASSERT_FALSE(layered["dimensions"].empty());
    for (const json& d : layered["dimensions"]) EXPECT_EQ(d["layer"], 5);
    EXPECT_EQ(RegList(), listBefore);
    EXPECT_EQ(ReadText(registry_), fileBefore);

    json again = Dimension({plate});
    EXPECT_EQ(again, plain);
}

// On an empty store a run with --set writes nothing at all, not even the defaults the
// plug-in's load would otherwise create.
TEST_F(DimensionCommand, SetOnEmptyStoreWritesNothing) {
    Dimension({ExamplePath("plain-plate.json"), "--set", "mDimHeight=20"});
    EXPECT_EQ(RegList(), "");
}

// Each reference-point prompt takes the next --ref: a point becomes the origin of the ordinate
// dimensions, confirm gives the origin (0, 0).
TEST_F(DimensionCommand, ReferencePointsFromRef) {
    std::string plate = ExamplePath("plain-plate.json");
    struct Case {
        const char* ref;
        double x, y;
    };
    for (const Case& c : {Case{"10,20", 10, 20}, Case{"confirm", 0, 0}, Case{"-5.5,0", -5.5, 0}}) {
        SCOPED_TRACE(c.ref);
        VexhostResult r = RunVexhost(ReferenceArgs(plate, {c.ref}));
        ASSERT_EQ(r.exitCode, 0) << r.err;
        EXPECT_EQ(r.err, "");
        json report = json::parse(r.out);
        EXPECT_TRUE(Has(report["messages"], "message", "첫번째 기준점지시 : (확정=원점)"));
        EXPECT_FALSE(Has(report["messages"], "message", "두번째 기준점지시 : (확정=원점)"));
        std::vector<json> ordinates = OfKind(report, "ordinate");
        ASSERT_FALSE(ordinates.empty());
        for (const json& d : ordinates) EXPECT_EQ(d["origin"], json::array({c.x, c.y})) << d.dump();
    }
}

// Two views ask for two points. Too few --ref values leave the command waiting (said on
// stderr, nothing dimensioned); too many are reported as left over.
TEST_F(DimensionCommand, ReferencePromptsCountedAgainstRefs) {
    std::string views = ExamplePath("two-views.json");
    auto run = [&](std::vector<std::string> refs) {
        return RunVexhost(ReferenceArgs(views, std::move(refs)));
    };
    VexhostResult both = run({"confirm", "150,0"});
    ASSERT_EQ(both.exitCode, 0) << both.err;
    EXPECT_EQ(both.err, "");
    json report = json::parse(both.out);
    EXPECT_TRUE(Has(report["messages"], "message", "두번째 기준점지시 : (확정=원점)"));
    EXPECT_FALSE(OfKind(report, "ordinate").empty());

    VexhostResult waiting = run({"confirm"});
    ASSERT_EQ(waiting.exitCode, 0) << waiting.err;
    EXPECT_NE(waiting.err.find("still waiting for a reference point"), std::string::npos);
    EXPECT_TRUE(json::parse(waiting.out)["dimensions"].empty());

    VexhostResult extra = run({"confirm", "150,0", "1,1"});
    ASSERT_EQ(extra.exitCode, 0) << extra.err;
    EXPECT_NE(extra.err.find("1 --ref value(s) left over"), std::string::npos) << extra.err;
    json extraReport = json::parse(extra.out);
    EXPECT_EQ(extraReport["notes"],
              json::parse(R"([{"code": "unused-ref", "where": "",
                               "text": "1 --ref value(s) left over: the command did not ask for them"}])"));
    extraReport.erase("notes");
    report.erase("notes");
    EXPECT_EQ(extraReport, report);
}

// A window with --apart picks a sheet's parts one by one as the whole drawing is picked (the
// same report), and its --ref answers go to the parts in turn: each plate of the sheet of three
// measures its ordinates from its own point. Without --apart the window is one pick, refused.
TEST_F(DimensionCommand, AWindowApartPicksTheSheetPartByPart) {
    const std::string sheet = std::string(MENSOR_SOURCE_DIR) + "/tests/corpus/own/sheet-of-three.dxf";
    const std::string all = "-1000,-1000,1000,1000";
    json whole = Dimension({sheet});
    json apart = Dimension({sheet, "--window", all, "--apart"});
    EXPECT_EQ(apart["dimensions"], whole["dimensions"]);
    EXPECT_TRUE(Dimension({sheet, "--window", all})["dimensions"].empty());

    std::vector<std::string> args = ReferenceArgs(sheet, {"0,0", "80,0", "150,0"});
    args.insert(args.end(), {"--window", all, "--apart"});
    VexhostResult r = RunVexhost(args);
    ASSERT_EQ(r.exitCode, 0) << r.err;
    EXPECT_EQ(r.err.find("left over"), std::string::npos) << r.err;
    std::vector<json> ordinates = OfKind(json::parse(r.out), "ordinate");
    ASSERT_FALSE(ordinates.empty());
    // The parts lie from x 0, 80 and 150 (50, 40 and 60 wide).
    for (const json& d : ordinates) {
        const double x = d["point"][0].get<double>();
        const double origin = x <= 50 ? 0 : x <= 120 ? 80 : 150;
        EXPECT_EQ(d["origin"], json::array({origin, 0.0})) << d.dump();
    }
}

// --text-height and --scale take the place of the scene's own values.
TEST_F(DimensionCommand, TextHeightAndScaleOverrideTheScene) {
    std::string scene = ReadText(ExamplePath("two-views.json"));
    std::string tall = scene;
    tall.replace(tall.find("\"textHeight\": 2.5"), 17, "\"textHeight\": 10");
    tall.replace(tall.find("\"scale\": 1.0"), 12, "\"scale\": 2");
    json fromScene = Dimension({WriteFile("tall.json", tall)});
    json fromOptions =
        Dimension({ExamplePath("two-views.json"), "--text-height", "10", "--scale", "2"});
    json plain = Dimension({ExamplePath("two-views.json")});
    EXPECT_EQ(fromOptions, fromScene);
    EXPECT_NE(fromOptions["dimensions"], plain["dimensions"]);
}

// The plug-in comes from --plugin, else $VEX_PLUGIN, else the built one; one that cannot be
// loaded or whose Startup fails stops the run with exit 1.
TEST_F(DimensionCommand, PluginLoadingAndItsFailures) {
    std::string plate = ExamplePath("plain-plate.json");
    VexhostResult missing = RunVexhost({"dimension", plate, "--plugin", PathIn("libnone.so")});
    EXPECT_EQ(missing.exitCode, 1);
    EXPECT_NE(missing.err.find("cannot load the plug-in"), std::string::npos) << missing.err;

    VexhostResult refused = RunVexhost({"dimension", plate, "--plugin", FAILING_PLUGIN_PATH});
    EXPECT_EQ(refused.exitCode, 1);
    EXPECT_NE(refused.err.find("Startup returned -1"), std::string::npos) << refused.err;
    EXPECT_EQ(refused.out, "");

    setenv("VEX_PLUGIN", FAILING_PLUGIN_PATH, 1);
    EXPECT_EQ(RunVexhost({"dimension", plate}).exitCode, 1);
    VexhostResult given = RunVexhost({"dimension", plate, "--plugin", MENSOR_PLUGIN_PATH});
    EXPECT_EQ(given.exitCode, 0) << given.err;
    unsetenv("VEX_PLUGIN");
}

// Malformed command lines are usage errors (exit 2) and run nothing.
TEST_F(DimensionCommand, UsageErrors) {
    std::string plate = ExamplePath("plain-plate.json");
    const std::vector<std::vector<std::string>> cases = {
        {},
        {"frobnicate"},
        {"dimension"},
        {"dimension", plate, "--window", "0,0,100"},
        {"dimension", plate, "--window", "0,0,100,x"},
        {"dimension", plate, "--ref", "10"},
        {"dimension", plate, "--ref", "origin"},
        {"dimension", plate, "--set", "mDimHeight"},
        {"dimension", plate, "--set", "mDimHieght=3"},
        {"dimension", plate, "--scale", "0"},
        {"dimension", plate, "--text-height", "-1"},
        {"dimension", plate, "--text-height", "1e300", "--scale", "1e-300"},
        {"dimension", plate, "--scale", "1e7"},
        {"dimension", plate, "--no-such-option"},
        {"reg"},
        {"reg", "set", "Method"},
        {"reg", "set", "NoSuchValue", "1"},
        {"reg", "export"},
        {"settings", "--no-open", "--timeout", "1e10"},
        {"settings", "--no-open", "--timeout", "0"},
    };
    for (const auto& args : cases) {
        std::string line;
        for (const auto& a : args) line += a + " ";
        SCOPED_TRACE(line);
        VexhostResult r = RunVexhost(args);
        EXPECT_EQ(r.exitCode, 2) << r.err;
        EXPECT_EQ(r.out.find("\"dimensions\""), std::string::npos);
    }
    EXPECT_EQ(RegList(), "");
}

// batch takes the run options of dimension with the same checks: a wrong one ends with exit 2
// and the line dimension prints, before any drawing is started (no output folder is made).
TEST_F(DimensionCommand, BatchRefusesWhatDimensionRefuses) {
    std::string plate = ExamplePath("plain-plate.json");
    const std::vector<std::vector<std::string>> cases = {
        {"--set", "Bogus=1"},          {"--set", "mDimHeight"}, {"--window", "0,0,100"},
        {"--ref", "origin"},           {"--scale", "0"},        {"--text-height", "-1"},
    };
    for (const auto& option : cases) {
        SCOPED_TRACE(option[0] + " " + option[1]);
        std::vector<std::string> dimension = {"dimension", plate};
        dimension.insert(dimension.end(), option.begin(), option.end());
        std::vector<std::string> batch = {"batch", ExamplePath(""), "--out", PathIn("out")};
        batch.insert(batch.end(), option.begin(), option.end());
        VexhostResult single = RunVexhost(dimension), many = RunVexhost(batch);
        EXPECT_EQ(single.exitCode, 2);
        EXPECT_EQ(many.exitCode, 2) << many.err;
        std::string firstLine = single.err.substr(0, single.err.find('\n'));
        EXPECT_FALSE(firstLine.empty());
        EXPECT_EQ(many.err.substr(0, many.err.find('\n')), firstLine);
        EXPECT_FALSE(std::filesystem::exists(PathIn("out")));
    }
}

// The kinds with an element carry that element's id, their text position and the host's value;
// a hole dimension's leader starts on the hole's circle and its label has lost the marker the
// command puts on it while it works. Ids follow the scene's order: segment, then its elements.
TEST_F(DimensionCommand, ReportOfFeatureDimensions) {
    json corners = Dimension({(std::filesystem::path(MENSOR_SOURCE_DIR) /
                               "tests/vexhost/fixtures/corner-features.json").string()});
    std::vector<json> radius = OfKind(corners, "radius");
    ASSERT_EQ(radius.size(), 1u);
    EXPECT_EQ(radius[0]["element"], 3);  // the fillet
    EXPECT_EQ(radius[0]["value"], 10.0);
    EXPECT_EQ(radius[0]["text"].size(), 2u);
    std::vector<json> chamfer = OfKind(corners, "chamfer");
    ASSERT_EQ(chamfer.size(), 1u);
    EXPECT_EQ(chamfer[0]["element"], 5);
    EXPECT_EQ(chamfer[0]["text"].size(), 2u);

    json views = Dimension({ExamplePath("two-views.json")});
    std::vector<json> holes = OfKind(views, "hole");
    ASSERT_EQ(holes.size(), 1u);
    const json& hole = holes[0];
    EXPECT_EQ(hole["element"], 7);  // the circle of segment 1
    EXPECT_EQ(hole["value"], 10.0);
    EXPECT_EQ(hole["label"], "10 DRILL");
    EXPECT_TRUE(hole["decimals"].is_null());
    double dx = hole["start"][0].get<double>() - 50.0, dy = hole["start"][1].get<double>() - 30.0;
    EXPECT_NEAR(std::hypot(dx, dy), 5.0, 1e-6);
}

// VEXHOST_FAIL_CALLS makes chosen host calls fail on a real drawing: the refused hole callout
// is missing from the report and the run says what failed; a plan naming no VexLib call or no
// call number is a usage error.
TEST_F(DimensionCommand, FailureInjectionFromTheEnvironment) {
    struct Case {
        const char* plan;
        int exitCode;
        size_t holes, dimensions;  // when it ran
        const char* err;
    };
    const Case cases[] = {
        // The front view's width and height, the side view's width, the hole located in x and y.
        {"", 0, 1, 6, ""},
        {"VexDimCreateHoleDim:1", 0, 0, 5, "VexDimCreateHoleDim called 1 time(s), 1 failed"},
        {"VexSgmCreateSegment:*;VexFigGetFigure:2,3", 0, 0, 0, "VexSgmCreateSegment called"},
        {"VexNoSuchCall:1", 2, 0, 0, "\"VexNoSuchCall\" is no VexLib call"},
        {"VexDimCreateHoleDim:0", 2, 0, 0, "with N from 1"},
        {"VexDimCreateHoleDim", 2, 0, 0, "expected VexDimCreateHoleDim:*"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.plan);
        setenv("VEXHOST_FAIL_CALLS", c.plan, 1);
        VexhostResult r = RunVexhost({"dimension", ExamplePath("two-views.json")});
        unsetenv("VEXHOST_FAIL_CALLS");
        ASSERT_EQ(r.exitCode, c.exitCode) << r.err;
        EXPECT_NE(r.err.find(c.err), std::string::npos) << r.err;
        if (c.exitCode != 0) {
            EXPECT_TRUE(r.out.empty());
            continue;
        }
        json report = json::parse(r.out);
        EXPECT_EQ(OfKind(report, "hole").size(), c.holes);
        EXPECT_EQ(report["dimensions"].size(), c.dimensions);
    }
}


// On a drawing in inches the settings' distances (millimetres) are taken in inches for the run:
// the stored value or its default divided by 25.4, unless the run sets it; a millimetre drawing
// keeps them as they are, and the store is left as it was.
TEST_F(DimensionCommand, DistancesOfTheSettingsInAnInchDrawing) {
    const std::string inch = std::string(MENSOR_SOURCE_DIR) + "/tests/corpus/own/inch-plate.dxf";
    auto heightOffset = [](const json& report) {
        for (const json& d : OfKind(report, "linear"))
            if (d["angle"] == 90.0) return d["offset"].get<double>();
        return 0.0;
    };
    struct Case {
        const char* what;
        std::string drawing;
        std::vector<std::string> extra;
        double offset;  // of the height, mDimHeight beyond the view
    };
    const Case cases[] = {
        {"default 8 mm", inch, {}, 8 / 25.4},
        {"set for the run, taken as given", inch, {"--set", "mDimHeight=0.5"}, 0.5},
        {"millimetre drawing", ExamplePath("plain-plate.dxf"), {}, 8},
    };
    // The method's height alone, where the setting puts it (the completion adds lines inside it).
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        std::vector<std::string> args{c.drawing, "--complete", "off"};
        args.insert(args.end(), c.extra.begin(), c.extra.end());
        EXPECT_NEAR(heightOffset(Dimension(args)), c.offset, 1e-6);
    }
    // A stored value is the user's millimetres.
    ASSERT_EQ(RunVexhost({"reg", "set", "mDimHeight", "12.7"}).exitCode, 0);
    EXPECT_NEAR(heightOffset(Dimension({inch, "--complete", "off"})), 0.5, 1e-6);
    EXPECT_NE(RegList().find("mDimHeight=12.7"), std::string::npos) << RegList();
}

namespace {

std::string DxfNumber(double v) { return std::to_string(v); }

std::string DxfLine(double x0, double y0, double x1, double y1) {
    return "0\nLINE\n8\n0\n10\n" + DxfNumber(x0) + "\n20\n" + DxfNumber(y0) + "\n11\n" + DxfNumber(x1) +
           "\n21\n" + DxfNumber(y1) + "\n";
}

// A DIMENSION without a block, as small exporters write it: its kind (70), text (1, none for
// the measured value), angle (50), the points 10, 13, 14 and 15 where given.
struct OwnDim {
    int type = 0;
    const char* text = nullptr;
    double angle = 0.0;
    double p10[2] = {0, 0}, p13[2] = {0, 0}, p14[2] = {0, 0}, p15[2] = {0, 0};
    bool linear = true;
    const char* layer = "DIM";
};

std::string DxfDimension(const OwnDim& d) {
    auto pt = [](int code, const double* p) {
        return std::to_string(code) + "\n" + DxfNumber(p[0]) + "\n" + std::to_string(code + 10) + "\n" +
               DxfNumber(p[1]) + "\n";
    };
    std::string out = std::string("0\nDIMENSION\n8\n") + d.layer + "\n" + pt(10, d.p10) + "11\n50\n21\n90\n70\n" + std::to_string(d.type) + "\n";
    if (d.text) out += std::string("1\n") + d.text + "\n";
    if (d.linear) out += pt(13, d.p13) + pt(14, d.p14) + "50\n" + DxfNumber(d.angle) + "\n";
    else out += pt(15, d.p15);
    return out;
}

}  // namespace

// A plate 100 x 60 with a Ø10 hole, and one dimension of the drawing's own: what it already
// measures (the width from the other edge, the height as an aligned dimension, the hole's
// radius or diameter, its place from an edge, a text stating the same number) is left out with
// a note and listed in the report's "duplicates"; a dimension of another span, a text that
// states another size or a name, or one on Defpoints, which is never plotted, keeps ours.
// --keep-duplicates keeps everything. Ours are the width, the height, the hole's x and y from
// the edges nearest it (the right and the upper) and its diameter.
TEST_F(DimensionCommand, DimensionsTheDrawingAlreadyHasAreLeftOut) {
    struct Case {
        const char* what;
        OwnDim dim;
        std::vector<std::string> left;  // kind and value of ours left out
    };
    const Case cases[] = {
        {"width, measured, from the top edge", {0, nullptr, 0, {0, 70}, {0, 60}, {100, 60}}, {"linear 100"}},
        {"width, text stating it", {0, "100", 0, {0, 70}, {0, 60}, {100, 60}}, {"linear 100"}},
        {"height, aligned on the right edge", {1, "<>", 0, {110, 0}, {100, 0}, {100, 60}}, {"linear 60"}},
        {"hole radius", {4, nullptr, 0, {80, 45}, {}, {}, {85, 45}, false}, {"diameter 10"}},
        {"hole diameter", {3, "%%c10", 0, {75, 45}, {}, {}, {85, 45}, false}, {"diameter 10"}},
        {"width as a name", {0, "platewidth", 0, {0, 70}, {0, 60}, {100, 60}}, {}},
        {"width stating another size", {0, "99", 0, {0, 70}, {0, 60}, {100, 60}}, {}},
        {"half the width", {0, nullptr, 0, {0, 70}, {0, 60}, {50, 60}}, {}},
        {"width measured at an angle", {0, nullptr, 30, {0, 70}, {0, 60}, {100, 60}}, {}},
        {"another hole's radius", {4, nullptr, 0, {20, 15}, {}, {}, {25, 15}, false}, {}},
        {"hole's x from the right edge", {0, nullptr, 0, {0, -20}, {100, 0}, {80, 45}}, {"linear 20"}},
        {"hole's y from the upper edge", {0, nullptr, 90, {-20, 0}, {0, 60}, {80, 45}}, {"linear 15"}},
        {"hole's x from the left edge", {0, nullptr, 0, {0, -20}, {0, 0}, {80, 45}}, {}},
        {"width on Defpoints, never plotted", {0, nullptr, 0, {0, 70}, {0, 60}, {100, 60}, {}, true, "Defpoints"}, {}},
    };
    std::string plate = DxfLine(0, 0, 100, 0) + DxfLine(100, 0, 100, 60) + DxfLine(100, 60, 0, 60) +
                        DxfLine(0, 60, 0, 0) + "0\nCIRCLE\n8\n0\n10\n80\n20\n45\n40\n5\n";
    auto leftOut = [](const json& report) {
        std::vector<std::string> out;
        for (const json& d : report.value("duplicates", json::array()))
            out.push_back(d["kind"].get<std::string>() + " " + std::to_string(std::lround(d["value"].get<double>())));
        return out;
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const std::string drawing = WriteFile("own.dxf", "0\nSECTION\n2\nENTITIES\n" + plate + DxfDimension(c.dim) +
                                                             "0\nENDSEC\n0\nEOF\n");
        const json report = Dimension({drawing});
        EXPECT_EQ(leftOut(report), c.left);
        EXPECT_EQ(report["dimensions"].size() + c.left.size(), 5u);
        size_t notes = 0;
        for (const json& n : report["notes"]) notes += n["code"] == "duplicate-dimension";
        EXPECT_EQ(notes, c.left.size());
        if (c.left.empty()) continue;
        const json kept = Dimension({drawing, "--keep-duplicates"});
        EXPECT_EQ(kept["dimensions"].size(), 5u);
        EXPECT_FALSE(kept.contains("duplicates"));
    }
}

// LibreCAD's screw, 2.7 x 2 with $DIMTXT 2.5, is drawn to be plotted 5:1: its texts are 0.5
// high and the settings' distances a fifth (the height 1.6 left of the view), both noted. A
// distance set for the run is taken as given; a --text-height is the user's, and then nothing
// is enlarged.
TEST_F(DimensionCommand, APartSmallerThanItsTextsIsPlottedEnlarged) {
    const std::string screw = std::string(MENSOR_SOURCE_DIR) + "/tests/corpus/librecad/screw.dxf";
    auto height = [](const json& report) {
        for (const json& d : OfKind(report, "linear"))
            if (d["angle"] == 90.0) return d["offset"].get<double>();
        return 0.0;
    };
    auto noted = [](const json& report, const std::string& code) {
        for (const json& n : report["notes"])
            if (n["code"] == code) return true;
        return false;
    };
    // The height's offset runs from the screw's tip, 0.7 inside the view's left edge.
    const json enlarged = Dimension({screw, "--svg", PathIn("screw.svg")});
    EXPECT_NEAR(height(enlarged), 0.7 + 1.6, 1e-9);
    EXPECT_TRUE(noted(enlarged, "text-height-enlarged"));
    EXPECT_TRUE(noted(enlarged, "enlarged-spacing"));
    // 0.5 high: written at 50 and scaled by 0.01 (font engines break glyphs at tiny sizes).
    const std::string screwSvg = ReadText(PathIn("screw.svg"));
    EXPECT_NE(screwSvg.find("font-size=\"50\""), std::string::npos);
    EXPECT_NE(screwSvg.find(") scale(0.01) translate("), std::string::npos);
    EXPECT_NEAR(height(Dimension({screw, "--set", "mDimHeight=3"})), 0.7 + 3.0, 1e-9);
    const json given = Dimension({screw, "--text-height", "2.5"});
    EXPECT_NEAR(height(given), 0.7 + 8.0, 1e-9);
    EXPECT_FALSE(noted(given, "text-height-enlarged"));
    EXPECT_FALSE(noted(given, "enlarged-spacing"));
}

// The text height and the settings' distances are judged against the part: a 100 x 60 plate
// whose header says metres with $DIMTXT 2.5 (what ezdxf writes into every new drawing) gets 2.5
// high texts and its height 8 from it, not 0.0025 and 0.008; a 1 200 mm frame with the header's
// 2.5 (1/480 of it) is taken as plotted 1:5 on A3, so 12.5 high texts and the height 40 away.
TEST_F(DimensionCommand, TextHeightAndDistancesFollowThePart) {
    struct Case {
        const char* what;
        const char* header;
        double w, h, offset;
        const char* note;
        const char* heightNote;  // a text-height note's text, or "" when there is none
    } cases[] = {
        {"ezdxf's metres", "9\n$INSUNITS\n70\n6\n9\n$DIMTXT\n40\n2.5\n", 100, 60, 8, "units-by-part-size", ""},
        {"a 1 200 mm frame", "9\n$INSUNITS\n70\n4\n9\n$DIMTXT\n40\n2.5\n", 1200, 500, 40, "reduced-spacing",
         "dimension text height 12.5: 2.5 mm on an A3 sheet plotted 1:5"},
        // A stray line 30 km long far off is a group of its own, but no part to judge the sheet by.
        {"a plate and a stray line far off", "9\n$INSUNITS\n70\n4\n9\n$DIMTXT\n40\n2.5\n", 100, 60, 8, "", ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const std::string drawing = WriteFile(
            "scaled.dxf", std::string("0\nSECTION\n2\nHEADER\n") + c.header + "0\nENDSEC\n0\nSECTION\n2\nENTITIES\n" +
                              DxfLine(0, 0, c.w, 0) + DxfLine(c.w, 0, c.w, c.h) + DxfLine(c.w, c.h, 0, c.h) +
                              DxfLine(0, c.h, 0, 0) +
                              (*c.note ? "" : DxfLine(2e7, 0, 2e7 + 3e7, 10)) +
                              "0\nENDSEC\n0\nEOF\n");
        const json report = Dimension({drawing});
        double offset = 0;
        for (const json& d : OfKind(report, "linear"))
            if (d["angle"] == 90.0 && d["value"] == c.h) offset = d["offset"].get<double>();
        EXPECT_NEAR(offset, c.offset, 1e-9);
        bool noted = false;
        std::string height;
        for (const json& n : report["notes"]) {
            noted = noted || n["code"] == c.note;
            if (n["code"] == "text-height") height = n["text"];
        }
        EXPECT_EQ(noted, *c.note != 0) << c.note;
        EXPECT_EQ(height, c.heightNote);
    }
}

// A view that is one upright line has no width: no "0.00" is written, and the run says so.
TEST_F(DimensionCommand, WritesNoDimensionOfNoLength) {
    const json report = Dimension({WriteFile("line.dxf", "0\nSECTION\n2\nENTITIES\n" + DxfLine(0, 0, 0, 50) + "0\nENDSEC\n0\nEOF\n")});
    std::vector<double> values;
    for (const json& d : OfKind(report, "linear")) values.push_back(d["value"].get<double>());
    EXPECT_EQ(values, std::vector<double>{50.0});
    bool noted = false;
    for (const json& n : report["notes"]) noted = noted || n["code"] == "zero-length-dimension";
    EXPECT_TRUE(noted);
}

// An inch drawing gets one decimal place more than the settings' (a hundredth of an inch is a
// quarter millimetre): its Ø0.205 hole is called out with three, not as Ø0.20; a decimal place
// the run sets is taken as given, and a millimetre drawing keeps the settings'.
TEST_F(DimensionCommand, AnInchDrawingShowsOneDecimalPlaceMore) {
    auto drawing = [&](int units) {
        return WriteFile("inch.dxf", "0\nSECTION\n2\nHEADER\n9\n$INSUNITS\n70\n" + std::to_string(units) +
                                         "\n0\nENDSEC\n0\nSECTION\n2\nENTITIES\n" + DxfLine(0, 0, 2, 0) +
                                         DxfLine(2, 0, 2, 1.5) + DxfLine(2, 1.5, 0, 1.5) + DxfLine(0, 1.5, 0, 0) +
                                         "0\nCIRCLE\n8\n0\n10\n1\n20\n0.75\n40\n0.1025\n0\nENDSEC\n0\nEOF\n");
    };
    auto decimals = [](const json& report) {
        std::set<int> out;
        for (const json& d : report["dimensions"]) out.insert(d["decimals"].get<int>());
        return out;
    };
    EXPECT_EQ(decimals(Dimension({drawing(1)})), std::set<int>{3});
    EXPECT_EQ(decimals(Dimension({drawing(1), "--set", "m_DecimalPlace=2"})), std::set<int>{2});
    EXPECT_EQ(decimals(Dimension({drawing(4)})), std::set<int>{2});
}
