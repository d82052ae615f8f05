// What marks the entities Mensor writes as its own, so that a later run recognises them (and
// replaces them instead of adding to them) also after another program re-saved the drawing:
// XDATA under our application name on every entity, our dimension style on dimensions and
// leaders, our text style on every text, our callout blocks (R12, which has no LEADER) and the
// blocks of what the command drew (hole tables).
#pragma once

#include <string_view>

namespace drawingio {

inline constexpr std::string_view kOwnApplication = "MENSOR";  // APPID entry and XDATA 1001
inline constexpr std::string_view kOwnDimStyle = "MENSOR";     // DIMSTYLE entry
inline constexpr std::string_view kOwnTextStyle = "MENSOR";    // STYLE entry, a copy of the dimensions' text style
inline constexpr std::string_view kOwnCalloutBlock = "MENSOR_C";  // R12 callout blocks: MENSOR_C1, MENSOR_C2, ...
// Blocks of the lines and texts the command drew, one a table with its tags: MENSOR_T1, ...
inline constexpr std::string_view kOwnDrawingBlock = "MENSOR_T";

// Whether a block name is one of our R12 callout blocks ("MENSOR_C" and a number; any case).
bool IsOwnCalloutBlock(std::string_view name);
// Whether a block name is one of our drawing blocks ("MENSOR_T" and a number; any case).
bool IsOwnDrawingBlock(std::string_view name);

}  // namespace drawingio
