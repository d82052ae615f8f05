// Chamfer callouts: one chamfer dimension per group of equal chamfers, its text on a free slot
// lying the way the chamfer's middle looks toward the corner it cuts off, or on the nearest
// free slot when that corner lies nearly straight above or below.
#include "features/FeatureDims.h"
#include "features/FeatureSlots.h"

#include "VexLib.h"

#include <algorithm>
#include <cmath>

namespace {

// Members whose every parallel entry is present; a short array never reads past its end.
size_t ChamferMembers(const VxStFigChamferNode& g) {
    return std::min({g.mElementIds.size(), g.mOwnerIds.size(), g.mMidX.size(), g.mMidY.size(),
                     g.mCornerX.size(), g.mCornerY.size()});
}

// The side strips below the middle height start one slot out, clear of the view's corner.
bool ChamferMayUse(const StripView& view, int k) { return !view.sideLower || k >= 1; }

}  // namespace

SlotChoice FindChamferSlot(VxStFigDimPosition& frame, const VxStFigChamferNode& group) {
    const auto strips = StripsInOrder(frame);
    const size_t members = ChamferMembers(group);
    SlotSearch best;
    // Aimed from the chamfer's middle toward the corner it cuts off.
    const double bestDirection = TakeAimedSlot(
        best, strips, members,
        [&](size_t i) {
            const FigPoint mid{group.mMidX[i], group.mMidY[i]};
            return SlotAim{mid, DirectionAngle(mid, {group.mCornerX[i], group.mCornerY[i]})};
        },
        ChamferMayUse);

    if (best.found && NearlyVertical(bestDirection))
        TakeNearestSlot(best, strips, members, kFirstSlot,
                        [&](size_t i) { return FigPoint{group.mMidX[i], group.mMidY[i]}; },
                        ChamferMayUse);
    return best.Commit();
}

int32_t ChamferDims(VxStFigChamferStack& chamfers, VxStFigDimPosition& frame) {
    int32_t last = 0;
    for (const auto& group : chamfers.mNodes) {
        SlotChoice choice = FindChamferSlot(frame, *group);
        const bool slotFound = choice.found;
        if (!choice.found) {
            // With the texts arranged at the end every group gets its callout all the same.
            if (!ArrangingRecord() || ChamferMembers(*group) == 0) continue;
            choice.found = true;
            choice.member = 0;
            choice.position = WaitingPlace(frame, {group->mMidX[0], group->mMidY[0]});
        }

        const int32_t segment = NewFeatureSegment();
        const size_t i = static_cast<size_t>(choice.member);
        DimChamferData data{};
        data.flag1 = 1;
        data.element = static_cast<int32_t>(group->mElementIds[i]);
        data.owner = static_cast<int32_t>(group->mOwnerIds[i]);
        data.flag2 = 1;
        data.textX = choice.position.x;
        data.textY = choice.position.y;
        const int32_t dimension = VexDimCreateChamfer(segment, &data);
        if (dimension == -1) return 0;

        FinishCountedDim(dimension, group->mElementIds.size());
        last = dimension;

        MadeCallout made;
        made.kind = CalloutKind::Chamfer;
        made.dimension = dimension;
        made.segment = segment;
        made.chamfer = data;
        made.count = group->mElementIds.size();
        made.figure = FigureOf(group->mOwnerIds[i], group->mElementIds[i]);
        const double leg = std::hypot(made.figure.u.line.x2 - made.figure.u.line.x1,
                                      made.figure.u.line.y2 - made.figure.u.line.y1) /
                           std::sqrt(2.0);
        made.text = CountedText(made.count, L"C", leg);
        made.slotFound = slotFound;
        RecordCallout(made);
    }
    return last;
}
