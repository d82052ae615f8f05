// The bound on a leader's crossings must never exceed the count the arrangement makes with the
// exact tests (a place it passes over could otherwise have won), and must count what a leader
// plainly crosses. Compared on a few thousand random plates of edges snapped to a coarse grid
// (shared corners, edges along the axes and along the leaders, edges through the origin),
// circles (the callout's own, ones holding the origin, tiny ones), at small and large
// coordinates, with leaders aimed through corners and along edges.
#include "layout/LeaderBound.h"
#include "layout/LeaderGeometry.h"

#include <boost/geometry.hpp>
#include <boost/geometry/geometries/box.hpp>
#include <boost/geometry/geometries/point.hpp>
#include <boost/geometry/geometries/segment.hpp>
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <random>
#include <vector>

namespace bg = boost::geometry;

namespace {

using BPoint = bg::model::point<double, 2, bg::cs::cartesian>;
using BBox = bg::model::box<BPoint>;
using BSegment = bg::model::segment<BPoint>;

struct Scene {
    FigPoint origin, own;
    double start = 0.0, height = 2.5, unit = 1.0;  // unit: the drawing's size of one grid step
    std::vector<LeaderBound::Edge> edges;
    std::vector<LeaderBound::Disc> discs;
};

// The leader to text as the arrangement draws it: from the point start along the ray.
FigPoint LeaderStart(const Scene& s, FigPoint text) {
    const double l = std::hypot(text.x - s.origin.x, text.y - s.origin.y);
    if (l < 1e-12) return {s.origin.x + s.start, s.origin.y};
    return {s.origin.x + s.start * (text.x - s.origin.x) / l, s.origin.y + s.start * (text.y - s.origin.y) / l};
}

// What the arrangement counts for the leader: 1 an edge, 4 a circle, each only where the
// leader also touches its box.
double ExactCount(const Scene& s, FigPoint text) {
    const FigPoint p = LeaderStart(s, text);
    const double length = std::hypot(p.x - text.x, p.y - text.y);
    if (length < 1e-9) return 0.0;
    const double skip = std::min(0.5, 0.05 * s.height) / length, near = 0.05 * s.height;
    const BSegment leader(BPoint(p.x, p.y), BPoint(text.x, text.y));
    double count = 0.0;
    for (const LeaderBound::Edge& e : s.edges) {
        const BBox box(BPoint(std::min(e.a.x, e.b.x), std::min(e.a.y, e.b.y)),
                       BPoint(std::max(e.a.x, e.b.x), std::max(e.a.y, e.b.y)));
        if (leaders::MeetsEdge(p, text, e.a, e.b, skip, near) && bg::intersects(box, leader)) count += 1.0;
    }
    for (const LeaderBound::Disc& d : s.discs) {
        const BBox box(BPoint(d.centre.x - d.radius, d.centre.y - d.radius),
                       BPoint(d.centre.x + d.radius, d.centre.y + d.radius));
        if (!leaders::Within(d.centre, s.own, 1e-6) && leaders::MeetsDisc(p, text, d.centre, d.radius) &&
            bg::intersects(box, leader))
            count += 4.0;
    }
    return count;
}

LeaderBound BoundOf(const Scene& s) {
    LeaderBound b;
    b.Build(s.origin, s.start, std::min(0.5, 0.05 * s.height), s.edges, 1.0, s.discs, 4.0, s.own);
    return b;
}

TEST(LeaderBound, CountsWhatALeaderPlainlyCrosses) {
    // Circles of radius 1 along the x axis at 10, 20, .. 50, and upright edges at 15, 25, 35.
    Scene s;
    s.origin = {0, 0};
    s.own = s.origin;
    s.start = 1.0;
    s.discs.push_back({{0, 0}, 1.0});  // the callout's own circle
    for (int k = 1; k <= 5; ++k) s.discs.push_back({{10.0 * k, 0}, 1.0});
    for (int k = 1; k <= 3; ++k) s.edges.push_back({{10.0 * k + 5, -4}, {10.0 * k + 5, 4}});
    const LeaderBound bound = BoundOf(s);
    struct Case {
        FigPoint text;
        double count;
    } const cases[] = {
        {{100, 0.3}, 5 * 4 + 3},  // through everything
        {{37, 0.2}, 3 * 4 + 3},   // ends between the third edge and the fourth circle
        {{27, 0}, 2 * 4 + 2},     // ends inside the third circle: only what lies wholly before
        {{0, 100}, 0},            // away from all
        {{-100, 0}, 0},           // the other way
    };
    for (const Case& c : cases) {
        EXPECT_EQ(ExactCount(s, c.text), c.count) << c.text.x << "," << c.text.y;
        EXPECT_EQ(bound.AtLeast(c.text), c.count) << c.text.x << "," << c.text.y;
    }
}

TEST(LeaderBound, LeavesOutEdgesTheLeaderOnlyGrazes) {
    Scene s;
    s.origin = {0, 0};
    s.own = {1e6, 1e6};
    // An edge ending on the leader's line, one along it, one through the origin, one crossed
    // within the leader's own start.
    s.edges = {{{10, 0}, {10, 5}}, {{20, 0}, {30, 0}}, {{-5, -5}, {5, 5}}, {{0.05, -1}, {0.05, 1}}};
    const LeaderBound bound = BoundOf(s);
    EXPECT_EQ(bound.AtLeast({100, 0}), 0.0);
    EXPECT_LE(bound.AtLeast({100, 0}), ExactCount(s, {100, 0}));
}

Scene RandomScene(std::mt19937& rng) {
    std::uniform_int_distribution<int> snap(-12, 12), pick(0, 9), count(0, 40);
    const double offsets[] = {0.0, 1e4, -3.7e5, 12.5};
    const double units[] = {1.0, 0.001, 25.4, 1000.0};
    const double off = offsets[pick(rng) % 4], unit = units[pick(rng) % 4];
    std::uniform_real_distribution<double> free(-12.0, 12.0), size(0.01, 3.0);
    const auto at = [&](bool snapped) {
        return snapped ? FigPoint{off + unit * snap(rng), off + unit * snap(rng)}
                       : FigPoint{off + unit * free(rng), off + unit * free(rng)};
    };
    Scene s;
    s.unit = unit;
    s.height = unit * (pick(rng) < 5 ? 2.5 : 0.0025);
    s.origin = at(pick(rng) < 6);
    s.start = pick(rng) < 4 ? 0.0 : unit * size(rng);
    s.own = pick(rng) < 5 ? s.origin : FigPoint{off + 1e6, off + 1e6};
    const int edges = count(rng), discs = count(rng) / 2;
    for (int k = 0; k < edges; ++k) {
        const int what = pick(rng);
        FigPoint a = at(what < 7), b = at(what < 7);
        if (what == 7) b = {a.x, a.y + unit * size(rng)};                    // upright
        if (what == 8) b = {2 * s.origin.x - a.x, 2 * s.origin.y - a.y};    // through the origin
        if (what == 9) b = a;                                              // a point
        s.edges.push_back({a, b});
    }
    for (int k = 0; k < discs; ++k) {
        const int what = pick(rng);
        const FigPoint c = what == 0 ? s.origin : at(what < 6);
        const double r = what == 1 ? unit * 30.0 : what == 2 ? 1e-6 : unit * size(rng);
        s.discs.push_back({c, r});
    }
    return s;
}

TEST(LeaderBound, NeverAboveTheExactCountOnRandomPlates) {
    std::mt19937 rng(20261218);
    std::uniform_int_distribution<int> pick(0, 9);
    std::uniform_real_distribution<double> far(-40.0, 40.0), past(1.0, 3.0);
    double bounded = 0.0, exact = 0.0;
    for (int scene = 0; scene < 3000; ++scene) {
        const Scene s = RandomScene(rng);
        const LeaderBound bound = BoundOf(s);
        const double unit = s.unit;
        for (int k = 0; k < 40; ++k) {
            FigPoint t;
            const int what = pick(rng);
            if (what < 4 && !s.edges.empty()) {
                // Through a corner of an edge, or along one, a little past it.
                const LeaderBound::Edge& e = s.edges[static_cast<size_t>(rng() % s.edges.size())];
                const FigPoint through = what < 2 ? e.a : what == 2 ? e.b : FigPoint{(e.a.x + e.b.x) / 2, (e.a.y + e.b.y) / 2};
                const double f = past(rng);
                t = {s.origin.x + f * (through.x - s.origin.x), s.origin.y + f * (through.y - s.origin.y)};
            } else if (what == 5 && !s.edges.empty()) {
                // A hair beside a corner, either side.
                const LeaderBound::Edge& e = s.edges[static_cast<size_t>(rng() % s.edges.size())];
                const double f = past(rng), hair = (pick(rng) - 4.5) * 1e-10 * unit;
                t = {s.origin.x + f * (e.a.x - s.origin.x) + hair, s.origin.y + f * (e.a.y - s.origin.y) - hair};
            } else if (what == 4 && !s.discs.empty()) {
                const LeaderBound::Disc& d = s.discs[static_cast<size_t>(rng() % s.discs.size())];
                const double f = past(rng);
                t = {s.origin.x + f * (d.centre.x - s.origin.x), s.origin.y + f * (d.centre.y - s.origin.y)};
            } else {
                t = {s.origin.x + unit * far(rng), s.origin.y + unit * far(rng)};
            }
            const double b = bound.AtLeast(t), c = ExactCount(s, t);
            ASSERT_LE(b, c) << "scene " << scene << " text " << t.x << "," << t.y;
            bounded += b;
            exact += c;
        }
    }
    // Some of it is known without counting, even on plates thick with leaders aimed at corners
    // and circles holding the origin.
    EXPECT_GT(bounded, 0.1 * exact);
}

TEST(LeaderBound, ABoxOfPlacesLeavesOutOnlyWhatNoLeaderToThemMeets) {
    // Built for a box of places off to one side, the bound gives the same at every place in
    // the box as one built for all directions, and never more than the exact count anywhere.
    std::mt19937 rng(1218);
    std::uniform_real_distribution<double> in(0.0, 1.0);
    for (int scene = 0; scene < 1000; ++scene) {
        const Scene s = RandomScene(rng);
        const double u = s.unit;
        const double a = 6.2831853 * in(rng), d = u * (15.0 + 20.0 * in(rng)), w = u * (1.0 + 10.0 * in(rng));
        const FigPoint mid{s.origin.x + d * std::cos(a), s.origin.y + d * std::sin(a)};
        const FigPoint places[4] = {{mid.x - w, mid.y - w}, {mid.x + w, mid.y - w}, {mid.x - w, mid.y + w},
                                    {mid.x + w, mid.y + w}};
        LeaderBound all, boxed;
        all.Build(s.origin, s.start, std::min(0.5, 0.05 * s.height), s.edges, 1.0, s.discs, 4.0, s.own);
        boxed.Build(s.origin, s.start, std::min(0.5, 0.05 * s.height), s.edges, 1.0, s.discs, 4.0, s.own, places);
        for (int k = 0; k < 20; ++k) {
            const FigPoint t{mid.x + w * (2 * in(rng) - 1), mid.y + w * (2 * in(rng) - 1)};
            ASSERT_EQ(boxed.AtLeast(t), all.AtLeast(t)) << "scene " << scene;
            const FigPoint elsewhere{s.origin.x + u * 40 * (2 * in(rng) - 1), s.origin.y + u * 40 * (2 * in(rng) - 1)};
            ASSERT_LE(boxed.AtLeast(elsewhere), ExactCount(s, elsewhere)) << "scene " << scene;
        }
    }
}

TEST(LeaderBound, KnowsMostOfWhatCrossesAPlateOfPockets) {
    // Square pockets (their straight sides; the corners' arcs are left to the exact count) and
    // circles on a 12 mm pitch; leaders from one hole deep inside to places around the plate.
    Scene s;
    s.origin = {12.0 * 20, 12.0 * 17};
    s.own = s.origin;
    s.start = 1.65;
    for (int i = 1; i <= 40; ++i)
        for (int j = 1; j <= 40; ++j) {
            const double x = 12.0 * i, y = 12.0 * j;
            if ((i + j) % 3 == 0) {
                s.discs.push_back({{x, y}, (i + j) % 2 ? 2.0 : 3.0});
            } else if ((i + j) % 3 == 1) {
                s.discs.push_back({{x, y}, 1.65});
            } else {
                s.edges.push_back({{x - 2, y - 3}, {x + 2, y - 3}});
                s.edges.push_back({{x + 3, y - 2}, {x + 3, y + 2}});
                s.edges.push_back({{x + 2, y + 3}, {x - 2, y + 3}});
                s.edges.push_back({{x - 3, y + 2}, {x - 3, y - 2}});
            }
        }
    const LeaderBound bound = BoundOf(s);
    double bounded = 0.0, exact = 0.0;
    for (int k = 0; k <= 400; ++k) {
        const double along = 12.0 * 41 * k / 400.0;
        for (const FigPoint t : {FigPoint{along, 12.0 * 41 + 5}, FigPoint{12.0 * 41 + 5, along}}) {
            const double b = bound.AtLeast(t), c = ExactCount(s, t);
            ASSERT_LE(b, c);
            bounded += b;
            exact += c;
        }
    }
    EXPECT_GT(bounded, 0.95 * exact);
}

}  // namespace
