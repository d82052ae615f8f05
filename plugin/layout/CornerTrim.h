// Cutting the lines of one segment back to the chamfers and fillets that lie on them, as the
// arrangement reads the picked outline and its neighbours from the host.
#pragma once

#include "figure/Geometry.h"

#include "VexLib.h"

#include <algorithm>
#include <cmath>
#include <vector>

// The host holds the lines next to a chamfer or fillet running on to the sharp corner they
// cut off; the drawing shows them ending where the chamfer or fillet begins. Each line is cut
// back to the end of a chamfer or fillet that lies on it. ends: room for the chamfers' and
// fillets' ends, kept by a caller that trims many segments.
inline void TrimToCorners(std::vector<VexFigure>& figures, std::vector<FigPoint>& ends) {
    ends.clear();
    for (const VexFigure& f : figures) {
        if (f.kind == VEX_FIG_CHAMFER) {
            ends.push_back({f.u.line.x1, f.u.line.y1});
            ends.push_back({f.u.line.x2, f.u.line.y2});
        } else if (f.kind == VEX_FIG_FILLET || f.kind == VEX_FIG_ARC) {
            ends.push_back({f.u.arc.sx, f.u.arc.sy});
            ends.push_back({f.u.arc.ex, f.u.arc.ey});
        }
    }
    if (ends.empty()) return;
    for (VexFigure& f : figures) {
        if (f.kind != VEX_FIG_LINE) continue;
        FigPoint a{f.u.line.x1, f.u.line.y1}, b{f.u.line.x2, f.u.line.y2};
        // A point passing the test below lies in the ellipse about the line's present ends
        // whose axis is their distance + 1e-6; ends outside the box about that ellipse are
        // passed over before any distance is taken. At first the ends are the line's own and
        // the ellipse's half width is under sqrt(length * 1e-6), length taken at its bound
        // |dx| + |dy|; the box is drawn anew whenever an end is cut back.
        const double grow = std::sqrt((std::fabs(b.x - a.x) + std::fabs(b.y - a.y)) * 1e-6) + 1e-6;
        double x0 = std::min(a.x, b.x) - grow, x1 = std::max(a.x, b.x) + grow;
        double y0 = std::min(a.y, b.y) - grow, y1 = std::max(a.y, b.y) + grow;
        double length = -1.0;
        for (const FigPoint& p : ends) {
            if (p.x < x0 || p.x > x1 || p.y < y0 || p.y > y1) continue;
            // At an end: that distance is 0, under the test's 1e-6.
            if ((p.x == a.x && p.y == a.y) || (p.x == b.x && p.y == b.y)) continue;
            if (length < 0.0) length = std::hypot(a.x - b.x, a.y - b.y);
            if (length < 1e-9) break;
            const double da = std::hypot(p.x - a.x, p.y - a.y), db = std::hypot(p.x - b.x, p.y - b.y);
            // On the line and strictly between its ends.
            if (da < 1e-6 || db < 1e-6 || std::fabs(da + db - length) > 1e-6) continue;
            if (db < da) b = p;
            else a = p;
            // A further chamfer or fillet on the line is measured against what is left of it.
            length = std::hypot(a.x - b.x, a.y - b.y);
            if (length < 1e-9) break;
            const double axis = length + 1e-6, focal = length;
            const double reach = std::max(0.5 * (axis - focal), 0.5 * std::sqrt(std::max(0.0, axis * axis - focal * focal)));
            const double slack = reach + 1e-6 + 1e-9 * axis;
            x0 = std::min(a.x, b.x) - slack;
            x1 = std::max(a.x, b.x) + slack;
            y0 = std::min(a.y, b.y) - slack;
            y1 = std::max(a.y, b.y) + slack;
        }
        f.u.line.x1 = a.x;
        f.u.line.y1 = a.y;
        f.u.line.x2 = b.x;
        f.u.line.y2 = b.y;
    }
}

inline void TrimToCorners(std::vector<VexFigure>& figures) {
    std::vector<FigPoint> ends;
    TrimToCorners(figures, ends);
}
