// The pictures of dimensions as drawn shapes of the host: on a sheet of parts each part is its
// own command, and the parts dimensioned later keep their texts clear of the dimensions of
// those dimensioned before, as of everything else the drawing shows.
#pragma once

#include "VexHost.h"

#include <cstdint>
#include <unordered_set>

namespace drawingio {

// Adds the lines, leaders and text boxes of every dimension of the host whose id is not in
// earlier (the dimensions there before) to the host's drawn shapes.
void DrawDimensionsMadeSince(vex::Host& host, const std::unordered_set<int32_t>& earlier);

}  // namespace drawingio
