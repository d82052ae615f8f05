// The DXF loader and the output writers of vexhost, over drawingio. The loaded drawing (its
// text, its shapes) travels from the loader to the writers in a LoadedDrawing: the host keeps
// only what the plug-in sees, and the writers need the file as it was.
#include "DrawingOutputs.h"
#include "PhaseTimes.h"

#include "drawingio/DimensionGraphics.h"
#include "drawingio/DrawingUnits.h"
#include "drawingio/DxfWriter.h"
#include "drawingio/HostDrawing.h"
#include "drawingio/SvgWriter.h"

#include <algorithm>
#include <cstdio>
#include <iterator>

namespace vexhost {

namespace {

void Append(drawingio::Notes& to, drawingio::Notes& from) {
    to.insert(to.end(), std::make_move_iterator(from.begin()), std::make_move_iterator(from.end()));
    from.clear();
}

}  // namespace

bool LoadDxfDrawing(const std::string& path, const LoadOptions& options, vex::Host& host,
                    LoadedDrawing& loaded, drawingio::Notes& notes, std::string& error) {
    if (!drawingio::ReadDxfFile(path, loaded.dxf, error)) return false;
    MarkPhase(options.times, "read DXF");
    loaded.fromDxf = true;
    Append(notes, loaded.dxf.notes);
    loaded.shapes = drawingio::ExpandDrawing(loaded.dxf);
    if (!drawingio::CheckShapeExtents(loaded.dxf, loaded.shapes, path, error)) return false;
    MarkPhase(options.times, "expand blocks");
    Append(notes, loaded.shapes.notes);
    drawingio::BuildOptions build;
    build.cornerFeatures = options.cornerFeatures;
    drawingio::BuildSummary built =
        drawingio::BuildHostDrawing(loaded.dxf, loaded.shapes, host, build);
    Append(notes, built.notes);
    loaded.parts = std::move(built.parts);
    MarkPhase(options.times, "build host drawing");
    if (options.ownTextHeight) {
        drawingio::Notes height;
        double text = drawingio::DimensionTextHeight(loaded.dxf, height);
        double largest = 0.0;
        for (const drawingio::PartGroup& g : loaded.parts)
            largest = std::max({largest, g.hi.x - g.lo.x, g.hi.y - g.lo.y});
        loaded.enlargement = drawingio::Enlargement(text, largest);
        if (loaded.enlargement > 1.0) {
            char line[256];
            std::snprintf(line, sizeof line,
                          "dimension text height %.6g: the part is %.6g across, under three text heights "
                          "of %.6g, so it is taken as drawn to be plotted %.6g:1",
                          text / loaded.enlargement, largest, text, loaded.enlargement);
            drawingio::AddNote(height, "text-height-enlarged", line);
            text /= loaded.enlargement;
        }
        host.SetCharHeight(text);
        for (drawingio::Note& note : height) note.where = path;
        Append(notes, height);
    }
    return true;
}

namespace {

// The drawing the writers draw: the DXF as loaded, or for a scene a new DXF of the host.
struct WrittenDrawing {
    const drawingio::DxfDrawing* drawing = nullptr;
    const drawingio::ExpandResult* shapes = nullptr;
    drawingio::DxfDrawing fromScene;
    drawingio::ExpandResult sceneShapes;

    bool Take(const LoadedDrawing& loaded, const vex::Host& host, std::string& error) {
        if (loaded.fromDxf) {
            drawing = &loaded.dxf;
            shapes = &loaded.shapes;
            return true;
        }
        if (!drawingio::ReadDxfText(drawingio::NewDxfOfHost(host), loaded.path, fromScene, error))
            return false;
        sceneShapes = drawingio::ExpandDrawing(fromScene);
        drawing = &fromScene;
        shapes = &sceneShapes;
        return true;
    }
};

}  // namespace

bool DrawingPicture(const LoadedDrawing& loaded, const vex::Host& host, std::string& svg,
                    drawingio::SvgFrame& frame, std::string& error, bool withDimensions) {
    WrittenDrawing written;
    if (!written.Take(loaded, host, error)) return false;
    svg = drawingio::BuildSvg(*written.drawing, *written.shapes,
                              withDimensions ? drawingio::DimensionGraphics(host) : std::vector<drawingio::DimGraphic>{},
                              drawingio::SizesOfHost(host), &frame);
    return true;
}

bool AddDrawingOutputs(const LoadedDrawing& loaded, const std::string& dxfPath,
                       const std::string& svgPath, const vex::Host& host,
                       drawingio::OutputFiles& files, drawingio::Notes& notes, std::string& error,
                       PhaseTimes* times) {
    if (dxfPath.empty() && svgPath.empty()) return true;
    WrittenDrawing source;
    if (!source.Take(loaded, host, error)) return false;
    const drawingio::DxfDrawing* drawing = source.drawing;
    const drawingio::ExpandResult* shapes = source.shapes;
    std::vector<drawingio::DimGraphic> graphics = drawingio::DimensionGraphics(host);
    drawingio::DimSizes sizes = drawingio::SizesOfHost(host);
    MarkPhase(times, "dimension graphics");
    // Each text goes to its temporary file as soon as it is made (a drawing of many megabytes
    // is not held twice).
    drawingio::DxfWriteSummary written;
    if (!dxfPath.empty() &&
        !files.Add(dxfPath, drawingio::BuildDimensionedDxfPieces(*drawing, graphics, sizes, &written).pieces,
                   error))
        return false;
    if (!dxfPath.empty()) MarkPhase(times, "write DXF");
    Append(notes, written.notes);
    if (svgPath.empty()) return true;
    bool added = files.Add(svgPath, drawingio::BuildSvg(*drawing, *shapes, graphics, sizes), error);
    MarkPhase(times, "write SVG");
    return added;
}

}  // namespace vexhost
