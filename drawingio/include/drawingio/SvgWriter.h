// The drawing and its dimensions as an SVG picture: geometry grouped and coloured by layer,
// centre lines dashed, the drawing's own texts, and every created dimension with its lines,
// arrow heads and text in a font that has Hangul, on a white sheet whose margin holds them all.
#pragma once

#include "drawingio/DimensionGraphics.h"
#include "drawingio/DxfDrawing.h"

#include <string>
#include <vector>

namespace drawingio {

std::string BuildSvg(const DxfDrawing& drawing, const ExpandResult& shapes,
                     const std::vector<DimGraphic>& dims, const DimSizes& sizes);

}  // namespace drawingio
