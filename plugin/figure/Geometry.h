// Shared numeric ground of the figure model: points, the 1e-6 coordinate tolerance, pi, the
// direction of a vector, and the coordinate lists that remember measured x and y values.
#pragma once

#include <algorithm>
#include <cmath>
#include <numbers>
#include <vector>

struct FigPoint {
    double x = 0.0;
    double y = 0.0;
};

// Two coordinates are equal when they differ by less than this.
inline constexpr double kCoordTolerance = 1e-6;

inline constexpr double Pi() { return std::numbers::pi; }

inline bool SameCoord(double a, double b) { return std::fabs(a - b) < kCoordTolerance; }

// Liang-Barsky: does the segment a-b touch the box from (x0, y0) to (x1, y1)?
inline bool SegmentMeetsBox(FigPoint a, FigPoint b, double x0, double y0, double x1, double y1) {
    double t0 = 0.0, t1 = 1.0;
    const double dx = b.x - a.x, dy = b.y - a.y;
    const double p[4] = {-dx, dx, -dy, dy};
    const double q[4] = {a.x - x0, x1 - a.x, a.y - y0, y1 - a.y};
    for (int i = 0; i < 4; ++i) {
        if (p[i] == 0.0) {
            if (q[i] < 0.0) return false;
            continue;
        }
        const double t = q[i] / p[i];
        if (p[i] < 0.0) t0 = std::max(t0, t);
        else t1 = std::min(t1, t);
        if (t0 > t1) return false;
    }
    return true;
}

// Direction of the vector from a to b in radians, in [0, 2*pi).
double DirectionAngle(FigPoint a, FigPoint b);

// A growable list of coordinates; membership succeeds at the first value within tolerance.
class CoordinateList {
public:
    bool Contains(double v) const;
    void Append(double v) { mValues.push_back(v); }
    const std::vector<double>& Values() const { return mValues; }

private:
    std::vector<double> mValues;
};
