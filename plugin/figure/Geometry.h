// Shared numeric ground of the figure model: points, the 1e-6 coordinate tolerance, pi, the
// direction of a vector, and the coordinate lists that remember measured x and y values.
#pragma once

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
