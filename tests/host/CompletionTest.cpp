// The completion after the method: which centres get located, in which style, from which
// datum, sharing rows and columns; centre lines of symmetry and the other view; hole tables
// in their place; the order of a side's lines.
#include "host/Startup.h"
#include "layout/CompletionDims.h"
#include "layout/LineOrder.h"
#include "settings/SettingsStore.h"
#include "support/HostFixture.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <optional>
#include <set>
#include <string>
#include <vector>

using vex::DimensionKind;

namespace {

class CompletionTest : public HostTest {
protected:
    void SetUp() override {
        HostTest::SetUp();
        ASSERT_EQ(Startup(), 0);
        SetCompletion(true);
        // Only the location dimensions and the method's are looked at here.
        Store(L"mIsChamferDim", L"0");
        Store(L"mIsFilletDim", L"0");
        Store(L"mIsArcDim", L"0");
    }
    void Store(const wchar_t* name, const wchar_t* text) { ASSERT_TRUE(SetSetting(kSettingsSubKey, name, text)); }
    void PickAll() {
        host().StartCommand();
        host().WindowPick();
        host().SendEvent(VEX_CODE_PICK_DONE);
        host().EndCommand();
    }
    void AddHole(double x, double y, double d = 6.6) {
        vex::SegmentSpec spec;
        spec.attributes = {vex::kHoleAttribute};
        spec.elements = {vex::CircleFigure({x, y}, d / 2)};
        const int32_t seg = host().AddSegment(spec);
        host().AddHole({0, L"Ø6.6", {{101, d}}, {seg}, ""});
    }
    void AddCircle(double x, double y, double r) {
        vex::SegmentSpec spec;
        spec.elements = {vex::CircleFigure({x, y}, r)};
        host().AddSegment(spec);
    }
    void AddCentreLine(vex::Point a, vex::Point b) {
        vex::SegmentSpec spec;
        spec.attributes = {vex::kCentreLineAttribute};
        spec.elements = {vex::LineFigure(a, b)};
        host().AddSegment(spec);
    }
    // "x 0>20" for a horizontal linear dimension from x 0 to 20 (ascending), "y 15>60" for a
    // vertical one; "ox 20" for an x ordinate at 20 from its origin's x, "oy 45" for a y one.
    static std::string Spans() {
        std::multiset<std::string> spans;
        char buf[96];
        for (const vex::Dimension& d : vex::TheHost().Dimensions()) {
            if (d.kind == DimensionKind::Linear) {
                const bool x = std::fabs(d.line.angle) < 45.0;
                const double a = x ? d.line.x1 : d.line.y1, b = x ? d.line.x2 : d.line.y2;
                std::snprintf(buf, sizeof buf, "%s %g>%g", x ? "x" : "y", std::min(a, b), std::max(a, b));
            } else if (d.kind == DimensionKind::Ordinate) {
                const bool x = std::fabs(d.point.angle) < 45.0;
                std::snprintf(buf, sizeof buf, "%s %g", x ? "ox" : "oy",
                              x ? d.point.px - d.point.ox : d.point.py - d.point.oy);
            } else {
                continue;
            }
            spans.insert(buf);
        }
        std::string out;
        for (const std::string& s : spans) out += (out.empty() ? "" : ", ") + s;
        return out;
    }
    static size_t Count(DimensionKind kind) {
        size_t n = 0;
        for (const vex::Dimension& d : vex::TheHost().Dimensions()) n += d.kind == kind;
        return n;
    }
};

}  // namespace

// A 100 x 60 plate, holes at (20, 15), (20, 45) and (80, 15), a Ø10 circle at (50, 30): one
// dimension per distinct x and y, in the method's style. Overall and step: baselines from the
// nearer edge of each extent (the middle from the lower one); serial: a chain from the datum
// its directions choose; axis-coordinate: ordinates from the origin. Completion off: the
// method alone.
TEST_F(CompletionTest, EachMethodLocatesTheCentresInItsStyle) {
    struct Case {
        const wchar_t* method;
        bool complete;
        const char* spans;
    };
    const Case cases[] = {
        {L"0", true, "x 0>100, x 0>20, x 0>50, x 80>100, y 0>15, y 0>30, y 0>60, y 45>60"},
        {L"1", true, "x 0>100, x 0>20, x 0>50, x 80>100, y 0>15, y 0>30, y 0>60, y 45>60"},
        {L"2", true, "x 0>100, x 0>20, x 20>50, x 50>80, y 0>15, y 0>60, y 15>30, y 30>45"},
        {L"3", true, "ox 0, ox 100, ox 20, ox 50, ox 80, oy 0, oy 15, oy 30, oy 45, oy 60"},
        {L"0", false, "x 0>100, y 0>60"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.method, c.method + 1) + (c.complete ? " completed" : " alone"));
        TearDown();
        SetUp();
        Store(L"Method", c.method);
        SetCompletion(c.complete);
        AddHole(20, 15);
        AddHole(20, 45);
        AddHole(80, 15);
        AddCircle(50, 30, 5);
        AddRectangle(0, 0, 100, 60);
        PickAll();
        EXPECT_EQ(Spans(), c.spans);
    }
}

// A centre on a centre line through the middle of the measured width needs no x of its own;
// one off the middle does.
TEST_F(CompletionTest, ACentreLineOfSymmetryLocatesWhatLiesOnIt) {
    Store(L"Method", L"0");
    AddCentreLine({50, -5}, {50, 65});
    AddHole(50, 20);
    AddHole(30, 40);
    AddRectangle(0, 0, 100, 60);
    PickAll();
    EXPECT_EQ(Spans(), "x 0>100, x 0>30, y 0>20, y 0>60, y 40>60");
}

// Two views side by side show the same heights: a hole's y measured in the front view is not
// measured again in the side view; its x, in the side view's own width, is.
TEST_F(CompletionTest, TheOtherViewsHeightsCount) {
    Store(L"Method", L"0");
    AddHole(30, 20);
    AddHole(150, 20);
    AddRectangle(0, 0, 100, 60);
    AddRectangle(120, 0, 170, 60);
    PickAll();
    const std::string spans = Spans();
    auto times = [&spans](const std::string& what) {
        size_t n = 0;
        for (size_t at = spans.find(what); at != std::string::npos; at = spans.find(what, at + 1)) ++n;
        return n;
    };
    EXPECT_EQ(times("y 0>20"), 1u) << spans;
    EXPECT_EQ(times("x 0>30"), 1u) << spans;
    EXPECT_EQ(times("x 150>170"), 1u) << spans;
}

// Baselines stand on the side nearer their centres: a hole near the upper edge gets its x above
// the view and one near the right edge its y right of it, where their extension lines are
// short; what is as near one side as the other stays on the method's side. Not where the
// drawing shows something beyond that side (a neighbour, a title block): there the method's
// side keeps them.
TEST_F(CompletionTest, LocationsStandOnTheSideNearerTheirCentres) {
    struct Case {
        const char* what;
        bool neighbours;
        const char* sides;
    };
    const Case cases[] = {
        {"free all round", false, "x20 up, x50 down, x80 down, y10 right, y30 left, y50 left"},
        {"something drawn above and right", true, "x20 down, x50 down, x80 down, y10 left, y30 left, y50 left"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        TearDown();
        SetUp();
        Store(L"Method", L"0");
        AddHole(20, 50);
        AddHole(80, 10);
        AddCircle(50, 30, 5);
        AddRectangle(0, 0, 100, 60);
        if (c.neighbours) {
            host().AddDrawnShape(vex::TextFigure({10, 66}, 80, 2.5, 0.0));
            host().AddDrawnShape(vex::TextFigure({106, 5}, 50, 2.5, std::acos(-1.0) / 2));
        }
        PickAll();
        // The side of each dimension that measures a centre, by the coordinate it measures.
        std::set<std::string> sides;
        for (const vex::Dimension& d : vex::TheHost().Dimensions()) {
            if (d.kind != DimensionKind::Linear) continue;
            const bool x = std::fabs(d.line.angle) < 45.0;
            const double a = x ? d.line.x1 : d.line.y1, b = x ? d.line.x2 : d.line.y2;
            const double edge = x ? 100 : 60;
            const double centre = std::fabs(a) < 1e-9 || std::fabs(a - edge) < 1e-9 ? b : a;
            if (std::fabs(centre) < 1e-9 || std::fabs(centre - edge) < 1e-9) continue;  // the overall
            const double line = x ? d.line.y1 + d.line.offset : d.line.x1 - d.line.offset;
            const char* side = x ? (line > 60 ? "up" : "down") : (line > 100 ? "right" : "left");
            sides.insert((x ? "x" : "y") + std::to_string(static_cast<int>(std::lround(centre))) + " " + side);
        }
        std::string got;
        for (const std::string& s : sides) got += (got.empty() ? "" : ", ") + s;
        EXPECT_EQ(got, c.sides);
    }
}

// More than twelve holes to locate: tags and a table instead of location dimensions and
// callouts; twelve still get dimensions. On gives a table to one hole, off never.
TEST_F(CompletionTest, HoleTablesTakeThePlaceOfLocationsAndCallouts) {
    struct Case {
        const char* what;
        int holes;
        const wchar_t* mode;  // nullptr: as the store has it (auto)
        bool table;
    };
    const Case cases[] = {{"13 on auto", 13, nullptr, true},
                          {"12 on auto", 12, nullptr, false},
                          {"one with the table on", 1, L"1", true},
                          {"13 with the table off", 13, L"0", false}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        TearDown();
        SetUp();
        Store(L"Method", L"0");
        if (c.mode) Store(kHoleTableSettingName, c.mode);
        for (int k = 0; k < c.holes; ++k) AddHole(10 + 7 * k, 10 + 3 * k);
        AddRectangle(0, 0, 110, 60);
        PickAll();
        std::vector<vex::DrawingElement> texts;
        for (const vex::DrawingElement& d : host().DrawingElements())
            if (d.figure.kind == VEX_FIG_TEXT) texts.push_back(d);
        const std::vector<int32_t> tables = host().SegmentsWithAppData(L"MENSOR");
        if (c.table) {
            ASSERT_EQ(tables.size(), 1u);
            const std::wstring data = *host().AppDataOf(tables[0], L"MENSOR");
            EXPECT_EQ(data.rfind(L"{\"holeTable\": {\"origin\": [0, 0], \"rows\": [{\"tag\": \"A1\"", 0), 0u) << data;
            // A tag per hole, the header's four texts, four a row, "0,0" at the datum.
            EXPECT_EQ(texts.size(), static_cast<size_t>(c.holes + 4 + 4 * c.holes + 1));
            EXPECT_EQ(Count(DimensionKind::Hole), 0u);
            EXPECT_EQ(Spans(), "x 0>110, y 0>60");
        } else {
            EXPECT_TRUE(tables.empty());
            EXPECT_TRUE(texts.empty());
            EXPECT_EQ(Count(DimensionKind::Hole), 1u);
            EXPECT_EQ(Count(DimensionKind::Linear), static_cast<size_t>(2 + 2 * c.holes));
        }
    }
}

// Forty holes in a 110 x 60 plate rounded at its lower left corner, the datum: the table, 41
// rows high, stands in four blocks of ten, each under its header, none lower than the view;
// "0,0" keeps off the corner radius's callout, which stands where the datum is.
TEST_F(CompletionTest, ATallTableStandsInBlocksAndTheDatumLabelKeepsOffTheCallouts) {
    Store(L"Method", L"0");
    Store(L"mIsFilletDim", L"1");
    for (int j = 0; j < 4; ++j)
        for (int k = 0; k < 10; ++k) AddHole(15 + 9 * k, 12 + 12 * j, 3);
    vex::SegmentSpec plate;
    plate.closed = true;
    plate.elements = {vex::LineFigure({8, 0}, {110, 0}), vex::LineFigure({110, 0}, {110, 60}),
                      vex::LineFigure({110, 60}, {0, 60}), vex::LineFigure({0, 60}, {0, 8}),
                      vex::FilletFigure({8, 8}, {0, 8}, {8, 0}, false)};
    host().AddSegment(plate);
    PickAll();
    const double h = host().CharHeight() / host().Scale();
    size_t headers = 0;
    double lowest = 1e9;
    std::optional<vex::Box> label;
    for (const vex::DrawingElement& d : host().DrawingElements()) {
        if (d.figure.kind != VEX_FIG_TEXT) continue;
        const double x = d.figure.u.v[0], y = d.figure.u.v[1];
        if (d.text == L"기호") ++headers;
        if (x > 110) lowest = std::min(lowest, y);
        if (d.text == L"0,0") label = vex::Box{x, y, x + d.figure.u.v[2], y + d.figure.u.v[3]};
    }
    EXPECT_EQ(headers, 4u);
    EXPECT_GE(lowest, 0.0);
    ASSERT_TRUE(label);
    size_t callouts = 0;
    for (const vex::Dimension& d : vex::TheHost().Dimensions()) {
        const std::optional<vex::Point> t = vex::CalloutTextPoint(d);
        if (!t) continue;
        ++callouts;
        const double w = vex::TextWidthOf(d.note + L"R8.00", h);
        const bool left = t->x < 8;
        const vex::Box text{left ? t->x - w : t->x, t->y, left ? t->x : t->x + w, t->y + h};
        EXPECT_FALSE(text.minX < label->maxX && label->minX < text.maxX && text.minY < label->maxY &&
                     label->minY < text.maxY)
            << "0,0 at " << label->minX << ", " << label->minY << "; callout text at " << t->x << ", " << t->y;
    }
    EXPECT_GE(callouts, 1u);
}

// A tabled view's slot is a row of its table, at its middle, tagged with a letter of its own:
// nothing else locates it.
TEST_F(CompletionTest, ATablesRowsLocateTheViewsSlots) {
    Store(L"Method", L"0");
    for (int k = 0; k < 13; ++k) AddHole(10 + 7 * k, 10 + 2 * k);
    vex::SegmentSpec slot;
    slot.closed = true;
    slot.elements = {vex::LineFigure({53, 42}, {67, 42}), vex::ArcFigure({67, 45}, {67, 42}, {67, 48}, false),
                     vex::LineFigure({67, 48}, {53, 48}), vex::ArcFigure({53, 45}, {53, 48}, {53, 42}, false)};
    host().AddSegment(slot);
    AddRectangle(0, 0, 110, 60);
    PickAll();
    const std::vector<int32_t> tables = host().SegmentsWithAppData(L"MENSOR");
    ASSERT_EQ(tables.size(), 1u);
    const std::wstring data = *host().AppDataOf(tables[0], L"MENSOR");
    EXPECT_NE(data.find(L"{\"tag\": \"A1\", \"at\": [60, 45], \"size\": \"SLOT 20.00 x 6.00\""), std::wstring::npos)
        << std::string(data.begin(), data.end());
}

// Tags: a letter per size in order of first appearance, numbered in reading order; after Z
// come AA, AB, ...
TEST(HoleTableTags, LettersBySizeNumbersByReadingOrder) {
    HoleTablePlan plan;
    auto row = [](double x, double y, const wchar_t* size) {
        LocationTarget t;
        t.centre = {x, y};
        t.size = size;
        return t;
    };
    plan.rows = {row(10, 10, L"Ø5"), row(20, 30, L"Ø8"), row(30, 30, L"Ø5"), row(10, 30, L"Ø5")};
    AssignTags(plan);
    std::vector<std::wstring> got;
    for (size_t i = 0; i < plan.rows.size(); ++i)
        got.push_back(plan.tags[i] + L"@" + std::to_wstring(static_cast<int>(plan.rows[i].centre.x)) + L"," +
                      std::to_wstring(static_cast<int>(plan.rows[i].centre.y)));
    EXPECT_EQ(got, (std::vector<std::wstring>{L"A1@10,30", L"A2@30,30", L"A3@10,10", L"B1@20,30"}));

    plan.rows.clear();
    for (int k = 0; k < 28; ++k) plan.rows.push_back(row(k, 0, (L"Ø" + std::to_wstring(k + 1)).c_str()));
    AssignTags(plan);
    EXPECT_EQ(plan.tags[25], L"Z1");
    EXPECT_EQ(plan.tags[26], L"AA1");
    EXPECT_EQ(plan.tags[27], L"AB1");
}

// Below a 20.1 wide view, 3.5 high texts: the 5.1 from the left edge and the 5.0 from the
// right are too short for their texts, which stand past their right ends. Nested (both on
// the first line, the overall beyond) the 5.1's text would stand on the 5.0's extension line
// at 15.1, and under the overall's at 20.1; the order keeps the 5.0 nearest and puts the 5.1
// beyond both, the overall between, its text clear of the 5.1's extension line.
TEST_F(CompletionTest, TextsTooWideForTheirArrowsKeepOffTheNextExtensionLine) {
    host().SetCharHeight(3.5);
    auto dim = [](double x1, double x2) {
        SideLine l;
        l.data.x1 = x1;
        l.data.y1 = 0;
        l.data.x2 = x2;
        l.data.y2 = 0;
        l.data.angle = 0;
        return l;
    };
    const std::vector<SideLine> dims = {dim(0, 20.1), dim(0, 5.1), dim(15.1, 20.1)};
    const double box[4] = {0, 0, 20.1, 55};
    const std::vector<DimLineData> placed = OrderSideLines(dims, Side::Down, box, {12.2, 19.9, 19.9});
    auto distance = [&](size_t i) { return -(placed[i].y1 + placed[i].offset); };
    EXPECT_NEAR(distance(2), 12.2, 1e-9);  // the 5.0
    EXPECT_NEAR(distance(0), 19.9, 1e-9);  // the overall
    EXPECT_NEAR(distance(1), 27.6, 1e-9);  // the 5.1, a gap further out
}

// A 1.5 x 4.5 profile with 1.25 high texts, left of it: the 2.25 from the lower edge and the
// 0.75 from the upper one lie apart, but both are too short for their arrows, which point in
// from outside on a line drawn on two arrow lengths past each end, and both texts stand past
// the upper end: on one line the lines run into each other and the 2.25's text stands under
// the 0.75's. Each takes a line of its own.
TEST_F(CompletionTest, ShortDimensionsWhoseLinesRunIntoEachOtherTakeTwoLines) {
    host().SetCharHeight(1.25);
    auto dim = [](double y1, double y2) {
        SideLine l;
        l.data.x1 = l.data.x2 = -0.75;
        l.data.y1 = y1;
        l.data.y2 = y2;
        l.data.angle = 90;
        return l;
    };
    const std::vector<SideLine> dims = {dim(-2.25, 2.25), dim(-2.25, 0), dim(1.5, 2.25)};
    const double box[4] = {-0.75, -2.25, 0.75, 2.25};
    const std::vector<DimLineData> placed = OrderSideLines(dims, Side::Left, box, {6.5, 3.75, 3.75});
    auto distance = [&](size_t i) { return box[0] - (placed[i].x1 - placed[i].offset); };
    EXPECT_GT(std::fabs(distance(1) - distance(2)), 1.0) << distance(1) << " " << distance(2);
}
