// A small raster painter for bitmap resources drawn in code: lines, dashes, rectangles,
// circles, arcs, filled polygons, arrowheads and a stroke font for dimension texts (digits,
// ".", "-", "+", "R", "C", "X" and the diameter sign). Coordinates are pixels of the target
// bitmap as doubles; the painting is done at a finer resolution and averaged down on Finish,
// so edges come out smooth.
#pragma once

#include "dialogkit/Resources.h"

#include <string>
#include <vector>

namespace dk {

struct PointD {
    double x = 0.0, y = 0.0;
};

class Canvas {
public:
    Canvas(int width, int height, uint32_t background = 0xFFFFFF, int supersample = 4);

    void FillRect(double x0, double y0, double x1, double y1, uint32_t color);
    void Line(double x0, double y0, double x1, double y1, double width, uint32_t color);
    void DashedLine(double x0, double y0, double x1, double y1, double width, uint32_t color,
                    double dash, double gap);
    // Dash, gap, dot, gap: the pattern of centre lines.
    void CentreLine(double x0, double y0, double x1, double y1, double width, uint32_t color);
    void Rect(double x0, double y0, double x1, double y1, double width, uint32_t color);
    void Polyline(const std::vector<PointD>& points, double width, uint32_t color, bool closed = false);
    void FillPolygon(const std::vector<PointD>& points, uint32_t color);
    void Circle(double cx, double cy, double r, double width, uint32_t color);
    void FillCircle(double cx, double cy, double r, uint32_t color);
    // Angles in degrees, counter-clockwise from +x with y pointing up on the screen.
    void Arc(double cx, double cy, double r, double fromDeg, double toDeg, double width, uint32_t color);
    // A filled arrowhead with its tip at (tipX, tipY), pointing away from (fromX, fromY).
    void Arrowhead(double tipX, double tipY, double fromX, double fromY, double length,
                   double halfWidth, uint32_t color);
    // Text of the stroke font, its cell's top left at (x, y); vertical text reads upwards
    // with (x, y) as the bottom left of the cell.
    void Text(double x, double y, const std::wstring& text, double height, uint32_t color,
              bool vertical = false);
    static double TextWidth(const std::wstring& text, double height);

    // The painted picture at the target size.
    Bitmap Finish() const;

private:
    void Span(int y, double xa, double xb, uint32_t color);
    int width_, height_, s_;
    std::vector<uint32_t> hi_;
};

}  // namespace dk
