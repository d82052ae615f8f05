// Emission of the horizontal and vertical line-length dimensions every method writes. The host
// places the dimension line by a signed offset from the first point, so each side turns the
// wanted distance beyond the box into that offset; the line then does not depend on which of
// the two points comes first. Each dimension gets a segment of its own, which is what the
// layer rule moves.
#include "layout/LinearDims.h"

#include "layout/LayerRule.h"
#include "layout/MadeDims.h"
#include "VexLib.h"

#include <cmath>

namespace {

constexpr double kHorizontal = 0.0;
constexpr double kVertical = 90.0;
constexpr const wchar_t* kCannotCreate = L"치수를 작성할 수 없습니다.(1)";

int32_t Emit(CoordPoint& first, CoordPoint& second, double offset, double angle) {
    const int32_t segment = VexSgmCreateSegment(1, 0);
    DimLineData data{};
    data.x1 = first.x;
    data.y1 = first.y;
    data.element1 = first.elementId;
    data.owner1 = first.ownerId;
    data.x2 = second.x;
    data.y2 = second.y;
    data.element2 = second.elementId;
    data.owner2 = second.ownerId;
    data.offset = offset;
    data.angle = angle;
    const int32_t dimension = VexDimCreateLineLength(segment, &data);
    if (dimension < 0) {
        // The empty segment stays; the points are not measured and the caller carries on.
        VexMsgPutErrorMessage(kCannotCreate);
        return -1;
    }
    first.dimensioned = true;
    second.dimensioned = true;
    ApplyLayerRule(dimension);
    if (gMadeDims) gMadeDims->linear.push_back(dimension);
    return dimension;
}

}  // namespace

int32_t CreateLineDimUp(CoordPoint& first, CoordPoint& second, double d, const FigPoint box[4]) {
    const double maxY = box[2].y;
    return Emit(first, second, maxY - first.y + d, kHorizontal);
}

int32_t CreateLineDimDown(CoordPoint& first, CoordPoint& second, double d, const FigPoint box[4]) {
    const double minY = box[0].y;
    return Emit(first, second, minY - first.y - d, kHorizontal);
}

int32_t CreateLineDimLeft(CoordPoint& first, CoordPoint& second, double d, const FigPoint box[4]) {
    const double minX = box[2].x;
    return Emit(first, second, first.x - minX + d, kVertical);
}

int32_t CreateLineDimRight(CoordPoint& first, CoordPoint& second, double d, const FigPoint box[4]) {
    const double maxX = box[1].x;
    return Emit(first, second, first.x - maxX - d, kVertical);
}

double TextAllowance() {
    const double h = VexDimGetCurrentCharHeight();
    double scale = 1.0;
    // A scale the host cannot give, or one that is no scale, would make the allowance infinite.
    if (VexEnvGetScale(&scale) == -1 || !(scale > 0.0) || !std::isfinite(scale)) scale = 1.0;
    return 1.2 * h / scale;
}
