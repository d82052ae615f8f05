// Turns the model space of a DXF drawing into world-coordinate shapes: object coordinates of
// mirrored entities flipped, polyline bulges made into arcs, blocks inserted with their base
// point, scale, rotation and column/row arrays, and layer 0, BYLAYER and BYBLOCK resolved the
// way CAD programs resolve them. Existing dimensions are drawn from their blocks.
#include "drawingio/DxfDrawing.h"
#include "drawingio/AsciiCase.h"
#include "drawingio/DrawingUnits.h"

#include <algorithm>
#include <array>
#include <cctype>
#include <cmath>
#include <numbers>
#include <string_view>
#include <unordered_map>
#include <vector>

namespace drawingio {

namespace {

constexpr int kMaxDepth = 16;
// A polyline piece whose bulge (the tangent of a quarter of its sweep) is under this is straight.
constexpr double kStraightBulge = 1e-4;
// A smooth spline is flattened within this part of its size (the diagonal of its box), from
// this many samples per knot span.
constexpr double kSmoothCurveTolerance = 1e-3;
constexpr size_t kSamplesPerSpan = 8;
constexpr size_t kMostSamples = 400000;
// A LINE whose ends lie closer than this (the chains' own tolerance) is a point: it draws no
// edge, and an outline's end on it would meet it rather than the end across its gap.
constexpr double kPointLine = 1e-6;

// p' = m * p + t
struct Transform {
    double m00 = 1, m01 = 0, m10 = 0, m11 = 1;
    double tx = 0, ty = 0;

    Vec2 Apply(Vec2 p) const { return {m00 * p.x + m01 * p.y + tx, m10 * p.x + m11 * p.y + ty}; }
    Vec2 Direction(Vec2 d) const { return {m00 * d.x + m01 * d.y, m10 * d.x + m11 * d.y}; }
    double Det() const { return m00 * m11 - m01 * m10; }
    // The scale when the transform is a similarity (no shear, equal scales); 0 otherwise.
    double UniformScale() const {
        double sx = std::hypot(m00, m10), sy = std::hypot(m01, m11);
        double dot = m00 * m01 + m10 * m11;
        if (sx <= 0 || std::fabs(sx - sy) > 1e-9 * std::max(sx, sy) ||
            std::fabs(dot) > 1e-9 * sx * sy)
            return 0.0;
        return sx;
    }
    Transform Then(const Transform& outer) const {  // outer ∘ this
        Transform r;
        r.m00 = outer.m00 * m00 + outer.m01 * m10;
        r.m01 = outer.m00 * m01 + outer.m01 * m11;
        r.m10 = outer.m10 * m00 + outer.m11 * m10;
        r.m11 = outer.m10 * m01 + outer.m11 * m11;
        Vec2 t = outer.Apply({tx, ty});
        r.tx = t.x;
        r.ty = t.y;
        return r;
    }
};

const Transform kFlipX{-1, 0, 0, 1, 0, 0};

struct Context {
    Transform toWorld;
    int32_t layer = -1;      // insert's effective layer for entities on layer 0; -1 at the top
    int32_t linetype = -1;   // insert's resolved linetype for BYBLOCK
    int16_t colour = 7;      // insert's colour for BYBLOCK
    bool dimension = false;
    bool own = false;  // drawn by an entity of an earlier run of ours
    uint32_t source = 0;
    int depth = 0;
};

class Expander {
public:
    Expander(const DxfDrawing& d) : d_(d) {
        zero_ = FindName("0");
        continuous_ = FindName("CONTINUOUS");
    }

    void Entity(const RawEntity& e, const Context& ctx);
    // The one note on inserts left out for their depth, once expansion is done.
    void NoteDeepInserts();
    // The notes of the entities left out, one per entity of the file, in the order first met,
    // and of an expansion cut short.
    void NoteLeftOut();
    // The one note on the ellipses read as polylines.
    void NoteEllipses();
    // The notes on lines of no length left out and on bulges too slight to be arcs.
    void NoteSlightShapes();
    ExpandResult result;

private:
    int32_t FindName(const char* name) const {
        auto it = d_.nameIndex_.find(name);
        return it == d_.nameIndex_.end() ? -1 : it->second;
    }
    Shape Base(const RawEntity& e, const Context& ctx) const;
    bool Push(const Shape& s) {
        if (result.shapes.size() >= kMaxExpandedShapes) {
            result.stopped = true;
            return false;
        }
        result.shapes.push_back(s);
        return true;
    }
    void AddArc(const RawEntity& e, Shape s, const Transform& t, Vec2 c, double r, Vec2 sp,
                Vec2 ep, bool full);
    void LeftOut(const RawEntity& e, const char* code, const char* why);
    void Polyline(const RawEntity& e, const Context& ctx, const Transform& t);
    void Spline(const RawEntity& e, const Context& ctx);
    void Ellipse(const RawEntity& e, const Context& ctx);
    void Insert(const RawEntity& e, const Context& ctx);
    void BlockContents(const Block& b, const Context& ctx);
    // A dimension without a block of its own, drawn from its points as CAD programs rebuild
    // it: the lines and arrows of a linear, angular, radius, diameter or ordinate one, the
    // text of any.
    void DimensionFromPoints(const RawEntity& e, const Context& ctx);
    // Where a dimension rebuilt from its points shows its text when the file leaves it to the
    // program: its middle, and the turn of its baseline.
    struct TextPlace {
        bool given = false;
        Vec2 middle;
        double angle = 0.0;
    };
    // The lines of the other kinds; false when the shapes' limit was reached.
    bool LinesFromPoints(const RawEntity& e, const Context& ctx, const Shape& base, double size,
                         TextPlace& text);
    // The lines of an angle between two rays from vertex, with its arc through arcPoint.
    bool AngleFromPoints(const Shape& base, const Context& ctx, Vec2 vertex, Vec2 ray1, Vec2 end1,
                         Vec2 ray2, Vec2 end2, Vec2 arcPoint, double size, TextPlace& text);
    // A filled arrow head of a dimension drawn from its points: tip, pointing along dir.
    void ArrowHead(const Shape& base, const Context& ctx, Vec2 tip, Vec2 dir, double size);
    void Fill(const RawEntity& e, const Context& ctx, const Transform& ocs);
    bool PushFill(FillShape&& f) {
        if (result.fills.size() >= kMaxExpandedShapes) return false;
        for (Vec2 p : f.points)
            if (!(std::fabs(p.x) <= kMaxCoordinate && std::fabs(p.y) <= kMaxCoordinate)) return false;
        result.fills.push_back(std::move(f));
        return true;
    }

    const DxfDrawing& d_;
    int32_t zero_ = -1, continuous_ = -1;
    uint32_t piece_ = 0;
    uint32_t group_ = 0;
    size_t placements_ = 0;  // of blocks, nested ones included
    size_t deepInserts_ = 0;  // inserts left out for being nested past kMaxDepth
    uint32_t firstDeepSource_ = 0;
    size_t blocklessInserts_ = 0;  // inserts naming no block the file holds
    uint32_t firstBlocklessSource_ = 0;
    size_t ellipses_ = 0;  // ELLIPSEs read as polylines, and where the first is
    int32_t firstEllipseLine_ = 0;
    size_t pointLines_ = 0;  // LINEs whose ends are one point, and where the first is
    int32_t firstPointLine_ = 0;
    size_t flatBulges_ = 0;  // polyline pieces with a bulge too slight to be an arc
    int32_t firstFlatBulge_ = 0;
    struct LeftOutEntity {
        Note note;
        size_t times = 0;
    };
    std::vector<LeftOutEntity> leftOut_;
    std::unordered_map<const RawEntity*, size_t> leftOutIndex_;
};

std::string TypeName(const DxfDrawing& d, const RawEntity& e) {
    switch (e.kind) {
    case EntityKind::Line: return "LINE";
    case EntityKind::Arc: return "ARC";
    case EntityKind::Circle: return "CIRCLE";
    case EntityKind::Point: return "POINT";
    case EntityKind::Polyline: return "POLYLINE";
    case EntityKind::Spline: return "SPLINE";
    case EntityKind::Ellipse: return "ELLIPSE";
    case EntityKind::Text: return e.mtext ? "MTEXT" : "TEXT";
    case EntityKind::Insert: return "INSERT";
    case EntityKind::Dimension: return "DIMENSION";
    case EntityKind::Fill:
    case EntityKind::Other: return e.name >= 0 ? d.Name(e.name) : "entity";
    }
    return "entity";
}

// Entities that annotate or arrange the drawing rather than draw the part: leaving them out of
// the analysis loses nothing of the part's shape.
bool Annotation(std::string_view type) {
    for (std::string_view t : {"ATTRIB", "ATTDEF", "VIEWPORT", "LEADER", "MLEADER", "MULTILEADER",
                               "TOLERANCE", "ACAD_TABLE", "SEQEND"})
        if (type == t) return true;
    return false;
}

std::string LowerCode(std::string s) {
    s = AsciiLower(std::move(s));
    std::replace(s.begin(), s.end(), '_', '-');
    return s;
}

void Expander::LeftOut(const RawEntity& e, const char* code, const char* why) {
    auto [it, fresh] = leftOutIndex_.try_emplace(&e, leftOut_.size());
    if (fresh) {
        std::string type = TypeName(d_, e);
        std::string where = (d_.path.empty() ? "" : d_.path + ": ") + "line " + std::to_string(e.line);
        leftOut_.push_back({Note{code[0] ? code : "left-out-" + LowerCode(type),
                                 type + " left out: " + why, where},
                            0});
    }
    ++leftOut_[it->second].times;
}

void Expander::NoteLeftOut() {
    for (LeftOutEntity& l : leftOut_) {
        if (l.times > 1)
            l.note.text += " (" + std::to_string(l.times) + " times, through block inserts)";
        result.notes.push_back(std::move(l.note));
    }
    leftOut_.clear();
    leftOutIndex_.clear();
    if (result.stopped)
        AddNote(result.notes, "cut-short-inserts",
                "its inserts unfold into more than " + std::to_string(kMaxExpandedShapes) +
                    " shapes or " + std::to_string(kMaxBlockPlacements) +
                    " block placements; only the part before that limit was read",
                d_.path);
}

void Expander::NoteEllipses() {
    if (ellipses_ == 0) return;
    AddNote(result.notes, "ellipse-flattened",
            std::to_string(ellipses_) + (ellipses_ == 1 ? " ellipse" : " ellipses") +
                 " read as polylines through points within 1/1000 of the major axis",
            (d_.path.empty() ? "" : d_.path + ": ") + "line " + std::to_string(firstEllipseLine_));
}

void Expander::NoteSlightShapes() {
    auto where = [&](int32_t line) {
        return (d_.path.empty() ? "" : d_.path + ": ") + "line " + std::to_string(line);
    };
    if (pointLines_ > 0)
        AddNote(result.notes, "left-out-point-line",
                std::to_string(pointLines_) + (pointLines_ == 1 ? " LINE" : " LINEs") +
                    " left out: its two ends are one point",
                where(firstPointLine_));
    if (flatBulges_ > 0)
        AddNote(result.notes, "straight-bulge",
                std::to_string(flatBulges_) + (flatBulges_ == 1 ? " polyline piece" : " polyline pieces") +
                    " with a bulge under 1e-4 (an arc rising less than 1/20000 of its chord) read as straight",
                where(firstFlatBulge_));
}

void Expander::NoteDeepInserts() {
    if (blocklessInserts_ > 0)
        AddNote(result.notes, "left-out-insert",
                std::to_string(blocklessInserts_) +
                    (blocklessInserts_ == 1 ? " block insert names" : " block inserts name") +
                    " no block of the drawing and " + (blocklessInserts_ == 1 ? "was" : "were") + " left out",
                "line " + std::to_string(d_.entities[d_.modelFirst + firstBlocklessSource_].line));
    if (deepInserts_ == 0) return;
    const RawEntity& top = d_.entities[d_.modelFirst + firstDeepSource_];
    AddNote(result.notes, "deep-insert",
            std::to_string(deepInserts_) + " block insert(s) nested more than " +
                std::to_string(kMaxDepth) + " levels deep were left out",
            "line " + std::to_string(top.line));
}

Shape Expander::Base(const RawEntity& e, const Context& ctx) const {
    Shape s;
    s.fromDimension = ctx.dimension;
    s.own = ctx.own;
    s.source = ctx.source;
    s.layer = (ctx.layer >= 0 && e.layer == zero_) ? ctx.layer : e.layer;
    const Layer* layer = d_.FindLayer(s.layer);
    if (e.linetype == kByBlock) s.linetype = ctx.linetype;
    else if (e.linetype == kByLayer) s.linetype = layer ? layer->linetype : kByLayer;
    else s.linetype = e.linetype;
    if (e.colour == 0) s.colour = ctx.colour;
    else if (e.colour == 256 || e.colour == 257) s.colour = layer ? static_cast<int16_t>(std::abs(layer->colour)) : 7;
    else s.colour = static_cast<int16_t>(std::abs(e.colour));
    return s;
}

void Expander::AddArc(const RawEntity& e, Shape s, const Transform& t, Vec2 c, double r,
                      Vec2 sp, Vec2 ep, bool full) {
    double k = t.UniformScale();
    if (k <= 0.0 || r <= 0.0) {
        ++result.skipped;
        if (r <= 0.0) LeftOut(e, "left-out-zero-radius", "its radius is not positive");
        else LeftOut(e, "left-out-distorted-arc",
                     "a block scale that is not the same in x and y makes it no circular arc");
        return;
    }
    s.centre = t.Apply(c);
    s.radius = r * k;
    if (full) {
        s.kind = ShapeKind::Circle;
        Push(s);
        return;
    }
    Vec2 a = t.Apply(sp), b = t.Apply(ep);
    if (t.Det() < 0) std::swap(a, b);  // a mirror turns the sweep round
    s.kind = ShapeKind::Arc;
    s.a = a;
    s.b = b;
    s.start = std::atan2(a.y - s.centre.y, a.x - s.centre.x);
    s.end = std::atan2(b.y - s.centre.y, b.x - s.centre.x);
    Push(s);
}

void Expander::Polyline(const RawEntity& e, const Context& ctx, const Transform& t) {
    uint32_t n = e.vertexCount;
    if (n < 2) return;
    uint32_t pieces = e.closed ? n : n - 1;
    uint32_t group = ++group_;
    for (uint32_t i = 0; i < pieces; ++i) {
        const PolyVertex& v1 = d_.vertices[e.firstVertex + i];
        const PolyVertex& v2 = d_.vertices[e.firstVertex + (i + 1) % n];
        double dx = v2.p.x - v1.p.x, dy = v2.p.y - v1.p.y;
        double chord = std::hypot(dx, dy);
        if (chord < 1e-12) continue;  // repeated vertex
        Shape s = Base(e, ctx);
        s.polylinePiece = true;
        s.closedPolyline = e.closed;
        s.group = group;
        s.piece = piece_++;
        double bulge = v1.bulge;
        // A bulge this slight is no arc a draughtsman drew (a sweep of 0.02 degrees, a
        // radius thousands of times the chord): an exporter's rounding of a straight piece.
        if (std::fabs(bulge) < kStraightBulge) {
            if (std::fabs(bulge) > 0 && flatBulges_++ == 0) firstFlatBulge_ = e.line;
            s.kind = ShapeKind::Line;
            s.a = t.Apply(v1.p);
            s.b = t.Apply(v2.p);
            Push(s);
            continue;
        }
        // The centre lies off the chord's middle along its left normal.
        double along = (1.0 - bulge * bulge) / (4.0 * bulge);
        Vec2 c{(v1.p.x + v2.p.x) * 0.5 - dy * along, (v1.p.y + v2.p.y) * 0.5 + dx * along};
        double r = chord * (1.0 + bulge * bulge) / (4.0 * std::fabs(bulge));
        if (bulge > 0) AddArc(e, s, t, c, r, v1.p, v2.p, false);
        else AddArc(e, s, t, c, r, v2.p, v1.p, false);
    }
}

// A B-spline (rational when weighted) evaluated by de Boor's algorithm.
class SplineCurve {
public:
    SplineCurve(std::vector<Vec2> points, std::vector<double> weights, std::vector<double> knots,
                int degree)
        : p_(std::move(points)), w_(std::move(weights)), k_(std::move(knots)), degree_(degree) {}

    double First() const { return k_[static_cast<size_t>(degree_)]; }
    double Last() const { return k_[p_.size()]; }
    // The knot values that begin spans, in order, with the end.
    std::vector<double> Breaks() const {
        std::vector<double> b;
        for (size_t i = static_cast<size_t>(degree_); i <= p_.size(); ++i)
            if (b.empty() || k_[i] > b.back()) b.push_back(k_[i]);
        return b;
    }
    Vec2 At(double t) const {
        size_t n = p_.size(), d = static_cast<size_t>(degree_);
        // The span [k[span], k[span + 1]) holding t, between d and n - 1.
        size_t span = static_cast<size_t>(std::upper_bound(k_.begin() + static_cast<long>(d) + 1,
                                                           k_.begin() + static_cast<long>(n), t) -
                                          k_.begin()) - 1;
        double hx[16], hy[16], hw[16];
        for (size_t j = 0; j <= d; ++j) {
            size_t i = span - d + j;
            hw[j] = w_[i];
            hx[j] = p_[i].x * w_[i];
            hy[j] = p_[i].y * w_[i];
        }
        for (size_t r = 1; r <= d; ++r)
            for (size_t j = d; j >= r; --j) {
                size_t i = span - d + j;
                double den = k_[i + d - r + 1] - k_[i];
                double a = den > 0 ? (t - k_[i]) / den : 0.0;
                hx[j] = (1 - a) * hx[j - 1] + a * hx[j];
                hy[j] = (1 - a) * hy[j - 1] + a * hy[j];
                hw[j] = (1 - a) * hw[j - 1] + a * hw[j];
            }
        return hw[d] != 0 ? Vec2{hx[d] / hw[d], hy[d] / hw[d]} : p_[span];
    }

private:
    std::vector<Vec2> p_;
    std::vector<double> w_, k_;
    int degree_;
};

double DistanceToChord(Vec2 p, Vec2 a, Vec2 b) {
    double dx = b.x - a.x, dy = b.y - a.y, l = std::hypot(dx, dy);
    if (l <= 0) return std::hypot(p.x - a.x, p.y - a.y);
    return std::fabs((p.x - a.x) * dy - (p.y - a.y) * dx) / l;
}

// Points along the curve from t0 to t1, each chord within tol of it (t0's point not included).
void Flatten(const SplineCurve& c, double t0, Vec2 p0, double t1, Vec2 p1, double tol, int depth,
             std::vector<Vec2>& out) {
    double tm = 0.5 * (t0 + t1);
    Vec2 pm = c.At(tm);
    // Quarter points too, so that an S within one span is not taken for a straight piece.
    bool flat = depth >= 2 && DistanceToChord(pm, p0, p1) <= tol &&
                DistanceToChord(c.At(0.5 * (t0 + tm)), p0, p1) <= tol &&
                DistanceToChord(c.At(0.5 * (tm + t1)), p0, p1) <= tol;
    if (flat || depth >= 12) {
        out.push_back(p1);
        return;
    }
    Flatten(c, t0, p0, tm, pm, tol, depth + 1, out);
    Flatten(c, tm, pm, t1, p1, tol, depth + 1, out);
}

// A smooth curve through a spline's fit points when the file gives no control points: a
// Catmull-Rom curve, 16 lines a span, the ends continued straight (a closed run wraps round).
std::vector<Vec2> ThroughFitPoints(const std::vector<Vec2>& fit) {
    size_t m = fit.size();
    // Fit points on one circle (a hole drawn as a spline) stay on it: the recognition reads
    // them as that circle, where the curve between them would stray a little. Between them the
    // circle's own arc is drawn, within a ten-thousandth of its radius, so that the picture
    // shows a circle and not a polygon of the fit points.
    if (m >= 12) {
        Vec2 a = fit[0], b = fit[m / 3], c = fit[2 * m / 3];
        double den = 2 * (a.x * (b.y - c.y) + b.x * (c.y - a.y) + c.x * (a.y - b.y));
        if (std::fabs(den) > 1e-300) {
            double a2 = a.x * a.x + a.y * a.y, b2 = b.x * b.x + b.y * b.y, c2 = c.x * c.x + c.y * c.y;
            Vec2 o{(a2 * (b.y - c.y) + b2 * (c.y - a.y) + c2 * (a.y - b.y)) / den,
                   (a2 * (c.x - b.x) + b2 * (a.x - c.x) + c2 * (b.x - a.x)) / den};
            double r = std::hypot(a.x - o.x, a.y - o.y);
            bool round = std::isfinite(r) && r > 0;
            for (size_t i = 0; round && i < m; ++i)
                round = std::fabs(std::hypot(fit[i].x - o.x, fit[i].y - o.y) - r) <= 1e-6 * r;
            if (round) {
                const double step = 2 * std::acos(1 - 1e-4);
                std::vector<Vec2> out{fit.front()};
                for (size_t i = 1; i < m; ++i) {
                    double a0 = std::atan2(fit[i - 1].y - o.y, fit[i - 1].x - o.x);
                    double sweep = std::remainder(std::atan2(fit[i].y - o.y, fit[i].x - o.x) - a0,
                                                  2 * std::numbers::pi);
                    int n = std::max(1, static_cast<int>(std::ceil(std::fabs(sweep) / step)));
                    for (int k = 1; k < n; ++k)
                        out.push_back({o.x + r * std::cos(a0 + sweep * k / n), o.y + r * std::sin(a0 + sweep * k / n)});
                    out.push_back(fit[i]);
                }
                return out;
            }
        }
    }
    bool closed = m > 3 && std::hypot(fit.front().x - fit.back().x, fit.front().y - fit.back().y) <= 1e-9;
    size_t distinct = closed ? m - 1 : m;
    auto at = [&](long i) -> Vec2 {
        if (closed) return fit[static_cast<size_t>((i % static_cast<long>(distinct) + static_cast<long>(distinct)) %
                                                   static_cast<long>(distinct))];
        if (i < 0) return {2 * fit[0].x - fit[1].x, 2 * fit[0].y - fit[1].y};
        if (i >= static_cast<long>(m))
            return {2 * fit[m - 1].x - fit[m - 2].x, 2 * fit[m - 1].y - fit[m - 2].y};
        return fit[static_cast<size_t>(i)];
    };
    std::vector<Vec2> out{fit.front()};
    for (long i = 0; i + 1 < static_cast<long>(m); ++i) {
        Vec2 p0 = at(i - 1), p1 = at(i), p2 = at(i + 1), p3 = at(i + 2);
        for (int k = 1; k <= 16; ++k) {
            double t = k / 16.0, t2 = t * t, t3 = t2 * t;
            auto f = [&](double a, double b, double c, double d) {
                return 0.5 * (2 * b + (-a + c) * t + (2 * a - 5 * b + 4 * c - d) * t2 +
                              (-a + 3 * b - 3 * c + d) * t3);
            };
            out.push_back(k == 16 ? p2 : Vec2{f(p0.x, p1.x, p2.x, p3.x), f(p0.y, p1.y, p2.y, p3.y)});
        }
    }
    return out;
}

// Points of a curve sampled densely, with their parameters.
struct Samples {
    std::vector<double> t;
    std::vector<Vec2> p;
};

// Whether every sample lies within a thousandth of one radius from the centre through three of
// them: a circle or an arc drawn as a spline.
bool RoundSamples(const std::vector<Vec2>& p) {
    size_t m = p.size();
    if (m < 12) return false;
    Vec2 a = p[0], b = p[m / 3], c = p[2 * m / 3];
    double den = 2 * (a.x * (b.y - c.y) + b.x * (c.y - a.y) + c.x * (a.y - b.y));
    if (!(std::fabs(den) > 1e-300)) return false;
    double a2 = a.x * a.x + a.y * a.y, b2 = b.x * b.x + b.y * b.y, c2 = c.x * c.x + c.y * c.y;
    Vec2 o{(a2 * (b.y - c.y) + b2 * (c.y - a.y) + c2 * (a.y - b.y)) / den,
           (a2 * (c.x - b.x) + b2 * (a.x - c.x) + c2 * (b.x - a.x)) / den};
    double r = std::hypot(a.x - o.x, a.y - o.y);
    if (!std::isfinite(r) || !(r > 0)) return false;
    for (Vec2 q : p)
        if (std::fabs(std::hypot(q.x - o.x, q.y - o.y) - r) > 1e-3 * r) return false;
    return true;
}

// The parameter near t (between lo and hi) where the curve goes farthest along axis (x 0, y 1)
// in the direction sign: a golden-section search, to the curve's own precision.
double Extreme(const SplineCurve& c, double lo, double hi, int axis, double sign) {
    auto f = [&](double t) { Vec2 q = c.At(t); return sign * (axis == 0 ? q.x : q.y); };
    const double g = 0.5 * (std::sqrt(5.0) - 1.0);
    double x1 = hi - g * (hi - lo), x2 = lo + g * (hi - lo), f1 = f(x1), f2 = f(x2);
    for (int i = 0; i < 60 && hi - lo > 1e-15 * std::max(1.0, std::fabs(hi)); ++i) {
        if (f1 < f2) {
            lo = x1, x1 = x2, f1 = f2;
            x2 = lo + g * (hi - lo), f2 = f(x2);
        } else {
            hi = x2, x2 = x1, f2 = f1;
            x1 = hi - g * (hi - lo), f1 = f(x1);
        }
    }
    return 0.5 * (lo + hi);
}

// A smooth curve's polyline within tol of its dense samples (Douglas-Peucker), keeping the
// samples at the given indices (ends, extremes, corners) as vertices.
std::vector<Vec2> Simplified(const std::vector<Vec2>& p, std::vector<size_t> keep, double tol) {
    std::sort(keep.begin(), keep.end());
    keep.erase(std::unique(keep.begin(), keep.end()), keep.end());
    std::vector<char> kept(p.size(), 0);
    for (size_t k : keep) kept[k] = 1;
    std::vector<std::pair<size_t, size_t>> todo;
    for (size_t i = 1; i < keep.size(); ++i) todo.push_back({keep[i - 1], keep[i]});
    while (!todo.empty()) {
        auto [from, to] = todo.back();
        todo.pop_back();
        if (to <= from + 1) continue;
        double worst = -1;
        size_t at = from;
        for (size_t i = from + 1; i < to; ++i) {
            double d = DistanceToChord(p[i], p[from], p[to]);
            if (d > worst) worst = d, at = i;
        }
        if (worst <= tol) continue;
        kept[at] = 1;
        todo.push_back({from, at});
        todo.push_back({at, to});
    }
    std::vector<Vec2> out;
    for (size_t i = 0; i < p.size(); ++i)
        if (kept[i]) out.push_back(p[i]);
    return out;
}

// A spline that is no circle: flattened within a thousandth of its size, with a vertex where it
// goes farthest along x or y (so its extents are the curve's) and at its corners, so that a
// smooth outline of thousands of control points is a few dozen lines.
std::vector<Vec2> SmoothPoints(const SplineCurve& curve, const std::vector<double>& breaks,
                               const Samples& dense) {
    const std::vector<Vec2>& p = dense.p;
    size_t m = p.size();
    double lox = INFINITY, loy = INFINITY, hix = -INFINITY, hiy = -INFINITY;
    for (Vec2 q : p)
        lox = std::min(lox, q.x), loy = std::min(loy, q.y), hix = std::max(hix, q.x), hiy = std::max(hiy, q.y);
    double tol = std::max(1e-9, kSmoothCurveTolerance * std::hypot(hix - lox, hiy - loy));
    std::vector<Vec2> pts = p;
    std::vector<size_t> keep{0, m - 1};
    // The extremes, found exactly between the samples around the farthest one.
    for (int axis = 0; axis < 2; ++axis)
        for (double sign : {-1.0, 1.0}) {
            size_t best = 0;
            for (size_t i = 1; i < m; ++i)
                if (sign * (axis == 0 ? p[i].x : p[i].y) > sign * (axis == 0 ? p[best].x : p[best].y)) best = i;
            if (best > 0 && best + 1 < m) {
                double t = Extreme(curve, dense.t[best - 1], dense.t[best + 1], axis, sign);
                Vec2 q = curve.At(t);
                if (sign * (axis == 0 ? q.x - pts[best].x : q.y - pts[best].y) > 0) pts[best] = q;
            }
            keep.push_back(best);
        }
    // Corners: span ends where the curve turns by more than 10 degrees at once.
    for (size_t i = 1; i + 1 < m; ++i) {
        if (!std::binary_search(breaks.begin(), breaks.end(), dense.t[i])) continue;
        Vec2 u{p[i].x - p[i - 1].x, p[i].y - p[i - 1].y}, v{p[i + 1].x - p[i].x, p[i + 1].y - p[i].y};
        double lu = std::hypot(u.x, u.y), lv = std::hypot(v.x, v.y);
        if (lu > 0 && lv > 0 && (u.x * v.x + u.y * v.y) < std::cos(10 * std::numbers::pi / 180) * lu * lv)
            keep.push_back(i);
    }
    return Simplified(pts, keep, tol);
}

// The points of a spline's polyline: the curve flattened within a small part of its size when
// its control points and knots make a B-spline, else its fit points or its control points.
std::vector<Vec2> SplinePoints(const DxfDrawing& d, const RawEntity& e) {
    std::vector<Vec2> pts, control;
    std::vector<double> weights;
    for (uint32_t i = 0; i < e.vertexCount; ++i) {
        const PolyVertex& v = d.vertices[e.firstVertex + i];
        control.push_back(v.p);
        double w = e.weightCount == e.vertexCount ? d.weights[e.firstWeight + i] : 1.0;
        weights.push_back(w > 0 && std::isfinite(w) ? w : 1.0);
    }
    size_t n = control.size();
    int degree = e.degree;
    if (degree >= 1 && degree <= 15 && n > static_cast<size_t>(degree)) {
        std::vector<double> knots(d.knots.begin() + e.firstKnot,
                                  d.knots.begin() + e.firstKnot + e.knotCount);
        bool valid = knots.size() == n + static_cast<size_t>(degree) + 1;
        for (size_t i = 1; valid && i < knots.size(); ++i)
            valid = std::isfinite(knots[i]) && knots[i] >= knots[i - 1];
        if (valid) valid = knots[n] > knots[static_cast<size_t>(degree)];
        if (!valid) {  // clamped and uniform
            knots.assign(n + static_cast<size_t>(degree) + 1, 0.0);
            for (size_t i = 0; i < knots.size(); ++i)
                knots[i] = static_cast<double>(std::clamp<long>(
                    static_cast<long>(i) - degree, 0, static_cast<long>(n) - degree));
        }
        double lox = INFINITY, loy = INFINITY, hix = -INFINITY, hiy = -INFINITY;
        for (Vec2 p : control)
            lox = std::min(lox, p.x), loy = std::min(loy, p.y), hix = std::max(hix, p.x),
            hiy = std::max(hiy, p.y);
        double tol = std::max(1e-9, 1e-4 * std::hypot(hix - lox, hiy - loy));
        SplineCurve curve(control, weights, knots, degree);
        std::vector<double> breaks = curve.Breaks();
        Samples dense;
        // Fewer a span on a spline of very many spans, so the samples stay within kMostSamples.
        const int perSpan = static_cast<int>(std::clamp<size_t>(kMostSamples / breaks.size(), 2, kSamplesPerSpan));
        dense.t.reserve(breaks.size() * static_cast<size_t>(perSpan));
        dense.p.reserve(breaks.size() * static_cast<size_t>(perSpan));
        for (size_t i = 0; i + 1 < breaks.size(); ++i)
            for (int k = 0; k < perSpan; ++k) {
                double t = breaks[i] + (breaks[i + 1] - breaks[i]) * k / perSpan;
                dense.t.push_back(t);
                dense.p.push_back(curve.At(t));
            }
        dense.t.push_back(breaks.back());
        dense.p.push_back(curve.At(breaks.back()));
        if (!RoundSamples(dense.p)) return SmoothPoints(curve, breaks, dense);
        // A circle or an arc: as finely as before, so that its vertices read as that circle.
        pts.push_back(curve.At(breaks.front()));
        for (size_t i = 1; i < breaks.size(); ++i) {
            double t1 = breaks[i];
            Vec2 p1 = curve.At(t1);
            Flatten(curve, breaks[i - 1], pts.back(), t1, p1, tol, 0, pts);
        }
        return pts;
    }
    if (e.fitCount >= 2) {
        pts = ThroughFitPoints(std::vector<Vec2>(d.fitPoints.begin() + e.firstFit,
                                                 d.fitPoints.begin() + e.firstFit + e.fitCount));
        if (RoundSamples(pts) || pts.size() < 3) return pts;
        // A smooth curve: within a thousandth of its size, its extremes kept.
        double lox = INFINITY, loy = INFINITY, hix = -INFINITY, hiy = -INFINITY;
        std::vector<size_t> keep{0, pts.size() - 1, 0, 0, 0, 0};
        for (size_t i = 0; i < pts.size(); ++i) {
            Vec2 q = pts[i];
            if (q.x < lox) lox = q.x, keep[2] = i;
            if (q.x > hix) hix = q.x, keep[3] = i;
            if (q.y < loy) loy = q.y, keep[4] = i;
            if (q.y > hiy) hiy = q.y, keep[5] = i;
        }
        return Simplified(pts, keep, std::max(1e-9, kSmoothCurveTolerance * std::hypot(hix - lox, hiy - loy)));
    }
    return control;
}

void Expander::Spline(const RawEntity& e, const Context& ctx) {
    // A spline's points are world coordinates of its plane: no object coordinate system.
    std::vector<Vec2> pts = SplinePoints(d_, e);
    bool closed = e.closed || (pts.size() > 2 && std::hypot(pts.front().x - pts.back().x,
                                                            pts.front().y - pts.back().y) <= 1e-9);
    if (closed && pts.size() > 2 &&
        std::hypot(pts.front().x - pts.back().x, pts.front().y - pts.back().y) <= 1e-9)
        pts.pop_back();
    if (pts.size() < 2) {
        ++result.skipped;
        LeftOut(e, "left-out-spline", "it has fewer than two points on its curve");
        return;
    }
    uint32_t group = ++group_;
    size_t pieces = closed ? pts.size() : pts.size() - 1;
    for (size_t i = 0; i < pieces; ++i) {
        Vec2 a = pts[i], b = pts[(i + 1) % pts.size()];
        if (std::hypot(b.x - a.x, b.y - a.y) < 1e-12) continue;
        Shape s = Base(e, ctx);
        s.kind = ShapeKind::Line;
        s.polylinePiece = true;
        s.fromSpline = true;
        s.closedPolyline = closed;
        s.group = group;
        s.piece = piece_++;
        s.a = ctx.toWorld.Apply(a);
        s.b = ctx.toWorld.Apply(b);
        if (!Push(s)) return;
    }
}

void Expander::DimensionFromPoints(const RawEntity& e, const Context& ctx) {
    Shape base = Base(e, ctx);
    base.fromDimension = true;
    // The drawing's dimension text height, which CAD programs also take for the arrows.
    double size = d_.dimtxt > 0 ? d_.dimtxt * (d_.dimscale > 0 ? d_.dimscale : 1.0) : 2.5 / MillimetresPerUnit(d_);
    if (!std::isfinite(size) || size <= 0) size = 2.5;
    double textAngle = 0.0;
    TextPlace place;
    if (e.vertexCount >= 2 && e.dimensionType <= 1) {
        Vec2 p13 = d_.vertices[e.firstVertex].p, p14 = d_.vertices[e.firstVertex + 1].p;
        double rad = e.angle1 * std::numbers::pi / 180.0;
        Vec2 u{std::cos(rad), std::sin(rad)};
        if (e.dimensionType == 1) {
            double l = std::hypot(p14.x - p13.x, p14.y - p13.y);
            u = l > 0 ? Vec2{(p14.x - p13.x) / l, (p14.y - p13.y) / l} : Vec2{1, 0};
        }
        // Where each extension line meets the dimension line through group 10.
        auto onLine = [&](Vec2 q) {
            double t = (q.x - e.p1.x) * u.x + (q.y - e.p1.y) * u.y;
            return Vec2{e.p1.x + t * u.x, e.p1.y + t * u.y};
        };
        Vec2 q13 = onLine(p13), q14 = onLine(p14);
        auto line = [&](Vec2 a, Vec2 b) {
            Shape s = base;
            s.kind = ShapeKind::Line;
            s.a = ctx.toWorld.Apply(a);
            s.b = ctx.toWorld.Apply(b);
            s.piece = piece_++;
            return Push(s);
        };
        if (!line(p13, q13) || !line(p14, q14) || !line(q13, q14)) return;
        double span = std::hypot(q14.x - q13.x, q14.y - q13.y);
        if (span > 0) {
            Vec2 d{(q14.x - q13.x) / span, (q14.y - q13.y) / span};  // from 13 towards 14
            double len = std::min(size, span / 3), wing = len / 6;
            for (int end = 0; end < 2; ++end) {
                Vec2 tip = end == 0 ? q13 : q14;
                double back = end == 0 ? len : -len;
                Vec2 root{tip.x + d.x * back, tip.y + d.y * back};
                Vec2 n{-d.y * wing, d.x * wing};
                if (!line(tip, {root.x + n.x, root.y + n.y}) || !line(tip, {root.x - n.x, root.y - n.y})) return;
                ArrowHead(base, ctx, tip, {-d.x * back, -d.y * back}, len);
            }
        }
        textAngle = std::atan2(u.y, u.x);
        // Above the middle of the dimension line, as read.
        double readable = textAngle;
        if (readable > std::numbers::pi / 2 + 1e-9) readable -= std::numbers::pi;
        if (readable <= -std::numbers::pi / 2 + 1e-9) readable += std::numbers::pi;
        const double up = size / 4 + size / 2;
        place = {true, {(q13.x + q14.x) / 2 - std::sin(readable) * up, (q13.y + q14.y) / 2 + std::cos(readable) * up},
                 textAngle};
    } else if (!LinesFromPoints(e, ctx, base, size, place)) {
        return;
    }
    // A text the file places itself stands at group 11; otherwise where the program puts it.
    if (place.given && !e.textPlaced) textAngle = place.angle;
    if (e.text < 0 || d_.texts[static_cast<size_t>(e.text)].empty()) return;
    Vec2 dir = ctx.toWorld.Direction({std::cos(textAngle), std::sin(textAngle)});
    double angle = std::atan2(dir.y, dir.x);
    // Read from below or from the right, as drawn.
    if (angle > std::numbers::pi / 2 + 1e-9) angle -= std::numbers::pi;
    if (angle <= -std::numbers::pi / 2 + 1e-9) angle += std::numbers::pi;
    Shape s = base;
    s.kind = ShapeKind::Text;
    s.height = size * std::sqrt(std::fabs(ctx.toWorld.Det()));
    s.rotation = angle;
    // The text's middle (group 11 where the file places it): its baseline lies half a height below.
    Vec2 mid = ctx.toWorld.Apply(place.given && !e.textPlaced ? place.middle : e.p2);
    s.a = {mid.x + std::sin(angle) * s.height / 2, mid.y - std::cos(angle) * s.height / 2};
    s.mtext = true;
    s.halign = 8;  // bottom centre
    s.text = e.text;
    s.piece = piece_++;
    Push(s);
}

void Expander::ArrowHead(const Shape& base, const Context& ctx, Vec2 tip, Vec2 dir, double size) {
    double l = std::hypot(dir.x, dir.y);
    if (!(l > 0) || !(size > 0)) return;
    Vec2 d{dir.x / l, dir.y / l}, n{-d.y * size / 6, d.x * size / 6};
    Vec2 root{tip.x - d.x * size, tip.y - d.y * size};
    FillShape f;
    f.solid = true;
    f.fromDimension = true;
    f.own = base.own;
    f.source = base.source;
    f.layer = base.layer;
    f.colour = base.colour;
    for (Vec2 p : {tip, Vec2{root.x + n.x, root.y + n.y}, Vec2{root.x - n.x, root.y - n.y}})
        f.points.push_back(ctx.toWorld.Apply(p));
    f.loops.push_back(3);
    PushFill(std::move(f));
}

bool Expander::LinesFromPoints(const RawEntity& e, const Context& ctx, const Shape& base, double size,
                               TextPlace& text) {
    auto line = [&](Vec2 a, Vec2 b) {
        Shape s = base;
        s.kind = ShapeKind::Line;
        s.a = ctx.toWorld.Apply(a);
        s.b = ctx.toWorld.Apply(b);
        s.piece = piece_++;
        return Push(s);
    };
    auto vertex = [&](uint32_t i) { return d_.vertices[e.firstVertex + i].p; };
    switch (e.dimensionType) {
    case 2:  // two lines (13 to 14, 15 to 10), the arc through 16
        if (e.vertexCount < 3 || !e.arcPoint || !e.curvePoint) return true;
        return AngleFromPoints(base, ctx, {}, vertex(0), vertex(1), e.p3, e.p1, vertex(2), size, text);
    case 5: {  // the vertex (15) and a point on each ray (13, 14), the arc through 10
        if (e.vertexCount < 2 || !e.curvePoint) return true;
        Vec2 v = e.p3;
        return AngleFromPoints(base, ctx, v, v, vertex(0), v, vertex(1), e.p1, size, text);
    }
    case 3:  // diameter: the two ends on the circle (15, 10)
    case 4: {  // radius: the centre (10) and the point on the circle (15)
        if (!e.curvePoint) return true;
        Vec2 a = e.p1, b = e.p3;
        if (std::hypot(b.x - a.x, b.y - a.y) <= 0) return true;
        if (!line(a, b)) return false;
        ArrowHead(base, ctx, b, {b.x - a.x, b.y - a.y}, size);
        if (e.dimensionType == 3) ArrowHead(base, ctx, a, {a.x - b.x, a.y - b.y}, size);
        return true;
    }
    case 6:  // ordinate: from the feature (13) to the leader's end (14)
        if (e.vertexCount < 2) return true;
        return line(vertex(0), vertex(1));
    default: return true;
    }
}

// With a zero vertex and two lines (ray1 to end1, ray2 to end2), the vertex is where the lines
// meet; each ray runs from it toward the side of its line the arc point's angle lies on.
bool Expander::AngleFromPoints(const Shape& base, const Context& ctx, Vec2 vertex, Vec2 ray1, Vec2 end1,
                               Vec2 ray2, Vec2 end2, Vec2 arcPoint, double size, TextPlace& text) {
    const AngleSector angle = AngleOfLines(vertex, ray1, end1, ray2, end2, arcPoint);
    if (!angle.found) return true;
    vertex = angle.vertex;
    const double radius = angle.radius, start = angle.start, sweep = angle.sweep;
    Shape arc = base;
    arc.kind = ShapeKind::Arc;
    arc.piece = piece_++;
    Vec2 c = ctx.toWorld.Apply(vertex);
    Vec2 a = ctx.toWorld.Apply({vertex.x + radius * std::cos(start), vertex.y + radius * std::sin(start)});
    Vec2 b = ctx.toWorld.Apply({vertex.x + radius * std::cos(start + sweep), vertex.y + radius * std::sin(start + sweep)});
    if (ctx.toWorld.Det() < 0) std::swap(a, b);
    arc.centre = c;
    arc.radius = std::hypot(a.x - c.x, a.y - c.y);
    arc.a = a;
    arc.b = b;
    arc.start = std::atan2(a.y - c.y, a.x - c.x);
    arc.end = std::atan2(b.y - c.y, b.x - c.x);
    if (!Push(arc)) return false;
    // The text outside the arc's middle, along it.
    const double middle = start + sweep / 2;
    const double out = radius + size / 4 + size / 2;
    text = {true, {vertex.x + out * std::cos(middle), vertex.y + out * std::sin(middle)}, middle - std::numbers::pi / 2};
    // Extension lines from the nearer end of the line on each ray out to the arc, and an arrow
    // at each end of the arc along it.
    for (int end = 0; end < 2; ++end) {
        double angle = end == 0 ? start : start + sweep;
        Vec2 dir{std::cos(angle), std::sin(angle)};
        Vec2 onArc{vertex.x + radius * dir.x, vertex.y + radius * dir.y};
        double nearest = 0;
        for (Vec2 q : {ray1, end1, ray2, end2}) {
            Vec2 rel{q.x - vertex.x, q.y - vertex.y};
            double along = rel.x * dir.x + rel.y * dir.y;
            double off = std::fabs(rel.x * dir.y - rel.y * dir.x);
            if (along > 0 && off <= 1e-6 * std::max(1.0, radius) &&
                std::fabs(along - radius) < std::fabs(nearest - radius))
                nearest = along;
        }
        if (nearest > 0 && std::fabs(nearest - radius) > 1e-9 * radius) {
            Shape s = base;
            s.kind = ShapeKind::Line;
            s.a = ctx.toWorld.Apply({vertex.x + nearest * dir.x, vertex.y + nearest * dir.y});
            s.b = ctx.toWorld.Apply(onArc);
            s.piece = piece_++;
            if (!Push(s)) return false;
        }
        Vec2 tangent = end == 0 ? Vec2{dir.y, -dir.x} : Vec2{-dir.y, dir.x};  // out of the arc
        ArrowHead(base, ctx, onArc, tangent, std::min(size, radius * sweep / 3));
    }
    return true;
}

// A SOLID or TRACE is its four corners drawn 1, 2, 4, 3; a HATCH is its loops, arcs of bulged
// vertices flattened in steps of at most 5 degrees.
void Expander::Fill(const RawEntity& e, const Context& ctx, const Transform& ocs) {
    Shape base = Base(e, ctx);
    FillShape f;
    f.solid = e.solidFill;
    f.fromDimension = ctx.dimension;
    f.own = base.own;
    f.source = base.source;
    f.layer = base.layer;
    f.colour = base.colour;
    if (e.loopCount == 0) {
        if (e.vertexCount != 4) return;
        for (uint32_t i : {0u, 1u, 3u, 2u}) f.points.push_back(ocs.Apply(d_.vertices[e.firstVertex + i].p));
        f.loops.push_back(4);
        PushFill(std::move(f));
        return;
    }
    uint32_t first = e.firstVertex;
    for (uint32_t l = 0; l < e.loopCount; ++l) {
        const uint32_t n = d_.fillLoops[e.firstLoop + l];
        const size_t before = f.points.size();
        for (uint32_t i = 0; i < n; ++i) {
            const PolyVertex& v = d_.vertices[first + i];
            const Vec2 next = d_.vertices[first + (i + 1) % n].p;
            f.points.push_back(ocs.Apply(v.p));
            const double sweep = 4 * std::atan(v.bulge);
            const double chord = std::hypot(next.x - v.p.x, next.y - v.p.y);
            if (std::fabs(sweep) < 1e-9 || !(chord > 0)) continue;
            // The arc from v to next: its centre lies off the chord's middle.
            const double r = chord / (2 * std::sin(std::fabs(sweep) / 2));
            const Vec2 mid{(v.p.x + next.x) / 2, (v.p.y + next.y) / 2};
            const Vec2 along{(next.x - v.p.x) / chord, (next.y - v.p.y) / chord};
            const double off = r * std::cos(sweep / 2) * (sweep > 0 ? 1 : -1);
            const Vec2 c{mid.x - along.y * off, mid.y + along.x * off};
            const double a0 = std::atan2(v.p.y - c.y, v.p.x - c.x);
            const int steps = std::min(360, static_cast<int>(std::ceil(std::fabs(sweep) / (std::numbers::pi / 36))));
            for (int k = 1; k < steps; ++k) {
                double a = a0 + sweep * k / steps;
                f.points.push_back(ocs.Apply({c.x + r * std::cos(a), c.y + r * std::sin(a)}));
            }
        }
        f.loops.push_back(static_cast<uint32_t>(f.points.size() - before));
        first += n;
    }
    PushFill(std::move(f));
}

// An ELLIPSE (or elliptical arc) becomes a polyline through points of it, within a thousandth
// of its larger axis, with a vertex wherever the ellipse is farthest along x or y, so that the
// outline's extents are the ellipse's. Its points are world coordinates of its plane; an
// extrusion along -Z only turns the sweep the other way. An axis ratio above 1 (the "major" axis
// given is the minor one, which some exporters write) draws the same ellipse, as in LibreCAD.
void Expander::Ellipse(const RawEntity& e, const Context& ctx) {
    Vec2 major = e.p2;
    double a = std::hypot(major.x, major.y), ratio = e.radius;
    if (!(a > 0) || !(ratio > 0) || !std::isfinite(a * ratio) || !std::isfinite(e.angle1) ||
        !std::isfinite(e.angle2)) {
        ++result.skipped;
        LeftOut(e, "left-out-ellipse", "its axes are not a proper ellipse");
        return;
    }
    double turn = e.mirrored ? -1.0 : 1.0;
    Vec2 minor{-turn * ratio * major.y, turn * ratio * major.x};
    constexpr double kTwoPi = 2 * std::numbers::pi;
    double t0 = e.angle1, sweep = std::fmod(e.angle2 - e.angle1, kTwoPi);
    if (sweep < 0) sweep += kTwoPi;
    bool closed = sweep < 1e-9 || std::fabs(sweep - kTwoPi) < 1e-9;
    if (closed) sweep = kTwoPi;
    // Parameters along the sweep: the axis extremes, then steps short enough for the tolerance.
    std::vector<double> params{0.0, sweep};
    for (double extreme : {std::atan2(minor.x, major.x), std::atan2(minor.y, major.y)})
        for (double t = extreme; t < extreme + kTwoPi; t += std::numbers::pi) {
            double along = std::fmod(t - t0 + 2 * kTwoPi, kTwoPi);
            if (along > 1e-9 && along < sweep - 1e-9) params.push_back(along);
        }
    std::sort(params.begin(), params.end());
    // A chord of the larger axis's circle within kSmoothCurveTolerance of that axis.
    double step = 2 * std::acos(1 - kSmoothCurveTolerance);
    auto at = [&](double along) {
        double t = t0 + along;
        return Vec2{e.p1.x + major.x * std::cos(t) + minor.x * std::sin(t),
                    e.p1.y + major.y * std::cos(t) + minor.y * std::sin(t)};
    };
    std::vector<Vec2> pts{at(0.0)};
    for (size_t i = 1; i < params.size(); ++i) {
        double span = params[i] - params[i - 1];
        if (span < 1e-12) continue;
        int n = static_cast<int>(std::ceil(span / step));
        for (int k = 1; k <= n; ++k) pts.push_back(at(params[i - 1] + span * k / n));
    }
    if (closed) pts.pop_back();  // the start again
    if (ellipses_++ == 0) firstEllipseLine_ = e.line;
    uint32_t group = ++group_;
    size_t pieces = closed ? pts.size() : pts.size() - 1;
    for (size_t i = 0; i < pieces; ++i) {
        Shape s = Base(e, ctx);
        s.kind = ShapeKind::Line;
        s.polylinePiece = true;
        s.fromEllipse = true;
        s.closedPolyline = closed;
        s.group = group;
        s.piece = piece_++;
        s.a = ctx.toWorld.Apply(pts[i]);
        s.b = ctx.toWorld.Apply(pts[(i + 1) % pts.size()]);
        if (!Push(s)) return;
    }
}

void Expander::BlockContents(const Block& b, const Context& ctx) {
    for (uint32_t i = 0; i < b.count; ++i) Entity(d_.entities[b.first + i], ctx);
}

void Expander::Insert(const RawEntity& e, const Context& ctx) {
    if (ctx.depth >= kMaxDepth) {
        if (deepInserts_++ == 0) firstDeepSource_ = ctx.source;
        ++result.skipped;
        return;
    }
    const Block* block = e.name < 0 ? nullptr : d_.FindBlock(e.name);
    if (!block) {
        if (blocklessInserts_++ == 0) firstBlocklessSource_ = ctx.source;
        ++result.skipped;
        return;
    }
    Shape base = Base(e, ctx);
    Context inner = ctx;
    inner.depth = ctx.depth + 1;
    inner.layer = base.layer;
    inner.linetype = base.linetype;
    inner.colour = base.colour;
    double rot = e.angle1 * std::numbers::pi / 180.0;
    double c = std::cos(rot), s = std::sin(rot);
    for (int row = 0; row < e.rows; ++row) {
        for (int col = 0; col < e.columns; ++col) {
            // block point q: ins + R * (S * (q - base) + array offset)
            Transform local;
            local.m00 = e.scale.x;
            local.m11 = e.scale.y;
            local.tx = -e.scale.x * block->base.x + col * e.columnSpacing;
            local.ty = -e.scale.y * block->base.y + row * e.rowSpacing;
            Transform place{c, -s, s, c, e.p1.x, e.p1.y};
            Transform t = local.Then(place);
            if (e.mirrored) t = t.Then(kFlipX);
            inner.toWorld = t.Then(ctx.toWorld);
            if (result.stopped || ++placements_ > kMaxBlockPlacements) {
                result.stopped = true;
                return;
            }
            BlockContents(*block, inner);
        }
    }
}

void Expander::Entity(const RawEntity& e, const Context& ctx) {
    if (e.tilted) {
        ++result.skipped;
        LeftOut(e, "left-out-tilted", "its extrusion is tilted, so it does not lie in the drawing plane");
        return;
    }
    Transform ocs = e.mirrored ? kFlipX.Then(ctx.toWorld) : ctx.toWorld;
    switch (e.kind) {
    case EntityKind::Line: {
        if (std::hypot(e.p2.x - e.p1.x, e.p2.y - e.p1.y) < kPointLine) {
            if (pointLines_++ == 0) firstPointLine_ = e.line;
            ++result.skipped;
            return;
        }
        Shape s = Base(e, ctx);
        s.kind = ShapeKind::Line;
        s.a = ctx.toWorld.Apply(e.p1);
        s.b = ctx.toWorld.Apply(e.p2);
        s.piece = piece_++;
        Push(s);
        return;
    }
    case EntityKind::Point: {
        Shape s = Base(e, ctx);
        s.kind = ShapeKind::Point;
        s.a = ctx.toWorld.Apply(e.p1);
        s.piece = piece_++;
        Push(s);
        return;
    }
    case EntityKind::Circle: {
        Shape s = Base(e, ctx);
        s.piece = piece_++;
        AddArc(e, s, ocs, e.p1, e.radius, {}, {}, true);
        return;
    }
    case EntityKind::Arc: {
        Shape s = Base(e, ctx);
        s.piece = piece_++;
        double a1 = e.angle1 * std::numbers::pi / 180.0, a2 = e.angle2 * std::numbers::pi / 180.0;
        Vec2 sp{e.p1.x + e.radius * std::cos(a1), e.p1.y + e.radius * std::sin(a1)};
        Vec2 ep{e.p1.x + e.radius * std::cos(a2), e.p1.y + e.radius * std::sin(a2)};
        double sweep = std::fmod(e.angle2 - e.angle1, 360.0);
        if (sweep < 0) sweep += 360.0;
        if (sweep < 1e-9) {  // a zero-length arc draws nothing
            ++result.skipped;
            LeftOut(e, "left-out-empty-arc", "its start and end angles are the same");
            return;
        }
        AddArc(e, s, ocs, e.p1, e.radius, sp, ep, false);
        return;
    }
    case EntityKind::Polyline:
        Polyline(e, ctx, ocs);
        return;
    case EntityKind::Text: {
        Shape s = Base(e, ctx);
        s.kind = ShapeKind::Text;
        bool aligned = !e.mtext && (e.halign != 0 || e.valign != 0);
        s.a = ocs.Apply(aligned ? e.p2 : e.p1);
        s.height = e.height * std::sqrt(std::fabs(ocs.Det()));
        if (e.mtext && e.radius > 0 && std::isfinite(e.radius)) s.width = e.radius * std::sqrt(std::fabs(ocs.Det()));
        Vec2 dir = ocs.Direction({std::cos(e.angle1 * std::numbers::pi / 180.0), std::sin(e.angle1 * std::numbers::pi / 180.0)});
        s.rotation = std::atan2(dir.y, dir.x);
        s.halign = e.halign;
        s.valign = e.valign;
        s.mtext = e.mtext;
        s.text = e.text;
        s.piece = piece_++;
        Push(s);
        return;
    }
    case EntityKind::Insert:
        Insert(e, ctx);
        return;
    case EntityKind::Dimension: {
        if (ctx.dimension) return;
        const Block* block = e.name < 0 ? nullptr : d_.FindBlock(e.name);
        if (!block) {
            DimensionFromPoints(e, ctx);
            return;
        }
        Context inner = ctx;
        inner.dimension = true;
        Shape base = Base(e, ctx);
        inner.layer = base.layer;
        inner.linetype = base.linetype;
        inner.colour = base.colour;
        inner.depth = ctx.depth + 1;
        BlockContents(*block, inner);
        return;
    }
    case EntityKind::Spline:
        Spline(e, ctx);
        return;
    case EntityKind::Ellipse:
        Ellipse(e, ctx);
        return;
    case EntityKind::Fill:
        Fill(e, ctx, ocs);
        [[fallthrough]];
    case EntityKind::Other:
        // Kept in the written file and the picture's source, but not part of the pick.
        if (!ctx.dimension && !ctx.own && !Annotation(TypeName(d_, e))) LeftOut(e, "", "it is not analysed");
        return;
    }
}


}  // namespace

ExpandResult ExpandDrawing(const DxfDrawing& drawing) {
    Expander x(drawing);
    x.result.shapes.reserve(drawing.modelCount);
    for (uint32_t i = 0; i < drawing.modelCount; ++i) {
        const RawEntity& e = drawing.entities[drawing.modelFirst + i];
        if (e.paperSpace) continue;
        Context ctx;
        ctx.source = i;
        ctx.own = e.own;
        x.Entity(e, ctx);
    }
    x.NoteDeepInserts();
    x.NoteLeftOut();
    x.NoteEllipses();
    x.NoteSlightShapes();
    return std::move(x.result);
}

std::string EffectiveLinetype(const DxfDrawing& drawing, const Shape& shape) {
    if (shape.linetype < 0) return "CONTINUOUS";
    return AsciiUpper(drawing.Name(shape.linetype));
}

}  // namespace drawingio
