// Edges a hair off the axis: in a closed outline, a line of at least 1/20 of the outline's size
// that leans off the horizontal or the vertical by no more than 1/1000 (a side drawn 0.01 off
// square over 10 and more) is set on the axis at its outer end, the one further from the
// outline's inside, so that the outline's extents stay as drawn; its neighbours follow where
// they are lines. An edge next to an arc is left as drawn, so that the arc's ends still meet.
// Open chains and lone lines get the same, measured against the smallest other chain whose box
// holds them (a line inside the view's outline), or else against their own box: the edge is set
// on its end where another chain meets it (when only one end is met so), else on its end further
// from that box's middle; a chain whose own box that would change stays as drawn.
#include "Geometry.h"
#include "Reading.h"

#include <boost/geometry.hpp>
#include <boost/geometry/index/rtree.hpp>

#include <algorithm>
#include <cmath>
#include <optional>
#include <unordered_map>

namespace drawingio::reading {

namespace {

namespace bg = boost::geometry;
namespace bgi = boost::geometry::index;
using BoxPoint = bg::model::d2::point_xy<double>;
using Box = bg::model::box<BoxPoint>;

constexpr double kHair = 1e-3;  // of the edge's length

// A line's lean off the horizontal (level) or the vertical, when it is a hair and no more.
enum class Lean { None, Level, Upright };

Lean LeanOf(const Piece& p) {
    double dx = p.b.x - p.a.x, dy = p.b.y - p.a.y;
    if (dy != 0 && std::fabs(dy) <= kHair * std::fabs(dx)) return Lean::Level;
    if (dx != 0 && std::fabs(dx) <= kHair * std::fabs(dy)) return Lean::Upright;
    return Lean::None;
}

std::optional<Box> BoxOf(const Chain& c) {
    double lox = INFINITY, loy = INFINITY, hix = -INFINITY, hiy = -INFINITY;
    auto add = [&](Vec2 v) {
        lox = std::min(lox, v.x), loy = std::min(loy, v.y);
        hix = std::max(hix, v.x), hiy = std::max(hiy, v.y);
    };
    for (const Piece& p : c.pieces) {
        add(p.a), add(p.b);
        if (p.arc) add({p.centre.x - p.radius, p.centre.y - p.radius}), add({p.centre.x + p.radius, p.centre.y + p.radius});
    }
    if (!std::isfinite(lox) || !std::isfinite(loy) || !std::isfinite(hix) || !std::isfinite(hiy))
        return std::nullopt;
    return Box{{lox, loy}, {hix, hiy}};
}

bool SameBox(const Box& a, const Box& b) {
    return a.min_corner().x() == b.min_corner().x() && a.min_corner().y() == b.min_corner().y() &&
           a.max_corner().x() == b.max_corner().x() && a.max_corner().y() == b.max_corner().y();
}

// Sets the hair-leaning lines of an open chain on the axis at the end where another chain meets
// it, when only one end is met so, else at the end further from the middle of box; returns how
// many leaned more than rounding noise.
template <typename Met>
int SquareOpenChain(Chain& chain, const Box& box, const Met& metElsewhere) {
    std::vector<Piece>& ps = chain.pieces;
    size_t n = ps.size();
    double mx = (box.min_corner().x() + box.max_corner().x()) / 2;
    double my = (box.min_corner().y() + box.max_corner().y()) / 2;
    double size = std::hypot(box.max_corner().x() - box.min_corner().x(),
                             box.max_corner().y() - box.min_corner().y());
    int squared = 0;
    for (size_t i = 0; i < n; ++i) {
        Piece& p = ps[i];
        Lean lean = p.arc ? Lean::None : LeanOf(p);
        if (lean == Lean::None || Dist(p.a, p.b) < 0.05 * size) continue;
        if ((i > 0 && ps[i - 1].arc) || (i + 1 < n && ps[i + 1].arc)) continue;
        bool metA = metElsewhere(p.a), metB = metElsewhere(p.b);
        if (lean == Lean::Level) {
            double da = std::fabs(p.a.y - my), db = std::fabs(p.b.y - my);
            if (metA != metB) da = metA, db = metB;  // the end other lines meet stays put
            if (da == db) continue;                  // no end is the outer one
            if (std::fabs(p.b.y - p.a.y) > kJoin) ++squared;
            p.a.y = p.b.y = da > db ? p.a.y : p.b.y;
        } else {
            double da = std::fabs(p.a.x - mx), db = std::fabs(p.b.x - mx);
            if (metA != metB) da = metA, db = metB;
            if (da == db) continue;
            if (std::fabs(p.b.x - p.a.x) > kJoin) ++squared;
            p.a.x = p.b.x = da > db ? p.a.x : p.b.x;
        }
        if (i > 0) ps[i - 1].b = p.a;
        if (i + 1 < n) ps[i + 1].a = p.b;
    }
    return squared;
}

// The open chains and lone lines: each against the smallest other chain whose box holds its own,
// or else its own box, kept as it is.
int SquareOpenChains(std::vector<Chain>& chains) {
    std::vector<size_t> leaning;
    for (size_t c = 0; c < chains.size(); ++c) {
        if (chains[c].closed) continue;
        for (const Piece& p : chains[c].pieces)
            if (!p.arc && LeanOf(p) != Lean::None) {
                leaning.push_back(c);
                break;
            }
    }
    if (leaning.empty()) return 0;
    // Chains of more than one piece can hold a line of the view.
    using Value = std::pair<Box, size_t>;
    std::vector<Value> holders;
    std::vector<std::optional<Box>> boxes(chains.size());
    for (size_t c = 0; c < chains.size(); ++c) {
        boxes[c] = BoxOf(chains[c]);
        if (boxes[c] && (chains[c].closed || chains[c].pieces.size() > 1)) holders.push_back({*boxes[c], c});
    }
    bgi::rtree<Value, bgi::rstar<16>> index(holders.begin(), holders.end());
    // Every piece end, to tell where another chain meets a line.
    std::unordered_map<CellKey, std::vector<std::pair<Vec2, size_t>>, CellHash> ends;
    for (size_t c = 0; c < chains.size(); ++c)
        for (const Piece& p : chains[c].pieces)
            for (Vec2 v : {p.a, p.b}) ends[CellAt(v)].push_back({v, c});
    int squared = 0;
    for (size_t c : leaning) {
        if (!boxes[c]) continue;
        const Box& own = *boxes[c];
        std::optional<Box> holder;
        double least = INFINITY;
        for (auto it = index.qbegin(bgi::contains(own)); it != index.qend(); ++it) {
            if (it->second == c) continue;
            double area = bg::area(it->first);
            if (area < least || (area == least && holder && !SameBox(*holder, it->first)))
                least = area, holder = it->first;
        }
        Chain& chain = chains[c];
        std::vector<Piece> drawn = chain.pieces;
        auto metElsewhere = [&](Vec2 v) {
            for (const CellKey& key : CellsAround(v)) {
                auto cell = ends.find(key);
                if (cell == ends.end()) continue;
                for (const auto& [at, other] : cell->second)
                    if (other != c && Dist(at, v) <= kJoin) return true;
            }
            return false;
        };
        int made = SquareOpenChain(chain, holder ? *holder : own, metElsewhere);
        std::optional<Box> after = BoxOf(chain);
        if (!holder && (!after || !SameBox(*after, own))) {
            chain.pieces = std::move(drawn);  // its extents are what the methods measure
            continue;
        }
        squared += made;
    }
    return squared;
}

}  // namespace

void SquareEdges(Reading& r) {
    int squared = 0;
    for (Chain& chain : r.chains) {
        std::vector<Piece>& ps = chain.pieces;
        size_t n = ps.size();
        if (!chain.closed || n < 3) continue;
        double area = 0, lox = INFINITY, loy = INFINITY, hix = -INFINITY, hiy = -INFINITY;
        for (const Piece& p : ps) {
            area += Cross(p.a, p.b);
            lox = std::min(lox, p.a.x), loy = std::min(loy, p.a.y);
            hix = std::max(hix, p.a.x), hiy = std::max(hiy, p.a.y);
        }
        if (area == 0 || !std::isfinite(area)) continue;
        bool ccw = area > 0;  // the inside lies left of each piece
        double size = std::hypot(hix - lox, hiy - loy);
        for (size_t i = 0; i < n; ++i) {
            Piece& p = ps[i];
            Piece& prev = ps[(i + n - 1) % n];
            Piece& next = ps[(i + 1) % n];
            if (p.arc || prev.arc || next.arc) continue;
            double dx = p.b.x - p.a.x, dy = p.b.y - p.a.y;
            double length = std::hypot(dx, dy);
            if (length < 0.05 * size) continue;
            if (dy != 0 && std::fabs(dy) <= kHair * std::fabs(dx)) {
                // Running +x with the inside to the left (above): a bottom edge, set on its lower end.
                bool bottom = (dx > 0) == ccw;
                double y = bottom ? std::min(p.a.y, p.b.y) : std::max(p.a.y, p.b.y);
                if (std::fabs(dy) > kJoin) ++squared;  // rounding noise is set without a word
                p.a.y = p.b.y = y;
                prev.b = p.a;
                next.a = p.b;
            } else if (dx != 0 && std::fabs(dx) <= kHair * std::fabs(dy)) {
                // Running +y with the inside to the left: a right edge, set on its outer end.
                bool right = (dy > 0) == ccw;
                double x = right ? std::max(p.a.x, p.b.x) : std::min(p.a.x, p.b.x);
                if (std::fabs(dx) > kJoin) ++squared;
                p.a.x = p.b.x = x;
                prev.b = p.a;
                next.a = p.b;
            }
        }
    }
    if (squared > 0)
        AddNote(r.summary.notes, "squared-edge",
                std::to_string(squared) + (squared == 1 ? " edge" : " edges") +
                    " a hair off the axis set on it at the outer end");
    int open = SquareOpenChains(r.chains);
    if (open > 0)
        AddNote(r.summary.notes, "squared-open-edge",
                std::to_string(open) + (open == 1 ? " line" : " lines") +
                    " of open chains a hair off the axis set on it at the end further from the view's middle");
}

}  // namespace drawingio::reading
