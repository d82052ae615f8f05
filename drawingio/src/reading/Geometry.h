// Small plane geometry shared by the recognition steps, and the grid of cells the steps use to
// find points near a point without comparing every pair.
#pragma once

#include "drawingio/DxfDrawing.h"

#include <array>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <functional>

namespace drawingio::reading {

constexpr double kJoin = 1e-6;  // end points closer than this are one point
constexpr double kCell = 1e-5;  // grid of the point indexes

inline double Dist(Vec2 a, Vec2 b) { return std::hypot(a.x - b.x, a.y - b.y); }
inline Vec2 Unit(Vec2 from, Vec2 to) {
    double l = Dist(from, to);
    return l > 0 ? Vec2{(to.x - from.x) / l, (to.y - from.y) / l} : Vec2{};
}
inline double Cross(Vec2 a, Vec2 b) { return a.x * b.y - a.y * b.x; }
inline double Dot(Vec2 a, Vec2 b) { return a.x * b.x + a.y * b.y; }

// One axis of a cell. Far from the origin neighbouring doubles are already further apart than
// kJoin, so there the coordinate's own bits make the cell: a drawing placed far out (or an insert
// that scales it there) must not crowd into one clamped cell.
struct CellAxis {
    uint64_t index;  // wraps, never overflows
    bool far;
    bool operator==(const CellAxis& o) const { return index == o.index && far == o.far; }
};

inline CellAxis CellOf(double v) {
    constexpr double kGridLimit = 4.0e12;  // |v / kCell| stays well inside int64
    if (std::fabs(v) < kGridLimit)
        return {static_cast<uint64_t>(static_cast<int64_t>(std::floor(v / kCell))), false};
    uint64_t bits;
    std::memcpy(&bits, &v, sizeof bits);
    return {bits, true};
}

struct CellKey {
    CellAxis x, y;
    bool operator==(const CellKey& o) const { return x == o.x && y == o.y; }
};
struct CellHash {
    size_t operator()(const CellKey& k) const {
        uint64_t hx = k.x.index * 73856093ULL ^ (k.x.far ? 0x5bd1e995ULL : 0);
        uint64_t hy = k.y.index * 19349663ULL ^ (k.y.far ? 0x1b873593ULL : 0);
        return std::hash<uint64_t>()(hx ^ (hy << 1));
    }
};

inline CellKey CellAt(Vec2 p) { return {CellOf(p.x), CellOf(p.y)}; }

// The cell and its eight neighbours: every point within kJoin of p lies in one of them.
inline std::array<CellKey, 9> CellsAround(Vec2 p) {
    CellKey c = CellAt(p);
    std::array<CellKey, 9> around;
    size_t n = 0;
    for (uint64_t dx : {~uint64_t{0}, uint64_t{0}, uint64_t{1}})
        for (uint64_t dy : {~uint64_t{0}, uint64_t{0}, uint64_t{1}})
            around[n++] = {{c.x.index + dx, c.x.far}, {c.y.index + dy, c.y.far}};
    return around;
}

}  // namespace drawingio::reading
