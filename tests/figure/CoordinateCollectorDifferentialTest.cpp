// The coordinate collector's four side lists against the plain walk that tests every entry for
// the same point before its key, on a few thousand random views: points on a coarse grid so
// that keys repeat, points a hair within and beyond the tolerance of others, points at the
// view's extent, runs of points whose replacing entries step past their neighbours, values
// that are not numbers, and more coordinates than a list holds, so that
// full lists give up entries for the extent. Both must leave the same entries in the same order.
#include "figure/VxStFigDimCoord.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <limits>
#include <random>
#include <vector>

namespace {

// ---- the plain walk ----

enum class Side { Up, Down, Left, Right };

double KeyOf(Side side, double x, double y) { return side == Side::Up || side == Side::Down ? x : y; }

bool FurtherOut(Side side, FigPoint p, const CoordPoint& e) {
    switch (side) {
    case Side::Up: return p.y > e.y;
    case Side::Down: return p.y < e.y;
    case Side::Left: return p.x < e.x;
    case Side::Right: return p.x > e.x;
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

void Write(CoordPoint& slot, Side side, FigPoint p, int32_t element, int32_t owner) {
    slot = CoordPoint{};
    slot.x = p.x;
    slot.y = p.y;
    slot.elementId = element;
    slot.ownerId = owner;
    slot.quadrant = NominalQuadrant(side);
}

bool AtExtent(double key, double low, double high) {
    return SameCoord(key, low) || SameCoord(key, high);
}

int32_t PlainMakeRoom(PointList& list, int32_t at, double low, double high, Side side) {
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

void PlainOffer(PointList& list, Side side, FigPoint p, int32_t element, int32_t owner,
                double low, double high) {
    const double key = KeyOf(side, p.x, p.y);
    int32_t at = list.count + 1;
    for (int32_t i = 1; i <= list.count; ++i) {
        CoordPoint& entry = list.slots[i];
        if (SameCoord(p.x, entry.x) && SameCoord(p.y, entry.y)) return;
        const double entryKey = KeyOf(side, entry.x, entry.y);
        if (SameCoord(key, entryKey)) {
            if (FurtherOut(side, p, entry)) Write(entry, side, p, element, owner);
            return;
        }
        if (entryKey > key) continue;
        at = i;
        break;
    }
    if (list.count >= PointList::kCapacity) {
        if (!AtExtent(key, low, high)) return;
        at = PlainMakeRoom(list, at, low, high, side);
        if (at == 0) return;
    }
    for (int32_t j = list.count; j >= at; --j) list.slots[j + 1] = list.slots[j];
    Write(list.slots[at], side, p, element, owner);
    ++list.count;
}

void ExpectSameList(const PointList& fast, const PointList& plain) {
    ASSERT_EQ(fast.count, plain.count);
    for (int32_t i = 1; i <= fast.count; ++i) {
        SCOPED_TRACE(i);
        const CoordPoint& a = fast.slots[i];
        const CoordPoint& b = plain.slots[i];
        EXPECT_EQ(std::memcmp(&a.x, &b.x, sizeof(double)), 0);
        EXPECT_EQ(std::memcmp(&a.y, &b.y, sizeof(double)), 0);
        EXPECT_EQ(a.elementId, b.elementId);
        EXPECT_EQ(a.ownerId, b.ownerId);
        EXPECT_EQ(a.quadrant, b.quadrant);
    }
}

TEST(CoordinateCollectorDifferential, SideListsMatchThePlainWalk) {
    const double nan = std::numeric_limits<double>::quiet_NaN();
    for (unsigned seed = 1; seed <= 3000; ++seed) {
        SCOPED_TRACE(seed);
        std::mt19937 rng(seed);
        auto uniform = [&](double lo, double hi) { return std::uniform_real_distribution<>(lo, hi)(rng); };
        auto chance = [&](double p) { return std::bernoulli_distribution(p)(rng); };
        const double w = uniform(1.0, 500.0), h = uniform(1.0, 500.0);
        const double grid = chance(0.5) ? uniform(0.5, 5.0) : w / 300.0;

        VxStFigDimCoord fast;
        fast.mBox[0] = {0.0, 0.0};
        fast.mBox[1] = {w, 0.0};
        fast.mBox[2] = {0.0, h};
        fast.mBox[3] = {w, h};
        PointList up, down, left, right;

        std::vector<FigPoint> offered;
        const int n = chance(0.2) ? 600 : std::uniform_int_distribution<>(1, 150)(rng);
        for (int k = 0; k < n; ++k) {
            FigPoint p{std::round(uniform(0.0, w) / grid) * grid, std::round(uniform(0.0, h) / grid) * grid};
            if (chance(0.1)) p.x = chance(0.5) ? 0.0 : w;
            if (chance(0.1)) p.y = chance(0.5) ? 0.0 : h;
            if (!offered.empty() && chance(0.2)) {  // near an earlier point: within or beyond the tolerance
                p = offered[std::uniform_int_distribution<size_t>(0, offered.size() - 1)(rng)];
                p.x += uniform(-2.0, 2.0) * kCoordTolerance;
                if (chance(0.5)) p.y += uniform(-2.0, 2.0) * kCoordTolerance;
            }
            if (chance(0.005)) p.x = nan;
            if (chance(0.005)) p.y = nan;
            std::vector<FigPoint> run{p};
            if (chance(0.05)) {
                // A neighbour just beyond the tolerance, then the point stepping toward and past
                // it, each step further out: entries replaced until their keys cross.
                run.push_back({p.x - 1.05 * kCoordTolerance, p.y - 1.05 * kCoordTolerance});
                for (int j = 1; j <= 4; ++j)
                    run.push_back({p.x - 0.6 * j * kCoordTolerance, p.y + 0.6 * j * kCoordTolerance});
            }
            for (const FigPoint& q : run) {
                offered.push_back(q);
                const int32_t element = 100 + static_cast<int32_t>(offered.size()), owner = 1 + k % 3;
                fast.AddPoint(q, element, owner);
                PlainOffer(up, Side::Up, q, element, owner, 0.0, w);
                PlainOffer(down, Side::Down, q, element, owner, 0.0, w);
                PlainOffer(left, Side::Left, q, element, owner, 0.0, h);
                PlainOffer(right, Side::Right, q, element, owner, 0.0, h);
            }
        }
        ExpectSameList(fast.mUpList, up);
        ExpectSameList(fast.mDownList, down);
        ExpectSameList(fast.mLeftList, left);
        ExpectSameList(fast.mRightList, right);
        if (HasFailure()) break;
    }
}

}  // namespace
