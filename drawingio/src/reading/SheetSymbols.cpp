// Symbols drawn on a framed sheet, not on the part: a general surface-roughness mark in the
// corner, a short underline beside a note. Once a border with its frame is left out, what remains
// is gathered into groups of shapes whose boxes touch (within 2 % of the frame); the largest is
// the part. A smaller group is a symbol and is left out, with a note, when it is drawn with lines
// and arcs only and does not close (no circle, no closed polyline, an end meeting nothing), is at
// most a quarter of the part's size and a tenth of the frame's, stands in the sheet's margin zone
// (within a tenth of the frame's size from its edge) and is well clear of the part (5 % of the
// frame). A drawing without a frame keeps every group: there small parts of a sheet of parts stay.
#include "Geometry.h"
#include "Reading.h"

#include <boost/geometry.hpp>
#include <boost/geometry/index/rtree.hpp>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <numeric>

namespace drawingio::reading {

namespace {

struct Box {
    double x0 = INFINITY, y0 = INFINITY, x1 = -INFINITY, y1 = -INFINITY;
    void Add(Vec2 p) {
        if (!std::isfinite(p.x) || !std::isfinite(p.y)) return;
        x0 = std::min(x0, p.x), y0 = std::min(y0, p.y), x1 = std::max(x1, p.x), y1 = std::max(y1, p.y);
    }
    void Add(const Box& b) {
        if (b.x0 > b.x1) return;
        Add(Vec2{b.x0, b.y0});
        Add(Vec2{b.x1, b.y1});
    }
    double Diagonal() const { return x0 > x1 ? 0.0 : std::hypot(x1 - x0, y1 - y0); }
};

// The shape's own extent: an arc's ends and the quadrant points it passes.
Box ExtentOf(const Shape& s) {
    Box b;
    if (s.kind == ShapeKind::Circle) {
        b.Add(Vec2{s.centre.x - s.radius, s.centre.y - s.radius});
        b.Add(Vec2{s.centre.x + s.radius, s.centre.y + s.radius});
    } else if (s.kind == ShapeKind::Arc) {
        b.Add(s.a);
        b.Add(s.b);
        double sweep = std::remainder(s.end - s.start - M_PI, 2 * M_PI) + M_PI;
        for (int q = 0; q < 4; ++q) {
            double angle = q * M_PI / 2;
            double from = std::remainder(angle - s.start - M_PI, 2 * M_PI) + M_PI;
            if (from <= sweep)
                b.Add(Vec2{s.centre.x + s.radius * std::cos(angle), s.centre.y + s.radius * std::sin(angle)});
        }
    } else {
        b.Add(s.a);
        b.Add(s.b);
    }
    return b;
}

double Gap(const Box& p, const Box& q) {
    double dx = std::max({0.0, q.x0 - p.x1, p.x0 - q.x1});
    double dy = std::max({0.0, q.y0 - p.y1, p.y0 - q.y1});
    return std::hypot(dx, dy);
}

size_t Root(std::vector<size_t>& parent, size_t i) {
    while (parent[i] != i) i = parent[i] = parent[parent[i]];
    return i;
}

}  // namespace

void LeaveOutSheetSymbols(Reading& r) {
    if (!r.framed) return;
    Box frame;
    frame.Add(Vec2{r.frame[0], r.frame[1]});
    frame.Add(Vec2{r.frame[2], r.frame[3]});
    double size = std::min(frame.x1 - frame.x0, frame.y1 - frame.y0);
    if (!(size > 0)) return;

    std::vector<size_t> shapes;
    std::vector<Box> boxes;
    for (size_t i = 0; i < r.entries.size(); ++i) {
        const Entry& e = r.entries[i];
        if (e.role != Role::Contour && e.role != Role::FreeCircle && e.role != Role::HoleCircle &&
            e.role != Role::CentreLine && e.role != Role::PitchArc)
            continue;
        Box b = ExtentOf(*e.shape);
        if (b.x0 > b.x1) continue;
        shapes.push_back(i);
        boxes.push_back(b);
    }
    if (shapes.empty()) return;

    // Groups of shapes whose boxes come within 2 % of the frame of each other.
    namespace bgi = boost::geometry::index;
    using BPoint = boost::geometry::model::point<double, 2, boost::geometry::cs::cartesian>;
    using BBox = boost::geometry::model::box<BPoint>;
    double near = 0.02 * size;
    std::vector<std::pair<BBox, size_t>> indexed;
    indexed.reserve(shapes.size());
    for (size_t k = 0; k < shapes.size(); ++k)
        indexed.emplace_back(BBox{{boxes[k].x0, boxes[k].y0}, {boxes[k].x1, boxes[k].y1}}, k);
    bgi::rtree<std::pair<BBox, size_t>, bgi::quadratic<16>> index(indexed.begin(), indexed.end());
    std::vector<size_t> parent(shapes.size());
    std::iota(parent.begin(), parent.end(), 0);
    // Shapes packed densely (a pocket of thousands of lines) would make this quadratic; past the
    // budget nothing is left out.
    size_t budget = 256 * shapes.size() + 1000000;
    for (size_t k = 0; k < shapes.size(); ++k) {
        BBox grown{{boxes[k].x0 - near, boxes[k].y0 - near}, {boxes[k].x1 + near, boxes[k].y1 + near}};
        for (auto it = index.qbegin(bgi::intersects(grown)); it != index.qend(); ++it) {
            if (budget-- == 0) return;
            parent[Root(parent, k)] = Root(parent, it->second);
        }
    }
    std::vector<Box> groupBox(shapes.size());
    std::vector<std::vector<size_t>> members(shapes.size());
    for (size_t k = 0; k < shapes.size(); ++k) {
        size_t g = Root(parent, k);
        groupBox[g].Add(boxes[k]);
        members[g].push_back(k);
    }
    size_t part = 0;
    for (size_t g = 0; g < shapes.size(); ++g)
        if (groupBox[g].Diagonal() > groupBox[part].Diagonal()) part = g;
    const Box& partBox = groupBox[part];

    // A symbol as the frame sees it: small, in the margin zone, drawn with lines and arcs that
    // do not close.
    auto symbol = [&](size_t g) {
        const Box& box = groupBox[g];
        double diagonal = box.Diagonal();
        if (diagonal > 0.1 * size) return false;
        double fromEdge = std::min({box.x0 - frame.x0, frame.x1 - box.x1, box.y0 - frame.y0, frame.y1 - box.y1});
        if (fromEdge < 0 || fromEdge > 0.1 * size) return false;
        std::vector<Vec2> ends;
        for (size_t k : members[g]) {
            const Shape& s = *r.entries[shapes[k]].shape;
            if ((s.kind != ShapeKind::Line && s.kind != ShapeKind::Arc) || s.closedPolyline) return false;
            ends.push_back(s.a);
            ends.push_back(s.b);
        }
        double meet = std::max(kJoin, 1e-3 * diagonal);
        for (size_t p = 0; p < ends.size(); ++p) {
            int met = 0;
            for (size_t q = 0; q < ends.size(); ++q)
                if (q != p && Dist(ends[p], ends[q]) <= meet) ++met;
            if (met == 0) return true;
        }
        return false;
    };
    // When the largest group is such a symbol the sheet holds no part (an empty sheet with its
    // general roughness mark), and every symbol goes.
    const bool noPart = symbol(part);

    for (size_t g = 0; g < shapes.size(); ++g) {
        if (members[g].empty() || (g == part && !noPart)) continue;
        const Box& box = groupBox[g];
        if (!noPart && (box.Diagonal() > 0.25 * partBox.Diagonal() || Gap(box, partBox) < 0.05 * size)) continue;
        if (!symbol(g)) continue;
        for (size_t k : members[g]) r.entries[shapes[k]].role = Role::Left;
        r.summary.leftOut += static_cast<int>(members[g].size());
        char text[160];
        std::snprintf(text, sizeof text,
                      "a symbol drawn in the sheet's margin (%zu shape%s, %.4g x %.4g) left out",
                      members[g].size(), members[g].size() == 1 ? "" : "s", box.x1 - box.x0,
                      box.y1 - box.y0);
        char where[64];
        std::snprintf(where, sizeof where, "(%.6g, %.6g)", box.x0, box.y0);
        AddNote(r.summary.notes, "left-out-sheet-symbol", text, where);
    }
}

}  // namespace drawingio::reading
