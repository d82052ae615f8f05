// Method 3, serial dimensions: on each side a series of dimensions from one datum point at an
// end of the side, each on its own line one step further out, then an overall width and
// height on the side that received fewer. The side pass and the making of a dimension are
// shared with the absolute-position variant (SerialDimsAbsolute.cpp).
#include "layout/DimensionMethods.h"

#include "layout/LinearDims.h"
#include "layout/SerialPass.h"
#include "layout/SideDims.h"
#include "layout/TwoViewArrangement.h"
#include "settings/DimSettings.h"
#include "VexLib.h"

#include <cmath>

namespace {

// Builds the width and then the height dimensions of a view through one SerialState, which carries
// the offsets, done lists and latest dimension id from step to step. SerialSide filters a side's
// points and hands them to SerialRun, or joins a lone point to an edge point. The edge points of
// both opposite sides must be found first, and SerialOverall follows the side passes because it
// compares the counters they leave behind.
constexpr int32_t kWorkCapacity = 49;

}  // namespace

int32_t& SerialState::Counter(Side side) { return counters[static_cast<int>(side)]; }
EdgePoints& SerialState::Edges(Side side) { return edges[static_cast<int>(side)]; }
CoordinateList& SerialState::Done(Side side) { return IsHorizontalSide(side) ? doneX : doneY; }

// Horizontal sides take their datum end from leftRightDir and vertical sides from upDownDir, and
// the coding differs: 0 selects the low end for the former, 1 for the latter.
bool SerialState::LowEndDatum(Side side) const {
    return IsHorizontalSide(side) ? leftRightDir == 0 : upDownDir == 1;
}

// MakeSideDim also fills the done list, which is how SerialRun later skips a repeated coordinate.
// The offset grows even when the host refuses the dimension.
void SerialState::Make(Side side, const CoordPoint& first, const CoordPoint& second) {
    lastDim = MakeSideDim(side, first, second, offsets[side], coord.mBox, frame, Done(side));
    madeAny = true;
    offsets[side] += gDimSettings.mDimGap;
}

void SerialState::MarkLast() {
    // A refused last dimension leaves nothing to mark.
    if (madeAny && lastDim != -1)
        VexDimSetMark(lastDim, kCentreMark);
}

void SerialRun(SerialState& s, Side side, const CoordPoint* work, int32_t n, bool skipEdgePairs) {
    const DimSettings& set = gDimSettings;
    const bool lowEnd = s.LowEndDatum(side);
    const int32_t datumIndex = lowEnd ? 1 : n;
    const int32_t lastIndex = lowEnd ? n : 1;
    const int32_t step = lowEnd ? 1 : -1;
    const CoordPoint& datum = work[datumIndex];
    CoordinateList& done = s.Done(side);

    bool accepted = false;
    double lastAccepted = 0.0;
    // With n = 4 a low datum visits 2, 3, 4 and a high datum 3, 2, 1; stopping one step past
    // lastIndex lets the far point be visited too.
    for (int32_t k = datumIndex + step; k != lastIndex + step; k += step) {
        const CoordPoint& p = work[k];
        // Two edge points: the overall dimension measures that distance.
        if (skipEdgePairs && p.level >= 100 && datum.level >= 100)
            continue;
        const double v = AxisValue(side, p);
        if (done.Contains(v))
            continue;
        if (set.mIsNonDimGapDimType3) {
            const double a[2] = {datum.x, datum.y};
            const double b[2] = {p.x, p.y};
            if (VexAriLen2Pnts(a, b) <= set.mNonDimGapDimType3)
                continue;
            // With a gap of 5 and values 10, 13 and 16 after the datum, 13 is dropped for lying 3
            // from 10, while 16 is measured against 10, not 13, and stays. The farthest point is
            // exempt from this test, but not from the datum distance above.
            if (accepted && k != lastIndex && std::fabs(v - lastAccepted) <= set.mNonDimGapDimType3)
                continue;
            accepted = true;
            lastAccepted = v;
        }
        // Every dimension runs in ascending axis order.
        if (k < datumIndex)
            s.Make(side, p, datum);
        else
            s.Make(side, datum, p);
        ++s.Counter(side);
    }
}

namespace {

void SerialSide(SerialState& s, Side side) {
    const PointList& list = SideList(s.coord, side);
    CoordPoint work[kWorkCapacity + 1];
    int32_t n = 0;
    // Reading from the end gives SerialRun its ascending order as long as the list is stored
    // descending. Slot 0 of work stays unused, and matches past the 49th are dropped.
    for (int32_t i = list.count; i >= 1 && n < kWorkCapacity; --i) {
        const CoordPoint& p = list.slots[i];
        if (!p.dimensioned && InSideQuadrants(side, p.quadrant))
            work[++n] = p;
    }
    if (n == 1) {
        const EdgePoints& edges = s.Edges(side);
        const CoordPoint& p = work[1];
        if (!edges.hasLow && !edges.hasHigh)
            return;
        const CoordPoint& partner = edges.hasLow ? edges.low : edges.high;
        CoordinateList& done = s.Done(side);
        // A lone edge point is left to the overall dimension. Another point is skipped when both
        // ends are done; one new coordinate is enough to dimension it.
        if (p.level > 100 ||
            (done.Contains(AxisValue(side, p)) && done.Contains(AxisValue(side, partner))))
            return;
        s.Make(side, p, partner);
        s.Counter(side) = 1;
        return;
    }
    if (n >= 2)
        SerialRun(s, side, work, n, true);
}

void SerialOverall(SerialState& s, Side first, Side second) {
    // On equal counts the first side wins, so the calls below favour Up and Left.
    const Side preferred = s.Counter(first) <= s.Counter(second) ? first : second;
    const Side other = OppositeSide(preferred);
    const OverallPair pair = ChooseOverallPair(preferred, SideList(s.coord, preferred),
                                               s.Edges(preferred), s.Edges(other));
    if (!pair.found)
        return;
    CoordinateList& done = s.Done(pair.side);
    if (done.Contains(AxisValue(pair.side, pair.first)) &&
        done.Contains(AxisValue(pair.side, pair.second)))
        return;
    // The pair may have come from the opposite side, so pair.side rather than preferred selects
    // the offset.
    s.Make(pair.side, pair.first, pair.second);
}

}  // namespace

void SerialDims(VxStFigDimCoord& coord, CoordinateList& doneX, CoordinateList& doneY,
                VxStFigDimPosition& frame, int32_t upDownPriority, int32_t leftRightPriority,
                int32_t upDownDir, int32_t leftRightDir) {
    SerialState s{coord, doneX, doneY, frame, upDownDir, leftRightDir};
    const double near = gDimSettings.mDimHeight;
    const double far = gDimSettings.mDimHeight + TextAllowance();
    s.offsets[Side::Up] = near;
    s.offsets[Side::Down] = far;
    s.offsets[Side::Left] = near;
    s.offsets[Side::Right] = far;

    s.Edges(Side::Down) = FindEdgePoints(coord.mDownList);
    s.Edges(Side::Up) = FindEdgePoints(coord.mUpList);
    if (upDownPriority == 0) {
        SerialSide(s, Side::Up);
        SerialSide(s, Side::Down);
    } else {
        SerialSide(s, Side::Down);
        SerialSide(s, Side::Up);
    }
    SerialOverall(s, Side::Up, Side::Down);
    // The mark has to be set before the vertical sides run, since they overwrite lastDim.
    if (CentredOnVerticalLine(coord.mCenterLine, (coord.MinX() + coord.MaxX()) / 2.0))
        s.MarkLast();

    s.Edges(Side::Right) = FindEdgePoints(coord.mRightList);
    s.Edges(Side::Left) = FindEdgePoints(coord.mLeftList);
    if (leftRightPriority == 0) {
        SerialSide(s, Side::Left);
        SerialSide(s, Side::Right);
    } else {
        SerialSide(s, Side::Right);
        SerialSide(s, Side::Left);
    }
    SerialOverall(s, Side::Left, Side::Right);
    if (CentredOnHorizontalLine(coord.mCenterLine, (coord.MinY() + coord.MaxY()) / 2.0))
        s.MarkLast();
}

void SerialDimsTwoViews(const CoordPair& coords, CoordinateList& doneX, CoordinateList& doneY,
                        const FramePair& frames, bool& outFlag) {
    const TwoViewOrder order = ArrangeTwoViews(*coords[0], *coords[1]);
    // Both views share doneX and doneY, so the runs of the second view skip coordinates already
    // dimensioned on the first; the view order decides which one shows them.
    for (int32_t k = 0; k < 2; ++k) {
        const int32_t v = order.views[k];
        const PlacementChoices c = TwoViewChoices(3, order.configuration, k + 1);
        SerialDims(*coords[v], doneX, doneY, *frames[v], c.upDown, c.leftRight, c.upDownDir,
                   c.leftRightDir);
    }
    outFlag = FirstViewIsView1(order);
}
