// The state the recognition steps share: an entry per shape with what it is to the part, and
// the holes and chains the steps have made so far.
#include "Reading.h"
#include "Geometry.h"

#include <map>

namespace drawingio::reading {

// Keeps references to the drawing and options, and each entry points into expanded.shapes, so all
// of these must outlive the reading and the shapes must not move. Texts start as Contour too,
// until SortOutNonPart sets them to Left.
Reading::Reading(const DxfDrawing& d, const ExpandResult& expanded, const BuildOptions& o)
    : drawing(d), options(o) {
    summary.skipped = expanded.skipped;
    entries.reserve(expanded.shapes.size());
    for (const Shape& s : expanded.shapes) {
        Entry e;
        e.shape = &s;
        e.role = s.kind == ShapeKind::Point    ? Role::Point
                 : s.kind == ShapeKind::Circle ? Role::FreeCircle
                                               : Role::Contour;
        entries.push_back(e);
    }
}

int32_t Reading::HostLayer(int32_t name) {
    auto it = hostLayer_.find(name);
    if (it != hostLayer_.end()) return it->second;
    int32_t n = HostLayerOfName(drawing.Name(name));
    hostLayer_.emplace(name, n);
    return n;
}

size_t Reading::GroupEnd(size_t i) const {
    const Shape& s = *entries[i].shape;
    size_t j = i + 1;
    if (!s.polylinePiece) return j;
    // Only neighbouring entries are compared, so a polyline's pieces must stay together in file
    // order. With entries 4 to 6 in one group, GroupEnd(4) is 7.
    while (j < entries.size() && entries[j].shape->polylinePiece &&
           entries[j].shape->group == s.group)
        ++j;
    return j;
}

Piece PieceOf(const Shape& s) {
    Piece p;
    p.arc = s.kind == ShapeKind::Arc;
    p.a = s.a;
    p.b = s.b;
    p.flattened = s.fromSpline || s.fromEllipse;
    // A line keeps zero centre and radius and the default VEX_FIG_LINE kind.
    if (p.arc) {
        p.centre = s.centre;
        p.radius = s.radius;
        p.kind = VEX_FIG_ARC;
    }
    return p;
}

int DropChains(Reading& r, const std::vector<bool>& drop) {
    // The shapes by their first end; a piece may run either way along its shape.
    std::map<std::pair<double, double>, std::vector<size_t>> byEnd;
    for (size_t e = 0; e < r.entries.size(); ++e) {
        const Entry& en = r.entries[e];
        if (en.role == Role::Contour && (en.shape->kind == ShapeKind::Line || en.shape->kind == ShapeKind::Arc))
            byEnd[{en.shape->a.x, en.shape->a.y}].push_back(e);
    }
    std::vector<Chain> kept;
    int pieces = 0;
    for (size_t i = 0; i < r.chains.size(); ++i) {
        // Chains past the end of a shorter drop list are kept.
        if (i >= drop.size() || !drop[i]) {
            kept.push_back(std::move(r.chains[i]));
            continue;
        }
        for (const Piece& p : r.chains[i].pieces) {
            ++pieces;
            // A shape chained in reverse has its first end at p.b, so both ends are looked up, by
            // exact coordinates.
            for (Vec2 from : {p.a, p.b}) {
                auto it = byEnd.find({from.x, from.y});
                if (it == byEnd.end()) continue;
                Vec2 to = from.x == p.a.x && from.y == p.a.y ? p.b : p.a;
                // Several shapes can start at one point; the far end, within kJoin, picks out
                // those this piece covers, doubles included.
                for (size_t e : it->second)
                    if (Dist(r.entries[e].shape->b, to) <= kJoin) r.entries[e].role = Role::Left;
            }
        }
    }
    // Later chains move down, so chain indexes taken before the call no longer fit.
    r.chains = std::move(kept);
    r.summary.leftOut += pieces;
    return pieces;
}

}  // namespace drawingio::reading
