// Drawings drawn a little off. Edges drawn twice: after chaining, an open chain whose every piece
// lies on a piece of a closed chain or of an earlier open one (either way round) is a copy and is
// left out (DropDoubles). Outline pieces whose ends miss by a little: after that, the open ends of chains that lie within 1/2000 of the drawing's size
// of each other, and closer than half the length of either end piece, are joined, nearest first,
// the later piece moved onto the earlier one's end (CloseGaps). Each join and each merge is noted.
#include "Geometry.h"
#include "Reading.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <tuple>
#include <unordered_set>
#include <unordered_map>

namespace drawingio::reading {

namespace {

constexpr double kGapOfSize = 5e-4;  // of the drawing's diagonal
// An end lying on the circle of the other end's arc (to this part of its radius) may miss it by
// up to this many gaps: the arc stops short of where its neighbour ran on round it.
constexpr double kOnCircle = 1e-4;
constexpr double kRunOnGaps = 4;

std::string Gap(double g) {
    char buf[32];
    std::snprintf(buf, sizeof buf, "%.3g", g);
    return buf;
}

std::string Where(Vec2 p) {
    // Within 1/20000 of zero is 0: (0, 12), not (3.1e-08, 12).
    if (std::fabs(p.x) < 5e-5) p.x = 0;
    if (std::fabs(p.y) < 5e-5) p.y = 0;
    char buf[64];
    std::snprintf(buf, sizeof buf, "(%.4g, %.4g)", p.x, p.y);
    return buf;
}

double Length(const Piece& p) { return Dist(p.a, p.b); }

Piece Turned(Piece p) {
    std::swap(p.a, p.b);
    if (p.arc) p.clockwise = !p.clockwise;
    return p;
}

void TurnChain(Chain& c) {
    std::reverse(c.pieces.begin(), c.pieces.end());
    for (Piece& p : c.pieces) p = Turned(p);
}

// Makes piece `to` start where `from` ends. Two lines that are not in line meet where they cross,
// when that is near both ends, so that each keeps its direction (a bottom edge stays level, a
// side stays upright); otherwise a line is moved onto the other piece's end, an arc never.
void Meet(Piece& from, Piece& to) {
    double gap = Dist(from.b, to.a);
    if (!from.arc && !to.arc) {
        Vec2 d1{from.b.x - from.a.x, from.b.y - from.a.y}, d2{to.b.x - to.a.x, to.b.y - to.a.y};
        double den = Cross(d1, d2);
        double l1 = std::hypot(d1.x, d1.y), l2 = std::hypot(d2.x, d2.y);
        if (l1 > 0 && l2 > 0 && std::fabs(den) > 1e-3 * l1 * l2) {
            Vec2 w{to.a.x - from.a.x, to.a.y - from.a.y};
            double t = Cross(w, d2) / den;
            Vec2 at{from.a.x + d1.x * t, from.a.y + d1.y * t};
            if (Dist(at, from.b) <= 2 * gap && Dist(at, to.a) <= 2 * gap) {
                from.b = to.a = at;
                return;
            }
        }
    }
    if (!to.arc) to.a = from.b;
    else if (!from.arc) from.b = to.a;
}

bool OnCircleOf(const Piece& arc, Vec2 p) {
    return arc.arc && std::fabs(Dist(p, arc.centre) - arc.radius) <= kOnCircle * arc.radius;
}

// Meet, for ends where one lies on the other's arc: the arc runs on round its circle to it.
void MeetRunningOn(Piece& from, Piece& to) {
    if (OnCircleOf(to, from.b)) to.a = from.b;
    else if (OnCircleOf(from, to.a)) from.b = to.a;
    else Meet(from, to);
}

struct GridKey {
    int64_t x, y;
    bool operator==(const GridKey& o) const { return x == o.x && y == o.y; }
};
struct GridHash {
    size_t operator()(const GridKey& k) const {
        return std::hash<int64_t>()(k.x * 73856093LL ^ k.y * 19349663LL);
    }
};

}  // namespace

void DropDoubles(Reading& r) {
    // A piece by the cells of its two ends, in either order, and for arcs its radius's cell.
    struct Key {
        CellKey a, b;
        CellAxis radius;
        bool operator==(const Key& o) const { return a == o.a && b == o.b && radius == o.radius; }
    };
    struct KeyHash {
        size_t operator()(const Key& k) const {
            CellHash h;
            return h(k.a) * 31 + h(k.b) + k.radius.index * 0x9E3779B97F4A7C15ULL;
        }
    };
    auto keyOf = [](const Piece& p) {
        CellKey a = CellAt(p.a), b = CellAt(p.b);
        auto rank = [](const CellKey& k) { return std::make_tuple(k.x.far, k.x.index, k.y.far, k.y.index); };
        if (rank(b) < rank(a)) std::swap(a, b);
        return Key{a, b, p.arc ? CellOf(p.radius) : CellAxis{0, true}};
    };
    if (std::all_of(r.chains.begin(), r.chains.end(), [](const Chain& c) { return c.closed; })) return;
    std::unordered_set<Key, KeyHash> kept;
    for (const Chain& c : r.chains)
        if (c.closed)
            for (const Piece& p : c.pieces) kept.insert(keyOf(p));
    std::vector<Chain> chains;
    int dropped = 0;
    std::string where;
    for (Chain& c : r.chains) {
        if (!c.closed) {
            bool doubled = std::all_of(c.pieces.begin(), c.pieces.end(),
                                       [&](const Piece& p) { return kept.count(keyOf(p)) > 0; });
            if (doubled) {
                if (dropped++ == 0) where = Where(c.pieces.front().a);
                continue;
            }
            for (const Piece& p : c.pieces) kept.insert(keyOf(p));
        }
        chains.push_back(std::move(c));
    }
    r.chains = std::move(chains);
    if (dropped == 0) return;
    AddNote(r.summary.notes, "merged-double",
            std::to_string(dropped) + (dropped == 1 ? " edge" : " edges") +
                " drawn twice over the outline read once",
            where);
}

void CloseGaps(Reading& r) {
    Vec2 lo{INFINITY, INFINITY}, hi{-INFINITY, -INFINITY};
    size_t open = 0;
    for (const Chain& c : r.chains) {
        if (!c.closed) ++open;
        for (const Piece& p : c.pieces)
            for (Vec2 v : {p.a, p.b}) {
                if (!std::isfinite(v.x) || !std::isfinite(v.y)) continue;
                lo = {std::min(lo.x, v.x), std::min(lo.y, v.y)};
                hi = {std::max(hi.x, v.x), std::max(hi.y, v.y)};
            }
    }
    if (open == 0) return;
    double tol = kGapOfSize * std::hypot(hi.x - lo.x, hi.y - lo.y);
    if (!(tol > kJoin) || !std::isfinite(tol) || std::fabs(lo.x) / tol > 1e15 ||
        std::fabs(hi.x) / tol > 1e15 || std::fabs(lo.y) / tol > 1e15 || std::fabs(hi.y) / tol > 1e15)
        return;

    // The ends of the open chains: 2 k is chain k's start, 2 k + 1 its end.
    std::vector<size_t> openChains;
    for (size_t i = 0; i < r.chains.size(); ++i)
        if (!r.chains[i].closed) openChains.push_back(i);
    auto endPoint = [&](size_t end) {
        const Chain& c = r.chains[openChains[end / 2]];
        return end % 2 == 0 ? c.pieces.front().a : c.pieces.back().b;
    };
    auto endPiece = [&](size_t end) -> const Piece& {
        const Chain& c = r.chains[openChains[end / 2]];
        return end % 2 == 0 ? c.pieces.front() : c.pieces.back();
    };
    auto cell = [&](Vec2 p) {
        return GridKey{static_cast<int64_t>(std::floor(p.x / tol)), static_cast<int64_t>(std::floor(p.y / tol))};
    };
    std::unordered_map<GridKey, std::vector<size_t>, GridHash> grid;
    // An end that is no point of the plane (a step before it divided by nothing) joins nothing.
    auto finite = [](Vec2 p) { return std::isfinite(p.x) && std::isfinite(p.y); };
    for (size_t end = 0; end < 2 * openChains.size(); ++end)
        if (finite(endPoint(end))) grid[cell(endPoint(end))].push_back(end);
    struct Pair {
        double gap;
        size_t a, b;
        bool runsOn;  // beyond the plain gap: one end lies on the other's arc
    };
    std::vector<Pair> pairs;
    for (size_t end = 0; end < 2 * openChains.size(); ++end) {
        Vec2 p = endPoint(end);
        if (!finite(p)) continue;
        GridKey c = cell(p);
        // Cells are tol wide; an end on the circle of this end's arc may lie kRunOnGaps away.
        const bool arcEnd = endPiece(end).arc;
        const int64_t reach = arcEnd ? static_cast<int64_t>(kRunOnGaps) : 1;
        for (int64_t dx = -reach; dx <= reach; ++dx)
            for (int64_t dy = -reach; dy <= reach; ++dy) {
                auto it = grid.find({c.x + dx, c.y + dy});
                // Ends crowding one spot (a star of lines, copies) are no slip of the pen.
                if (it == grid.end() || it->second.size() > 32) continue;
                for (size_t other : it->second) {
                    if (other == end) continue;
                    bool runsOn = arcEnd && OnCircleOf(endPiece(end), endPoint(other));
                    if (other < end && !runsOn) continue;  // a plain pair once, from its first end
                    double gap = Dist(p, endPoint(other));
                    if (gap > (runsOn ? kRunOnGaps * tol : tol) || gap <= kJoin) continue;
                    if (gap >= 0.5 * Length(endPiece(end)) || gap >= 0.5 * Length(endPiece(other)))
                        continue;
                    if (other / 2 == end / 2 && r.chains[openChains[end / 2]].pieces.size() < 3)
                        continue;  // a chain closing on itself needs a few pieces
                    pairs.push_back({gap, std::min(end, other), std::max(end, other), gap > tol});
                }
            }
    }
    if (pairs.empty()) return;
    std::stable_sort(pairs.begin(), pairs.end(), [](const Pair& x, const Pair& y) { return x.gap < y.gap; });
    std::vector<size_t> partner(2 * openChains.size(), SIZE_MAX);
    std::vector<double> gapAt(2 * openChains.size(), 0);
    std::vector<bool> runsOnAt(2 * openChains.size(), false);
    for (const Pair& p : pairs) {
        if (partner[p.a] != SIZE_MAX || partner[p.b] != SIZE_MAX) continue;
        partner[p.a] = p.b, partner[p.b] = p.a;
        gapAt[p.a] = gapAt[p.b] = p.gap;
        runsOnAt[p.a] = runsOnAt[p.b] = p.runsOn;
    }

    // Walk the joined chains: from a chain end with no partner, or round a ring.
    std::vector<bool> done(openChains.size(), false);
    std::vector<Chain> joined;
    int joins = 0;
    auto walk = [&](size_t startEnd) {
        // startEnd is the free end of the first chain: the walk leaves by its other end.
        Chain out;
        size_t k = startEnd / 2;
        bool ring = partner[startEnd] != SIZE_MAX;
        size_t enter = startEnd;
        out.layer = r.chains[openChains[k]].layer;
        out.order = r.chains[openChains[k]].order;
        while (true) {
            done[k] = true;
            Chain c = std::move(r.chains[openChains[k]]);
            if (enter % 2 == 1) TurnChain(c);  // entered at its end: run it backwards
            out.order = std::min(out.order, c.order);
            if (!out.pieces.empty()) {
                if (runsOnAt[enter]) MeetRunningOn(out.pieces.back(), c.pieces.front());
                else Meet(out.pieces.back(), c.pieces.front());
                ++joins;
                AddNote(r.summary.notes, "joined-gap",
                        "outline ends " + Gap(gapAt[enter]) + " apart joined",
                        Where(out.pieces.back().b));
            }
            out.pieces.insert(out.pieces.end(), c.pieces.begin(), c.pieces.end());
            size_t leave = enter ^ 1;
            size_t next = partner[leave];
            if (next == SIZE_MAX) break;
            if (done[next / 2]) {  // back at the first chain: a ring
                if (runsOnAt[leave]) MeetRunningOn(out.pieces.back(), out.pieces.front());
                else Meet(out.pieces.back(), out.pieces.front());
                ++joins;
                AddNote(r.summary.notes, "joined-gap",
                        "outline ends " + Gap(gapAt[leave]) + " apart joined",
                        Where(out.pieces.front().a));
                out.closed = true;
                break;
            }
            k = next / 2;
            enter = next;
        }
        (void)ring;
        joined.push_back(std::move(out));
    };
    for (size_t k = 0; k < openChains.size(); ++k) {
        if (done[k]) continue;
        if (partner[2 * k] == SIZE_MAX) walk(2 * k);
        else if (partner[2 * k + 1] == SIZE_MAX) walk(2 * k + 1);
    }
    for (size_t k = 0; k < openChains.size(); ++k)
        if (!done[k]) walk(2 * k);  // rings: every end has a partner
    if (joins == 0) return;
    std::vector<Chain> chains;
    for (Chain& c : r.chains)
        if (c.closed) chains.push_back(std::move(c));
    for (Chain& c : joined) chains.push_back(std::move(c));
    std::stable_sort(chains.begin(), chains.end(),
                     [](const Chain& a, const Chain& b) { return a.order < b.order; });
    r.chains = std::move(chains);
}

}  // namespace drawingio::reading
