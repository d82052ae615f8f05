// The grid walked along a segment must offer exactly the boxes an rtree's intersects(segment)
// query finds, the boxes it refuses to hold included: the arrangement counts a leader's
// crossings from it, and one box more or less moves a callout.
#include "layout/SegmentGrid.h"

#include <boost/geometry/index/rtree.hpp>
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <random>
#include <set>

namespace bgi = boost::geometry::index;

namespace {

using Item = SegmentGrid::Item;
using Box = SegmentGrid::Box;
using Point = SegmentGrid::Point;
using Segment = SegmentGrid::Segment;

std::set<size_t> FromGrid(const SegmentGrid& grid, const bgi::rtree<Item, bgi::quadratic<16>>& left,
                          const Segment& s) {
    std::set<size_t> found;
    grid.Query(s, [&](const Item& it) {
        EXPECT_TRUE(found.insert(it.second).second) << "offered twice";
        return false;
    });
    std::vector<Item> rest;
    left.query(bgi::intersects(s), std::back_inserter(rest));
    for (const Item& it : rest) EXPECT_TRUE(found.insert(it.second).second) << "held and left both";
    return found;
}

std::set<size_t> FromTree(const bgi::rtree<Item, bgi::quadratic<16>>& all, const Segment& s) {
    std::vector<Item> hits;
    all.query(bgi::intersects(s), std::back_inserter(hits));
    std::set<size_t> found;
    for (const Item& it : hits) found.insert(it.second);
    return found;
}

// Boxes on a plate like the drawings': small chords and edges snapped to a coarse grid, so that
// many share corners, edges and cell lines, a few long lines and some boxes of zero width.
std::vector<Item> Plate(std::mt19937& rng, double origin, double size, size_t count) {
    std::uniform_real_distribution<double> at(0.0, size), small(0.0, size / 40);
    std::uniform_int_distribution<int> kind(0, 9), snap(0, 40);
    std::vector<Item> items;
    for (size_t k = 0; k < count; ++k) {
        const int what = kind(rng);
        double x = origin + at(rng), y = origin + at(rng);
        if (what < 3) {
            x = origin + snap(rng) * size / 40;
            y = origin + snap(rng) * size / 40;
        }
        double w = small(rng), h = small(rng);
        if (what == 3) w = 0.0;
        if (what == 4) h = 0.0;
        if (what == 5) w = h = size;  // more cells than the grid holds
        items.push_back({Box(Point(x, y), Point(x + w, y + h)), k});
    }
    return items;
}

Segment RandomSegment(std::mt19937& rng, const std::vector<Item>& items, double origin, double size) {
    std::uniform_real_distribution<double> at(-0.2 * size, 1.2 * size);
    std::uniform_int_distribution<int> kind(0, 7);
    std::uniform_int_distribution<size_t> pick(0, items.size() - 1);
    const Box& b = items[pick(rng)].first;
    const Point lo = b.min_corner(), hi = b.max_corner();
    switch (kind(rng)) {
    case 0:  // along a box's edge
        return Segment(Point(lo.get<0>() - 1, lo.get<1>()), Point(hi.get<0>() + 1, lo.get<1>()));
    case 1:  // vertical through a corner
        return Segment(Point(hi.get<0>(), origin + at(rng)), Point(hi.get<0>(), origin + at(rng)));
    case 2:  // a point on a corner
        return Segment(lo, lo);
    case 3:  // from a corner out, like a leader from its feature
        return Segment(hi, Point(origin + at(rng), origin + at(rng)));
    case 4: {  // through a corner in any direction, the box on one side of it or astride
        const Point from(origin + at(rng), origin + at(rng));
        const Point corner = kind(rng) % 2 ? lo : Point(lo.get<0>(), hi.get<1>());
        return Segment(from, Point(2 * corner.get<0>() - from.get<0>(), 2 * corner.get<1>() - from.get<1>()));
    }
    case 5: {  // a hair beside a corner, on the line through it and another box's corner
        const Box& other = items[pick(rng)].first;
        const double hair = (kind(rng) - 3.5) * 1e-12 * (std::fabs(origin) + size);
        return Segment(Point(other.min_corner().get<0>(), other.min_corner().get<1>() + hair),
                       Point(hi.get<0>(), hi.get<1>() - hair));
    }
    default:
        return Segment(Point(origin + at(rng), origin + at(rng)), Point(origin + at(rng), origin + at(rng)));
    }
}

TEST(SegmentGridTest, OffersExactlyWhatTheRtreeFinds) {
    struct Case {
        double origin, size;
        size_t count;
    };
    // A plate at the origin, one far from it, a tiny one and a single box.
    for (const Case& c : {Case{0.0, 1200.0, 3000}, Case{1e6, 50.0, 800}, Case{-3.0, 1e-3, 200},
                          Case{5.0, 10.0, 1}}) {
        std::mt19937 rng(7);
        const std::vector<Item> items = Plate(rng, c.origin, c.size, c.count);
        SegmentGrid grid;
        std::vector<Item> left;
        grid.Build(items, left);
        const bgi::rtree<Item, bgi::quadratic<16>> leftTree(left), all(items);
        if (c.count > 1) {
            EXPECT_FALSE(left.empty()) << "the plate's long lines stay out of the grid";
        }
        for (int q = 0; q < 4000; ++q) {
            const Segment s = RandomSegment(rng, items, c.origin, c.size);
            ASSERT_EQ(FromGrid(grid, leftTree, s), FromTree(all, s))
                << "plate at " << c.origin << ", query " << q;
        }
    }
}

TEST(SegmentGridTest, FindsExactlyTheBoxesABoxQueryOfTheRtreeFinds) {
    // Text boxes as the arrangement asks about: anywhere on and off the plate, on shared cell
    // lines and box edges, of zero size, and wider than the plate.
    for (const double origin : {0.0, 1e6, -3.0}) {
        std::mt19937 rng(11);
        const double size = origin == -3.0 ? 1e-3 : 1200.0;
        const std::vector<Item> items = Plate(rng, origin, size, 2000);
        SegmentGrid grid;
        std::vector<Item> left;
        grid.Build(items, left);
        const bgi::rtree<Item, bgi::quadratic<16>> leftTree(left), all(items);
        std::uniform_real_distribution<double> at(-0.2 * size, 1.2 * size), wide(0.0, size / 20);
        std::uniform_int_distribution<int> kind(0, 4);
        std::uniform_int_distribution<size_t> pick(0, items.size() - 1);
        for (int q = 0; q < 4000; ++q) {
            double x = origin + at(rng), y = origin + at(rng), w = wide(rng), h = wide(rng);
            const Box& near = items[pick(rng)].first;
            switch (kind(rng)) {
            case 0: x = near.max_corner().get<0>(), y = near.max_corner().get<1>(); break;  // on a corner
            case 1: x = near.min_corner().get<0>() - w, y = near.min_corner().get<1>() - h; break;  // ending on one
            case 2: w = h = 0.0; break;
            case 3: x = origin - size, w = 3 * size; break;
            default: break;
            }
            const Box b(Point(x, y), Point(x + w, y + h));
            std::set<size_t> fromGrid, fromTree;
            grid.QueryBox(b, [&](const Item& it) {
                EXPECT_TRUE(fromGrid.insert(it.second).second) << "offered twice";
                return false;
            });
            std::vector<Item> rest, hits;
            leftTree.query(bgi::intersects(b), std::back_inserter(rest));
            for (const Item& it : rest) fromGrid.insert(it.second);
            all.query(bgi::intersects(b), std::back_inserter(hits));
            for (const Item& it : hits) fromTree.insert(it.second);
            ASSERT_EQ(fromGrid, fromTree) << "plate at " << origin << ", query " << q;
        }
    }
}

TEST(SegmentGridTest, EmptyAndDegeneratePlates) {
    SegmentGrid grid;
    std::vector<Item> left;
    grid.Build({}, left);
    int offered = 0;
    grid.Query(Segment(Point(0, 0), Point(1, 1)), [&](const Item&) { return ++offered, false; });
    EXPECT_EQ(offered, 0);

    // Every box on one vertical line: the grid has one column.
    std::vector<Item> line;
    for (size_t k = 0; k < 50; ++k) line.push_back({Box(Point(2, k), Point(2, k + 0.5)), k});
    grid.Build(line, left);
    const bgi::rtree<Item, bgi::quadratic<16>> all(line), leftTree(left);
    for (const Segment& s : {Segment(Point(2, -1), Point(2, 60)), Segment(Point(0, 10.25), Point(4, 10.25)),
                             Segment(Point(0, 0), Point(4, 40)), Segment(Point(2.0000001, 0), Point(2.0000001, 9))})
        EXPECT_EQ(FromGrid(grid, leftTree, s), FromTree(all, s));

    // A visit that asks to stop is the last.
    offered = 0;
    grid.Query(Segment(Point(2, -1), Point(2, 60)), [&](const Item&) { return ++offered, true; });
    EXPECT_EQ(offered, 1);
}

}  // namespace
