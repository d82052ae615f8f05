// What the corners of an outline are read as: which cut corners are chamfers, and where the
// outline's extremes lie when they are not.
#include "DxfTestSupport.h"

#include <gmock/gmock.h>

#include <algorithm>
#include <cmath>
#include <numbers>
#include <sstream>

namespace {

// A LINE with every digit of its ends, so that a cut's two legs come out equal.
std::string Line(double x1, double y1, double x2, double y2) {
    std::ostringstream o;
    o.precision(17);
    o << "0\nLINE\n8\n0\n10\n" << x1 << "\n20\n" << y1 << "\n30\n0\n11\n" << x2 << "\n21\n"
      << y2 << "\n31\n0\n";
    return o.str();
}

// The highest point of the lines and chamfers the host holds.
double HighestLinePoint() {
    double top = -1e300;
    for (int32_t id : vex::TheHost().SegmentIds()) {
        const vex::Segment* s = vex::TheHost().FindSegment(id);
        for (int32_t e : s->elements) {
            const VexFigure* f = vex::TheHost().FindFigure(e);
            if (f->kind == VEX_FIG_LINE || f->kind == VEX_FIG_CHAMFER)
                top = std::max({top, f->u.line.y1, f->u.line.y2});
        }
    }
    return top;
}

}  // namespace

// A plate 40 wide with walls 30 high and a roof rising to a point of the given angle, the point
// cut flat 2 along each roof line. A flat across a square or blunt point is a chamfer: the
// roof lines run on to the point, where the height is measured. Across a sharp point (a gear
// tooth's tip) it is the material's edge: no chamfer, the height ends at the flat.
TEST(OutlineCorners, AFlatAcrossASharpPointIsATipNotAChamfer) {
    const struct { double angle; int chamfers; } cases[] = {{40, 0}, {63, 0}, {90, 1}, {120, 1}};
    for (const auto& c : cases) {
        double half = c.angle / 2 * std::numbers::pi / 180;
        double rise = 20 / std::tan(half), leg = 2;
        double apexY = 30 + rise;
        double dx = leg * std::sin(half), dy = leg * std::cos(half);
        std::string entities = Line(0, 0, 40, 0) + Line(40, 0, 40, 30) +
                               Line(40, 30, 20 + dx, apexY - dy) +
                               Line(20 + dx, apexY - dy, 20 - dx, apexY - dy) +
                               Line(20 - dx, apexY - dy, 0, 30) + Line(0, 30, 0, 0);
        DxfRun run;
        ASSERT_TRUE(LoadDxfText(R12Drawing(entities), run, false));
        EXPECT_EQ(run.summary.chamfers, c.chamfers) << c.angle << " degrees";
        EXPECT_NEAR(HighestLinePoint(), c.chamfers ? apexY : apexY - dy, 1e-6) << c.angle << " degrees";
    }
}
