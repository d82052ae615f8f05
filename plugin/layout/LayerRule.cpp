// The layer rule: each dimension has a segment of its own, so moving that segment moves the
// dimension alone.
#include "layout/LayerRule.h"

#include "settings/DimSettings.h"
#include "settings/WideNumbers.h"
#include "VexLib.h"

void ApplyLayerRule(int32_t dimensionId) {
    if (gDimSettings.mIsCurLayer != 0) return;
    const int32_t layer = WideToInt(gDimSettings.mLayer.c_str());
    if (layer == 0) return;
    const int32_t segment = VexElmGetSegment(dimensionId);
    if (segment == -1) return;
    VexSgmChangeLayer(segment, layer);
}

void ApplyLayerRuleToSegment(int32_t segment) {
    if (gDimSettings.mIsCurLayer != 0 || segment == -1) return;
    const int32_t layer = WideToInt(gDimSettings.mLayer.c_str());
    if (layer != 0) VexSgmChangeLayer(segment, layer);
}
