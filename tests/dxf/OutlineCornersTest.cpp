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

double Dist(double x1, double y1, double x2, double y2) { return std::hypot(x2 - x1, y2 - y1); }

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
        EXPECT_NEAR(HighestLinePoint(), c.chamfers ? apexY : apexY - dy, 1e-6)
            << c.angle << " degrees";
    }
}

// A plate whose rounded corner's arc stops 1 degree short of the side coming up to it, 0.087
// off where the side ends; the drawing is 50 across, so the plain gap join (1/2000 of that,
// 0.025) misses it. The side ends on the arc's circle, so the arc runs on round to it and the
// outline closes; when the side ends beside the circle (the arc's radius 5.01 against the
// side's 5 from its centre), it stays open.
TEST(OutlineCorners, AnArcStoppingShortOfItsNeighbourRunsOnToIt) {
    const struct { double radius; bool closes; } cases[] = {{5, true}, {5.01, false}};
    for (const auto& c : cases) {
        double from = 1 * std::numbers::pi / 180;
        double sx = 35 + c.radius * std::cos(from), sy = 25 + c.radius * std::sin(from);
        std::ostringstream arc;
        arc.precision(17);
        arc << "0\nARC\n8\n0\n10\n35\n20\n25\n30\n0\n40\n" << c.radius << "\n50\n1\n51\n90\n";
        double top = 25 + c.radius;
        std::string entities = Line(0, 0, 40, 0) + Line(40, 0, 40, 25) + arc.str() +
                               Line(35, top, 0, top) + Line(0, top, 0, 0);
        DxfRun run;
        ASSERT_TRUE(LoadDxfText(R12Drawing(entities), run, false));
        ASSERT_GT(Dist(sx, sy, 40, 25), 0.086);
        bool closed = false;
        for (int32_t id : vex::TheHost().SegmentIds())
            closed = closed || vex::TheHost().FindSegment(id)->closed;
        EXPECT_EQ(closed, c.closes) << "radius " << c.radius;
    }
}

// A plate 120 x 110 with its four corners cut 25 x 25, one cut's horizontal leg exported as
// 24.9995 (four decimals of a slanted line's end): still a chamfer, and all four get one leg,
// the mean, so that the callout is 4-C25; a leg of 24.99 is no rounding and no chamfer.
TEST(OutlineCorners, ChamferLegsApartByRoundingNoiseAreOneSize) {
    const struct { double leg; int chamfers; } cases[] = {{24.9995, 4}, {24.99, 3}};
    for (const auto& c : cases) {
        std::string entities = Line(c.leg, 0, 95, 0) + Line(95, 0, 120, 25) +
                               Line(120, 25, 120, 85) + Line(120, 85, 95, 110) +
                               Line(95, 110, 25, 110) + Line(25, 110, 0, 85) + Line(0, 85, 0, 25) +
                               Line(0, 25, c.leg, 0);
        DxfRun run;
        ASSERT_TRUE(LoadDxfText(R12Drawing(entities), run, false));
        EXPECT_EQ(run.summary.chamfers, c.chamfers) << c.leg;
        std::vector<double> lengths;
        for (int32_t id : vex::TheHost().SegmentIds())
            for (int32_t e : vex::TheHost().FindSegment(id)->elements) {
                const VexFigure* f = vex::TheHost().FindFigure(e);
                if (f->kind == VEX_FIG_CHAMFER)
                    lengths.push_back(Dist(f->u.line.x1, f->u.line.y1, f->u.line.x2, f->u.line.y2));
            }
        ASSERT_EQ(lengths.size(), static_cast<size_t>(c.chamfers)) << c.leg;
        for (double l : lengths) EXPECT_NEAR(l, lengths.front(), 1e-9) << c.leg;
    }
}
