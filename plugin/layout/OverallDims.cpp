// Method 1, the overall outline: one width dimension above or below each view and one height
// dimension left or right of it, between the outermost outline points. A round view (its
// outline one circle) is sized by that circle's diameter callout instead.
#include "layout/DimensionMethods.h"

#include "layout/LinearDims.h"
#include "layout/SideDims.h"
#include "layout/TwoViewArrangement.h"
#include "settings/DimSettings.h"
#include "VexLib.h"

void OverallDims(VxStFigDimCoord& coord, CoordinateList& doneX, CoordinateList& doneY,
                 VxStFigDimPosition& frame, int32_t upDown, int32_t leftRight) {
    if (SizedByDiameter(coord)) return;
    // Below and right of the view the text sits between the view and the line.
    const double near = gDimSettings.mDimHeight;
    const double far = gDimSettings.mDimHeight + TextAllowance();
    SideOffsets offsets;
    offsets[Side::Up] = near;
    offsets[Side::Down] = far;
    offsets[Side::Left] = near;
    offsets[Side::Right] = far;

    const EdgePoints down = FindEdgePoints(coord.mDownList);
    const EdgePoints up = FindEdgePoints(coord.mUpList);
    const bool preferUp = upDown == 0;
    const OverallPair width = preferUp ? ChooseOverallPair(Side::Up, coord.mUpList, up, down)
                                       : ChooseOverallPair(Side::Down, coord.mDownList, down, up);
    int32_t widthId = -1;
    MakeOverallDim(width, offsets, coord.mBox, frame, doneX, widthId);
    if (widthId != -1 &&
        CentredOnVerticalLine(coord.mCenterLine, (coord.MinX() + coord.MaxX()) / 2.0))
        VexDimSetMark(widthId, kCentreMark);

    const EdgePoints right = FindEdgePoints(coord.mRightList);
    const EdgePoints left = FindEdgePoints(coord.mLeftList);
    const bool preferLeft = leftRight == 0;
    const OverallPair height =
        preferLeft ? ChooseOverallPair(Side::Left, coord.mLeftList, left, right)
                   : ChooseOverallPair(Side::Right, coord.mRightList, right, left);
    int32_t heightId = -1;
    MakeOverallDim(height, offsets, coord.mBox, frame, doneY, heightId);
    if (heightId != -1 &&
        CentredOnHorizontalLine(coord.mCenterLine, (coord.MinY() + coord.MaxY()) / 2.0))
        VexDimSetMark(heightId, kCentreMark);
}

void OverallDimsTwoViews(const CoordPair& coords, CoordinateList& doneX, CoordinateList& doneY,
                         const FramePair& frames, bool& outFlag) {
    const TwoViewOrder order = ArrangeTwoViews(*coords[0], *coords[1]);
    for (int32_t k = 0; k < 2; ++k) {
        const int32_t v = order.views[k];
        const PlacementChoices c = TwoViewChoices(1, order.configuration, k + 1);
        OverallDims(*coords[v], doneX, doneY, *frames[v], c.upDown, c.leftRight);
    }
    outFlag = FirstViewIsView1(order);
}
