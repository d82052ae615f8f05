// The placement frame of one view. Above and below the view the strips are lanes at growing
// distance, one per possible dimension line, split into a left and a right half with their own
// flags; beside the view they are slots of one line gap each, stacked outward from mid-height.
// Marking is coarse on purpose: a band always takes the slot beyond the covered one too, so a
// feature text placed later keeps clear of a dimension's arrows and text.
#include "layout/VxStFigDimPosition.h"

#include <algorithm>

namespace {

// Half widths are widened by this so a dimension ending just past the middle line still
// counts as lying in one half.
constexpr double kHalfTolerance = 0.1;

void Fill(DimSlotStrip& strip, double x, double y0, double step) {
    double y = y0;
    for (DimSlot& slot : strip.entries) {
        slot.pos = FigPoint{x, y};
        slot.used = false;
        y += step;
    }
}

bool Within(double v, double lo, double hi) { return v >= lo && v <= hi; }

// Upward lanes: y(i) <= p < y(i+1); downward lanes: y(i+1) < p <= y(i).
bool InLane(const DimSlotStrip& strip, int i, double p, bool upward) {
    const double here = strip.entries[i].pos.y;
    const double next = strip.entries[i + 1].pos.y;
    return upward ? (here <= p && p < next) : (next < p && p <= here);
}

void MarkBand(DimSlotStrip& strip, double lo, double hi, bool upward) {
    for (int k = 0; k < DimSlotStrip::kSlots; ++k) {
        const double a = strip.entries[k].pos.y;
        const double b = strip.entries[k + 1].pos.y;
        const double c = upward ? a : b;
        const double n = upward ? b : a;
        const bool overlaps = (lo >= c && lo < n) || (hi > c && hi <= n) || (lo < c && hi > n);
        if (!overlaps) continue;
        strip.entries[k].used = true;
        strip.entries[k + 1].used = true;
    }
}

// A horizontal dimension line at height p between x1 and x2, and the view's x extent.
struct LaneHit {
    double x1, x2, p;
    double minX, maxX;
};

// Marks the lane of the line in the half (or both halves) its ends lie in.
void MarkLane(DimSlotStrip& left, DimSlotStrip& right, bool upward, const LaneHit& hit,
              bool firstOnly) {
    const double x1 = hit.x1, x2 = hit.x2, p = hit.p;
    for (int i = 0; i < DimSlotStrip::kSlots; ++i) {
        if (!InLane(left, i, p, upward)) continue;
        const double leftLo = hit.minX - kHalfTolerance;
        const double leftHi = left.entries[i].pos.x + kHalfTolerance;
        const double rightLo = right.entries[i].pos.x - kHalfTolerance;
        const double rightHi = hit.maxX + kHalfTolerance;
        if (Within(x1, leftLo, leftHi) && Within(x2, leftLo, leftHi)) {
            left.entries[i].used = true;
        } else if (Within(x1, rightLo, rightHi) && Within(x2, rightLo, rightHi)) {
            right.entries[i].used = true;
        } else {
            left.entries[i].used = true;
            right.entries[i].used = true;
        }
        if (firstOnly) return;
    }
}

void MarkSideBand(DimSlotStrip& upper, DimSlotStrip& lower, double y1, double y2) {
    const double lo = std::min(y1, y2);
    const double hi = std::max(y1, y2);
    MarkBand(upper, lo, hi, true);
    MarkBand(lower, lo, hi, false);
}

}  // namespace

void VxStFigDimPosition::Init(const FigPoint box[4], double firstGap, double lineGap) {
    for (int k = 0; k < 4; ++k) mBox[k] = box[k];
    mFirstGap = firstGap;
    mLineGap = lineGap;
    const double a = firstGap;
    const double b = lineGap;
    const double h = VexDimGetCurrentCharHeight();
    const double cx = (MinX() + MaxX()) / 2.0;
    const double cy = (MinY() + MaxY()) / 2.0;
    // A first gap wider than the line gap moves the first lane in by one line gap, so a
    // dimension at the first gap lands in lane 1 rather than lane 0.
    const double shift = a > b ? b : 0.0;

    const double down0 = MinY() - a - 1.2 * h + shift;
    Fill(mDownLeft, cx, down0, -b);
    Fill(mDownRight, cx, down0, -b);
    const double up0 = MaxY() + a - shift;
    Fill(mUpLeft, cx, up0, b);
    Fill(mUpRight, cx, up0, b);
    Fill(mLeftUpper, MinX() - a, cy, b);
    Fill(mLeftLower, MinX() - a, cy, -b);
    Fill(mRightUpper, MaxX() + a, cy, b);
    Fill(mRightLower, MaxX() + a, cy, -b);
}

void VxStFigDimPosition::MarkUpLane(double x1, double x2, double offset) {
    MarkLane(mUpLeft, mUpRight, true, {x1, x2, MaxY() + offset, MinX(), MaxX()}, true);
}

void VxStFigDimPosition::MarkDownLane(double x1, double x2, double offset) {
    MarkLane(mDownLeft, mDownRight, false, {x1, x2, MinY() - offset, MinX(), MaxX()}, true);
}

void VxStFigDimPosition::MarkLeftBand(FigPoint p1, FigPoint p2) {
    MarkSideBand(mLeftUpper, mLeftLower, p1.y, p2.y);
}

void VxStFigDimPosition::MarkRightBand(FigPoint p1, FigPoint p2) {
    MarkSideBand(mRightUpper, mRightLower, p1.y, p2.y);
}

void VxStFigDimPosition::MarkSide(const std::wstring& side, int32_t count,
                                  const DimEntry* entries) {
    if (count < 1 || entries == nullptr) return;
    const bool up = side == L"Up";
    const bool down = side == L"Down";
    const bool left = side == L"Left";
    const bool right = side == L"Right";
    for (int32_t k = 1; k <= count; ++k) {
        const DimLineData& d = entries[k].data;
        if (up || down) {
            // The lane of the line as drawn: the first point's height plus the stored offset.
            const double p = d.y1 + d.offset;
            const LaneHit hit{d.x1, d.x2, p, MinX(), MaxX()};
            if (up) MarkLane(mUpLeft, mUpRight, true, hit, false);
            else MarkLane(mDownLeft, mDownRight, false, hit, false);
        } else if (left) {
            MarkSideBand(mLeftUpper, mLeftLower, d.y1, d.y2);
        } else if (right) {
            MarkSideBand(mRightUpper, mRightLower, d.y1, d.y2);
        }
    }
}

void VxStFigDimPosition::MarkLeftTextBand(FigPoint p) {
    const double h = VexDimGetCurrentCharHeight();
    MarkSideBand(mLeftUpper, mLeftLower, p.y - h / 2.0, p.y + h / 2.0);
}

void VxStFigDimPosition::MarkRightTextBand(FigPoint p) {
    const double h = VexDimGetCurrentCharHeight();
    MarkSideBand(mRightUpper, mRightLower, p.y - h / 2.0, p.y + h / 2.0);
}
