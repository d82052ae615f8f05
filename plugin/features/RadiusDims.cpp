// Corner-radius and arc callouts: one radius dimension per group of equal arcs and fillets, its
// text on a free slot straight out along the radius through the arc's middle; when that slot
// lies beside another quadrant than the arc's centre, or the radius points nearly straight up
// or down, on the nearest free slot of the outer ones instead.
#include "features/FeatureDims.h"
#include "features/FeatureSlots.h"

#include "VexLib.h"

#include <algorithm>
#include <cmath>

namespace {

size_t RadiusMembers(const VxStFigRadiusNode& g) {
    return std::min({g.mElementIds.size(), g.mOwnerIds.size(), g.mArcMidX.size(),
                     g.mArcMidY.size(), g.mCenterX.size(), g.mCenterY.size()});
}

// The two innermost slots are kept out of the placement by distance: a text there would sit
// against the view's corner.
constexpr int kFirstSlotByDistance = 2;

}  // namespace

SlotChoice FindRadiusSlot(VxStFigDimPosition& frame, const VxStFigRadiusNode& group) {
    const auto strips = StripsInOrder(frame);
    const size_t members = RadiusMembers(group);
    SlotSearch best;
    // Aimed from the arc's middle straight out along the radius through it.
    const double bestDirection = TakeAimedSlot(
        best, strips, members,
        [&](size_t i) {
            const FigPoint mid{group.mArcMidX[i], group.mArcMidY[i]};
            return SlotAim{mid, DirectionAngle({group.mCenterX[i], group.mCenterY[i]}, mid)};
        },
        [](const StripView&, int) { return true; });

    if (best.found &&
        (NearlyVertical(bestDirection) ||
         best.stripQuadrant != QuadrantOf(frame, {group.mCenterX[static_cast<size_t>(best.member)],
                                                  group.mCenterY[static_cast<size_t>(best.member)]})))
        TakeNearestSlot(best, strips, members, kFirstSlotByDistance,
                        [&](size_t i) { return FigPoint{group.mArcMidX[i], group.mArcMidY[i]}; },
                        [](const StripView&, int) { return true; });
    return best.Commit();
}

int32_t RadiusDims(VxStFigRadiusStack& radii, VxStFigDimPosition& frame) {
    int32_t last = 0;
    for (const auto& group : radii.mNodes) {
        const SlotChoice choice = FindRadiusSlot(frame, *group);
        if (!choice.found) continue;

        const int32_t segment = NewFeatureSegment();
        const size_t i = static_cast<size_t>(choice.member);
        const DimRadiusData data =
            RadiusBlock(VEX_DIM_RADIUS, group->mElementIds[i], group->mOwnerIds[i], choice.position);
        const int32_t dimension = VexDimCreateRadius(segment, &data);
        if (dimension == -1) return 0;

        FinishCountedDim(dimension, group->mElementIds.size());
        last = dimension;
    }
    return last;
}
