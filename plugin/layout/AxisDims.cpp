// Method 4, axis-coordinate dimensions: the outline points of each side get ordinate points
// measured from an origin (a box corner or a picked reference point), one segment per side.
// A coordinate at a hole centre shows the decimals of that hole's machining code; points too
// close to the previous one are left out, but the last point of a side replaces its
// predecessor so that the side always ends at its outermost coordinate.
#include "layout/DimensionMethods.h"

#include "layout/LayerRule.h"
#include "layout/LinearDims.h"
#include "layout/SideDims.h"
#include "layout/TwoViewArrangement.h"
#include "layout/MadeDims.h"
#include "settings/DimSettings.h"
#include "VexLib.h"

#include <algorithm>
#include <cmath>

namespace {

constexpr int32_t kWorkCapacity = 49;
// The upper and lower lanes an ordinate text line takes from the frame.
constexpr int32_t kOrdinateLanes = 5;

struct AxisState {
    VxStFigDimCoord& coord;
    CoordinateList& doneX;
    CoordinateList& doneY;
    VxStFigDimPosition& frame;
    const VxStFigHoleDimDecimal& holes;
    FigPoint origin;
    double textDistance = 0.0;  // text line beyond the box
};

double PassOffset(const AxisState& s, Side side) {
    const VxStFigDimCoord& c = s.coord;
    const double d = s.textDistance;
    switch (side) {
    case Side::Up: return std::fabs(c.MaxY() - s.origin.y) + d;
    case Side::Down: return -(std::fabs(c.MinY() - s.origin.y) + d);
    case Side::Left: return std::fabs(c.MinX() - s.origin.x) + d;
    case Side::Right: return -(std::fabs(c.MaxX() - s.origin.x) + d);
    }
    return 0.0;
}

void MarkLanes(DimSlotStrip& a, DimSlotStrip& b) {
    for (int32_t k = 0; k < kOrdinateLanes; ++k) {
        a.entries[k].used = true;
        b.entries[k].used = true;
    }
}

void RecordFrame(AxisState& s, Side side, const CoordPoint& p) {
    VxStFigDimPosition& f = s.frame;
    switch (side) {
    case Side::Up: MarkLanes(f.mUpLeft, f.mUpRight); break;
    case Side::Down: MarkLanes(f.mDownLeft, f.mDownRight); break;
    case Side::Left: f.MarkLeftTextBand({p.x, p.y}); break;
    case Side::Right: f.MarkRightTextBand({p.x, p.y}); break;
    }
}

int32_t HoleDecimals(const VxStFigHoleDimDecimal& holes, Side side, double v) {
    const int32_t i = IsHorizontalSide(side) ? FindHoleByX(holes, v) : FindHoleByY(holes, v);
    if (i < 0 || static_cast<size_t>(i) >= holes.mDecimals.size())
        return -1;
    return static_cast<int32_t>(holes.mDecimals[static_cast<size_t>(i)]);
}

int32_t MakePoint(AxisState& s, Side side, int32_t segment, const CoordPoint& p) {
    DimPointData data{};
    data.ox = s.origin.x;
    data.oy = s.origin.y;
    data.px = p.x;
    data.py = p.y;
    data.element = p.elementId;
    data.owner = p.ownerId;
    data.spare = p.spare;
    data.offset = PassOffset(s, side);
    data.angle = IsHorizontalSide(side) ? 0.0 : 90.0;
    // A refused point is not reported; the pass carries on as if it stood.
    const int32_t element = VexDimCreateAdditionPoint(segment, &data, 1);
    ApplyLayerRule(element);
    VexDimSetDecimalPlace(element, gDimSettings.m_DecimalPlace);
    const double v = AxisValue(side, p);
    const int32_t holeDecimals = HoleDecimals(s.holes, side, v);
    if (holeDecimals >= 0)
        VexDimSetDecimalPlace(element, holeDecimals);
    if (gMadeDims && element != -1)
        gMadeDims->ordinates.push_back(
            {element, data, holeDecimals >= 0 ? holeDecimals : gDimSettings.m_DecimalPlace});
    RecordFrame(s, side, p);
    (IsHorizontalSide(side) ? s.doneX : s.doneY).Append(v);
    return element;
}

void OrdinatePass(AxisState& s, Side side) {
    const PointList& list = SideList(s.coord, side);
    CoordPoint work[kWorkCapacity + 1];
    int32_t n = 0;
    for (int32_t i = 1; i <= list.count && n < kWorkCapacity; ++i) {
        const CoordPoint& p = list.slots[i];
        if (!p.dimensioned && InSideQuadrants(side, p.quadrant))
            work[++n] = p;
    }
    std::stable_sort(work + 1, work + 1 + n, [side](const CoordPoint& a, const CoordPoint& b) {
        return AxisValue(side, a) < AxisValue(side, b);
    });

    const int32_t segment = VexSgmCreateSegment(1, 0);
    const DimSettings& set = gDimSettings;
    const CoordinateList& done = IsHorizontalSide(side) ? s.doneX : s.doneY;
    bool accepted = false;
    double lastAccepted = 0.0;
    int32_t lastElement = -1;
    for (int32_t k = 1; k <= n; ++k) {
        const double v = AxisValue(side, work[k]);
        if (done.Contains(v))
            continue;
        if (!accepted) {
            accepted = true;
            lastAccepted = v;
        } else if (set.mIsNonDimGapDimType3) {
            if (std::fabs(v - lastAccepted) > set.mNonDimGapDimType3) {
                lastAccepted = v;
            } else if (k == n) {
                // The outermost coordinate takes the place of the one before it.
                if (lastElement != -1)
                    VexElmDeleteElement(lastElement);
            } else {
                continue;
            }
        }
        lastElement = MakePoint(s, side, segment, work[k]);
    }
}

}  // namespace

void AxisDims(VxStFigDimCoord& coord, CoordinateList& doneX, CoordinateList& doneY,
              VxStFigDimPosition& frame, const VxStFigHoleDimDecimal& holeDecimals,
              FigPoint origin, int32_t upDownPriority, int32_t leftRightPriority) {
    double scale = 1.0;
    // A scale the host cannot give, or one that is no scale, would make the distance infinite.
    if (VexEnvGetScale(&scale) == -1 || !(scale > 0.0) || !std::isfinite(scale))
        scale = 1.0;
    const double h = VexDimGetCurrentCharHeight();

    AxisState s{coord, doneX, doneY, frame, holeDecimals, origin,
                gDimSettings.mDimHeight / scale + 1.2 * h};
    if (upDownPriority == 0) {
        OrdinatePass(s, Side::Up);
        OrdinatePass(s, Side::Down);
    } else {
        OrdinatePass(s, Side::Down);
        OrdinatePass(s, Side::Up);
    }
    if (leftRightPriority == 0) {
        OrdinatePass(s, Side::Left);
        OrdinatePass(s, Side::Right);
    } else {
        OrdinatePass(s, Side::Right);
        OrdinatePass(s, Side::Left);
    }
}

void AxisDimsTwoViews(const CoordPair& coords, CoordinateList& doneX, CoordinateList& doneY,
                      const FramePair& frames, const HoleDecimalsPair& holeDecimals,
                      const ReferencePointPair& references, bool& outFlag) {
    const TwoViewOrder order = ArrangeTwoViews(*coords[0], *coords[1]);
    const bool picked = gDimSettings.mIsMethod4OriginPt != 0;
    FigPoint origin;
    for (int32_t k = 0; k < 2; ++k) {
        const int32_t v = order.views[k];
        VxStFigDimCoord& coord = *coords[v];
        const PlacementChoices c = TwoViewChoices(4, order.configuration, k + 1);
        if (picked) {
            origin = references[static_cast<size_t>(k)];
        } else if (!OriginCorner(coord.mBox, c.originCorner, origin) && k == 0) {
            // A corner code the dialog does not offer: the first view falls back to its
            // lower-left corner, the second keeps the first view's origin.
            OriginCorner(coord.mBox, 0, origin);
        }
        coord.AddPoint(origin, 0, 0);
        AxisDims(coord, doneX, doneY, *frames[v], *holeDecimals[v], origin, c.upDown,
                 c.leftRight);
    }
    outFlag = FirstViewIsView1(order);
}
