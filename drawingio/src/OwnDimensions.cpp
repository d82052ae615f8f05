// Made dimensions that the drawing's own dimensions already give.
#include "drawingio/OwnDimensions.h"

#include "drawingio/AsciiCase.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <optional>
#include <string>
#include <string_view>

namespace drawingio {

namespace {

constexpr int kRotated = 0, kAligned = 1, kDiameter = 3, kRadius = 4;

// What one of the drawing's dimensions measures: a span along x (axis 0) or y (axis 1) between
// two measured points, or a circle.
struct Measured {
    bool radial = false;
    int axis = 0;
    Vec2 a, b;      // linear: the measured points
    Vec2 centre;    // radial
    double radius = 0.0;
    std::optional<double> stated;  // the size its text states instead of the measured one
    int32_t line = 0;
};

bool Level(double angleDegrees, int& axis) {
    double a = std::fmod(std::fabs(angleDegrees), 180.0);
    constexpr double kTurn = 0.001;  // degrees
    if (a < kTurn || a > 180.0 - kTurn) axis = 0;
    else if (std::fabs(a - 90.0) < kTurn) axis = 1;
    else return false;
    return true;
}

// The size a dimension's own text states: none for a measured one ("<>" or no text), the
// number of a text that is one number (after a diameter or radius sign), NaN for any other text
// (a name such as "fanwidth", a tolerance, a note), which shows no size to compare.
std::optional<double> StatedSize(const DxfDrawing& drawing, const RawEntity& e) {
    if (e.measured || e.text < 0) return std::nullopt;
    std::string_view t = drawing.texts[static_cast<size_t>(e.text)];
    auto trim = [&t] {
        while (!t.empty() && (t.front() == ' ' || t.front() == '\t')) t.remove_prefix(1);
        while (!t.empty() && (t.back() == ' ' || t.back() == '\t')) t.remove_suffix(1);
    };
    trim();
    for (std::string_view sign : {"%%c", "%%C", "\xC3\x98", "\\U+00D8", "\\U+2205", "\xE2\x88\x85", "R"})
        if (t.substr(0, sign.size()) == sign) {
            t.remove_prefix(sign.size());
            break;
        }
    trim();
    const std::string number(t);
    char* end = nullptr;
    const double v = std::strtod(number.c_str(), &end);
    if (number.empty() || end != number.c_str() + number.size() || !std::isfinite(v)) return NAN;
    return v;
}

std::optional<Measured> MeasuredBy(const DxfDrawing& drawing, const RawEntity& e) {
    if (e.kind != EntityKind::Dimension || e.paperSpace || e.tilted || e.mirrored) return std::nullopt;
    // One on a layer switched off, or on Defpoints (never plotted), is not shown.
    const Layer* layer = drawing.FindLayer(e.layer);
    if ((layer && layer->colour < 0) || AsciiUpper(drawing.Name(e.layer)) == "DEFPOINTS") return std::nullopt;
    Measured m;
    m.line = e.line;
    m.stated = StatedSize(drawing, e);
    if (e.dimensionType == kRotated || e.dimensionType == kAligned) {
        if (e.vertexCount < 2) return std::nullopt;
        m.a = drawing.vertices[e.firstVertex].p;
        m.b = drawing.vertices[e.firstVertex + 1].p;
        if (e.dimensionType == kRotated) {
            if (!Level(e.angle1, m.axis)) return std::nullopt;
        } else {
            const double dx = m.b.x - m.a.x, dy = m.b.y - m.a.y;
            if (dx == 0.0 && dy == 0.0) return std::nullopt;
            if (!Level(std::atan2(dy, dx) * 180.0 / 3.14159265358979323846, m.axis)) return std::nullopt;
        }
        return m;
    }
    if ((e.dimensionType == kDiameter || e.dimensionType == kRadius) && e.curvePoint) {
        m.radial = true;
        // A diameter runs between two opposite points of the circle (15 and 10), a radius
        // from the centre (10) to the circle (15).
        m.centre = e.dimensionType == kRadius ? e.p1 : Vec2{(e.p1.x + e.p3.x) / 2, (e.p1.y + e.p3.y) / 2};
        m.radius = std::hypot(e.p3.x - m.centre.x, e.p3.y - m.centre.y);
        if (!(m.radius > 0.0)) return std::nullopt;
        return m;
    }
    return std::nullopt;
}

// The part whose box holds every point, grown by 1/10000 of its size; none when no part does.
const PartGroup* PartHolding(const std::vector<PartGroup>& parts, std::initializer_list<Vec2> points,
                             double& tol) {
    for (const PartGroup& g : parts) {
        const double t = 1e-4 * std::max(g.hi.x - g.lo.x, g.hi.y - g.lo.y);
        const bool all = std::all_of(points.begin(), points.end(), [&](Vec2 p) {
            return p.x >= g.lo.x - t && p.x <= g.hi.x + t && p.y >= g.lo.y - t && p.y <= g.hi.y + t;
        });
        if (all) {
            tol = std::max(t, 1e-9);
            return &g;
        }
    }
    return nullptr;
}

bool SameSpan(double a1, double a2, double b1, double b2, double tol) {
    if (a1 > a2) std::swap(a1, a2);
    if (b1 > b2) std::swap(b1, b2);
    return a2 - a1 > tol && std::fabs(a1 - b1) <= tol && std::fabs(a2 - b2) <= tol;
}

int32_t LinearMatch(const std::vector<Measured>& own, const std::vector<PartGroup>& parts, const vex::Dimension& d) {
    int axis = 0;
    if (!Level(d.line.angle, axis)) return -1;
    const Vec2 p{d.line.x1, d.line.y1}, q{d.line.x2, d.line.y2};
    for (const Measured& m : own) {
        if (m.radial || m.axis != axis) continue;
        double tol = 0.0;
        const PartGroup* g = PartHolding(parts, {p, q, m.a, m.b}, tol);
        if (!g) continue;
        if (m.stated && !(std::fabs(*m.stated - std::fabs(d.value)) <= tol)) continue;
        if (axis == 0 ? SameSpan(p.x, q.x, m.a.x, m.b.x, tol) : SameSpan(p.y, q.y, m.a.y, m.b.y, tol)) return m.line;
    }
    return -1;
}

int32_t RadialMatch(const std::vector<Measured>& own, const std::vector<PartGroup>& parts, const vex::Host& host,
                    const vex::Dimension& d) {
    // A count, or words after the value: the callout says more than one dimension of the drawing.
    if (!d.note.empty() || !d.noteAfter.empty()) return -1;
    const VexFigure* f = host.FindFigure(d.radius.element);
    if (!f) return -1;
    Vec2 c;
    double r = 0.0;
    if (f->kind == 2) c = {f->u.circle.cx, f->u.circle.cy}, r = f->u.circle.r;
    else if (f->kind == 3 || f->kind == 7) c = {f->u.arc.cx, f->u.arc.cy}, r = f->u.arc.r;
    else return -1;
    for (const Measured& m : own) {
        if (!m.radial) continue;
        double tol = 0.0;
        if (!PartHolding(parts, {c, m.centre}, tol)) continue;
        // A stated size may be the radius or the diameter, as the sign before it says.
        if (m.stated && !(std::fabs(*m.stated - r) <= tol || std::fabs(*m.stated - 2 * r) <= tol)) continue;
        if (std::hypot(c.x - m.centre.x, c.y - m.centre.y) <= tol && std::fabs(r - m.radius) <= tol) return m.line;
    }
    return -1;
}

}  // namespace

std::vector<DuplicateDimension> DimensionsTheDrawingHas(const DxfDrawing& drawing, const vex::Host& host,
                                                        const std::vector<PartGroup>& parts,
                                                        const std::vector<bool>& replaced) {
    std::vector<bool> gone(drawing.entities.size(), false);
    for (size_t i = 0; i < drawing.ownWork.size() && i < replaced.size(); ++i)
        if (replaced[i]) gone[drawing.ownWork[i].entity] = true;
    std::vector<Measured> own;
    for (uint32_t i = drawing.modelFirst; i < drawing.modelFirst + drawing.modelCount; ++i)
        if (!gone[i])
            if (auto m = MeasuredBy(drawing, drawing.entities[i])) own.push_back(*m);
    std::vector<DuplicateDimension> out;
    if (own.empty()) return out;
    for (const vex::Dimension& d : host.Dimensions()) {
        int32_t line = -1;
        if (d.kind == vex::DimensionKind::Linear) line = LinearMatch(own, parts, d);
        else if (d.kind == vex::DimensionKind::Radius || d.kind == vex::DimensionKind::Diameter)
            line = RadialMatch(own, parts, host, d);
        if (line >= 0) out.push_back({d.id, line});
    }
    return out;
}

std::vector<OwnMeasure> MeasuresOfDrawing(const DxfDrawing& drawing, const std::vector<bool>& replaced) {
    std::vector<bool> gone(drawing.entities.size(), false);
    for (size_t i = 0; i < drawing.ownWork.size() && i < replaced.size(); ++i)
        if (replaced[i]) gone[drawing.ownWork[i].entity] = true;
    std::vector<OwnMeasure> out;
    for (uint32_t i = drawing.modelFirst; i < drawing.modelFirst + drawing.modelCount; ++i)
        if (auto m = MeasuredBy(drawing, drawing.entities[i]); !gone[i] && m && !(m->stated && std::isnan(*m->stated)))
            out.push_back(OwnMeasure{m->radial, m->axis, m->a, m->b, m->centre, m->radius, m->line});
    return out;
}

}  // namespace drawingio
