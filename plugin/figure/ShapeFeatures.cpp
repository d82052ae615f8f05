// Slots, windows and notches read from the closed contours of a view. A contour's elements are
// first walked into runs: adjacent lines on one straight line are one run, adjacent arcs about
// one centre with one radius are one run. A feature is then a fixed sequence of runs with the
// sizes, angles and tangencies its shape demands, compared within a small part of its size.
#include "figure/ShapeFeatures.h"

#include "figure/BoundedInt.h"

#include <algorithm>
#include <cmath>
#include <optional>

namespace {

constexpr int32_t kHoleAttribute = 0;
constexpr int32_t kCentreLineAttribute = 5;
// Directions agree within this many radians; lengths within this part of the feature's size.
constexpr double kAngleTolerance = 1e-3;
constexpr double kSizeTolerance = 1e-4;
// An arc fitted to a polygon's run (a half circle of a slot's end) is taken within this part
// of its radius and within this many radians of its turn.
constexpr double kFitTolerance = 0.02;
constexpr double kFitAngle = 0.05;

FigPoint Minus(FigPoint a, FigPoint b) { return {a.x - b.x, a.y - b.y}; }
FigPoint Plus(FigPoint a, FigPoint b) { return {a.x + b.x, a.y + b.y}; }
FigPoint Times(FigPoint a, double k) { return {a.x * k, a.y * k}; }
double Dot(FigPoint a, FigPoint b) { return a.x * b.x + a.y * b.y; }
double CrossOf(FigPoint a, FigPoint b) { return a.x * b.y - a.y * b.x; }
double Length(FigPoint a) { return std::hypot(a.x, a.y); }
double Distance(FigPoint a, FigPoint b) { return Length(Minus(a, b)); }
FigPoint Unit(FigPoint a) {
    const double l = Length(a);
    return l > 0.0 ? FigPoint{a.x / l, a.y / l} : FigPoint{};
}
FigPoint Middle(FigPoint a, FigPoint b) { return {(a.x + b.x) / 2, (a.y + b.y) / 2}; }

// A line or an arc of a closed contour, as the contour runs.
struct Run {
    bool arc = false;
    FigPoint from, to;
    FigPoint centre;      // arcs
    double radius = 0.0;  // arcs
    double sweep = 0.0;   // arcs: how far it turns, in radians, without sign
    bool ccw = true;      // arcs: whether it turns counter-clockwise from `from` to `to`
    // Its elements: count of them in outline order from first on (round the end of the loop).
    size_t first = 0, count = 1;

    double Span() const { return Distance(from, to); }
    FigPoint Direction() const { return Unit(Minus(to, from)); }
};

struct Tolerance {
    double size = 0.0;   // lengths
    double angle = kAngleTolerance;
    bool Same(double a, double b) const { return std::fabs(a - b) <= size; }
    bool SameAngle(double a, double b) const { return std::fabs(a - b) <= angle; }
};

// x taken round to [0, 2 pi): at most two subtractions for what atan2 differences give.
double Turn(double x) {
    const double pi = Pi();
    if (x >= 0.0 && x < 8 * pi) {
        if (x >= 4 * pi) x -= 4 * pi;
        if (x >= 2 * pi) x -= 2 * pi;
        return x;
    }
    return std::fmod(x, 2 * pi);
}

double ArcSweepOf(const VexFigure& f) {
    const double pi = Pi();
    double s = std::atan2(f.u.arc.sy - f.u.arc.cy, f.u.arc.sx - f.u.arc.cx);
    double e = std::atan2(f.u.arc.ey - f.u.arc.cy, f.u.arc.ex - f.u.arc.cx);
    if (f.direction == VEX_ARC_CLOCKWISE) std::swap(s, e);
    double sweep = Turn(e - s + 4 * pi);
    if (sweep < 1e-12) sweep = 2 * pi;
    return sweep;
}

// The element's two ends and, for an arc, its circle; false for what a feature never holds.
bool PieceOf(const VexFigure& f, Run& piece) {
    switch (f.kind) {
    case VEX_FIG_LINE:
    case VEX_FIG_CHAMFER:
        piece.arc = false;
        piece.from = {f.u.line.x1, f.u.line.y1};
        piece.to = {f.u.line.x2, f.u.line.y2};
        return true;
    case VEX_FIG_ARC:
    case VEX_FIG_FILLET:
        piece.arc = true;
        piece.from = {f.u.arc.sx, f.u.arc.sy};
        piece.to = {f.u.arc.ex, f.u.arc.ey};
        piece.centre = {f.u.arc.cx, f.u.arc.cy};
        piece.radius = f.u.arc.r;
        piece.sweep = ArcSweepOf(f);
        piece.ccw = f.direction != VEX_ARC_CLOCKWISE;
        return true;
    default: return false;
    }
}

// A closed contour's elements, their figures (lines stopping where a fillet or chamfer of the
// outline starts, as the outline runs) and its runs.
struct Loop {
    std::vector<int32_t> elements;
    std::vector<VexFigure> figures;
    std::vector<Run> runs;
};

// The contour's elements as runs in its order, each running from where the one before ends;
// none when the contour is no clean loop of lines and arcs.
std::optional<Loop> RunsOf(const std::vector<int32_t>& elements, const std::vector<VexFigure>& figures, double& size) {
    Loop loop{elements, figures, {}};
    std::vector<Run> pieces;
    for (size_t i = 0; i < elements.size(); ++i) {
        Run piece;
        if (!PieceOf(figures[i], piece)) return std::nullopt;
        piece.first = i;
        pieces.push_back(piece);
    }
    if (pieces.size() < 2) return std::nullopt;
    double x0 = pieces[0].from.x, x1 = x0, y0 = pieces[0].from.y, y1 = y0;
    for (const Run& p : pieces)
        for (FigPoint q : {p.from, p.to}) {
            x0 = std::min(x0, q.x), x1 = std::max(x1, q.x);
            y0 = std::min(y0, q.y), y1 = std::max(y1, q.y);
        }
    size = std::max(x1 - x0, y1 - y0);
    if (!(size > 0.0) || !std::isfinite(size)) return std::nullopt;
    const double joint = kSizeTolerance * size;
    const size_t n = pieces.size();
    // The host holds a fillet's or a chamfer's neighbouring lines running on to the sharp corner
    // it cuts off: here they stop where it starts and ends, as the outline runs.
    for (size_t i = 0; i < n; ++i) {
        const int kind = loop.figures[i].kind;
        if (kind != VEX_FIG_FILLET && kind != VEX_FIG_CHAMFER) continue;
        Run& before = pieces[(i + n - 1) % n];
        Run& cut = pieces[i];
        Run& after = pieces[(i + 1) % n];
        if (before.arc || after.arc || &before == &after) continue;
        const auto toLine = [](const Run& line, FigPoint p) {
            const FigPoint d = Minus(line.to, line.from);
            const double l2 = Dot(d, d);
            const double t = l2 > 0.0 ? std::clamp(Dot(Minus(p, line.from), d) / l2, 0.0, 1.0) : 0.0;
            return Distance(p, Plus(line.from, Times(d, t)));
        };
        if (toLine(before, cut.to) < toLine(before, cut.from)) std::swap(cut.from, cut.to), cut.ccw = !cut.ccw;
        FigPoint& beforeEnd = Distance(before.to, cut.from) <= Distance(before.from, cut.from) ? before.to : before.from;
        FigPoint& afterEnd = Distance(after.from, cut.to) <= Distance(after.to, cut.to) ? after.from : after.to;
        beforeEnd = cut.from;
        afterEnd = cut.to;
    }
    // Turned so that each ends where the next begins.
    for (size_t i = 0; i < n; ++i) {
        Run& p = pieces[i];
        const Run& next = pieces[(i + 1) % n];
        const double keep = std::min(Distance(p.to, next.from), Distance(p.to, next.to));
        const double turn = std::min(Distance(p.from, next.from), Distance(p.from, next.to));
        if (turn < keep) std::swap(p.from, p.to), p.ccw = !p.ccw;
    }
    for (size_t i = 0; i < n; ++i)
        if (Distance(pieces[i].to, pieces[(i + 1) % n].from) > joint) {
            // The first piece may have been turned the wrong way round.
            std::swap(pieces[0].from, pieces[0].to);
            pieces[0].ccw = !pieces[0].ccw;
            for (size_t k = 0; k < n; ++k)
                if (Distance(pieces[k].to, pieces[(k + 1) % n].from) > joint) return std::nullopt;
            break;
        }
    // A line's figure as the outline runs, stopping where a fillet or chamfer starts.
    for (Run& p : pieces)
        if (!p.arc) {
            VexFigure& f = loop.figures[p.first];
            f.u.line.x1 = p.from.x, f.u.line.y1 = p.from.y, f.u.line.x2 = p.to.x, f.u.line.y2 = p.to.y;
        }
    // Lines on one straight line, and arcs on one circle, are one run.
    const Tolerance tol{joint};
    const auto joins = [&](const Run& a, const Run& b) {
        if (a.arc != b.arc) return false;
        if (a.arc) return a.ccw == b.ccw && Distance(a.centre, b.centre) <= tol.size && tol.Same(a.radius, b.radius);
        return std::fabs(CrossOf(a.Direction(), b.Direction())) <= tol.angle && Dot(a.Direction(), b.Direction()) > 0;
    };
    std::vector<Run>& runs = loop.runs;
    for (const Run& p : pieces) {
        if (!runs.empty() && joins(runs.back(), p)) {
            Run& r = runs.back();
            r.to = p.to;
            r.sweep += p.sweep;
            r.count += p.count;
        } else {
            runs.push_back(p);
        }
    }
    if (runs.size() > 1 && joins(runs.back(), runs.front())) {
        const Run last = runs.back();
        runs.pop_back();
        Run& first = runs.front();
        first.from = last.from;
        first.sweep += last.sweep;
        first.first = last.first;
        first.count += last.count;
    }
    return loop;
}

// The runs from k on, the first one moved to the front.
std::vector<Run> Rotated(const std::vector<Run>& runs, size_t k) {
    std::vector<Run> out(runs.begin() + static_cast<std::ptrdiff_t>(k), runs.end());
    out.insert(out.end(), runs.begin(), runs.begin() + static_cast<std::ptrdiff_t>(k));
    return out;
}

ShapeFeature FeatureOf(ShapeFeatureKind kind, const Loop& loop, const std::vector<const Run*>& runs) {
    ShapeFeature f;
    f.kind = kind;
    const size_t n = loop.elements.size();
    for (const Run* r : runs)
        for (size_t k = 0; k < r->count; ++k) {
            f.elements.push_back(loop.elements[(r->first + k) % n]);
            f.figures.push_back(loop.figures[(r->first + k) % n]);
        }
    return f;
}

// Two parallel lines of one length closed by two half circles. The lines are taken as drawn;
// the half circles, often fitted to a polygon an exporter wrote, only within kFitTolerance of
// the radius the lines give.
std::optional<ShapeFeature> SlotOf(const Loop& shape, const Tolerance& tol) {
    const std::vector<Run>& loop = shape.runs;
    if (loop.size() != 4) return std::nullopt;
    const size_t k = loop[0].arc ? 0 : 1;
    const std::vector<Run> r = Rotated(loop, k);
    if (!r[0].arc || r[1].arc || !r[2].arc || r[3].arc) return std::nullopt;
    const Run &a = r[1], &b = r[3];
    const FigPoint axis = a.Direction();
    if (std::fabs(CrossOf(axis, b.Direction())) > tol.angle || Dot(axis, b.Direction()) >= 0 || !tol.Same(a.Span(), b.Span()))
        return std::nullopt;
    const double width = std::fabs(CrossOf(axis, Minus(b.from, a.from)));
    // The two lines end across from each other.
    if (std::fabs(Dot(axis, Minus(b.to, a.from))) > tol.size || std::fabs(Dot(axis, Minus(b.from, a.to))) > tol.size)
        return std::nullopt;
    const FigPoint centre = Middle(Middle(a.from, a.to), Middle(b.from, b.to));
    for (const Run* end : {&r[0], &r[2]}) {
        if (std::fabs(end->radius - width / 2) > kFitTolerance * width / 2 || std::fabs(end->sweep - Pi()) > kFitAngle)
            return std::nullopt;
        if (std::fabs(CrossOf(axis, Minus(end->centre, centre))) > kFitTolerance * width / 2) return std::nullopt;
    }
    if (!(width > tol.size)) return std::nullopt;
    ShapeFeature f = FeatureOf(ShapeFeatureKind::Slot, shape, {&loop[0], &loop[1], &loop[2], &loop[3]});
    f.centre = centre;
    f.axis = std::fabs(axis.x) >= std::fabs(axis.y) ? (axis.x < 0 ? Times(axis, -1) : axis)
                                                    : (axis.y < 0 ? Times(axis, -1) : axis);
    f.width = width;
    f.length = (a.Span() + b.Span()) / 2 + width;
    return f;
}

// Two arcs about one centre closed by two half circles whose centres lie on the middle arc.
std::optional<ShapeFeature> ArcSlotOf(const Loop& shape, const Tolerance& tol) {
    const std::vector<Run>& loop = shape.runs;
    if (loop.size() != 4) return std::nullopt;
    for (const Run& r : loop)
        if (!r.arc) return std::nullopt;
    for (size_t k = 0; k < 2; ++k) {
        const std::vector<Run> r = Rotated(loop, k);
        if (Distance(r[0].centre, r[2].centre) > tol.size) continue;
        const Run& outer = r[0].radius > r[2].radius ? r[0] : r[2];
        const Run& inner = r[0].radius > r[2].radius ? r[2] : r[0];
        const double width = outer.radius - inner.radius, middle = (outer.radius + inner.radius) / 2;
        if (!(width > tol.size) || !tol.SameAngle(outer.sweep, inner.sweep)) continue;
        bool ends = true;
        for (const Run* e : {&r[1], &r[3]})
            ends = ends && tol.Same(e->radius, width / 2) && tol.SameAngle(e->sweep, Pi()) &&
                   tol.Same(Distance(e->centre, outer.centre), middle);
        if (!ends) continue;
        ShapeFeature f = FeatureOf(ShapeFeatureKind::ArcSlot, shape, {&loop[0], &loop[1], &loop[2], &loop[3]});
        f.centre = outer.centre;
        f.width = width;
        f.length = middle;
        // The outer run may be walked either way; its ends lie in the directions of the slot's ends.
        const double a0 = std::atan2(outer.from.y - outer.centre.y, outer.from.x - outer.centre.x);
        const double a1 = std::atan2(outer.to.y - outer.centre.y, outer.to.x - outer.centre.x);
        const double pi = Pi();
        const double ccw = std::fmod(a1 - a0 + 4 * pi, 2 * pi);
        f.fromAngle = tol.SameAngle(ccw, outer.sweep) ? a0 : a1;
        f.sweep = outer.sweep;
        return f;
    }
    return std::nullopt;
}

// A side's length along its direction toward x (the sides nearer x come first).
bool NearerX(FigPoint d) { return std::fabs(d.x) >= std::fabs(d.y); }

// A window with its sides from run k on.
std::optional<ShapeFeature> WindowOf(const Loop& shape, const Tolerance& tol, size_t k) {
    const std::vector<Run>& loop = shape.runs;
    const bool cornered = loop.size() == 8;
    if (loop.size() != 4 && !cornered) return std::nullopt;
    const std::vector<Run> r = Rotated(loop, k);
    const size_t step = cornered ? 2 : 1;
    double radius = 0.0, chamfer = 0.0;
    if (cornered && r[1].arc) {
        radius = r[1].radius;
        for (size_t i = 1; i < 8; i += 2)
            if (!r[i].arc || !tol.Same(r[i].radius, radius) || !tol.SameAngle(r[i].sweep, Pi() / 2))
                return std::nullopt;
    } else if (cornered) {
        // Corners cut with equal legs: lines at half a right angle to the sides both ways.
        chamfer = r[1].Span() / std::sqrt(2.0);
        for (size_t i = 1; i < 8; i += 2)
            if (r[i].arc || !tol.Same(r[i].Span(), r[1].Span()) ||
                std::fabs(std::fabs(Dot(r[i].Direction(), r[i - 1].Direction())) - std::sqrt(0.5)) > tol.angle ||
                std::fabs(std::fabs(Dot(r[i].Direction(), r[(i + 1) % 8].Direction())) - std::sqrt(0.5)) > tol.angle)
                return std::nullopt;
    }
    const Run* sides[4];
    for (size_t i = 0; i < 4; ++i) {
        sides[i] = &r[i * step];
        if (sides[i]->arc || !(sides[i]->Span() > tol.size)) return std::nullopt;
    }
    for (size_t i = 0; i < 4; ++i)
        if (std::fabs(Dot(sides[i]->Direction(), sides[(i + 1) % 4]->Direction())) > tol.angle) return std::nullopt;
    if (!tol.Same(sides[0]->Span(), sides[2]->Span()) || !tol.Same(sides[1]->Span(), sides[3]->Span()))
        return std::nullopt;
    std::vector<const Run*> all;
    for (const Run& run : loop) all.push_back(&run);
    ShapeFeature f = FeatureOf(ShapeFeatureKind::Window, shape, all);
    FigPoint sum{};
    for (const Run* s : sides) sum = Plus(sum, Plus(s->from, s->to));
    f.centre = Times(sum, 1.0 / 8);
    const double corner = 2 * std::max(radius, chamfer);
    const double a = sides[0]->Span() + corner, b = sides[1]->Span() + corner;
    FigPoint along = sides[NearerX(sides[0]->Direction()) ? 0 : 1]->Direction();
    if (along.x < 0 || (along.x == 0 && along.y < 0)) along = Times(along, -1);
    f.axis = along;
    f.width = NearerX(sides[0]->Direction()) ? a : b;
    f.length = NearerX(sides[0]->Direction()) ? b : a;
    f.cornerRadius = radius;
    f.cornerChamfer = chamfer;
    // A rounded or cut corner stands in from the sharp one, as a window's does: its middle
    // nearer the window's middle than the corner.
    for (size_t i = 1; cornered && i < 8; i += 2) {
        const FigPoint sharp = Plus(sides[i / 2]->to, Times(sides[i / 2]->Direction(), corner / 2));
        if (Distance(Middle(r[i].from, r[i].to), f.centre) >= Distance(sharp, f.centre)) return std::nullopt;
    }
    return f;
}

// Four sides at right angles, opposite ones equal; or the same with every corner rounded with
// one radius (a quarter circle tangent to both sides) or cut with one leg.
std::optional<ShapeFeature> WindowOf(const Loop& shape, const Tolerance& tol) {
    if (shape.runs.empty()) return std::nullopt;
    if (shape.runs.size() == 8 && !shape.runs[0].arc && !shape.runs[1].arc) {
        if (auto f = WindowOf(shape, tol, 0)) return f;
        return WindowOf(shape, tol, 1);
    }
    return WindowOf(shape, tol, shape.runs[0].arc ? 1 : 0);
}

// The loop as a ring of points, its arcs followed by short chords.
std::vector<FigPoint> Ring(const std::vector<Run>& loop) {
    std::vector<FigPoint> ring;
    for (const Run& r : loop) {
        if (!r.arc) {
            ring.push_back(r.from);
            continue;
        }
        const double a0 = std::atan2(r.from.y - r.centre.y, r.from.x - r.centre.x);
        const double turn = r.ccw ? r.sweep : -r.sweep;
        for (int s = 0; s < 16; ++s) {
            const double a = a0 + turn * s / 16;
            ring.push_back({r.centre.x + r.radius * std::cos(a), r.centre.y + r.radius * std::sin(a)});
        }
    }
    return ring;
}

bool InsideRing(const std::vector<FigPoint>& ring, FigPoint p) {
    bool in = false;
    for (size_t i = 0, j = ring.size() - 1; i < ring.size(); j = i++) {
        const FigPoint a = ring[i], b = ring[j];
        if ((a.y > p.y) != (b.y > p.y) && p.x < (b.x - a.x) * (p.y - a.y) / (b.y - a.y) + a.x) in = !in;
    }
    return in;
}

// Whether the point lies inside the loop.
bool Inside(const std::vector<Run>& loop, FigPoint p) { return InsideRing(Ring(loop), p); }

// Whether segments p-q and a-b cross properly.
bool Cross(FigPoint p, FigPoint q, FigPoint a, FigPoint b) {
    const double d1 = CrossOf(Minus(b, a), Minus(p, a)), d2 = CrossOf(Minus(b, a), Minus(q, a));
    const double d3 = CrossOf(Minus(q, p), Minus(a, p)), d4 = CrossOf(Minus(q, p), Minus(b, p));
    return ((d1 > 0 && d2 < 0) || (d1 < 0 && d2 > 0)) && ((d3 > 0 && d4 < 0) || (d3 < 0 && d4 > 0));
}

// Whether the element reaches into the ring: a point of it inside, or a piece of it across
// the ring's edge.
bool ReachesInto(const VexFigure& f, const std::vector<FigPoint>& ring) {
    std::vector<FigPoint> path;
    if (f.kind == VEX_FIG_LINE || f.kind == VEX_FIG_CHAMFER) {
        path = {{f.u.line.x1, f.u.line.y1}, {f.u.line.x2, f.u.line.y2}};
    } else if (f.kind == VEX_FIG_CIRCLE || f.kind == VEX_FIG_ARC || f.kind == VEX_FIG_FILLET) {
        const bool circle = f.kind == VEX_FIG_CIRCLE;
        const double cx = f.u.arc.cx, cy = f.u.arc.cy, r = circle ? f.u.circle.r : f.u.arc.r;
        double from = 0.0, sweep = 2 * Pi();
        if (!circle) {
            from = std::atan2(f.u.arc.sy - cy, f.u.arc.sx - cx);
            if (f.direction == VEX_ARC_CLOCKWISE) from = std::atan2(f.u.arc.ey - cy, f.u.arc.ex - cx);
            sweep = ArcSweepOf(f);
        }
        for (int k = 0; k <= 16; ++k)
            path.push_back({cx + r * std::cos(from + sweep * k / 16), cy + r * std::sin(from + sweep * k / 16)});
    } else if (f.kind == VEX_FIG_POINT) {
        path = {{f.u.point.x, f.u.point.y}};
    } else {
        return true;
    }
    for (size_t k = 0; k < path.size(); ++k) {
        if (InsideRing(ring, path[k])) return true;
        if (k > 0 && InsideRing(ring, Middle(path[k - 1], path[k]))) return true;
    }
    for (size_t k = 1; k < path.size(); ++k)
        for (size_t i = 0, j = ring.size() - 1; i < ring.size(); j = i++)
            if (Cross(path[k - 1], path[k], ring[j], ring[i])) return true;
    return false;
}

// Openings in the outline: a side of the view's box broken by two sides going into the part
// at right angles and a bottom between them (a line, a line with two rounded corners, or a half
// circle), the side going on beyond on the same straight line.
void NotchesOf(const Loop& shape, const Tolerance& tol, const FigPoint box[4], std::vector<ShapeFeature>& found) {
    const std::vector<Run>& loop = shape.runs;
    const size_t n = loop.size();
    if (n < 6) return;
    for (size_t i = 0; i < n; ++i) {
        const auto at = [&](size_t k) -> const Run& { return loop[(i + k) % n]; };
        for (const size_t inner : {size_t{3}, size_t{5}}) {
            if (n < inner + 3) continue;
            const Run& a = at(0);
            const Run& in = at(1);
            const Run& out = at(inner);
            const Run& c = at(inner + 1);
            if (a.arc || in.arc || out.arc || c.arc) continue;
            const FigPoint edge = a.Direction();
            if (std::fabs(CrossOf(edge, c.Direction())) > tol.angle || Dot(edge, c.Direction()) <= 0) continue;
            if (std::fabs(CrossOf(edge, Minus(c.from, a.to))) > tol.size) continue;
            // The mouth lies on a side of the box (an opening inside a wider one is part of it).
            const bool onSide = (std::fabs(edge.y) <= tol.angle && (std::fabs(a.to.y - box[0].y) <= tol.size ||
                                                                    std::fabs(a.to.y - box[3].y) <= tol.size)) ||
                                (std::fabs(edge.x) <= tol.angle && (std::fabs(a.to.x - box[0].x) <= tol.size ||
                                                                    std::fabs(a.to.x - box[3].x) <= tol.size));
            if (!onSide) continue;
            const double mouth = Dot(Minus(c.from, a.to), edge);
            if (!(mouth > tol.size)) continue;
            if (std::fabs(Dot(in.Direction(), edge)) > tol.angle || Dot(in.Direction(), out.Direction()) > -1 + tol.angle)
                continue;
            if (!tol.Same(in.Span(), out.Span())) continue;
            double radius = 0.0, depth = in.Span();
            std::vector<const Run*> parts{&in};
            if (inner == 3) {
                const Run& bottom = at(2);
                if (!bottom.arc) {
                    if (std::fabs(CrossOf(bottom.Direction(), edge)) > tol.angle || Dot(bottom.Direction(), edge) <= 0 ||
                        !tol.Same(bottom.Span(), mouth))
                        continue;
                } else {
                    if (!tol.Same(2 * bottom.radius, mouth) || !tol.SameAngle(bottom.sweep, Pi())) continue;
                    radius = bottom.radius;
                    depth += radius;
                }
                parts.push_back(&bottom);
            } else {
                const Run& f0 = at(2);
                const Run& bottom = at(3);
                const Run& f1 = at(4);
                if (!f0.arc || bottom.arc || !f1.arc || !tol.Same(f0.radius, f1.radius) ||
                    !tol.SameAngle(f0.sweep, Pi() / 2) || !tol.SameAngle(f1.sweep, Pi() / 2))
                    continue;
                if (std::fabs(CrossOf(bottom.Direction(), edge)) > tol.angle || Dot(bottom.Direction(), edge) <= 0 ||
                    !tol.Same(bottom.Span() + 2 * f0.radius, mouth))
                    continue;
                radius = f0.radius;
                depth += radius;
                parts.insert(parts.end(), {&f0, &bottom, &f1});
            }
            parts.push_back(&out);
            // Into the part, not a tab standing out of it: the middle of the opening is outside.
            const FigPoint mid = Middle(a.to, c.from);
            if (Inside(loop, Plus(mid, Times(in.Direction(), 0.5 * in.Span())))) continue;
            ShapeFeature f = FeatureOf(ShapeFeatureKind::Notch, shape, parts);
            f.centre = mid;
            f.axis = in.Direction();
            f.width = mouth;
            f.length = depth;
            f.cornerRadius = radius;
            found.push_back(f);
        }
    }
}

struct Box {
    double x0 = INFINITY, y0 = INFINITY, x1 = -INFINITY, y1 = -INFINITY;
    void Add(double x, double y) { x0 = std::min(x0, x), y0 = std::min(y0, y), x1 = std::max(x1, x), y1 = std::max(y1, y); }
    void Add(const Box& b) { Add(b.x0, b.y0), Add(b.x1, b.y1); }
    bool Meets(const Box& b) const { return x0 < b.x1 && b.x0 < x1 && y0 < b.y1 && b.y0 < y1; }
};

// The box of an element: a line's ends, an arc's ends and the quarter points it passes.
Box BoxOf(const VexFigure& f) {
    Box b;
    switch (f.kind) {
    case VEX_FIG_LINE:
    case VEX_FIG_CHAMFER:
        b.Add(f.u.line.x1, f.u.line.y1), b.Add(f.u.line.x2, f.u.line.y2);
        break;
    case VEX_FIG_CIRCLE:
        b.Add(f.u.circle.cx - f.u.circle.r, f.u.circle.cy - f.u.circle.r);
        b.Add(f.u.circle.cx + f.u.circle.r, f.u.circle.cy + f.u.circle.r);
        break;
    case VEX_FIG_ARC:
    case VEX_FIG_FILLET: {
        b.Add(f.u.arc.sx, f.u.arc.sy), b.Add(f.u.arc.ex, f.u.arc.ey);
        const double pi = Pi();
        double from = std::atan2(f.u.arc.sy - f.u.arc.cy, f.u.arc.sx - f.u.arc.cx);
        if (f.direction == VEX_ARC_CLOCKWISE) from = std::atan2(f.u.arc.ey - f.u.arc.cy, f.u.arc.ex - f.u.arc.cx);
        const double sweep = ArcSweepOf(f);
        for (int q = 0; q < 4; ++q)
            if (std::fmod(q * pi / 2 - from + 4 * pi, 2 * pi) <= sweep)
                b.Add(f.u.arc.cx + f.u.arc.r * std::cos(q * pi / 2), f.u.arc.cy + f.u.arc.r * std::sin(q * pi / 2));
        break;
    }
    case VEX_FIG_POINT: b.Add(f.u.point.x, f.u.point.y); break;
    default: break;
    }
    return b;
}

// One picked segment of the view as read: its elements with their figures and its box.
struct ReadSegment {
    int32_t segment = -1, owner = -1;
    bool contour = false;  // a closed contour, where a feature may be
    std::vector<int32_t> elements;
    std::vector<VexFigure> figures;
    std::vector<Box> boxes;  // each element's
    Box box;
};

// The elements of the view by the cells of a grid over it, to find what lies in a feature.
class ElementGrid {
public:
    // holds(k): whether segment k may hold a feature in it (a closed contour or a circle other
    // than the outline).
    template <typename Holds>
    ElementGrid(const std::vector<ReadSegment>& segments, const Box& area, const Holds& holds) : segments_(segments) {
        size_t count = 0;
        for (const ReadSegment& s : segments) count += s.elements.size();
        const double w = std::max(area.x1 - area.x0, 1e-9), h = std::max(area.y1 - area.y0, 1e-9);
        side_ = BoundedInt(std::ceil(std::sqrt(static_cast<double>(count))), 1, 512);
        x0_ = area.x0, y0_ = area.y0, sx_ = side_ / w, sy_ = side_ / h;
        items_.reserve(count);
        for (size_t k = 0; k < segments.size(); ++k)
            for (size_t e = 0; e < segments[k].figures.size(); ++e)
                items_.push_back({segments[k].boxes[e], k, &segments[k].figures[e]});
        std::vector<Box> holderBoxes;
        for (size_t k = 0; k < segments.size(); ++k)
            if (holds(k)) holderBoxes.push_back(segments[k].box), holderOf_.push_back(k);
        Fill(items_.size(), [&](size_t k) -> const Box& { return items_[k].box; }, cellStarts_, cells_);
        Fill(holderBoxes.size(), [&](size_t k) -> const Box& { return holderBoxes[k]; }, holderStarts_, holders_);
    }

    // Whether a segment that may hold a feature, other than k itself, holds segment k's box: a
    // shape in an opening (a square standing in a bore) is no opening of the part.
    bool Held(size_t k) const {
        const Box& b = segments_[k].box;
        const size_t cell = static_cast<size_t>(Row(b.y0)) * side_ + Column(b.x0);
        for (uint32_t at = holderStarts_[cell]; at < holderStarts_[cell + 1]; ++at) {
            const size_t j = holderOf_[holders_[at]];
            const Box& h = segments_[j].box;
            if (j != k && h.x0 <= b.x0 && h.y0 <= b.y0 && h.x1 >= b.x1 && h.y1 >= b.y1) return true;
        }
        return false;
    }

    // Whether an element of a segment other than `except` reaches into the ring, whose box is
    // b; ringOf() gives the ring, made only when something comes near.
    template <typename RingOf>
    bool AnyIn(const Box& b, size_t except, const RingOf& ringOf) const {
        std::optional<std::vector<FigPoint>> ring;
        for (int j = Row(b.y0); j <= Row(b.y1); ++j)
            for (int i = Column(b.x0); i <= Column(b.x1); ++i)
                for (uint32_t at = cellStarts_[static_cast<size_t>(j) * side_ + i];
                     at < cellStarts_[static_cast<size_t>(j) * side_ + i + 1]; ++at) {
                    const Item& item = items_[cells_[at]];
                    if (item.segment == except || !item.box.Meets(b) || !Reaches(*item.figure, b)) continue;
                    if (!ring) ring = ringOf();
                    if (ReachesInto(*item.figure, *ring)) return true;
                }
        return false;
    }

private:
    struct Item {
        Box box;
        size_t segment;
        const VexFigure* figure;
    };

    // Whether the element's line (not merely the inside of its circle) passes through the box.
    static bool Reaches(const VexFigure& f, const Box& b) {
        if (f.kind == VEX_FIG_LINE || f.kind == VEX_FIG_CHAMFER)
            return SegmentMeetsBox({f.u.line.x1, f.u.line.y1}, {f.u.line.x2, f.u.line.y2}, b.x0, b.y0, b.x1, b.y1);
        if (f.kind != VEX_FIG_CIRCLE && f.kind != VEX_FIG_ARC && f.kind != VEX_FIG_FILLET) return true;
        const double cx = f.u.arc.cx, cy = f.u.arc.cy, r = f.kind == VEX_FIG_CIRCLE ? f.u.circle.r : f.u.arc.r;
        const double nx = std::clamp(cx, b.x0, b.x1) - cx, ny = std::clamp(cy, b.y0, b.y1) - cy;
        const double fx = std::max(std::fabs(b.x0 - cx), std::fabs(b.x1 - cx));
        const double fy = std::max(std::fabs(b.y0 - cy), std::fabs(b.y1 - cy));
        return std::hypot(nx, ny) <= r && std::hypot(fx, fy) >= r;
    }
    int Column(double x) const { return BoundedInt((x - x0_) * sx_, 0, side_ - 1); }
    int Row(double y) const { return BoundedInt((y - y0_) * sy_, 0, side_ - 1); }

    // The n boxes by cell: cell c holds entries[starts[c]] to entries[starts[c + 1] - 1].
    template <typename BoxAt>
    void Fill(size_t n, const BoxAt& boxAt, std::vector<uint32_t>& starts, std::vector<uint32_t>& entries) const {
        starts.assign(static_cast<size_t>(side_) * side_ + 1, 0);
        for (int pass = 0; pass < 2; ++pass) {
            std::vector<uint32_t> next;
            if (pass == 1) {
                for (size_t c = 1; c < starts.size(); ++c) starts[c] += starts[c - 1];
                entries.resize(starts.back());
                next.assign(starts.begin(), starts.end() - 1);
            }
            for (size_t k = 0; k < n; ++k) {
                const Box& b = boxAt(k);
                for (int j = Row(b.y0); j <= Row(b.y1); ++j)
                    for (int i = Column(b.x0); i <= Column(b.x1); ++i) {
                        const size_t c = static_cast<size_t>(j) * side_ + i;
                        if (pass == 0) ++starts[c + 1];
                        else entries[next[c]++] = static_cast<uint32_t>(k);
                    }
            }
        }
    }

    const std::vector<ReadSegment>& segments_;
    int side_ = 1;
    double x0_ = 0, y0_ = 0, sx_ = 0, sy_ = 0;
    std::vector<Item> items_;
    std::vector<uint32_t> cellStarts_, cells_;
    std::vector<size_t> holderOf_;
    std::vector<uint32_t> holderStarts_, holders_;
};

std::vector<ReadSegment> ReadView(const VxStFigAreaNode& view) {
    std::vector<ReadSegment> out;
    for (size_t i = 0; i < view.mSegmentIds.size() && i < view.mOwnerIds.size(); ++i) {
        ReadSegment s;
        s.segment = static_cast<int32_t>(view.mSegmentIds[i]);
        s.owner = static_cast<int32_t>(view.mOwnerIds[i]);
        if (VexSgmGetType(s.segment) != 0 || VexSgmHasAttribute(s.segment, kCentreLineAttribute) > 0) continue;
        s.contour = VexSgmHasAttribute(s.segment, kHoleAttribute) <= 0 && VexFigIsClosed(s.segment) > 0;
        for (int32_t e = VexSgmGetHeadElementId(s.segment); e != -1; e = VexElmGetNextElementId(e)) {
            VexFigure f{};
            if (VexFigGetFigure(HostIdPair{s.owner, e}, &f) != 0) {
                s.contour = false;
                continue;
            }
            s.elements.push_back(e);
            s.figures.push_back(f);
            s.boxes.push_back(BoxOf(f));
            s.box.Add(s.boxes.back());
        }
        if (!s.elements.empty()) out.push_back(std::move(s));
    }
    return out;
}

}  // namespace

std::vector<ShapeFeature> FindShapeFeatures(const VxStFigAreaNode& view) {
    std::vector<ShapeFeature> found;
    const std::vector<ReadSegment> segments = ReadView(view);
    Box area;
    area.Add(view.mBox[0].x, view.mBox[0].y), area.Add(view.mBox[3].x, view.mBox[3].y);
    const double areaTol = kSizeTolerance * std::max({area.x1 - area.x0, area.y1 - area.y0, 1.0});
    const auto spans = [&](const Box& b) {
        return std::fabs(b.x0 - area.x0) <= areaTol && std::fabs(b.x1 - area.x1) <= areaTol &&
               std::fabs(b.y0 - area.y0) <= areaTol && std::fabs(b.y1 - area.y1) <= areaTol;
    };
    // Features are cut from a part: without an outline around the view (a contour or a circle
    // spanning its box) there is none, as in a drawing of bodies drawn over each other.
    if (std::none_of(segments.begin(), segments.end(), [&](const ReadSegment& s) { return spans(s.box); }))
        return found;
    std::optional<ElementGrid> grid;
    for (size_t k = 0; k < segments.size(); ++k) {
        const ReadSegment& s = segments[k];
        if (!s.contour || s.elements.size() > 4096) continue;
        double size = 0.0;
        const std::optional<Loop> runs = RunsOf(s.elements, s.figures, size);
        if (!runs) continue;
        const Tolerance tol{kSizeTolerance * size};
        std::vector<ShapeFeature> here;
        if (spans(s.box)) {
            NotchesOf(*runs, tol, view.mBox, here);
        } else {
            std::optional<ShapeFeature> f = SlotOf(*runs, tol);
            if (!f) f = ArcSlotOf(*runs, tol);
            if (!f) f = WindowOf(*runs, tol);
            if (!f) continue;
            // A feature is an opening: nothing else of the view lies in it or crosses it.
            if (!grid)
                grid.emplace(segments, area, [&](size_t j) {
                    const ReadSegment& h = segments[j];
                    const bool circle = h.figures.size() == 1 && h.figures[0].kind == VEX_FIG_CIRCLE;
                    return (h.contour || circle) && !spans(h.box);
                });
            Box inside = s.box;
            inside.x0 += tol.size, inside.y0 += tol.size, inside.x1 -= tol.size, inside.y1 -= tol.size;
            if (grid->AnyIn(inside, k, [&] { return Ring(runs->runs); }) || grid->Held(k)) continue;
            here.push_back(*f);
        }
        for (ShapeFeature& f : here) {
            f.segment = s.segment;
            f.owner = s.owner;
            found.push_back(std::move(f));
        }
    }
    return found;
}

void LeaveOutFeatureCorners(VxStFigRadiusStack& radii, VxStFigChamferStack& chamfers,
                            const std::vector<ShapeFeature>& features) {
    std::vector<std::pair<int32_t, int32_t>> taken;  // (owner, element)
    for (const ShapeFeature& f : features)
        for (int32_t e : f.elements) taken.push_back({f.owner, e});
    if (taken.empty()) return;
    std::sort(taken.begin(), taken.end());
    // Keeps the entries of each group whose element no feature holds, every parallel array
    // alike; drops the groups left empty.
    const auto leaveOut = [&](auto& stack, auto arrays) {
        for (auto node = stack.mNodes.begin(); node != stack.mNodes.end();) {
            auto& g = **node;
            std::vector<char> keep(g.mElementIds.size());
            for (size_t i = 0; i < keep.size(); ++i)
                keep[i] = !std::binary_search(taken.begin(), taken.end(),
                                              std::pair{static_cast<int32_t>(g.mOwnerIds[i]), static_cast<int32_t>(g.mElementIds[i])});
            const size_t kept = static_cast<size_t>(std::count(keep.begin(), keep.end(), 1));
            arrays(g, [&](auto& list) {
                size_t at = 0;
                for (size_t i = 0; i < keep.size() && i < list.size(); ++i)
                    if (keep[i]) list[at++] = list[i];
                list.resize(std::min(at, list.size()));
            });
            node = kept == 0 ? stack.mNodes.erase(node) : std::next(node);
        }
    };
    leaveOut(radii, [](VxStFigRadiusNode& g, const auto& filter) {
        filter(g.mElementIds), filter(g.mOwnerIds), filter(g.mKinds);
        filter(g.mArcMidX), filter(g.mArcMidY), filter(g.mCenterX), filter(g.mCenterY);
    });
    leaveOut(chamfers, [](VxStFigChamferNode& g, const auto& filter) {
        filter(g.mElementIds), filter(g.mOwnerIds);
        filter(g.mMidX), filter(g.mMidY), filter(g.mCornerX), filter(g.mCornerY);
    });
}

bool SameShapeFeature(const ShapeFeature& a, const ShapeFeature& b) {
    if (a.kind != b.kind) return false;
    const double tol = kSizeTolerance * std::max({a.width, a.length, b.width, b.length, 1.0});
    const auto same = [&](double x, double y) { return std::fabs(x - y) <= tol; };
    if (!same(a.cornerRadius, b.cornerRadius) || !same(a.cornerChamfer, b.cornerChamfer) ||
        std::fabs(a.sweep - b.sweep) > kAngleTolerance)
        return false;
    if (same(a.width, b.width) && same(a.length, b.length)) return true;
    // Turned windows (a ring of them about a centre) are one size whichever side is nearer x.
    const auto turned = [](const ShapeFeature& f) {
        return std::fabs(f.axis.x) > kAngleTolerance && std::fabs(f.axis.y) > kAngleTolerance;
    };
    return a.kind == ShapeFeatureKind::Window && (turned(a) || turned(b)) && same(a.width, b.length) &&
           same(a.length, b.width);
}
