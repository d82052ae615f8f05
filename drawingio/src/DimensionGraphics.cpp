// Drawing rules for the dimensions. Linear dimensions have their text above a horizontal line
// and on the left of a vertical one (the side the host's layout leaves room for below and right
// of a view); ordinate texts run out from the text line; radius, diameter, chamfer and hole
// callouts are leaders from the feature to the text position the plug-in chose, ending in a
// shoulder under the text.
#include "drawingio/DimensionGraphics.h"
#include "drawingio/TextCodec.h"

#include <algorithm>
#include <cmath>
#include <numbers>
#include <cstdio>

namespace drawingio {

namespace {


Vec2 Add(Vec2 a, Vec2 b) { return {a.x + b.x, a.y + b.y}; }
Vec2 Sub(Vec2 a, Vec2 b) { return {a.x - b.x, a.y - b.y}; }
Vec2 Mul(Vec2 a, double k) { return {a.x * k, a.y * k}; }
double Len(Vec2 a) { return std::hypot(a.x, a.y); }
Vec2 Unit(Vec2 a, Vec2 fallback = {1, 0}) {
    double l = Len(a);
    return l > 1e-12 ? Mul(a, 1.0 / l) : fallback;
}
double Sign(double v) { return v < 0 ? -1.0 : 1.0; }

std::array<Vec2, 3> Arrow(Vec2 tip, Vec2 towardTip, double size) {
    Vec2 d = Unit(towardTip);
    Vec2 n{-d.y, d.x};
    Vec2 base = Sub(tip, Mul(d, size));
    return {tip, Add(base, Mul(n, size / 6.0)), Sub(base, Mul(n, size / 6.0))};
}

Vec2 Rotate(Vec2 v, double a) {
    double c = std::cos(a), s = std::sin(a);
    return {v.x * c - v.y * s, v.x * s + v.y * c};
}

// The middle of a text box given its anchor, in drawing coordinates.
Vec2 MiddleOf(const DimLabel& l, double width, double height) {
    Vec2 local;
    switch (l.anchor) {
    case TextAnchor::BottomCentre: local = {0, height / 2}; break;
    case TextAnchor::BottomLeft: local = {width / 2, height / 2}; break;
    case TextAnchor::BottomRight: local = {-width / 2, height / 2}; break;
    case TextAnchor::MiddleLeft: local = {width / 2, 0}; break;
    case TextAnchor::MiddleRight: local = {-width / 2, 0}; break;
    }
    return Add(l.at, Rotate(local, l.rotation));
}

void SetLabel(DimGraphic& g, std::wstring text, Vec2 at, double rotation, TextAnchor anchor,
              const DimSizes& z) {
    g.label.text = std::move(text);
    g.label.at = at;
    g.label.rotation = rotation;
    g.label.anchor = anchor;
    g.label.middle = MiddleOf(g.label, TextWidth(g.label.text, z.text), z.text);
}

// Extension line from a measured point toward the dimension line at distance along dir.
void Extension(DimGraphic& g, Vec2 from, Vec2 dir, double along, const DimSizes& z) {
    if (std::fabs(along) <= z.extOffset) return;
    Vec2 d = Mul(dir, Sign(along));
    g.lines.push_back({Add(from, Mul(d, z.extOffset)), Add(from, Mul(d, std::fabs(along) + z.extBeyond))});
}

void DimensionLine(DimGraphic& g, Vec2 a, Vec2 b, const DimSizes& z) {
    Vec2 d = Unit(Sub(b, a));
    if (Len(Sub(b, a)) >= 2.2 * z.arrow) {
        g.lines.push_back({a, b});
        g.arrows.push_back(Arrow(a, Mul(d, -1), z.arrow));
        g.arrows.push_back(Arrow(b, d, z.arrow));
    } else {  // too short for the arrows inside: they point in from outside
        g.lines.push_back({Sub(a, Mul(d, 2.0 * z.arrow)), Add(b, Mul(d, 2.0 * z.arrow))});
        g.arrows.push_back(Arrow(a, d, z.arrow));
        g.arrows.push_back(Arrow(b, Mul(d, -1), z.arrow));
    }
}

// A linear dimension's text stands between its extension lines when it fits there between the
// two arrow heads, with a gap on either side.
bool TextFits(const std::wstring& text, Vec2 a, Vec2 b, const DimSizes& z) {
    return TextWidth(text, z.text) + 2.0 * z.gap + 2.0 * z.arrow <= Len(Sub(b, a));
}

// Where a text that stands outside its extension lines starts, along the dimension line from the
// far extension line `end`. With the arrows inside it stands a gap past that line, on the
// dimension line drawn on under it; with the arrows pointing in from outside it stands past the
// line that carries the outer arrow.
double OutsideTextStart(DimGraphic& g, Vec2 end, Vec2 along, Vec2 a, Vec2 b, const std::wstring& text,
                        const DimSizes& z) {
    const double at = end.x * along.x + end.y * along.y;
    if (Len(Sub(b, a)) < 2.2 * z.arrow) return at + 2.0 * z.arrow + z.gap;
    g.lines.push_back({end, Add(end, Mul(along, TextWidth(text, z.text) + 2.0 * z.gap))});
    return at + z.gap;
}

void Linear(DimGraphic& g, const vex::Dimension& dim, const DimSizes& z, const std::wstring& text) {
    const DimLineData& d = dim.line;
    Vec2 p1{d.x1, d.y1}, p2{d.x2, d.y2};
    g.form = DimForm::Linear;
    g.p13 = p1;
    g.p14 = p2;
    if (std::fabs(d.angle) < 45.0) {
        double y = d.y1 + d.offset;
        Vec2 a{p1.x, y}, b{p2.x, y};
        g.angle = 0.0;
        g.p10 = b;
        Extension(g, p1, {0, 1}, y - p1.y, z);
        Extension(g, p2, {0, 1}, y - p2.y, z);
        DimensionLine(g, a, b, z);
        if (TextFits(text, a, b, z))
            SetLabel(g, text, {(a.x + b.x) / 2, y + z.gap}, 0.0, TextAnchor::BottomCentre, z);
        else  // just outside, past the right-hand extension line (and its arrow if that is outside)
            SetLabel(g, text, {OutsideTextStart(g, {std::max(a.x, b.x), y}, {1, 0}, a, b, text, z), y + z.gap},
                     0.0, TextAnchor::BottomLeft, z);
    } else {
        double x = d.x1 - d.offset;
        Vec2 a{x, p1.y}, b{x, p2.y};
        g.angle = 90.0;
        g.p10 = b;
        Extension(g, p1, {1, 0}, x - p1.x, z);
        Extension(g, p2, {1, 0}, x - p2.x, z);
        DimensionLine(g, a, b, z);
        if (TextFits(text, a, b, z))
            SetLabel(g, text, {x - z.gap, (a.y + b.y) / 2}, std::numbers::pi / 2,
                     TextAnchor::BottomCentre, z);
        else  // just outside, past the upper extension line (and its arrow if that is outside)
            SetLabel(g, text, {x - z.gap, OutsideTextStart(g, {x, std::max(a.y, b.y)}, {0, 1}, a, b, text, z)},
                     std::numbers::pi / 2, TextAnchor::BottomLeft, z);
    }
}

void Ordinate(DimGraphic& g, const vex::Dimension& dim, const DimSizes& z, const std::wstring& text) {
    const DimPointData& d = dim.point;
    Vec2 origin{d.ox, d.oy}, p{d.px, d.py};
    g.p10 = origin;
    g.p13 = p;
    if (std::fabs(d.angle) < 45.0) {
        g.form = DimForm::OrdinateX;
        double y = d.oy + d.offset;
        double s = Sign(y - p.y);
        g.p14 = {p.x, y};
        if (std::fabs(y - p.y) > z.extOffset) g.lines.push_back({Vec2{p.x, p.y + s * z.extOffset}, g.p14});
        SetLabel(g, text, {p.x, y + s * z.gap}, std::numbers::pi / 2,
                 s > 0 ? TextAnchor::MiddleLeft : TextAnchor::MiddleRight, z);
    } else {
        g.form = DimForm::OrdinateY;
        double x = d.ox - d.offset;
        double s = Sign(x - p.x);
        g.p14 = {x, p.y};
        if (std::fabs(x - p.x) > z.extOffset) g.lines.push_back({Vec2{p.x + s * z.extOffset, p.y}, g.p14});
        SetLabel(g, text, {x + s * z.gap, p.y}, 0.0,
                 s > 0 ? TextAnchor::MiddleLeft : TextAnchor::MiddleRight, z);
    }
}

// A leader from the feature point to the text point, with a shoulder carrying the text.
void Leader(DimGraphic& g, Vec2 feature, Vec2 textPoint, const DimSizes& z, const std::wstring& text) {
    double width = TextWidth(text, z.text);
    double side = textPoint.x >= feature.x ? 1.0 : -1.0;
    Vec2 shoulderEnd{textPoint.x + side * (width + 2 * z.gap), textPoint.y};
    g.leader = {feature, textPoint, shoulderEnd};
    g.lines.push_back({feature, textPoint});
    g.lines.push_back({textPoint, shoulderEnd});
    if (Len(Sub(textPoint, feature)) > 1e-9)
        g.arrows.push_back(Arrow(feature, Sub(feature, textPoint), z.arrow));
    SetLabel(g, text, {textPoint.x + side * z.gap, textPoint.y + z.gap}, 0.0,
             side > 0 ? TextAnchor::BottomLeft : TextAnchor::BottomRight, z);
}

bool InSweep(const VexFigure& f, double a) {
    double s = std::atan2(f.u.arc.sy - f.u.arc.cy, f.u.arc.sx - f.u.arc.cx);
    double e = std::atan2(f.u.arc.ey - f.u.arc.cy, f.u.arc.ex - f.u.arc.cx);
    if (f.direction == VEX_ARC_CLOCKWISE) std::swap(s, e);
    double sweep = std::fmod(e - s + 4 * std::numbers::pi, 2 * std::numbers::pi);
    double rel = std::fmod(a - s + 4 * std::numbers::pi, 2 * std::numbers::pi);
    return rel <= sweep + 1e-9;
}

Vec2 ArcMiddle(const VexFigure& f) {
    double s = std::atan2(f.u.arc.sy - f.u.arc.cy, f.u.arc.sx - f.u.arc.cx);
    double e = std::atan2(f.u.arc.ey - f.u.arc.cy, f.u.arc.ex - f.u.arc.cx);
    if (f.direction == VEX_ARC_CLOCKWISE) std::swap(s, e);
    double sweep = std::fmod(e - s + 4 * std::numbers::pi, 2 * std::numbers::pi);
    double m = s + sweep / 2;
    return {f.u.arc.cx + f.u.arc.r * std::cos(m), f.u.arc.cy + f.u.arc.r * std::sin(m)};
}

void Radius(DimGraphic& g, const vex::Host& host, const vex::Dimension& dim, const DimSizes& z,
            const std::wstring& text) {
    Vec2 p{dim.radius.textX, dim.radius.textY};
    const VexFigure* f = host.FindFigure(dim.radius.element);
    g.form = DimForm::Radius;
    if (!f) {
        Leader(g, p, p, z, text);
        return;
    }
    Vec2 c{f->u.arc.cx, f->u.arc.cy};
    double r = f->u.arc.r;
    Vec2 u = Unit(Sub(p, c));
    Vec2 onArc = InSweep(*f, std::atan2(u.y, u.x)) ? Add(c, Mul(u, r)) : ArcMiddle(*f);
    g.p10 = c;
    g.p15 = onArc;
    g.leaderLength = Len(Sub(p, onArc));
    Leader(g, onArc, p, z, text);
}

void Diameter(DimGraphic& g, const vex::Host& host, const vex::Dimension& dim, const DimSizes& z,
              const std::wstring& text) {
    Vec2 p{dim.radius.textX, dim.radius.textY};
    const VexFigure* f = host.FindFigure(dim.radius.element);
    g.form = DimForm::Diameter;
    if (!f) {
        Leader(g, p, p, z, text);
        return;
    }
    Vec2 c{f->u.circle.cx, f->u.circle.cy};
    Vec2 u = Unit(Sub(p, c));
    g.p15 = Add(c, Mul(u, f->u.circle.r));
    g.p10 = Sub(c, Mul(u, f->u.circle.r));
    g.leaderLength = Len(Sub(p, g.p15));
    Leader(g, g.p15, p, z, text);
}

}  // namespace

DimSizes SizesOfHost(const vex::Host& host) {
    DimSizes z;
    double scale = host.Scale() > 0 ? host.Scale() : 1.0;
    double h = host.CharHeight() > 0 ? host.CharHeight() / scale : 2.5;
    z.text = h;
    z.arrow = h;
    z.extOffset = 0.25 * h;
    z.extBeyond = 0.5 * h;
    z.gap = 0.25 * h;
    return z;
}

std::wstring FormatValue(double value, std::optional<int32_t> decimals) {
    char buf[64];
    if (decimals && *decimals >= 0) {
        int d = *decimals > 8 ? 8 : *decimals;
        std::snprintf(buf, sizeof buf, "%.*f", d, value);
    } else {
        std::snprintf(buf, sizeof buf, "%.4f", value);
        std::string s = buf;
        while (!s.empty() && s.back() == '0') s.pop_back();
        if (!s.empty() && s.back() == '.') s.pop_back();
        std::snprintf(buf, sizeof buf, "%s", s.c_str());
    }
    std::string s = buf;
    // "-0.00" reads as a fault on a drawing.
    if (s[0] == '-' && s.find_first_not_of("-0.") == std::string::npos) s.erase(0, 1);
    return std::wstring(s.begin(), s.end());
}

DimGraphic GraphicOf(const vex::Host& host, const vex::Dimension& dim, const DimSizes& z) {
    DimGraphic g;
    g.kind = dim.kind;
    g.id = dim.id;
    g.layer = host.LayerOfDimension(dim);
    g.measurement = dim.value;
    const std::wstring& note = dim.note;
    const std::wstring& after = dim.noteAfter;
    switch (dim.kind) {
    case vex::DimensionKind::Linear:
        Linear(g, dim, z, note + FormatValue(dim.value, dim.decimals) + after);
        break;
    case vex::DimensionKind::Ordinate:
        Ordinate(g, dim, z, note + FormatValue(std::fabs(dim.value), dim.decimals) + after);
        break;
    case vex::DimensionKind::Radius:
        Radius(g, host, dim, z, note + L"R" + FormatValue(dim.value, dim.decimals) + after);
        break;
    case vex::DimensionKind::Diameter:
        Diameter(g, host, dim, z, note + L"Ø" + FormatValue(dim.value, dim.decimals) + after);
        break;
    case vex::DimensionKind::Chamfer: {
        g.form = DimForm::Leader;
        Vec2 p{dim.chamfer.textX, dim.chamfer.textY};
        const VexFigure* f = host.FindFigure(dim.chamfer.element);
        Vec2 mid = f ? Vec2{(f->u.line.x1 + f->u.line.x2) / 2, (f->u.line.y1 + f->u.line.y2) / 2} : p;
        Leader(g, mid, p, z, note + L"C" + FormatValue(dim.value, dim.decimals) + after);
        break;
    }
    case vex::DimensionKind::Hole: {
        g.form = DimForm::Leader;
        std::wstring text = dim.label.empty() ? L"Ø" + FormatValue(dim.value, dim.decimals) : dim.label;
        Leader(g, {dim.hole.startX, dim.hole.startY}, {dim.hole.textX, dim.hole.textY}, z, note + text + after);
        break;
    }
    case vex::DimensionKind::Note:
        g.form = DimForm::Leader;
        Leader(g, {dim.callout.startX, dim.callout.startY}, {dim.callout.textX, dim.callout.textY}, z,
               note + dim.label + after);
        break;
    }
    return g;
}

std::vector<DimGraphic> DimensionGraphics(const vex::Host& host) {
    DimSizes z = SizesOfHost(host);
    std::vector<DimGraphic> out;
    for (const vex::Dimension& dim : host.Dimensions()) out.push_back(GraphicOf(host, dim, z));
    return out;
}

}  // namespace drawingio
