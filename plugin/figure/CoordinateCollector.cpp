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

// Whether an entry's key lies above key and not within the tolerance: the point goes past it.
inline bool GoesPast(double key, double entryKey) {
    return !SameCoord(key, entryKey) & (entryKey > key);
}

// Where the walk down a list (from the highest key) stops for a point of this key: at the first
// entry it does not go past, count + 1 when it goes past them all. On a list whose keys descend
// the entries it goes past form the list's head, so halving finds the same place.
template <Side side>
int32_t WalkedPlace(const PointList& list, double key) {
    int32_t i = 1;
    while (i <= list.count && GoesPast(key, KeyOf(side, list.slots[i].x, list.slots[i].y))) ++i;
    return i;
}

bool Halvable(const PointList& list, double key) {
    return list.keysDescending && !std::isnan(key) && list.count > 0;
}

// The places of one point in the four lists. The halvings of the lists that allow it run side
// by side, a step of each in turn, with a fixed number of steps for a list's length and no
// branch on the entries: each step waits on the one before in its own list only, so the four
// overlap.
void PlacesOf(const PointList* const (&lists)[4], FigPoint p, int32_t (&at)[4]) {
    const double keys[4] = {KeyOf(Side::Up, p.x, p.y), KeyOf(Side::Down, p.x, p.y),
                            KeyOf(Side::Left, p.x, p.y), KeyOf(Side::Right, p.x, p.y)};
    const auto entryKey = [&](int s, int32_t i) {
        const CoordPoint& e = lists[s]->slots[i];
        return s < 2 ? e.x : e.y;  // up and down are keyed by x, left and right by y
    };
    int32_t left[4];
    bool halved[4];
    for (int s = 0; s < 4; ++s) {
        halved[s] = Halvable(*lists[s], keys[s]);
        at[s] = 1;
        left[s] = halved[s] ? lists[s]->count : 0;
    }
    for (;;) {
        bool more = false;
        for (int s = 0; s < 4; ++s) {
            const int32_t n = left[s];
            if (n <= 1) continue;
            const int32_t half = n / 2;
            at[s] = GoesPast(keys[s], entryKey(s, at[s] + half - 1)) ? at[s] + half : at[s];
            left[s] = n - half;
            more = true;
        }
        if (!more) break;
    }
    for (int s = 0; s < 4; ++s)
        if (halved[s]) at[s] += GoesPast(keys[s], entryKey(s, at[s])) ? 1 : 0;
    if (!halved[0]) at[0] = WalkedPlace<Side::Up>(*lists[0], keys[0]);
    if (!halved[1]) at[1] = WalkedPlace<Side::Down>(*lists[1], keys[1]);
    if (!halved[2]) at[2] = WalkedPlace<Side::Left>(*lists[2], keys[2]);
    if (!halved[3]) at[3] = WalkedPlace<Side::Right>(*lists[3], keys[3]);
}

// A point that would need a 100th entry is not taken into this list, unless it lies at the
// view's extent along the list (see MakeRoom); the lists of the other sides still get it.
// The point stops at the first entry of its key (a point already there, or one it may
// replace) or at the first entry of a lower key, where it goes in: i is that place (see
// PlacesOf). The same point always has the same key, so the key alone finds where to stop.
template <Side side>
void OfferPointAt(PointList& list, int32_t i, FigPoint p, int32_t elementId, int32_t ownerId,
                  double low, double high) {
    const double key = KeyOf(side, p.x, p.y);
    const auto entryKey = [](const CoordPoint& e) { return KeyOf(side, e.x, e.y); };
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
    // Each list is its own: the places are all found first, then the lists take the point.
    const PointList* const lists[4] = {&mUpList, &mDownList, &mLeftList, &mRightList};
    int32_t at[4];
    PlacesOf(lists, p, at);
    OfferPointAt<Side::Up>(mUpList, at[0], p, elementId, ownerId, MinX(), MaxX());
    OfferPointAt<Side::Down>(mDownList, at[1], p, elementId, ownerId, MinX(), MaxX());
    OfferPointAt<Side::Left>(mLeftList, at[2], p, elementId, ownerId, MinY(), MaxY());
    OfferPointAt<Side::Right>(mRightList, at[3], p, elementId, ownerId, MinY(), MaxY());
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
