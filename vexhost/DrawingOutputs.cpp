// The DXF loader and the output writers of vexhost, over drawingio. The loaded drawing (its
// text, its shapes) is held here between loading and writing: the host keeps only what the
// plug-in sees, and the writers need the file as it was.
#include "DrawingOutputs.h"

#include "drawingio/DimensionGraphics.h"
#include "drawingio/DxfWriter.h"
#include "drawingio/HostDrawing.h"
#include "drawingio/SvgWriter.h"

#include <memory>

namespace vexhost {

namespace {

struct LoadedDxf {
    std::string path;
    drawingio::DxfDrawing drawing;
    drawingio::ExpandResult shapes;
};

std::unique_ptr<LoadedDxf> gLoaded;
bool gCornerFeatures = true;

}  // namespace

void SetCornerFeatures(bool on) { gCornerFeatures = on; }

std::string LoadRemark(const std::string& drawingPath) {
    if (!gLoaded || gLoaded->path != drawingPath || !gLoaded->shapes.stopped) return "";
    return gLoaded->path + ": its inserts unfold into more than " +
           std::to_string(drawingio::kMaxExpandedShapes) + " shapes or " +
           std::to_string(drawingio::kMaxBlockPlacements) +
           " block placements; only the part before that limit was read";
}

bool LoadDxfDrawing(const std::string& path, vex::Host& host, std::string& error) {
    gLoaded.reset();
    auto loaded = std::make_unique<LoadedDxf>();
    if (!drawingio::ReadDxfFile(path, loaded->drawing, error)) return false;
    loaded->path = path;
    loaded->shapes = drawingio::ExpandDrawing(loaded->drawing);
    if (!drawingio::CheckShapeExtents(loaded->drawing, loaded->shapes, path, error)) return false;
    for (drawingio::Note& note : loaded->shapes.notes) loaded->drawing.notes.push_back(std::move(note));
    loaded->shapes.notes.clear();
    drawingio::BuildOptions options;
    options.cornerFeatures = gCornerFeatures;
    drawingio::BuildSummary built =
        drawingio::BuildHostDrawing(loaded->drawing, loaded->shapes, host, options);
    for (drawingio::Note& note : built.notes) loaded->drawing.notes.push_back(std::move(note));
    gLoaded = std::move(loaded);
    return true;
}

bool AddDrawingOutputs(const std::string& drawingPath, const std::string& dxfPath,
                       const std::string& svgPath, const vex::Host& host,
                       drawingio::OutputFiles& files, std::string& error) {
    if (dxfPath.empty() && svgPath.empty()) return true;
    const drawingio::DxfDrawing* drawing = nullptr;
    const drawingio::ExpandResult* shapes = nullptr;
    drawingio::DxfDrawing fromScene;
    drawingio::ExpandResult sceneShapes;
    if (gLoaded && gLoaded->path == drawingPath) {
        drawing = &gLoaded->drawing;
        shapes = &gLoaded->shapes;
    } else {
        if (!drawingio::ReadDxfText(drawingio::NewDxfOfHost(host), drawingPath, fromScene, error))
            return false;
        sceneShapes = drawingio::ExpandDrawing(fromScene);
        drawing = &fromScene;
        shapes = &sceneShapes;
    }
    std::vector<drawingio::DimGraphic> graphics = drawingio::DimensionGraphics(host);
    drawingio::DimSizes sizes = drawingio::SizesOfHost(host);
    // Each text goes to its temporary file as soon as it is made (a drawing of many megabytes
    // is not held twice).
    if (!dxfPath.empty() &&
        !files.Add(dxfPath, drawingio::BuildDimensionedDxf(*drawing, graphics, sizes), error))
        return false;
    return svgPath.empty() ||
           files.Add(svgPath, drawingio::BuildSvg(*drawing, *shapes, graphics, sizes), error);
}

}  // namespace vexhost
