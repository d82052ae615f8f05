// The drawing and its dimensions as an SVG picture: geometry grouped and coloured by layer,
// centre lines dashed, the drawing's own texts, and every created dimension with its lines,
// arrow heads and text in a font that has Hangul, on a white sheet whose margin holds them all.
#pragma once

#include "drawingio/DimensionGraphics.h"
#include "drawingio/DxfDrawing.h"

#include <string>
#include <vector>

namespace drawingio {

// Where the drawing lies on the sheet: a drawing point (x, y) is drawn at
// (x - left, top - y) in the viewBox, which is width by height, all in drawing units.
struct SvgFrame {
    double left = 0.0;
    double top = 0.0;
    double width = 0.0;
    double height = 0.0;
};

// frame, when given, receives the sheet the picture was drawn on.
std::string BuildSvg(const DxfDrawing& drawing, const ExpandResult& shapes,
                     const std::vector<DimGraphic>& dims, const DimSizes& sizes,
                     SvgFrame* frame = nullptr);

}  // namespace drawingio
