// The stand-in host library: what every other test stands on must behave like the host.
#include "VexHost.h"

#include <gtest/gtest.h>

#include <atomic>
#include <cmath>
#include <cstdlib>
#include <new>
#include <cstring>
#include <string>
#include <vector>

using namespace vex;

// Counts the allocations of this test program, so a test can show that host calls make none.
namespace {
std::atomic<long> gAllocations{0};
}  // namespace

void* operator new(std::size_t size) {
    ++gAllocations;
    if (void* p = std::malloc(size == 0 ? 1 : size)) return p;
    throw std::bad_alloc();
}
void operator delete(void* p) noexcept { std::free(p); }
void operator delete(void* p, std::size_t) noexcept { std::free(p); }

namespace {

class HostLibrary : public ::testing::Test {
protected:
    void SetUp() override { ResetHost(); }
    Host& host() { return TheHost(); }

    int32_t Square(double x, double y, double size, int32_t owner = 1) {
        SegmentSpec spec;
        spec.closed = true;
        spec.owner = owner;
        Point a{x, y}, b{x + size, y}, c{x + size, y + size}, d{x, y + size};
        spec.elements = {LineFigure(a, b), LineFigure(b, c), LineFigure(c, d), LineFigure(d, a)};
        return host().AddSegment(spec);
    }
};

int32_t gExecuted = 0;
int32_t gReadyCalls = 0;
int32_t ExecuteReturning2(int32_t code, int32_t) {
    gExecuted = code;
    return 2;
}
int32_t Ready() {
    ++gReadyCalls;
    return 0;
}
int32_t RejectOwner2(int32_t owner, int32_t id) { return VexElmGetType(owner, id) == 0 && owner != 2; }

}  // namespace

// Figures are only answered for the owner that holds them; the chain walks both ways.
TEST_F(HostLibrary, ElementChainAndOwnerCheck) {
    int32_t seg = Square(0, 0, 10, 7);
    int32_t head = VexSgmGetHeadElementId(seg);
    int32_t tail = VexSgmGetTailElementId(seg);
    EXPECT_EQ(VexSgmGetElementCount(seg), 4);
    EXPECT_EQ(VexElmGetPrevElementId(head), -1);
    EXPECT_EQ(VexElmGetNextElementId(tail), -1);
    EXPECT_EQ(VexElmGetPrevElementId(VexElmGetNextElementId(head)), head);
    EXPECT_EQ(VexElmGetSegment(tail), seg);

    VexFigure f{};
    EXPECT_EQ(VexFigGetFigure(HostIdPair{7, head}, &f), 0);
    EXPECT_EQ(f.kind, VEX_FIG_LINE);
    EXPECT_EQ(f.u.line.x2, 10.0);
    EXPECT_EQ(VexFigGetFigure(HostIdPair{1, head}, &f), -1);

    VexFigure records[3];
    EXPECT_EQ(VexFigGetFigure2(HostIdPair{7, seg}, records, 3), 3);
    EXPECT_EQ(VexFigGetFigure2(HostIdPair{1, seg}, records, 3), -1);
}

// The chain steps stay right after elements leave the middle, the head and the tail of a
// segment and after dimensions join it.
TEST_F(HostLibrary, ElementChainAfterDeletionsAndAdditions) {
    const int32_t seg = Square(0, 0, 10);
    std::vector<int32_t> chain;
    for (int32_t e = VexSgmGetHeadElementId(seg); e != -1; e = VexElmGetNextElementId(e)) chain.push_back(e);
    ASSERT_EQ(chain.size(), 4u);
    DimLineData d{};
    d.x2 = 10;
    const int32_t dim = VexDimCreateLineLength(seg, &d);
    ASSERT_NE(dim, -1);
    EXPECT_EQ(VexElmGetNextElementId(chain[3]), dim);
    EXPECT_EQ(VexElmGetPrevElementId(dim), chain[3]);

    ASSERT_EQ(VexElmDeleteElement(chain[1]), 0);
    EXPECT_EQ(VexElmGetNextElementId(chain[0]), chain[2]);
    EXPECT_EQ(VexElmGetPrevElementId(chain[2]), chain[0]);
    EXPECT_EQ(VexElmGetNextElementId(chain[3]), dim);
    ASSERT_EQ(VexElmDeleteElement(chain[0]), 0);
    EXPECT_EQ(VexSgmGetHeadElementId(seg), chain[2]);
    EXPECT_EQ(VexElmGetPrevElementId(chain[2]), -1);
    EXPECT_EQ(VexElmGetPrevElementId(dim), chain[3]);
    ASSERT_EQ(VexElmDeleteElement(dim), 0);
    EXPECT_EQ(VexElmGetNextElementId(chain[3]), -1);
    EXPECT_EQ(VexElmGetNextElementId(chain[1]), -1);  // gone
}

// The window pick keeps what lies inside the window and what the compare callback accepts, in
// creation order; dimension segments are never picked.
TEST_F(HostLibrary, WindowPickFiltersAndKeepsOrder) {
    int32_t a = Square(0, 0, 10);
    int32_t b = Square(50, 0, 10, 2);
    int32_t c = Square(100, 0, 10);
    VexSgmCreateSegment(1, 0);
    EXPECT_EQ(host().WindowPick(), 3);
    EXPECT_EQ(host().WindowPick(Box{-1, -1, 60, 11}), 2);
    VexEvtSetCompareFunction(RejectOwner2);
    ASSERT_EQ(host().WindowPick(), 2);
    int32_t sel = VexIddOpenSelIdData(1);
    int32_t rec[2];
    ASSERT_EQ(VexIddGetHeadSelIdData(sel, rec), 0);
    EXPECT_EQ(rec[0], a);
    EXPECT_EQ(rec[1], 1);
    ASSERT_EQ(VexIddGetNextSelIdData(sel, rec), 0);
    EXPECT_EQ(rec[0], c);
    EXPECT_EQ(VexIddGetNextSelIdData(sel, rec), -1);
    (void)b;
}

struct AreaVisit {
    int32_t owner, segment, kind;
};
int32_t CollectShape(int32_t owner, int32_t segment, const VexFigure* shape, void* context) {
    auto& seen = *static_cast<std::vector<AreaVisit>*>(context);
    seen.push_back({owner, segment, shape->kind});
    return seen.size() < 6 ? 1 : 0;  // the sixth shape ends the search
}

// The area search hands over every element of the part segments that meet the area, picked
// or not, then the drawn texts and lines that meet it; dimension segments are not visited, and
// the callback's 0 ends it.
TEST_F(HostLibrary, AreaSearchHandsPartsAndDrawnShapes) {
    const int32_t near = Square(0, 0, 10, 3);
    Square(100, 0, 10);                                  // far off
    const int32_t dimSeg = VexSgmCreateSegment(1, 0);
    DimLineData d{};
    d.x2 = 10;
    d.offset = -8;
    VexDimCreateLineLength(dimSeg, &d);
    host().AddDrawnShape(TextFigure({12, 2}, 6, 2.5, 0.0));
    host().AddDrawnShape(TextFigure({60, 60}, 6, 2.5, 0.0));  // far off
    host().AddDrawnShape(TextFigure({22, 0}, 6, 2.5, std::acos(-1.0) / 2));  // turned: x from 19.5
    host().AddDrawnShape(PointFigure({5, 5}));               // not a drawn kind: ignored
    EXPECT_EQ(host().DrawnShapeCount(), 3u);

    std::vector<AreaVisit> seen;
    const double area[4] = {-5, -5, 20, 20};
    ASSERT_EQ(VexSgmSearchArea(area, CollectShape, &seen), 6);
    ASSERT_EQ(seen.size(), 6u);
    for (int i = 0; i < 4; ++i) {
        EXPECT_EQ(seen[i].segment, near);
        EXPECT_EQ(seen[i].owner, 3);
        EXPECT_EQ(seen[i].kind, VEX_FIG_LINE);
    }
    EXPECT_EQ(seen[4].segment, -1);
    EXPECT_EQ(seen[4].kind, VEX_FIG_TEXT);
    EXPECT_EQ(seen[5].kind, VEX_FIG_TEXT);  // the turned text reaches back into the area

    seen.clear();
    const double nothing[4] = {200, 200, 300, 300};
    EXPECT_EQ(VexSgmSearchArea(nothing, CollectShape, &seen), 0);
    EXPECT_TRUE(seen.empty());
    EXPECT_EQ(VexSgmSearchArea(nullptr, CollectShape, &seen), -1);
    host().FailCall("VexSgmSearchArea");
    EXPECT_EQ(VexSgmSearchArea(area, CollectShape, &seen), -1);
    EXPECT_TRUE(seen.empty());
}

// A status of 2 makes the host call the ready callback that was registered; a picked point is
// answered by VexEvtGetPoint only during its own event.
TEST_F(HostLibrary, EventsReadyAndPoints) {
    VexCtlSetExecuteFunc(ExecuteReturning2, L"");
    VexCtlSetReadyFunc(Ready, L"");
    gReadyCalls = 0;
    EXPECT_EQ(host().SendEvent(7), 2);
    EXPECT_EQ(gExecuted, 7);
    EXPECT_EQ(gReadyCalls, 1);
    EXPECT_EQ(host().SendEvent(0), 2);
    EXPECT_EQ(gReadyCalls, 1);  // the ready callback is used once

    double p[2] = {0, 0};
    EXPECT_EQ(VexEvtGetPoint(0, kPointEventArg, p), -1);
    host().SendPoint(Point{3, 4});
    EXPECT_EQ(VexEvtGetPoint(0, kPointEventArg, p), -1);  // the point belonged to that event
}

// The failure plan: the nth call from now fails once; every call fails until cleared.
TEST_F(HostLibrary, FailurePlan) {
    int32_t seg = VexSgmCreateSegment(1, 0);
    DimLineData d{};
    host().FailCall("VexDimCreateLineLength", 2);
    EXPECT_NE(VexDimCreateLineLength(seg, &d), -1);
    EXPECT_EQ(VexDimCreateLineLength(seg, &d), -1);
    EXPECT_NE(VexDimCreateLineLength(seg, &d), -1);
    host().FailEveryCall("VexSgmChangeLayer");
    EXPECT_EQ(VexSgmChangeLayer(seg, 3), -1);
    EXPECT_EQ(VexSgmChangeLayer(seg, 3), -1);
    host().ClearFailures();
    EXPECT_EQ(VexSgmChangeLayer(seg, 3), 0);
    EXPECT_EQ(host().CallCount("VexDimCreateLineLength"), 3);
}

// A projection change that hands out a new id moves the segment, its elements and its hole.
TEST_F(HostLibrary, ProjectionChangeWithNewId) {
    int32_t seg = Square(0, 0, 10);
    HoleSpec hole;
    hole.segments = {seg};
    hole.steps = {{101, 6.6}};
    int32_t holeId = host().AddHole(hole);
    int32_t head = VexSgmGetHeadElementId(seg);

    EXPECT_EQ(VexSgmChangeProjection(seg, 6), seg);
    host().SetProjectionGivesNewId(true);
    int32_t fresh = VexSgmChangeProjection(seg, 6);
    EXPECT_NE(fresh, seg);
    EXPECT_EQ(VexSgmGetType(seg), -1);
    EXPECT_EQ(VexSgmGetType(fresh), 0);
    EXPECT_EQ(host().FindSegment(fresh)->projection, 6);
    EXPECT_EQ(VexElmGetSegment(head), fresh);
    EXPECT_EQ(VexHolGetHoleId(HostIdPair{1, fresh}), holeId);
    EXPECT_EQ(VexHolGetHoleId(HostIdPair{1, seg}), -1);
}

// Hole records are host blocks: released on free, the text amended by copy, same holes listed.
TEST_F(HostLibrary, HoleRecordsAndSameHoleSearch) {
    int32_t s1 = Square(0, 0, 10), s2 = Square(20, 0, 10), s3 = Square(40, 0, 10);
    int32_t h1 = host().AddHole({0, L"Ø6.6", {{101, 6.6}}, {s1}, ""});
    int32_t h2 = host().AddHole({0, L"Ø6.6", {{101, 6.6}}, {s2}, ""});
    int32_t h3 = host().AddHole({1, L"M6", {{401, 5.0}, {101, 6.0}}, {s3}, ""});

    HoleData rec{};
    ASSERT_EQ(VexHolGetHoleData(h3, &rec), 0);
    EXPECT_EQ(rec.status, 1);
    ASSERT_EQ(rec.machiningCount, 2);
    EXPECT_EQ(rec.machining[1].code, 101);
    EXPECT_DOUBLE_EQ(rec.machining[0].diameter, 5.0);
    EXPECT_STREQ(rec.text, L"M6");
    wchar_t mine[] = L"M6_DORVAN";
    wchar_t* original = rec.text;
    rec.text = mine;
    EXPECT_EQ(VexHolAmendHoleData(h3, &rec), 0);
    rec.text = original;
    EXPECT_EQ(host().OutstandingBlocks(), 1);
    VexHoleFreeHoleData(&rec);
    EXPECT_EQ(host().OutstandingBlocks(), 0);
    EXPECT_EQ(host().FindHole(h3)->text, L"M6_DORVAN");

    int32_t* list = nullptr;
    ASSERT_EQ(VexHolSearchSameHole(h1, &list), 2);
    EXPECT_EQ(list[0], h1);
    EXPECT_EQ(list[1], h2);
    VexMemFree(list);
    EXPECT_EQ(host().OutstandingBlocks(), 0);

    HostIdPair pairs[20];
    ASSERT_EQ(VexHolGetHoleSegmentId(h2, pairs, 20), 1);
    EXPECT_EQ(pairs[0].id, s2);
}

// A large group of same holes is answered with one shared read-only list: the same ids for
// every hole of the group, counted once per hand-out until given back; a hole added to the
// group gives later askers a new list while the one still held keeps its ids.
TEST_F(HostLibrary, LargeSameHoleGroupsShareOneReadOnlyList) {
    const size_t many = kSharedSameHoleList;
    std::vector<int32_t> holes;
    for (size_t i = 0; i < many; ++i)
        holes.push_back(host().AddHole({0, L"Ø3.3", {{101, 3.3}}, {Square(20.0 * i, 0, 10)}, ""}));
    const int32_t other = host().AddHole({0, L"Ø5", {{101, 5.0}}, {Square(0, 50, 10)}, ""});

    int32_t* first = nullptr;
    int32_t* second = nullptr;
    ASSERT_EQ(VexHolSearchSameHole(holes.front(), &first), static_cast<int32_t>(many));
    ASSERT_EQ(VexHolSearchSameHole(holes.back(), &second), static_cast<int32_t>(many));
    EXPECT_EQ(std::vector<int32_t>(first, first + many), holes);
    EXPECT_EQ(second, first);
    EXPECT_EQ(host().OutstandingBlocks(), 2);
    EXPECT_DEATH(first[0] = 7, "");

    int32_t* lone = nullptr;
    ASSERT_EQ(VexHolSearchSameHole(other, &lone), 1);
    EXPECT_EQ(lone[0], other);
    VexMemFree(lone);

    const int32_t added = host().AddHole({0, L"Ø3.3", {{101, 3.3}}, {Square(0, 80, 10)}, ""});
    int32_t* after = nullptr;
    ASSERT_EQ(VexHolSearchSameHole(added, &after), static_cast<int32_t>(many + 1));
    EXPECT_NE(after, first);
    EXPECT_EQ(after[many], added);
    EXPECT_EQ(std::vector<int32_t>(first, first + many), holes);  // still held, still whole
    VexMemFree(first);
    VexMemFree(second);
    VexMemFree(after);
    VexMemFree(after);  // given back already: nothing happens
    EXPECT_EQ(host().OutstandingBlocks(), 0);
}

// Dimensions are elements of their own segments: measured, read back, amended and deleted.
TEST_F(HostLibrary, DimensionLifecycle) {
    int32_t seg = VexSgmCreateSegment(1, 0);
    DimLineData d{};
    d.x1 = 10;
    d.y1 = 5;
    d.x2 = 40;
    d.y2 = 9;
    d.offset = 3;
    d.angle = 0.0;
    int32_t dim = VexDimCreateLineLength(seg, &d);
    ASSERT_GT(dim, 0);
    EXPECT_EQ(VexElmGetSegment(dim), seg);
    EXPECT_EQ(VexDimSetDecimalPlace(dim, 2), 0);
    EXPECT_EQ(VexDimSetNote(dim, 1, L"4-", L""), 0);
    EXPECT_EQ(VexDimSetMark(dim, 2), 0);
    EXPECT_EQ(VexSgmChangeLayer(seg, 7), 0);

    unsigned char block[160];
    ASSERT_EQ(VexDimGetDimension(dim, block), 0);
    DimLineData back;
    std::memcpy(&back, block, sizeof back);
    EXPECT_EQ(back.x2, 40.0);
    back.offset = 9;
    back.angle = 90.0;
    EXPECT_EQ(VexDimAmendDimension(dim, &back), 0);

    auto dims = host().Dimensions();
    ASSERT_EQ(dims.size(), 1u);
    EXPECT_EQ(dims[0].line.offset, 9.0);
    EXPECT_DOUBLE_EQ(dims[0].value, 4.0);  // vertical now: |9 - 5|
    EXPECT_EQ(dims[0].decimals, 2);
    EXPECT_EQ(dims[0].note, L"4-");
    EXPECT_EQ(dims[0].mark, 2);
    EXPECT_EQ(host().LayerOfDimension(dims[0]), 7);

    EXPECT_EQ(VexElmDeleteElement(dim), 0);
    EXPECT_TRUE(host().Dimensions().empty());
    EXPECT_EQ(VexDimSetDecimalPlace(dim, 2), -1);
}

// Feature dimensions measure their element: leg, radius, diameter; a hole callout shows the
// hole text and the count of marked holes.
TEST_F(HostLibrary, FeatureDimensionValues) {
    // The neighbours of the chamfer run to the corner (50, 0) it cuts off.
    SegmentSpec plate;
    plate.closed = true;
    plate.elements = {LineFigure({0, 0}, {50, 0}), ChamferFigure({48, 0}, {50, 2}),
                      LineFigure({50, 0}, {50, 30}), FilletFigure({45, 30}, {50, 30}, {45, 35}, false),
                      LineFigure({45, 35}, {0, 35}), LineFigure({0, 35}, {0, 0})};
    int32_t seg = host().AddSegment(plate);
    const auto& els = host().FindSegment(seg)->elements;

    SegmentSpec circle;
    circle.elements = {CircleFigure({20, 20}, 3.3)};
    circle.attributes = {kHoleAttribute};
    int32_t c1 = host().AddSegment(circle);
    circle.elements = {CircleFigure({30, 20}, 3.3)};
    int32_t c2 = host().AddSegment(circle);
    host().AddHole({0, L"Ø6.6_DORVAN", {{101, 6.6}}, {c1}, ""});
    host().AddHole({0, L"Ø6.6_DORVAN", {{101, 6.6}}, {c2}, ""});

    int32_t ds = VexSgmCreateSegment(1, 0);
    DimChamferData ch{};
    ch.element = els[1];
    ch.owner = 1;
    EXPECT_GT(VexDimCreateChamfer(ds, &ch), 0);
    DimRadiusData r{};
    r.kind = VEX_DIM_RADIUS;
    r.element = els[3];
    EXPECT_GT(VexDimCreateRadius(ds, &r), 0);
    r.element = els[1];
    EXPECT_EQ(VexDimCreateRadius(ds, &r), -1);  // not an arc
    DimHoleData h{};
    h.type = 30;
    h.element = host().FindSegment(c2)->elements[0];
    EXPECT_GT(VexDimCreateHoleDim(ds, &h), 0);

    auto dims = host().Dimensions();
    ASSERT_EQ(dims.size(), 3u);
    EXPECT_NEAR(dims[0].value, 2.0, 1e-12);
    EXPECT_NEAR(dims[1].value, 5.0, 1e-12);
    EXPECT_NEAR(dims[2].value, 6.6, 1e-12);
    EXPECT_EQ(dims[2].label, L"2-Ø6.6");
}

// A note callout shows the text it was given between the texts set before and after it, names
// an element of its feature (an unknown element is refused) and measures nothing; the text
// after a value rides on any callout.
TEST_F(HostLibrary, NoteCalloutsAndTextsAfterTheValue) {
    SegmentSpec slot;
    slot.closed = true;
    slot.elements = {LineFigure({0, 0}, {10, 0}), LineFigure({10, 0}, {10, 4}), LineFigure({10, 4}, {0, 4}),
                     LineFigure({0, 4}, {0, 0})};
    const int32_t seg = host().AddSegment(slot);
    const int32_t line = host().FindSegment(seg)->elements[0];
    SegmentSpec circle;
    circle.elements = {CircleFigure({30, 20}, 4)};
    const int32_t disc = host().FindSegment(host().AddSegment(circle))->elements[0];

    DimNoteData n{};
    n.startX = 5, n.startY = 0, n.element = line, n.owner = 1, n.textX = 8, n.textY = -9;
    const int32_t note = VexDimCreateNote(VexSgmCreateSegment(1, 0), &n, L"SLOT 10.00 x 4.00");
    ASSERT_GT(note, 0);
    EXPECT_EQ(VexDimSetNote(note, 1, L"2-", nullptr), 0);
    n.element = 9999;
    EXPECT_EQ(VexDimCreateNote(VexSgmCreateSegment(1, 0), &n, L"SLOT"), -1);
    EXPECT_EQ(VexDimCreateNote(VexSgmCreateSegment(1, 0), nullptr, L"SLOT"), -1);

    DimRadiusData r{};
    r.kind = VEX_DIM_DIAMETER, r.element = disc, r.owner = 1, r.textX = 40, r.textY = 30;
    const int32_t diameter = VexDimCreateDiameter(VexSgmCreateSegment(1, 0), &r);
    ASSERT_GT(diameter, 0);
    EXPECT_EQ(VexDimSetNote(diameter, 1, L"6-", L" EQ SP"), 0);

    const auto dims = host().Dimensions();
    ASSERT_EQ(dims.size(), 2u);
    EXPECT_EQ(dims[0].kind, DimensionKind::Note);
    EXPECT_STREQ(DimensionKindName(dims[0].kind), "note");
    EXPECT_EQ(dims[0].label, L"SLOT 10.00 x 4.00");
    EXPECT_EQ(dims[0].note, L"2-");
    EXPECT_EQ(dims[0].noteAfter, L"");
    EXPECT_EQ(dims[0].value, 0.0);
    ASSERT_TRUE(CalloutTextPoint(dims[0]));
    EXPECT_EQ(CalloutTextPoint(dims[0])->y, -9.0);
    EXPECT_EQ(dims[1].note, L"6-");
    EXPECT_EQ(dims[1].noteAfter, L" EQ SP");
    EXPECT_NEAR(dims[1].value, 8.0, 1e-12);
}

// A hole counts as marked only when its text ends with the marker, as the command appends it;
// the label shows the dimensioned hole's text with only that ending taken off.
TEST_F(HostLibrary, HoleLabelCountsOnlyTextsEndingWithTheMarker) {
    struct Case {
        const char* what;
        std::vector<std::wstring> texts;
        size_t dimensioned;
        std::wstring label;
    };
    const Case cases[] = {
        {"three marked, one with the letters inside",
         {L"Ø6.6_DORVAN", L"Ø6.6_DORVAN", L"A_DORVAN_B", L"Ø6.6_DORVAN"}, 0, L"3-Ø6.6"},
        {"inner letters are the text's own", {L"A_DORVAN_B", L"Ø6.6_DORVAN"}, 0, L"A_DORVAN_B"},
        {"only the ending comes off", {L"X_DORVAN_DORVAN", L"M6"}, 0, L"X_DORVAN"},
        {"marker at the start is text", {L"_DORVANØ5", L"_DORVANØ5_DORVAN"}, 1, L"_DORVANØ5"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        ResetHost();
        std::vector<int32_t> circles;
        double x = 0;
        for (const std::wstring& text : c.texts) {
            SegmentSpec circle;
            circle.attributes = {kHoleAttribute};
            circle.elements = {CircleFigure({x += 10, 20}, 3.3)};
            const int32_t seg = host().AddSegment(circle);
            circles.push_back(host().FindSegment(seg)->elements[0]);
            host().AddHole({0, text, {{101, 6.6}}, {seg}, ""});
        }
        DimHoleData h{};
        h.type = 30;
        h.element = circles[c.dimensioned];
        h.owner = 1;
        ASSERT_GT(VexDimCreateHoleDim(VexSgmCreateSegment(1, 0), &h), 0);
        EXPECT_EQ(host().Dimensions().back().label, c.label);
    }
}

// With the call log off the host neither counts nor allocates per call; an armed failure still
// hits its call, counted from the moment it was armed, and looking it up allocates nothing.
TEST_F(HostLibrary, CallsWithoutTheLogCostNoCountingAndNoAllocation) {
    const int32_t seg = Square(0, 0, 10);
    host().SetCallLog(false);
    const auto calls = [&] {
        for (int i = 0; i < 1000; ++i) {
            VexSgmGetType(seg);
            VexSgmGetHeadElementId(seg);
        }
    };
    calls();
    long before = gAllocations.load();
    calls();
    EXPECT_EQ(gAllocations.load(), before);
    EXPECT_EQ(host().CallCount("VexSgmGetType"), 0);

    host().FailCall("VexHolSearchSameHole", 5);
    host().FailCall("VexSgmGetElementCount", 3);
    calls();  // a name's first count makes its entry
    before = gAllocations.load();
    calls();
    EXPECT_EQ(gAllocations.load(), before);
    EXPECT_EQ(VexSgmGetElementCount(seg), 4);
    EXPECT_EQ(VexSgmGetElementCount(seg), 4);
    EXPECT_EQ(VexSgmGetElementCount(seg), -1);
    EXPECT_EQ(VexSgmGetElementCount(seg), 4);
    EXPECT_EQ(host().CallCount("VexSgmGetElementCount"), 4);
}

// The on-arc test follows the arc's direction.
TEST_F(HostLibrary, OnArcFollowsDirection) {
    VexFigure ccw = ArcFigure({0, 0}, {10, 0}, {0, 10}, false);
    VexFigure cw = ArcFigure({0, 0}, {10, 0}, {0, 10}, true);
    double up[2] = {0, 10}, left[2] = {-10, 0}, diag[2] = {10 / std::sqrt(2.0), 10 / std::sqrt(2.0)};
    double off[2] = {3, 3};
    EXPECT_EQ(VexAriOnchkArc(&ccw, diag), 2);
    EXPECT_NE(VexAriOnchkArc(&ccw, left), 2);
    EXPECT_EQ(VexAriOnchkArc(&cw, left), 2);
    EXPECT_NE(VexAriOnchkArc(&cw, diag), 2);
    EXPECT_EQ(VexAriOnchkArc(&cw, up), 2);
    EXPECT_NE(VexAriOnchkArc(&ccw, off), 2);
    auto box = TheHost().SegmentExtentOf(TheHost().AddSegment(SegmentSpec{0, {}, false, 0, 1, {cw}}));
    ASSERT_TRUE(box);
    EXPECT_NEAR(box->minX, -10, 1e-12);
    EXPECT_NEAR(box->minY, -10, 1e-12);
}

// A chamfer's leg is measured to the corner where its neighbouring lines cross, also when the
// lines stop at the chamfer instead of running to the corner.
TEST_F(HostLibrary, ChamferLegFromCrossingNeighbours) {
    for (bool toCorner : {true, false}) {
        ResetHost();
        SegmentSpec plate;
        plate.closed = true;
        Point bottomEnd = toCorner ? Point{50, 0} : Point{47, 0};
        Point sideStart = toCorner ? Point{50, 0} : Point{50, 3};
        plate.elements = {LineFigure({0, 0}, bottomEnd), ChamferFigure({47, 0}, {50, 3}),
                          LineFigure(sideStart, {50, 30}), LineFigure({50, 30}, {0, 30}),
                          LineFigure({0, 30}, {0, 0})};
        int32_t seg = TheHost().AddSegment(plate);
        DimChamferData ch{};
        ch.element = TheHost().FindSegment(seg)->elements[1];
        ch.owner = 1;
        ASSERT_GT(VexDimCreateChamfer(VexSgmCreateSegment(1, 0), &ch), 0);
        EXPECT_NEAR(TheHost().Dimensions()[0].value, 3.0, 1e-12) << toCorner;
    }
}
