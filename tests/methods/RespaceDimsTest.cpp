// Respacing of one side's read-back dimensions: which pairs change lines, and what goes to
// the host.
#include "MethodFixture.h"

#include "layout/DimensionMethods.h"

#include <gmock/gmock.h>

#include <cmath>

namespace {

// One dimension of the side: extent a1..a2 along the side, first point at `across` (y for
// "Up"/"Down", x for "Left"/"Right"), its line at `line` (height or abscissa).
struct Dim {
    double a1, a2, line, across;
};

DimEntry Entry(bool horizontal, const Dim& d, int32_t id) {
    DimEntry e;
    e.elementId = id;
    if (horizontal) {
        e.data.x1 = d.a1;
        e.data.x2 = d.a2;
        e.data.y1 = e.data.y2 = d.across;
        e.data.offset = d.line - d.across;
        e.data.angle = 0.0;
    } else {
        e.data.y1 = d.a1;
        e.data.y2 = d.a2;
        e.data.x1 = e.data.x2 = d.across;
        e.data.offset = d.across - d.line;
        e.data.angle = 90.0;
    }
    return e;
}

double Line(bool horizontal, const DimEntry& e) {
    return horizontal ? e.data.y1 + e.data.offset : e.data.x1 - e.data.offset;
}

class RespaceTest : public HostTest {};

// A farther dimension inside a nearer one's extent changes lines with it; the table covers
// the strict and shared-end tests, both orders, both horizontal sides and the vertical sides
// (whose first points lie at different x when they come from different depth levels).
TEST_F(RespaceTest, ExchangesFartherInnerDimensions) {
    struct Case {
        const char* what;
        std::wstring side;
        std::vector<Dim> dims;
        std::vector<double> lines;  // after
        int amends;
    };
    const Case cases[] = {
        {"inner farther", L"Down", {{0, 100, -20, 0}, {30, 60, -30, 0}}, {-30, -20}, 2},
        {"inner already nearer", L"Down", {{0, 100, -30, 0}, {30, 60, -20, 0}}, {-30, -20}, 0},
        {"shared end, shorter farther", L"Down", {{0, 50, -30, 0}, {0, 80, -20, 0}}, {-20, -30}, 2},
        {"shared far end", L"Down", {{50, 100, -30, 0}, {20, 100, -20, 0}}, {-20, -30}, 2},
        {"reversed extents", L"Down", {{100, 0, -20, 0}, {60, 30, -30, 0}}, {-30, -20}, 2},
        {"equal lines", L"Down", {{0, 100, -20, 0}, {30, 60, -20, 0}}, {-20, -20}, 2},
        {"disjoint", L"Down", {{0, 10, -30, 0}, {20, 30, -20, 0}}, {-30, -20}, 0},
        {"up: smaller is nearer", L"Up", {{0, 100, 130, 50}, {30, 60, 120, 50}}, {130, 120}, 0},
        {"up: inner farther", L"Up", {{0, 100, 120, 50}, {30, 60, 130, 50}}, {130, 120}, 2},
        {"left: levels at different x", L"Left", {{80, 100, -8, 30}, {60, 100, -14, 10}},
         {-8, -14}, 0},
        {"left: inner farther", L"Left", {{80, 100, -14, 30}, {60, 100, -8, 10}}, {-8, -14}, 2},
        {"right: inner farther", L"Right", {{0, 100, 120, 100}, {30, 60, 130, 90}}, {130, 120}, 2},
        // Entry 1 moves out twice: its position is taken afresh for every partner.
        {"three", L"Down", {{40, 60, -30, 0}, {0, 100, -20, 0}, {20, 80, -10, 0}},
         {-10, -30, -20}, 4},
        {"lower-case name", L"down", {{0, 100, -20, 0}, {30, 60, -30, 0}}, {-20, -30}, 0},
        {"single", L"Down", {{0, 100, -20, 0}}, {-20}, 0},
    };
    for (const Case& c : cases) {
        vex::ResetHost();
        const bool horizontal = c.side == L"Up" || c.side == L"Down" || c.side == L"down";
        std::vector<DimEntry> entries(c.dims.size() + 1);
        for (size_t i = 0; i < c.dims.size(); ++i)
            entries[i + 1] = Entry(horizontal, c.dims[i], static_cast<int32_t>(i + 1));
        RespaceDims(c.side, static_cast<int32_t>(c.dims.size()), entries.data());
        for (size_t i = 0; i < c.dims.size(); ++i)
            EXPECT_NEAR(Line(horizontal, entries[i + 1]), c.lines[i], 1e-9) << c.what << " " << i;
        EXPECT_EQ(host().CallCount("VexDimAmendDimension"), c.amends) << c.what;
    }
}

// A count of 0 touches nothing, not even the entries pointer.
TEST_F(RespaceTest, EmptyList) {
    RespaceDims(L"Up", 0, nullptr);
    DimEntry unused[1];
    RespaceDims(L"Up", 0, unused);
    EXPECT_EQ(host().CallCount("VexDimAmendDimension"), 0);
}

// An exchanged pair is sent to the host first entry first, with the rewritten blocks.
TEST_F(RespaceTest, AmendsRealDimensions) {
    DimLineData a{};
    a.x1 = 0; a.y1 = 0; a.x2 = 100; a.y2 = 0; a.offset = -20; a.angle = 0;
    DimLineData b{};
    b.x1 = 30; b.y1 = 0; b.x2 = 60; b.y2 = 0; b.offset = -30; b.angle = 0;
    const int32_t ida = VexDimCreateLineLength(VexSgmCreateSegment(1, 0), &a);
    const int32_t idb = VexDimCreateLineLength(VexSgmCreateSegment(1, 0), &b);
    DimEntry entries[3];
    entries[1] = {ida, a};
    entries[2] = {idb, b};
    host().SetCallLog(true);
    const size_t before = host().Calls().size();
    RespaceDims(L"Down", 2, entries);

    EXPECT_DOUBLE_EQ(host().FindDimension(ida)->line.offset, -30);
    EXPECT_DOUBLE_EQ(host().FindDimension(idb)->line.offset, -20);
    const std::vector<std::string> calls(host().Calls().begin() + before, host().Calls().end());
    EXPECT_THAT(calls, ::testing::ElementsAre("VexDimAmendDimension", "VexDimAmendDimension"));
}

}  // namespace
