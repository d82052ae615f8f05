// The DXF loader and the output writers of vexhost, over drawingio. The loaded drawing (its
// text, its shapes) travels from the loader to the writers in a LoadedDrawing: the host keeps
// only what the plug-in sees, and the writers need the file as it was.
#include "DrawingOutputs.h"
#include "PhaseTimes.h"
#include "Report.h"
#include "TextUtf8.h"

#include "drawingio/DimensionGraphics.h"
#include "drawingio/DrawingUnits.h"
#include "drawingio/DxfWriter.h"
#include "drawingio/HostDrawing.h"
#include "drawingio/SvgWriter.h"

#include <algorithm>
#include <cstdio>
#include <iterator>
#include <map>
#include <optional>

namespace vexhost {

namespace {

void Append(drawingio::Notes& to, drawingio::Notes& from) {
    to.insert(to.end(), std::make_move_iterator(from.begin()), std::make_move_iterator(from.end()));
    from.clear();
}

}  // namespace

bool LoadDxfDrawing(const std::string& path, const LoadOptions& options, vex::Host& host,
                    LoadedDrawing& loaded, drawingio::Notes& notes, std::string& error) {
    if (!drawingio::ReadDxfFile(path, loaded.dxf, error, options.maxInputBytes)) return false;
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
    loaded.partLayers = std::move(built.partLayers);
    MarkPhase(options.times, "build host drawing");
    // The largest part (by its larger side) judges the text height and the units; a part that
    // would be kilometres across in any unit (a stray point far off makes one) judges only when
    // there is no other.
    double larger = 0.0, smaller = 0.0, anyLarger = 0.0, anySmaller = 0.0;
    const double most = drawingio::kMostPartMillimetres / std::max(1e-12, drawingio::MillimetresPerUnit(loaded.dxf));
    for (const drawingio::PartGroup& g : loaded.parts) {
        double w = g.hi.x - g.lo.x, h = g.hi.y - g.lo.y;
        if (std::max(w, h) > anyLarger) anyLarger = std::max(w, h), anySmaller = std::min(w, h);
        if (std::max(w, h) > larger && (std::max(w, h) <= most || std::max(w, h) <= drawingio::kMostPartMillimetres))
            larger = std::max(w, h), smaller = std::min(w, h);
    }
    const bool strayLeftOut = larger > 0.0 && anyLarger > larger;
    if (larger <= 0.0) larger = anyLarger, smaller = anySmaller;
    drawingio::Notes height;
    loaded.scale = drawingio::ScaleForPart(loaded.dxf, larger, smaller, height, !strayLeftOut);
    if (options.ownTextHeight) {
        host.SetCharHeight(loaded.scale.textHeight);
    } else {
        // The user's text height: the drawing is plotted at its size, in the units its part shows.
        loaded.scale.paperScale = loaded.scale.enlargement = 1.0;
        height.erase(std::remove_if(height.begin(), height.end(),
                                    [](const drawingio::Note& n) { return n.code != "units-by-part-size"; }),
                     height.end());
    }
    for (drawingio::Note& note : height) note.where = path;
    Append(notes, height);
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

// The drawing's shapes without those of the earlier work this run replaces (the output no
// longer holds it); the loaded shapes themselves when nothing goes.
const drawingio::ExpandResult* ShapesKept(const drawingio::DxfDrawing& drawing, const drawingio::ExpandResult& shapes,
                                          const std::vector<bool>& removeOwn, drawingio::ExpandResult& kept) {
    std::vector<bool> gone(drawing.modelCount, false);
    bool any = false;
    for (size_t i = 0; i < drawing.ownWork.size() && i < removeOwn.size(); ++i)
        if (removeOwn[i] && drawing.ownWork[i].entity >= drawing.modelFirst) {
            gone[drawing.ownWork[i].entity - drawing.modelFirst] = true;
            any = true;
        }
    if (!any) return &shapes;
    kept.shapes.reserve(shapes.shapes.size());
    for (const drawingio::Shape& s : shapes.shapes)
        if (!s.own || s.source >= gone.size() || !gone[s.source]) kept.shapes.push_back(s);
    for (const drawingio::FillShape& f : shapes.fills)
        if (!f.own || f.source >= gone.size() || !gone[f.source]) kept.fills.push_back(f);
    return &kept;
}

}  // namespace

namespace {

// Where the writer puts our entities: the layer options, and the layers that hold part geometry
// (of a scene's drawing, every layer).
drawingio::DxfWriteOptions WriteOptionsOf(const LoadedDrawing& loaded, const drawingio::DxfDrawing& drawing,
                                          const OutputOptions& options) {
    drawingio::DxfWriteOptions write;
    write.removeOwn = options.removeOwn;
    if (options.layer) {
        write.dimensionLayer = *options.layer;
        write.forceLayer = true;
    }
    if (loaded.fromDxf) {
        write.partLayers = loaded.partLayers;
    } else {
        for (uint32_t i = 0; i < drawing.modelCount; ++i)
            write.partLayers.push_back(drawing.entities[drawing.modelFirst + i].layer);
    }
    return write;
}

// Each table the command drew (its lines and texts in one segment) belongs to the view whose
// datum its report entry names: a later run that picks that view replaces it.
void AnchorDrawnWork(const vex::Host& host, std::vector<drawingio::DimGraphic>& graphics) {
    std::map<int32_t, std::optional<drawingio::Vec2>> anchorOf;
    for (drawingio::DimGraphic& g : graphics) {
        if (g.form != drawingio::DimForm::Drawn) continue;
        auto [at, added] = anchorOf.emplace(g.segment, std::nullopt);
        if (added) {
            const std::optional<std::wstring> data = host.AppDataOf(g.segment, kPluginApplication);
            const Report entry = data ? Report::parse(ToUtf8(*data), nullptr, false) : Report();
            const Report* origin = nullptr;
            if (entry.is_object() && entry.contains("holeTable") && entry["holeTable"].is_object() &&
                entry["holeTable"].contains("origin"))
                origin = &entry["holeTable"]["origin"];
            if (origin && origin->is_array() && origin->size() == 2 && (*origin)[0].is_number() && (*origin)[1].is_number())
                at->second = drawingio::Vec2{(*origin)[0].get<double>(), (*origin)[1].get<double>()};
        }
        g.anchor = at->second;
    }
}

}  // namespace

drawingio::DimSizes SizesOfLoaded(const LoadedDrawing& loaded, const vex::Host& host, const OutputOptions& options) {
    drawingio::DimSizes sizes = drawingio::SizesOfDrawing(host, loaded.fromDxf ? &loaded.dxf : nullptr);
    sizes.ordinatesAsLinear = options.ordinatesAsLinear;
    // Drawn in the colours of the layer the writer puts them on.
    drawingio::DxfDrawing scene;
    std::string error;
    if (loaded.fromDxf)
        drawingio::PaintWhereWritten(loaded.dxf, WriteOptionsOf(loaded, loaded.dxf, options), sizes.paint);
    else if (drawingio::ReadDxfText(drawingio::NewDxfOfHost(host), loaded.path, scene, error))
        drawingio::PaintWhereWritten(scene, WriteOptionsOf(loaded, scene, options), sizes.paint);
    return sizes;
}

bool DrawingPicture(const LoadedDrawing& loaded, const vex::Host& host, std::string& svg,
                    drawingio::SvgFrame& frame, std::string& error, const OutputOptions& options,
                    bool withDimensions) {
    WrittenDrawing written;
    if (!written.Take(loaded, host, error)) return false;
    const drawingio::DimSizes sizes = SizesOfLoaded(loaded, host, options);
    drawingio::ExpandResult kept;
    const drawingio::ExpandResult* shapes = ShapesKept(*written.drawing, *written.shapes, options.removeOwn, kept);
    svg = drawingio::BuildSvg(*written.drawing, *shapes,
                              withDimensions ? drawingio::DimensionGraphics(host, sizes) : std::vector<drawingio::DimGraphic>{},
                              sizes, &frame);
    return true;
}

bool AddDrawingOutputs(const LoadedDrawing& loaded, const std::string& dxfPath,
                       const std::string& svgPath, const vex::Host& host,
                       drawingio::OutputFiles& files, drawingio::Notes& notes, std::string& error,
                       PhaseTimes* times, const OutputOptions& options,
                       std::vector<drawingio::WrittenDimension>* placed) {
    if (dxfPath.empty() && svgPath.empty() && !placed) return true;
    WrittenDrawing source;
    if (!source.Take(loaded, host, error)) return false;
    const drawingio::DxfDrawing* drawing = source.drawing;
    const drawingio::ExpandResult* shapes = source.shapes;
    const drawingio::DimSizes sizes = SizesOfLoaded(loaded, host, options);
    std::vector<drawingio::DimGraphic> graphics = drawingio::DimensionGraphics(host, sizes);
    AnchorDrawnWork(host, graphics);
    MarkPhase(times, "dimension graphics");
    const drawingio::DxfWriteOptions write = WriteOptionsOf(loaded, *drawing, options);
    // Each text goes to its temporary file as soon as it is made (a drawing of many megabytes
    // is not held twice).
    drawingio::DxfWriteSummary written;
    if (!dxfPath.empty() || placed) {
        drawingio::DxfPieces dxf = drawingio::BuildDimensionedDxfPieces(*drawing, graphics, sizes, &written, write);
        if (!dxfPath.empty() && !files.Add(dxfPath, dxf.pieces, error)) return false;
        if (placed) *placed = std::move(written.written);
        MarkPhase(times, dxfPath.empty() ? "place in DXF" : "write DXF");
    }
    // Without -o nothing is written: what the writer would say of the file is not said.
    if (!dxfPath.empty()) Append(notes, written.notes);
    if (svgPath.empty()) return true;
    drawingio::ExpandResult kept;
    shapes = ShapesKept(*drawing, *shapes, options.removeOwn, kept);
    bool added = files.Add(svgPath, drawingio::BuildSvg(*drawing, *shapes, graphics, sizes), error);
    MarkPhase(times, "write SVG");
    return added;
}

}  // namespace vexhost
