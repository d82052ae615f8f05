// The layer rule every pass applies to the dimensions it makes: with "current layer" off in
// the settings, a dimension's segment goes to the layer the settings name.
#pragma once

#include <cstdint>

// Moves the dimension's segment to mLayer when mIsCurLayer is 0 and mLayer reads non-zero.
void ApplyLayerRule(int32_t dimensionId);
// The same for a segment of the command's own lines and texts.
void ApplyLayerRuleToSegment(int32_t segment);
