// Diameter callouts for the free circles of a view, and the choice of a leader text position
// that they share with the hole callouts: a free slot beside the member's own quadrant whose
// direction from the member's centre comes nearest one of the strip's two leader angles.
#include "features/FeatureDims.h"
#include "features/FeatureSlots.h"

#include "settings/DimSettings.h"
#include "VexLib.h"

#include <algorithm>
#include <array>
#include <cmath>

namespace {

// First strip of the set an arrange value chooses, or -1 for a value that is no combo index.
int FirstStripOfSet(int32_t arrange) {
    if (arrange == 0 || arrange == 1) return 0;
    if (arrange == 2) return 4;
    return -1;
}

}  // namespace

SlotChoice PlaceLeaderText(VxStFigDimPosition& frame, const std::vector<double>& centerX,
                           const std::vector<double>& centerY, int32_t arrange,
                           double alphaDegrees) {
    SlotSearch best;
    const int first = FirstStripOfSet(arrange);
    if (first < 0) return best.Commit();

    const auto strips = StripsInOrder(frame);
    const double toRadians = Pi() / 180.0;
    const size_t members = std::min(centerX.size(), centerY.size());
    double bestDeviation = kNoBest;

    // A strip's two leader directions, and what of it a member can pass over: strips and
    // slots whose every direction deviates more than the best so far from both directions
    // could not replace it, so they are not measured.
    struct StripAims {
        double a = 0.0, b = 0.0;
        double cosA = 1.0, sinA = 0.0, cosB = 1.0, sinB = 0.0;
        StripBounds bounds;
    };
    std::array<StripAims, kStripCount> aims;
    for (int s = first; s < first + 4; ++s) {
        const LeaderTargets& t = strips[static_cast<size_t>(s)].targets;
        StripAims& m = aims[static_cast<size_t>(s)];
        m.a = (t.baseA + t.signA * alphaDegrees) * toRadians;
        m.b = (t.baseB + t.signB * alphaDegrees) * toRadians;
        m.cosA = std::cos(m.a), m.sinA = std::sin(m.a);
        m.cosB = std::cos(m.b), m.sinB = std::sin(m.b);
        m.bounds = BoundsOfFree(strips[static_cast<size_t>(s)], kFirstSlot, true);
    }
    WedgeAngle angle(TakenBelow(bestDeviation));

    for (size_t i = 0; i < members; ++i) {
        const double below = TakenBelow(bestDeviation);
        if (below <= 0.0) break;  // a deviation is never negative
        if (below != angle.halfAngle) angle = WedgeAngle(below);
        const FigPoint centre{centerX[i], centerY[i]};
        const int32_t q = QuadrantOf(frame, centre);
        std::array<AimWedge, kStripCount> towardA, towardB;
        std::array<bool, kStripCount> open{};
        bool anyOpen = false;
        for (int s = first; s < first + 4; ++s) {
            const LeaderTargets& t = strips[static_cast<size_t>(s)].targets;
            if (q != t.quadrantA && q != t.quadrantB) continue;
            const StripAims& m = aims[static_cast<size_t>(s)];
            towardA[s] = AimWedge(centre, m.cosA, m.sinA, angle);
            towardB[s] = AimWedge(centre, m.cosB, m.sinB, angle);
            open[s] = !(towardA[s].Narrow() && towardB[s].Narrow() &&
                        towardA[s].Excludes(m.bounds) && towardB[s].Excludes(m.bounds));
            anyOpen = anyOpen || open[s];
        }
        if (!anyOpen) continue;
        for (int k = kFirstSlot; k <= kLastSlot; ++k) {
            for (int s = first; s < first + 4; ++s) {
                const StripView& view = strips[s];
                if (!open[s] || !SlotFree(view, k)) continue;
                const FigPoint p = SlotAnchor(view, k);
                if (towardA[s].Narrow() && towardB[s].Narrow() && towardA[s].Excludes(p) &&
                    towardB[s].Excludes(p))
                    continue;  // as narrow as at the member's start
                const StripAims& m = aims[static_cast<size_t>(s)];
                const double theta = DirectionAngle(centre, p);
                const double deviation = std::min(std::fabs(theta - m.a), std::fabs(theta - m.b));
                if (ClearlyBetter(deviation, bestDeviation)) {
                    bestDeviation = deviation;
                    best.Take(p, static_cast<int32_t>(i), view, k);
                }
            }
        }
    }
    return best.Commit();
}

int32_t DiameterDims(VxStFigDiameterStack& diameters, VxStFigDimPosition& frame) {
    constexpr double kDiameterLeaderAngle = 35.0;
    int32_t last = 0;
    for (const auto& group : diameters.mNodes) {
        SlotChoice choice = PlaceLeaderText(frame, group->mCenterX, group->mCenterY,
                                            gDimSettings.m_CircleDim_Arrange,
                                            kDiameterLeaderAngle);
        const bool slotFound = choice.found;
        if (!choice.found) {
            // With the texts arranged at the end every group gets its callout all the same.
            if (!ArrangingRecord() || group->mCenterX.empty() || group->mCenterY.empty()) continue;
            choice.found = true;
            choice.member = 0;
            choice.position = WaitingPlace(frame, {group->mCenterX[0], group->mCenterY[0]});
        }
        const size_t i = static_cast<size_t>(choice.member);
        // Parallel lists by construction; a member without ids cannot carry a dimension.
        if (i >= group->mElementIds.size() || i >= group->mOwnerIds.size()) continue;

        const int32_t segment = NewFeatureSegment();
        const DimRadiusData data =
            RadiusBlock(VEX_DIM_DIAMETER, group->mElementIds[i], group->mOwnerIds[i], choice.position);
        const int32_t dimension = VexDimCreateDiameter(segment, &data);
        if (dimension == -1) return 0;

        FinishCountedDim(dimension, group->mElementIds.size());
        last = dimension;

        MadeCallout made;
        made.kind = CalloutKind::Diameter;
        made.dimension = dimension;
        made.segment = segment;
        made.radius = data;
        made.count = group->mElementIds.size();
        made.figure = FigureOf(group->mOwnerIds[i], group->mElementIds[i]);
        made.text = CountedText(made.count, L"\u00D8", 2.0 * made.figure.u.circle.r);
        made.slotFound = slotFound;
        RecordCallout(made);
    }
    return last;
}
