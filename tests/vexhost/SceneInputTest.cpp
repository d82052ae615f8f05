// Scene files: what a scene puts into the host, and how vexhost refuses a scene it cannot use
// (exit 1, one line naming the file and the place, nothing written).
#include "VexhostRunner.h"

#include "SceneJson.h"

#include <cmath>

namespace {

using vexhost::Scene;

// A closed 100 by 60 outline: each line starts where the one before it ends, and the last returns
// to (0, 0). The upper-case extension test needs the command to accept it, so it must stay a valid
// scene.
const char* kPlate = R"({"segments": [{"closed": true, "elements": [
  {"kind": "line", "from": [0, 0], "to": [100, 0]},
  {"kind": "line", "from": [100, 0], "to": [100, 60]},
  {"kind": "line", "from": [100, 60], "to": [0, 60]},
  {"kind": "line", "from": [0, 60], "to": [0, 0]}]}]})";

// Adds nothing to the fixture but its own suite name; the files written here go to the directory
// that VexhostTest provides.
class SceneInput : public VexhostTest {};

}  // namespace

// Hole segments are given as indexes and reach the host as the ids it handed out; segment
// fields and text height and scale are carried over.
TEST_F(SceneInput, TwoViewsExampleReachesTheHostAsStated) {
    vex::ResetHost();
    vex::Host& host = vex::TheHost();
    host.AddSegment({});  // ids of the scene's segments then no longer start at 1
    std::string error;
    ASSERT_TRUE(vexhost::LoadSceneJson(ExamplePath("two-views.json"), host, error)) << error;
    // The ids are read back from the host instead of being written as numbers, so the checks below
    // hold whichever numbers it handed out. The size is asserted, not just expected, because
    // ids[2] and ids[3] are indexed afterwards.
    std::vector<int32_t> ids = host.SegmentIds();
    ASSERT_EQ(ids.size(), 6u);
    const vex::Segment* circle = host.FindSegment(ids[2]);
    ASSERT_NE(circle, nullptr);
    EXPECT_EQ(circle->attributes, std::vector<int32_t>{0});
    EXPECT_TRUE(circle->closed);
    EXPECT_EQ(host.FindSegment(ids[3])->attributes, std::vector<int32_t>{5});
    // Asserted so that the index 0 on the next line is sure to exist.
    ASSERT_EQ(host.HoleIds().size(), 1u);
    const vex::Hole* hole = host.FindHole(host.HoleIds()[0]);
    // Compared with the host's id, not with the index written in the scene: a loader that passed
    // indexes through unchanged would fail here, since the extra segment shifts the two apart.
    EXPECT_EQ(hole->segments, std::vector<int32_t>{ids[2]});
    EXPECT_EQ(hole->text, L"10 DRILL");
    ASSERT_EQ(hole->steps.size(), 1u);
    EXPECT_EQ(hole->steps[0].code, 101);
    EXPECT_DOUBLE_EQ(hole->steps[0].diameter, 10.0);
    // The link is checked in both directions: the hole lists the segment, and the segment leads
    // back to the same hole.
    EXPECT_EQ(host.HoleOfSegment(ids[2]), hole->id);
    EXPECT_DOUBLE_EQ(host.CharHeight(), 2.5);
}

// Each element kind becomes the host's figure of that kind; direction, layer, owner, type and
// the "same" key are kept, and a Korean hole text survives the UTF-8 round.
TEST_F(SceneInput, ElementKindsAndSegmentFields) {
    Scene scene;
    std::string error;
    // The JSON is parsed here and handed to ParseScene directly, so this test needs neither a file
    // nor the host and looks at the Scene itself.
    auto doc = nlohmann::json::parse(R"({"scale": 2, "textHeight": 3.5, "segments": [
      {"type": 3, "layer": 7, "owner": 4, "elements": [
        {"kind": "line", "from": [0, 0], "to": [10, 0]},
        {"kind": "circle", "center": [1, 2], "radius": 3},
        {"kind": "arc", "center": [0, 0], "start": [5, 0], "end": [0, 5], "direction": "cw"},
        {"kind": "fillet", "center": [0, 0], "start": [5, 0], "end": [0, 5], "direction": "ccw"},
        {"kind": "chamfer", "from": [0, 0], "to": [1, 1]},
        {"kind": "point", "at": [4, 5]}]}],
      "holes": [{"status": 2, "text": "드릴 Ø10", "segments": [0], "same": "k"}]})");
    ASSERT_TRUE(vexhost::ParseScene(doc, scene, error)) << error;
    ASSERT_EQ(scene.segments.size(), 1u);
    const auto& seg = scene.segments[0];
    EXPECT_EQ(seg.type, 3);
    EXPECT_EQ(seg.layer, 7);
    EXPECT_EQ(seg.owner, 4);
    ASSERT_EQ(seg.elements.size(), 6u);
    // In the order in which the elements stand in the JSON above; a kind added there needs its
    // entry here and the counts of 6 raised.
    const int kinds[] = {VEX_FIG_LINE, VEX_FIG_CIRCLE, VEX_FIG_ARC, VEX_FIG_FILLET, VEX_FIG_CHAMFER,
                         VEX_FIG_POINT};
    for (size_t i = 0; i < 6; ++i) EXPECT_EQ(seg.elements[i].kind, kinds[i]) << i;
    EXPECT_EQ(seg.elements[2].direction, VEX_ARC_CLOCKWISE);
    EXPECT_NE(seg.elements[3].direction, VEX_ARC_CLOCKWISE);
    // An arc's radius is not written in the scene: it follows from the centre (0, 0) and the start
    // (5, 0), which lie 5 apart.
    EXPECT_DOUBLE_EQ(seg.elements[2].u.arc.r, 5.0);
    EXPECT_DOUBLE_EQ(seg.elements[5].u.point.y, 5.0);
    // 2 and 3.5 have exact binary forms, so plain equality is enough for both values.
    EXPECT_EQ(*scene.scale, 2.0);
    EXPECT_EQ(*scene.textHeight, 3.5);
    ASSERT_EQ(scene.holes.size(), 1u);
    EXPECT_EQ(scene.holes[0].status, 2);
    EXPECT_EQ(scene.holes[0].text, L"드릴 Ø10");
    EXPECT_EQ(scene.holes[0].sameKey, "k");
}

// A scene that cannot be used gives exit 1 and one line "file: place: problem"; an existing
// report is left as it was.
TEST_F(SceneInput, BadScenesNameTheFileAndThePlace) {
    struct Case {
        const char* name;
        const char* text;  // null: the file does not exist
        // Starts with the bare file name; the test's directory is put in front of it before the
        // comparison.
        const char* expected;
    };
    // Each scene is meant to break one rule, so that the place reported is certain. Columns count
    // from 1: in syntax.json the second line has two spaces, the quoted name up to column 12, a
    // colon, a space and the bracket at 15, which puts the stray comma at 16. In offarc.json the
    // start lies 5 from the centre and the end 6. 1e400 does not fit a double and is reported by
    // line and column, while 1e308 does fit and is reported by its place in the scene.
    const Case cases[] = {
        {"missing.json", nullptr, "missing.json: cannot be opened (No such file or directory)"},
        {"syntax.json", "{\n  \"segments\": [,]\n}", "syntax.json: line 2, column 16: invalid JSON"},
        {"empty.json", "", "empty.json: line 1, column 1: invalid JSON"},
        {"list.json", "[]", "list.json: top level: expected an object, found a list"},
        {"nosegments.json", "{}", "nosegments.json: top level: missing field \"segments\""},
        {"spline.json",
         R"({"segments": [{"elements": []}, {"elements": []}, {"elements": [{"kind": "spline"}]}]})",
         "spline.json: segments[2].elements[0]: unknown kind \"spline\""},
        {"noelements.json", R"({"segments": [{"closed": true}]})",
         "noelements.json: segments[0]: missing field \"elements\""},
        {"numberlist.json", R"({"segments": [{"elements": 5}]})",
         "numberlist.json: segments[0].elements: expected a list, found a number"},
        {"segmentsobject.json", R"({"segments": {"elements": []}})",
         "segmentsobject.json: segments: expected a list, found an object"},
        {"nokind.json", R"({"segments": [{"elements": [{"from": [0, 0]}]}]})",
         "nokind.json: segments[0].elements[0]: missing field \"kind\""},
        {"shortpoint.json",
         R"({"segments": [{"elements": [{"kind": "line", "from": [0, 0, 0], "to": [1, 1]}]}]})",
         "shortpoint.json: segments[0].elements[0].from: expected a point [x, y], found a list of 3 values"},
        {"textpoint.json",
         R"({"segments": [{"elements": [{"kind": "point", "at": ["1", 2]}]}]})",
         "textpoint.json: segments[0].elements[0].at: expected a point [x, y]"},
        {"misspelt.json",
         R"({"segments": [{"elements": [{"kind": "circle", "center": [0, 0], "raduis": 3}]}]})",
         "misspelt.json: segments[0].elements[0]: unknown field \"raduis\""},
        {"radius.json",
         R"({"segments": [{"elements": [{"kind": "circle", "center": [0, 0], "radius": 0}]}]})",
         "radius.json: segments[0].elements[0].radius: must be greater than 0"},
        {"offarc.json",
         R"({"segments": [{"elements": [{"kind": "arc", "center": [0, 0], "start": [5, 0], "end": [0, 6], "direction": "cw"}]}]})",
         "offarc.json: segments[0].elements[0].end: not on the arc's circle"},
        {"direction.json",
         R"({"segments": [{"elements": [{"kind": "fillet", "center": [0, 0], "start": [5, 0], "end": [0, 5], "direction": "left"}]}]})",
         "direction.json: segments[0].elements[0].direction: expected \"cw\" or \"ccw\", found \"left\""},
        {"fraction.json", R"({"segments": [{"layer": 1.5, "elements": []}]})",
         "fraction.json: segments[0].layer: expected a whole number, found a fraction"},
        {"closedtext.json", R"({"segments": [{"closed": "yes", "elements": []}]})",
         "closedtext.json: segments[0].closed: expected true or false, found a text"},
        {"scale.json", R"({"scale": 0, "segments": []})", "scale.json: scale: must be greater than 0"},
        {"holeindex.json", R"({"segments": [{"elements": []}], "holes": [{"segments": [0, 3]}]})",
         "holeindex.json: holes[0].segments[1]: no segment 3 in the scene (it has 1)"},
        {"holestep.json",
         R"({"segments": [{"elements": []}], "holes": [{"segments": [0], "steps": [{"code": 101}]}]})",
         "holestep.json: holes[0].steps[0]: missing field \"diameter\""},
        {"drawing.txt", "{}", "drawing.txt: unknown drawing format \".txt\""},
        {"overflow.json", "{\"segments\": [{\"elements\": [\n  {\"kind\": \"point\", \"at\": [1e400, 0]}]}]}",
         "overflow.json: line 2, column 28: the number 1e400 is out of range"},
        {"tinyscale.json", R"({"scale": 1e-300, "textHeight": 1e5, "segments": []})",
         "tinyscale.json: scale: must lie between 1e-06 and 1e+06"},
        {"huge.json",
         R"({"segments": [{"elements": [{"kind": "line", "from": [-1e308, 0], "to": [1e308, 0]}]}]})",
         "huge.json: segments[0].elements[0].from[0]: the number is out of range (beyond 1e12)"},
    };
    // Written once and shared by all cases, so a case that overwrites it also makes the cases
    // after it fail; look at the first failure.
    std::string report = WriteFile("report.json", "old report");
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Without a text only the path is formed and no file is created, which is what the
        // missing.json case relies on.
        std::string path = c.text ? WriteFile(c.name, c.text) : PathIn(c.name);
        VexhostResult r = RunVexhost({"dimension", path, "--report", report});
        EXPECT_EQ(r.exitCode, 1);
        // Searching backwards from position 0 can match only at the very start, so this is a
        // "starts with" test: the message must open with the expected text but may go on after it,
        // for instance with a parser's detail behind "invalid JSON".
        EXPECT_EQ(r.err.rfind(PathIn(c.expected), 0), 0u) << r.err;
        // Counts line ends: a second line of output gives 2 and a message without its newline
        // gives 0, and both fail.
        EXPECT_EQ(std::count(r.err.begin(), r.err.end(), '\n'), 1) << r.err;
        EXPECT_EQ(ReadText(report), "old report");
    }
}

// Extensions compare without regard to case, and a good scene written in one line loads.
TEST_F(SceneInput, UpperCaseExtensionLoads) {
    // Only the exit code is checked, with the error output shown on failure; what the scene puts
    // into the host is left to the tests above.
    VexhostResult r = RunVexhost({"dimension", WriteFile("PLATE.JSON", kPlate)});
    EXPECT_EQ(r.exitCode, 0) << r.err;
}
