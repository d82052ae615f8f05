// Drawing of the dialog pictures. The method pictures share one stepped plate with a hole,
// 140 x 90 units, and differ in the dimensions drawn around it; the view pictures show the
// plan view (tinted, with the hole) and a side view with the hole hidden.
#include "dialogs/DialogBitmaps.h"

#include "dialogkit/Canvas.h"

#include <algorithm>
#include <string>
#include <vector>

namespace {

constexpr uint32_t kOutline = 0x1A1A1A;
constexpr uint32_t kDimension = 0x1F5FAF;
constexpr uint32_t kCentre = 0xC0392B;
constexpr uint32_t kHidden = 0x6A6A6A;
constexpr uint32_t kTint = 0xDCE8F5;
constexpr uint32_t kBackground = 0xFFFFFF;
constexpr double kTextHeight = 8.0;
constexpr double kArrow = 6.0;

// The plate's outline in part units, counter-clockwise from the lower left corner.
const std::vector<dk::PointD> kPlate = {{0, 0}, {140, 0}, {140, 45}, {100, 45}, {100, 70},
                                        {50, 70}, {50, 90}, {0, 90}};
constexpr double kHoleX = 30, kHoleY = 30, kHoleR = 9;

struct Frame {
    double left, bottom, scale;
    double X(double u) const { return left + u * scale; }
    double Y(double v) const { return bottom - v * scale; }
};

void DrawPlate(dk::Canvas& c, const Frame& f) {
    std::vector<dk::PointD> px;
    for (const dk::PointD& p : kPlate) px.push_back({f.X(p.x), f.Y(p.y)});
    c.FillPolygon(px, kTint);
    c.Polyline(px, 2.0, kOutline, true);
    double hx = f.X(kHoleX), hy = f.Y(kHoleY), r = kHoleR * f.scale;
    c.FillCircle(hx, hy, r, kBackground);
    c.Circle(hx, hy, r, 1.6, kOutline);
    c.CentreLine(hx - r - 5, hy, hx + r + 5, hy, 0.8, kCentre);
    c.CentreLine(hx, hy - r - 5, hx, hy + r + 5, 0.8, kCentre);
}

std::wstring Number(double v) { return std::to_wstring(static_cast<int>(v + 0.5)); }

// A horizontal dimension from x0 to x1 on the line y, its extension lines coming from the
// feature points at y0 and y1; the text sits above the line.
void HorizontalDim(dk::Canvas& c, double x0, double x1, double y, double y0, double y1, const std::wstring& text) {
    auto extension = [&](double x, double from) {
        double dir = y < from ? -1.0 : 1.0;
        c.Line(x, from + dir * 2.0, x, y + dir * 3.0, 0.8, kDimension);
    };
    extension(x0, y0);
    extension(x1, y1);
    c.Line(x0, y, x1, y, 0.8, kDimension);
    c.Arrowhead(x0, y, x0 + 10, y, kArrow, 2.0, kDimension);
    c.Arrowhead(x1, y, x1 - 10, y, kArrow, 2.0, kDimension);
    double w = dk::Canvas::TextWidth(text, kTextHeight);
    c.Text((x0 + x1 - w) / 2, y - kTextHeight - 2.5, text, kTextHeight, kDimension);
}

// A vertical dimension from y0 to y1 on the line x; the text reads upwards left of the line.
void VerticalDim(dk::Canvas& c, double y0, double y1, double x, double x0, double x1, const std::wstring& text) {
    auto extension = [&](double y, double from) {
        double dir = x < from ? -1.0 : 1.0;
        c.Line(from + dir * 2.0, y, x + dir * 3.0, y, 0.8, kDimension);
    };
    extension(y0, x0);
    extension(y1, x1);
    c.Line(x, y0, x, y1, 0.8, kDimension);
    c.Arrowhead(x, y0, x, y0 + (y1 > y0 ? 10 : -10), kArrow, 2.0, kDimension);
    c.Arrowhead(x, y1, x, y1 + (y1 > y0 ? -10 : 10), kArrow, 2.0, kDimension);
    double w = dk::Canvas::TextWidth(text, kTextHeight);
    double mid = (y0 + y1) / 2;
    c.Text(x - kTextHeight - 2.5, mid + w / 2, text, kTextHeight, kDimension, true);
}

dk::Bitmap Overall(int width, int height) {
    dk::Canvas c(width, height, kBackground);
    Frame f{70, 180, 1.2};
    DrawPlate(c, f);
    HorizontalDim(c, f.X(0), f.X(140), f.Y(0) + 28, f.Y(0), f.Y(0), L"140");
    VerticalDim(c, f.Y(0), f.Y(90), f.X(0) - 28, f.X(0), f.X(0), L"90");
    return c.Finish();
}

dk::Bitmap Step(int width, int height) {
    dk::Canvas c(width, height, kBackground);
    Frame f{36, 212, 1.05};
    DrawPlate(c, f);
    // Above: each level of the top outline from the left end, innermost first.
    const double tops[3][2] = {{50, 90}, {100, 70}, {140, 45}};
    double lane = f.Y(90) - 18;
    for (int i = 0; i < 3; ++i) {
        HorizontalDim(c, f.X(0), f.X(tops[i][0]), lane - 18 * i, f.Y(90), f.Y(tops[i][1]), Number(tops[i][0]));
    }
    // Right: each level of the right outline from the bottom.
    const double sides[3][2] = {{45, 140}, {70, 100}, {90, 50}};
    for (int i = 0; i < 3; ++i) {
        double x = f.X(140) + 18 + 18 * i;
        VerticalDim(c, f.Y(0), f.Y(sides[i][0]), x, f.X(140), f.X(sides[i][1]), Number(sides[i][0]));
    }
    return c.Finish();
}

dk::Bitmap Serial(int width, int height) {
    dk::Canvas c(width, height, kBackground);
    Frame f{40, 200, 1.2};
    DrawPlate(c, f);
    // Above: one chain from the left end, each step measured from the one before.
    const double xs[4] = {0, 50, 100, 140};
    const double ys[4] = {90, 90, 70, 45};
    double lane = f.Y(90) - 20;
    for (int i = 0; i < 3; ++i)
        HorizontalDim(c, f.X(xs[i]), f.X(xs[i + 1]), lane, f.Y(ys[i]), f.Y(ys[i + 1]), Number(xs[i + 1] - xs[i]));
    // Right: one chain up from the bottom.
    const double vs[4] = {0, 45, 70, 90};
    const double from[4] = {140, 140, 100, 50};
    double x = f.X(140) + 20;
    for (int i = 0; i < 3; ++i)
        VerticalDim(c, f.Y(vs[i]), f.Y(vs[i + 1]), x, f.X(from[i]), f.X(from[i + 1]), Number(vs[i + 1] - vs[i]));
    return c.Finish();
}

dk::Bitmap Axis(int width, int height) {
    dk::Canvas c(width, height, kBackground);
    Frame f{62, 178, 1.2};
    DrawPlate(c, f);
    // Ordinates from the lower left corner: x values below, y values on the left.
    double ox = f.X(0), oy = f.Y(0);
    c.Circle(ox, oy, 4.0, 1.2, kDimension);
    c.Line(ox - 6, oy, ox + 6, oy, 1.0, kDimension);
    c.Line(ox, oy - 6, ox, oy + 6, 1.0, kDimension);
    const double xs[5] = {0, kHoleX, 50, 100, 140};
    for (double u : xs) {
        double x = f.X(u);
        double from = u == kHoleX ? f.Y(kHoleY) + kHoleR * f.scale + 3 : oy + 3;
        c.Line(x, from, x, oy + 20, 0.8, kDimension);
        std::wstring t = Number(u);
        double w = dk::Canvas::TextWidth(t, kTextHeight);
        c.Text(x - kTextHeight / 2, oy + 24 + w, t, kTextHeight, kDimension, true);
    }
    const double ys[5] = {0, kHoleY, 45, 70, 90};
    for (double v : ys) {
        double y = f.Y(v);
        double from = v == kHoleY ? f.X(kHoleX) - kHoleR * f.scale - 3 : ox - 3;
        c.Line(from, y, ox - 20, y, 0.8, kDimension);
        std::wstring t = Number(v);
        double w = dk::Canvas::TextWidth(t, kTextHeight);
        c.Text(ox - 24 - w, y - kTextHeight / 2, t, kTextHeight, kDimension);
    }
    return c.Finish();
}

// The plan view: a plate seen from above with its hole, tinted as the first view.
void PlanView(dk::Canvas& c, double x0, double y0, double x1, double y1) {
    c.FillRect(x0, y0, x1, y1, kTint);
    c.Rect(x0, y0, x1, y1, 2.0, kOutline);
    double cx = (x0 + x1) / 2, cy = (y0 + y1) / 2;
    double r = std::min(x1 - x0, y1 - y0) * 0.2;
    c.FillCircle(cx, cy, r, kBackground);
    c.Circle(cx, cy, r, 1.6, kOutline);
    c.CentreLine(cx - r - 6, cy, cx + r + 6, cy, 0.8, kCentre);
    c.CentreLine(cx, cy - r - 6, cx, cy + r + 6, 0.8, kCentre);
}

// The side view of the same plate, the hole drawn hidden; the hole runs along `vertical`.
void SideView(dk::Canvas& c, double x0, double y0, double x1, double y1, double holeHalf, bool vertical) {
    c.Rect(x0, y0, x1, y1, 2.0, kOutline);
    double cx = (x0 + x1) / 2, cy = (y0 + y1) / 2;
    if (vertical) {
        c.DashedLine(cx - holeHalf, y0 + 3, cx - holeHalf, y1 - 3, 1.0, kHidden, 4, 3);
        c.DashedLine(cx + holeHalf, y0 + 3, cx + holeHalf, y1 - 3, 1.0, kHidden, 4, 3);
        c.CentreLine(cx, y0 - 6, cx, y1 + 6, 0.8, kCentre);
    } else {
        c.DashedLine(x0 + 3, cy - holeHalf, x1 - 3, cy - holeHalf, 1.0, kHidden, 4, 3);
        c.DashedLine(x0 + 3, cy + holeHalf, x1 - 3, cy + holeHalf, 1.0, kHidden, 4, 3);
        c.CentreLine(x0 - 6, cy, x1 + 6, cy, 0.8, kCentre);
    }
}

void Badge(dk::Canvas& c, double x, double y, const std::wstring& digit) {
    c.Text(x, y, digit, 10.0, kDimension);
}

}  // namespace

dk::Bitmap DrawMethodPicture(int method) {
    switch (method) {
    case 2: return Step(250, 249);
    case 3: return Serial(249, 249);
    case 4: return Axis(250, 249);
    default: return Overall(250, 249);
    }
}

dk::Bitmap DrawConfigurationPicture(int configuration) {
    const int size = 178;
    dk::Canvas c(size, size, kBackground);
    // Plan view 90 x 64 with a hole; the side view is the plate's 18 thickness across.
    const double w = 92, h = 62, t = 18, gap = 22;
    if (configuration == 1 || configuration == 2) {
        double x0 = (size - w) / 2;
        double total = h + gap + t;
        double top = (size - total) / 2;
        bool firstAbove = configuration == 1;
        double planTop = firstAbove ? top : top + t + gap;
        double sideTop = firstAbove ? top + h + gap : top;
        PlanView(c, x0, planTop, x0 + w, planTop + h);
        SideView(c, x0, sideTop, x0 + w, sideTop + t, h * 0.2, true);
        Badge(c, x0 - 16, planTop + 2, L"1");
        Badge(c, x0 - 16, sideTop + 2, L"2");
    } else {
        double y0 = (size - h) / 2;
        double total = w + gap + t;
        double left = (size - total) / 2;
        bool firstLeft = configuration == 3;
        double planLeft = firstLeft ? left : left + t + gap;
        double sideLeft = firstLeft ? left + w + gap : left;
        PlanView(c, planLeft, y0, planLeft + w, y0 + h);
        SideView(c, sideLeft, y0, sideLeft + t, y0 + h, h * 0.2, false);
        Badge(c, planLeft + 2, y0 - 16, L"1");
        Badge(c, sideLeft + 2, y0 - 16, L"2");
    }
    return c.Finish();
}

dk::Bitmap DrawSingleViewPicture() {
    const int size = 178;
    dk::Canvas c(size, size, kBackground);
    PlanView(c, 34, 46, 144, 132);
    return c.Finish();
}
