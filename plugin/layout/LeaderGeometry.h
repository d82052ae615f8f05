// The tests a callout's leader is put to against what it may cross: proper crossings of two
// segments, distances below a limit decided without a square root where they can be, and the
// two questions the arrangement counts by, whether a leader crosses an outline edge and whether
// it runs through a circle. One copy serves the arrangement and the bound on its counts.
#pragma once

#include "figure/Geometry.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <limits>

namespace leaders {

inline double Cross(FigPoint o, FigPoint a, FigPoint b) {
    return (a.x - o.x) * (b.y - o.y) - (a.y - o.y) * (b.x - o.x);
}

// The parameter along p-q where it properly crosses a-b, or -1.
inline double Crossing(FigPoint p, FigPoint q, FigPoint a, FigPoint b) {
    const double d1 = Cross(a, b, p), d2 = Cross(a, b, q);
    const double d3 = Cross(p, q, a), d4 = Cross(p, q, b);
    if (((d1 > 0 && d2 < 0) || (d1 < 0 && d2 > 0)) && ((d3 > 0 && d4 < 0) || (d3 < 0 && d4 > 0)))
        return d1 / (d1 - d2);
    return -1.0;
}

// std::fmod(x, y) for y > 0, the same to the last bit: below 4 y it is x less 2 y and then
// less y where x reaches them, each subtraction exact (its operands lie within a factor of two
// of each other); anything else is left to fmod.
inline double ModOf(double x, double y) {
    if (!(x >= 0.0 && x < 4.0 * y && y > 0.0)) return std::fmod(x, y);
    if (x >= 2.0 * y) x -= 2.0 * y;
    if (x >= y) x -= y;
    return x;
}

// Dist(a, b) < limit, without the square root where one coordinate alone already reaches the
// limit (the distance is never below either coordinate's difference).
inline bool Within(FigPoint a, FigPoint b, double limit) {
    const double dx = a.x - b.x, dy = a.y - b.y;
    if (std::fabs(dx) >= limit || std::fabs(dy) >= limit) return false;
    return std::hypot(dx, dy) < limit;
}

// Dist(a, b) > limit, likewise.
inline bool Beyond(FigPoint a, FigPoint b, double limit) {
    const double dx = a.x - b.x, dy = a.y - b.y;
    if (std::fabs(dx) > limit || std::fabs(dy) > limit) return true;
    return std::hypot(dx, dy) > limit;
}

// Is the distance from c to the segment a-b below the limit?
inline bool SegmentWithin(FigPoint c, FigPoint a, FigPoint b, double limit) {
    if (!(limit > 0.0)) return false;
    // Well clear of the segment's box (by more than any rounding of its nearest point) is
    // decided without the projection.
    const double mx = 2.0 * limit + 1e-9 * (std::fabs(a.x) + std::fabs(b.x));
    const double my = 2.0 * limit + 1e-9 * (std::fabs(a.y) + std::fabs(b.y));
    if (c.x < std::min(a.x, b.x) - mx || c.x > std::max(a.x, b.x) + mx ||
        c.y < std::min(a.y, b.y) - my || c.y > std::max(a.y, b.y) + my)
        return false;
    const double l2 = (b.x - a.x) * (b.x - a.x) + (b.y - a.y) * (b.y - a.y);
    // Well off the segment's line (never nearer to the segment than to its line) likewise.
    const double cross = (b.x - a.x) * (c.y - a.y) - (b.y - a.y) * (c.x - a.x);
    const double off = 2.0 * limit + 1e-9 * (std::fabs(a.x) + std::fabs(a.y) + std::fabs(b.x) +
                                             std::fabs(b.y) + std::fabs(c.x) + std::fabs(c.y));
    if (cross * cross > off * off * l2) return false;
    double t = l2 > 0.0 ? ((c.x - a.x) * (b.x - a.x) + (c.y - a.y) * (b.y - a.y)) / l2 : 0.0;
    t = std::clamp(t, 0.0, 1.0);
    return Within(c, {a.x + t * (b.x - a.x), a.y + t * (b.y - a.y)}, limit);
}

// Does the leader p-q cross the outline edge a-b? A crossing nearer the leader's start than
// skip (a fraction of the leader) is its own feature; passing within near of the edge's end a
// counts as well, since the crossing test may miss a corner by a rounding.
inline bool MeetsEdge(FigPoint p, FigPoint q, FigPoint a, FigPoint b, double skip, double near) {
    // Both ends on one side of the leader: no crossing (Crossing's own test fails).
    const double d3 = Cross(p, q, a), d4 = Cross(p, q, b);
    const bool oneSide = (d3 > 0 && d4 > 0) || (d3 < 0 && d4 < 0);
    if (!oneSide && Crossing(p, q, a, b) > skip) return true;
    return SegmentWithin(a, p, q, near) && Beyond(a, p, near);
}

// Does the leader p-q run through the inside of the circle?
inline bool MeetsDisc(FigPoint p, FigPoint q, FigPoint centre, double radius) {
    return SegmentWithin(centre, p, q, radius - 1e-6);
}

// The size of the numbers the tests of a leader against a circle work with: the margins below
// stand far past their rounding.
inline double SizeOf(FigPoint p, FigPoint q, FigPoint centre, double radius) {
    return std::max({std::fabs(p.x), std::fabs(p.y), std::fabs(q.x), std::fabs(q.y)}) + std::fabs(centre.x) +
           std::fabs(centre.y) + radius;
}

// Does the circle keep clear of the leader's line by more than near, so that no chord of an
// arc on it is crossed or passed at its end? length: Dist(p, q).
inline bool CircleClearOfLeader(FigPoint p, FigPoint q, double length, FigPoint centre, double radius,
                                double near) {
    const double size = SizeOf(p, q, centre, radius);
    if (!std::isfinite(size) || !(length > 1e-5 * size)) return false;
    return std::fabs(Cross(p, q, centre)) / length > radius + near + 1e-7 * size;
}

// Gives met(k), until it returns true, each chord k (points[k] to points[k + 1], k below
// chords) of a run along a circle that the leader p-q meets as MeetsEdge decides. Each end's
// cross product with the leader serves both its chords, and an end on one side well off the
// leader's line skips the corner test. Returns whether met stopped it.
template <typename Met>
bool ForChordsMet(FigPoint p, FigPoint q, double length, const FigPoint* points, uint32_t chords, FigPoint centre,
                  double radius, double skip, double near, Met&& met) {
    const double size = SizeOf(p, q, centre, radius);
    // A cross product above this puts the end farther than near from the leader's line.
    const double clear = std::isfinite(size) && length > 1e-5 * size
                             ? near * length * (1.0 + 1e-6) + 1e-12 * size * size
                             : std::numeric_limits<double>::infinity();
    double da = Cross(p, q, points[0]);
    for (uint32_t k = 0; k < chords; ++k) {
        const FigPoint a = points[k], b = points[k + 1];
        const double db = Cross(p, q, b);
        const bool oneSide = (da > 0 && db > 0) || (da < 0 && db < 0);
        const bool meets = oneSide ? !(std::fabs(da) > clear) && MeetsEdge(p, q, a, b, skip, near)
                                   : MeetsEdge(p, q, a, b, skip, near);
        da = db;
        if (meets && met(k)) return true;
    }
    return false;
}

}  // namespace leaders
