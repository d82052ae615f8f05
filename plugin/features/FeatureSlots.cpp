// The strip order, slot anchors, quadrants and dimension tail shared by the chamfer, radius,
// diameter and hole passes.
#include "features/FeatureSlots.h"

#include "layout/LayerRule.h"
#include "layout/LinearDims.h"
#include "settings/DimSettings.h"
#include "VexLib.h"

#include <algorithm>
#include <cmath>
#include <cwchar>

std::array<StripView, kStripCount> StripsInOrder(VxStFigDimPosition& frame) {
    std::array<StripView, kStripCount> strips;
    for (int s = 0; s < kStripCount; ++s) {
        const StripInOrder& o = kStripOrder[s];
        strips[s] = {&(frame.*o.strip), o.growsDown, o.sideLower, o.quadrant, o.targets};
    }
    return strips;
}

FigPoint SlotAnchor(const StripView& view, int k) {
    return view.strip->entries[view.growsDown ? k + 1 : k].pos;
}

int32_t QuadrantOf(const VxStFigDimPosition& frame, FigPoint p) {
    const double cx = (frame.MinX() + frame.MaxX()) / 2.0;
    const double cy = (frame.MinY() + frame.MaxY()) / 2.0;
    if (p.x >= cx && p.y >= cy) return 1;
    if (p.x < cx) return p.y >= cy ? 2 : 3;
    return 4;
}

bool NearlyVertical(double radians) {
    const double degrees = radians * 180.0 / Pi();
    return (degrees >= 80.0 && degrees <= 100.0) || (degrees >= 260.0 && degrees <= 280.0);
}

double HostDistance(FigPoint a, FigPoint b) {
    const double from[2] = {a.x, a.y};
    const double to[2] = {b.x, b.y};
    return VexAriLen2Pnts(from, to);
}

StripBounds BoundsOfFree(const StripView& view, int firstSlot, bool atAnchor) {
    StripBounds box;
    bool any = false;
    for (int k = std::max(firstSlot, kFirstSlot); k <= kLastSlot; ++k) {
        if (!SlotFree(view, k)) continue;
        const FigPoint q = atAnchor ? SlotAnchor(view, k) : view.strip->entries[k].pos;
        if (!std::isfinite(q.x) || !std::isfinite(q.y)) return StripBounds{};
        if (!any) {
            box.minX = box.maxX = q.x;
            box.minY = box.maxY = q.y;
            any = true;
            continue;
        }
        box.minX = std::min(box.minX, q.x);
        box.maxX = std::max(box.maxX, q.x);
        box.minY = std::min(box.minY, q.y);
        box.maxY = std::max(box.maxY, q.y);
    }
    box.bounded = any;
    box.empty = !any;
    return box;
}

namespace {

// Slack of the wedge and of the distance bound against the rounding of the host's angles and
// distances (a few 1e-16): generous, and far below any difference the searches tell apart.
constexpr double kWedgeSlack = 1e-12;
constexpr double kDistanceSlack = 1e-12;

}  // namespace

WedgeAngle::WedgeAngle(double half) : halfAngle(half) {
    const double w = half + kWedgeSlack;
    // Up to a right angle the wedge is the part of the plane left of one edge and right of the
    // other; wider ones are not worth the test.
    narrow = w > 0.0 && w < 1.5;
    if (!narrow) return;
    cosW = std::cos(w);
    sinW = std::sin(w);
}

AimWedge::AimWedge(const SlotAim& aim, const WedgeAngle& angle)
    : AimWedge(aim.from, std::cos(aim.direction), std::sin(aim.direction), angle) {}

AimWedge::AimWedge(FigPoint from, double cosAim, double sinAim, const WedgeAngle& angle)
    : from_(from) {
    narrow_ = angle.narrow && std::isfinite(from.x) && std::isfinite(from.y) &&
              std::isfinite(cosAim) && std::isfinite(sinAim);
    if (!narrow_) return;
    ax_ = cosAim, ay_ = sinAim;
    // The aim turned by the half angle either way (rounding far inside the slack).
    rx_ = ax_ * angle.cosW + ay_ * angle.sinW, ry_ = ay_ * angle.cosW - ax_ * angle.sinW;
    lx_ = ax_ * angle.cosW - ay_ * angle.sinW, ly_ = ay_ * angle.cosW + ax_ * angle.sinW;
}

// Every vector (dx[j], dy[j]) clockwise of the right edge, or every one counter-clockwise of
// the left edge, or every one behind the aim: none lies in the wedge, nor anything between.
bool AimWedge::OutsideAll(const double (&dx)[4], const double (&dy)[4], int n) const {
    bool right = true, left = true, behind = true;
    for (int j = 0; j < n; ++j) {
        right = right && rx_ * dy[j] - ry_ * dx[j] < 0.0;
        left = left && dx[j] * ly_ - dy[j] * lx_ < 0.0;
        behind = behind && ax_ * dx[j] + ay_ * dy[j] < 0.0;
    }
    return right || left || behind;
}

bool AimWedge::Excludes(const StripBounds& box) const {
    if (box.empty) return true;
    if (!narrow_ || !box.bounded) return false;
    // Differences rounded as the angle's own are, so every slot's lies within these corners.
    const double x0 = box.minX - from_.x, x1 = box.maxX - from_.x;
    const double y0 = box.minY - from_.y, y1 = box.maxY - from_.y;
    const double dx[4] = {x0, x1, x0, x1};
    const double dy[4] = {y0, y0, y1, y1};
    return OutsideAll(dx, dy, 4);
}

bool AimWedge::Excludes(FigPoint p) const {
    if (!narrow_) return false;
    const double dx[4] = {p.x - from_.x};
    const double dy[4] = {p.y - from_.y};
    if (!std::isfinite(dx[0]) || !std::isfinite(dy[0])) return false;
    return OutsideAll(dx, dy, 1);
}

bool AllFartherThan(FigPoint p, const StripBounds& box, double distance) {
    if (box.empty) return true;
    if (!box.bounded) return false;
    // The nearest the box's differences come to zero on each axis, rounded as the host's are.
    const auto gap = [](double low, double high) {
        if (low > 0.0) return low;
        if (high < 0.0) return -high;
        return 0.0;
    };
    const double gx = gap(box.minX - p.x, box.maxX - p.x);
    const double gy = gap(box.minY - p.y, box.maxY - p.y);
    return std::sqrt(gx * gx + gy * gy) * (1.0 - kDistanceSlack) >= distance;
}

bool FartherThan(FigPoint p, FigPoint q, double distance) {
    const double dx = q.x - p.x, dy = q.y - p.y;
    return std::sqrt(dx * dx + dy * dy) * (1.0 - kDistanceSlack) >= distance;
}

void SlotSearch::Take(FigPoint p, int32_t i, const StripView& view, int k) {
    found = true;
    position = p;
    member = i;
    strip = view.strip;
    slot = k;
    stripQuadrant = view.quadrant;
}

SlotChoice SlotSearch::Commit() {
    SlotChoice choice;
    if (!found) return choice;
    strip->entries[slot].used = true;
    choice.found = true;
    choice.position = position;
    choice.member = member;
    return choice;
}

std::wstring CountNote(size_t count) {
    wchar_t text[24];
    std::swprintf(text, sizeof text / sizeof text[0], L"%d-", static_cast<int>(count));
    return text;
}

int32_t NewFeatureSegment() { return VexSgmCreateSegment(1, 0); }

DimRadiusData RadiusBlock(int32_t kind, uint32_t elementId, uint32_t ownerId, FigPoint text) {
    DimRadiusData data{};
    data.flag1 = 1;
    data.kind = kind;
    data.element = static_cast<int32_t>(elementId);
    data.owner = static_cast<int32_t>(ownerId);
    data.textX = text.x;
    data.textY = text.y;
    return data;
}

void FinishCountedDim(int32_t dimension, size_t count) {
    VexDimSetDecimalPlace(dimension, gDimSettings.m_DecimalPlace);
    if (count > 1) VexDimSetNote(dimension, 1, CountNote(count).c_str(), L"");
    ApplyLayerRule(dimension);
}

void SetNoteAfter(int32_t dimension, const MadeCallout& callout) {
    if (callout.noteAfter.empty()) return;
    const bool counted = callout.kind != CalloutKind::Hole && callout.count > 1;
    VexDimSetNote(dimension, 1, counted ? CountNote(callout.count).c_str() : L"", callout.noteAfter.c_str());
}

FigPoint WaitingPlace(const VxStFigDimPosition& frame, FigPoint feature) {
    const double a = frame.mFirstGap;
    const double toEdge[4] = {frame.MaxY() - feature.y, feature.y - frame.MinY(),
                              feature.x - frame.MinX(), frame.MaxX() - feature.x};
    int side = 0;
    for (int s = 1; s < 4; ++s)
        if (toEdge[s] < toEdge[side]) side = s;
    switch (side) {
    case 0: return {feature.x, frame.MaxY() + a};
    case 1: return {feature.x, frame.MinY() - a - TextAllowance()};
    case 2: return {frame.MinX() - a, feature.y};
    default: return {frame.MaxX() + a, feature.y};
    }
}

VexFigure FigureOf(uint32_t ownerId, uint32_t elementId) {
    VexFigure figure{};
    if (VexFigGetFigure(HostIdPair{static_cast<int32_t>(ownerId), static_cast<int32_t>(elementId)},
                        &figure) != 0)
        figure = VexFigure{};
    return figure;
}

void RecordCallout(const MadeCallout& callout) {
    if (!gMadeDims) return;
    MadeCallout c = callout;
    c.view = gMadeDims->currentView;
    gMadeDims->callouts.push_back(std::move(c));
}

std::wstring CountedText(size_t count, const wchar_t* sign, double value) {
    std::wstring text = count > 1 ? CountNote(count) : std::wstring();
    return text + sign + ShownValue(value, gDimSettings.m_DecimalPlace);
}
