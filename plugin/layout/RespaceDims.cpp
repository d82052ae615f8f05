// Respacing of the step dimensions of one side: where a dimension lying within another's
// extent is farther from the view, the two dimension lines change places, so that the short
// one's extension lines do not cross the long one's dimension line.
//
// The position of a line is its height on the horizontal sides (first-point y + offset) and
// its abscissa on the vertical sides (first-point x - offset, where the host draws a vertical
// dimension's line). Comparing and exchanging first-point x + offset there instead, the sum
// written for the vertical sides as for the horizontal ones, mixes two conventions: for
// dimensions of different depth levels, whose first points have different x, it moves a line
// by twice the difference of their x and can put an inner dimension's line on or inside the
// view's box (a 20 on a pocket lands at x = 0; 157 of 5 000 random outlines). For first points
// of equal x both rules exchange the two offsets alike.
#include "layout/DimensionMethods.h"

#include "VexLib.h"

#include <cmath>

namespace {

enum class RespaceSide { Up, Down, Left, Right };

bool ParseSide(const std::wstring& name, RespaceSide& side) {
    if (name == L"Up") side = RespaceSide::Up;
    else if (name == L"Down") side = RespaceSide::Down;
    else if (name == L"Left") side = RespaceSide::Left;
    else if (name == L"Right") side = RespaceSide::Right;
    else return false;
    return true;
}

bool Horizontal(RespaceSide side) { return side == RespaceSide::Up || side == RespaceSide::Down; }

double LinePosition(RespaceSide side, const DimLineData& d) {
    return Horizontal(side) ? d.y1 + d.offset : d.x1 - d.offset;
}

void SetLinePosition(RespaceSide side, DimLineData& d, double position) {
    if (Horizontal(side))
        d.offset = position - d.y1;
    else
        d.offset = d.x1 - position;
}

// Nearer to the view: the highest line below it, the lowest above it, the rightmost line left
// of it, the leftmost right of it. Equal positions are not nearer.
bool Nearer(RespaceSide side, double candidate, double than) {
    switch (side) {
    case RespaceSide::Down:
    case RespaceSide::Left: return candidate > than;
    case RespaceSide::Up:
    case RespaceSide::Right: return candidate < than;
    }
    return false;
}

// Extent (g, h) of i against extent (e, f) of j, j being nearer: i lies inside j.
bool InnerIsFarther(double e, double f, double g, double h) {
    const double tol = 1e-6;
    if (e < f && e < g && g < f && e < h && h < f) return true;
    if (f <= e && f < g && g < e && f < h && h < e) return true;
    if (std::fabs(g - e) < tol) return e < f ? h < f : h > f;
    if (std::fabs(g - f) < tol) return e < f ? h > e : h < e;
    if (std::fabs(h - e) < tol) return e < f ? g < f : g > f;
    if (std::fabs(h - f) < tol) return e < f ? g > e : g < e;
    return false;
}

// j is not nearer: j lies inside i.
bool OuterIsNearer(double e, double f, double g, double h) {
    const double tol = 1e-6;
    if (e < f && ((g < h && g < e && f < h) || (h < g && h < e && f < g))) return true;
    if (f <= e && ((g < h && g < f && e < h) || (h < g && h < f && e < g))) return true;
    if (std::fabs(g - e) < tol) return e < f ? h > f : h < f;
    if (std::fabs(g - f) < tol) return e < f ? h < e : h > e;
    if (std::fabs(h - e) < tol) return e < f ? g > f : g < f;
    if (std::fabs(h - f) < tol) return e < f ? g < e : g > e;
    return false;
}

}  // namespace

void RespaceDims(const std::wstring& sideName, int32_t count, DimEntry* entries) {
    RespaceSide side;
    if (!ParseSide(sideName, side) || entries == nullptr)
        return;
    const bool horizontal = Horizontal(side);
    for (int32_t i = 1; i <= count - 1; ++i) {
        for (int32_t j = i + 1; j <= count; ++j) {
            DimLineData& di = entries[i].data;
            DimLineData& dj = entries[j].data;
            const double vi = LinePosition(side, di);
            const double vj = LinePosition(side, dj);
            const double e = horizontal ? dj.x1 : dj.y1;
            const double f = horizontal ? dj.x2 : dj.y2;
            const double g = horizontal ? di.x1 : di.y1;
            const double h = horizontal ? di.x2 : di.y2;
            const bool exchange = Nearer(side, vj, vi) ? InnerIsFarther(e, f, g, h)
                                                       : OuterIsNearer(e, f, g, h);
            if (!exchange)
                continue;
            SetLinePosition(side, di, vj);
            SetLinePosition(side, dj, vi);
            VexDimAmendDimension(entries[i].elementId, &di);
            VexDimAmendDimension(entries[j].elementId, &dj);
        }
    }
}
