// The report's audit and hole table: what is sized and located and by what, the notes for what
// is left unlocated or measured twice, and the table's rows.
#include "VexhostRunner.h"

#include <set>
#include <string>

using nlohmann::json;

namespace {

class AuditTest : public VexhostTest {};

// The features of the audit's views, by kind: how many, and how many located.
std::pair<int, int> Located(const json& report, const std::string& kind) {
    int all = 0, located = 0;
    for (const json& view : report["audit"])
        for (const json& f : view["features"])
            if (f["kind"] == kind) {
                ++all;
                located += f["located"].get<bool>();
            }
    return {all, located};
}

int Notes(const json& report, const std::string& code) {
    int n = 0;
    for (const json& note : report["notes"]) n += note["code"] == code;
    return n;
}

std::string Dxf(const std::string& entities) { return "0\nSECTION\n2\nENTITIES\n" + entities + "0\nENDSEC\n0\nEOF\n"; }

std::string Line(double x0, double y0, double x1, double y1) {
    return "0\nLINE\n8\n0\n10\n" + std::to_string(x0) + "\n20\n" + std::to_string(y0) + "\n11\n" +
           std::to_string(x1) + "\n21\n" + std::to_string(y1) + "\n";
}

}  // namespace

// The featured plate completed is sized and located through and through; the method alone
// leaves its six holes and two circles unlocated, each with a note, and all its corners
// located by the width and the height.
TEST_F(AuditTest, FeaturedPlateBeforeAndAfterTheCompletion) {
    const json done = Dimension({ExamplePath("featured-plate.dxf")});
    ASSERT_EQ(done["audit"].size(), 1u);
    EXPECT_EQ(done["audit"][0]["unsized"], 0);
    EXPECT_EQ(done["audit"][0]["unlocated"], 0);
    EXPECT_EQ(Located(done, "hole"), std::make_pair(6, 6));
    EXPECT_EQ(Located(done, "circle"), std::make_pair(2, 2));
    EXPECT_EQ(Notes(done, "unlocated-feature") + Notes(done, "dimensioned-twice"), 0);

    const json alone = Dimension({ExamplePath("featured-plate.dxf"), "--complete", "off", "--audit"});
    EXPECT_EQ(alone["audit"][0]["unsized"], 0);
    EXPECT_EQ(alone["audit"][0]["unlocated"], 8);
    EXPECT_EQ(Located(alone, "hole"), std::make_pair(6, 0));
    EXPECT_EQ(Located(alone, "vertex"), std::make_pair(4, 4));
    EXPECT_EQ(Notes(alone, "unlocated-feature"), 8);
    // Without --audit the method's report is as it always was.
    EXPECT_FALSE(Dimension({ExamplePath("featured-plate.dxf"), "--complete", "off"}).contains("audit"));
}

// The drawing's own dimension counts: a hole the drawing locates from the left edge is
// located, and ours from the nearer right edge then measures it twice (a note); a hole
// whose callout is missing is unsized.
TEST_F(AuditTest, TheDrawingsOwnDimensionsLocateAndMeasureTwice) {
    const std::string plate = Line(0, 0, 100, 0) + Line(100, 0, 100, 60) + Line(100, 60, 0, 60) + Line(0, 60, 0, 0) +
                              "0\nCIRCLE\n8\n0\n10\n80\n20\n45\n40\n5\n";
    const std::string own = "0\nDIMENSION\n8\nDIM\n10\n0\n20\n-20\n11\n50\n21\n90\n70\n0\n13\n0\n23\n0\n14\n80\n24\n45\n50\n0\n";
    const json report = Dimension({WriteFile("own.dxf", Dxf(plate + own))});
    const json& view = report["audit"][0];
    EXPECT_EQ(view["unlocated"], 0);
    bool byDrawing = false;
    for (const json& f : view["features"])
        if (f["kind"] == "circle")
            for (const json& by : f["locatedBy"]) byDrawing = byDrawing || (by.is_string() && by.get<std::string>().rfind("drawing line ", 0) == 0);
    EXPECT_TRUE(byDrawing) << view.dump();
    EXPECT_EQ(Notes(report, "dimensioned-twice"), 1) << report["notes"].dump();

    const json unsized = Dimension({WriteFile("plain.dxf", Dxf(plate)), "--set", "mIsCircleDim=0"});
    EXPECT_EQ(unsized["audit"][0]["unsized"], 1);
}

// With a table the holes are located and sized by its rows: tags A1 to A4 for the four
// drills, B1 and B2 for the counterbores, C1 and C2 for the Ø20 circles, X and Y from the lower
// left corner.
TEST_F(AuditTest, HoleTableRowsLocateAndSize) {
    const json report = Dimension({ExamplePath("featured-plate.dxf"), "--hole-table", "on"});
    ASSERT_EQ(report["holeTable"].size(), 1u);
    const json& table = report["holeTable"][0];
    EXPECT_EQ(table["origin"], json::array({0, 0}));
    std::set<std::string> rows;
    for (const json& row : table["rows"])
        rows.insert(row["tag"].get<std::string>() + " " + row["size"].get<std::string>() + " " +
                    std::to_string(row["at"][0].get<int>()) + "," + std::to_string(row["at"][1].get<int>()));
    EXPECT_EQ(rows, (std::set<std::string>{"A1 Ø6.6 15,65", "A2 Ø6.6 105,65", "A3 Ø6.6 15,15", "A4 Ø6.6 105,15",
                                           "B1 Ø6.6 / Ø11 C'B 60,65", "B2 Ø6.6 / Ø11 C'B 60,15",
                                           "C1 Ø20.00 40,40", "C2 Ø20.00 80,40"}));
    EXPECT_EQ(report["audit"][0]["unlocated"], 0);
    EXPECT_EQ(report["audit"][0]["unsized"], 0);
    for (const json& d : report["dimensions"]) EXPECT_NE(d["kind"], "hole");
}
