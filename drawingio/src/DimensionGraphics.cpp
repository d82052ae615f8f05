// Drawing rules for the dimensions. Linear dimensions have their text above a horizontal line
// and on the left of a vertical one (the side the host's layout leaves room for below and right
// of a view); ordinate texts run out from the text line; radius, diameter, chamfer and hole
// callouts are leaders from the feature to the text position the plug-in chose, ending in a
// shoulder under the text.
#include "drawingio/DimensionGraphics.h"
#include "drawingio/AsciiCase.h"
#include "drawingio/DrawingDimStyle.h"
#include "drawingio/HostDrawing.h"
#include "drawingio/TextCodec.h"

#include <algorithm>
#include <cctype>
#include <cmath>
#include <map>
#include <tuple>
#include <numbers>
#include <cstdio>

namespace drawingio {

namespace {


// Turns the host's dimensions and drawn elements into flat graphics: lines, filled triangles and
// one label each. DimensionGraphics runs GraphicOf on each dimension; that formats the value and
// hands it to the drawing routine for its kind, and they share the lengths in DimSizes. The
// drawing routines also store definition points in the graphic, which NoteValue and
// OrdinatesAsLinear read later, so drawing has to come first. Sizes come from the host alone or,
// through SizesOfDrawing, also from a drawing's dimension style, which sets arrow kinds, number
// format and colours.
Vec2 Add(Vec2 a, Vec2 b) { return {a.x + b.x, a.y + b.y}; }
Vec2 Sub(Vec2 a, Vec2 b) { return {a.x - b.x, a.y - b.y}; }
Vec2 Mul(Vec2 a, double k) { return {a.x * k, a.y * k}; }
double Len(Vec2 a) { return std::hypot(a.x, a.y); }
// A vector shorter than 1e-12 has no usable direction, so the fallback, by default the x axis, is
// returned instead of dividing by nearly zero. Callers can therefore pass the difference of two
// coinciding points.
Vec2 Unit(Vec2 a, Vec2 fallback = {1, 0}) {
    double l = Len(a);
    return l > 1e-12 ? Mul(a, 1.0 / l) : fallback;
}
// Zero counts as positive, so the result can be used as a direction factor without a further test.
double Sign(double v) { return v < 0 ? -1.0 : 1.0; }

// The head reaches back from the tip by size and is size / 6 wide on each side of its axis: a size
// of 3 gives a head 3 long and 1 wide. The tip is the first corner.
std::array<Vec2, 3> Arrow(Vec2 tip, Vec2 towardTip, double size) {
    Vec2 d = Unit(towardTip);
    Vec2 n{-d.y, d.x};
    Vec2 base = Sub(tip, Mul(d, size));
    return {tip, Add(base, Mul(n, size / 6.0)), Sub(base, Mul(n, size / 6.0))};
}

// The extension flags run parallel to g.lines but are kept only from the first extension line on;
// until then the vector stays empty. If the third line is the first extension, resize fills in two
// false entries and the flags become false, false, true.
void Line(DimGraphic& g, Vec2 a, Vec2 b, bool extension = false) {
    g.lines.push_back({a, b});
    if (extension || !g.extension.empty()) {
        g.extension.resize(g.lines.size() - 1, false);
        g.extension.push_back(extension);
    }
}

// A closed shape of corners around its middle as filled triangles (a fan) or as lines.
void Shape(DimGraphic& g, const std::vector<Vec2>& corners, bool filled) {
    // Filled, n corners give n - 2 triangles that share corner 0, which covers the shape properly
    // when it is convex and its corners come in order round the edge. Unfilled, the modulo joins
    // the last corner back to the first.
    const size_t n = corners.size();
    for (size_t i = 0; i < n; ++i) {
        if (filled && i >= 1 && i + 1 < n) g.arrows.push_back({corners[0], corners[i], corners[i + 1]});
        if (!filled) Line(g, corners[i], corners[(i + 1) % n]);
    }
}

// Twelve corners, 30 degrees apart, stand in for the circle. Filled through Shape they become ten
// triangles.
std::vector<Vec2> Circle(Vec2 c, double r) {
    std::vector<Vec2> v;
    for (int i = 0; i < 12; ++i) {
        const double a = i * std::numbers::pi / 6;
        v.push_back({c.x + r * std::cos(a), c.y + r * std::sin(a)});
    }
    return v;
}

// An arrowhead of the kind at the tip, pointing along towardTip.
void AddArrow(DimGraphic& g, Vec2 tip, Vec2 towardTip, double size, ArrowKind kind) {
    // d points out through the tip and n is d turned a quarter turn to the left; the kinds below
    // are built from these two, so they turn with the dimension line.
    const Vec2 d = Unit(towardTip), n{-d.y, d.x};
    // Two strokes from the tip, whose ends lie size back along the axis and size * tan(halfAngle)
    // to either side. The angle passed is half of the opening between the strokes.
    auto open = [&](double halfAngle) {
        const Vec2 back = Sub(tip, Mul(d, size));
        const double w = size * std::tan(halfAngle);
        Line(g, tip, Add(back, Mul(n, w)));
        Line(g, tip, Sub(back, Mul(n, w)));
    };
    switch (kind) {
    case ArrowKind::Filled: g.arrows.push_back(Arrow(tip, towardTip, size)); return;
    case ArrowKind::Closed: {
        const std::array<Vec2, 3> t = Arrow(tip, towardTip, size);
        Shape(g, {t[0], t[1], t[2]}, false);
        return;
    }
    // The tangent of this angle is 1/6, so the open head has the same outline as the filled one
    // from Arrow, without its back edge.
    case ArrowKind::Open: open(std::atan(1.0 / 6.0)); return;
    case ArrowKind::Open30: open(std::numbers::pi / 12); return;
    case ArrowKind::Open90: open(std::numbers::pi / 4); return;
    case ArrowKind::Tick: {
        // d and n are perpendicular unit vectors, so their sum lies at 45 degrees to the dimension
        // line. Half of size on each side of the tip makes a stroke of length size centred on it.
        const Vec2 u = Mul(Unit(Add(d, n)), size / 2);
        Line(g, Sub(tip, u), Add(tip, u));
        return;
    }
    case ArrowKind::Dot: Shape(g, Circle(tip, size / 4), true); return;
    case ArrowKind::SmallDot: Shape(g, Circle(tip, size / 8), true); return;
    case ArrowKind::BlankDot: Shape(g, Circle(tip, size / 4), false); return;
    case ArrowKind::Box:
    case ArrowKind::BlankBox: {
        // Half sides of size / 4 give a square of side size / 2 centred on the tip. The corners
        // below are listed in order round the edge, as both the fan and the outline in Shape need.
        const Vec2 a = Mul(d, size / 4), b = Mul(n, size / 4);
        Shape(g, {Add(Add(tip, a), b), Sub(Add(tip, a), b), Sub(Sub(tip, a), b), Add(Sub(tip, a), b)},
              kind == ArrowKind::Box);
        return;
    }
    case ArrowKind::None: return;
    }
}

// Counterclockwise by a, in radians.
Vec2 Rotate(Vec2 v, double a) {
    double c = std::cos(a), s = std::sin(a);
    return {v.x * c - v.y * s, v.x * s + v.y * c};
}

// The middle of a text box given its anchor, in drawing coordinates.
Vec2 MiddleOf(const DimLabel& l, double width, double height) {
    // Offset from the anchor to the box's middle in the text's own axes, before rotation. For text
    // turned by 90 degrees and anchored at its bottom centre, {0, height / 2} becomes {-height /
    // 2, 0}, so the middle lies to the left of the anchor.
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

// The middle is worked out last because MiddleOf reads the position, rotation and anchor from the
// label, and the width is measured from the text already moved into it.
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
    // along is signed: its sign picks the side and its size is the distance to the dimension line.
    // With extOffset 0.625 and extBeyond 1.25, an along of -10 draws from 0.625 to 11.25 against
    // dir. When the dimension line is no farther away than the offset, there is nothing to draw.
    if (std::fabs(along) <= z.extOffset) return;
    Vec2 d = Mul(dir, Sign(along));
    Line(g, Add(from, Mul(d, z.extOffset)), Add(from, Mul(d, std::fabs(along) + z.extBeyond)), true);
}

void DimensionLine(DimGraphic& g, Vec2 a, Vec2 b, const DimSizes& z) {
    Vec2 d = Unit(Sub(b, a));
    // Two heads take 2.0 arrow lengths, and the rest keeps a piece of line visible between them.
    // With arrows of 2.5 the heads stay inside from a length of 5.5 up. OutsideTextStart repeats
    // this limit and has to change with it.
    if (Len(Sub(b, a)) >= 2.2 * z.arrow) {
        Line(g, a, b);
        AddArrow(g, a, Mul(d, -1), z.arrow, z.firstArrow);
        AddArrow(g, b, d, z.arrow, z.secondArrow);
    } else {  // too short for the arrows inside: they point in from outside
        // The line runs two arrow lengths past both ends, so each outer head has a tail of one
        // arrow length behind it. If a and b coincide, Unit's fallback sets the direction to the x
        // axis.
        Line(g, Sub(a, Mul(d, 2.0 * z.arrow)), Add(b, Mul(d, 2.0 * z.arrow)));
        AddArrow(g, a, d, z.arrow, z.firstArrow);
        AddArrow(g, b, Mul(d, -1), z.arrow, z.secondArrow);
    }
}

// A linear dimension's text stands between its extension lines when it fits there between the
// two arrow heads, with a gap on either side.
bool TextFits(const std::wstring& text, Vec2 a, Vec2 b, const DimSizes& z) {
    // With text and arrows of 2.5 and a gap of 0.625, a text 8 wide needs a dimension line of at
    // least 8 + 1.25 + 5 = 14.25.
    return TextWidth(text, z.text) + 2.0 * z.gap + 2.0 * z.arrow <= Len(Sub(b, a));
}

// Where a text that stands outside its extension lines starts, along the dimension line from the
// far extension line `end`. With the arrows inside it stands a gap past that line, on the
// dimension line drawn on under it; with the arrows pointing in from outside it stands past the
// line that carries the outer arrow.
double OutsideTextStart(DimGraphic& g, Vec2 end, Vec2 along, Vec2 a, Vec2 b, const std::wstring& text,
                        const DimSizes& z) {
    // The dot product gives the coordinate of end on the axis that along names, x for {1, 0} and y
    // for {0, 1}. The result is thus an absolute coordinate that Linear can put straight into the
    // label position.
    const double at = end.x * along.x + end.y * along.y;
    // DimensionLine has already drawn its tail two arrow lengths past the end here, so no line is
    // added. With end at 100, arrows of 2.5 and a gap of 0.625 the text starts at 105.625.
    if (Len(Sub(b, a)) < 2.2 * z.arrow) return at + 2.0 * z.arrow + z.gap;
    Line(g, end, Add(end, Mul(along, TextWidth(text, z.text) + 2.0 * z.gap)));
    return at + z.gap;
}

void Linear(DimGraphic& g, const vex::Dimension& dim, const DimSizes& z, const std::wstring& text) {
    const DimLineData& d = dim.line;
    Vec2 p1{d.x1, d.y1}, p2{d.x2, d.y2};
    g.form = DimForm::Linear;
    g.p13 = p1;
    g.p14 = p2;
    // The angle merely selects one of two cases: below 45 degrees in size the dimension is drawn
    // horizontal, otherwise vertical. The graphic's angle is then exactly 0 or 90, which
    // MeasuredByPoints relies on.
    if (std::fabs(d.angle) < 45.0) {
        // The offset counts from the first point, upward when positive. The second point may lie
        // at another height, so each extension line below gets its own distance to y.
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
        // For a vertical dimension a positive offset goes to the left, hence the subtraction.
        // OrdinatesAsLinear inverts both this formula and the horizontal one when it computes
        // offsets.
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
    // p10 holds the origin, p13 the feature and p14 the end of the line at the text.
    // MeasuredByPoints takes the ordinate from the first two, and OrdinatesAsLinear takes the
    // position of the text line from p14.
    g.p10 = origin;
    g.p13 = p;
    if (std::fabs(d.angle) < 45.0) {
        g.form = DimForm::OrdinateX;
        double y = d.oy + d.offset;
        // The side on which the text line lies, seen from the feature. It steers the gap at both
        // ends of the line and the anchor: the text keeps its reading direction, and on the
        // negative side it is anchored at its end so that it still runs away from the line.
        double s = Sign(y - p.y);
        g.p14 = {p.x, y};
        if (std::fabs(y - p.y) > z.extOffset) Line(g, Vec2{p.x, p.y + s * z.extOffset}, g.p14);
        SetLabel(g, text, {p.x, y + s * z.gap}, std::numbers::pi / 2,
                 s > 0 ? TextAnchor::MiddleLeft : TextAnchor::MiddleRight, z);
    } else {
        g.form = DimForm::OrdinateY;
        double x = d.ox - d.offset;
        double s = Sign(x - p.x);
        g.p14 = {x, p.y};
        if (std::fabs(x - p.x) > z.extOffset) Line(g, Vec2{p.x + s * z.extOffset, p.y}, g.p14);
        SetLabel(g, text, {x + s * z.gap, p.y}, 0.0,
                 s > 0 ? TextAnchor::MiddleLeft : TextAnchor::MiddleRight, z);
    }
}

// A leader from the feature point to the text point, with a shoulder carrying the text.
void Leader(DimGraphic& g, Vec2 feature, Vec2 textPoint, const DimSizes& z, const std::wstring& text) {
    double width = TextWidth(text, z.text);
    // The shoulder leads away from the feature, to the right when the text point is straight above
    // or below it. The bottom anchor chosen below follows the same side, so the text fills the
    // shoulder with a gap at each end.
    double side = textPoint.x >= feature.x ? 1.0 : -1.0;
    Vec2 shoulderEnd{textPoint.x + side * (width + 2 * z.gap), textPoint.y};
    g.leader = {feature, textPoint, shoulderEnd};
    Line(g, feature, textPoint);
    Line(g, textPoint, shoulderEnd);
    // With feature and text point in the same place the arrow would have no direction, so it is
    // left out. Radius, Diameter and the chamfer case reach this when the measured figure isn't
    // found and they pass the text point twice.
    if (Len(Sub(textPoint, feature)) > 1e-9) AddArrow(g, feature, Sub(feature, textPoint), z.arrow, z.leaderArrow);
    SetLabel(g, text, {textPoint.x + side * z.gap, textPoint.y + z.gap}, 0.0,
             side > 0 ? TextAnchor::BottomLeft : TextAnchor::BottomRight, z);
}

// Tells whether the direction a, in radians from the arc's centre, falls on the arc. Start and end
// are swapped for a clockwise arc so that the sweep can be measured counterclockwise in both
// cases.
bool InSweep(const VexFigure& f, double a) {
    double s = std::atan2(f.u.arc.sy - f.u.arc.cy, f.u.arc.sx - f.u.arc.cx);
    double e = std::atan2(f.u.arc.ey - f.u.arc.cy, f.u.arc.ex - f.u.arc.cx);
    if (f.direction == VEX_ARC_CLOCKWISE) std::swap(s, e);
    // atan2 gives angles from -pi to pi, so a difference can be negative; adding 4 pi before fmod
    // brings it into 0 to 2 pi. An arc from 170 to -170 degrees has a sweep of 20, and a direction
    // of 180 lies at 10, inside it.
    double sweep = std::fmod(e - s + 4 * std::numbers::pi, 2 * std::numbers::pi);
    double rel = std::fmod(a - s + 4 * std::numbers::pi, 2 * std::numbers::pi);
    // The small allowance keeps a direction right at the arc's end inside despite rounding.
    return rel <= sweep + 1e-9;
}

Vec2 ArcMiddle(const VexFigure& f) {
    double s = std::atan2(f.u.arc.sy - f.u.arc.cy, f.u.arc.sx - f.u.arc.cx);
    double e = std::atan2(f.u.arc.ey - f.u.arc.cy, f.u.arc.ex - f.u.arc.cx);
    if (f.direction == VEX_ARC_CLOCKWISE) std::swap(s, e);
    double sweep = std::fmod(e - s + 4 * std::numbers::pi, 2 * std::numbers::pi);
    // Half of the sweep is added to the start instead of averaging the two angles, which fails
    // across the half turn: from 170 to -170 degrees the average is 0, on the far side, while 170
    // + 10 gives 180.
    double m = s + sweep / 2;
    return {f.u.arc.cx + f.u.arc.r * std::cos(m), f.u.arc.cy + f.u.arc.r * std::sin(m)};
}

void Radius(DimGraphic& g, const vex::Host& host, const vex::Dimension& dim, const DimSizes& z,
            const std::wstring& text) {
    Vec2 p{dim.radius.textX, dim.radius.textY};
    const VexFigure* f = host.FindFigure(dim.radius.element);
    g.form = DimForm::Radius;
    // Without the figure there is no centre or radius, so the text still gets its shoulder at the
    // text point while p10, p15 and the leader length are left as they were.
    if (!f) {
        Leader(g, p, p, z, text);
        return;
    }
    Vec2 c{f->u.arc.cx, f->u.arc.cy};
    double r = f->u.arc.r;
    Vec2 u = Unit(Sub(p, c));
    // The arrow touches the arc where the ray from the centre to the text crosses it. If that
    // direction misses the arc, the leader goes to the arc's middle, so that it doesn't point at a
    // part of the circle that isn't drawn.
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
    // p15 is the point of the circle on the text's side, where the arrow sits, and p10 the one
    // opposite, so the two are a full diameter apart. A text right at the centre falls back to the
    // x direction.
    g.p15 = Add(c, Mul(u, f->u.circle.r));
    g.p10 = Sub(c, Mul(u, f->u.circle.r));
    g.leaderLength = Len(Sub(p, g.p15));
    Leader(g, g.p15, p, z, text);
}

}  // namespace

DimSizes SizesOfHost(const vex::Host& host) {
    DimSizes z;
    // Dividing by the scale turns the host's character height into drawing units: 3.5 at scale 0.5
    // becomes 7, with arrows of 7 and gaps of 1.75. A scale that isn't positive counts as 1, and a
    // missing height gives 2.5, which isn't divided.
    double scale = host.Scale() > 0 ? host.Scale() : 1.0;
    double h = host.CharHeight() > 0 ? host.CharHeight() / scale : 2.5;
    z.text = h;
    z.arrow = h;
    z.extOffset = 0.25 * h;
    z.extBeyond = 0.5 * h;
    z.gap = 0.25 * h;
    return z;
}

ArrowKind ArrowKindOfBlock(const std::string& name) {
    std::string n;
    for (char c : name) n += static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    // One leading underscore is dropped after upper-casing, so "_Oblique" and "OBLIQUE" both find
    // the tick.
    if (!n.empty() && n[0] == '_') n.erase(0, 1);
    static const struct { const char* name; ArrowKind kind; } kKinds[] = {
        {"CLOSEDBLANK", ArrowKind::Closed}, {"CLOSED", ArrowKind::Closed}, {"OPEN", ArrowKind::Open},
        {"OPEN30", ArrowKind::Open30},      {"OPEN90", ArrowKind::Open90}, {"ARCHTICK", ArrowKind::Tick},
        {"OBLIQUE", ArrowKind::Tick},       {"DOT", ArrowKind::Dot},       {"DOTSMALL", ArrowKind::SmallDot},
        {"DOTBLANK", ArrowKind::BlankDot},  {"SMALL", ArrowKind::BlankDot}, {"ORIGIN", ArrowKind::BlankDot},
        {"BOXFILLED", ArrowKind::Box},      {"BOXBLANK", ArrowKind::BlankBox}, {"NONE", ArrowKind::None},
    };
    for (const auto& k : kKinds)
        if (n == k.name) return k.kind;
    // An empty name, as when the style names no block, ends here as well and gives the ordinary
    // filled arrowhead.
    return ArrowKind::Filled;
}

DimSizes SizesOfDrawing(const vex::Host& host, const DxfDrawing* drawing) {
    DimSizes z = SizesOfHost(host);
    // Without a drawing the host's sizes stand, with the number format, arrows and colours that
    // DimSizes starts with.
    if (!drawing) return z;
    const DrawingDimStyle style = DimStyleOfDrawing(*drawing);
    z.separator = static_cast<wchar_t>(style.Separator());
    // Bit 4 of DIMZIN suppresses the leading zero in decimal dimensions. A style without the
    // variable counts as 0 and keeps the zero.
    z.leadingZero = !(style.Int(78).value_or(0) & 4);
    // The order of these tests matters: a tick size above zero overrides the arrow blocks, and the
    // separate blocks for the two ends count just when DIMSAH is set. The leader's arrow is chosen
    // on its own below and isn't changed by ticks.
    if (style.Real(142).value_or(0.0) > 0) {  // ticks instead of arrowheads
        z.firstArrow = z.secondArrow = ArrowKind::Tick;
    } else if (style.Int(173).value_or(0) != 0) {  // an arrow block for each end
        z.firstArrow = ArrowKindOfBlock(style.firstArrowBlock);
        z.secondArrow = ArrowKindOfBlock(style.secondArrowBlock);
    } else {
        z.firstArrow = z.secondArrow = ArrowKindOfBlock(style.arrowBlock);
    }
    z.leaderArrow = ArrowKindOfBlock(style.leaderArrowBlock);
    z.paint.lines = style.Colour(176);
    z.paint.extensions = style.Colour(177);
    z.paint.texts = style.Colour(178);
    for (const Layer& l : drawing->layers) {
        const std::string& name = drawing->Name(l.name);
        // Layer names are compared without regard to ASCII case.
        if (AsciiUpper(name) == AsciiUpper(drawing->currentLayer)) z.paint.currentLayer = l.colour;
        // HostLayerOfName gives 0 for a name that yields no layer number. Such layers are skipped,
        // since LayerColour reserves host layer 0 for the drawing's current layer.
        if (const int32_t n = HostLayerOfName(name); n != 0) z.paint.numberedLayers.emplace_back(n, l.colour);
    }
    return z;
}

namespace {

// A layer's colour as drawn: a layer switched off (negative) keeps its colour; none (0, or
// BYLAYER/BYBLOCK written into a layer) is white, as CAD programs take it.
int LayerColourNumber(int colour) {
    colour = std::abs(colour);
    return colour >= 1 && colour <= 255 ? colour : 7;
}

}  // namespace

int DimensionPaint::LayerColour(int32_t hostLayer) const {
    if (hostLayer == 0) return LayerColourNumber(currentLayer);
    for (const auto& [layer, colour] : numberedLayers)
        if (layer == hostLayer) return LayerColourNumber(colour);
    // A numbered host layer without a counterpart in the list gets 7, the same colour
    // LayerColourNumber gives for an unusable number.
    return 7;
}

int DimensionPaint::Shown(int code, int32_t hostLayer) const {
    // Codes 1 to 255 are colours of their own. 0 (BYBLOCK) and 256 (BYLAYER) name no colour, so
    // the layer decides; a style that leaves the colour out reads as 0 and goes the same way.
    return code >= 1 && code <= 255 ? code : LayerColour(hostLayer);
}

std::wstring FormatValue(double value, std::optional<int32_t> decimals) {
    char buf[64];
    if (decimals && *decimals >= 0) {
        // Eight decimals are the most that is written; a larger request is cut to that.
        int d = *decimals > 8 ? 8 : *decimals;
        std::snprintf(buf, sizeof buf, "%.*f", d, value);
    } else {
        // Without a usable count of decimals, up to four are written and trailing zeros trimmed:
        // 12.5 goes from "12.5000" to "12.5". The zeros stop at the point, which is taken off
        // next, so 100 ends as "100" and keeps its own zeros.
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

namespace {

// The numbers of a text with the separator and the leading zero the sizes say: "Ø6.6 / Ø11"
// becomes "Ø6,6 / Ø11" in a decimal-comma drawing.
std::wstring InDrawingNumbers(std::wstring text, const DimSizes& z) {
    // A point with leading zeros kept is what FormatValue already writes, so there is nothing to
    // change.
    if (z.separator == L'.' && z.leadingZero) return text;
    const auto digit = [&](size_t i) { return i < text.size() && text[i] >= L'0' && text[i] <= L'9'; };
    for (size_t i = 0; i < text.size(); ++i) {
        // Only a point with a digit on both sides belongs to a number; the one in "No. 5" stays.
        // The test for i == 0 comes before digit(i - 1) because the index is unsigned.
        if (text[i] != L'.' || !digit(i + 1) || i == 0 || !digit(i - 1)) continue;
        text[i] = z.separator;
        // A lone zero before the point goes when the drawing suppresses leading zeros (not from
        // a zero: "0.00" stays).
        size_t end = i + 1;
        while (digit(end)) ++end;
        const bool zero = text.find_first_not_of(L'0', i + 1) >= end;
        // The zero must be the whole integer part, so the character before it is checked too: with
        // a comma as separator "0.5 / 10.5" becomes ",5 / 10,5".
        if (!z.leadingZero && !zero && text[i - 1] == L'0' && (i < 2 || !digit(i - 2))) {
            text.erase(i - 1, 1);
            // The erase moved the separator one place to the left. Stepping back keeps i on it, so
            // the loop's increment goes on to the next character and skips none.
            --i;
        }
    }
    return text;
}

}  // namespace

std::wstring FormatValue(double value, std::optional<int32_t> decimals, const DimSizes& sizes) {
    return InDrawingNumbers(FormatValue(value, decimals), sizes);
}

namespace {

// What the definition points of a linear or ordinate dimension measure, as a program that
// redraws it measures it.
double MeasuredByPoints(const DimGraphic& g) {
    switch (g.form) {
    // Comparing with 0.0 exactly is sound here, because Linear assigns the angle as a constant
    // rather than computing it.
    case DimForm::Linear: return g.angle == 0.0 ? std::fabs(g.p14.x - g.p13.x) : std::fabs(g.p14.y - g.p13.y);
    case DimForm::OrdinateX: return std::fabs(g.p13.x - g.p10.x);
    case DimForm::OrdinateY: return std::fabs(g.p13.y - g.p10.y);
    default: return 0.0;
    }
}

void NoteValue(DimGraphic& g, const vex::Dimension& dim, const std::wstring& value, const DimSizes& z) {
    g.note = dim.note;
    g.decimals = dim.decimals ? *dim.decimals : -1;
    // Words after the value are written out with it: such a text is never the measured one.
    g.measured = dim.decimals && dim.noteAfter.empty() && FormatValue(MeasuredByPoints(g), dim.decimals, z) == value;
}

// Ordinates as linear dimensions: each one from its origin to its feature, those of one side of
// one origin stacked outward from the ordinates' text line, nearest first; the origin itself
// (a zero length) is left out.
void OrdinatesAsLinear(const vex::Host& host, std::vector<DimGraphic>& graphics, const DimSizes& z) {
    // Ordinates share a stack when they have the same direction, origin and text line. The
    // coordinates are compared exactly, so even a tiny difference starts a stack of its own.
    struct Key {
        DimForm form;
        double ox, oy, line;
        bool operator<(const Key& k) const {
            return std::tie(form, ox, oy, line) < std::tie(k.form, k.ox, k.oy, k.line);
        }
    };
    std::map<Key, std::vector<size_t>> sides;
    for (size_t i = 0; i < graphics.size(); ++i) {
        const DimGraphic& g = graphics[i];
        if (g.form != DimForm::OrdinateX && g.form != DimForm::OrdinateY) continue;
        sides[{g.form, g.p10.x, g.p10.y, g.form == DimForm::OrdinateX ? g.p14.y : g.p14.x}].push_back(i);
    }
    // Graphics to be left out are just marked for now: the stacks hold indices into the vector,
    // and erasing during the loop would shift them.
    std::vector<bool> drop(graphics.size(), false);
    const double step = 2.4 * z.text;
    for (auto& [key, members] : sides) {
        // Shortest first, so that the short dimensions lie closest to the part and the extension
        // lines of the longer ones pass outside them.
        std::stable_sort(members.begin(), members.end(), [&](size_t a, size_t b) {
            return MeasuredByPoints(graphics[a]) < MeasuredByPoints(graphics[b]);
        });
        int placed = 0;
        double last = -1.0;
        for (size_t i : members) {
            DimGraphic& g = graphics[i];
            const double length = MeasuredByPoints(g);
            if (!(length > 1e-9) || std::fabs(length - last) <= 1e-9) {
                drop[i] = true;
                continue;
            }
            last = length;
            const vex::Dimension* dim = host.FindDimension(g.id);
            // If the host no longer finds the dimension, its ordinate graphic is kept as it is and
            // takes no place in the stack.
            if (!dim) continue;
            const bool alongX = g.form == DimForm::OrdinateX;
            const double out = alongX ? Sign(g.p14.y - g.p13.y) : Sign(g.p14.x - g.p13.x);
            // The first one lies on the text line itself and each further one a step farther from
            // the feature. With text 2.5 high the step is 6: a text line at 50 above the features
            // gives 50, 56 and 62.
            const double at = (alongX ? g.p14.y : g.p14.x) + out * step * placed++;
            // The changes go into a copy, so the host's dimension stays an ordinate.
            vex::Dimension linear = *dim;
            linear.kind = vex::DimensionKind::Linear;
            linear.line = DimLineData{};
            linear.line.x1 = g.p10.x;
            linear.line.y1 = g.p10.y;
            linear.line.x2 = g.p13.x;
            linear.line.y2 = g.p13.y;
            linear.line.angle = alongX ? 0.0 : 90.0;
            // Solves Linear's formulas for the offset: y1 + offset and x1 - offset both have to
            // land on at.
            linear.line.offset = alongX ? at - g.p10.y : g.p10.x - at;
            linear.value = length;
            // Linear appends its lines and arrows, so it starts from an empty graphic; drawing
            // into g would keep the ordinate's line as well.
            DimGraphic made;
            made.kind = g.kind;
            made.id = g.id;
            made.layer = g.layer;
            made.measurement = length;
            const std::wstring value = FormatValue(length, dim->decimals, z);
            Linear(made, linear, z, dim->note + value);
            NoteValue(made, linear, value, z);
            g = std::move(made);
        }
    }
    size_t kept = 0;
    for (size_t i = 0; i < graphics.size(); ++i)
        if (!drop[i]) graphics[kept++] = std::move(graphics[i]);
    graphics.resize(kept);
}

}  // namespace

DimGraphic GraphicOf(const vex::Host& host, const vex::Dimension& dim, const DimSizes& z) {
    DimGraphic g;
    g.kind = dim.kind;
    g.id = dim.id;
    g.layer = host.LayerOfDimension(dim);
    g.measurement = dim.value;
    const std::wstring& note = dim.note;
    const std::wstring& after = dim.noteAfter;
    switch (dim.kind) {
    case vex::DimensionKind::Linear: {
        const std::wstring value = FormatValue(dim.value, dim.decimals, z);
        Linear(g, dim, z, note + value + after);
        NoteValue(g, dim, value, z);
        break;
    }
    case vex::DimensionKind::Ordinate: {
        // An ordinate on the negative side of its origin is shown without a sign. The same
        // absolute value is compared in NoteValue, whose measurement from the points is absolute
        // too.
        const std::wstring value = FormatValue(std::fabs(dim.value), dim.decimals, z);
        Ordinate(g, dim, z, note + value + after);
        g.measurement = std::fabs(dim.value);
        NoteValue(g, dim, value, z);
        break;
    }
    case vex::DimensionKind::Radius:
        Radius(g, host, dim, z, note + L"R" + FormatValue(dim.value, dim.decimals, z) + InDrawingNumbers(after, z));
        break;
    case vex::DimensionKind::Diameter:
        Diameter(g, host, dim, z, note + L"Ø" + FormatValue(dim.value, dim.decimals, z) + InDrawingNumbers(after, z));
        break;
    case vex::DimensionKind::Chamfer: {
        g.form = DimForm::Leader;
        Vec2 p{dim.chamfer.textX, dim.chamfer.textY};
        const VexFigure* f = host.FindFigure(dim.chamfer.element);
        // The leader of a chamfer starts at the middle of its line. Without the line it starts at
        // the text point, and Leader then leaves out the arrow.
        Vec2 mid = f ? Vec2{(f->u.line.x1 + f->u.line.x2) / 2, (f->u.line.y1 + f->u.line.y2) / 2} : p;
        Leader(g, mid, p, z, note + L"C" + FormatValue(dim.value, dim.decimals, z) + InDrawingNumbers(after, z));
        break;
    }
    case vex::DimensionKind::Hole: {
        g.form = DimForm::Leader;
        // A label given by the host replaces the text made from the value. The value is formatted
        // plainly here because the whole text goes through InDrawingNumbers below, which treats
        // numbers in a label, a note or the value alike.
        std::wstring text = dim.label.empty() ? L"Ø" + FormatValue(dim.value, dim.decimals) : dim.label;
        Leader(g, {dim.hole.startX, dim.hole.startY}, {dim.hole.textX, dim.hole.textY}, z,
               InDrawingNumbers(note + text + after, z));
        break;
    }
    case vex::DimensionKind::Note:
        g.form = DimForm::Leader;
        Leader(g, {dim.callout.startX, dim.callout.startY}, {dim.callout.textX, dim.callout.textY}, z,
               InDrawingNumbers(note + dim.label + after, z));
        break;
    }
    return g;
}

// Carries over a line or text that is already placed, with no arrows or extension lines. A figure
// of another kind gives a graphic without geometry, and an element whose segment isn't found gets
// layer 0.
DimGraphic GraphicOfDrawing(const vex::Host& host, const vex::DrawingElement& drawing) {
    DimGraphic g;
    g.form = DimForm::Drawn;
    g.id = drawing.id;
    g.segment = drawing.segment;
    const vex::Segment* seg = host.FindSegment(drawing.segment);
    g.layer = seg ? seg->layer : 0;
    const VexFigure& f = drawing.figure;
    if (f.kind == VEX_FIG_LINE) {
        g.lines.push_back({Vec2{f.u.line.x1, f.u.line.y1}, Vec2{f.u.line.x2, f.u.line.y2}});
    } else if (f.kind == VEX_FIG_TEXT) {
        g.label.text = drawing.text;
        g.label.at = {f.u.v[0], f.u.v[1]};
        g.label.anchor = TextAnchor::BottomLeft;
        g.label.height = drawing.height;
        // The text has a height of its own, so SetLabel, which measures with the height of the
        // dimension texts, isn't used.
        g.label.middle = MiddleOf(g.label, TextWidth(drawing.text, drawing.height), drawing.height);
    }
    return g;
}

std::vector<DimGraphic> DimensionGraphics(const vex::Host& host) { return DimensionGraphics(host, SizesOfHost(host)); }

std::vector<DimGraphic> DimensionGraphics(const vex::Host& host, const DimSizes& z) {
    std::vector<DimGraphic> out;
    for (const vex::Dimension& dim : host.Dimensions()) out.push_back(GraphicOf(host, dim, z));
    // This works on finished ordinate graphics, so it follows the loop that makes them. The flag
    // has to be set by the caller, as neither SizesOfHost nor SizesOfDrawing touches it.
    if (z.ordinatesAsLinear) OrdinatesAsLinear(host, out, z);
    for (const vex::DrawingElement& d : host.DrawingElements()) out.push_back(GraphicOfDrawing(host, d));
    return out;
}

}  // namespace drawingio
