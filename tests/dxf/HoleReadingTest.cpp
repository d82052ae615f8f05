// Holes drawn the ways exporters and hands draw them, each read as the one hole it is.
#include "DxfTestSupport.h"

#include <gmock/gmock.h>

#include <array>
#include <cmath>
#include <numbers>
#include <sstream>
#include <vector>

namespace {

std::string Number(double v) {
    std::ostringstream o;
    o.precision(17);
    o << v;
    return o.str();
}

// An open LWPOLYLINE through the points.
std::string Polyline(const std::vector<drawingio::Vec2>& pts) {
    std::string s = "0\nLWPOLYLINE\n8\n0\n90\n" + std::to_string(pts.size()) + "\n70\n0\n";
    for (drawingio::Vec2 p : pts) s += "10\n" + Number(p.x) + "\n20\n" + Number(p.y) + "\n";
    return s;
}

// The n + 1 vertices of a polygon on the circle, from angle `from`, one way or the other; the
// last vertex misses the first by `miss` along the circle.
std::vector<drawingio::Vec2> Round(double cx, double cy, double r, int n, double from, bool turned,
                                   double miss) {
    std::vector<drawingio::Vec2> pts;
    for (int k = 0; k <= n; ++k) {
        double t = 2 * std::numbers::pi * k / n + (k == n ? miss / r : 0);
        t = from + (turned ? -t : t);
        pts.push_back({cx + r * std::cos(t), cy + r * std::sin(t)});
    }
    return pts;
}

struct Circle {
    double x, y, r;
};

// The free circles the host holds (segments of one circle, no attribute).
std::vector<Circle> FreeCircles() {
    std::vector<Circle> out;
    for (int32_t id : vex::TheHost().SegmentIds()) {
        const vex::Segment* s = vex::TheHost().FindSegment(id);
        if (!s->attributes.empty() || s->elements.size() != 1) continue;
        const VexFigure* f = vex::TheHost().FindFigure(s->elements[0]);
        if (f->kind == VEX_FIG_CIRCLE)
            out.push_back({f->u.circle.cx, f->u.circle.cy, f->u.circle.r});
    }
    return out;
}

size_t SegmentCount() { return vex::TheHost().SegmentIds().size(); }

}  // namespace

// A hole exported as an open polyline of 50 lines whose last vertex misses its first by a hair,
// the whole sheet drawn a second time over itself (a laser layout placed twice): the copy is
// read once, so the hole closes on itself and is one Ø3 circle. Walked as they stood, the
// first copy ran on into the second at the hair's gap, back round the hole the other way.
TEST(HoleReading, APolylineDrawnTwiceIsReadOnce) {
    const struct { const char* drawn; int copies; bool turned; int from; } cases[] = {
        {"once", 1, false, 0},
        {"twice", 2, false, 0},
        {"twice, the copy the other way round", 2, true, 0},
    };
    for (const auto& c : cases) {
        std::string entities = LineEntity(0, 0, 40, 0) + LineEntity(40, 0, 40, 30) +
                               LineEntity(40, 30, 0, 30) + LineEntity(0, 30, 0, 0);
        std::vector<drawingio::Vec2> hole = Round(20, 15, 1.5, 50, 0, false, 5e-6);
        for (int k = 0; k < c.copies; ++k) {
            std::vector<drawingio::Vec2> copy = hole;
            if (k > 0 && c.turned) copy.assign(hole.rbegin(), hole.rend());
            entities += Polyline(copy);
        }
        DxfRun run;
        ASSERT_TRUE(LoadDxfText(R12Drawing(entities), run, false)) << c.drawn;
        std::vector<Circle> circles = FreeCircles();
        ASSERT_EQ(circles.size(), 1u) << c.drawn;
        EXPECT_NEAR(circles[0].r, 1.5, 1e-3) << c.drawn;
        EXPECT_EQ(SegmentCount(), 2u) << c.drawn << ": the plate and the hole";
    }
}

namespace {

std::string Arc(double cx, double cy, double r, double fromDegrees, double toDegrees) {
    return "0\nARC\n8\n0\n10\n" + Number(cx) + "\n20\n" + Number(cy) + "\n30\n0\n40\n" + Number(r) +
           "\n50\n" + Number(fromDegrees) + "\n51\n" + Number(toDegrees) + "\n";
}

std::string Chord(double cx, double cy, double r, double fromDegrees, double toDegrees) {
    double a = fromDegrees * std::numbers::pi / 180, b = toDegrees * std::numbers::pi / 180;
    return "0\nLINE\n8\n0\n10\n" + Number(cx + r * std::cos(a)) + "\n20\n" +
           Number(cy + r * std::sin(a)) + "\n30\n0\n11\n" + Number(cx + r * std::cos(b)) +
           "\n21\n" + Number(cy + r * std::sin(b)) + "\n31\n0\n";
}

}  // namespace

// A hole exported in pieces: arcs of 170, 90 and 58 degrees on one circle joined by short lines
// across 14 degrees each, is that Ø3 hole. Round pieces with straight sides between them whose
// middles leave the circle (rounded corners of 60 degrees on one circle, joined across 30) stay
// an outline of arcs and lines.
TEST(HoleReading, ArcsJoinedByShortLinesOnOneCircleAreAHole) {
    using Sweeps = std::vector<std::array<double, 2>>;  // from, to in degrees
    const struct { const char* drawn; Sweeps arcs, lines; bool hole; } cases[] = {
        {"three arcs and three short lines", {{0, 170}, {184, 274}, {288, 346}},
         {{170, 184}, {274, 288}, {346, 360}}, true},
        {"four corner arcs joined across 30 degrees",
         {{15, 75}, {105, 165}, {195, 255}, {285, 345}},
         {{75, 105}, {165, 195}, {255, 285}, {345, 375}}, false},
    };
    for (const auto& c : cases) {
        std::string entities = LineEntity(0, 0, 40, 0) + LineEntity(40, 0, 40, 30) +
                               LineEntity(40, 30, 0, 30) + LineEntity(0, 30, 0, 0);
        for (const auto& a : c.arcs) entities += Arc(20, 15, 1.5, a[0], a[1]);
        for (const auto& l : c.lines) entities += Chord(20, 15, 1.5, l[0], l[1]);
        DxfRun run;
        ASSERT_TRUE(LoadDxfText(R12Drawing(entities), run, false)) << c.drawn;
        std::vector<Circle> circles = FreeCircles();
        ASSERT_EQ(circles.size(), c.hole ? 1u : 0u) << c.drawn;
        if (c.hole) EXPECT_NEAR(circles[0].r, 1.5, 1e-3) << c.drawn;
    }
}

// A small hole written with few sides: a closed loop of 7 to 11 lines inside a plate, its
// vertices on one circle in equal steps, is that hole. A hexagon is a nut trap and stays one,
// and so does a loop whose steps are not equal.
TEST(HoleReading, ARegularLoopOfSevenToElevenSidesInsideAPlateIsAHole) {
    const struct { int sides; double unevenBy; bool hole; } cases[] = {
        {6, 0, false}, {7, 0, true}, {11, 0, true}, {11, 0.2, false}};
    for (const auto& c : cases) {
        std::string entities = LineEntity(0, 0, 40, 0) + LineEntity(40, 0, 40, 30) +
                               LineEntity(40, 30, 0, 30) + LineEntity(0, 30, 0, 0);
        std::vector<drawingio::Vec2> loop = Round(20, 15, 0.85, c.sides, 0.3, false, 0);
        double moved = 0.3 + 2 * std::numbers::pi / c.sides * (1 + c.unevenBy);
        loop[1] = {20 + 0.85 * std::cos(moved), 15 + 0.85 * std::sin(moved)};
        entities += Polyline(loop);
        DxfRun run;
        ASSERT_TRUE(LoadDxfText(R12Drawing(entities), run, false)) << c.sides << " sides";
        std::vector<Circle> circles = FreeCircles();
        EXPECT_EQ(circles.size(), c.hole ? 1u : 0u) << c.sides << " sides, uneven by " << c.unevenBy;
        if (c.hole && circles.size() == 1) EXPECT_NEAR(2 * circles[0].r, 1.7, 1e-6) << c.sides;
    }
}
