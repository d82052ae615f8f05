// Side traits, edge points, the overall pair rule and the making of one side dimension, shared
// by the overall, step and serial methods.
#include "layout/SideDims.h"

#include "layout/LinearDims.h"
#include "settings/DimSettings.h"
#include "VexLib.h"

#include <cmath>

// Maps a side to its list, quadrants, axis and emission call, and makes dimensions through
// MakeSideDim so that the host, the frame and the done list stay in step. FindEdgePoints supplies
// ChooseOverallPair, whose result may lie on the opposite side; MakeOverallDim therefore takes
// axis and offset from the pair itself. No state is kept here: frame, offsets and done list belong
// to the caller. The returns after the switches serve values outside the four enumerators.
Side OppositeSide(Side side) {
    switch (side) {
    case Side::Up: return Side::Down;
    case Side::Down: return Side::Up;
    case Side::Left: return Side::Right;
    case Side::Right: return Side::Left;
    }
    return Side::Up;
}

const wchar_t* SideName(Side side) {
    switch (side) {
    case Side::Up: return L"Up";
    case Side::Down: return L"Down";
    case Side::Left: return L"Left";
    case Side::Right: return L"Right";
    }
    return L"";
}

// The reference points into coord, so a change made through it changes the view's own list.
PointList& SideList(VxStFigDimCoord& coord, Side side) {
    switch (side) {
    case Side::Up: return coord.mUpList;
    case Side::Down: return coord.mDownList;
    case Side::Left: return coord.mLeftList;
    case Side::Right: return coord.mRightList;
    }
    return coord.mUpList;
}

// Each quadrant belongs to one horizontal and one vertical side: a point in quadrant 1 counts for
// both Up and Right. A number outside 1 to 4 matches no side.
bool InSideQuadrants(Side side, int32_t quadrant) {
    switch (side) {
    case Side::Up: return quadrant == 1 || quadrant == 2;
    case Side::Down: return quadrant == 3 || quadrant == 4;
    case Side::Left: return quadrant == 2 || quadrant == 3;
    case Side::Right: return quadrant == 4 || quadrant == 1;
    }
    return false;
}

double AxisValue(Side side, const CoordPoint& p) { return IsHorizontalSide(side) ? p.x : p.y; }

// An empty list, or one without edge levels, leaves both flags false, so callers must test them
// before using low or high.
EdgePoints FindEdgePoints(const PointList& list) {
    EdgePoints edges;
    // Walking backwards lets the entry nearest the start overwrite the others.
    for (int32_t i = list.count; i >= 1; --i) {
        const CoordPoint& p = list.slots[i];
        if (p.level == kLowEdgeLevel) {
            edges.low = p;
            edges.hasLow = true;
        } else if (p.level == kHighEdgeLevel) {
            edges.high = p;
            edges.hasHigh = true;
        }
    }
    return edges;
}

OverallPair ChooseOverallPair(Side preferred, const PointList& preferredList,
                              const EdgePoints& preferredEdges, const EdgePoints& otherEdges) {
    OverallPair pair;
    if (preferredEdges.hasLow && preferredEdges.hasHigh) {
        pair = {true, preferred, preferredEdges.low, preferredEdges.high};
        return pair;
    }
    // A complete pair on the opposite side is preferred to one mixed from both sides, even though
    // the dimension then changes sides.
    if (otherEdges.hasLow && otherEdges.hasHigh) {
        pair = {true, OppositeSide(preferred), otherEdges.low, otherEdges.high};
        return pair;
    }
    const bool hasLow = preferredEdges.hasLow || otherEdges.hasLow;
    const bool hasHigh = preferredEdges.hasHigh || otherEdges.hasHigh;
    // Neither side holds both ends by now, so one list supplies the low point and the other the
    // high point.
    if (hasLow && hasHigh) {
        pair.found = true;
        pair.side = preferred;
        pair.first = preferredEdges.hasLow ? preferredEdges.low : otherEdges.low;
        pair.second = preferredEdges.hasHigh ? preferredEdges.high : otherEdges.high;
        return pair;
    }
    if (preferredList.count < 1)
        return pair;
    // Strict comparisons from the end: among equal values the entry nearest the end stays.
    int32_t greatest = preferredList.count;
    int32_t smallest = preferredList.count;
    // For values 0, 40, 40 in slots 1 to 3, greatest stays at 3 and smallest moves to 1. The pair
    // then runs from 40 to 0, whereas the edge-point cases above put the low end first.
    for (int32_t i = preferredList.count - 1; i >= 1; --i) {
        const double v = AxisValue(preferred, preferredList.slots[i]);
        if (v > AxisValue(preferred, preferredList.slots[greatest]))
            greatest = i;
        if (v < AxisValue(preferred, preferredList.slots[smallest]))
            smallest = i;
    }
    pair = {true, preferred, preferredList.slots[greatest], preferredList.slots[smallest]};
    return pair;
}

int32_t CreateSideLineDim(Side side, CoordPoint& first, CoordPoint& second, double d,
                          const BoxCorners& box) {
    switch (side) {
    case Side::Up: return CreateLineDimUp(first, second, d, box);
    case Side::Down: return CreateLineDimDown(first, second, d, box);
    case Side::Left: return CreateLineDimLeft(first, second, d, box);
    case Side::Right: return CreateLineDimRight(first, second, d, box);
    }
    return -1;
}

// The points are taken by value because the emission functions receive them by non-const
// reference; whatever is written there stays out of the caller's lists.
int32_t MakeSideDim(Side side, CoordPoint first, CoordPoint second, double d,
                    const BoxCorners& box, VxStFigDimPosition& frame, CoordinateList& done) {
    const int32_t id = CreateSideLineDim(side, first, second, d, box);
    VexDimSetDecimalPlace(id, gDimSettings.m_DecimalPlace);

    const FigPoint p1{first.x, first.y};
    const FigPoint p2{second.x, second.y};
    // Horizontal lanes are recorded with the span and the distance d, vertical bands from the two
    // points alone.
    switch (side) {
    case Side::Up: frame.MarkUpLane(first.x, second.x, d); break;
    case Side::Down: frame.MarkDownLane(first.x, second.x, d); break;
    case Side::Left: frame.MarkLeftBand(p1, p2); break;
    case Side::Right: frame.MarkRightBand(p1, p2); break;
    }
    done.Append(AxisValue(side, first));
    done.Append(AxisValue(side, second));
    return id;
}

bool MakeOverallDim(const OverallPair& pair, const SideOffsets& offsets, const BoxCorners& box,
                    VxStFigDimPosition& frame, CoordinateList& done, int32_t& id) {
    id = -1;
    if (!pair.found)
        return false;
    // Both ends must be done to skip: with 0 and 50 in the list, a pair from 0 to 80 is still
    // made.
    if (done.Contains(AxisValue(pair.side, pair.first)) &&
        done.Contains(AxisValue(pair.side, pair.second)))
        return false;
    // The offsets are const here, so a caller placing further lines on this side has to move its
    // own offset outward.
    id = MakeSideDim(pair.side, pair.first, pair.second, offsets[pair.side], box, frame, done);
    return true;
}

bool SizedByDiameter(const VxStFigDimCoord& coord) {
    return coord.mRoundOutline.present && gDimSettings.mIsCircleDim;
}

// The angle is in degrees and may deviate to either side: 89.9995 passes, 89.99 does not. An
// absent line fails before its other fields are read.
bool CentredOnVerticalLine(const CenterLineRecord& line, double midX) {
    return line.present && std::fabs(90.0 - line.angle) < 0.001 &&
           std::fabs(line.point.x - midX) < kCoordTolerance;
}

bool CentredOnHorizontalLine(const CenterLineRecord& line, double midY) {
    return line.present && std::fabs(line.angle) < 0.001 &&
           std::fabs(line.point.y - midY) < kCoordTolerance;
}
