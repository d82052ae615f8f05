// The bitmap painter: polygon scan filling on a supersampled buffer, strokes as quads, and a
// stroke font on a 4 x 6 grid.
#include "dialogkit/Canvas.h"

#include <algorithm>
#include <cmath>
#include <numbers>
#include <map>

namespace dk {

namespace {


using Strokes = std::vector<std::vector<PointD>>;

// Builds the glyph table once, on first use. Points lie on a grid 4 wide and 6 high with y growing
// downwards from the top of the cell. Text draws the strokes as open polylines, so a closed
// outline such as the one of "0" has to repeat its first point at the end.
const std::map<wchar_t, Strokes>& Glyphs() {
    static const std::map<wchar_t, Strokes> glyphs = {
        {L'0', {{{1, 0}, {3, 0}, {4, 1}, {4, 5}, {3, 6}, {1, 6}, {0, 5}, {0, 1}, {1, 0}}}},
        {L'1', {{{0.8, 1.2}, {2.2, 0}, {2.2, 6}}, {{0.8, 6}, {3.6, 6}}}},
        {L'2', {{{0, 1}, {1, 0}, {3, 0}, {4, 1}, {4, 2.2}, {0, 6}, {4, 6}}}},
        {L'3', {{{0, 0}, {4, 0}, {1.8, 2.6}, {3, 2.6}, {4, 3.6}, {4, 5}, {3, 6}, {1, 6}, {0, 5}}}},
        {L'4', {{{3, 6}, {3, 0}, {0, 4.2}, {4, 4.2}}}},
        {L'5', {{{4, 0}, {0.3, 0}, {0, 2.6}, {3, 2.6}, {4, 3.6}, {4, 5}, {3, 6}, {1, 6}, {0, 5}}}},
        {L'6', {{{3.5, 0}, {1, 0}, {0, 1}, {0, 5}, {1, 6}, {3, 6}, {4, 5}, {4, 3.6}, {3, 2.7}, {0, 2.7}}}},
        {L'7', {{{0, 0}, {4, 0}, {1.5, 6}}}},
        {L'8', {{{1, 0}, {3, 0}, {4, 0.9}, {4, 2}, {3, 2.9}, {1, 2.9}, {0, 2}, {0, 0.9}, {1, 0}},
                {{1, 2.9}, {3, 2.9}, {4, 3.9}, {4, 5}, {3, 6}, {1, 6}, {0, 5}, {0, 3.9}, {1, 2.9}}}},
        {L'9', {{{4, 3.3}, {1, 3.3}, {0, 2.4}, {0, 1}, {1, 0}, {3, 0}, {4, 1}, {4, 5}, {3, 6}, {0.5, 6}}}},
        {L'.', {{{1.6, 5.6}, {2.2, 5.6}, {2.2, 6}, {1.6, 6}, {1.6, 5.6}}}},
        {L'-', {{{0.5, 3}, {3.5, 3}}}},
        {L'+', {{{0.5, 3}, {3.5, 3}}, {{2, 1.5}, {2, 4.5}}}},
        {L'R', {{{0, 6}, {0, 0}, {3, 0}, {4, 1}, {4, 2}, {3, 3}, {0, 3}}, {{2, 3}, {4, 6}}}},
        {L'C', {{{4, 1}, {3, 0}, {1, 0}, {0, 1}, {0, 5}, {1, 6}, {3, 6}, {4, 5}}}},
        {L'X', {{{0, 0}, {4, 6}}, {{4, 0}, {0, 6}}}},
        {L'\u00D8', {{{1.2, 1.2}, {2.8, 1.2}, {4, 2.4}, {4, 4}, {2.8, 5.2}, {1.2, 5.2}, {0, 4}, {0, 2.4}, {1.2, 1.2}},
                     {{0, 6}, {4, 0.4}}}},
    };
    return glyphs;
}

// A cell is 4 units wide and 1.5 units of space follow it; TextWidth takes that last space off
// again, so the two numbers have to change together.
constexpr double kAdvance = 5.5;  // grid units per character

// Averages the s by s block of fine pixels behind one target pixel, channel by channel. Adding n /
// 2 rounds to nearest: with s = 4, eight white and eight black samples sum to 2040, and (2040 + 8)
// / 16 gives 128.
uint32_t Average(const std::vector<uint32_t>& hi, int hiWidth, int x, int y, int s) {
    uint32_t r = 0, g = 0, b = 0;
    for (int j = 0; j < s; ++j)
        for (int i = 0; i < s; ++i) {
            uint32_t c = hi[size_t(y * s + j) * size_t(hiWidth) + size_t(x * s + i)];
            r += (c >> 16) & 0xFF;
            g += (c >> 8) & 0xFF;
            b += c & 0xFF;
        }
    uint32_t n = uint32_t(s * s);
    return (((r + n / 2) / n) << 16) | (((g + n / 2) / n) << 8) | ((b + n / 2) / n);
}

}  // namespace

// Negative sizes become an empty canvas, and the factor is at least 1, so Average has a sample to
// divide by. The buffer size reads the clamped members, which works because hi_ is declared after
// them.
Canvas::Canvas(int width, int height, uint32_t background, int supersample)
    : width_(std::max(width, 0)), height_(std::max(height, 0)), s_(std::max(supersample, 1)),
      hi_(size_t(width_ * s_) * size_t(height_ * s_), background) {}

// Paints the fine pixels of one row whose centres lie between xa and xb, clipped to the buffer.
// For xa = 1.2 and xb = 3.6 these are pixels 1 to 3, with centres 1.5, 2.5 and 3.5. The colour
// replaces what was there, so later shapes cover earlier ones.
void Canvas::Span(int y, double xa, double xb, uint32_t color) {
    int hiWidth = width_ * s_;
    if (y < 0 || y >= height_ * s_) return;
    int from = std::max(0, int(std::ceil(xa - 0.5)));
    int to = std::min(hiWidth - 1, int(std::floor(xb - 0.5)));
    for (int x = from; x <= to; ++x) hi_[size_t(y) * size_t(hiWidth) + size_t(x)] = color;
}

// Scan-fills by the even-odd rule, so the direction of the points does not matter and the last
// point joins the first by itself. Points are scaled to the fine grid here; callers pass target
// pixels.
void Canvas::FillPolygon(const std::vector<PointD>& points, uint32_t color) {
    if (points.size() < 3) return;
    std::vector<PointD> p;
    p.reserve(points.size());
    double minY = 1e300, maxY = -1e300;
    for (const PointD& q : points) {
        p.push_back({q.x * s_, q.y * s_});
        minY = std::min(minY, q.y * s_);
        maxY = std::max(maxY, q.y * s_);
    }
    int y0 = std::max(0, int(std::floor(minY)));
    int y1 = std::min(height_ * s_ - 1, int(std::ceil(maxY)));
    std::vector<double> xs;
    for (int y = y0; y <= y1; ++y) {
        double sy = y + 0.5;
        xs.clear();
        for (size_t i = 0; i < p.size(); ++i) {
            const PointD& a = p[i];
            const PointD& b = p[(i + 1) % p.size()];
            // One end counts as on the row's line and the other must lie strictly past it. A
            // vertex exactly on the line, between an edge from y = 0 to 2.5 and one from 2.5 to 5,
            // thus gives one crossing, not two, and horizontal edges give none, which also keeps
            // the division below from a zero divisor.
            if ((a.y <= sy && b.y > sy) || (b.y <= sy && a.y > sy))
                xs.push_back(a.x + (sy - a.y) / (b.y - a.y) * (b.x - a.x));
        }
        // Sorted crossings pair up as enter and leave, so the pieces between pairs stay unpainted
        // in concave shapes.
        std::sort(xs.begin(), xs.end());
        for (size_t i = 0; i + 1 < xs.size(); i += 2) Span(y, xs[i], xs[i + 1], color);
    }
}

void Canvas::FillRect(double x0, double y0, double x1, double y1, uint32_t color) {
    FillPolygon({{x0, y0}, {x1, y0}, {x1, y1}, {x0, y1}}, color);
}

// Draws the stroke as a filled quad. From (2, 5) to (10, 5) with width 2 it covers x 1 to 11 and y
// 4 to 6.
void Canvas::Line(double x0, double y0, double x1, double y1, double width, uint32_t color) {
    double dx = x1 - x0, dy = y1 - y0;
    double len = std::hypot(dx, dy);
    // Without a direction there is nothing to normalise, so a line of no length paints nothing.
    if (len < 1e-9) return;
    double h = width / 2.0;
    // Square ends reaching half the width past the points, so corners of polylines close.
    double ux = dx / len * h, uy = dy / len * h;
    // The along-line vector turned by a quarter, giving half the width to either side.
    double nx = -uy, ny = ux;
    FillPolygon({{x0 - ux + nx, y0 - uy + ny}, {x1 + ux + nx, y1 + uy + ny},
                 {x1 + ux - nx, y1 + uy - ny}, {x0 - ux - nx, y0 - uy - ny}},
                color);
}

// Because Line extends both ends by half the width, a dash looks longer and a gap shorter by one
// width: width 1, dash 4 and gap 3 show as strokes of 5 with 2 between them.
void Canvas::DashedLine(double x0, double y0, double x1, double y1, double width, uint32_t color,
                        double dash, double gap) {
    double len = std::hypot(x1 - x0, y1 - y0);
    if (len < 1e-9 || dash <= 0) return;
    double ux = (x1 - x0) / len, uy = (y1 - y0) / len;
    for (double t = 0; t < len; t += dash + gap) {
        // The last dash is cut at the end point.
        double e = std::min(len, t + dash);
        Line(x0 + ux * t, y0 + uy * t, x0 + ux * e, y0 + uy * e, width, color);
    }
}

// The pattern has fixed lengths in target pixels and repeats after 15.5: dash from 0 to 9, dot
// from 11.5 to 13, next dash at 15.5.
void Canvas::CentreLine(double x0, double y0, double x1, double y1, double width, uint32_t color) {
    double len = std::hypot(x1 - x0, y1 - y0);
    if (len < 1e-9) return;
    double ux = (x1 - x0) / len, uy = (y1 - y0) / len;
    const double longDash = 9, gap = 2.5, dot = 1.5;
    for (double t = 0; t < len; t += longDash + dot + 2 * gap) {
        double e = std::min(len, t + longDash);
        Line(x0 + ux * t, y0 + uy * t, x0 + ux * e, y0 + uy * e, width, color);
        double d0 = t + longDash + gap, d1 = std::min(len, d0 + dot);
        // A dot that would start past the end is skipped; drawn anyway, it would run backwards
        // from beyond the end point.
        if (d0 < len) Line(x0 + ux * d0, y0 + uy * d0, x0 + ux * d1, y0 + uy * d1, width, color);
    }
}

// The stroke is centred on the edges, so half its width falls outside the given rectangle.
void Canvas::Rect(double x0, double y0, double x1, double y1, double width, uint32_t color) {
    Polyline({{x0, y0}, {x1, y0}, {x1, y1}, {x0, y1}}, width, color, true);
}

void Canvas::Polyline(const std::vector<PointD>& points, double width, uint32_t color, bool closed) {
    // Written as i + 1 < size so that an empty list does not wrap the unsigned count.
    for (size_t i = 0; i + 1 < points.size(); ++i)
        Line(points[i].x, points[i].y, points[i + 1].x, points[i + 1].y, width, color);
    // With two points the closing line would only repeat the first one.
    if (closed && points.size() > 2)
        Line(points.back().x, points.back().y, points.front().x, points.front().y, width, color);
}

void Canvas::Circle(double cx, double cy, double r, double width, uint32_t color) {
    Arc(cx, cy, r, 0.0, 360.0, width, color);
}

void Canvas::FillCircle(double cx, double cy, double r, uint32_t color) {
    std::vector<PointD> p;
    // Twice the radius in sides, at least 24: a radius of 50 gives 100 sides, while small circles
    // still look round.
    int n = std::max(24, int(r * 2));
    for (int i = 0; i < n; ++i) {
        double a = 2 * std::numbers::pi * i / n;
        p.push_back({cx + r * std::cos(a), cy + r * std::sin(a)});
    }
    FillPolygon(p, color);
}

// Builds the arc from ring segments, each a quad between the outer and inner radius. The number of
// segments follows radius and sweep: 90 degrees at radius 50 takes 25, and short arcs keep at
// least 8.
void Canvas::Arc(double cx, double cy, double r, double fromDeg, double toDeg, double width, uint32_t color) {
    // An end angle below the start wraps past zero: 300 to 30 becomes 300 to 390, a sweep of 90
    // degrees.
    if (toDeg < fromDeg) toDeg += 360.0;
    int n = std::max(8, int((toDeg - fromDeg) / 360.0 * std::max(24.0, r * 2)));
    // A stroke wider than the diameter fills to the centre instead of giving a negative inner
    // radius.
    double ro = r + width / 2, ri = std::max(0.0, r - width / 2);
    for (int i = 0; i < n; ++i) {
        double a0 = (fromDeg + (toDeg - fromDeg) * i / n) * std::numbers::pi / 180;
        double a1 = (fromDeg + (toDeg - fromDeg) * (i + 1) / n) * std::numbers::pi / 180;
        // Screen y points down, so counter-clockwise on screen subtracts the sine.
        FillPolygon({{cx + ro * std::cos(a0), cy - ro * std::sin(a0)},
                     {cx + ro * std::cos(a1), cy - ro * std::sin(a1)},
                     {cx + ri * std::cos(a1), cy - ri * std::sin(a1)},
                     {cx + ri * std::cos(a0), cy - ri * std::sin(a0)}},
                    color);
    }
}

// The second point gives only the direction; its distance does not change the size. Tip (10, 5)
// seen from (0, 5), length 4 and half width 2, gives the corners (10, 5), (6, 7) and (6, 3).
void Canvas::Arrowhead(double tipX, double tipY, double fromX, double fromY, double length,
                       double halfWidth, uint32_t color) {
    double dx = tipX - fromX, dy = tipY - fromY;
    double len = std::hypot(dx, dy);
    if (len < 1e-9) return;
    double ux = dx / len, uy = dy / len;
    double bx = tipX - ux * length, by = tipY - uy * length;
    FillPolygon({{tipX, tipY}, {bx - uy * halfWidth, by + ux * halfWidth}, {bx + uy * halfWidth, by - ux * halfWidth}},
                color);
}

// Counts characters the way Text advances, less the space after the last one. "R10" at height 12
// has a unit of 2 and measures (16.5 - 1.5) * 2 = 30. The stroke's thickness is not included.
double Canvas::TextWidth(const std::wstring& text, double height) {
    if (text.empty()) return 0.0;
    double unit = height / 6.0;
    return (kAdvance * double(text.size()) - 1.5) * unit;
}

void Canvas::Text(double x, double y, const std::wstring& text, double height, uint32_t color, bool vertical) {
    double unit = height / 6.0;
    // Strokes grow with the height but do not drop below one pixel, which keeps small texts
    // readable.
    double stroke = std::max(1.0, height / 7.0);
    const auto& glyphs = Glyphs();
    double pen = 0.0;
    for (wchar_t ch : text) {
        auto it = glyphs.find(ch);
        // A character without a glyph draws nothing but still moves the pen, as TextWidth assumes.
        if (it != glyphs.end()) {
            for (const auto& strokePoints : it->second) {
                std::vector<PointD> pts;
                for (const PointD& g : strokePoints) {
                    double gx = (pen + g.x) * unit, gy = g.y * unit;
                    // Upright text: cell grows right and down from (x, y). Upward text: the
                    // baseline runs up from (x, y), the glyph's top pointing left.
                    if (vertical)
                        pts.push_back({x + gy, y - gx});
                    else
                        pts.push_back({x + gx, y + gy});
                }
                if (pts.size() == 1) pts.push_back(pts[0]);
                Polyline(pts, stroke, color);
            }
        }
        pen += kAdvance;
    }
}

// Leaves the fine buffer untouched, so painting can go on afterwards and a later call returns the
// newer state.
Bitmap Canvas::Finish() const {
    Bitmap out(width_, height_);
    for (int y = 0; y < height_; ++y)
        for (int x = 0; x < width_; ++x) out.pixels[size_t(y) * size_t(width_) + size_t(x)] = Average(hi_, width_ * s_, x, y, s_);
    return out;
}

}  // namespace dk
