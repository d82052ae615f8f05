// An arc's chords counted the quick way (the whole circle passed over when it keeps clear of
// the leader's line, each end's cross product shared by its two chords, the corner test left
// out for ends well off the line) against the plain test of every chord, on a few thousand
// random arcs and leaders: through chord ends, along tangents, a hair inside and outside the
// circle and at the corner test's distance from an end, at small and large coordinates. Both
// must find the same chords.
#include "layout/LeaderGeometry.h"

#include <gtest/gtest.h>

#include <cmath>
#include <random>
#include <vector>

namespace {

struct ChordChain {
    FigPoint centre;
    double radius;
    std::vector<FigPoint> points;
};

// Chord ends as the arrangement makes them.
ChordChain RunOf(FigPoint c, double r, double from, double sweep, int n) {
    ChordChain run{c, r, {}};
    for (int k = 0; k <= n; ++k) {
        const double a = from + sweep * k / n;
        run.points.push_back({c.x + r * std::cos(a), c.y + r * std::sin(a)});
    }
    return run;
}

std::vector<uint32_t> Plain(const ChordChain& run, FigPoint p, FigPoint q, double skip, double near) {
    std::vector<uint32_t> met;
    for (uint32_t k = 0; k + 1 < run.points.size(); ++k)
        if (leaders::MeetsEdge(p, q, run.points[k], run.points[k + 1], skip, near)) met.push_back(k);
    return met;
}

std::vector<uint32_t> Quick(const ChordChain& run, FigPoint p, FigPoint q, double skip, double near) {
    std::vector<uint32_t> met;
    const double length = std::hypot(q.x - p.x, q.y - p.y);
    if (leaders::CircleClearOfLeader(p, q, length, run.centre, run.radius, near)) return met;
    leaders::ForChordsMet(p, q, length, run.points.data(), static_cast<uint32_t>(run.points.size() - 1),
                          run.centre, run.radius, skip, near, [&](uint32_t k) {
                              met.push_back(k);
                              return false;
                          });
    return met;
}

TEST(ChordRun, QuickCountFindsTheChordsThePlainOneDoes) {
    std::mt19937 rng(1812);
    std::uniform_real_distribution<double> unit(0.0, 1.0);
    const double offsets[] = {0.0, 1212.0, -3.7e5, 4e7};
    const double heights[] = {2.5, 0.0025, 0.1};
    long met = 0;
    for (int arc = 0; arc < 4000; ++arc) {
        const double off = offsets[arc % 4];
        const double r = std::pow(10.0, -2.0 + 4.0 * unit(rng));
        const FigPoint c{off + 100 * unit(rng), off - 100 * unit(rng)};
        const double from = -3.14159 + 6.28318 * unit(rng), sweep = 0.01 + 6.27 * unit(rng);
        const int n = 1 + static_cast<int>(unit(rng) * 48);
        const ChordChain run = RunOf(c, r, from, sweep, n);
        const double h = heights[arc % 3], near = 0.05 * h;
        for (int k = 0; k < 30; ++k) {
            // The leader's far end beyond the circle, its start inside, on, near or far off it.
            const double a = 6.28318 * unit(rng), far = r * (1.0 + 30.0 * unit(rng));
            FigPoint p{c.x + far * std::cos(a), c.y + far * std::sin(a)};
            FigPoint q;
            const FigPoint& end = run.points[static_cast<size_t>(rng() % run.points.size())];
            switch (k % 6) {
            case 0:  // through a chord end
                q = {end.x + (end.x - p.x) * unit(rng), end.y + (end.y - p.y) * unit(rng)};
                break;
            case 1: {  // along the tangent at a chord end
                const double t = std::atan2(end.y - c.y, end.x - c.x);
                p = {end.x - far * std::sin(t), end.y + far * std::cos(t)};
                q = {end.x + far * std::sin(t), end.y - far * std::cos(t)};
                break;
            }
            case 2: {  // the corner test's distance beside a chord end
                const double t = std::atan2(end.y - p.y, end.x - p.x) + 1.5708;
                const double side = near * (0.999 + 0.002 * unit(rng));
                q = {end.x + side * std::cos(t) + (end.x - p.x), end.y + side * std::sin(t) + (end.y - p.y)};
                break;
            }
            case 3: {  // a hair outside the circle
                const double t = std::atan2(p.y - c.y, p.x - c.x) + 1.5708;
                const double d = r + near * (1.0 + 1e-7 * (unit(rng) - 0.5)) + 1e-7 * std::fabs(off);
                const FigPoint foot{c.x + d * std::cos(t), c.y + d * std::sin(t)};
                q = {2 * foot.x - p.x, 2 * foot.y - p.y};
                break;
            }
            case 4:  // from the feature on the circle outward
                p = {c.x + r * std::cos(a), c.y + r * std::sin(a)};
                q = {c.x + far * std::cos(a + 0.3 * (unit(rng) - 0.5)), c.y + far * std::sin(a + 0.3 * (unit(rng) - 0.5))};
                break;
            default:  // anywhere near
                q = {c.x + 3 * r * (unit(rng) - 0.5), c.y + 3 * r * (unit(rng) - 0.5)};
                break;
            }
            const double length = std::hypot(q.x - p.x, q.y - p.y);
            if (length < 1e-9) continue;
            const double skip = std::min(0.5, near) / length;
            const std::vector<uint32_t> plain = Plain(run, p, q, skip, near);
            ASSERT_EQ(Quick(run, p, q, skip, near), plain) << "arc " << arc << " leader " << k;
            met += static_cast<long>(plain.size());
        }
    }
    // The leaders meet chords often enough for the comparison to mean something.
    EXPECT_GT(met, 20000);
}

}  // namespace
