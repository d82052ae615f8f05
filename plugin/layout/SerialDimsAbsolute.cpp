// Method 3 at absolute positions: one horizontal and one vertical side only, each a serial run
// over every point of its list, the n-th line exactly mDimHeight + (n - 1) x mDimGap from the
// view whatever the frame holds; no overall dimensions and no edge-point exception.
#include "layout/DimensionMethods.h"

#include "layout/LinearDims.h"
#include "layout/SerialPass.h"
#include "layout/SideDims.h"
#include "layout/TwoViewArrangement.h"
#include "settings/DimSettings.h"

namespace {

constexpr int32_t kWorkCapacity = 49;

void AbsoluteSide(SerialState& s, Side side) {
    const PointList& list = SideList(s.coord, side);
    CoordPoint work[kWorkCapacity + 1];
    int32_t n = 0;
    for (int32_t i = list.count; i >= 1 && n < kWorkCapacity; --i)
        work[++n] = list.slots[i];
    if (n >= 2)
        SerialRun(s, side, work, n, false);
}

}  // namespace

void SerialDimsAbsolute(VxStFigDimCoord& coord, CoordinateList& doneX, CoordinateList& doneY,
                        VxStFigDimPosition& frame, int32_t upDownPriority,
                        int32_t leftRightPriority, int32_t upDownDir, int32_t leftRightDir) {
    SerialState s{coord, doneX, doneY, frame, upDownDir, leftRightDir};
    // Only the right side keeps the text allowance.
    s.offsets[Side::Up] = gDimSettings.mDimHeight;
    s.offsets[Side::Down] = gDimSettings.mDimHeight;
    s.offsets[Side::Left] = gDimSettings.mDimHeight;
    s.offsets[Side::Right] = gDimSettings.mDimHeight + TextAllowance();

    AbsoluteSide(s, upDownPriority == 0 ? Side::Up : Side::Down);
    AbsoluteSide(s, leftRightPriority == 0 ? Side::Left : Side::Right);
    if (CentredOnHorizontalLine(coord.mCenterLine, (coord.MinY() + coord.MaxY()) / 2.0))
        s.MarkLast();
}

void SerialDimsAbsoluteTwoViews(const CoordPair& coords, CoordinateList& doneX,
                                CoordinateList& doneY, const FramePair& frames, bool& outFlag) {
    const TwoViewOrder order = ArrangeTwoViews(*coords[0], *coords[1]);
    for (int32_t k = 0; k < 2; ++k) {
        const int32_t v = order.views[k];
        const PlacementChoices c = TwoViewChoices(3, order.configuration, k + 1);
        SerialDimsAbsolute(*coords[v], doneX, doneY, *frames[v], c.upDown, c.leftRight,
                           c.upDownDir, c.leftRightDir);
    }
    outFlag = FirstViewIsView1(order);
}
