// The strip order, slot anchors, quadrants and dimension tail shared by the chamfer, radius,
// diameter and hole passes.
#include "features/FeatureSlots.h"

#include "layout/LayerRule.h"
#include "layout/LinearDims.h"
#include "settings/DimSettings.h"
#include "VexLib.h"

#include <cwchar>

std::array<StripView, kStripCount> StripsInOrder(VxStFigDimPosition& frame) {
    return {{
        {&frame.mUpLeft, false, false, 2},
        {&frame.mUpRight, false, false, 1},
        {&frame.mLeftUpper, false, false, 2},
        {&frame.mRightUpper, false, false, 1},
        {&frame.mDownLeft, true, false, 3},
        {&frame.mDownRight, true, false, 4},
        {&frame.mLeftLower, true, true, 3},
        {&frame.mRightLower, true, true, 4},
    }};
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
