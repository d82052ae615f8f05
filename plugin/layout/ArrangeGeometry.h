// The plane geometry the arrangement of callout texts works in: boxes, segments against boxes
// and circles, the box a host figure covers, and an arc's directions.
#pragma once

#include "figure/Geometry.h"
#include "layout/LeaderGeometry.h"
#include "VexLib.h"

#include <boost/geometry.hpp>
#include <boost/geometry/geometries/box.hpp>
#include <boost/geometry/geometries/point.hpp>
#include <boost/geometry/geometries/segment.hpp>

#include <algorithm>
#include <cmath>
#include <cstddef>
#include <utility>

namespace arrange {

using BPoint = boost::geometry::model::point<double, 2, boost::geometry::cs::cartesian>;
using BBox = boost::geometry::model::box<BPoint>;
using BSegment = boost::geometry::model::segment<BPoint>;
using Indexed = std::pair<BBox, size_t>;

struct Rect {
    double x0, y0, x1, y1;
};

inline double Dist(FigPoint a, FigPoint b) { return std::hypot(a.x - b.x, a.y - b.y); }

inline bool Overlap(const Rect& a, const Rect& b) {
    return a.x0 < b.x1 && b.x0 < a.x1 && a.y0 < b.y1 && b.y0 < a.y1;
}

inline Rect Grown(Rect r, double m) { return {r.x0 - m, r.y0 - m, r.x1 + m, r.y1 + m}; }

inline BBox ToBox(const Rect& r) { return BBox(BPoint(r.x0, r.y0), BPoint(r.x1, r.y1)); }

// Queries along a leader look at the boxes the leader itself passes, not all within its extent.
inline BSegment ToSegment(FigPoint a, FigPoint b) { return BSegment(BPoint(a.x, a.y), BPoint(b.x, b.y)); }

inline Rect SegmentRect(FigPoint a, FigPoint b) {
    return {std::min(a.x, b.x), std::min(a.y, b.y), std::max(a.x, b.x), std::max(a.y, b.y)};
}

// Does the segment a-b touch the rectangle?
inline bool SegmentHitsRect(FigPoint a, FigPoint b, const Rect& r) { return SegmentMeetsBox(a, b, r.x0, r.y0, r.x1, r.y1); }

// Does the rectangle touch the circle's line (not merely lie inside it)?
inline bool RectTouchesCircle(const Rect& r, FigPoint c, double radius) {
    const double nx = std::clamp(c.x, r.x0, r.x1), ny = std::clamp(c.y, r.y0, r.y1);
    if (std::hypot(nx - c.x, ny - c.y) > radius) return false;
    const double fx = std::max(std::fabs(r.x0 - c.x), std::fabs(r.x1 - c.x));
    const double fy = std::max(std::fabs(r.y0 - c.y), std::fabs(r.y1 - c.y));
    return std::hypot(fx, fy) >= radius;
}

// The box a figure covers (a text's: around its turned rectangle); arcs by their whole circle.
inline Rect BoxOfFigure(const VexFigure& f) {
    switch (f.kind) {
    case VEX_FIG_LINE:
    case VEX_FIG_CHAMFER: return SegmentRect({f.u.line.x1, f.u.line.y1}, {f.u.line.x2, f.u.line.y2});
    case VEX_FIG_CIRCLE:
        return {f.u.circle.cx - f.u.circle.r, f.u.circle.cy - f.u.circle.r, f.u.circle.cx + f.u.circle.r,
                f.u.circle.cy + f.u.circle.r};
    case VEX_FIG_ARC:
    case VEX_FIG_FILLET:
        return {f.u.arc.cx - f.u.arc.r, f.u.arc.cy - f.u.arc.r, f.u.arc.cx + f.u.arc.r, f.u.arc.cy + f.u.arc.r};
#ifdef VEX_HAS_AREA_SEARCH
    case VEX_FIG_TEXT: {
        const double x = f.u.v[0], y = f.u.v[1], w = f.u.v[2], h = f.u.v[3];
        const double c = std::cos(f.u.v[4]), s = std::sin(f.u.v[4]);
        const double xs[4] = {x, x + w * c, x - h * s, x + w * c - h * s};
        const double ys[4] = {y, y + w * s, y + h * c, y + w * s + h * c};
        return {*std::min_element(xs, xs + 4), *std::min_element(ys, ys + 4), *std::max_element(xs, xs + 4),
                *std::max_element(ys, ys + 4)};
    }
#endif
    case VEX_FIG_POINT: return {f.u.point.x, f.u.point.y, f.u.point.x, f.u.point.y};
    default: break;
    }
    return {0, 0, 0, 0};
}

// A text many times the dimensions' height (textHeight) lying over a view is a watermark (DRAFT,
// a licence's notice), printed over everything: nothing keeps clear of it.
inline constexpr double kWatermarkHeights = 4.0;

inline bool IsWatermarkOver(const VexFigure& f, double textHeight, const Rect& view) {
#ifdef VEX_HAS_AREA_SEARCH
    if (f.kind != VEX_FIG_TEXT || !(f.u.v[3] >= kWatermarkHeights * textHeight)) return false;
    return Overlap(BoxOfFigure(f), view);
#else
    (void)f, (void)textHeight, (void)view;
    return false;
#endif
}

// An arc's directions counter-clockwise: where it starts and how far it turns.
struct ArcSweep {
    double start = 0.0, sweep = 0.0;
};

inline ArcSweep SweepOf(const VexFigure& f) {
    const double pi = Pi();
    double s = std::atan2(f.u.arc.sy - f.u.arc.cy, f.u.arc.sx - f.u.arc.cx);
    double e = std::atan2(f.u.arc.ey - f.u.arc.cy, f.u.arc.ex - f.u.arc.cx);
    if (f.direction == VEX_ARC_CLOCKWISE) std::swap(s, e);
    return {s, leaders::ModOf(e - s + 4 * pi, 2 * pi)};
}

inline bool InSweep(const ArcSweep& arc, double a) {
    const double pi = Pi();
    const double rel = leaders::ModOf(a - arc.start + 4 * pi, 2 * pi);
    return rel <= arc.sweep + 1e-9;
}

inline bool InSweep(const VexFigure& f, double a) { return InSweep(SweepOf(f), a); }

inline FigPoint ArcMiddle(const VexFigure& f, const ArcSweep& arc) {
    const double m = arc.start + arc.sweep / 2;
    return {f.u.arc.cx + f.u.arc.r * std::cos(m), f.u.arc.cy + f.u.arc.r * std::sin(m)};
}

inline FigPoint ArcMiddle(const VexFigure& f) { return ArcMiddle(f, SweepOf(f)); }

// The point of the circle about c of radius r in the direction of toward.
inline FigPoint OnCircle(FigPoint c, double r, FigPoint toward) {
    const double l = Dist(c, toward);
    if (l < 1e-12) return {c.x + r, c.y};
    return {c.x + r * (toward.x - c.x) / l, c.y + r * (toward.y - c.y) / l};
}

}  // namespace arrange
