// Loading a drawing file into the stand-in host, whatever its format: the loader is chosen by
// the file's extension. A new format is one more row in the table of Drawing.cpp. The load
// hands back what the writers of the outputs need as a value, and adds to the run's notes
// what it left out or repaired.
#pragma once

#include "VexHost.h"
#include "drawingio/DrawingUnits.h"
#include "drawingio/DxfDrawing.h"
#include "drawingio/HostDrawing.h"
#include "drawingio/Notes.h"

#include <string>
#include <vector>

namespace vexhost {

class PhaseTimes;

struct LoadOptions {
    bool cornerFeatures = true;  // DXF input: recognise fillets and chamfers at corners
    // DXF input: the host's text height is the drawing's own (noted when it is not 2.5);
    // false when the user gives one.
    bool ownTextHeight = true;
    PhaseTimes* times = nullptr;  // when given, each loading phase is timed
    uint64_t maxInputBytes = drawingio::kDefaultMaxInputBytes;  // a larger file is refused
};

// A drawing as loaded. A DXF file is kept as read, with its shapes, for the writers (the host
// holds only what the plug-in sees); a scene keeps nothing, its outputs are drawn from the host.
struct LoadedDrawing {
    std::string path;
    bool fromDxf = false;
    drawingio::DxfDrawing dxf;
    drawingio::ExpandResult shapes;
    std::vector<drawingio::PartGroup> parts;  // groups of part geometry, in reading order
    std::vector<int32_t> partLayers;          // the DXF layers (name indices) holding them
    // DXF input: the units its values show, and without --text-height the text height and the
    // paper scale its part asks for (drawingio::ScaleForPart); the settings' distances follow both.
    drawingio::DrawingScale scale;
};

// Loads the drawing at path into host. On failure returns false with one English line in
// error naming the file and the place ("scene.json: segments[2]: ..."); the host may then
// hold part of the drawing.
bool LoadDrawing(const std::string& path, const LoadOptions& options, vex::Host& host,
                 LoadedDrawing& loaded, drawingio::Notes& notes, std::string& error);

// The range of a drawing's text height and scale (a scene's, or --text-height and --scale):
// the host's text height is their quotient, which stays finite and above zero.
inline constexpr double kLeastTextHeightOrScale = 1e-6;
inline constexpr double kMostTextHeightOrScale = 1e6;

// The extensions LoadDrawing knows, with their dot (".json").
std::vector<std::string> DrawingExtensions();

}  // namespace vexhost
