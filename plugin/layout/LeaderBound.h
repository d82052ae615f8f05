// A lower bound, cheap to ask, on how many outline edges and circles one callout's leader
// crosses, for the many places the arrangement tries for that callout. Every leader of the
// callout lies on a ray from one origin (the centre of its circle or arc, or its fixed feature
// point) and starts a fixed distance along it. The directions around the origin are cut into
// sectors; each sector keeps the edges and circles that every leader through it surely meets,
// by a margin far beyond any rounding of the exact tests (MeetsEdge, MeetsDisc), with how far
// out each lies. Asking sums the weights of those nearer than the leader's end, so the answer
// never exceeds the exact count; what it leaves out (edges seen edge-on, ends of sectors, what
// lies near the origin) only makes it smaller.
#pragma once

#include "figure/BoundedInt.h"
#include "figure/Geometry.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <limits>
#include <utility>
#include <vector>

class LeaderBound {
public:
    struct Edge {
        FigPoint a, b;
    };
    struct Disc {
        FigPoint centre;
        double radius;
    };

    // start: how far along the ray the leader begins; startGap: the length past the start in
    // which a crossing is the leader's own feature; a circle centred at own is not counted.
    // places, when given, are four corners of a box holding every leader's end that will be
    // asked about: what lies wholly outside the wedge from the origin to them is left out.
    void Build(FigPoint origin, double start, double startGap, const std::vector<Edge>& edges,
               double edgeWeight, const std::vector<Disc>& discs, double discWeight, FigPoint own,
               const FigPoint* places = nullptr) {
        origin_ = origin;
        start_ = start;
        starts_.assign(kSectors + 1, 0);
        partStarts_.assign(kSectors + 1, 0);
        far_.clear();
        sums_.clear();
        parts_.clear();
        ready_ = false;
        double reach = std::max(std::fabs(origin.x), std::fabs(origin.y));
        for (const Edge& e : edges)
            reach = std::max({reach, std::fabs(e.a.x), std::fabs(e.a.y), std::fabs(e.b.x), std::fabs(e.b.y)});
        for (const Disc& d : discs)
            reach = std::max({reach, std::fabs(d.centre.x) + d.radius, std::fabs(d.centre.y) + d.radius});
        if (!std::isfinite(reach) || !std::isfinite(start) || !std::isfinite(startGap)) return;
        // Every margin is measured against the largest coordinate a leader may reach.
        scale_ = 4.0 * (1.0 + reach);
        along_ = 1e-5 * scale_;
        const double across = 1e-7 * scale_;
        const double nearest = start + 1.01 * startGap + along_;

        const Wedge wedge = places ? WedgeOf(origin, places) : Wedge{};
        // No leader to the places reaches past the farthest of them: what lies wholly beyond
        // (each coordinate's distance from the origin is less than the true one) is never met.
        const double beyond = places ? FarthestOf(origin, places) : std::numeric_limits<double>::infinity();
        std::vector<Entry>& entries = entries_;
        entries.clear();
        entries.reserve(edges.size() + discs.size());
        for (const Edge& e : edges) {
            const double ax = e.a.x - origin.x, ay = e.a.y - origin.y;
            const double bx = e.b.x - origin.x, by = e.b.y - origin.y;
            if (std::max({std::fabs(ax), std::fabs(ay), std::fabs(bx), std::fabs(by)}) > beyond) continue;
            if (wedge.Outside(ax, ay, bx, by)) continue;
            const double ra = std::hypot(ax, ay), rb = std::hypot(bx, by);
            const double length = std::hypot(bx - ax, by - ay);
            if (!(ra > 2 * across) || !(rb > 2 * across) || !(length > 0.0)) continue;
            const double toLine = std::fabs(ax * by - ay * bx) / length;
            double t = -(ax * (bx - ax) + ay * (by - ay)) / (length * length);
            t = std::clamp(t, 0.0, 1.0);
            const double toEdge = std::hypot(ax + t * (bx - ax), ay + t * (by - ay));
            const double farEnd = std::max(ra, rb);
            if (!(toEdge >= nearest) || !std::isfinite(farEnd)) continue;
            // Both ends of the leader stand clearly off the edge's line.
            if (!(length * toLine * along_ / farEnd >= 1e-12 * scale_ * scale_)) continue;
            const double fa = std::atan2(ay, ax);
            double turn = std::atan2(by, bx) - fa;
            if (turn > kPi) turn -= 2 * kPi;
            if (turn < -kPi) turn += 2 * kPi;
            if (std::fabs(turn) > kPi / 2) continue;
            // Both ends of the edge stand clearly off every leader of the sector.
            const double spare = 1.6 * across / std::min(ra, rb) + 1e-12;
            const double lo = std::min(fa, fa + turn) + spare, hi = std::max(fa, fa + turn) - spare;
            if (lo < hi) entries.push_back({lo, hi, farEnd, edgeWeight});
        }
        for (const Disc& d : discs) {
            const double cx = d.centre.x - origin.x, cy = d.centre.y - origin.y;
            if (std::max(std::fabs(cx), std::fabs(cy)) > beyond) continue;
            if (wedge.Outside(cx, cy, d.radius)) continue;
            if (std::hypot(d.centre.x - own.x, d.centre.y - own.y) < 1e-3) continue;
            const double limit = d.radius - 1e-6 - across;
            const double dist = std::hypot(cx, cy);
            if (!(limit > 0.0) || !(dist > limit * (1.0 + 1e-9) + along_) || !std::isfinite(dist)) continue;
            const double half = std::asin(limit / dist) - 1e-12;
            if (!(half > 0.0) || !(dist * std::cos(half) - across >= start + along_)) continue;
            const double f = std::atan2(cy, cx);
            entries.push_back({f - half, f + half, dist, discWeight});
        }

        // Counted into sectors, then filled nearest first, so that each sector comes out in
        // order of distance with its running sums. The sectors an entry covers in part (at its
        // ends) keep it whole in a short list of their own, asked one by one.
        std::sort(entries.begin(), entries.end(), [](const Entry& a, const Entry& b) { return a.far < b.far; });
        std::vector<uint32_t>& count = count_;
        std::vector<uint32_t>& partCount = partCount_;
        count.assign(kSectors + 1, 0);
        partCount.assign(kSectors + 1, 0);
        size_t total = 0;
        std::vector<char>& kept = kept_;
        kept.assign(entries.size(), 0);
        for (size_t k = 0; k < entries.size(); ++k) {
            const Cover c = CoverOf(entries[k]);
            const size_t n = c.full > 0 ? static_cast<size_t>(c.full) : 0;
            if (total + n > kMaxEntries) continue;
            total += n;
            kept[k] = 1;
            for (long i = 0; i < c.full; ++i) ++count[Wrap(c.from + i) + 1];
            for (int i = 0; i < c.parts; ++i) ++partCount[c.part[i] + 1];
        }
        for (int s = 0; s < kSectors; ++s) {
            count[s + 1] += count[s];
            partCount[s + 1] += partCount[s];
        }
        starts_ = count;
        partStarts_ = partCount;
        far_.resize(total);
        sums_.resize(total);
        parts_.resize(partCount[kSectors]);
        for (size_t k = 0; k < entries.size(); ++k) {
            if (!kept[k]) continue;
            const Entry& e = entries[k];
            const Cover c = CoverOf(e);
            for (long i = 0; i < c.full; ++i) {
                const int s = Wrap(c.from + i);
                const uint32_t at = count[s]++;
                far_[at] = e.far;
                sums_[at] = (at > starts_[s] ? sums_[at - 1] : 0.0) + e.weight;
            }
            for (int i = 0; i < c.parts; ++i) parts_[partCount[c.part[i]]++] = e;
        }
        ready_ = true;
    }

    // At most the weighted count of edges and circles the leader from the origin's ray, start
    // along it, to text meets.
    double AtLeast(FigPoint text) const {
        if (!ready_ || !(std::fabs(text.x) <= scale_) || !(std::fabs(text.y) <= scale_)) return 0.0;
        const double dx = text.x - origin_.x, dy = text.y - origin_.y;
        const double reach = std::hypot(dx, dy) - along_;
        if (!(reach > start_ + along_)) return 0.0;
        const double direction = std::atan2(dy, dx);
        const double at = (direction + kPi) / (2 * kPi) * kSectors;
        const int s = BoundedInt(std::floor(at), 0, kSectors - 1);
        const auto first = far_.begin() + starts_[s], last = far_.begin() + starts_[s + 1];
        const auto end = std::upper_bound(first, last, reach);
        double sum = end == first ? 0.0 : sums_[static_cast<size_t>(end - far_.begin()) - 1];
        // A sector's partial entries lie nearest first, as they were filled.
        const double up = direction + 2 * kPi, down = direction - 2 * kPi;
        for (uint32_t k = partStarts_[s]; k < partStarts_[s + 1]; ++k) {
            const Entry& e = parts_[k];
            if (e.far > reach) break;
            if ((e.lo <= direction && direction <= e.hi) || (e.lo <= up && up <= e.hi) || (e.lo <= down && down <= e.hi))
                sum += e.weight;
        }
        return sum;
    }

private:
    static constexpr int kSectors = 2048;
    static constexpr size_t kMaxEntries = size_t{1} << 21;
    static constexpr double kPi = 3.14159265358979323846;

    struct Entry {
        double lo, hi;  // directions, within (-2 pi, 2 pi), hi - lo below pi
        double far;     // no nearer to the origin than the leader's end must be
        double weight;
    };

    // The directions from the origin to a box of places, between two sides (relative to the
    // origin); a shape wholly beyond either side meets no leader to those places. Leaving a
    // shape out only lowers the bound, so the test needs no margin.
    struct Wedge {
        bool narrow = false;
        double lx = 0, ly = 0, hx = 0, hy = 0;  // the clockwise side and the counter-clockwise one
        double l = 0, h = 0;                    // their lengths
        bool Outside(double ax, double ay, double bx, double by) const {
            if (!narrow) return false;
            return (lx * ay - ly * ax < 0 && lx * by - ly * bx < 0) || (hx * ay - hy * ax > 0 && hx * by - hy * bx > 0);
        }
        bool Outside(double cx, double cy, double radius) const {
            if (!narrow) return false;
            return lx * cy - ly * cx < -radius * l || hx * cy - hy * cx > radius * h;
        }
    };

    static Wedge WedgeOf(FigPoint origin, const FigPoint* places) {
        Wedge w;
        double mx = 0.0, my = 0.0;
        for (int k = 0; k < 4; ++k) {
            const double vx = places[k].x - origin.x, vy = places[k].y - origin.y, l = std::hypot(vx, vy);
            if (!(l > 0.0) || !std::isfinite(l)) return w;
            mx += vx / l;
            my += vy / l;
        }
        double lo = 0.0, hi = 0.0;
        for (int k = 0; k < 4; ++k) {
            const double vx = places[k].x - origin.x, vy = places[k].y - origin.y;
            const double a = std::atan2(mx * vy - my * vx, mx * vx + my * vy);
            // A box around or beside the origin: no wedge.
            if (!(std::fabs(a) < 1.4)) return w;
            if (k == 0 || a < lo) {
                lo = a;
                w.lx = vx;
                w.ly = vy;
            }
            if (k == 0 || a > hi) {
                hi = a;
                w.hx = vx;
                w.hy = vy;
            }
        }
        w.l = std::hypot(w.lx, w.ly);
        w.h = std::hypot(w.hx, w.hy);
        w.narrow = true;
        return w;
    }

    // A distance from the origin past every leader's end in the box of places, with room to
    // spare for any rounding; infinite for numbers no bound can be trusted for.
    static double FarthestOf(FigPoint origin, const FigPoint* places) {
        double mx = 0.0, my = 0.0;
        for (int k = 0; k < 4; ++k) {
            const double dx = std::fabs(places[k].x - origin.x), dy = std::fabs(places[k].y - origin.y);
            if (!std::isfinite(dx) || !std::isfinite(dy)) return std::numeric_limits<double>::infinity();
            mx = std::max(mx, dx);
            my = std::max(my, dy);
        }
        const double r = std::hypot(mx, my) * (1.0 + 1e-6) + 1e-9 * (std::fabs(origin.x) + std::fabs(origin.y));
        return std::isfinite(r) ? r : std::numeric_limits<double>::infinity();
    }

    // The sectors an entry's directions cover: wholly a run of full ones from `from` (counted
    // on past the last sector, to be wrapped), in part one or two at its ends.
    struct Cover {
        long from = 0, full = 0;
        int part[2] = {0, 0};
        int parts = 0;
    };

    static int Wrap(long s) {
        const long w = s % kSectors;
        return static_cast<int>(w < 0 ? w + kSectors : w);
    }

    static Cover CoverOf(const Entry& e) {
        Cover c;
        const double x0 = (e.lo + kPi) / (2 * kPi) * kSectors, x1 = (e.hi + kPi) / (2 * kPi) * kSectors;
        // Directions lie within two turns either way; the bounds only keep a cast defined.
        const long from = BoundedInt(std::ceil(x0), -4L * kSectors, 4L * kSectors),
                   to = BoundedInt(std::floor(x1), -4L * kSectors, 4L * kSectors) - 1;
        c.from = from;
        c.full = std::max(0L, std::min<long>(to - from + 1, kSectors));
        const long first = BoundedInt(std::floor(x0), -4L * kSectors, 4L * kSectors),
                   last = BoundedInt(std::floor(x1), -4L * kSectors, 4L * kSectors);
        if (first < from || first > to) c.part[c.parts++] = Wrap(first);
        if (last != first && Wrap(last) != (c.parts ? c.part[0] : -1)) c.part[c.parts++] = Wrap(last);
        return c;
    }

    FigPoint origin_{};
    double start_ = 0.0, scale_ = 0.0, along_ = 0.0;
    bool ready_ = false;
    std::vector<uint32_t> starts_, partStarts_;
    std::vector<double> far_, sums_;
    std::vector<Entry> parts_;
    // Build's working room, kept for the next build.
    std::vector<Entry> entries_;
    std::vector<uint32_t> count_, partCount_;
    std::vector<char> kept_;
};
