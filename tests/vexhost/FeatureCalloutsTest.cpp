// The size callouts of slots, windows and notches, and what a bolt circle adds to its holes'
// callout, on small plates: one callout a group of equal features, in place of the radii of
// their arcs, only where the feature is an opening of the part; nothing of it with the
// method's dimensions alone.
#include "VexhostRunner.h"

#include <cmath>
#include <set>
#include <string>
#include <vector>

using nlohmann::json;

namespace {

json P(double x, double y) { return json::array({x, y}); }
json Line(double x1, double y1, double x2, double y2) {
    return {{"kind", "line"}, {"from", P(x1, y1)}, {"to", P(x2, y2)}};
}
json Arc(const char* kind, double cx, double cy, double sx, double sy, double ex, double ey, bool ccw = true) {
    return {{"kind", kind}, {"center", P(cx, cy)}, {"start", P(sx, sy)}, {"end", P(ex, ey)},
            {"direction", ccw ? "ccw" : "cw"}};
}
json Circle(double cx, double cy, double r) { return {{"kind", "circle"}, {"center", P(cx, cy)}, {"radius", r}}; }
json Closed(json elements) { return {{"closed", true}, {"elements", std::move(elements)}}; }
json Open(json elements) { return {{"elements", std::move(elements)}}; }

// A closed outline through the points, in order.
json Polygon(const std::vector<std::pair<double, double>>& p) {
    json e = json::array();
    for (size_t i = 0; i < p.size(); ++i) {
        const auto& a = p[i];
        const auto& b = p[(i + 1) % p.size()];
        e.push_back(Line(a.first, a.second, b.first, b.second));
    }
    return Closed(e);
}

json Plate(double w, double h) { return Polygon({{0, 0}, {w, 0}, {w, h}, {0, h}}); }

// A straight slot about (cx, cy): length overall, width across, along x or along y.
json Slot(double cx, double cy, double length, double width, bool alongX) {
    const double r = width / 2, half = length / 2 - r;
    if (alongX)
        return Closed({Line(cx - half, cy - r, cx + half, cy - r), Arc("arc", cx + half, cy, cx + half, cy - r, cx + half, cy + r),
                       Line(cx + half, cy + r, cx - half, cy + r), Arc("arc", cx - half, cy, cx - half, cy + r, cx - half, cy - r)});
    return Closed({Line(cx + r, cy - half, cx + r, cy + half), Arc("arc", cx, cy + half, cx + r, cy + half, cx - r, cy + half),
                   Line(cx - r, cy + half, cx - r, cy - half), Arc("arc", cx, cy - half, cx - r, cy - half, cx + r, cy - half)});
}

// A window with corners rounded by fillets as the host holds them: the sides run on to the
// sharp corners the fillets cut off.
json RoundedWindow(double x0, double y0, double x1, double y1, double r) {
    return Closed({Line(x0, y0, x1, y0), Arc("fillet", x1 - r, y0 + r, x1 - r, y0, x1, y0 + r),
                   Line(x1, y0, x1, y1), Arc("fillet", x1 - r, y1 - r, x1, y1 - r, x1 - r, y1),
                   Line(x1, y1, x0, y1), Arc("fillet", x0 + r, y1 - r, x0 + r, y1, x0, y1 - r),
                   Line(x0, y1, x0, y0), Arc("fillet", x0 + r, y0 + r, x0, y0 + r, x0 + r, y0)});
}

// A window with its corners cut off by chamfers of leg c, as the host holds them.
json ChamferedWindow(double x0, double y0, double x1, double y1, double c) {
    const auto Chamfer = [](double ax, double ay, double bx, double by) {
        return json{{"kind", "chamfer"}, {"from", P(ax, ay)}, {"to", P(bx, by)}};
    };
    return Closed({Line(x0, y0, x1, y0), Chamfer(x1 - c, y0, x1, y0 + c), Line(x1, y0, x1, y1), Chamfer(x1, y1 - c, x1 - c, y1),
                   Line(x1, y1, x0, y1), Chamfer(x0 + c, y1, x0, y1 - c), Line(x0, y1, x0, y0), Chamfer(x0, y0 + c, x0 + c, y0)});
}

// An arc slot about (cx, cy): its middle arc of radius R from a0 to a1 degrees, width w.
json ArcSlot(double cx, double cy, double R, double w, double a0, double a1) {
    const double d = 3.14159265358979323846 / 180, ro = R + w / 2, ri = R - w / 2;
    const auto at = [&](double r, double a) { return std::make_pair(cx + r * std::cos(a * d), cy + r * std::sin(a * d)); };
    const auto [o0x, o0y] = at(ro, a0);
    const auto [o1x, o1y] = at(ro, a1);
    const auto [i0x, i0y] = at(ri, a0);
    const auto [i1x, i1y] = at(ri, a1);
    const auto [e1x, e1y] = at(R, a1);
    const auto [e0x, e0y] = at(R, a0);
    return Closed({Arc("arc", cx, cy, o0x, o0y, o1x, o1y), Arc("arc", e1x, e1y, o1x, o1y, i1x, i1y),
                   Arc("arc", cx, cy, i1x, i1y, i0x, i0y, false), Arc("arc", e0x, e0y, i0x, i0y, o0x, o0y)});
}

class FeatureCallouts : public VexhostTest {
protected:
    json Run(const json& segments, std::vector<std::string> extra = {}) {
        std::vector<std::string> args{WriteFile("scene.json", json{{"segments", segments}}.dump())};
        args.insert(args.end(), extra.begin(), extra.end());
        return Dimension(args);
    }
    static std::set<std::string> Notes(const json& report) {
        std::set<std::string> out;
        for (const json& d : report["dimensions"])
            if (d["kind"] == "note") out.insert(d["note"].get<std::string>() + d["label"].get<std::string>());
        return out;
    }
    static std::set<std::string> Radii(const json& report) {
        std::set<std::string> out;
        for (const json& d : report["dimensions"])
            if (d["kind"] == "radius") out.insert(d["note"].get<std::string>() + std::to_string(d["value"].get<double>()));
        return out;
    }
};

}  // namespace

// Each drawing with the callouts it must get, and none other.
TEST_F(FeatureCallouts, SlotsWindowsAndNotches) {
    const struct {
        const char* what;
        json segments;
        std::set<std::string> notes;
    } cases[] = {
        {"four equal slots, two along each axis",
         {Slot(20, 20, 10, 4, true), Slot(80, 20, 10, 4, true), Slot(20, 45, 10, 4, false), Slot(80, 45, 10, 4, false),
          Plate(100, 60)},
         {"4-SLOT 10.00 x 4.00"}},
        {"two square windows and one rounded by fillets",
         {Polygon({{10, 10}, {30, 10}, {30, 20}, {10, 20}}), Polygon({{10, 40}, {30, 40}, {30, 50}, {10, 50}}),
          RoundedWindow(60, 25, 80, 35, 2), Plate(100, 60)},
         {"2-20.00 x 10.00", "20.00 x 10.00 R2.00"}},
        // Circles in the corners a window's chamfers cut off stand outside it.
        {"a window with cut corners and circles beyond them",
         {Open({Circle(21.5, 11.5, 1)}), Open({Circle(58.5, 38.5, 1)}), ChamferedWindow(20, 10, 60, 40, 5), Plate(100, 60)},
         {"40.00 x 30.00 C5.00"}},
        {"a square notch in the top edge, a round-ended one in the bottom edge",
         {Closed({Line(0, 0, 47, 0), Line(47, 0, 47, 4), Arc("arc", 50, 4, 47, 4, 53, 4, false), Line(53, 4, 53, 0),
                  Line(53, 0, 100, 0), Line(100, 0, 100, 60), Line(100, 60, 24, 60), Line(24, 60, 24, 55), Line(24, 55, 16, 55),
                  Line(16, 55, 16, 60), Line(16, 60, 0, 60), Line(0, 60, 0, 0)})},
         {"NOTCH 8.00 x 5.00", "NOTCH 6.00 x 7.00"}},
        {"an arc slot", {ArcSlot(50, 10, 30, 4, 60, 120), Plate(100, 60)}, {"ARC SLOT 4.00 R30.00 60\u00B0"}},
        // Not openings of the part: a square standing in a bore, a rectangle a line crosses, a
        // tab standing out of the outline, rectangles with no outline around them. (A free
        // circle joins the view of an outline picked after it.)
        {"a square in a bore", {Open({Circle(50, 30, 20)}), Polygon({{45, 25}, {55, 25}, {55, 35}, {45, 35}}), Plate(100, 60)}, {}},
        {"a line across a rectangle", {Polygon({{10, 10}, {30, 10}, {30, 20}, {10, 20}}), Open({Line(5, 15, 40, 15)}), Plate(100, 60)}, {}},
        {"a tab", {Polygon({{0, 0}, {100, 0}, {100, 60}, {60, 60}, {60, 66}, {40, 66}, {40, 60}, {0, 60}})}, {}},
        {"bodies drawn over each other",
         {Polygon({{0, 20}, {100, 20}, {100, 40}, {0, 40}}), Polygon({{40, 0}, {60, 0}, {60, 60}, {40, 60}})},
         {}},
    };
    for (const auto& c : cases) {
        const json report = Run(c.segments);
        EXPECT_EQ(Notes(report), c.notes) << c.what;
    }
}

// A slot's end arcs and a window's corners are said by their callout, not by radii of their
// own; the method's dimensions alone keep the radii and make no callout of the features.
TEST_F(FeatureCallouts, FeatureArcsLeaveTheRadiusCalloutsAndNothingWithTheMethodAlone) {
    const json plate = {Slot(20, 20, 10, 4, true), Slot(80, 20, 10, 4, true), RoundedWindow(40, 40, 60, 50, 2),
                        Plate(100, 60)};
    const json completed = Run(plate);
    EXPECT_EQ(Notes(completed), (std::set<std::string>{"2-SLOT 10.00 x 4.00", "20.00 x 10.00 R2.00"}));
    EXPECT_TRUE(Radii(completed).empty());
    const json alone = Run(plate, {"--set", "mIsCompleteDim=0"});
    EXPECT_TRUE(Notes(alone).empty());
    EXPECT_EQ(Radii(alone), (std::set<std::string>{"8-2.000000"}));
}

// Every leader of a feature's callout starts on the feature's outline and aims at its middle.
TEST_F(FeatureCallouts, LeadersStartOnTheFeature) {
    const json report = Run({Slot(30, 30, 20, 6, true), Polygon({{60, 20}, {80, 20}, {80, 40}, {60, 40}}), Plate(100, 60)});
    int notes = 0;
    for (const json& d : report["dimensions"]) {
        if (d["kind"] != "note") continue;
        ++notes;
        const double x = d["start"][0], y = d["start"][1];
        if (d["label"] == "SLOT 20.00 x 6.00") {
            // On a side (|y - 30| = 3 between the arcs' centres) or on an end arc of radius 3.
            const double ex = std::max(std::fabs(x - 30) - 7, 0.0);
            EXPECT_NEAR(std::hypot(ex, y - 30), 3.0, 1e-6) << d;
        } else {
            EXPECT_TRUE(std::fabs(x - 60) < 1e-6 || std::fabs(x - 80) < 1e-6 || std::fabs(y - 20) < 1e-6 ||
                        std::fabs(y - 40) < 1e-6)
                << d;
        }
        const double tx = d["text"][0], ty = d["text"][1];
        EXPECT_TRUE(tx < 0 || tx > 100 || ty < 0 || ty > 60) << "the text stands outside the plate: " << d;
    }
    EXPECT_EQ(notes, 2);
}

// Equal holes spaced equally on a circle say so with their pitch circle; on a square plate four
// on a square are a grid and say nothing more, on a round part they are a bolt circle.
TEST_F(FeatureCallouts, BoltCircles) {
    const double pi = 3.14159265358979323846;
    // The disc before its holes, the plates after theirs, as the drawings' readers make them.
    json six = json::array(), square = json::array(), round = {Open({Circle(0, 0, 50)})};
    for (int k = 0; k < 6; ++k) six.push_back(Open({Circle(50 + 25 * std::cos(k * pi / 3), 50 + 25 * std::sin(k * pi / 3), 1.65)}));
    for (int k = 0; k < 4; ++k) {
        const double a = pi / 4 + k * pi / 2;
        square.push_back(Open({Circle(50 + 30 * std::cos(a), 50 + 30 * std::sin(a), 4)}));
        round.push_back(Open({Circle(30 * std::cos(a), 30 * std::sin(a), 4)}));
    }
    six.push_back(Plate(100, 100));
    square.push_back(Plate(100, 100));
    const auto after = [&](const json& report) {
        std::set<std::string> out;
        for (const json& d : report["dimensions"])
            if (d["kind"] == "diameter" && d["note"] != "")
                out.insert(d["note"].get<std::string>() + d.value("noteAfter", std::string{}));
        return out;
    };
    EXPECT_EQ(after(Run(six)), (std::set<std::string>{"6- EQ SP ON PCD \u00D850.00"}));
    EXPECT_EQ(after(Run(square)), (std::set<std::string>{"4-"}));
    EXPECT_EQ(after(Run(round)), (std::set<std::string>{"4- EQ SP ON PCD \u00D860.00"}));
    EXPECT_EQ(after(Run(six, {"--set", "mIsCompleteDim=0"})), (std::set<std::string>{"6-"}));
}

// Completed with baselines, a slot is located by its middle, a 3 x 2 grid by its first member
// and a pitch each way ("2 x " before the one of two pitches), a bolt circle by its centre: no
// other member gets a dimension of its own, and the audit finds every one located. The report
// lists the patterns with their members.
TEST_F(FeatureCallouts, FeaturesAndPatternsLocatedByOnePoint) {
    const double pi = 3.14159265358979323846;
    json segments = json::array();
    for (int i = 0; i < 3; ++i)
        for (int j = 0; j < 2; ++j) segments.push_back(Open({Circle(20 + 20 * i, 20 + 30 * j, 2)}));
    for (int k = 0; k < 5; ++k)
        segments.push_back(Open({Circle(130 + 15 * std::cos(2 * pi * k / 5), 40 + 15 * std::sin(2 * pi * k / 5), 1.5)}));
    segments.push_back(Slot(100, 70, 12, 4, true));
    segments.push_back(Plate(160, 80));
    const json report = Run(segments);

    std::set<std::pair<double, double>> measured;  // the ends of every linear dimension
    std::vector<std::string> pitches;
    for (const json& d : report["dimensions"]) {
        if (d["kind"] != "linear") continue;
        for (const char* end : {"p1", "p2"}) measured.insert({d[end][0].get<double>(), d[end][1].get<double>()});
        if (d["note"] != "") pitches.push_back(d["shownText"].get<std::string>());
    }
    EXPECT_TRUE(measured.count({100, 70})) << "the slot's middle";
    EXPECT_TRUE(measured.count({20, 20})) << "the grid's first member";
    EXPECT_TRUE(measured.count({130, 40})) << "the bolt circle's centre";
    for (const auto& other : {std::pair{60.0, 50.0}, std::pair{60.0, 20.0}, std::pair{145.0, 40.0}})
        EXPECT_FALSE(measured.count(other)) << other.first << ", " << other.second;
    EXPECT_EQ(pitches, (std::vector<std::string>{"2 x 20.00"}));

    ASSERT_TRUE(report.contains("patterns"));
    std::set<std::string> kinds;
    for (const json& p : report["patterns"]) kinds.insert(p["kind"].get<std::string>() + " " + std::to_string(p["members"].size()));
    EXPECT_EQ(kinds, (std::set<std::string>{"circle 5", "grid 6"}));
    ASSERT_EQ(report["audit"].size(), 1u);
    EXPECT_EQ(report["audit"][0]["unlocated"], 0) << report["audit"][0].dump();
    EXPECT_EQ(report["audit"][0]["unsized"], 0);
}
