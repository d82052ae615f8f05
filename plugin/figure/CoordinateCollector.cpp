// The coordinate collector: every offered point is sorted into the silhouettes of the four
// sides of a view, one entry per coordinate line, and the finished lists are classified by
// quadrant and by depth level for the dimensioning methods.
#include "figure/VxStFigDimCoord.h"

#include <cmath>
#include <initializer_list>
#include <utility>

namespace {

// How one side reads its points: the key orders the list (descending), the depth says which
// point of a key lies further out.
enum class Side { Up, Down, Left, Right };

double KeyOf(Side side, double x, double y) {
    return side == Side::Up || side == Side::Down ? x : y;
}

bool FurtherOut(Side side, FigPoint p, const CoordPoint& entry) {
    switch (side) {
    case Side::Up: return p.y > entry.y;
    case Side::Down: return p.y < entry.y;
    case Side::Left: return p.x < entry.x;
    case Side::Right: return p.x > entry.x;
    }
    return false;
}

int32_t NominalQuadrant(Side side) {
    switch (side) {
    case Side::Up: return 1;
    case Side::Down: return 3;
    case Side::Left: return 2;
    case Side::Right: return 4;
    }
    return 0;
}

void WriteEntry(CoordPoint& slot, Side side, FigPoint p, int32_t elementId, int32_t ownerId) {
    slot.x = p.x;
    slot.y = p.y;
    slot.elementId = elementId;
    slot.ownerId = ownerId;
    slot.spare = 0;
    slot.quadrant = NominalQuadrant(side);
    slot.dimensioned = false;
}

// Whether a key lies at the view's extent along the list (the ends the overall size measures).
bool AtExtent(double key, double low, double high) {
    return SameCoord(key, low) || SameCoord(key, high);
}

// A full list makes room for a point at the view's extent by giving up the entry nearest to
// where the point goes that is not itself at the extent; the overall size must not depend on
// whether the outline's extremes come before or after its first 99 coordinates. Returns the
// slot the point now goes to, or 0 when there is no room.
int32_t MakeRoom(PointList& list, int32_t at, double low, double high, Side side) {
    auto spare = [&](int32_t i) {
        return i >= 1 && i <= list.count &&
               !AtExtent(KeyOf(side, list.slots[i].x, list.slots[i].y), low, high);
    };
    int32_t victim = 0;
    for (int32_t d = 0; d <= list.count && victim == 0; ++d) {
        if (spare(at + d)) victim = at + d;
        else if (spare(at - 1 - d)) victim = at - 1 - d;
    }
    if (victim == 0) return 0;
    for (int32_t j = victim; j < list.count; ++j) list.slots[j] = list.slots[j + 1];
    --list.count;
    return victim < at ? at - 1 : at;
}

// A point that would need a 100th entry is not taken into this list, unless it lies at the
// view's extent along the list (see MakeRoom); the lists of the other sides still get it.
// The list runs from the highest key down: the point stops at the first entry of its key (a
// point already there, or one it may replace) or at the first entry of a lower key, where it
// goes in. The same point always has the same key, so the key alone finds where to stop.
template <Side side>
void OfferPoint(PointList& list, FigPoint p, int32_t elementId, int32_t ownerId, double low,
                double high) {
    const double key = KeyOf(side, p.x, p.y);
    const auto entryKey = [](const CoordPoint& e) { return KeyOf(side, e.x, e.y); };
    // Entries the point goes past: a higher key, not within the tolerance. On a list whose keys
    // descend these form its head, so halving finds the first other entry as the walk would.
    const auto passes = [&](int32_t i) {
        const double k = entryKey(list.slots[i]);
        return !SameCoord(key, k) & (k > key);
    };
    int32_t i = 1;
    if (list.keysDescending && !std::isnan(key)) {
        // Halving with a fixed number of steps for the length and no branch on the entries,
        // which the processor could not foretell: the base moves on past every entry passed.
        if (list.count > 0) {
            int32_t n = list.count;
            while (n > 1) {
                const int32_t half = n / 2;
                i = passes(i + half - 1) ? i + half : i;
                n -= half;
            }
            i += passes(i) ? 1 : 0;
        }
    } else {
        while (i <= list.count && passes(i)) ++i;
    }
    // Whether the entry at i still has a key between its neighbours'.
    const auto inOrder = [&](int32_t at) {
        const double k = entryKey(list.slots[at]);
        return (at == 1 || entryKey(list.slots[at - 1]) >= k) &&
               (at == list.count || k >= entryKey(list.slots[at + 1]));
    };
    int32_t at = list.count + 1;
    if (i <= list.count) {
        CoordPoint& entry = list.slots[i];
        if (SameCoord(key, entryKey(entry))) {
            const bool samePoint = SameCoord(p.x, entry.x) && SameCoord(p.y, entry.y);
            if (!samePoint && FurtherOut(side, p, entry)) {
                WriteEntry(entry, side, p, elementId, ownerId);
                list.keysDescending = list.keysDescending && inOrder(i);
            }
            return;
        }
        at = i;
    }
    if (list.count >= PointList::kCapacity) {
        if (!AtExtent(key, low, high)) return;
        at = MakeRoom(list, at, low, high, side);
        if (at == 0) return;
    }
    for (int32_t j = list.count; j >= at; --j) list.slots[j + 1] = list.slots[j];
    WriteEntry(list.slots[at], side, p, elementId, ownerId);
    ++list.count;
    list.keysDescending = list.keysDescending && inOrder(at);
}

bool OnSideEdge(const VxStFigDimCoord& c, Side side, const CoordPoint& e) {
    switch (side) {
    case Side::Up: return SameCoord(e.y, c.MaxY());
    case Side::Down: return SameCoord(e.y, c.MinY());
    case Side::Left: return SameCoord(e.x, c.MinX());
    case Side::Right: return SameCoord(e.x, c.MaxX());
    }
    return false;
}

void DropEdgeMiddle(const VxStFigDimCoord& c, PointList& list, Side side) {
    if (list.count <= 2) return;
    int32_t kept = 1;
    for (int32_t i = 2; i < list.count; ++i)
        if (!OnSideEdge(c, side, list.slots[i])) list.slots[++kept] = list.slots[i];
    list.slots[++kept] = list.slots[list.count];
    list.count = kept;
}

int32_t QuadrantOf(double x, double y, double cx, double cy) {
    if (x >= cx && y >= cy) return 1;
    if (x <= cx && y >= cy) return 2;
    if (x <= cx) return 3;
    return 4;
}

struct WorkEntry {
    double x = 0.0;
    double y = 0.0;
    int32_t index = 0;
    int32_t quadrant = 0;
};

// Sort key of a side: the coordinate across the side, ordered from the innermost step out.
double SortKey(Side side, const WorkEntry& w) {
    return side == Side::Up || side == Side::Down ? w.y : w.x;
}

bool Follows(Side side, const WorkEntry& a, const WorkEntry& b) {
    const double ka = SortKey(side, a), kb = SortKey(side, b);
    switch (side) {
    case Side::Up: return ka > kb;     // y ascending
    case Side::Down: return ka < kb;   // y descending
    case Side::Left: return ka < kb;   // x descending
    case Side::Right: return ka > kb;  // x ascending
    }
    return false;
}

bool InOwnHalf(Side side, int32_t quadrant) {
    switch (side) {
    case Side::Up: return quadrant == 1 || quadrant == 2;
    case Side::Down: return quadrant == 3 || quadrant == 4;
    case Side::Left: return quadrant == 2 || quadrant == 3;
    case Side::Right: return quadrant == 4 || quadrant == 1;
    }
    return false;
}

// The edge tests run along the side: x against the box for up and down, y for left and right.
double AlongCoord(Side side, const WorkEntry& w) {
    return side == Side::Up || side == Side::Down ? w.x : w.y;
}

void SetListLevels(const VxStFigDimCoord& c, PointList& list, Side side) {
    const int32_t n = list.count;
    WorkEntry work[PointList::kCapacity + 1];
    for (int32_t i = 1; i <= n; ++i)
        work[i] = WorkEntry{list.slots[i].x, list.slots[i].y, i, list.slots[i].quadrant};
    for (int32_t a = 1; a <= n - 1; ++a)
        for (int32_t b = a; b <= n; ++b)
            if (Follows(side, work[a], work[b])) std::swap(work[a], work[b]);

    const bool acrossX = side == Side::Up || side == Side::Down;
    const double low = acrossX ? c.MinX() : c.MinY();
    const double high = acrossX ? c.MaxX() : c.MaxY();
    int32_t level = 0;
    double reference = 0.0;
    for (int32_t i = 1; i <= n; ++i) {
        const WorkEntry& w = work[i];
        int32_t given;
        if (!InOwnHalf(side, w.quadrant)) {
            given = -1;
        } else if (SameCoord(AlongCoord(side, w), low)) {
            given = kLowEdgeLevel;
        } else if (SameCoord(AlongCoord(side, w), high)) {
            given = kHighEdgeLevel;
        } else {
            const double key = SortKey(side, w);
            if (level == 0) {
                level = 1;
                reference = key;
            } else if (!SameCoord(key, reference)) {
                ++level;
                reference = key;
            }
            given = level;
            list.levelCount = level;
        }
        list.slots[w.index].level = given;
    }
}

}  // namespace

VxStFigDimCoord::VxStFigDimCoord() {
    mBox[0] = FigPoint{10000000.0, 10000000.0};
    mBox[1] = FigPoint{-10000000.0, 10000000.0};
    mBox[2] = FigPoint{10000000.0, -10000000.0};
    mBox[3] = FigPoint{-10000000.0, -10000000.0};
}

void VxStFigDimCoord::AddPoint(FigPoint p, int32_t elementId, int32_t ownerId) {
    OfferPoint<Side::Up>(mUpList, p, elementId, ownerId, MinX(), MaxX());
    OfferPoint<Side::Down>(mDownList, p, elementId, ownerId, MinX(), MaxX());
    OfferPoint<Side::Left>(mLeftList, p, elementId, ownerId, MinY(), MaxY());
    OfferPoint<Side::Right>(mRightList, p, elementId, ownerId, MinY(), MaxY());
}

void VxStFigDimCoord::DropEdgeMiddlePoints() {
    DropEdgeMiddle(*this, mUpList, Side::Up);
    DropEdgeMiddle(*this, mDownList, Side::Down);
    DropEdgeMiddle(*this, mLeftList, Side::Left);
    DropEdgeMiddle(*this, mRightList, Side::Right);
}

void VxStFigDimCoord::SetQuadrants() {
    const double cx = (MaxX() + MinX()) * 0.5;
    const double cy = (MaxY() + MinY()) * 0.5;
    for (PointList* list : {&mUpList, &mDownList, &mLeftList, &mRightList})
        for (int32_t i = 1; i <= list->count; ++i)
            list->slots[i].quadrant = QuadrantOf(list->slots[i].x, list->slots[i].y, cx, cy);
}

void VxStFigDimCoord::SetLevels() {
    SetListLevels(*this, mUpList, Side::Up);
    SetListLevels(*this, mDownList, Side::Down);
    SetListLevels(*this, mLeftList, Side::Left);
    SetListLevels(*this, mRightList, Side::Right);
}
