// Dimensions as the host draws them (DimensionGraphics), handed back to it as drawn shapes.
#include "drawingio/DrawnDimensions.h"

#include "drawingio/DimensionGraphics.h"
#include "drawingio/TextCodec.h"

#include <cmath>

namespace drawingio {

void DrawDimensionsMadeSince(vex::Host& host, const std::unordered_set<int32_t>& earlier) {
    const DimSizes sizes = SizesOfHost(host);
    for (const vex::Dimension& dim : host.Dimensions()) {
        if (earlier.count(dim.id)) continue;
        const DimGraphic g = GraphicOf(host, dim, sizes);
        for (const auto& l : g.lines) host.AddDrawnShape(vex::LineFigure({l[0].x, l[0].y}, {l[1].x, l[1].y}));
        for (size_t i = 1; i < g.leader.size(); ++i)
            host.AddDrawnShape(vex::LineFigure({g.leader[i - 1].x, g.leader[i - 1].y}, {g.leader[i].x, g.leader[i].y}));
        if (g.label.text.empty()) continue;
        // A CAD stroke font runs about a third wider than the picture's sans-serif.
        const double w = TextWidth(g.label.text, sizes.text) * 4.0 / 3.0, h = sizes.text;
        const double c = std::cos(g.label.rotation), s = std::sin(g.label.rotation);
        const vex::Point corner{g.label.middle.x - c * w / 2 + s * h / 2, g.label.middle.y - s * w / 2 - c * h / 2};
        host.AddDrawnShape(vex::TextFigure(corner, w, h, g.label.rotation));
    }
}

}  // namespace drawingio
