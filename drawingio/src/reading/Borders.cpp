// The sheet, not the part: a border is a rectangle of lines around everything else, with an
// inner frame rectangle or the size of a standard sheet (ISO A0 to A4, ANSI A to E, in mm or
// inches), and a title block (lines joined to each other that touch the frame from inside), texts
// inside, or a standard size. Its lines, the frame's and the title block's are left out when what
// remains lies well clear of the frame (1 % of its size); otherwise, or when nothing remains,
// the rectangle is taken for the part, for when in doubt it is the part. A frame with boxes
// standing outside it is found by its long lines, and what the title block's cells hold
// (lettering drawn as strokes) goes with the block.
#include "Geometry.h"
#include "Reading.h"

#include <boost/geometry.hpp>
#include <boost/geometry/index/rtree.hpp>

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdio>
#include <numeric>
#include <unordered_map>

namespace drawingio::reading {

namespace {

struct Rect {
    double x0 = INFINITY, y0 = INFINITY, x1 = -INFINITY, y1 = -INFINITY;
    void Add(Vec2 p) {
        if (!std::isfinite(p.x) || !std::isfinite(p.y)) return;
        x0 = std::min(x0, p.x), y0 = std::min(y0, p.y), x1 = std::max(x1, p.x), y1 = std::max(y1, p.y);
    }
    bool Valid() const { return x0 < x1 && y0 < y1; }
    double W() const { return x1 - x0; }
    double H() const { return y1 - y0; }
};

Rect BoxOf(const Shape& s) {
    Rect r;
    if (s.kind == ShapeKind::Circle || s.kind == ShapeKind::Arc) {
        r.Add({s.centre.x - s.radius, s.centre.y - s.radius});
        r.Add({s.centre.x + s.radius, s.centre.y + s.radius});
    } else {
        r.Add(s.a);
        r.Add(s.b);
    }
    return r;
}

// The lines (indexes into entries) that lie on the rectangle's edges, when they cover each edge
// (98 % of its length or more); empty when some edge is not drawn.
std::vector<size_t> EdgeLines(const Reading& r, const std::vector<size_t>& lines, const Rect& box,
                              double tol) {
    std::vector<size_t> on;
    double covered[4] = {0, 0, 0, 0};
    for (size_t i : lines) {
        const Shape& s = *r.entries[i].shape;
        auto near = [&](double a, double b) { return std::fabs(a - b) <= tol; };
        int edge = -1;
        double length = 0;
        if (near(s.a.y, s.b.y) && near(s.a.y, box.y0)) edge = 0;
        else if (near(s.a.y, s.b.y) && near(s.a.y, box.y1)) edge = 1;
        else if (near(s.a.x, s.b.x) && near(s.a.x, box.x0)) edge = 2;
        else if (near(s.a.x, s.b.x) && near(s.a.x, box.x1)) edge = 3;
        if (edge < 0) continue;
        length = edge < 2 ? std::fabs(s.a.x - s.b.x) : std::fabs(s.a.y - s.b.y);
        covered[edge] += length;
        on.push_back(i);
    }
    if (covered[0] < 0.98 * box.W() || covered[1] < 0.98 * box.W() || covered[2] < 0.98 * box.H() ||
        covered[3] < 0.98 * box.H())
        return {};
    return on;
}

bool StandardSheet(const Rect& box) {
    static const double kSheets[][2] = {{1189, 841}, {841, 594}, {594, 420}, {420, 297}, {297, 210},
                                        {11, 8.5},   {17, 11},   {22, 17},   {34, 22},   {44, 34}};
    double w = std::max(box.W(), box.H()), h = std::min(box.W(), box.H());
    for (const auto& sheet : kSheets)
        for (double unit : {1.0, 25.4}) {
            if (sheet[0] > 100 && unit != 1.0) continue;  // ISO sizes are millimetres
            double sw = sheet[0] * unit, sh = sheet[1] * unit;
            if (std::fabs(w - sw) <= 0.005 * sw && std::fabs(h - sh) <= 0.005 * sh) return true;
        }
    return false;
}

// The frame of an ISO sheet (A0 to A4, either way up) drawn 10 mm inside the sheet's edges,
// or 20 mm inside on the binding side: 190 x 277 or 180 x 277 on an A4 sheet.
bool StandardFrame(const Rect& box) {
    static const double kSheets[][2] = {{1189, 841}, {841, 594}, {594, 420}, {420, 297}, {297, 210}};
    double w = std::max(box.W(), box.H()), h = std::min(box.W(), box.H());
    for (const auto& sheet : kSheets)
        for (const auto& margin : {std::array<double, 2>{20, 20}, {30, 20}, {20, 30}}) {
            double fw = sheet[0] - margin[0], fh = sheet[1] - margin[1];
            if (std::fabs(w - fw) <= 0.005 * fw && std::fabs(h - fh) <= 0.005 * fh) return true;
        }
    return false;
}

bool HasNoteCode(const Notes& notes, const char* code) {
    return std::any_of(notes.begin(), notes.end(), [&](const Note& n) { return n.code == code; });
}

size_t Root(std::vector<size_t>& parent, size_t i) {
    while (parent[i] != i) i = parent[i] = parent[parent[i]];
    return i;
}

// The largest rectangle, at least 80 % of the sheet each way, whose four sides are drawn by
// level and upright lines that together run at least half the sheet's width or height.
Rect FrameOfLongLines(const Reading& r, const std::vector<size_t>& lines, const Rect& all, double tol) {
    std::vector<std::pair<double, double>> xs, ys;  // (position, length drawn on it)
    for (size_t i : lines) {
        const Shape& s = *r.entries[i].shape;
        if (std::fabs(s.a.x - s.b.x) <= tol) xs.emplace_back(s.a.x, std::fabs(s.a.y - s.b.y));
        else if (std::fabs(s.a.y - s.b.y) <= tol) ys.emplace_back(s.a.y, std::fabs(s.a.x - s.b.x));
    }
    // Lines on one position add up; only positions drawn along half the sheet or more are kept,
    // the most drawn ones (a frame has few long lines).
    auto longOnes = [tol](std::vector<std::pair<double, double>>& v, double size) {
        std::sort(v.begin(), v.end());
        std::vector<std::pair<double, double>> merged;
        for (const auto& [at, length] : v)
            if (!merged.empty() && at - merged.back().first <= tol) merged.back().second += length;
            else merged.emplace_back(at, length);
        std::erase_if(merged, [&](const auto& pl) { return pl.second < 0.5 * size; });
        std::sort(merged.begin(), merged.end(), [](const auto& a, const auto& b) { return a.second > b.second; });
        if (merged.size() > 16) merged.resize(16);
        v = std::move(merged);
    };
    longOnes(xs, all.H());
    longOnes(ys, all.W());
    // Largest first; a side can only be drawn when that much line lies on its position at all.
    struct Candidate {
        double area;
        Rect box;
    };
    std::vector<Candidate> candidates;
    for (const auto& [x0, lx0] : xs)
        for (const auto& [x1, lx1] : xs) {
            if (x1 - x0 <= 0.8 * all.W()) continue;
            for (const auto& [y0, ly0] : ys)
                for (const auto& [y1, ly1] : ys) {
                    double w = x1 - x0, h = y1 - y0;
                    if (h <= 0.8 * all.H() || lx0 < 0.98 * h || lx1 < 0.98 * h || ly0 < 0.98 * w ||
                        ly1 < 0.98 * w)
                        continue;
                    Rect box;
                    box.Add({x0, y0});
                    box.Add({x1, y1});
                    candidates.push_back({w * h, box});
                }
        }
    std::sort(candidates.begin(), candidates.end(),
              [](const Candidate& a, const Candidate& b) { return a.area > b.area; });
    constexpr size_t kTries = 64;  // each try walks the lines once
    Rect best;
    for (size_t k = 0; k < candidates.size() && k < kTries; ++k)
        if (!EdgeLines(r, lines, candidates[k].box, tol).empty()) {
            best = candidates[k].box;
            break;
        }
    return best;
}

// One of two level or upright lines ends on the other (a T or an L, not two lines crossing:
// a part drawn over a table crosses its lines but does not end on them).
bool EndsOn(const Shape& p, const Shape& q, double tol) {
    auto on = [tol](Vec2 v, const Shape& s) {
        double dx = std::max({0.0, std::min(s.a.x, s.b.x) - v.x, v.x - std::max(s.a.x, s.b.x)});
        double dy = std::max({0.0, std::min(s.a.y, s.b.y) - v.y, v.y - std::max(s.a.y, s.b.y)});
        return std::hypot(dx, dy) <= tol;
    };
    return on(p.a, q) || on(p.b, q) || on(q.a, p) || on(q.b, p);
}

// What the cells of the title block (and of the boxes round the frame) hold: lettering drawn as
// strokes, a logo. A shape is in a cell when sheet lines run on all four sides of its middle, at
// most a quarter of the frame's height and half its width apart, and it stays within a quarter
// of the cell's height beyond them. Nothing is taken when some other shape runs across a sheet
// line (a part drawn into the title block), for then it is in doubt. Marks them as sheet and
// returns how many.
int LeaveOutCellContents(const Reading& r, const std::vector<size_t>& geometry, std::vector<bool>& sheet,
                         const Rect& frame, double tol) {
    std::vector<const Shape*> rows, columns;
    for (size_t i : geometry) {
        const Shape& s = *r.entries[i].shape;
        if (!sheet[i] || s.kind != ShapeKind::Line) continue;
        if (std::fabs(s.a.y - s.b.y) <= tol) rows.push_back(&s);
        else if (std::fabs(s.a.x - s.b.x) <= tol) columns.push_back(&s);
    }
    constexpr size_t kMostLookups = 50'000'000;  // shapes times sheet lines; beyond, no cells are read
    if ((rows.size() + columns.size()) * geometry.size() > kMostLookups) return 0;
    auto spans = [](double v, double a, double b) { return v >= std::min(a, b) && v <= std::max(a, b); };
    std::vector<size_t> inside;
    for (size_t i : geometry) {
        if (sheet[i]) continue;
        Rect b = BoxOf(*r.entries[i].shape);
        double cx = (b.x0 + b.x1) / 2, cy = (b.y0 + b.y1) / 2;
        double below = -INFINITY, above = INFINITY, left = -INFINITY, right = INFINITY;
        bool crosses = false;
        for (const Shape* s : rows) {
            double y = s->a.y;
            if (y > b.y0 + tol && y < b.y1 - tol && std::max(s->a.x, s->b.x) > b.x0 + tol &&
                std::min(s->a.x, s->b.x) < b.x1 - tol)
                crosses = true;
            if (!spans(cx, s->a.x, s->b.x)) continue;
            if (y <= cy) below = std::max(below, y);
            if (y >= cy) above = std::min(above, y);
        }
        for (const Shape* s : columns) {
            double x = s->a.x;
            if (x > b.x0 + tol && x < b.x1 - tol && std::max(s->a.y, s->b.y) > b.y0 + tol &&
                std::min(s->a.y, s->b.y) < b.y1 - tol)
                crosses = true;
            if (!spans(cy, s->a.y, s->b.y)) continue;
            if (x <= cx) left = std::max(left, x);
            if (x >= cx) right = std::min(right, x);
        }
        double h = above - below, w = right - left, over = 0.25 * h;
        bool cell = h <= 0.25 * frame.H() && w <= 0.5 * frame.W() && b.x0 >= left - over &&
                    b.x1 <= right + over && b.y0 >= below - over && b.y1 <= above + over;
        if (cell) inside.push_back(i);
        else if (crosses) return 0;
    }
    for (size_t i : inside) sheet[i] = true;
    return static_cast<int>(inside.size());
}

bool TextsInside(const Reading& r, const Rect& box) {
    for (const Entry& e : r.entries)
        if (e.shape->kind == ShapeKind::Text && !e.shape->fromDimension && e.shape->a.x > box.x0 &&
            e.shape->a.x < box.x1 && e.shape->a.y > box.y0 && e.shape->a.y < box.y1)
            return true;
    return false;
}

// The trim marks of a sheet: at each of the four corners of the drawing a few short level and
// upright lines (an L, a cross) with nothing else near them, none of them closing a loop, while
// the rest lies between them. They are left out before the border is looked for. Returns how
// many lines.
int LeaveOutTrimMarks(Reading& r) {
    Rect all;
    std::vector<size_t> geometry;
    for (size_t i = 0; i < r.entries.size(); ++i) {
        const Entry& e = r.entries[i];
        if (e.role != Role::Contour && e.role != Role::FreeCircle && e.role != Role::HoleCircle) continue;
        Rect b = BoxOf(*e.shape);
        all.Add({b.x0, b.y0});
        all.Add({b.x1, b.y1});
        geometry.push_back(i);
    }
    if (!all.Valid() || geometry.size() < 12) return 0;
    double corner = 0.25 * std::min(all.W(), all.H());
    double tol = 1e-4 * std::hypot(all.W(), all.H());
    auto axis = [tol](const Shape& s) {
        return s.kind == ShapeKind::Line && !s.closedPolyline &&
               (std::fabs(s.a.x - s.b.x) <= tol || std::fabs(s.a.y - s.b.y) <= tol);
    };
    // The lines wholly within each corner's square, and their box.
    std::vector<size_t> marks[4];
    Rect box[4];
    std::vector<int> cornerOf(r.entries.size(), -1);
    for (size_t i : geometry) {
        const Shape& s = *r.entries[i].shape;
        if (!axis(s)) continue;
        Rect b = BoxOf(s);
        bool left = b.x1 <= all.x0 + corner, right = b.x0 >= all.x1 - corner;
        bool low = b.y1 <= all.y0 + corner, high = b.y0 >= all.y1 - corner;
        int at = left && low ? 0 : right && low ? 1 : left && high ? 2 : right && high ? 3 : -1;
        if (at < 0) continue;
        marks[at].push_back(i);
        box[at].Add({b.x0, b.y0});
        box[at].Add({b.x1, b.y1});
        cornerOf[i] = at;
    }
    int lines = 0;
    for (int k = 0; k < 4; ++k) {
        const auto& m = marks[k];
        if (m.empty() || m.size() > 4) return 0;
        // Some end meets no other end: an L or a cross, not a box.
        std::vector<Vec2> ends;
        bool level = false, upright = false;
        for (size_t i : m) {
            const Shape& s = *r.entries[i].shape;
            ends.push_back(s.a);
            ends.push_back(s.b);
            (std::fabs(s.a.y - s.b.y) <= tol ? level : upright) = true;
        }
        if (!level || !upright) return 0;
        bool open = false;
        for (size_t p = 0; p < ends.size() && !open; ++p) {
            int met = 0;
            for (size_t q = 0; q < ends.size(); ++q)
                if (q != p && Dist(ends[p], ends[q]) <= tol) ++met;
            open = met == 0;
        }
        if (!open) return 0;
        lines += static_cast<int>(m.size());
    }
    // Nothing else comes near a mark, and something lies between them.
    double near = 10 * tol;
    bool inside = false;
    for (size_t i : geometry) {
        if (cornerOf[i] >= 0) continue;
        Rect b = BoxOf(*r.entries[i].shape);
        for (const Rect& m : box)
            if (b.x0 <= m.x1 + near && m.x0 <= b.x1 + near && b.y0 <= m.y1 + near && m.y0 <= b.y1 + near) return 0;
        inside = true;
    }
    if (!inside) return 0;
    for (const auto& m : marks)
        for (size_t i : m) r.entries[i].role = Role::Left;
    r.summary.leftOut += lines;
    char size[64];
    std::snprintf(size, sizeof size, "%.6g x %.6g", all.W(), all.H());
    AddNote(r.summary.notes, "left-out-trim-marks",
            std::string("the trim marks of a sheet ") + size + " left out (" + std::to_string(lines) + " lines)", "");
    return lines;
}

// The sheet's marks in the margin between its edge and the frame: centring, fold, zone and corner
// marks, lines lying outside the frame that start on the sheet's edge or on the frame, or end on
// such a line or it on them (a corner mark's steps, a strip of boxes). Marks them as sheet and
// returns how many; other shapes in the margin stay, so that a part standing beside the frame
// keeps the sheet from being left out.
int LeaveOutMarginMarks(const Reading& r, const std::vector<size_t>& geometry,
                        std::vector<bool>& sheet, const Rect& all, const Rect& frame, double tol) {
    auto onSide = [tol](Vec2 p, const Rect& box) {
        return std::fabs(p.x - box.x0) <= tol || std::fabs(p.x - box.x1) <= tol ||
               std::fabs(p.y - box.y0) <= tol || std::fabs(p.y - box.y1) <= tol;
    };
    std::vector<size_t> margin;
    for (size_t i : geometry) {
        const Shape& s = *r.entries[i].shape;
        if (sheet[i] || s.kind != ShapeKind::Line) continue;
        Rect b = BoxOf(s);
        if (b.x1 <= frame.x0 + tol || b.x0 >= frame.x1 - tol || b.y1 <= frame.y0 + tol ||
            b.y0 >= frame.y1 - tol)
            margin.push_back(i);
    }
    constexpr size_t kMostMarginLines = 4096;  // beyond, the margin is no sheet's
    if (margin.size() > kMostMarginLines) return 0;
    std::vector<bool> mark(margin.size(), false);
    std::vector<const Shape*> marks;  // found so far
    for (size_t k = 0; k < margin.size(); ++k) {
        const Shape& s = *r.entries[margin[k]].shape;
        if (onSide(s.a, all) || onSide(s.b, all) || onSide(s.a, frame) || onSide(s.b, frame)) {
            mark[k] = true;
            marks.push_back(&s);
        }
    }
    for (size_t next = 0; next < marks.size(); ++next)  // each mark once: what meets it joins
        for (size_t k = 0; k < margin.size(); ++k) {
            const Shape& s = *r.entries[margin[k]].shape;
            if (mark[k] || !EndsOn(s, *marks[next], tol)) continue;
            mark[k] = true;
            marks.push_back(&s);
        }
    for (size_t k = 0; k < margin.size(); ++k)
        if (mark[k]) sheet[margin[k]] = true;
    return static_cast<int>(marks.size());
}

}  // namespace

void LeaveOutBorder(Reading& r) {
    LeaveOutTrimMarks(r);
    std::vector<size_t> lines, geometry;
    Rect all;
    for (size_t i = 0; i < r.entries.size(); ++i) {
        const Entry& e = r.entries[i];
        if (e.role != Role::Contour && e.role != Role::FreeCircle && e.role != Role::HoleCircle) continue;
        Rect b = BoxOf(*e.shape);
        if (!b.Valid() && e.shape->kind != ShapeKind::Line) continue;
        all.Add({b.x0, b.y0});
        all.Add({b.x1, b.y1});
        geometry.push_back(i);
        if (e.role == Role::Contour && e.shape->kind == ShapeKind::Line) lines.push_back(i);
    }
    if (!all.Valid() || lines.size() < 4) return;
    double tol = 1e-4 * std::hypot(all.W(), all.H());
    std::vector<size_t> outer = EdgeLines(r, lines, all, tol);
    if (outer.empty()) return;
    std::vector<bool> sheet(r.entries.size(), false);
    for (size_t i : outer) sheet[i] = true;

    // The frame: the box of what is left, when its edges are drawn too.
    Rect inner;
    for (size_t i : geometry)
        if (!sheet[i]) {
            Rect b = BoxOf(*r.entries[i].shape);
            inner.Add({b.x0, b.y0});
            inner.Add({b.x1, b.y1});
        }
    if (!inner.Valid()) {
        // A rectangle and nothing else is the part, unless it is a sheet of a standard size
        // holding texts (and maybe a table, already left out), or a standard sheet's frame
        // holding the table of a form: an empty form.
        const bool form = StandardFrame(all) && HasNoteCode(r.summary.notes, "left-out-table");
        if (!(StandardSheet(all) || form) || !TextsInside(r, all)) return;
        for (size_t i : outer) r.entries[i].role = Role::Left;
        r.summary.leftOut += static_cast<int>(outer.size());
        char size[64];
        std::snprintf(size, sizeof size, "%.6g x %.6g", all.W(), all.H());
        AddNote(r.summary.notes, "left-out-empty-sheet",
                std::string("an empty sheet: a border ") + size + " holding only texts left out (" +
                    std::to_string(outer.size()) + " lines)",
                "");
        return;
    }
    std::vector<size_t> rest;
    for (size_t i : lines)
        if (!sheet[i]) rest.push_back(i);
    std::vector<size_t> frameLines = EdgeLines(r, rest, inner, tol);
    bool frame = !frameLines.empty() && inner.W() > 0.8 * all.W() && inner.H() > 0.8 * all.H();
    if (!frame) {
        // Something stands outside the frame (a strip of boxes on the binding side): the frame
        // is then the largest rectangle drawn by long lines.
        Rect found = FrameOfLongLines(r, rest, all, tol);
        if (found.Valid()) {
            inner = found;
            frameLines = EdgeLines(r, rest, inner, tol);
            frame = !frameLines.empty();
        }
    }
    // The rectangle round everything may itself be a sheet's frame, drawn without the sheet's
    // edge (a template of a frame and its title block); it is taken for one only with a title
    // block in it.
    const bool frameBySize = !frame && StandardFrame(all);
    if (frameBySize) {
        inner = all;
        frameLines = outer;
        frame = true;
    }
    if (frame)
        for (size_t i : frameLines) sheet[i] = true;
    Rect edge = frame ? inner : all;
    const double clear = 0.01 * std::min(edge.W(), edge.H());
    int marginLines = 0;
    if (frame && !frameBySize) {
        marginLines = LeaveOutMarginMarks(r, geometry, sheet, all, edge, tol);
        // The frame drawn twice (a thick frame line): a rectangle of long lines just inside it.
        std::vector<size_t> inside;
        for (size_t i : lines)
            if (!sheet[i]) inside.push_back(i);
        Rect twice = FrameOfLongLines(r, inside, edge, tol);
        if (twice.Valid() && twice.x0 - edge.x0 < clear && edge.x1 - twice.x1 < clear &&
            twice.y0 - edge.y0 < clear && edge.y1 - twice.y1 < clear) {
            for (size_t i : EdgeLines(r, inside, twice, tol)) sheet[i] = true;
            edge = twice;
        }
    }
    // Without a frame only a standard size makes it a sheet, title block or not.
    bool standard = StandardSheet(all);
    if (!frame && !standard) return;

    // The title block: lines joined end to end into groups, those that touch the frame's edges.
    std::vector<size_t> loose;
    for (size_t i : lines)
        if (!sheet[i]) loose.push_back(i);
    std::vector<size_t> parent(loose.size());
    std::iota(parent.begin(), parent.end(), 0);
    std::unordered_map<CellKey, std::vector<size_t>, CellHash> ends;
    for (size_t k = 0; k < loose.size(); ++k) {
        const Shape& s = *r.entries[loose[k]].shape;
        for (Vec2 p : {s.a, s.b}) {
            for (const CellKey& key : CellsAround(p)) {
                auto it = ends.find(key);
                if (it == ends.end()) continue;
                for (size_t other : it->second) {
                    const Shape& o = *r.entries[loose[other]].shape;
                    if (Dist(o.a, p) <= kJoin || Dist(o.b, p) <= kJoin)
                        parent[Root(parent, k)] = Root(parent, other);
                }
            }
            ends[CellAt(p)].push_back(k);
        }
    }
    // Lines of a grid also meet where one ends on another (the rows and columns of a title block).
    {
        namespace bgi = boost::geometry::index;
        using BPoint = boost::geometry::model::point<double, 2, boost::geometry::cs::cartesian>;
        using BBox = boost::geometry::model::box<BPoint>;
        auto axis = [&](const Shape& s) {
            return std::fabs(s.a.x - s.b.x) <= tol || std::fabs(s.a.y - s.b.y) <= tol;
        };
        auto boxOf = [](const Shape& s, double grow) {
            return BBox{{std::min(s.a.x, s.b.x) - grow, std::min(s.a.y, s.b.y) - grow},
                        {std::max(s.a.x, s.b.x) + grow, std::max(s.a.y, s.b.y) + grow}};
        };
        std::vector<std::pair<BBox, size_t>> boxes;
        for (size_t k = 0; k < loose.size(); ++k)
            if (axis(*r.entries[loose[k]].shape)) boxes.emplace_back(boxOf(*r.entries[loose[k]].shape, 0), k);
        bgi::rtree<std::pair<BBox, size_t>, bgi::quadratic<16>> index(boxes.begin(), boxes.end());
        size_t budget = 64 * boxes.size() + 100000;  // stacked copies would make it quadratic
        for (const auto& [box, k] : boxes) {
            const Shape& s = *r.entries[loose[k]].shape;
            for (auto it = index.qbegin(bgi::intersects(boxOf(s, tol))); it != index.qend() && budget > 0;
                 ++it, --budget)
                if (Root(parent, k) != Root(parent, it->second) &&
                    EndsOn(s, *r.entries[loose[it->second]].shape, tol))
                    parent[Root(parent, k)] = Root(parent, it->second);
        }
    }
    auto touches = [&](Vec2 p) {
        return std::fabs(p.x - edge.x0) <= tol || std::fabs(p.x - edge.x1) <= tol ||
               std::fabs(p.y - edge.y0) <= tol || std::fabs(p.y - edge.y1) <= tol;
    };
    std::vector<bool> touching(loose.size(), false);
    for (size_t k = 0; k < loose.size(); ++k) {
        const Shape& s = *r.entries[loose[k]].shape;
        if (touches(s.a) || touches(s.b)) touching[Root(parent, k)] = true;
    }
    int titleLines = 0;
    std::vector<const Shape*> level, upright;
    for (size_t k = 0; k < loose.size(); ++k)
        if (touching[Root(parent, k)]) {
            sheet[loose[k]] = true;
            ++titleLines;
            const Shape& s = *r.entries[loose[k]].shape;
            if (std::fabs(s.a.y - s.b.y) <= tol) level.push_back(&s);
            else if (std::fabs(s.a.x - s.b.x) <= tol) upright.push_back(&s);
        }
    // An empty title block's field: a group of level and upright lines standing in a corner of
    // the frame, within 1 % of its size of both sides there, and holding texts.
    {
        std::unordered_map<size_t, Rect> boxes;
        std::unordered_map<size_t, bool> square;
        for (size_t k = 0; k < loose.size(); ++k) {
            size_t root = Root(parent, k);
            if (touching[root]) continue;
            const Shape& s = *r.entries[loose[k]].shape;
            boxes[root].Add(s.a), boxes[root].Add(s.b);
            bool axis = std::fabs(s.a.x - s.b.x) <= tol || std::fabs(s.a.y - s.b.y) <= tol;
            auto [it, added] = square.try_emplace(root, axis);
            if (!added) it->second = it->second && axis;
        }
        std::unordered_map<size_t, bool> field;
        for (const auto& [root, b] : boxes) {
            bool low = b.y0 - edge.y0 < clear, high = edge.y1 - b.y1 < clear;
            bool left = b.x0 - edge.x0 < clear, right = edge.x1 - b.x1 < clear;
            field[root] =
                square[root] && b.Valid() && (low || high) && (left || right) && TextsInside(r, b);
        }
        for (size_t k = 0; k < loose.size(); ++k)
            if (field[Root(parent, k)]) {
                sheet[loose[k]] = true;
                ++titleLines;
            }
    }
    // A title block or a form is a grid: three or more lines, a level and an upright one of them
    // meeting (bend lines across a blank run side by side).
    auto meet = [tol](const Shape& h, const Shape& v) {
        return v.a.x >= std::min(h.a.x, h.b.x) - tol && v.a.x <= std::max(h.a.x, h.b.x) + tol &&
               h.a.y >= std::min(v.a.y, v.b.y) - tol && h.a.y <= std::max(v.a.y, v.b.y) + tol;
    };
    bool grid = false;
    if (titleLines >= 3)
        for (size_t i = 0; i < level.size() && i < 4096 && !grid; ++i)
            for (size_t j = 0; j < upright.size() && j < 4096 && !grid; ++j) grid = meet(*level[i], *upright[j]);
    if (frameBySize && !grid) return;
    int held = titleLines > 0 ? LeaveOutCellContents(r, geometry, sheet, edge, tol) : 0;
    bool texts = TextsInside(r, edge);
    if (!((frame || standard) && (titleLines > 0 || texts || standard))) return;

    // What remains is the part: there must be some, well clear of the frame.
    Rect part;
    for (size_t i : geometry)
        if (!sheet[i]) {
            Rect b = BoxOf(*r.entries[i].shape);
            part.Add({b.x0, b.y0});
            part.Add({b.x1, b.y1});
        }
    // An empty sheet: a frame with its title block (or of a standard size), or a sheet of a
    // standard size with a title block and no frame, and nothing drawn on it holds no part, so
    // nothing of it is dimensioned.
    bool empty = !part.Valid();
    if (empty && !(frame && (titleLines > 0 || standard)) && !(standard && grid)) return;
    if (!empty && (part.x0 - edge.x0 < clear || edge.x1 - part.x1 < clear || part.y0 - edge.y0 < clear ||
                   edge.y1 - part.y1 < clear))
        return;
    int left = 0;
    for (size_t i = 0; i < r.entries.size(); ++i)
        if (sheet[i]) {
            r.entries[i].role = Role::Left;
            ++left;
        }
    r.summary.leftOut += left;
    if (frame) {
        r.framed = true;
        r.frame[0] = edge.x0, r.frame[1] = edge.y0, r.frame[2] = edge.x1, r.frame[3] = edge.y1;
    }
    char size[64];
    std::snprintf(size, sizeof size, "%.6g x %.6g", all.W(), all.H());
    AddNote(r.summary.notes, empty ? "left-out-empty-sheet" : "left-out-border",
            std::string(empty ? "an empty sheet: a border " : "a border ") + size + (frame ? " with its frame" : "") +
                (marginLines > 0 ? ", " + std::to_string(marginLines) + " lines in its margin" : "") +
                (titleLines > 0 ? " and a title block of " + std::to_string(titleLines) + " lines" : "") +
                (held > 0 ? " (" + std::to_string(held) + (held == 1 ? " shape" : " shapes") + " drawn in its cells)" : "") +
                " left out (" + std::to_string(left) + " lines)",
            "");
}

}  // namespace drawingio::reading

namespace drawingio::reading {

namespace {

bool AxisLine(const Piece& p) { return !p.arc && (p.a.x == p.b.x || p.a.y == p.b.y); }

}  // namespace

// A lone title box beside the part: a closed rectangle holding two or more texts and the lines of
// its table (open runs of level and upright lines), and no circle, arc or other outline, while
// other part geometry lies outside it. It is left out, so that it makes no second view.
void LeaveOutTitleBoxes(Reading& r) {
    if (r.chains.size() < 2) return;
    std::vector<Vec2> texts, circles;
    for (const Entry& e : r.entries) {
        if (e.shape->kind == ShapeKind::Text && !e.shape->fromDimension) texts.push_back(e.shape->a);
        if (e.role == Role::FreeCircle || e.role == Role::HoleCircle) circles.push_back(e.shape->centre);
    }
    if (texts.size() < 2) return;
    std::vector<bool> drop(r.chains.size(), false);
    int boxes = 0;
    for (size_t i = 0; i < r.chains.size(); ++i) {
        const Chain& c = r.chains[i];
        if (!c.closed || c.pieces.size() != 4 ||
            !std::all_of(c.pieces.begin(), c.pieces.end(), AxisLine))
            continue;
        Rect box;
        for (const Piece& p : c.pieces) box.Add(p.a);
        if (!box.Valid()) continue;
        auto inside = [&](Vec2 p) { return p.x > box.x0 && p.x < box.x1 && p.y > box.y0 && p.y < box.y1; };
        auto within = [&](Vec2 p) {
            return p.x >= box.x0 && p.x <= box.x1 && p.y >= box.y0 && p.y <= box.y1;
        };
        if (std::count_if(texts.begin(), texts.end(), inside) < 2) continue;
        if (std::any_of(circles.begin(), circles.end(), within)) continue;
        std::vector<size_t> table;
        bool other = false, outside = false;
        for (size_t j = 0; j < r.chains.size() && !other; ++j) {
            if (j == i) continue;
            const Chain& t = r.chains[j];
            bool in = std::all_of(t.pieces.begin(), t.pieces.end(),
                                  [&](const Piece& p) { return within(p.a) && within(p.b); });
            if (!in) {
                outside = true;
                continue;
            }
            if (t.closed || !std::all_of(t.pieces.begin(), t.pieces.end(), AxisLine)) other = true;
            else table.push_back(j);
        }
        if (other || !outside || table.empty()) continue;
        drop[i] = true;
        for (size_t j : table) drop[j] = true;
        ++boxes;
    }
    if (boxes == 0) return;
    std::vector<Chain> kept;
    for (size_t i = 0; i < r.chains.size(); ++i)
        if (!drop[i]) kept.push_back(std::move(r.chains[i]));
    r.chains = std::move(kept);
    AddNote(r.summary.notes, "left-out-title-box",
            std::to_string(boxes) + (boxes == 1 ? " title box" : " title boxes") +
                " beside the part left out: a rectangle of texts and table lines");
}

}  // namespace drawingio::reading
