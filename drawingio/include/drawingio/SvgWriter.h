// The drawing and its dimensions as an SVG picture: geometry grouped and coloured by layer,
// centre lines dashed, the drawing's own texts, and every created dimension with its lines,
// arrow heads and text in a font that has Hangul, on a white sheet whose margin holds them all.
#pragma once

#include "drawingio/DimensionGraphics.h"
#include "drawingio/DxfDrawing.h"

#include <optional>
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

// The dimensions alone as BuildSvg draws them on the sheet of frame, one <g> a dimension whose
// data-id names the host's dimension: for a page that shows the drawing already.
std::string DimensionsSvg(const std::vector<DimGraphic>& dims, const DimSizes& sizes, const SvgFrame& frame);

// Drawing units, y up.
struct SvgBox {
    double minX = 0.0, minY = 0.0, maxX = 0.0, maxY = 0.0;
};
// What the dimensions cover with their texts; none without any.
std::optional<SvgBox> DimensionsBox(const std::vector<DimGraphic>& dims, const DimSizes& sizes);

}  // namespace drawingio
