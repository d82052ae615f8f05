// Ground shared by the feature passes: the eight strips of a view's frame in the order every
// pass visits them, where a leader text sits on a slot, the quadrant of a point, the best slot
// found so far during a search, and the tail every counted feature dimension gets (decimal
// places, count note, layer).
#pragma once

#include "features/FeatureDims.h"
#include "figure/Geometry.h"
#include "layout/MadeDims.h"
#include "layout/VxStFigDimPosition.h"

#include <array>
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <string>

inline constexpr int kFirstSlot = 0;
inline constexpr int kLastSlot = DimSlotStrip::kSlots - 1;  // 18

// Starting value of every best deviation and best distance.
inline constexpr double kNoBest = 1000000.0;

// A candidate beats the best so far only by more than rounding noise: mirror-symmetric members
// are exact ties whose angles and distances come out a few ulps apart, and a tie stays with the
// candidate met first. TakenBelow(best) is the value a candidate must stay under.
inline double TakenBelow(double best) {
    const double magnitude = best < 0.0 ? -best : best;
    return best - 1e-9 * (magnitude > 1.0 ? magnitude : 1.0);
}
inline bool ClearlyBetter(double candidate, double best) { return candidate < TakenBelow(best); }

// The two view quadrants a strip serves circles and holes of, and the leader angles their
// callouts aim at from there, in multiples of the leader angle alpha: target = base + sign *
// alpha, in degrees.
struct LeaderTargets {
    int32_t quadrantA, quadrantB;
    double baseA, signA, baseB, signB;
};

struct StripView {
    DimSlotStrip* strip = nullptr;
    bool growsDown = false;  // the text sits at pos k + 1 instead of pos k
    bool sideLower = false;  // mLeftLower or mRightLower
    int32_t quadrant = 0;    // the view quadrant the strip lies beside
    LeaderTargets targets{};
};

inline constexpr int kStripCount = 8;

// The strips of a frame in the order every pass visits them, each with what the passes ask of
// it. The first four form the upper set of the leader texts, the last four the lower set.
struct StripInOrder {
    DimSlotStrip VxStFigDimPosition::*strip;
    bool growsDown, sideLower;
    int32_t quadrant;
    LeaderTargets targets;
};

inline constexpr StripInOrder kStripOrder[kStripCount] = {
    {&VxStFigDimPosition::mUpLeft, false, false, 2, {1, 2, 180.0, -1.0, 0.0, 1.0}},        // 180 - a, a
    {&VxStFigDimPosition::mUpRight, false, false, 1, {1, 2, 180.0, -1.0, 0.0, 1.0}},       // 180 - a, a
    {&VxStFigDimPosition::mLeftUpper, false, false, 2, {2, 3, 180.0, -1.0, 180.0, 1.0}},   // 180 - a, 180 + a
    {&VxStFigDimPosition::mRightUpper, false, false, 1, {1, 4, 0.0, 1.0, 360.0, -1.0}},    // a, 360 - a
    {&VxStFigDimPosition::mDownLeft, true, false, 3, {3, 4, 180.0, 1.0, 360.0, -1.0}},     // 180 + a, 360 - a
    {&VxStFigDimPosition::mDownRight, true, false, 4, {3, 4, 180.0, 1.0, 360.0, -1.0}},    // 180 + a, 360 - a
    {&VxStFigDimPosition::mLeftLower, true, true, 3, {2, 3, 180.0, -1.0, 180.0, 1.0}},     // 180 - a, 180 + a
    {&VxStFigDimPosition::mRightLower, true, true, 4, {1, 4, 0.0, 1.0, 360.0, -1.0}},      // a, 360 - a
};

// The frame's strips as kStripOrder lists them.
std::array<StripView, kStripCount> StripsInOrder(VxStFigDimPosition& frame);

// Where a text placed on slot k of the strip is anchored: its end nearer the view's middle.
FigPoint SlotAnchor(const StripView& view, int k);

inline bool SlotFree(const StripView& view, int k) { return !view.strip->entries[k].used; }

// 1 upper right, 2 upper left, 3 lower left, 4 lower right of the frame's box middle; a point
// exactly on the vertical middle below the horizontal one counts as 4.
int32_t QuadrantOf(const VxStFigDimPosition& frame, FigPoint p);

// A direction within [80, 100] or [260, 280] degrees: a target nearly straight above or below,
// for which the nearest slot serves better than the best-aimed one.
bool NearlyVertical(double radians);

// The host's distance of two points.
double HostDistance(FigPoint a, FigPoint b);

// The best slot of a search so far; the first strictly better candidate replaces it, so ties
// stay with the candidate met first.
struct SlotSearch {
    bool found = false;
    FigPoint position;
    int32_t member = -1;
    DimSlotStrip* strip = nullptr;
    int slot = -1;
    int32_t stripQuadrant = 0;

    void Take(FigPoint p, int32_t i, const StripView& view, int k);
    // Marks the chosen slot used and hands the choice out; not found changes nothing.
    SlotChoice Commit();
};

// Where a member's text is aimed: seen from a point, in a direction (radians).
struct SlotAim {
    FigPoint from;
    double direction = 0.0;
};

// The box around the points a search may measure on one strip (the free slots from firstSlot
// out, at their text anchors or at their pos k), so that a member can pass over a strip that
// cannot beat the best so far without measuring its slots. A strip with nothing free, or with
// a point that is not a finite number, is never passed over.
struct StripBounds {
    bool bounded = false;
    bool empty = false;  // nothing free to measure: always passed over
    double minX = 0.0, minY = 0.0, maxX = 0.0, maxY = 0.0;
};
StripBounds BoundsOfFree(const StripView& view, int firstSlot, bool atAnchor);

// Half the opening of the wedge of directions a search still accepts: the deviation to beat,
// widened by a slack that covers the rounding of the angles. Not narrow when no wedge helps
// (a wide angle, or not a number).
struct WedgeAngle {
    explicit WedgeAngle(double halfAngle);
    double halfAngle = 0.0;
    bool narrow = false;
    double cosW = 1.0, sinW = 0.0;
};

// That wedge seen from one member, around its aim.
class AimWedge {
public:
    AimWedge() = default;  // excludes nothing
    AimWedge(const SlotAim& aim, const WedgeAngle& angle);
    // The same around an aim given by its cosine and sine.
    AimWedge(FigPoint from, double cosAim, double sinAim, const WedgeAngle& angle);
    bool Narrow() const { return narrow_; }
    // Whether every point of the box, as seen from the aim's point, lies outside the wedge.
    bool Excludes(const StripBounds& box) const;
    bool Excludes(FigPoint p) const;

private:
    bool OutsideAll(const double (&dx)[4], const double (&dy)[4], int n) const;
    bool narrow_ = false;
    FigPoint from_;
    double ax_ = 0, ay_ = 0;  // the aim
    double rx_ = 0, ry_ = 0;  // the wedge's clockwise edge
    double lx_ = 0, ly_ = 0;  // its counter-clockwise edge
};

// Whether every point of the box lies at least distance from p (with slack for the rounding
// of the host's distance).
bool AllFartherThan(FigPoint p, const StripBounds& box, double distance);
bool FartherThan(FigPoint p, FigPoint q, double distance);

// The aimed search: for each member (aimOf(i)), each slot from the innermost out and each strip
// in order, the free slot accepted by mayUse(view, k) whose anchor, seen from the aim's point,
// deviates least from the aim's direction. Ties stay with the member, slot and strip met first.
// Returns the direction of the chosen member's aim (0 when nothing was found).
// Strips and slots whose every direction deviates more than the best so far are passed over
// unmeasured: they could not have replaced it, so the choice is the one of measuring them all.
template <typename AimOf, typename MayUse>
double TakeAimedSlot(SlotSearch& best, const std::array<StripView, kStripCount>& strips,
                     size_t members, AimOf aimOf, MayUse mayUse) {
    double bestDeviation = kNoBest;
    double bestDirection = 0.0;
    std::array<StripBounds, kStripCount> bounds;
    for (int s = 0; s < kStripCount; ++s) bounds[s] = BoundsOfFree(strips[s], kFirstSlot, true);
    WedgeAngle angle(TakenBelow(bestDeviation));
    for (size_t i = 0; i < members; ++i) {
        const double below = TakenBelow(bestDeviation);
        if (below <= 0.0) break;  // a deviation is never negative
        if (below != angle.halfAngle) angle = WedgeAngle(below);
        const SlotAim aim = aimOf(i);
        const AimWedge wedge(aim, angle);
        std::array<bool, kStripCount> open;
        bool anyOpen = false;
        for (int s = 0; s < kStripCount; ++s) {
            open[s] = !wedge.Narrow() || !wedge.Excludes(bounds[s]);
            anyOpen = anyOpen || open[s];
        }
        if (!anyOpen) continue;
        for (int k = kFirstSlot; k <= kLastSlot; ++k) {
            for (int s = 0; s < kStripCount; ++s) {
                const StripView& view = strips[s];
                if (!open[s] || !SlotFree(view, k) || !mayUse(view, k)) continue;
                const FigPoint p = SlotAnchor(view, k);
                if (wedge.Narrow() && wedge.Excludes(p)) continue;  // as narrow as at its start
                const double deviation = std::fabs(aim.direction - DirectionAngle(aim.from, p));
                if (ClearlyBetter(deviation, bestDeviation)) {
                    bestDeviation = deviation;
                    bestDirection = aim.direction;
                    best.Take(p, static_cast<int32_t>(i), view, k);
                }
            }
        }
    }
    return bestDirection;
}

// The placement by distance that may follow an aimed search: the free slot, from slot firstSlot
// out and accepted by mayUse(view, k), nearest to one member's point (pointOf(i)) replaces what
// the aimed search chose. Ties stay with the member, slot and strip met first. Strips and
// slots farther than the best so far are passed over without asking the host.
template <typename PointOf, typename MayUse>
void TakeNearestSlot(SlotSearch& best, const std::array<StripView, kStripCount>& strips,
                     size_t members, int firstSlot, PointOf pointOf, MayUse mayUse) {
    double bestDistance = kNoBest;
    std::array<StripBounds, kStripCount> bounds;
    for (int s = 0; s < kStripCount; ++s) bounds[s] = BoundsOfFree(strips[s], firstSlot, false);
    for (size_t i = 0; i < members; ++i) {
        const double below = TakenBelow(bestDistance);
        if (below <= 0.0) break;  // a distance is never negative
        const FigPoint point = pointOf(i);
        std::array<bool, kStripCount> open;
        bool anyOpen = false;
        for (int s = 0; s < kStripCount; ++s) {
            open[s] = !AllFartherThan(point, bounds[s], below);
            anyOpen = anyOpen || open[s];
        }
        if (!anyOpen) continue;
        for (int k = firstSlot; k <= kLastSlot; ++k) {
            for (int s = 0; s < kStripCount; ++s) {
                const StripView& view = strips[s];
                if (!open[s] || !SlotFree(view, k) || !mayUse(view, k)) continue;
                // Measured to the slot's pos k even where the text sits at pos k + 1.
                const FigPoint pos = view.strip->entries[k].pos;
                if (FartherThan(point, pos, TakenBelow(bestDistance))) continue;
                const double distance = HostDistance(point, pos);
                if (ClearlyBetter(distance, bestDistance)) {
                    bestDistance = distance;
                    best.Take(SlotAnchor(view, k), static_cast<int32_t>(i), view, k);
                }
            }
        }
    }
}

// "%d-": the count written in front of a group's value.
std::wstring CountNote(size_t count);

// Every feature dimension gets a new empty segment of its own.
int32_t NewFeatureSegment();

// The block of a radius (VEX_DIM_RADIUS) or diameter (VEX_DIM_DIAMETER) dimension of one
// element with its text at the given position.
DimRadiusData RadiusBlock(int32_t kind, uint32_t elementId, uint32_t ownerId, FigPoint text);

// Decimal places, the count note for a group of several, then the layer rule.
void FinishCountedDim(int32_t dimension, size_t count);

// The text after the callout's value, with the count note it carries before it (none for a hole
// callout, whose host text holds its count); nothing when there is no such text.
void SetNoteAfter(int32_t dimension, const MadeCallout& callout);

// Where the text of a group waits when no slot is free and the run arranges its texts: beyond
// the view's edge nearest the feature, at the first gap; the arrangement gives it its place.
FigPoint WaitingPlace(const VxStFigDimPosition& frame, FigPoint feature);

// The host's figure of an element (a zero record when it cannot be read).
VexFigure FigureOf(uint32_t ownerId, uint32_t elementId);

// Keeps a callout just made in the record of the run, when the run keeps one.
void RecordCallout(const MadeCallout& callout);

// The texts the host shows for a group of count members: "2-R5.00", "Ø20.00", "C1.00".
std::wstring CountedText(size_t count, const wchar_t* sign, double value);
