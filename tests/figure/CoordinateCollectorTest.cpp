// The coordinate collector on its own: sorting of points into the four side lists, the
// thinning of edge points, quadrants and depth levels, and the 99-entry limit of a list.
#include "figure/VxStFigDimCoord.h"
#include "FigureTestSupport.h"

#include <gtest/gtest.h>

#include <string>

namespace {

void SetBox(VxStFigDimCoord& c, double minX, double minY, double maxX, double maxY) {
    c.mBox[0] = {minX, minY};
    c.mBox[1] = {maxX, minY};
    c.mBox[2] = {minX, maxY};
    c.mBox[3] = {maxX, maxY};
}

void Finish(VxStFigDimCoord& c) {
    c.SetQuadrants();
    c.SetLevels();
}

void ExpectEntries(const PointList& list, const std::vector<ListEntry>& expected,
                   bool withLevels, const char* name) {
    const auto got = EntriesOf(list);
    ASSERT_EQ(got.size(), expected.size()) << name;
    for (size_t i = 0; i < got.size(); ++i) {
        EXPECT_DOUBLE_EQ(got[i].x, expected[i].x) << name << " entry " << i + 1;
        EXPECT_DOUBLE_EQ(got[i].y, expected[i].y) << name << " entry " << i + 1;
        if (withLevels) {
            EXPECT_EQ(got[i].level, expected[i].level) << name << " entry " << i + 1;
        }
    }
}

// A new collector has no centre line, an inverted box and empty lists.
TEST(CoordinateCollector, StartsEmpty) {
    VxStFigDimCoord c;
    EXPECT_FALSE(c.mCenterLine.present);
    EXPECT_EQ(c.mCenterLine.angle, 0.0);
    EXPECT_EQ(c.MinX(), 10000000.0);
    EXPECT_EQ(c.MaxX(), -10000000.0);
    EXPECT_EQ(c.MinY(), 10000000.0);
    EXPECT_EQ(c.MaxY(), -10000000.0);
    for (const PointList* l : {&c.mUpList, &c.mDownList, &c.mLeftList, &c.mRightList}) {
        EXPECT_EQ(l->count, 0);
        EXPECT_EQ(l->levelCount, 0);
    }
}

// The four corners of a rectangle: two entries per list, ordered by descending key, with the
// edge levels at both ends.
TEST(CoordinateCollector, RectangleCornersGiveTwoEntriesPerList) {
    VxStFigDimCoord c;
    SetBox(c, 0, 0, 10, 6);
    c.AddPoint({0, 0}, 11, 1);
    c.AddPoint({10, 0}, 12, 1);
    c.AddPoint({10, 6}, 13, 1);
    c.AddPoint({0, 6}, 14, 1);
    Finish(c);
    ExpectEntries(c.mUpList, {{10, 6, 102}, {0, 6, 101}}, true, "up");
    ExpectEntries(c.mDownList, {{10, 0, 102}, {0, 0, 101}}, true, "down");
    ExpectEntries(c.mLeftList, {{0, 6, 102}, {0, 0, 101}}, true, "left");
    ExpectEntries(c.mRightList, {{10, 6, 102}, {10, 0, 101}}, true, "right");
    EXPECT_EQ(c.mUpList.slots[1].elementId, 13);
    EXPECT_EQ(c.mUpList.slots[2].elementId, 14);
    EXPECT_EQ(c.mUpList.levelCount, 0);
}

// New entries carry the list's nominal quadrant until SetQuadrants runs; the ids and spare are
// written and the point is not yet dimensioned.
TEST(CoordinateCollector, NewEntryFields) {
    VxStFigDimCoord c;
    c.AddPoint({2, 3}, 77, 5);
    const PointList* lists[] = {&c.mUpList, &c.mDownList, &c.mLeftList, &c.mRightList};
    const int32_t nominal[] = {1, 3, 2, 4};
    for (int k = 0; k < 4; ++k) {
        ASSERT_EQ(lists[k]->count, 1);
        const CoordPoint& e = lists[k]->slots[1];
        EXPECT_EQ(e.quadrant, nominal[k]);
        EXPECT_EQ(e.elementId, 77);
        EXPECT_EQ(e.ownerId, 5);
        EXPECT_EQ(e.spare, 0);
        EXPECT_FALSE(e.dimensioned);
    }
}

// A point offered twice changes nothing, not even the ids of its entries.
TEST(CoordinateCollector, DuplicatePointIsIgnored) {
    VxStFigDimCoord c;
    c.AddPoint({1, 1}, 1, 1);
    c.AddPoint({4, 2}, 2, 1);
    c.AddPoint({4, 2}, 3, 1);
    c.AddPoint({4.0000004, 2.0000004}, 4, 1);
    for (const PointList* l : {&c.mUpList, &c.mDownList, &c.mLeftList, &c.mRightList}) {
        ASSERT_EQ(l->count, 2);
        EXPECT_TRUE(l->slots[1].elementId == 2 || l->slots[2].elementId == 2);
    }
}

// On one key the outermost point wins in each direction: (5, 1) then (5, 3).
TEST(CoordinateCollector, OutermostPointPerKey) {
    VxStFigDimCoord c;
    c.AddPoint({5, 1}, 1, 1);
    c.AddPoint({5, 3}, 2, 1);
    ExpectEntries(c.mUpList, {{5, 3, 0}}, false, "up");
    ExpectEntries(c.mDownList, {{5, 1, 0}}, false, "down");
    EXPECT_EQ(c.mUpList.slots[1].elementId, 2);
    EXPECT_EQ(c.mDownList.slots[1].elementId, 1);
    // Same for the sides keyed by y; a point inside does not replace the outer one.
    c.AddPoint({2, 1}, 3, 1);
    c.AddPoint({3, 1}, 4, 1);
    ExpectEntries(c.mLeftList, {{5, 3, 0}, {2, 1, 0}}, false, "left");
    ExpectEntries(c.mRightList, {{5, 3, 0}, {5, 1, 0}}, false, "right");
    // A key within 1e-6 is the same key.
    c.AddPoint({5.0000005, 4}, 5, 1);
    ExpectEntries(c.mUpList, {{5.0000005, 4, 0}, {3, 1, 0}, {2, 1, 0}}, false, "up");
}

// Points offered in any order end up in strictly descending key order.
TEST(CoordinateCollector, KeepsDescendingOrder) {
    VxStFigDimCoord c;
    for (double x : {3.0, 7.0, 5.0, 1.0, 9.0, 6.0}) c.AddPoint({x, x * 0.5}, 0, 0);
    ExpectEntries(c.mUpList, {{9, 4.5, 0}, {7, 3.5, 0}, {6, 3, 0}, {5, 2.5, 0}, {3, 1.5, 0},
                              {1, 0.5, 0}},
                  false, "up");
    ExpectEntries(c.mRightList, {{9, 4.5, 0}, {7, 3.5, 0}, {6, 3, 0}, {5, 2.5, 0}, {3, 1.5, 0},
                                 {1, 0.5, 0}},
                  false, "right");
}

// Inner points on a side's own box edge go; the first and last entries always stay, and
// lists of two entries are not touched.
TEST(CoordinateCollector, DropEdgeMiddlePoints) {
    VxStFigDimCoord c;
    SetBox(c, 0, 0, 10, 10);
    // Top edge: three points on max y, one dipping below it.
    c.AddPoint({0, 10}, 0, 0);
    c.AddPoint({4, 10}, 0, 0);
    c.AddPoint({6, 8}, 0, 0);
    c.AddPoint({10, 10}, 0, 0);
    // Bottom: the two corners only.
    c.AddPoint({0, 0}, 0, 0);
    c.AddPoint({10, 0}, 0, 0);
    c.DropEdgeMiddlePoints();
    ExpectEntries(c.mUpList, {{10, 10, 0}, {6, 8, 0}, {0, 10, 0}}, false, "up");
    ExpectEntries(c.mDownList, {{10, 0, 0}, {6, 8, 0}, {4, 10, 0}, {0, 0, 0}}, false, "down");
    // Right list by y: (10,10), (6,8), (10,0); nothing inner lies on max x.
    ExpectEntries(c.mRightList, {{10, 10, 0}, {6, 8, 0}, {10, 0, 0}}, false, "right");
    ExpectEntries(c.mLeftList, {{0, 10, 0}, {6, 8, 0}, {0, 0, 0}}, false, "left");

    VxStFigDimCoord top;
    SetBox(top, 0, 0, 10, 10);
    for (double x : {0.0, 3.0, 7.0, 10.0}) top.AddPoint({x, 10}, 0, 0);
    top.DropEdgeMiddlePoints();
    ExpectEntries(top.mUpList, {{10, 10, 0}, {0, 10, 0}}, false, "top edge only");
}

struct QuadrantCase {
    double x, y;
    int32_t quadrant;
};

// Points on the centre lines fall to quadrant 1 above and 3 below the centre, 2 on the left.
TEST(CoordinateCollector, QuadrantsFromBoxCentre) {
    const QuadrantCase cases[] = {{5, 5, 1}, {5, 8, 1}, {5, 2, 3}, {2, 5, 2}, {8, 5, 1},
                                  {8, 8, 1}, {2, 8, 2}, {2, 2, 3}, {8, 2, 4}};
    for (const auto& q : cases) {
        VxStFigDimCoord c;
        SetBox(c, 0, 0, 10, 10);
        c.AddPoint({q.x, q.y}, 0, 0);
        c.SetQuadrants();
        for (const PointList* l : {&c.mUpList, &c.mDownList, &c.mLeftList, &c.mRightList})
            EXPECT_EQ(l->slots[1].quadrant, q.quadrant) << q.x << "," << q.y;
    }
}

// A stepped top: depth level 1 is the deepest step, levels grow toward the edge, points of
// equal depth (within 1e-6) share a level, and a point in the lower half is -1.
TEST(CoordinateCollector, DepthLevelsOfASteppedSide) {
    VxStFigDimCoord c;
    SetBox(c, 0, 0, 20, 10);
    const FigPoint top[] = {{0, 10}, {3, 7}, {6, 8.0000004}, {9, 8}, {12, 9}, {15, 2}, {20, 10}};
    for (const FigPoint& p : top) c.AddPoint(p, 0, 0);
    Finish(c);
    ExpectEntries(c.mUpList,
                  {{20, 10, 102}, {15, 2, -1}, {12, 9, 3}, {9, 8, 2}, {6, 8.0000004, 2},
                   {3, 7, 1}, {0, 10, 101}},
                  true, "up");
    EXPECT_EQ(c.mUpList.levelCount, 3);
}

struct SideCase {
    const char* side;
    FigPoint inner, outer;
};

const PointList& ListOf(const VxStFigDimCoord& c, const char* side) {
    const std::string s = side;
    if (s == "up") return c.mUpList;
    if (s == "down") return c.mDownList;
    if (s == "left") return c.mLeftList;
    return c.mRightList;
}

// On every side the deepest step is level 1 and the one nearer the edge level 2.
TEST(CoordinateCollector, DepthLevelsOfEverySide) {
    const SideCase cases[] = {{"up", {6, 8}, {4, 9}},
                              {"down", {6, 2}, {4, 1}},
                              {"left", {2, 5.5}, {1, 4.5}},
                              {"right", {8, 5.5}, {9, 4.5}}};
    for (const auto& sc : cases) {
        VxStFigDimCoord c;
        SetBox(c, 0, 0, 10, 10);
        c.AddPoint(sc.outer, 0, 0);
        c.AddPoint(sc.inner, 0, 0);
        Finish(c);
        const PointList& list = ListOf(c, sc.side);
        ASSERT_NE(FindEntry(list, sc.inner.x, sc.inner.y), nullptr) << sc.side;
        ASSERT_NE(FindEntry(list, sc.outer.x, sc.outer.y), nullptr) << sc.side;
        EXPECT_EQ(FindEntry(list, sc.inner.x, sc.inner.y)->level, 1) << sc.side;
        EXPECT_EQ(FindEntry(list, sc.outer.x, sc.outer.y)->level, 2) << sc.side;
        EXPECT_EQ(list.levelCount, 2) << sc.side;
    }
}

// A list without depth entries keeps the level count it had.
TEST(CoordinateCollector, LevelCountKeptWithoutDepthEntries) {
    VxStFigDimCoord c;
    SetBox(c, 0, 0, 10, 10);
    c.AddPoint({0, 10}, 0, 0);
    c.AddPoint({10, 10}, 0, 0);
    c.mUpList.levelCount = 4;
    Finish(c);
    EXPECT_EQ(c.mUpList.levelCount, 4);
}

// A full list takes no 100th entry, yet still lets a point on an existing key replace its
// entry; the other lists are neither overrun nor starved.
TEST(CoordinateCollector, FullListTakesNoNewKey) {
    VxStFigDimCoord c;
    SetBox(c, 0, 0, 200, 200);
    for (int i = 1; i <= 150; ++i) c.AddPoint({static_cast<double>(i), 50.0 + i % 3}, i, 1);
    ASSERT_EQ(c.mUpList.count, PointList::kCapacity);
    ASSERT_EQ(c.mDownList.count, PointList::kCapacity);
    // The first 99 keys offered stay, in descending order.
    EXPECT_EQ(c.mUpList.slots[1].x, 99.0);
    EXPECT_EQ(c.mUpList.slots[99].x, 1.0);
    // Left and right lists (keys 50, 51, 52) saw every point, the late ones included.
    ExpectEntries(c.mLeftList, {{2, 52, 0}, {1, 51, 0}, {3, 50, 0}}, false, "left");
    ExpectEntries(c.mRightList, {{149, 52, 0}, {148, 51, 0}, {150, 50, 0}}, false, "right");
    // An existing key is still updated when the list is full.
    c.AddPoint({40, 120}, 999, 1);
    EXPECT_EQ(FindEntry(c.mUpList, 40, 120)->elementId, 999);
    EXPECT_EQ(c.mUpList.count, PointList::kCapacity);
    Finish(c);
    EXPECT_EQ(c.mDownList.count, PointList::kCapacity);
    EXPECT_EQ(c.mLeftList.count, 4);
}

// The view's extremes still get into a full list when they come late (a gear's outline of
// hundreds of lines, a plate drawn as one polyline): each gives up an inner entry next to where it
// goes, so the overall size spans the view. A late point inside the extent is still not taken.
TEST(CoordinateCollector, FullListStillTakesTheViewsExtremes) {
    VxStFigDimCoord c;
    SetBox(c, 0, 0, 200, 100);
    for (int i = 1; i <= 150; ++i) c.AddPoint({static_cast<double>(i), 50.0}, i, 1);
    c.AddPoint({120.5, 60}, 500, 1);
    EXPECT_EQ(FindEntry(c.mUpList, 120.5, 60), nullptr);
    c.AddPoint({200, 40}, 501, 1);
    c.AddPoint({0, 40}, 502, 1);
    c.AddPoint({0, 45}, 503, 1);  // a second point at the extent: the lower one stays for up
    for (const PointList* l : {&c.mUpList, &c.mDownList}) {
        ASSERT_EQ(l->count, PointList::kCapacity);
        EXPECT_EQ(l->slots[1].x, 200.0);
        EXPECT_EQ(l->slots[2].x, 98.0);  // 99 gave way
        EXPECT_EQ(l->slots[l->count].x, 0.0);
        EXPECT_EQ(l->slots[l->count - 1].x, 2.0);  // 1 gave way
    }
    EXPECT_EQ(c.mUpList.slots[c.mUpList.count].y, 45.0);
    EXPECT_EQ(c.mDownList.slots[c.mDownList.count].y, 40.0);
    Finish(c);
    EXPECT_EQ(c.mDownList.slots[1].level, kHighEdgeLevel);
    EXPECT_EQ(c.mDownList.slots[c.mDownList.count].level, kLowEdgeLevel);
}

}  // namespace
