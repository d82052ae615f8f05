// Corner-radius and arc callouts: one radius dimension per group of equal arcs and fillets, its
// text on a free slot straight out along the radius through the arc's middle; when that slot
// lies beside another quadrant than the arc's centre, or the radius points nearly straight up
// or down, on the nearest free slot of the outer ones instead.
#include "features/FeatureDims.h"
#include "features/FeatureSlots.h"
#include "features/LetteringArcs.h"
#include "layout/LinearDims.h"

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
    // A run that arranges its texts leaves the arcs of lettering and engraving out.
    const std::vector<bool> lettering =
        ArrangingRecord() ? LetteringGroups(radii, TextAllowance() / 1.2) : std::vector<bool>();
    size_t index = 0;
    for (const auto& group : radii.mNodes) {
        if (index < lettering.size() && lettering[index++]) continue;
        SlotChoice choice = FindRadiusSlot(frame, *group);
        const bool slotFound = choice.found;
        if (!choice.found) {
            // With the texts arranged at the end every group gets its callout all the same.
            if (!ArrangingRecord() || RadiusMembers(*group) == 0) continue;
            choice.found = true;
            choice.member = 0;
            choice.position = WaitingPlace(frame, {group->mArcMidX[0], group->mArcMidY[0]});
        }

        const int32_t segment = NewFeatureSegment();
        const size_t i = static_cast<size_t>(choice.member);
        const DimRadiusData data =
            RadiusBlock(VEX_DIM_RADIUS, group->mElementIds[i], group->mOwnerIds[i], choice.position);
        const int32_t dimension = VexDimCreateRadius(segment, &data);
        if (dimension == -1) return 0;

        FinishCountedDim(dimension, group->mElementIds.size());
        last = dimension;

        MadeCallout made;
        made.kind = CalloutKind::Radius;
        made.dimension = dimension;
        made.segment = segment;
        made.radius = data;
        made.count = group->mElementIds.size();
        made.figure = FigureOf(group->mOwnerIds[i], group->mElementIds[i]);
        made.text = CountedText(made.count, L"R", made.figure.u.arc.r);
        made.slotFound = slotFound;
        RecordCallout(made);
    }
    return last;
}
