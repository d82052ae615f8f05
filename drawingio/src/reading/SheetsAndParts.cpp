// Sheets and parts: the part geometry (chains, free circles, holes) falls into groups whose
// boxes overlap or touch, except that a closed outline lying clear of another in its notch or
// hole is a part of its own; centre lines and points join the smallest group their middle
// lies in and make none of their own. A drawing of more than two groups, or of two whose boxes
// overlap, is a sheet of parts, which vexhost dimensions part by part. The groups are listed
// in reading order: rows from the top, each from the left, each with its host segments.
#include "Geometry.h"
#include "Reading.h"
#include "drawingio/DrawingUnits.h"

#include <boost/geometry.hpp>
#include <boost/geometry/index/rtree.hpp>

#include <algorithm>
#include <cctype>
#include <cmath>
#include <map>
#include <numeric>
#include <unordered_map>

namespace drawingio::reading {

namespace {

struct Box {
    Vec2 lo{INFINITY, INFINITY}, hi{-INFINITY, -INFINITY};
    int segments = 0;
    void Add(Vec2 p) {
        if (!std::isfinite(p.x) || !std::isfinite(p.y)) return;
        lo = {std::min(lo.x, p.x), std::min(lo.y, p.y)};
        hi = {std::max(hi.x, p.x), std::max(hi.y, p.y)};
    }
    void Merge(const Box& b) {
        Add(b.lo);
        Add(b.hi);
        segments += b.segments;
    }
    bool Valid() const { return lo.x <= hi.x && lo.y <= hi.y; }
    bool Meets(const Box& b, double margin) const {
        return lo.x <= b.hi.x + margin && b.lo.x <= hi.x + margin && lo.y <= b.hi.y + margin &&
               b.lo.y <= hi.y + margin;
    }
    bool Holds(Vec2 p) const { return p.x >= lo.x && p.x <= hi.x && p.y >= lo.y && p.y <= hi.y; }
    bool Contains(const Box& b) const { return Holds(b.lo) && Holds(b.hi); }
};

Box BoxOfPiece(const Piece& p) {
    Box b;
    b.Add(p.a);
    b.Add(p.b);
    if (p.arc) {  // the circle's box: enough to tell groups apart
        b.Add({p.centre.x - p.radius, p.centre.y - p.radius});
        b.Add({p.centre.x + p.radius, p.centre.y + p.radius});
    }
    return b;
}

size_t Find(std::vector<size_t>& parent, size_t i) {
    while (parent[i] != i) i = parent[i] = parent[parent[i]];
    return i;
}

// A closed loop of the part geometry: a closed chain as a polygon (arcs in steps of at most
// 15 degrees), or a circle (a free circle, a hole's largest step).
struct Loop {
    size_t item = 0;
    bool chain = false;  // a closed outline; circles are never parts of their own inside a loop
    bool round = false;
    Vec2 centre;
    double radius = 0;
    std::vector<Vec2> ring;
    Box box;
    double area = 0;
    long parent = -1;  // the smallest loop it lies in, clear of its edge
    int depth = 0;
    long root = -1;  // the outline whose part it belongs to, -1 for none
    int32_t layer = -1;  // the DXF layer of a closed outline or free circle; -1 for a hole
};

void AddArcPoints(const Piece& p, std::vector<Vec2>& out) {
    double a0 = std::atan2(p.a.y - p.centre.y, p.a.x - p.centre.x);
    double a1 = std::atan2(p.b.y - p.centre.y, p.b.x - p.centre.x);
    double sweep = p.clockwise ? a0 - a1 : a1 - a0;
    while (sweep <= 0) sweep += 2 * M_PI;
    if (Dist(p.a, p.b) < kJoin && sweep < 1e-9) sweep = 2 * M_PI;
    int steps = std::clamp(static_cast<int>(std::ceil(sweep / (15 * M_PI / 180))), 1, 24);
    for (int k = 1; k < steps; ++k) {
        double t = a0 + (p.clockwise ? -1 : 1) * sweep * k / steps;
        out.push_back({p.centre.x + p.radius * std::cos(t), p.centre.y + p.radius * std::sin(t)});
    }
}

std::vector<Vec2> PointsOf(const Chain& c) {
    std::vector<Vec2> out;
    for (const Piece& p : c.pieces) {
        out.push_back(p.a);
        if (p.arc) AddArcPoints(p, out);
    }
    if (!c.closed && !c.pieces.empty()) out.push_back(c.pieces.back().b);
    return out;
}

bool InsideRing(const std::vector<Vec2>& ring, Vec2 p) {
    bool in = false;
    for (size_t i = 0, j = ring.size() - 1; i < ring.size(); j = i++) {
        const Vec2 &a = ring[i], &b = ring[j];
        if ((a.y > p.y) != (b.y > p.y) && p.x < (b.x - a.x) * (p.y - a.y) / (b.y - a.y) + a.x) in = !in;
    }
    return in;
}

bool InsideLoop(const Loop& l, Vec2 p) {
    return l.round ? Dist(p, l.centre) < l.radius : InsideRing(l.ring, p);
}

double PointToSegment(Vec2 p, Vec2 a, Vec2 b) {
    Vec2 d{b.x - a.x, b.y - a.y};
    double len2 = Dot(d, d);
    double t = len2 > 0 ? std::clamp(Dot({p.x - a.x, p.y - a.y}, d) / len2, 0.0, 1.0) : 0.0;
    return Dist(p, {a.x + t * d.x, a.y + t * d.y});
}

double SegmentToSegment(Vec2 a, Vec2 b, Vec2 c, Vec2 d) {
    double d1 = Cross({b.x - a.x, b.y - a.y}, {c.x - a.x, c.y - a.y});
    double d2 = Cross({b.x - a.x, b.y - a.y}, {d.x - a.x, d.y - a.y});
    double d3 = Cross({d.x - c.x, d.y - c.y}, {a.x - c.x, a.y - c.y});
    double d4 = Cross({d.x - c.x, d.y - c.y}, {b.x - c.x, b.y - c.y});
    if (((d1 > 0 && d2 < 0) || (d1 < 0 && d2 > 0)) && ((d3 > 0 && d4 < 0) || (d3 < 0 && d4 > 0))) return 0;
    return std::min({PointToSegment(a, c, d), PointToSegment(b, c, d), PointToSegment(c, a, b),
                     PointToSegment(d, a, b)});
}

// How near a segment comes to a circle's edge.
double SegmentToCircle(Vec2 a, Vec2 b, Vec2 centre, double r) {
    double nearest = PointToSegment(centre, a, b), farthest = std::max(Dist(centre, a), Dist(centre, b));
    if (nearest <= r && r <= farthest) return 0;
    return std::min(std::fabs(nearest - r), std::fabs(farthest - r));
}

// Whether the edges of two loops come within margin of each other (or cross). Only the pieces
// near the other loop's box are compared; past a budget of pairs the loops are taken to come
// near, as their boxes do.
bool EdgesNear(const Loop& a, const Loop& b, double margin) {
    if (a.round && b.round) {
        double d = Dist(a.centre, b.centre);
        if (d >= a.radius + b.radius) return d - a.radius - b.radius <= margin;
        if (d <= std::fabs(a.radius - b.radius)) return std::fabs(a.radius - b.radius) - d <= margin;
        return true;
    }
    auto pieceBox = [](Vec2 p, Vec2 q) {
        Box box;
        box.Add(p);
        box.Add(q);
        return box;
    };
    if (a.round || b.round) {
        const Loop& circle = a.round ? a : b;
        const std::vector<Vec2>& ring = a.round ? b.ring : a.ring;
        for (size_t i = 0, j = ring.size() - 1; i < ring.size(); j = i++)
            if (pieceBox(ring[j], ring[i]).Meets(circle.box, margin) &&
                SegmentToCircle(ring[j], ring[i], circle.centre, circle.radius) <= margin)
                return true;
        return false;
    }
    auto near = [&](const Loop& l, const Box& other) {
        std::vector<size_t> out;  // pieces (from vertex j = i - 1 to i) near the other's box
        for (size_t i = 0, j = l.ring.size() - 1; i < l.ring.size(); j = i++)
            if (pieceBox(l.ring[j], l.ring[i]).Meets(other, margin)) out.push_back(i);
        return out;
    };
    std::vector<size_t> na = near(a, b.box), nb = near(b, a.box);
    constexpr double kMostPairs = 4e6;
    if (static_cast<double>(na.size()) * static_cast<double>(nb.size()) > kMostPairs) return true;
    auto from = [](const std::vector<Vec2>& ring, size_t i) { return ring[i == 0 ? ring.size() - 1 : i - 1]; };
    for (size_t i : na) {
        Vec2 p = from(a.ring, i), q = a.ring[i];
        Box pb = pieceBox(p, q);
        for (size_t k : nb) {
            Vec2 r = from(b.ring, k), t = b.ring[k];
            if (pb.Meets(pieceBox(r, t), margin) && SegmentToSegment(p, q, r, t) <= margin) return true;
        }
    }
    return false;
}

// Whether every point tested of a (its vertices, or eight points of a circle) passes test.
template <class Test>
bool AllSamples(const Loop& a, Test test) {
    if (!a.round) return std::all_of(a.ring.begin(), a.ring.end(), test);
    for (int k = 0; k < 8; ++k)
        if (!test(Vec2{a.centre.x + a.radius * std::cos(k * M_PI / 4), a.centre.y + a.radius * std::sin(k * M_PI / 4)}))
            return false;
    return true;
}

// a lies inside b, clear of b's edge by more than margin.
bool InsideClear(const Loop& a, const Loop& b, double margin) {
    if (!b.box.Contains(a.box) || a.area >= b.area) return false;
    if (!AllSamples(a, [&](Vec2 p) { return InsideLoop(b, p); })) return false;
    return !EdgesNear(a, b, margin);
}

// Two loops lie apart, neither in the other, clear of each other by more than margin.
bool ApartClear(const Loop& a, const Loop& b, double margin) {
    if (!AllSamples(a, [&](Vec2 p) { return !InsideLoop(b, p); })) return false;
    if (!AllSamples(b, [&](Vec2 p) { return !InsideLoop(a, p); })) return false;
    return !EdgesNear(a, b, margin);
}

// A part of its own is no detail of the other (a letter drawn in strokes, an arrow head, a symbol
// beside a plate): its box is at least a third of the other's larger side.
constexpr double kLeastPartShare = 1.0 / 3;

double Side(const Box& b) { return std::max(b.hi.x - b.lo.x, b.hi.y - b.lo.y); }

// How far two boxes overlap: the lesser of their common width and height (below 0 when apart).
double Overlap(const Box& a, const Box& b) {
    return std::min(std::min(a.hi.x, b.hi.x) - std::max(a.lo.x, b.lo.x),
                    std::min(a.hi.y, b.hi.y) - std::max(a.lo.y, b.lo.y));
}

bool SizedAsAPart(const Box& small, const Box& large) {
    return Side(small) >= kLeastPartShare * Side(large);
}

double RingArea(const std::vector<Vec2>& ring) {
    double twice = 0;
    for (size_t i = 0, j = ring.size() - 1; i < ring.size(); j = i++) twice += Cross(ring[j], ring[i]);
    return std::fabs(twice) / 2;
}

// The least and greatest distance from the points of one ring to the edges of another.
std::pair<double, double> RingDistances(const std::vector<Vec2>& from, const std::vector<Vec2>& to) {
    double least = INFINITY, most = 0;
    for (Vec2 p : from) {
        double d = INFINITY;
        for (size_t i = 0, j = to.size() - 1; i < to.size(); j = i++) {
            const Vec2 a = to[j], b = to[i];
            const double dx = b.x - a.x, dy = b.y - a.y, l2 = dx * dx + dy * dy;
            const double t = l2 > 0 ? std::clamp(((p.x - a.x) * dx + (p.y - a.y) * dy) / l2, 0.0, 1.0) : 0.0;
            d = std::min(d, std::hypot(p.x - a.x - t * dx, p.y - a.y - t * dy));
        }
        least = std::min(least, d);
        most = std::max(most, d);
    }
    return {least, most};
}

// A chain of level and upright lines only whose ring fills its box: a plain rectangle.
bool PlainRectangle(const Chain& c, const Box& box, double area) {
    for (const Piece& p : c.pieces)
        if (p.arc || (p.a.x != p.b.x && p.a.y != p.b.y)) return false;
    const double boxArea = (box.hi.x - box.lo.x) * (box.hi.y - box.lo.y);
    return boxArea > 0 && std::fabs(area - boxArea) <= 1e-6 * boxArea;
}

}  // namespace

void GroupParts(Reading& r) {
    r.entryPart.assign(r.entries.size(), -1);
    r.holePart.assign(r.holes.size(), -1);
    r.chainPart.assign(r.chains.size(), -1);
    std::vector<Box> items;
    enum class From { Chain, Hole, Circle };
    struct Source {
        From from;
        size_t index;
    };
    std::vector<Source> sources;
    std::vector<Loop> loops;
    std::vector<long> loopOf;  // per item, -1 for an open chain
    for (size_t ci = 0; ci < r.chains.size(); ++ci) {
        const Chain& c = r.chains[ci];
        Box b;
        for (const Piece& p : c.pieces) b.Merge(BoxOfPiece(p));
        b.segments = 1;
        if (!b.Valid()) continue;
        loopOf.push_back(-1);
        if (c.closed) {
            Loop l;
            l.chain = true;
            if (c.order < r.entries.size()) l.layer = r.entries[c.order].shape->layer;
            l.ring = PointsOf(c);
            l.area = l.ring.size() >= 3 ? RingArea(l.ring) : 0;
            if (l.area > 0) {
                loopOf.back() = static_cast<long>(loops.size());
                loops.push_back(std::move(l));
            }
        }
        items.push_back(b);
        sources.push_back({From::Chain, ci});
    }
    auto addRound = [&](Vec2 centre, double rad, From from, size_t index, int32_t layer) {
        Box b;
        b.Add({centre.x - rad, centre.y - rad});
        b.Add({centre.x + rad, centre.y + rad});
        b.segments = 1;
        loopOf.push_back(-1);
        if (std::isfinite(rad) && rad > 0 && b.Valid()) {
            Loop l;
            l.round = true;
            l.centre = centre;
            l.radius = rad;
            l.area = M_PI * rad * rad;
            l.layer = layer;
            loopOf.back() = static_cast<long>(loops.size());
            loops.push_back(std::move(l));
        }
        items.push_back(b);
        sources.push_back({from, index});
    };
    for (size_t hi = 0; hi < r.holes.size(); ++hi) {
        const Hole& h = r.holes[hi];
        if (h.radii.empty()) continue;
        addRound(h.centre, *std::max_element(h.radii.begin(), h.radii.end()), From::Hole, hi, -1);
    }
    struct Marker {
        Vec2 at;
        size_t entry;
        bool counted;  // centre lines and pitch arcs count as segments of their group
    };
    std::vector<Marker> markers;
    for (size_t i = 0; i < r.entries.size(); ++i) {
        const Entry& e = r.entries[i];
        const Shape& s = *e.shape;
        if (e.role == Role::FreeCircle) {
            addRound(s.centre, s.radius, From::Circle, i, s.layer);
        } else if (e.role == Role::CentreLine || e.role == Role::PitchArc) {
            markers.push_back({{(s.a.x + s.b.x) / 2, (s.a.y + s.b.y) / 2}, i, true});
            if (e.role == Role::CentreLine) i = r.GroupEnd(i) - 1;
        } else if (e.role == Role::Point) {
            markers.push_back({s.a, i, false});
        }
    }
    if (items.empty()) return;
    for (size_t i = 0; i < items.size(); ++i)
        if (loopOf[i] >= 0) {
            loops[static_cast<size_t>(loopOf[i])].item = i;
            loops[static_cast<size_t>(loopOf[i])].box = items[i];
        }
    Box all;
    for (const Box& b : items) {
        all.Add(b.lo);
        all.Add(b.hi);
    }
    double margin = 1e-3 * std::hypot(all.hi.x - all.lo.x, all.hi.y - all.lo.y);
    // Boxes touch to the command when they meet to its six decimals.
    double touch = std::max(1e-6, 1e-12 * std::max({std::fabs(all.lo.x), std::fabs(all.lo.y), std::fabs(all.hi.x),
                                                     std::fabs(all.hi.y)}));

    // Which outline each item belongs to. A loop lying inside another, clear of its edge, is a
    // hole or pocket of it. A closed outline inside a hole (two loops deep), all three drawn on
    // one layer, lies outside the material again and is a part of its own (a disc cut from a
    // plate's hole) when sized as one; on layers of their own they are bodies stacked in one
    // view. A free circle with nothing around it is a closed outline too (a round part); in the
    // bore of such a ring it is a part only with an empty bore of its own (a disc cut from the
    // ring's bore; not a dot filled with rings), else, as any circle inside a loop, the part's (a
    // hole, also in a pocket's floor). With fewer than two closed chains no two parts can lie in
    // each other's box: the groups are the boxes' alone.
    if (std::count_if(loops.begin(), loops.end(), [](const Loop& l) { return l.chain; }) < 2) {
        loops.clear();
        std::fill(loopOf.begin(), loopOf.end(), -1);
    }
    using BPoint = boost::geometry::model::point<double, 2, boost::geometry::cs::cartesian>;
    using BBox = boost::geometry::model::box<BPoint>;
    using Value = std::pair<BBox, size_t>;
    auto bbox = [](const Box& b) { return BBox{BPoint{b.lo.x, b.lo.y}, BPoint{b.hi.x, b.hi.y}}; };
    std::vector<Value> loopBoxes;
    for (size_t k = 0; k < loops.size(); ++k) loopBoxes.emplace_back(bbox(loops[k].box), k);
    boost::geometry::index::rtree<Value, boost::geometry::index::quadratic<16>> loopTree(loopBoxes);
    // The loops whose box holds b grown by grow on every side, smallest first; a loop lies
    // inside another, clear of its edge, only where the other's box holds its own grown by
    // the margin, so copies drawn over each other never look at each other. At most a few
    // hundred are looked at.
    std::vector<Value> found;
    auto holders = [&](const Box& b, double grow) {
        constexpr size_t kMostHolders = 256;
        Box g = b;
        g.lo = {b.lo.x - grow, b.lo.y - grow};
        g.hi = {b.hi.x + grow, b.hi.y + grow};
        found.clear();
        loopTree.query(boost::geometry::index::covers(bbox(g)), std::back_inserter(found));
        if (found.size() > kMostHolders) found.resize(kMostHolders);
        std::vector<size_t> out;
        for (const Value& v : found) out.push_back(v.second);
        std::sort(out.begin(), out.end(), [&](size_t x, size_t y) {
            return loops[x].area != loops[y].area ? loops[x].area < loops[y].area : x < y;
        });
        return out;
    };
    std::vector<size_t> byArea(loops.size());
    std::iota(byArea.begin(), byArea.end(), 0);
    std::stable_sort(byArea.begin(), byArea.end(), [&](size_t x, size_t y) { return loops[x].area > loops[y].area; });
    std::vector<bool> filled(loops.size(), false);  // a loop lies in it
    for (size_t k : byArea) {
        Loop& l = loops[k];
        for (size_t h : holders(l.box, margin))
            if (h != k && InsideClear(l, loops[h], margin)) {
                l.parent = static_cast<long>(h);
                break;
            }
        l.depth = l.parent >= 0 ? loops[static_cast<size_t>(l.parent)].depth + 1 : 0;
        if (l.parent >= 0) filled[static_cast<size_t>(l.parent)] = true;
    }
    // Outlines round the parts that are no part: a stock sheet's plain rectangle holding two or
    // more parts, each with holes of its own, and nothing of its own (no hole, no line); and a
    // cutter's path drawn round a part, the part's outline grown by a constant distance (at
    // most a twentieth of the part) holding that outline alone, which holds the holes.
    {
        std::vector<std::vector<size_t>> children(loops.size());
        for (size_t k = 0; k < loops.size(); ++k)
            if (loops[k].parent >= 0) children[static_cast<size_t>(loops[k].parent)].push_back(k);
        auto chainOf = [&](size_t k) { return sources[loops[k].item].index; };
        std::vector<bool> drop(r.chains.size(), false);
        int borders = 0, paths = 0;
        for (size_t k = 0; k < loops.size(); ++k) {
            const Loop& l = loops[k];
            if (l.parent >= 0 || !l.chain || children[k].empty()) continue;
            bool allChains = true, eachHolds = true;
            for (size_t c : children[k]) {
                allChains = allChains && loops[c].chain;
                eachHolds = eachHolds && !children[c].empty();
            }
            if (!allChains || !eachHolds) continue;
            // Nothing of its own: no open line whose box lies in it outside every child.
            bool ownLines = false;
            for (size_t i = 0; i < items.size() && !ownLines; ++i) {
                if (loopOf[i] >= 0 || sources[i].from != From::Chain || !l.box.Contains(items[i])) continue;
                bool inChild = false;
                for (size_t c : children[k]) inChild = inChild || loops[c].box.Contains(items[i]);
                ownLines = !inChild;
            }
            if (ownLines) continue;
            const Chain& chain = r.chains[chainOf(k)];
            if (children[k].size() >= 2 && PlainRectangle(chain, l.box, l.area)) {
                drop[chainOf(k)] = true;
                ++borders;
                continue;
            }
            if (children[k].size() != 1 || l.ring.size() > 4096) continue;
            const Loop& in = loops[children[k].front()];
            if (in.ring.size() > 4096) continue;
            const double sides[4] = {in.box.lo.x - l.box.lo.x, in.box.lo.y - l.box.lo.y, l.box.hi.x - in.box.hi.x,
                                     l.box.hi.y - in.box.hi.y};
            const double d = sides[0];
            const double smaller = std::min(in.box.hi.x - in.box.lo.x, in.box.hi.y - in.box.lo.y);
            if (!(d > margin) || d > 0.05 * smaller) continue;
            bool even = true;
            for (double side : sides) even = even && std::fabs(side - d) <= 0.02 * d;
            if (!even) continue;
            // Probed along its straight pieces' middles and its arcs (lines round a fillet are
            // held running on to the sharp corner): round the part's sharp corners the path
            // runs on arcs, where a pocket's wall of constant width in a plate keeps them sharp.
            std::vector<Vec2> probes;
            bool arcs = false;
            for (const Piece& p : chain.pieces) {
                if (p.arc) {
                    arcs = true;
                    AddArcPoints(p, probes);
                } else {
                    probes.push_back({(p.a.x + p.b.x) / 2, (p.a.y + p.b.y) / 2});
                }
            }
            if (!arcs) continue;
            const auto [least, most] = RingDistances(probes, in.ring);
            if (least < 0.85 * d || most > 1.15 * d) continue;
            drop[chainOf(k)] = true;
            ++paths;
        }
        if (borders + paths > 0) {
            DropChains(r, drop);
            if (borders > 0)
                AddNote(r.summary.notes, "left-out-stock-border",
                        std::to_string(borders) + (borders == 1 ? " plain rectangle" : " plain rectangles") +
                            " round several parts (the stock sheet) left out");
            if (paths > 0)
                AddNote(r.summary.notes, "left-out-tool-path",
                        std::to_string(paths) + (paths == 1 ? " loop" : " loops") +
                            " at a constant distance round a part (a cutter's path) left out");
            GroupParts(r);
            return;
        }
    }
    std::vector<bool> bored(loops.size(), false);  // an empty circle lies in it
    for (size_t k = 0; k < loops.size(); ++k)
        if (loops[k].parent >= 0 && loops[k].round && !filled[k]) bored[static_cast<size_t>(loops[k].parent)] = true;
    for (size_t k : byArea) {
        Loop& l = loops[k];
        const Loop* up = l.parent >= 0 ? &loops[static_cast<size_t>(l.parent)] : nullptr;
        const Loop* around = up && up->parent >= 0 ? &loops[static_cast<size_t>(up->parent)] : nullptr;
        bool freeCircle = l.round && l.layer >= 0;
        bool outline = l.chain || (freeCircle && (!up || (bored[k] && around && around->parent < 0)));
        bool own = outline && l.depth % 2 == 0 &&
                   (!up || (around && l.layer >= 0 && l.layer == up->layer && l.layer == around->layer &&
                            SizedAsAPart(l.box, around->box)));
        l.root = own ? static_cast<long>(k) : up ? up->root : -1;
    }
    std::vector<long> rootOf(items.size(), -1);
    for (size_t i = 0; i < items.size(); ++i) {
        if (loopOf[i] >= 0) {
            rootOf[i] = loops[static_cast<size_t>(loopOf[i])].root;
            continue;
        }
        if (loops.empty()) continue;
        // An open chain belongs to the smallest loop holding its middle.
        const Chain& c = r.chains[sources[i].index];
        std::vector<Vec2> points = PointsOf(c);
        const Piece& first = c.pieces.front();
        Vec2 tests[2] = {points[points.size() / 2], {(first.a.x + first.b.x) / 2, (first.a.y + first.b.y) / 2}};
        for (size_t h : holders(items[i], 0))
            if (InsideLoop(loops[h], tests[0]) && InsideLoop(loops[h], tests[1])) {
                rootOf[i] = loops[h].root;
                break;
            }
    }
    auto descends = [&](long a, long b) {  // a lies within b's loops
        for (long k = loops[static_cast<size_t>(a)].parent; k >= 0; k = loops[static_cast<size_t>(k)].parent)
            if (k == b) return true;
        return false;
    };
    std::map<std::pair<long, long>, bool> apart;
    // Outlines compared by their shapes. Real drawings need a handful; thousands of small loops
    // heaped in one place (a hatch drawn as lines, a mangled file) would need millions, so past
    // a budget groups join as their boxes say, as they did before outlines were compared.
    constexpr size_t kMostCompared = 20000;
    size_t compared = 0;
    // Two outlines are parts of their own where their boxes meet: one lies in the other's hole,
    // or their boxes overlap and they lie apart, clear of each other (boxes that only touch
    // keep their outlines one group, as two views drawn corner to corner).
    auto separate = [&](long a, long b) {
        if (a == b) return false;
        const Loop &la = loops[static_cast<size_t>(a)], &lb = loops[static_cast<size_t>(b)];
        if (!la.box.Meets(lb.box, margin)) return false;
        auto key = std::minmax(a, b);
        auto known = apart.find(key);
        if (known != apart.end()) return known->second;
        ++compared;
        const Box& small = Side(la.box) < Side(lb.box) ? la.box : lb.box;
        const Box& large = Side(la.box) < Side(lb.box) ? lb.box : la.box;
        double overlap = Overlap(la.box, lb.box);
        // Boxes that come near without touching are two views to the command whatever the
        // margin says: parts nested a millimetre apart on a large sheet stay apart.
        bool gap = overlap < -touch;
        bool result = descends(a, b) || descends(b, a) ||
                      ((overlap > margin || gap) && SizedAsAPart(small, large) && ApartClear(la, lb, gap ? 0 : margin));
        apart.emplace(key, result);
        return result;
    };
    // Past a budget of pairs (a mesh of many outlines touching each other) groups join as
    // their boxes say.
    auto conflict = [&](const std::vector<long>& x, const std::vector<long>& y) {
        constexpr size_t kMostPairs = 4096;
        if (x.size() * y.size() > kMostPairs || compared > kMostCompared) return false;
        for (long a : x)
            for (long b : y)
                if (separate(a, b)) return true;
        return false;
    };
    auto addRoots = [](std::vector<long>& into, const std::vector<long>& from) {
        for (long k : from)
            if (std::find(into.begin(), into.end(), k) == into.end()) into.push_back(k);
    };

    // Union of the items whose boxes meet, found through a grid of cells about twice the middle
    // item's size; the few items spanning many cells are compared with every item. Items of
    // two separate outlines are never joined.
    std::vector<size_t> parent(items.size());
    std::iota(parent.begin(), parent.end(), 0);
    std::vector<std::vector<long>> rootsOf(items.size());
    for (size_t i = 0; i < items.size(); ++i)
        if (rootOf[i] >= 0) rootsOf[i].push_back(rootOf[i]);
    auto unite = [&](size_t i, size_t j) {
        size_t a = Find(parent, i), b = Find(parent, j);
        if (a == b) return true;
        if (conflict(rootsOf[a], rootsOf[b])) return false;
        parent[a] = b;
        addRoots(rootsOf[b], rootsOf[a]);
        rootsOf[a].clear();
        return true;
    };
    std::vector<double> sizes;
    for (const Box& b : items) sizes.push_back(std::max(b.hi.x - b.lo.x, b.hi.y - b.lo.y));
    std::nth_element(sizes.begin(), sizes.begin() + static_cast<long>(sizes.size() / 2), sizes.end());
    double cell = std::max({2 * sizes[sizes.size() / 2], 4 * margin, 1e-9});
    if (!std::isfinite(cell) || std::fabs(all.lo.x) / cell > 1e15 || std::fabs(all.hi.x) / cell > 1e15 ||
        std::fabs(all.lo.y) / cell > 1e15 || std::fabs(all.hi.y) / cell > 1e15)
        return;
    // The items each cell holds, as lists linked through one array (newest first). The cells
    // are one array over the drawing's box when it has not many more cells than items, else a
    // hash of the cells in use.
    struct CellHash2 {
        size_t operator()(const std::pair<int64_t, int64_t>& k) const {
            return std::hash<int64_t>()(k.first * 73856093LL ^ k.second * 19349663LL);
        }
    };
    constexpr uint32_t kNone = UINT32_MAX;
    struct Node {
        size_t item;
        uint32_t next;
    };
    std::vector<Node> nodes;
    const int64_t gx0 = static_cast<int64_t>(std::floor((all.lo.x - margin) / cell));
    const int64_t gy0 = static_cast<int64_t>(std::floor((all.lo.y - margin) / cell));
    const int64_t gx1 = static_cast<int64_t>(std::floor((all.hi.x + margin) / cell));
    const int64_t gy1 = static_cast<int64_t>(std::floor((all.hi.y + margin) / cell));
    const int64_t columns = gx1 - gx0 + 1, rows = gy1 - gy0 + 1;
    const int64_t denseLimit = 4 * static_cast<int64_t>(items.size()) + 4096;
    const bool dense = columns <= denseLimit && rows <= denseLimit && columns * rows <= denseLimit;
    std::vector<uint32_t> denseHeads(dense ? static_cast<size_t>(columns * rows) : 0, kNone);
    std::unordered_map<std::pair<int64_t, int64_t>, uint32_t, CellHash2> hashedHeads;
    auto head = [&](int64_t x, int64_t y) -> uint32_t& {
        if (dense) return denseHeads[static_cast<size_t>((x - gx0) * rows + (y - gy0))];
        return hashedHeads.try_emplace({x, y}, kNone).first->second;
    };
    std::vector<size_t> big;
    for (size_t i = 0; i < items.size(); ++i) {
        const Box& b = items[i];
        int64_t x0 = static_cast<int64_t>(std::floor((b.lo.x - margin) / cell));
        int64_t x1 = static_cast<int64_t>(std::floor((b.hi.x + margin) / cell));
        int64_t y0 = static_cast<int64_t>(std::floor((b.lo.y - margin) / cell));
        int64_t y1 = static_cast<int64_t>(std::floor((b.hi.y + margin) / cell));
        if ((x1 - x0 + 1) * (y1 - y0 + 1) > 64) {
            big.push_back(i);
            continue;
        }
        for (int64_t x = x0; x <= x1; ++x)
            for (int64_t y = y0; y <= y1; ++y) {
                // An item inside one the cell holds, and joined to it, stays out of the cell:
                // whatever meets it meets the other. Many items on one place (an insert array
                // of spacing 0) so cost one comparison each, not one with every other.
                uint32_t& first = head(x, y);
                bool inside = false;
                for (uint32_t n = first; n != kNone; n = nodes[n].next) {
                    size_t j = nodes[n].item;
                    bool joined = Find(parent, i) == Find(parent, j) || (items[j].Meets(b, margin) && unite(i, j));
                    inside = inside || (joined && items[j].Contains(b));
                }
                if (!inside) {
                    nodes.push_back({i, first});
                    first = static_cast<uint32_t>(nodes.size() - 1);
                }
            }
    }
    for (size_t i : big)
        for (size_t j = 0; j < items.size(); ++j)
            if (j != i && Find(parent, i) != Find(parent, j) && items[j].Meets(items[i], margin)) unite(i, j);
    // Merging can make a group's box reach another group: repeat on the group boxes until none
    // meet (a part whose pieces lie apart), but for separate outlines.
    std::vector<Box> groups;
    std::vector<std::vector<long>> groupRoots;
    std::vector<std::vector<size_t>> members;
    {
        std::vector<long> index(items.size(), -1);
        for (size_t i = 0; i < items.size(); ++i) {
            size_t root = Find(parent, i);
            if (index[root] < 0) {
                index[root] = static_cast<long>(groups.size());
                groups.emplace_back();
                groupRoots.push_back(rootsOf[root]);
                members.emplace_back();
            }
            groups[static_cast<size_t>(index[root])].Merge(items[i]);
            members[static_cast<size_t>(index[root])].push_back(i);
        }
    }
    for (bool merged = true; merged && groups.size() > 1 && groups.size() < 200;) {
        merged = false;
        for (size_t a = 0; a < groups.size() && !merged; ++a)
            for (size_t b = a + 1; b < groups.size() && !merged; ++b)
                if (groups[a].Meets(groups[b], margin) && !conflict(groupRoots[a], groupRoots[b])) {
                    groups[a].Merge(groups[b]);
                    addRoots(groupRoots[a], groupRoots[b]);
                    members[a].insert(members[a].end(), members[b].begin(), members[b].end());
                    groups.erase(groups.begin() + static_cast<long>(b));
                    groupRoots.erase(groupRoots.begin() + static_cast<long>(b));
                    members.erase(members.begin() + static_cast<long>(b));
                    merged = true;
                }
    }
    // Lettering and marks drawn in strokes beside the parts (a part's number, a label): a group of
    // open chains only, no loop or circle, at most a quarter of the largest part's size. It is no
    // part: its chains are left out and the parts grouped again without them.
    {
        double largest = 0;
        std::vector<bool> looped(groups.size(), false);
        for (size_t g = 0; g < groups.size(); ++g) {
            for (size_t i : members[g]) {
                const Source& src = sources[i];
                if (src.from != From::Chain || r.chains[src.index].closed) looped[g] = true;
            }
            if (looped[g]) largest = std::max(largest, Side(groups[g]));
        }
        std::vector<bool> drop(r.chains.size(), false);
        int marks = 0;
        for (size_t g = 0; g < groups.size(); ++g) {
            if (looped[g] || !(Side(groups[g]) <= 0.25 * largest)) continue;
            for (size_t i : members[g]) drop[sources[i].index] = true;
            ++marks;
        }
        if (marks > 0) {
            int pieces = DropChains(r, drop);
            AddNote(r.summary.notes, "left-out-lettering",
                    std::to_string(marks) + (marks == 1 ? " group" : " groups") +
                        " of strokes beside the parts (lettering, marks) left out (" + std::to_string(pieces) +
                        (pieces == 1 ? " piece)" : " pieces)"));
            GroupParts(r);
            return;
        }
    }
    // A reference square beside the parts: a plain square of one inch in a millimetre drawing,
    // alone in its group (no hole, no other outline), while a larger part lies beside it. Laser
    // cutting files carry one to check the cutter's scale; it is no part.
    if (groups.size() > 1) {
        double largest = 0;
        for (const Box& g : groups) largest = std::max(largest, Side(g));
        const double mm = PartMillimetresPerUnit(r.drawing, largest);
        std::vector<bool> drop(r.chains.size(), false);
        int squares = 0;
        for (size_t g = 0; g < groups.size(); ++g) {
            if (members[g].size() != 1 || sources[members[g][0]].from != From::Chain) continue;
            const Chain& c = r.chains[sources[members[g][0]].index];
            const double w = groups[g].hi.x - groups[g].lo.x, h = groups[g].hi.y - groups[g].lo.y;
            if (!c.closed || !(Side(groups[g]) < 0.75 * largest)) continue;
            if (std::fabs(w * mm - 25.4) > 0.025 || std::fabs(h * mm - 25.4) > 0.025) continue;
            double length = 0;
            bool straight = true;
            for (const Piece& p : c.pieces) {
                straight = straight && !p.arc && (std::fabs(p.a.x - p.b.x) <= 1e-6 * w || std::fabs(p.a.y - p.b.y) <= 1e-6 * h);
                length += Dist(p.a, p.b);
            }
            if (!straight || std::fabs(length - 2 * (w + h)) > 1e-4 * (w + h)) continue;
            drop[sources[members[g][0]].index] = true;
            ++squares;
        }
        if (squares > 0) {
            int pieces = DropChains(r, drop);
            AddNote(r.summary.notes, "left-out-reference-square",
                    std::to_string(squares) + (squares == 1 ? " square" : " squares") +
                        " of one inch beside the parts (a scale check) left out (" + std::to_string(pieces) +
                        (pieces == 1 ? " piece)" : " pieces)"));
            GroupParts(r);
            return;
        }
    }
    // A scale bar beside the parts: a thin group of level and upright lines only (a bar and its
    // ticks), no circle, with three or more numbers written along it (0, 10, 20 ...), while a
    // part with a loop lies beside it. It is no part.
    if (groups.size() > 1) {
        std::vector<bool> drop(r.chains.size(), false);
        int bars = 0;
        for (size_t g = 0; g < groups.size(); ++g) {
            const Box& b = groups[g];
            const double w = b.hi.x - b.lo.x, h = b.hi.y - b.lo.y;
            const bool level = w >= h;
            const double length = std::max(w, h), across = std::min(w, h);
            if (!(length > 6 * across) || !(length > 0)) continue;
            bool lines = true;
            for (size_t i : members[g]) {
                if (sources[i].from != From::Chain) {
                    lines = false;
                    break;
                }
                for (const Piece& p : r.chains[sources[i].index].pieces)
                    lines = lines && !p.arc && (p.a.x == p.b.x || p.a.y == p.b.y);
            }
            if (!lines) continue;
            bool partBeside = false;
            for (size_t o = 0; o < groups.size() && !partBeside; ++o)
                if (o != g)
                    for (size_t i : members[o])
                        partBeside = partBeside || sources[i].from != From::Chain || r.chains[sources[i].index].closed;
            if (!partBeside) continue;
            // Numbers by the bar: within three of their heights of it across, within its length.
            std::vector<double> along;
            for (const Entry& e : r.entries) {
                const Shape& t = *e.shape;
                if (t.kind != ShapeKind::Text || t.fromDimension || t.text < 0 ||
                    static_cast<size_t>(t.text) >= r.drawing.texts.size())
                    continue;
                const std::string& v = r.drawing.texts[static_cast<size_t>(t.text)];
                const bool number = !v.empty() && v.size() <= 8 &&
                                    std::all_of(v.begin(), v.end(), [](char c) { return std::isdigit(static_cast<unsigned char>(c)) || c == '.' || c == ','; }) &&
                                    std::isdigit(static_cast<unsigned char>(v.front()));
                if (!number) continue;
                const double reach = 3 * std::max(t.height, 1e-9);
                const double u = level ? t.a.x : t.a.y, q = level ? t.a.y : t.a.x;
                const double u0 = level ? b.lo.x : b.lo.y, u1 = level ? b.hi.x : b.hi.y;
                const double q0 = level ? b.lo.y : b.lo.x, q1 = level ? b.hi.y : b.hi.x;
                if (u >= u0 - reach && u <= u1 + reach && q >= q0 - reach && q <= q1 + reach) along.push_back(u);
            }
            if (along.size() < 3) continue;
            std::sort(along.begin(), along.end());
            if (along.back() - along.front() < 0.5 * length) continue;
            for (size_t i : members[g]) drop[sources[i].index] = true;
            ++bars;
        }
        if (bars > 0) {
            int pieces = DropChains(r, drop);
            AddNote(r.summary.notes, "left-out-scale-bar",
                    std::to_string(bars) + (bars == 1 ? " scale bar" : " scale bars") +
                        " beside the parts (lines with numbers along them) left out (" + std::to_string(pieces) +
                        (pieces == 1 ? " piece)" : " pieces)"));
            GroupParts(r);
            return;
        }
    }
    // A centre line or point belongs to the smallest group whose box holds its middle.
    std::vector<long> markerGroup(markers.size(), -1);
    for (size_t m = 0; m < markers.size(); ++m) {
        double least = INFINITY;
        for (size_t g = 0; g < groups.size(); ++g) {
            double area = (groups[g].hi.x - groups[g].lo.x) * (groups[g].hi.y - groups[g].lo.y);
            if (groups[g].Holds(markers[m].at) && area < least) {
                least = area;
                markerGroup[m] = static_cast<long>(g);
            }
        }
        if (markerGroup[m] >= 0 && markers[m].counted) ++groups[static_cast<size_t>(markerGroup[m])].segments;
    }

    // Reading order: a row begins with the highest group left; the row holds the groups whose
    // tops lie above that group's bottom; in a row, from the left.
    std::vector<size_t> byTop(groups.size());
    std::iota(byTop.begin(), byTop.end(), 0);
    std::sort(byTop.begin(), byTop.end(), [&](size_t a, size_t b) { return groups[a].hi.y > groups[b].hi.y; });
    std::vector<size_t> ordered;
    std::vector<bool> taken(byTop.size(), false);
    for (size_t i = 0; i < byTop.size(); ++i) {
        if (taken[i]) continue;
        std::vector<size_t> row;
        for (size_t j = i; j < byTop.size(); ++j)
            if (!taken[j] && groups[byTop[j]].hi.y >= groups[byTop[i]].lo.y) {
                taken[j] = true;
                row.push_back(byTop[j]);
            }
        std::sort(row.begin(), row.end(), [&](size_t a, size_t b) { return groups[a].lo.x < groups[b].lo.x; });
        ordered.insert(ordered.end(), row.begin(), row.end());
    }
    std::vector<int> partOfGroup(groups.size(), -1);
    for (size_t k = 0; k < ordered.size(); ++k) {
        const Box& g = groups[ordered[k]];
        partOfGroup[ordered[k]] = static_cast<int>(k);
        r.summary.parts.push_back(PartGroup{g.lo, g.hi, g.segments, {}});
    }
    for (size_t g = 0; g < groups.size(); ++g)
        for (size_t i : members[g]) {
            const Source& src = sources[i];
            std::vector<int>& partOf = src.from == From::Chain ? r.chainPart
                                       : src.from == From::Hole ? r.holePart
                                                                : r.entryPart;
            partOf[src.index] = partOfGroup[g];
        }
    for (size_t m = 0; m < markers.size(); ++m)
        if (markerGroup[m] >= 0) r.entryPart[markers[m].entry] = partOfGroup[static_cast<size_t>(markerGroup[m])];
}

}  // namespace drawingio::reading
