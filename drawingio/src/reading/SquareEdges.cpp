// Edges a hair off the axis: in a closed outline, a line of at least 1/20 of the outline's size
// that leans off the horizontal or the vertical by no more than 1/1000 (a side drawn 0.01 off
// square over 10 and more) is set on the axis at its outer end, the one further from the
// outline's inside, so that the outline's extents stay as drawn; its neighbours follow where
// they are lines. An edge next to an arc is left as drawn, so that the arc's ends still meet.
#include "Geometry.h"
#include "Reading.h"

#include <algorithm>
#include <cmath>

namespace drawingio::reading {

namespace {

constexpr double kHair = 1e-3;  // of the edge's length

}  // namespace

void SquareEdges(Reading& r) {
    int squared = 0;
    for (Chain& chain : r.chains) {
        std::vector<Piece>& ps = chain.pieces;
        size_t n = ps.size();
        if (!chain.closed || n < 3) continue;
        double area = 0, lox = INFINITY, loy = INFINITY, hix = -INFINITY, hiy = -INFINITY;
        for (const Piece& p : ps) {
            area += Cross(p.a, p.b);
            lox = std::min(lox, p.a.x), loy = std::min(loy, p.a.y);
            hix = std::max(hix, p.a.x), hiy = std::max(hiy, p.a.y);
        }
        if (area == 0 || !std::isfinite(area)) continue;
        bool ccw = area > 0;  // the inside lies left of each piece
        double size = std::hypot(hix - lox, hiy - loy);
        for (size_t i = 0; i < n; ++i) {
            Piece& p = ps[i];
            Piece& prev = ps[(i + n - 1) % n];
            Piece& next = ps[(i + 1) % n];
            if (p.arc || prev.arc || next.arc) continue;
            double dx = p.b.x - p.a.x, dy = p.b.y - p.a.y;
            double length = std::hypot(dx, dy);
            if (length < 0.05 * size) continue;
            if (dy != 0 && std::fabs(dy) <= kHair * std::fabs(dx)) {
                // Running +x with the inside to the left (above): a bottom edge, set on its lower end.
                bool bottom = (dx > 0) == ccw;
                double y = bottom ? std::min(p.a.y, p.b.y) : std::max(p.a.y, p.b.y);
                if (std::fabs(dy) > kJoin) ++squared;  // rounding noise is set without a word
                p.a.y = p.b.y = y;
                prev.b = p.a;
                next.a = p.b;
            } else if (dx != 0 && std::fabs(dx) <= kHair * std::fabs(dy)) {
                // Running +y with the inside to the left: a right edge, set on its outer end.
                bool right = (dy > 0) == ccw;
                double x = right ? std::max(p.a.x, p.b.x) : std::min(p.a.x, p.b.x);
                if (std::fabs(dx) > kJoin) ++squared;
                p.a.x = p.b.x = x;
                prev.b = p.a;
                next.a = p.b;
            }
        }
    }
    if (squared > 0)
        AddNote(r.summary.notes, "squared-edge",
                std::to_string(squared) + (squared == 1 ? " edge" : " edges") +
                    " a hair off the axis set on it at the outer end");
}

}  // namespace drawingio::reading
