// Direction of a vector and the measured-coordinate lists shared by the figure model and the
// dimensioning methods.
#include "figure/Geometry.h"

double DirectionAngle(FigPoint a, FigPoint b) {
    const double pi = Pi();
    // Vertical vectors are decided without atan so that the quarter turns come out exact.
    if (a.x == b.x) {
        if (a.y == b.y) return 0.0;
        return a.y > b.y ? pi * 0.5 + pi : pi * 0.5;
    }
    const double t = std::atan((b.y - a.y) / (b.x - a.x));
    if (a.x > b.x) return t + pi;
    if (t < 0.0) return t + 2.0 * pi;
    return t;
}

bool CoordinateList::Contains(double v) const {
    for (double value : mValues)
        if (SameCoord(value, v)) return true;
    return false;
}
