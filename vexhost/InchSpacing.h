// The distances among the settings (the first dimension line's distance from the view, the
// step between lines, the gap of type-3 dimensions) are millimetres. On a drawing in inches a
// run takes them in inches, so that its dimensions stand as far from the part as on paper; on a
// part drawn to be plotted enlarged, in the paper's millimetres too.
#pragma once

#include "drawingio/DxfDrawing.h"
#include "drawingio/Notes.h"

#include <string>
#include <utility>
#include <vector>

namespace vexhost {

// The --set values that give those distances in the drawing's inches, for each one the user
// did not set; none for a drawing in millimetres plotted at its size. The user's stored value
// (or its default) is divided by 25.4 in an inch drawing, and by the enlargement (1: none).
std::vector<std::pair<std::string, std::string>> InchSpacing(
    const drawingio::DxfDrawing& drawing, const std::vector<std::pair<std::string, std::string>>& given,
    drawingio::Notes& notes, double enlargement = 1.0);

}  // namespace vexhost
