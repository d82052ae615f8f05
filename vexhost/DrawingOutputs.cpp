// The DXF loader and the output writers of vexhost, over drawingio. The loaded drawing (its
// text, its shapes) travels from the loader to the writers in a LoadedDrawing: the host keeps
// only what the plug-in sees, and the writers need the file as it was.
#include "DrawingOutputs.h"

#include "drawingio/DimensionGraphics.h"
#include "drawingio/DxfWriter.h"
#include "drawingio/HostDrawing.h"
#include "drawingio/SvgWriter.h"

#include <iterator>

namespace vexhost {

bool LoadDxfDrawing(const std::string& path, const LoadOptions& options, vex::Host& host,
                    LoadedDrawing& loaded, drawingio::Notes& notes, std::string& error) {
    if (!drawingio::ReadDxfFile(path, loaded.dxf, error)) return false;
    loaded.fromDxf = true;
    notes.insert(notes.end(), std::make_move_iterator(loaded.dxf.notes.begin()),
                 std::make_move_iterator(loaded.dxf.notes.end()));
    loaded.dxf.notes.clear();
    loaded.shapes = drawingio::ExpandDrawing(loaded.dxf, notes);
    drawingio::BuildOptions build;
    build.cornerFeatures = options.cornerFeatures;
    drawingio::BuildHostDrawing(loaded.dxf, loaded.shapes, host, build, notes);
    return true;
}

bool WriteDrawingOutputs(const LoadedDrawing& loaded, const std::string& dxfPath,
                         const std::string& svgPath, const vex::Host& host,
                         drawingio::Notes& notes, std::string& error) {
    if (dxfPath.empty() && svgPath.empty()) return true;
    const drawingio::DxfDrawing* drawing = nullptr;
    const drawingio::ExpandResult* shapes = nullptr;
    drawingio::DxfDrawing fromScene;
    drawingio::ExpandResult sceneShapes;
    if (loaded.fromDxf) {
        drawing = &loaded.dxf;
        shapes = &loaded.shapes;
    } else {
        if (!drawingio::ReadDxfText(drawingio::NewDxfOfHost(host), loaded.path, fromScene, error))
            return false;
        sceneShapes = drawingio::ExpandDrawing(fromScene);
        drawing = &fromScene;
        shapes = &sceneShapes;
    }
    std::vector<drawingio::DimGraphic> graphics = drawingio::DimensionGraphics(host);
    drawingio::DimSizes sizes = drawingio::SizesOfHost(host);
    // Each text goes to a temporary file as soon as it is made (a drawing of many megabytes
    // is not held twice); the files take their names only when both are written.
    std::string dxfTemp, svgTemp;
    drawingio::DxfWriteSummary written;
    if (!dxfPath.empty() &&
        !drawingio::WriteTemporaryFile(
            dxfPath, drawingio::BuildDimensionedDxf(*drawing, graphics, sizes, &written), dxfTemp,
            error))
        return false;
    notes.insert(notes.end(), written.notes.begin(), written.notes.end());
    if (!svgPath.empty() &&
        !drawingio::WriteTemporaryFile(svgPath, drawingio::BuildSvg(*drawing, *shapes, graphics, sizes),
                                       svgTemp, error)) {
        if (!dxfTemp.empty()) drawingio::DiscardFile(dxfTemp);
        return false;
    }
    if (!dxfTemp.empty() && !drawingio::CommitFile(dxfTemp, dxfPath, error)) {
        if (!svgTemp.empty()) drawingio::DiscardFile(svgTemp);
        return false;
    }
    if (!svgTemp.empty() && !drawingio::CommitFile(svgTemp, svgPath, error)) return false;
    return true;
}

}  // namespace vexhost
