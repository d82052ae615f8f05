// Corner features: in a chain, an arc between two lines and tangent to both is a fillet, and a
// line between two lines that cuts off a corner with equal legs (each line at least twice the
// leg) is a chamfer. The neighbouring lines are then run on to the sharp corner they cut off, as the host
// holds them, so that dimensions measure to that corner and the chamfer legs can be found.
#include "Geometry.h"
#include "Reading.h"

#include <algorithm>

namespace drawingio::reading {

namespace {

constexpr double kTangent = 1e-6;  // sine of the angle still taken as tangent

// Where the infinite lines of two pieces meet; false when they are parallel.
bool Intersect(const Piece& p, const Piece& n, Vec2& at) {
    Vec2 d1{p.b.x - p.a.x, p.b.y - p.a.y}, d2{n.b.x - n.a.x, n.b.y - n.a.y};
    double den = Cross(d1, d2);
    double l1 = std::hypot(d1.x, d1.y), l2 = std::hypot(d2.x, d2.y);
    if (l1 <= 0 || l2 <= 0 || std::fabs(den) <= 1e-9 * l1 * l2) return false;
    Vec2 w{n.a.x - p.a.x, n.a.y - p.a.y};
    double t = Cross(w, d2) / den;
    at = {p.a.x + d1.x * t, p.a.y + d1.y * t};
    return true;
}

// Tangent direction of an oriented arc at one of its points.
Vec2 ArcTangent(const Piece& arc, Vec2 at) {
    Vec2 r = Unit(arc.centre, at);
    return arc.clockwise ? Vec2{r.y, -r.x} : Vec2{-r.y, r.x};
}

bool Tangent(Vec2 lineDir, Vec2 arcDir) {
    return Dot(lineDir, arcDir) > 0 && std::fabs(Cross(lineDir, arcDir)) <= kTangent;
}

// Whether the corner lies ahead of p's end and behind n's start, and the moved lines keep
// their direction.
bool CornerFits(const Piece& p, const Piece& n, Vec2 corner) {
    Vec2 dp = Unit(p.a, p.b), dn = Unit(n.a, n.b);
    if (Dot({corner.x - p.b.x, corner.y - p.b.y}, dp) < -kJoin) return false;
    if (Dot({n.a.x - corner.x, n.a.y - corner.y}, dn) < -kJoin) return false;
    if (Dot({corner.x - p.a.x, corner.y - p.a.y}, dp) <= kJoin) return false;
    if (Dot({n.b.x - corner.x, n.b.y - corner.y}, dn) <= kJoin) return false;
    return true;
}

struct FeatureCount {
    int fillets = 0, chamfers = 0;
};

FeatureCount CornersOf(Chain& chain) {
    FeatureCount count;
    std::vector<Piece>& ps = chain.pieces;
    size_t n = ps.size();
    if (n < 3) return count;
    std::vector<Piece> original = ps;
    auto neighbour = [&](size_t i, int step) -> long {
        long j = static_cast<long>(i) + step;
        if (j < 0 || j >= static_cast<long>(n)) {
            if (!chain.closed) return -1;
            j = (j + static_cast<long>(n)) % static_cast<long>(n);
        }
        return j;
    };
    for (size_t i = 0; i < n; ++i) {
        long pi = neighbour(i, -1), ni = neighbour(i, +1);
        if (pi < 0 || ni < 0 || pi == ni || pi == static_cast<long>(i)) continue;
        Piece& prev = ps[static_cast<size_t>(pi)];
        Piece& next = ps[static_cast<size_t>(ni)];
        if (prev.arc || next.arc || prev.kind != VEX_FIG_LINE || next.kind != VEX_FIG_LINE) continue;
        const Piece& op = original[static_cast<size_t>(pi)];
        const Piece& on = original[static_cast<size_t>(ni)];
        const Piece& self = original[i];
        Vec2 corner;
        if (!Intersect(op, on, corner)) continue;
        if (!CornerFits(prev, next, corner)) continue;
        if (self.arc) {
            if (!Tangent(Unit(op.a, op.b), ArcTangent(self, self.a))) continue;
            if (!Tangent(Unit(on.a, on.b), ArcTangent(self, self.b))) continue;
            ps[i].kind = VEX_FIG_FILLET;
            ++count.fillets;
        } else {
            double l1 = Dist(corner, self.a), l2 = Dist(corner, self.b);
            if (l1 <= kJoin || std::fabs(l1 - l2) >= kJoin * std::max(1.0, l1)) continue;
            // A chamfer cuts a corner between two clearly longer lines: each neighbour at least
            // twice the leg, so that a polygon's own sides (a hexagon) are never chamfers.
            if (2 * l1 > Dist(op.a, op.b) || 2 * l1 > Dist(on.a, on.b)) continue;
            ps[i].kind = VEX_FIG_CHAMFER;
            ++count.chamfers;
        }
        prev.b = corner;
        next.a = corner;
    }
    return count;
}

}  // namespace

void RecogniseCorners(Reading& r) {
    if (!r.options.cornerFeatures) return;
    for (Chain& chain : r.chains) {
        FeatureCount f = CornersOf(chain);
        r.summary.fillets += f.fillets;
        r.summary.chamfers += f.chamfers;
    }
}

}  // namespace drawingio::reading
