// Holes. From circles on HOLE layers: concentric circles on such layers are one hole, each circle
// one machining step whose code the layer name gives; a circle drawn twice is one step. Then,
// wherever they are drawn: two or more concentric circles of other layers whose centre lies
// inside a closed outline (a closed chain, or a larger circle round them: a disc, a flange) are
// one stepped hole, the smallest a drill (101), each larger one a
// counterbore (501), as long as each is at most three times the one below it. A single circle
// stays a free circle.
#include "Geometry.h"
#include "Reading.h"

#include <boost/geometry.hpp>
#include <boost/geometry/index/rtree.hpp>

#include <algorithm>
#include <cmath>
#include <memory>
#include <numbers>
#include <map>
#include <cstdio>
#include <cstring>
#include <unordered_map>

namespace drawingio::reading {

namespace {

constexpr double kMaxStepRatio = 3.0;
// The widest engraved ring, as the ratio of its outer circle to its inner one.
constexpr double kRingWidth = 1.04;

// A closed chain as a polygon (arcs by a few points) with its box.
struct Outline {
    std::vector<Vec2> pts;
    Vec2 lo{INFINITY, INFINITY}, hi{-INFINITY, -INFINITY};
    bool Contains(Vec2 p) const {
        if (p.x < lo.x || p.x > hi.x || p.y < lo.y || p.y > hi.y) return false;
        bool inside = false;
        for (size_t i = 0, j = pts.size() - 1; i < pts.size(); j = i++) {
            Vec2 a = pts[i], b = pts[j];
            if ((a.y > p.y) != (b.y > p.y) &&
                p.x < (b.x - a.x) * (p.y - a.y) / (b.y - a.y) + a.x)
                inside = !inside;
        }
        return inside;
    }
};

Outline OutlineOf(const Chain& chain) {
    Outline o;
    auto add = [&](Vec2 p) {
        o.pts.push_back(p);
        o.lo = {std::min(o.lo.x, p.x), std::min(o.lo.y, p.y)};
        o.hi = {std::max(o.hi.x, p.x), std::max(o.hi.y, p.y)};
    };
    for (const Piece& p : chain.pieces) {
        add(p.a);
        if (!p.arc) continue;
        double a0 = std::atan2(p.a.y - p.centre.y, p.a.x - p.centre.x);
        double a1 = std::atan2(p.b.y - p.centre.y, p.b.x - p.centre.x);
        double sweep = std::fmod(a1 - a0 + 4 * std::numbers::pi, 2 * std::numbers::pi);
        if (p.clockwise) sweep -= 2 * std::numbers::pi;
        if (sweep == 0) sweep = p.clockwise ? -2 * std::numbers::pi : 2 * std::numbers::pi;
        for (int k = 1; k < 8; ++k) {
            double t = a0 + sweep * k / 8.0;
            add({p.centre.x + p.radius * std::cos(t), p.centre.y + p.radius * std::sin(t)});
        }
    }
    return o;
}

// The closed outlines and the free circles (a disc's or a flange's outline), gathered when a
// stepped hole is first looked for (before any circle became a hole step), with their boxes in
// R-trees: a hole centre is tested only against the outlines whose box holds it.
class OutlineIndex {
public:
    explicit OutlineIndex(const Reading& r) : r_(r) {}

    // Whether a closed outline wider and higher than 2 × largest holds the point, or a free
    // circle other than the hole's own circles holds the hole of that radius round it.
    bool Holds(Vec2 p, double largest, const std::vector<size_t>& own) {
        if (!made_) Make();
        auto holds = [&](const Outline& o) {
            return o.hi.x - o.lo.x > 2 * largest && o.hi.y - o.lo.y > 2 * largest && o.Contains(p);
        };
        for (size_t i : unbounded_)
            if (holds(outlines_[i])) return true;
        BoxPoint at{p.x, p.y};
        for (auto it = tree_.qbegin(boost::geometry::index::intersects(at)); it != tree_.qend(); ++it)
            if (holds(outlines_[it->second])) return true;
        auto roundHolds = [&](size_t i) {
            const Entry& e = r_.entries[i];
            return e.role == Role::FreeCircle && std::find(own.begin(), own.end(), i) == own.end() &&
                   Dist(e.shape->centre, p) + largest < e.shape->radius - kJoin;
        };
        for (size_t i : unboundedRound_)
            if (roundHolds(i)) return true;
        for (auto it = roundTree_.qbegin(boost::geometry::index::intersects(at)); it != roundTree_.qend(); ++it)
            if (roundHolds(it->second)) return true;
        return false;
    }

private:
    using BoxPoint = boost::geometry::model::point<double, 2, boost::geometry::cs::cartesian>;
    using Box = boost::geometry::model::box<BoxPoint>;
    using Value = std::pair<Box, size_t>;
    using Tree = boost::geometry::index::rtree<Value, boost::geometry::index::quadratic<16>>;

    // Boxes with a coordinate that is not finite stay out of the tree and are tested one by one;
    // empty ones hold nothing.
    static void Place(Vec2 lo, Vec2 hi, size_t i, std::vector<Value>& boxes, std::vector<size_t>& unbounded) {
        if (!(lo.x <= hi.x && lo.y <= hi.y)) return;
        if (!std::isfinite(lo.x) || !std::isfinite(lo.y) || !std::isfinite(hi.x) || !std::isfinite(hi.y))
            unbounded.push_back(i);
        else
            boxes.emplace_back(Box{BoxPoint{lo.x, lo.y}, BoxPoint{hi.x, hi.y}}, i);
    }

    void Make() {
        made_ = true;
        for (const Chain& chain : r_.chains)
            if (chain.closed && chain.pieces.size() >= 2) outlines_.push_back(OutlineOf(chain));
        std::vector<Value> boxes;
        for (size_t i = 0; i < outlines_.size(); ++i) Place(outlines_[i].lo, outlines_[i].hi, i, boxes, unbounded_);
        tree_ = Tree(boxes.begin(), boxes.end());  // packed in one go
        boxes.clear();
        for (size_t i = 0; i < r_.entries.size(); ++i) {
            const Entry& e = r_.entries[i];
            if (e.role != Role::FreeCircle || e.centre) continue;
            Vec2 c = e.shape->centre;
            double radius = e.shape->radius;
            if (std::isnan(radius)) continue;  // holds nothing
            Place({c.x - radius, c.y - radius}, {c.x + radius, c.y + radius}, i, boxes, unboundedRound_);
        }
        roundTree_ = Tree(boxes.begin(), boxes.end());
    }

    const Reading& r_;
    bool made_ = false;
    std::vector<Outline> outlines_;
    std::vector<size_t> unbounded_;
    Tree tree_;
    std::vector<size_t> unboundedRound_;
    Tree roundTree_;
};

}  // namespace

void GatherHoleLayers(Reading& r) {
    std::unordered_map<int32_t, bool> holeLayer;
    auto onHoleLayer = [&](int32_t layer) {
        auto it = holeLayer.find(layer);
        if (it != holeLayer.end()) return it->second;
        bool hole = IsHoleLayer(r.drawing.Name(layer));
        holeLayer.emplace(layer, hole);
        return hole;
    };
    std::unordered_map<CellKey, std::vector<size_t>, CellHash> cells;
    for (Entry& e : r.entries) {
        if (e.role != Role::FreeCircle || e.centre || !onHoleLayer(e.shape->layer)) continue;
        const Shape& s = *e.shape;
        e.role = Role::HoleCircle;
        size_t found = r.holes.size();
        for (const CellKey& key : CellsAround(s.centre)) {
            auto it = cells.find(key);
            if (it == cells.end()) continue;
            for (size_t h : it->second)
                if (Dist(r.holes[h].centre, s.centre) <= kJoin) {
                    found = h;
                    break;
                }
            if (found != r.holes.size()) break;
        }
        if (found == r.holes.size()) {
            Hole h;
            h.centre = s.centre;
            h.layer = r.HostLayer(s.layer);
            r.holes.push_back(h);
            cells[CellAt(s.centre)].push_back(found);
        }
        Hole& h = r.holes[found];
        auto near = h.knownRadii.lower_bound(s.radius - kJoin);
        bool same = near != h.knownRadii.end() && std::fabs(*near - s.radius) < kJoin;
        if (!same) {
            h.knownRadii.insert(s.radius);
            h.radii.push_back(s.radius);
            h.codes.push_back(MachiningCodeOfLayer(r.drawing.Name(s.layer)));
        }
    }
}

}  // namespace drawingio::reading

namespace drawingio::reading {

void GatherSteppedHoles(Reading& r) {
    // Free circles by centre: the first circle of a centre holds the others met near it.
    struct Group {
        Vec2 centre;
        std::vector<size_t> entries;
    };
    std::vector<Group> groups;
    std::unordered_map<CellKey, std::vector<size_t>, CellHash> cells;
    for (size_t i = 0; i < r.entries.size(); ++i) {
        const Entry& e = r.entries[i];
        if (e.role != Role::FreeCircle || e.centre) continue;
        Vec2 c = e.shape->centre;
        size_t found = groups.size();
        for (const CellKey& key : CellsAround(c)) {
            auto it = cells.find(key);
            if (it == cells.end()) continue;
            for (size_t g : it->second)
                if (Dist(groups[g].centre, c) <= 10 * kJoin) {
                    found = g;
                    break;
                }
            if (found != groups.size()) break;
        }
        if (found == groups.size()) {
            groups.push_back({c, {}});
            cells[CellAt(c)].push_back(found);
        }
        groups[found].entries.push_back(i);
    }
    OutlineIndex outlines(r);
    int made = 0, rings = 0;
    for (const Group& g : groups) {
        if (g.entries.size() < 2) continue;
        std::vector<size_t> circles = g.entries;
        std::stable_sort(circles.begin(), circles.end(), [&](size_t a, size_t b) {
            return r.entries[a].shape->radius < r.entries[b].shape->radius;
        });
        // An engraved ring round a hole: two circles at most 4 % apart (a thin groove), both
        // beyond twice the hole's own size. No machining step draws that (a counterbore is
        // wider, a chamfer's circle hugs its hole): the ring is left out, the hole stays.
        for (size_t k = 2; k < circles.size(); ++k) {
            const double inner = r.entries[circles[k - 1]].shape->radius, outer = r.entries[circles[k]].shape->radius;
            const double drill = r.entries[circles.front()].shape->radius;
            if (outer - inner <= kJoin || outer > kRingWidth * inner || inner <= 2 * drill) continue;
            if (!outlines.Holds(g.centre, outer, circles)) break;
            for (size_t j : {circles[k - 1], circles[k]}) {
                r.entries[j].role = Role::Left;
                ++r.summary.leftOut;
            }
            circles.erase(circles.begin() + static_cast<long>(k - 1), circles.begin() + static_cast<long>(k + 1));
            ++rings;
            --k;
        }
        if (circles.size() < 2) continue;
        // A counterbore, countersink or spot face is at most a few times the step below it; a
        // much larger circle round the same centre is a bore or a body of its own, and stays a
        // free circle.
        size_t steps = 1;
        for (double below = r.entries[circles.front()].shape->radius; steps < circles.size(); ++steps) {
            double radius = r.entries[circles[steps]].shape->radius;
            if (radius > kMaxStepRatio * below) break;
            below = radius;
        }
        circles.resize(steps);
        double largest = r.entries[circles.back()].shape->radius;
        if (largest - r.entries[circles.front()].shape->radius <= kJoin) continue;  // drawn twice
        if (!outlines.Holds(g.centre, largest, circles)) continue;
        Hole h;
        h.centre = r.entries[g.entries.front()].shape->centre;
        h.layer = r.HostLayer(r.entries[circles.front()].shape->layer);
        for (size_t i : circles) {
            Entry& e = r.entries[i];
            e.role = Role::HoleCircle;
            double radius = e.shape->radius;
            auto near = h.knownRadii.lower_bound(radius - kJoin);
            if (near != h.knownRadii.end() && std::fabs(*near - radius) < kJoin) continue;
            h.codes.push_back(h.radii.empty() ? 101 : 501);
            h.knownRadii.insert(radius);
            h.radii.push_back(radius);
        }
        r.holes.push_back(std::move(h));
        ++made;
    }
    if (rings > 0)
        AddNote(r.summary.notes, "left-out-engraved-ring",
                std::to_string(rings) + (rings == 1 ? " thin ring" : " thin rings") +
                    " of two concentric circles round a hole (an engraving, no machining step) left out");
    if (made > 0)
        AddNote(r.summary.notes, "stepped-hole",
                std::to_string(made) + " set" + (made == 1 ? "" : "s") +
                    " of concentric circles inside the outline read as stepped hole" +
                    (made == 1 ? "" : "s") + ": the smallest a drill, the larger counterbores");
}

}  // namespace drawingio::reading

namespace drawingio::reading {

namespace {

// The metric coarse threads (ISO 261): nominal diameter and tap drill.
constexpr double kMetricCoarse[][2] = {
    {1, 0.75},  {1.2, 0.95}, {1.4, 1.1}, {1.6, 1.25}, {2, 1.6},   {2.5, 2.05}, {3, 2.5},   {3.5, 2.9},
    {4, 3.3},   {5, 4.2},    {6, 5},     {8, 6.8},    {10, 8.5},  {12, 10.2},  {14, 12},   {16, 14},
    {18, 15.5}, {20, 17.5},  {22, 19.5}, {24, 21},    {27, 24},   {30, 26.5},  {33, 29.5}, {36, 32},
    {42, 37.5}, {48, 43}};

// The arc's sweep in radians, its way round.
double SweepOf(const Piece& p) {
    double a0 = std::atan2(p.a.y - p.centre.y, p.a.x - p.centre.x);
    double a1 = std::atan2(p.b.y - p.centre.y, p.b.x - p.centre.x);
    double sweep = p.clockwise ? a0 - a1 : a1 - a0;
    while (sweep <= 0) sweep += 2 * std::numbers::pi;
    while (sweep > 2 * std::numbers::pi) sweep -= 2 * std::numbers::pi;
    return sweep;
}

}  // namespace

// A tapped hole as drawn from above: the tap drill's circle and, round it, a thin arc of about
// three quarters (240 to 300 degrees) on the thread's nominal diameter. When that diameter is a
// metric coarse thread's and the circle is its tap drill (or the thread's root drawn: from three
// quarters of the nominal diameter to halfway between the drill and it), the two are one hole
// called out as the thread ("M3"): a drill and a tap step, the arc no contour of its own.
void GatherThreads(Reading& r) {
    std::unordered_map<CellKey, std::vector<size_t>, CellHash> circles;  // free circles by centre
    for (size_t i = 0; i < r.entries.size(); ++i) {
        const Entry& e = r.entries[i];
        if (e.role == Role::FreeCircle && !e.centre) circles[CellAt(e.shape->centre)].push_back(i);
    }
    if (circles.empty()) return;
    std::vector<bool> drop(r.chains.size(), false);
    int made = 0;
    for (size_t ci = 0; ci < r.chains.size(); ++ci) {
        const Chain& c = r.chains[ci];
        if (c.closed || c.pieces.size() != 1 || !c.pieces.front().arc) continue;
        const Piece& arc = c.pieces.front();
        double sweep = SweepOf(arc) * 180 / std::numbers::pi;
        if (sweep < 240 || sweep > 300) continue;
        double nominal = 0, drill = 0;
        for (const auto& t : kMetricCoarse)
            if (std::fabs(2 * arc.radius - t[0]) <= 0.01 * t[0]) nominal = t[0], drill = t[1];
        if (nominal == 0) continue;
        size_t found = r.entries.size();
        for (const CellKey& key : CellsAround(arc.centre)) {
            auto it = circles.find(key);
            if (it == circles.end()) continue;
            for (size_t i : it->second) {
                const Shape& s = *r.entries[i].shape;
                if (r.entries[i].role == Role::FreeCircle && Dist(s.centre, arc.centre) <= 1e-3 * arc.radius &&
                    2 * s.radius >= 0.75 * nominal && 2 * s.radius <= (drill + nominal) / 2)
                    found = i;
            }
        }
        if (found == r.entries.size()) continue;
        Entry& e = r.entries[found];
        e.role = Role::HoleCircle;
        Hole h;
        h.centre = e.shape->centre;
        h.layer = r.HostLayer(e.shape->layer);
        h.radii = {e.shape->radius, arc.radius};
        h.codes = {101, 401};
        h.knownRadii = {e.shape->radius, arc.radius};
        char text[32];
        std::snprintf(text, sizeof text, "M%g", nominal);
        h.text = std::wstring(text, text + std::strlen(text));
        r.holes.push_back(std::move(h));
        drop[ci] = true;
        ++made;
    }
    if (made == 0) return;
    DropChains(r, drop);
    AddNote(r.summary.notes, "threaded-hole",
            std::to_string(made) + (made == 1 ? " hole" : " holes") +
                " drawn with the three-quarter arc of a metric thread read as tapped");
}

}  // namespace drawingio::reading
