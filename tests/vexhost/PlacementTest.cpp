// --placement: as-placed leaves every callout text where the free slots put it, arranged moves
// the ones that collide and reports the slot's point beside the final one, keeping the value,
// note, decimals and layer of each moved callout; groups the slots cannot hold still get one.
#include "VexhostRunner.h"

#include <cmath>
#include <filesystem>
#include <set>

using nlohmann::json;

namespace {

bool IsCallout(const json& d) {
    return d["kind"] == "chamfer" || d["kind"] == "radius" || d["kind"] == "diameter" ||
           d["kind"] == "hole";
}

// The report as it would read had nothing moved: every text back at its placed point, ids
// (which a moved callout changes) left out, and with them the audit, which names dimensions by
// their ids.
json AsIfPlaced(json report) {
    report.erase("audit");
    for (json& d : report["dimensions"]) {
        d.erase("id");
        if (IsCallout(d)) d["text"] = d["placed"];
        if (d["kind"] == "hole") d.erase("start");  // the leader's start follows the text
    }
    return report;
}

class PlacementTest : public VexhostTest {};

}  // namespace

// On the featured plate, with the dimensions moved to layer 5, the arranged run differs from
// the as-placed one only in where moved texts stand; the as-placed run reports every text at
// its placed point.
TEST_F(PlacementTest, ArrangedDiffersOnlyInTextPoints) {
    const std::string plate = ExamplePath("featured-plate.json");
    const std::vector<std::string> common = {plate, "--set", "mIsCurLayer=0", "--set", "mLayer=5"};
    std::vector<std::string> arrangedArgs = common, placedArgs = common;
    arrangedArgs.insert(arrangedArgs.end(), {"--placement", "arranged"});
    placedArgs.insert(placedArgs.end(), {"--placement", "as-placed"});
    const json arranged = Dimension(arrangedArgs);
    const json placed = Dimension(placedArgs);

    int moved = 0;
    for (const json& d : arranged["dimensions"]) {
        if (!IsCallout(d)) continue;
        EXPECT_EQ(d["layer"], 5) << d;
        if (d["text"] != d["placed"]) ++moved;
    }
    EXPECT_GE(moved, 2);  // the counterbore text off the Ø20 text, the chamfer text to its corner
    for (const json& d : placed["dimensions"])
        if (IsCallout(d)) EXPECT_EQ(d["text"], d["placed"]) << d;
    EXPECT_EQ(AsIfPlaced(arranged), AsIfPlaced(placed));
}

// Seventeen circles of distinct sizes on one plate: the slots hold fewer callouts, the
// arranged run gives every circle size its own, each at a distinct place.
TEST_F(PlacementTest, EveryGroupGetsACallout) {
    json segments = json::array();
    for (int n = 0; n < 17; ++n)
        segments.push_back({{"elements",
                             {{{"kind", "circle"}, {"center", {10 + (n % 6) * 16, 12 + (n / 6) * 18}},
                               {"radius", 1.5 + 0.25 * n}}}}});
    json plate = {{"closed", true}, {"elements", json::array()}};
    const double p[4][2] = {{0, 0}, {100, 0}, {100, 60}, {0, 60}};
    for (int i = 0; i < 4; ++i)
        plate["elements"].push_back(
            {{"kind", "line"}, {"from", {p[i][0], p[i][1]}}, {"to", {p[(i + 1) % 4][0], p[(i + 1) % 4][1]}}});
    segments.push_back(plate);
    const std::string scene = WriteFile("circles.json", json{{"segments", segments}}.dump());

    auto diameters = [](const json& report) {
        std::vector<json> out;
        for (const json& d : report["dimensions"])
            if (d["kind"] == "diameter") out.push_back(d);
        return out;
    };
    // The callouts themselves, not a hole table in their place.
    const auto placed = diameters(Dimension({scene, "--placement", "as-placed", "--hole-table", "off"}));
    const auto arranged = diameters(Dimension({scene, "--hole-table", "off"}));
    EXPECT_LT(placed.size(), 17u);
    ASSERT_EQ(arranged.size(), 17u);
    std::set<double> values;
    std::set<std::vector<double>> texts;
    for (const json& d : arranged) {
        values.insert(d["value"].get<double>());
        texts.insert(d["text"].get<std::vector<double>>());
    }
    EXPECT_EQ(values.size(), 17u);
    EXPECT_EQ(texts.size(), 17u);
}

// A plate 100 wide and 6 666 666 660 high with one circle: the places along its long side
// number billions, far past what a search tries; the run ends as on any plate, the circle's
// callout standing beyond the plate.
TEST_F(PlacementTest, AFarTallPlateIsArrangedAsAnyOther) {
    const json report = Dimension(
        {(std::filesystem::path(MENSOR_SOURCE_DIR) / "tests/vexhost/fixtures/tall-rectangle-and-a-circle.dxf").string()});
    int diameters = 0;
    for (const json& d : report["dimensions"]) {
        if (d["kind"] != "diameter") continue;
        ++diameters;
        EXPECT_EQ(d["value"], 10.0);
        const double x = d["text"][0], y = d["text"][1];
        EXPECT_TRUE(std::isfinite(x) && std::isfinite(y)) << d;
        EXPECT_TRUE(x < 0.0 || x > 100.0 || y < 0.0 || y > 6666666660.0) << d;
    }
    EXPECT_EQ(diameters, 1);
}

TEST_F(PlacementTest, UnknownPlacementIsAUsageError) {
    const VexhostResult r = RunVexhost({"dimension", ExamplePath("plain-plate.json"), "--placement", "tidy"});
    EXPECT_EQ(r.exitCode, 2);
    EXPECT_NE(r.err.find("--placement"), std::string::npos) << r.err;
}
