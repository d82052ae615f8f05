// The leader lines of the drawing's own notes: a note beside the part (a text outside every closed
// outline) with a line or two drawn from it to the part. Such a line is an open chain of at most
// three straight pieces with one end free and within a text height of the note's box; with the
// short lines of an arrow head at its other end it is no part geometry. It is left out of the
// chains and shown as drawn, so it neither widens the part nor makes a view of its own.
#include "Geometry.h"
#include "Reading.h"

#include <algorithm>
#include <cmath>
#include <unordered_map>

namespace drawingio::reading {

namespace {

struct NoteBox {
    Vec2 corner;  // lower left, in drawing coordinates
    double width = 0, height = 0, angle = 0;
    double textHeight = 0;
};

// How far p lies from the turned box (0 inside).
double DistanceToBox(const NoteBox& b, Vec2 p) {
    const double c = std::cos(b.angle), s = std::sin(b.angle);
    const double dx = p.x - b.corner.x, dy = p.y - b.corner.y;
    const double u = c * dx + s * dy, v = -s * dx + c * dy;
    const double du = std::max({0.0, -u, u - b.width}), dv = std::max({0.0, -v, v - b.height});
    return std::hypot(du, dv);
}

// How far the segment from p to q comes to the turned box (0 when it enters it).
double SegmentToBox(const NoteBox& b, Vec2 p, Vec2 q) {
    const double c = std::cos(b.angle), s = std::sin(b.angle);
    auto local = [&](Vec2 v) {
        const double dx = v.x - b.corner.x, dy = v.y - b.corner.y;
        return Vec2{c * dx + s * dy, -s * dx + c * dy};
    };
    Vec2 u = local(p), w = local(q);
    // Clip the segment to the box (Liang-Barsky): any part left means it enters.
    double t0 = 0, t1 = 1, d[2] = {w.x - u.x, w.y - u.y};
    const double lo[2] = {0, 0}, hi[2] = {b.width, b.height}, at[2] = {u.x, u.y};
    bool enters = true;
    for (int k = 0; k < 2 && enters; ++k) {
        if (d[k] == 0) {
            enters = at[k] >= lo[k] && at[k] <= hi[k];
            continue;
        }
        double ta = (lo[k] - at[k]) / d[k], tb = (hi[k] - at[k]) / d[k];
        if (ta > tb) std::swap(ta, tb);
        t0 = std::max(t0, ta), t1 = std::min(t1, tb);
        enters = t0 <= t1;
    }
    if (enters) return 0;
    auto toSegment = [&](Vec2 v) {
        Vec2 e{w.x - u.x, w.y - u.y};
        double len2 = Dot(e, e);
        double t = len2 > 0 ? std::clamp(Dot({v.x - u.x, v.y - u.y}, e) / len2, 0.0, 1.0) : 0.0;
        return Dist(v, {u.x + t * e.x, u.y + t * e.y});
    };
    NoteBox at0 = b;
    at0.corner = {0, 0};
    at0.angle = 0;
    return std::min({DistanceToBox(at0, u), DistanceToBox(at0, w), toSegment({0, 0}), toSegment({b.width, 0}),
                     toSegment({0, b.height}), toSegment({b.width, b.height})});
}

bool InsidePolygon(const std::vector<Vec2>& ring, Vec2 p) {
    bool in = false;
    for (size_t i = 0, j = ring.size() - 1; i < ring.size(); j = i++) {
        const Vec2 &a = ring[i], &b = ring[j];
        if ((a.y > p.y) != (b.y > p.y) && p.x < (b.x - a.x) * (p.y - a.y) / (b.y - a.y) + a.x) in = !in;
    }
    return in;
}

double PointToPiece(Vec2 p, const Piece& q) {
    // Near enough for an arc: only whether an end is free is asked.
    if (q.arc) return std::min({std::fabs(Dist(p, q.centre) - q.radius), Dist(p, q.a), Dist(p, q.b)});
    Vec2 d{q.b.x - q.a.x, q.b.y - q.a.y};
    double len2 = Dot(d, d);
    double t = len2 > 0 ? std::clamp(Dot({p.x - q.a.x, p.y - q.a.y}, d) / len2, 0.0, 1.0) : 0.0;
    return Dist(p, {q.a.x + t * d.x, q.a.y + t * d.y});
}

double Length(const Chain& c) {
    double l = 0;
    for (const Piece& p : c.pieces) l += Dist(p.a, p.b);
    return l;
}

}  // namespace

void LeaveOutNoteLeaders(Reading& r) {
    std::vector<NoteBox> notes;
    for (const Entry& e : r.entries) {
        const Shape& s = *e.shape;
        if (s.kind != ShapeKind::Text || s.fromDimension) continue;
        VexFigure f = TextBox(r.drawing, s);
        if (f.kind != VEX_FIG_TEXT) continue;
        notes.push_back({{f.u.v[0], f.u.v[1]}, f.u.v[2], f.u.v[3], f.u.v[4], s.height});
    }
    if (notes.empty() || r.chains.size() < 2) return;
    constexpr size_t kMostNotes = 2000, kMostChains = 20000;  // every note is tried on every short chain
    if (notes.size() > kMostNotes || r.chains.size() > kMostChains) return;

    // Notes inside a closed outline are the part's lettering, not notes beside it.
    std::vector<std::vector<Vec2>> rings;
    for (const Chain& c : r.chains)
        if (c.closed && c.pieces.size() >= 3) {
            std::vector<Vec2> ring;
            for (const Piece& p : c.pieces) ring.push_back(p.a);
            rings.push_back(std::move(ring));
        }
    std::erase_if(notes, [&](const NoteBox& n) {
        Vec2 middle{n.corner.x + std::cos(n.angle) * n.width / 2 - std::sin(n.angle) * n.height / 2,
                    n.corner.y + std::sin(n.angle) * n.width / 2 + std::cos(n.angle) * n.height / 2};
        return std::any_of(rings.begin(), rings.end(), [&](const auto& ring) { return InsidePolygon(ring, middle); });
    });
    if (notes.empty()) return;

    // Whether p lies on any chain but chain `self`.
    auto touchesOther = [&](Vec2 p, size_t self, double tol) {
        for (size_t j = 0; j < r.chains.size(); ++j) {
            if (j == self) continue;
            for (const Piece& q : r.chains[j].pieces)
                if (PointToPiece(p, q) <= tol) return true;
        }
        return false;
    };
    std::vector<bool> leader(r.chains.size(), false);
    std::vector<Vec2> tips;  // the ends the leaders point with
    int count = 0;
    for (size_t i = 0; i < r.chains.size(); ++i) {
        const Chain& c = r.chains[i];
        if (c.closed || c.pieces.empty() || c.pieces.size() > 3) continue;
        if (std::any_of(c.pieces.begin(), c.pieces.end(), [](const Piece& p) { return p.arc; })) continue;
        Vec2 ends[2] = {c.pieces.front().a, c.pieces.back().b};
        const Piece* endPiece[2] = {&c.pieces.front(), &c.pieces.back()};
        for (int k = 0; k < 2 && !leader[i]; ++k) {
            for (const NoteBox& n : notes) {
                double tol = 1e-3 * n.textHeight;
                // A leader is longer than the note is high, and starts at the note: its first
                // line runs beside or under the note's box and ends near it.
                if (Length(c) < n.textHeight || DistanceToBox(n, ends[k]) > 3 * n.textHeight ||
                    SegmentToBox(n, endPiece[k]->a, endPiece[k]->b) > 0.6 * n.textHeight)
                    continue;
                if (touchesOther(ends[k], i, tol)) continue;
                leader[i] = true;
                tips.push_back(ends[1 - k]);
                ++count;
                break;
            }
        }
    }
    if (count == 0) return;
    // The lines of an arrow head drawn at a leader's tip go with it.
    double longest = 0;
    for (const NoteBox& n : notes) longest = std::max(longest, n.textHeight);
    for (size_t i = 0; i < r.chains.size(); ++i) {
        const Chain& c = r.chains[i];
        if (leader[i] || c.closed || c.pieces.size() > 2 || Length(c) > 2 * longest) continue;
        for (Vec2 tip : tips)
            if (Dist(c.pieces.front().a, tip) <= kJoin || Dist(c.pieces.back().b, tip) <= kJoin) {
                leader[i] = true;
                break;
            }
    }
    int pieces = DropChains(r, leader);
    AddNote(r.summary.notes, "left-out-note-leader",
            std::to_string(count) + (count == 1 ? " leader" : " leaders") + " of the drawing's notes left out (" +
                std::to_string(pieces) + (pieces == 1 ? " line)" : " lines)"));
}

}  // namespace drawingio::reading
