// The state the recognition steps share: an entry per shape with what it is to the part, and
// the holes and chains the steps have made so far.
#include "Reading.h"

namespace drawingio::reading {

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
    if (p.arc) {
        p.centre = s.centre;
        p.radius = s.radius;
        p.kind = VEX_FIG_ARC;
    }
    return p;
}

}  // namespace drawingio::reading
