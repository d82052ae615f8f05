// Tables standing free on the sheet: title blocks, parts lists, revision tables and hole tables
// drawn as a grid of level and upright lines with texts in its cells, wherever they stand (in a
// corner with a gap to the frame, beside the part, mid-sheet). Such a grid is left out of the
// part geometry, with anything small drawn in one of its cells (a logo, the projection symbol).
//
// A group of lines that touch each other (at their ends, on each other, or crossing) is a table
// when all of them are level or upright, they draw the four sides of their box, they make at
// least three rows lines and three column lines (so there are rows and columns), and three or
// more texts sit inside in at least two cells, most of them in a row at most six times their
// height (a table's rows are a few text heights; a part labelled in its middle is not). Anything
// else inside the box must lie in one cell no higher than ten text heights, and nothing may cross
// the box's sides. A plate with holes and pockets has no such grid, so it stays the part; and when
// nothing would remain, the tables are the part after all.
#include "Geometry.h"
#include "Reading.h"

#include <boost/geometry.hpp>
#include <boost/geometry/index/rtree.hpp>

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdio>
#include <map>
#include <numeric>
#include <tuple>

namespace drawingio::reading {

namespace {

namespace bg = boost::geometry;
namespace bgi = boost::geometry::index;
using BPoint = bg::model::point<double, 2, bg::cs::cartesian>;
using BBox = bg::model::box<BPoint>;
using Indexed = std::pair<BBox, size_t>;

constexpr int kMinLines = 6;          // a rectangle and one row and one column line
constexpr int kMinTexts = 3;
constexpr double kRowTexts = 6.0;     // a row is at most this many text heights high
constexpr double kCellTexts = 10.0;   // a cell holding a drawing (a logo) at most this high
constexpr size_t kMostCellLookups = 50'000'000;  // texts times lines of one grid, beyond: no table

struct Box {
    double x0 = INFINITY, y0 = INFINITY, x1 = -INFINITY, y1 = -INFINITY;
    void Add(Vec2 p) {
        x0 = std::min(x0, p.x), y0 = std::min(y0, p.y), x1 = std::max(x1, p.x), y1 = std::max(y1, p.y);
    }
    void Add(const Box& b) {
        Add(Vec2{b.x0, b.y0});
        Add(Vec2{b.x1, b.y1});
    }
    bool Valid() const { return x0 <= x1 && y0 <= y1; }
    bool Within(const Box& o, double tol) const {
        return x0 >= o.x0 - tol && x1 <= o.x1 + tol && y0 >= o.y0 - tol && y1 <= o.y1 + tol;
    }
    bool Meets(const Box& o) const { return x0 <= o.x1 && o.x0 <= x1 && y0 <= o.y1 && o.y0 <= y1; }
    BBox Boost(double grow = 0) const { return {{x0 - grow, y0 - grow}, {x1 + grow, y1 + grow}}; }
};

Box BoxOf(const Shape& s) {
    Box b;
    if (s.kind == ShapeKind::Circle || s.kind == ShapeKind::Arc) {
        b.Add(Vec2{s.centre.x - s.radius, s.centre.y - s.radius});
        b.Add(Vec2{s.centre.x + s.radius, s.centre.y + s.radius});
    } else {
        b.Add(s.a);
        b.Add(s.b);
    }
    return b;
}

bool PartGeometry(Role role) {
    return role == Role::Contour || role == Role::FreeCircle || role == Role::HoleCircle ||
           role == Role::Point || role == Role::CentreLine || role == Role::PitchArc;
}

// Level and upright lines only; a table drawn askew is left as it is.
bool Level(const Shape& s) { return std::fabs(s.a.y - s.b.y) <= 1e-9 * std::fabs(s.a.x - s.b.x); }
bool Upright(const Shape& s) { return std::fabs(s.a.x - s.b.x) <= 1e-9 * std::fabs(s.a.y - s.b.y); }

// A text's middle, about: its reference point moved half a height towards the inside of the
// text, which is where it stands in its cell.
struct TextMark {
    Vec2 p;
    double height;
};

TextMark MarkOf(const Shape& s) {
    TextMark m{s.a, s.height};
    double h = s.height;
    if (s.mtext) {  // attachment 1-3 top, 4-6 middle, 7-9 bottom; 1, 4, 7 left
        if (s.halign >= 1 && s.halign <= 3) m.p.y -= h / 2;
        else if (s.halign >= 7) m.p.y += h / 2;
        if (s.halign % 3 == 1) m.p.x += h / 2;
        else if (s.halign > 0 && s.halign % 3 == 0) m.p.x -= h / 2;
    } else {
        if (s.valign == 3) m.p.y -= h / 2;
        else if (s.valign == 0 || s.valign == 1) m.p.y += h / 2;
        if (s.halign == 0) m.p.x += h / 2;
        else if (s.halign == 2) m.p.x -= h / 2;
    }
    return m;
}

size_t Root(std::vector<size_t>& parent, size_t i) {
    while (parent[i] != i) i = parent[i] = parent[parent[i]];
    return i;
}

// The nearest lines of the grid on either side of a point: the row lines above and below it
// that run over its x, the column lines left and right of it that run over its y.
struct Cell {
    double below = -INFINITY, above = INFINITY, left = -INFINITY, right = INFINITY;
    bool Closed() const {
        return std::isfinite(below) && std::isfinite(above) && std::isfinite(left) && std::isfinite(right);
    }
    bool operator<(const Cell& o) const {
        return std::tie(below, above, left, right) < std::tie(o.below, o.above, o.left, o.right);
    }
};

struct Grid {
    std::vector<const Shape*> rows, columns;  // level and upright lines
    Box box;

    Cell CellAt(Vec2 p) const {
        Cell c;
        for (const Shape* s : rows)
            if (p.x >= std::min(s->a.x, s->b.x) && p.x <= std::max(s->a.x, s->b.x)) {
                if (s->a.y <= p.y) c.below = std::max(c.below, s->a.y);
                if (s->a.y >= p.y) c.above = std::min(c.above, s->a.y);
            }
        for (const Shape* s : columns)
            if (p.y >= std::min(s->a.y, s->b.y) && p.y <= std::max(s->a.y, s->b.y)) {
                if (s->a.x <= p.x) c.left = std::max(c.left, s->a.x);
                if (s->a.x >= p.x) c.right = std::min(c.right, s->a.x);
            }
        return c;
    }

    // Some line of the grid runs through the inside of b.
    bool Crosses(const Box& b, double tol) const {
        for (const Shape* s : rows)
            if (s->a.y > b.y0 + tol && s->a.y < b.y1 - tol && std::max(s->a.x, s->b.x) > b.x0 + tol &&
                std::min(s->a.x, s->b.x) < b.x1 - tol)
                return true;
        for (const Shape* s : columns)
            if (s->a.x > b.x0 + tol && s->a.x < b.x1 - tol && std::max(s->a.y, s->b.y) > b.y0 + tol &&
                std::min(s->a.y, s->b.y) < b.y1 - tol)
                return true;
        return false;
    }
};

// How many distinct values, closer than tol counting as one.
size_t Distinct(std::vector<double> v, double tol) {
    std::sort(v.begin(), v.end());
    size_t n = 0;
    for (size_t i = 0; i < v.size(); ++i)
        if (i == 0 || v[i] - v[i - 1] > tol) ++n;
    return n;
}

// The four sides of the box drawn (98 % of each covered by lines lying on it).
bool SidesDrawn(const Grid& g, double tol) {
    double covered[4] = {0, 0, 0, 0};
    for (const Shape* s : g.rows) {
        double l = std::fabs(s->a.x - s->b.x);
        if (std::fabs(s->a.y - g.box.y0) <= tol) covered[0] += l;
        if (std::fabs(s->a.y - g.box.y1) <= tol) covered[1] += l;
    }
    for (const Shape* s : g.columns) {
        double l = std::fabs(s->a.y - s->b.y);
        if (std::fabs(s->a.x - g.box.x0) <= tol) covered[2] += l;
        if (std::fabs(s->a.x - g.box.x1) <= tol) covered[3] += l;
    }
    double w = g.box.x1 - g.box.x0, h = g.box.y1 - g.box.y0;
    return covered[0] >= 0.98 * w && covered[1] >= 0.98 * w && covered[2] >= 0.98 * h &&
           covered[3] >= 0.98 * h;
}

double Median(std::vector<double> v) {
    std::nth_element(v.begin(), v.begin() + v.size() / 2, v.end());
    return v[v.size() / 2];
}

// The shortest distance between two level or upright lines.
double Gap(const Shape& p, const Shape& q) {
    auto axisGap = [](double a0, double a1, double b0, double b1) {
        return std::max({0.0, std::min(b0, b1) - std::max(a0, a1), std::min(a0, a1) - std::max(b0, b1)});
    };
    return std::hypot(axisGap(p.a.x, p.b.x, q.a.x, q.b.x), axisGap(p.a.y, p.b.y, q.a.y, q.b.y));
}

}  // namespace

void LeaveOutTables(Reading& r) {
    // The level and upright lines that may draw a table, and every shape of the part.
    std::vector<size_t> lines;
    Box all;
    std::vector<Indexed> geometry;
    for (size_t i = 0; i < r.entries.size(); ++i) {
        const Entry& e = r.entries[i];
        if (!PartGeometry(e.role)) continue;
        Box b = BoxOf(*e.shape);
        if (!b.Valid() || !std::isfinite(b.x0) || !std::isfinite(b.x1) || !std::isfinite(b.y0) ||
            !std::isfinite(b.y1))
            continue;
        all.Add(b);
        geometry.emplace_back(b.Boost(), i);
        const Shape& s = *e.shape;
        if (e.role == Role::Contour && s.kind == ShapeKind::Line && Dist(s.a, s.b) > 0 &&
            (Level(s) || Upright(s)))
            lines.push_back(i);
    }
    if (lines.size() < static_cast<size_t>(kMinLines) || !all.Valid()) return;
    double tol = std::max(kJoin, 1e-6 * std::hypot(all.x1 - all.x0, all.y1 - all.y0));

    // Lines that touch each other make one group. A line drawn again over the same ends joins its
    // first copy at once and stays out of the index, so stacked copies cost nothing; past a budget
    // of neighbours the drawing is too crowded to read tables in, and is left as it is.
    std::vector<size_t> parent(lines.size());
    std::iota(parent.begin(), parent.end(), 0);
    std::vector<Indexed> boxes;
    boxes.reserve(lines.size());
    {
        std::map<std::array<double, 4>, size_t> firstCopy;
        for (size_t k = 0; k < lines.size(); ++k) {
            const Shape& s = *r.entries[lines[k]].shape;
            Vec2 lo = s.a, hi = s.b;
            if (std::tie(hi.x, hi.y) < std::tie(lo.x, lo.y)) std::swap(lo, hi);
            auto [it, first] = firstCopy.emplace(std::array<double, 4>{lo.x, lo.y, hi.x, hi.y}, k);
            if (first) boxes.emplace_back(BoxOf(s).Boost(), k);
            else parent[k] = it->second;
        }
    }
    bgi::rtree<Indexed, bgi::quadratic<16>> lineIndex(boxes.begin(), boxes.end());
    size_t budget = 64 * lines.size() + 100000;
    for (const Indexed& b : boxes) {
        size_t k = b.second;
        const Shape& s = *r.entries[lines[k]].shape;
        for (auto it = lineIndex.qbegin(bgi::intersects(BoxOf(s).Boost(tol))); it != lineIndex.qend(); ++it) {
            if (budget-- == 0) return;
            if (it->second != k && Root(parent, k) != Root(parent, it->second) &&
                Gap(s, *r.entries[lines[it->second]].shape) <= tol)
                parent[Root(parent, k)] = Root(parent, it->second);
        }
    }
    std::map<size_t, std::vector<size_t>> groups;  // by root, members in file order
    for (size_t k = 0; k < lines.size(); ++k) groups[Root(parent, k)].push_back(lines[k]);

    std::vector<Indexed> texts;
    std::vector<TextMark> marks;
    for (const Entry& e : r.entries)
        if (e.shape->kind == ShapeKind::Text && !e.shape->fromDimension && e.shape->height > 0 &&
            std::isfinite(e.shape->a.x) && std::isfinite(e.shape->a.y)) {
            marks.push_back(MarkOf(*e.shape));
            texts.emplace_back(BBox{{marks.back().p.x, marks.back().p.y}, {marks.back().p.x, marks.back().p.y}},
                               marks.size() - 1);
        }
    if (marks.size() < static_cast<size_t>(kMinTexts)) return;
    bgi::rtree<Indexed, bgi::quadratic<16>> textIndex(texts.begin(), texts.end());
    bgi::rtree<Indexed, bgi::quadratic<16>> geometryIndex(geometry.begin(), geometry.end());

    // Pieces of one polyline go together or not at all.
    std::map<uint32_t, int> polylinePieces;
    for (const Entry& e : r.entries)
        if (e.shape->polylinePiece && PartGeometry(e.role)) ++polylinePieces[e.shape->group];

    struct Found {
        std::vector<size_t> left;  // the table's lines and what its cells hold
        Box box;
        size_t lines = 0, texts = 0;
    };
    std::vector<Found> found;
    std::vector<bool> member(r.entries.size(), false);
    for (auto& [root, members] : groups) {
        if (members.size() < static_cast<size_t>(kMinLines)) continue;
        Grid g;
        std::vector<double> ys, xs;
        for (size_t i : members) {
            const Shape& s = *r.entries[i].shape;
            g.box.Add(BoxOf(s));
            if (Level(s)) g.rows.push_back(&s), ys.push_back(s.a.y);
            else g.columns.push_back(&s), xs.push_back(s.a.x);
        }
        if (Distinct(ys, tol) < 3 || Distinct(xs, tol) < 3 || !SidesDrawn(g, tol)) continue;

        // Texts in the cells, most of them in rows a few of their heights high.
        std::vector<Indexed> inside;
        textIndex.query(bgi::intersects(g.box.Boost(-tol)), std::back_inserter(inside));
        if (inside.size() < static_cast<size_t>(kMinTexts)) continue;
        if (members.size() * inside.size() > kMostCellLookups) continue;
        std::vector<Cell> cells;
        std::vector<double> heights;
        size_t inRows = 0;
        for (const Indexed& t : inside) {
            const TextMark& m = marks[t.second];
            Cell c = g.CellAt(m.p);
            heights.push_back(m.height);
            if (!c.Closed()) continue;
            cells.push_back(c);
            if (c.above - c.below <= kRowTexts * m.height) ++inRows;
        }
        std::sort(cells.begin(), cells.end());
        if (std::unique(cells.begin(), cells.end(),
                        [](const Cell& a, const Cell& b) { return !(a < b) && !(b < a); }) -
                cells.begin() < 2)
            continue;
        if (2 * inRows < inside.size()) continue;

        // Nothing crosses its sides; what else lies inside fits one small cell.
        for (size_t i : members) member[i] = true;
        std::vector<Indexed> touching;
        geometryIndex.query(bgi::intersects(g.box.Boost()), std::back_inserter(touching));
        Box held;
        std::vector<size_t> heldEntries;
        bool table = true;
        for (const Indexed& t : touching) {
            if (member[t.second]) continue;
            Box b = BoxOf(*r.entries[t.second].shape);
            if (!b.Within(g.box, tol)) {
                table = false;
                break;
            }
            held.Add(b);
            heldEntries.push_back(t.second);
        }
        if (table && held.Valid()) {
            Cell c = g.CellAt({(held.x0 + held.x1) / 2, (held.y0 + held.y1) / 2});
            table = !g.Crosses(held, tol) && c.Closed() && c.above - c.below <= kCellTexts * Median(heights);
        }
        std::vector<size_t> left = members;
        left.insert(left.end(), heldEntries.begin(), heldEntries.end());
        if (table) {
            std::map<uint32_t, int> pieces;
            for (size_t i : left)
                if (r.entries[i].shape->polylinePiece) ++pieces[r.entries[i].shape->group];
            for (const auto& [group, n] : pieces)
                if (polylinePieces[group] != n) table = false;
        }
        for (size_t i : members) member[i] = false;
        if (!table) continue;
        found.push_back({std::move(left), g.box, members.size(), inside.size()});
    }
    if (found.empty()) return;

    // When in doubt it is the part: something else must remain.
    std::vector<bool> left(r.entries.size(), false);
    size_t leftCount = 0;
    for (const Found& f : found)
        for (size_t i : f.left) left[i] = true, ++leftCount;
    if (leftCount >= geometry.size()) return;

    for (const Found& f : found) {
        for (size_t i : f.left) r.entries[i].role = Role::Left;
        r.summary.leftOut += static_cast<int>(f.left.size());
        char size[160], where[160];
        std::snprintf(size, sizeof size, "%.6g x %.6g", f.box.x1 - f.box.x0, f.box.y1 - f.box.y0);
        std::snprintf(where, sizeof where, "%.6g,%.6g to %.6g,%.6g", f.box.x0, f.box.y0, f.box.x1, f.box.y1);
        std::string held = f.left.size() > f.lines
                               ? " and " + std::to_string(f.left.size() - f.lines) + " shapes in a cell"
                               : "";
        AddNote(r.summary.notes, "left-out-table",
                std::string("a table ") + size + " (" + std::to_string(f.lines) + " lines" + held +
                    ", " + std::to_string(f.texts) + " texts) left out: a title block, parts list or "
                    "other table, not the part",
                where);
    }
}

}  // namespace drawingio::reading
