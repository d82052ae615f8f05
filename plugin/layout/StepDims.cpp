// Method 2, step dimensions: on each side the outline's depth levels, innermost first, each
// level's points paired along the side into the flats at that depth, one dimension line per
// level. A side's dimensions are then read back, respaced so that nested ones do not cross,
// and entered in the frame; an overall width and height go on the side with fewer steps.
#include "layout/DimensionMethods.h"

#include "layout/LinearDims.h"
#include "layout/SideDims.h"
#include "layout/TwoViewArrangement.h"
#include "settings/DimSettings.h"
#include "VexLib.h"

namespace {

constexpr int32_t kWorkCapacity = 49;
constexpr int32_t kReadBackCapacity = 49;

// State of one StepDims call.
struct StepState {
    VxStFigDimCoord& coord;
    CoordinateList& doneX;
    CoordinateList& doneY;
    VxStFigDimPosition& frame;
    SideOffsets offsets;
    int32_t counters[4] = {0, 0, 0, 0};
    EdgePoints edges[4];

    int32_t& Counter(Side side) { return counters[static_cast<int>(side)]; }
    EdgePoints& Edges(Side side) { return edges[static_cast<int>(side)]; }
    CoordinateList& Done(Side side) { return IsHorizontalSide(side) ? doneX : doneY; }
};

// The read-back dimensions of one side, entries 1..count; dimensions beyond the table stay out
// of respacing and marking.
struct ReadBackList {
    int32_t count = 0;
    DimEntry entries[kReadBackCapacity + 1];

    void Add(int32_t id) {
        if (count >= kReadBackCapacity)
            return;
        DimEntry entry;
        entry.elementId = id;
        if (VexDimGetDimension(id, &entry.data) == -1)
            return;  // nothing trustworthy to respace
        entries[++count] = entry;
    }
};

bool SymmetricFlat(const CenterLineRecord& line, Side side, const CoordPoint& p,
                   const CoordPoint& q) {
    return IsHorizontalSide(side) ? CentredOnVerticalLine(line, (p.x + q.x) / 2.0)
                                  : CentredOnHorizontalLine(line, (p.y + q.y) / 2.0);
}

// Makes the pair's dimension at the side's current offset unless it is too short or both
// values are already done. Returns true when the pair counts as made (also when refused).
bool StepPair(StepState& s, Side side, CoordPoint p, CoordPoint q, ReadBackList& readBack) {
    const DimSettings& set = gDimSettings;
    if (set.mIsNonDimGapDimType3) {
        const double a[2] = {p.x, p.y};
        const double b[2] = {q.x, q.y};
        if (VexAriLen2Pnts(a, b) <= set.mNonDimGapDimType3)
            return false;
    }
    CoordinateList& done = s.Done(side);
    if (done.Contains(AxisValue(side, p)) && done.Contains(AxisValue(side, q)))
        return false;

    const double d = s.offsets[side];
    const int32_t id = CreateSideLineDim(side, p, q, d, s.coord.mBox);
    VexDimSetDecimalPlace(id, set.m_DecimalPlace);
    done.Append(AxisValue(side, p));
    done.Append(AxisValue(side, q));
    ++s.Counter(side);
    if (id == -1)
        return true;
    if (SymmetricFlat(s.coord.mCenterLine, side, p, q))
        VexDimSetMark(id, kCentreMark);
    readBack.Add(id);
    return true;
}

// The points of one level, in ascending order of the side's axis.
int32_t FillLevel(const PointList& list, Side side, int32_t level, CoordPoint* work) {
    int32_t n = 0;
    for (int32_t i = list.count; i >= 1 && n < kWorkCapacity; --i) {
        const CoordPoint& p = list.slots[i];
        if (!p.dimensioned && InSideQuadrants(side, p.quadrant) && p.level == level)
            work[++n] = p;
    }
    return n;
}

void StepSide(StepState& s, Side side) {
    const PointList& list = SideList(s.coord, side);
    const EdgePoints& edges = s.Edges(side);
    const bool horizontal = IsHorizontalSide(side);
    const double boxMin = horizontal ? s.coord.MinX() : s.coord.MinY();
    const double boxMax = horizontal ? s.coord.MaxX() : s.coord.MaxY();

    ReadBackList readBack;
    CoordPoint work[kWorkCapacity + 1];
    for (int32_t level = 1; level <= list.levelCount; ++level) {
        const int32_t n = FillLevel(list, side, level, work);
        int32_t made = 0;
        auto pair = [&](const CoordPoint& p, const CoordPoint& q) {
            if (StepPair(s, side, p, q, readBack))
                ++made;
        };
        if (n % 2 == 0) {
            for (int32_t k = 1; k + 1 <= n; k += 2)
                pair(work[k], work[k + 1]);
        } else {
            // The odd point belongs to the flat that reaches the nearer box end.
            const double lowGap = AxisValue(side, work[1]) - boxMin;
            const double highGap = boxMax - AxisValue(side, work[n]);
            if (lowGap > highGap) {
                if (edges.hasHigh)
                    pair(work[n], edges.high);
                for (int32_t k = 1; k + 1 <= n - 1; k += 2)
                    pair(work[k], work[k + 1]);
            } else {
                if (edges.hasLow)
                    pair(edges.low, work[1]);
                for (int32_t k = 2; k + 1 <= n; k += 2)
                    pair(work[k], work[k + 1]);
            }
        }
        if (made > 0)
            s.offsets[side] += gDimSettings.mDimGap;
    }

    const std::wstring name = SideName(side);
    RespaceDims(name, readBack.count, readBack.entries);
    RespaceDims(name, readBack.count, readBack.entries);
    s.frame.MarkSide(name, readBack.count, readBack.entries);
}

// The overall dimension after a pair of side passes, on the side with fewer steps.
int32_t StepOverall(StepState& s, Side first, Side second) {
    if (SizedByDiameter(s.coord)) return -1;
    const Side preferred = s.Counter(first) <= s.Counter(second) ? first : second;
    const Side other = OppositeSide(preferred);
    const OverallPair pair = ChooseOverallPair(preferred, SideList(s.coord, preferred),
                                               s.Edges(preferred), s.Edges(other));
    int32_t id = -1;
    MakeOverallDim(pair, s.offsets, s.coord.mBox, s.frame, s.Done(pair.side), id);
    return id;
}

}  // namespace

void StepDims(VxStFigDimCoord& coord, CoordinateList& doneX, CoordinateList& doneY,
              VxStFigDimPosition& frame, int32_t upDown, int32_t leftRight) {
    StepState s{coord, doneX, doneY, frame, {}, {}, {}};
    const double near = gDimSettings.mDimHeight;
    const double far = gDimSettings.mDimHeight + TextAllowance();

    s.offsets[Side::Up] = near;
    s.offsets[Side::Down] = far;
    s.Edges(Side::Down) = FindEdgePoints(coord.mDownList);
    s.Edges(Side::Up) = FindEdgePoints(coord.mUpList);
    if (upDown == 0) {
        StepSide(s, Side::Up);
        StepSide(s, Side::Down);
    } else {
        StepSide(s, Side::Down);
        StepSide(s, Side::Up);
    }
    const int32_t widthId = StepOverall(s, Side::Up, Side::Down);
    if (widthId != -1 &&
        CentredOnVerticalLine(coord.mCenterLine, (coord.MinX() + coord.MaxX()) / 2.0))
        VexDimSetMark(widthId, kCentreMark);

    s.offsets[Side::Left] = near;
    s.offsets[Side::Right] = far;
    s.Edges(Side::Right) = FindEdgePoints(coord.mRightList);
    s.Edges(Side::Left) = FindEdgePoints(coord.mLeftList);
    if (leftRight == 0) {
        StepSide(s, Side::Left);
        StepSide(s, Side::Right);
    } else {
        StepSide(s, Side::Right);
        StepSide(s, Side::Left);
    }
    const int32_t heightId = StepOverall(s, Side::Left, Side::Right);
    if (heightId != -1 &&
        CentredOnHorizontalLine(coord.mCenterLine, (coord.MinY() + coord.MaxY()) / 2.0))
        VexDimSetMark(heightId, kCentreMark);
}

void StepDimsTwoViews(const CoordPair& coords, CoordinateList& doneX, CoordinateList& doneY,
                      const FramePair& frames, bool& outFlag) {
    const TwoViewOrder order = ArrangeTwoViews(*coords[0], *coords[1]);
    for (int32_t k = 0; k < 2; ++k) {
        const int32_t v = order.views[k];
        const PlacementChoices c = TwoViewChoices(2, order.configuration, k + 1);
        StepDims(*coords[v], doneX, doneY, *frames[v], c.upDown, c.leftRight);
    }
    outFlag = FirstViewIsView1(order);
}
