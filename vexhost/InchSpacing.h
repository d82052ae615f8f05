// The distances among the settings (the first dimension line's distance from the view, the
// step between lines, the gap of type-3 dimensions) are millimetres on paper. A run takes them
// in the drawing's units (inches, metres, ...), so that its dimensions stand as far from the
// part as on paper, and at the paper scale the drawing is plotted at (reduced for a large part,
// by the drawing's $DIMSCALE, enlarged for a tiny one).
#pragma once

#include "drawingio/DrawingUnits.h"
#include "drawingio/DxfDrawing.h"
#include "drawingio/Notes.h"

#include <string>
#include <utility>
#include <vector>

namespace vexhost {

// The --set values that give those distances in the drawing's units and at its paper scale,
// for each one the user did not set; none for a drawing in millimetres plotted at its size. The
// user's stored value (or its default) is multiplied by scale.paperScale and divided by
// scale.millimetresPerUnit.
std::vector<std::pair<std::string, std::string>> InchSpacing(
    const drawingio::DxfDrawing& drawing, const std::vector<std::pair<std::string, std::string>>& given,
    drawingio::Notes& notes, const drawingio::DrawingScale& scale);

// The --set values that give an inch drawing one decimal place more than the settings' (each
// of m_DecimalPlace and m_DecimalPlace1 to 10 the user did not set): a hundredth of an inch
// is a quarter millimetre, so Ø0.205 would read Ø0.20. None for other units.
std::vector<std::pair<std::string, std::string>> InchDecimals(
    const drawingio::DxfDrawing& drawing, const std::vector<std::pair<std::string, std::string>>& given,
    drawingio::Notes& notes, const drawingio::DrawingScale& scale);

}  // namespace vexhost
