// DXF drawings in vexhost: the loader behind ".dxf" in the format table, and the writers of a
// run's outputs: the dimensioned DXF (-o) and the SVG picture (--svg). A drawing that came from
// a scene is written as a new DXF of what the host holds.
#pragma once

#include "Drawing.h"
#include "VexHost.h"
#include "drawingio/DxfWriter.h"
#include "drawingio/DimensionGraphics.h"
#include "drawingio/OutputFiles.h"
#include "drawingio/SvgWriter.h"

#include <optional>
#include <string>
#include <vector>

namespace vexhost {

// Reads an ASCII DXF into the host and keeps it, with its shapes, in loaded for the writers.
// What reading, expanding the blocks and building the host drawing noted goes to notes.
bool LoadDxfDrawing(const std::string& path, const LoadOptions& options, vex::Host& host,
                    LoadedDrawing& loaded, drawingio::Notes& notes, std::string& error);

// How the outputs are written, besides what the host holds.
struct OutputOptions {
    // One flag per item of the DXF's ownWork: what earlier runs wrote and this run replaces.
    std::vector<bool> removeOwn;
    std::optional<std::string> layer;  // --layer
    bool ordinatesAsLinear = false;    // --ordinates-as linear
};

// Writes the outputs the paths name (an empty path writes nothing) for the loaded drawing and
// the dimensions now in the host into the set's temporary files; they take their names when
// the set is committed. What the writer could not write as asked goes to notes. With times,
// each output is timed. With written, it receives where each dimension goes in the DXF (its
// handle and layer), also when no DXF is asked for: what -o would write.
bool AddDrawingOutputs(const LoadedDrawing& loaded, const std::string& dxfPath,
                       const std::string& svgPath, const vex::Host& host,
                       drawingio::OutputFiles& files, drawingio::Notes& notes, std::string& error,
                       PhaseTimes* times = nullptr, const OutputOptions& options = {},
                       std::vector<drawingio::WrittenDimension>* written = nullptr);

// The SVG picture of the loaded drawing with the dimensions now in the host (or without them),
// as --svg draws it, and where the drawing lies on its sheet. False with a reason when it
// cannot be drawn.
bool DrawingPicture(const LoadedDrawing& loaded, const vex::Host& host, std::string& svg,
                    drawingio::SvgFrame& frame, std::string& error, const OutputOptions& options = {},
                    bool withDimensions = true);

// How our dimensions are drawn on the loaded drawing: the host's sizes in the drawing's
// dimension style (its separator, zero suppression and arrowheads).
drawingio::DimSizes SizesOfLoaded(const LoadedDrawing& loaded, const vex::Host& host, const OutputOptions& options = {});

}  // namespace vexhost
