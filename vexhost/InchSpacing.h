// The distances among the settings (the first dimension line's distance from the view, the
// step between lines, the gap of type-3 dimensions) are millimetres. On a drawing in inches a
// run takes them in inches, so that its dimensions stand as far from the part as on paper.
#pragma once

#include "drawingio/DxfDrawing.h"
#include "drawingio/Notes.h"

#include <string>
#include <utility>
#include <vector>

namespace vexhost {

// The --set values that give those distances in the drawing's inches, for each one the user
// did not set; none for a drawing in any other unit. The user's stored value (or its default)
// is divided by 25.4.
std::vector<std::pair<std::string, std::string>> InchSpacing(
    const drawingio::DxfDrawing& drawing, const std::vector<std::pair<std::string, std::string>>& given,
    drawingio::Notes& notes);

}  // namespace vexhost
