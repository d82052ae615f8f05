// A uniform grid over boxes that answers "which boxes does this segment touch" by walking the
// columns the segment passes and, in each, only the rows it passes there. The walk takes a
// little more than the segment's own cells, so every box it touches is offered; each offered
// box is then tested with the same Boost.Geometry predicate an rtree query applies, so the
// answer is the set an rtree's intersects(segment) query gives. Boxes spanning many cells stay
// out of the grid (Take refuses them) and are left to the caller.
#pragma once

#include "figure/BoundedInt.h"

#include <boost/geometry.hpp>
#include <boost/geometry/geometries/box.hpp>
#include <boost/geometry/geometries/point.hpp>
#include <boost/geometry/geometries/segment.hpp>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <utility>
#include <vector>

class SegmentGrid {
public:
    using Point = boost::geometry::model::point<double, 2, boost::geometry::cs::cartesian>;
    using Box = boost::geometry::model::box<Point>;
    using Segment = boost::geometry::model::segment<Point>;
    using Item = std::pair<Box, size_t>;

    // Lays the grid over the boxes' extent with about one box per cell; items spanning more than
    // kMaxCellsPerItem cells are returned in `left` instead of being held.
    void Build(const std::vector<Item>& items, std::vector<Item>& left) {
        cells_.clear();
        starts_.clear();
        items_.clear();
        shapes_.clear();
        marks_.clear();
        if (items.empty()) return;
        double x0 = items[0].first.min_corner().get<0>(), y0 = items[0].first.min_corner().get<1>();
        double x1 = items[0].first.max_corner().get<0>(), y1 = items[0].first.max_corner().get<1>();
        for (const Item& it : items) {
            x0 = std::min(x0, it.first.min_corner().get<0>());
            y0 = std::min(y0, it.first.min_corner().get<1>());
            x1 = std::max(x1, it.first.max_corner().get<0>());
            y1 = std::max(y1, it.first.max_corner().get<1>());
        }
        const double w = x1 - x0, h = y1 - y0;
        if (!std::isfinite(w) || !std::isfinite(h)) {
            left = items;
            return;
        }
        const double n = static_cast<double>(items.size());
        double cell = w > 0.0 && h > 0.0 ? std::sqrt(w * h / n) : std::max(w, h) / n;
        if (!(cell > 0.0)) cell = 1.0;
        nx_ = BoundedInt(std::floor(w / cell) + 1.0, 1, kMaxSide);
        ny_ = BoundedInt(std::floor(h / cell) + 1.0, 1, kMaxSide);
        ox_ = x0;
        oy_ = y0;
        sx_ = w > 0.0 ? nx_ / w : 0.0;
        sy_ = h > 0.0 ? ny_ / h : 0.0;
        cw_ = w > 0.0 ? w / nx_ : 1.0;
        ch_ = h > 0.0 ? h / ny_ : 1.0;

        // Each item's cells are worked out once; the held items are counted into their cells,
        // then filled in.
        std::vector<uint32_t> count(static_cast<size_t>(nx_) * ny_ + 1, 0);
        std::vector<Span> spans;
        spans.reserve(items.size());
        std::vector<uint32_t> kept;
        kept.reserve(items.size());
        for (size_t k = 0; k < items.size(); ++k) {
            Span c;
            CellsOf(items[k].first, c.i0, c.i1, c.j0, c.j1);
            if (static_cast<long>(c.i1 - c.i0 + 1) * (c.j1 - c.j0 + 1) > kMaxCellsPerItem) {
                left.push_back(items[k]);
                continue;
            }
            kept.push_back(static_cast<uint32_t>(k));
            spans.push_back(c);
            for (int j = c.j0; j <= c.j1; ++j)
                for (int i = c.i0; i <= c.i1; ++i) ++count[Cell(i, j) + 1];
        }
        for (size_t c = 1; c < count.size(); ++c) count[c] += count[c - 1];
        starts_ = count;
        cells_.resize(count.back());
        items_.reserve(kept.size());
        shapes_.reserve(kept.size());
        reach_ = std::max(std::fabs(x0), std::fabs(x1)) + std::max(std::fabs(y0), std::fabs(y1));
        for (size_t n = 0; n < kept.size(); ++n) {
            const uint32_t slot = static_cast<uint32_t>(n);
            items_.push_back(items[kept[n]]);
            const Box& b = items_.back().first;
            const double bx0 = b.min_corner().get<0>(), by0 = b.min_corner().get<1>();
            const double bx1 = b.max_corner().get<0>(), by1 = b.max_corner().get<1>();
            shapes_.push_back({0.5 * (bx0 + bx1), 0.5 * (by0 + by1), 0.5 * (bx1 - bx0), 0.5 * (by1 - by0)});
            const Span& c = spans[n];
            for (int j = c.j0; j <= c.j1; ++j)
                for (int i = c.i0; i <= c.i1; ++i) cells_[count[Cell(i, j)]++] = slot;
        }
        marks_.assign(items_.size(), 0);
    }

    // Calls visit(item) once for every held item whose box the segment touches, until visit
    // returns true.
    template <typename Visit>
    void Query(const Segment& s, Visit&& visit) const {
        Offer(s, [&](const Item& it) { return boost::geometry::intersects(it.first, s) && visit(it); });
    }

    // Calls visit(item) once for every held item whose box meets the box b (as an rtree's
    // intersects(box) query decides), until visit returns true. The cells of two boxes that
    // meet always share one, so only b's own cells are looked at.
    template <typename Visit>
    void QueryBox(const Box& b, Visit&& visit) const {
        if (items_.empty()) return;
        NextStamp();
        int i0, i1, j0, j1;
        CellsOf(b, i0, i1, j0, j1);
        for (int j = j0; j <= j1; ++j)
            for (int i = i0; i <= i1; ++i) {
                const size_t c = Cell(i, j);
                for (uint32_t k = starts_[c]; k < starts_[c + 1]; ++k) {
                    const uint32_t slot = cells_[k];
                    if (marks_[slot] == stamp_) continue;
                    marks_[slot] = stamp_;
                    if (boost::geometry::intersects(items_[slot].first, b) && visit(items_[slot])) return;
                }
            }
    }

    // A new mark for the items a query has met; the marks are cleared when it wraps round.
    void NextStamp() const {
        if (++stamp_ == 0) {
            std::fill(marks_.begin(), marks_.end(), 0);
            stamp_ = 1;
        }
    }

    // Calls offer(item) once for every held item whose cells the segment passes and whose box
    // is not plainly off the segment's line, a few more than it touches, until offer returns
    // true; a caller that tests most items cheaply applies boost::geometry::intersects(item.first,
    // s) to the rest itself.
    template <typename OfferItem>
    void Offer(const Segment& s, OfferItem&& offer) const {
        if (items_.empty()) return;
        NextStamp();
        const double ax = s.first.get<0>(), ay = s.first.get<1>();
        const double bx = s.second.get<0>(), by = s.second.get<1>();
        if (!std::isfinite(ax) || !std::isfinite(ay) || !std::isfinite(bx) || !std::isfinite(by)) return;
        // A margin of a thousandth of a cell covers every rounding of the walk.
        const double mx = 1e-3 * cw_ + 1e-12 * (std::fabs(ox_) + nx_ * cw_);
        const double my = 1e-3 * ch_ + 1e-12 * (std::fabs(oy_) + ny_ * ch_);
        const double lox = std::min(ax, bx), hix = std::max(ax, bx);
        const double loy = std::min(ay, by), hiy = std::max(ay, by);
        const int i0 = ColumnOf(lox - mx), i1 = ColumnOf(hix + mx);
        const double dx = bx - ax, dy = by - ay;
        // A box wholly on one side of the segment's line, by far more than any rounding of the
        // sides of its corners, cannot touch it and is not offered.
        // The side of a point is dx (y - ay) - dy (x - ax); over a box it runs the side of its
        // middle give or take |dx| half its height + |dy| half its width. The margin is measured
        // against the largest coordinates of the segment and of the grid's boxes.
        const double adx = std::fabs(dx), ady = std::fabs(dy);
        const double margin = 1e-9 * (adx + ady) * (std::fabs(ax) + std::fabs(ay) + std::fabs(bx) + std::fabs(by) + reach_);
        const auto offLine = [&](const Shape& b) {
            return std::fabs(dx * (b.cy - ay) - dy * (b.cx - ax)) > adx * b.hh + ady * b.hw + margin;
        };
        for (int i = i0; i <= i1; ++i) {
            // The part of the segment over this column, widened by the margin.
            const double cx0 = std::max(lox, ox_ + i * cw_ - mx), cx1 = std::min(hix, ox_ + (i + 1) * cw_ + mx);
            double ylo = loy, yhi = hiy;
            if (std::fabs(dx) > 0.0 && cx0 <= cx1) {
                const double ya = ay + (cx0 - ax) * (dy / dx), yb = ay + (cx1 - ax) * (dy / dx);
                ylo = std::max(loy, std::min(ya, yb));
                yhi = std::min(hiy, std::max(ya, yb));
                if (ylo > yhi) std::swap(ylo, yhi);
            }
            const int j0 = RowOf(ylo - my), j1 = RowOf(yhi + my);
            for (int j = j0; j <= j1; ++j) {
                const size_t c = Cell(i, j);
                for (uint32_t k = starts_[c]; k < starts_[c + 1]; ++k) {
                    const uint32_t slot = cells_[k];
                    if (marks_[slot] == stamp_) continue;
                    marks_[slot] = stamp_;
                    if (offLine(shapes_[slot])) continue;
                    if (offer(items_[slot])) return;
                }
            }
        }
    }

private:
    static constexpr int kMaxSide = 2048;
    static constexpr long kMaxCellsPerItem = 64;

    struct Span {
        int i0 = 0, i1 = 0, j0 = 0, j1 = 0;
    };
    // A held box by its middle and half its width and height.
    struct Shape {
        double cx, cy, hw, hh;
    };

    size_t Cell(int i, int j) const { return static_cast<size_t>(j) * nx_ + i; }

    int ColumnOf(double x) const { return Clamped((x - ox_) * sx_, nx_); }
    int RowOf(double y) const { return Clamped((y - oy_) * sy_, ny_); }

    // floor(c) held to 0 .. n - 1, without the call to floor: below 0 (or not a number) is 0,
    // at or past n - 1 is n - 1, and between them the cut toward zero is the floor.
    static int Clamped(double c, int n) { return BoundedInt(c, 0, n - 1); }

    void CellsOf(const Box& b, int& i0, int& i1, int& j0, int& j1) const {
        i0 = ColumnOf(b.min_corner().get<0>());
        i1 = ColumnOf(b.max_corner().get<0>());
        j0 = RowOf(b.min_corner().get<1>());
        j1 = RowOf(b.max_corner().get<1>());
    }

    int nx_ = 1, ny_ = 1;
    double ox_ = 0.0, oy_ = 0.0, sx_ = 0.0, sy_ = 0.0, cw_ = 1.0, ch_ = 1.0;
    std::vector<uint32_t> starts_, cells_;
    std::vector<Item> items_;
    std::vector<Shape> shapes_;
    double reach_ = 0.0;  // the largest |x| + |y| of the grid's boxes
    mutable std::vector<uint32_t> marks_;
    mutable uint32_t stamp_ = 0;
};
