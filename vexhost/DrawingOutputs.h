// DXF drawings in vexhost: the loader behind ".dxf" in the format table, and the writers of a
// run's outputs: the dimensioned DXF (-o) and the SVG picture (--svg). A drawing that came from
// a scene is written as a new DXF of what the host holds.
#pragma once

#include "VexHost.h"
#include "drawingio/OutputFiles.h"

#include <string>
#include <vector>

namespace vexhost {

// Reads an ASCII DXF into the host; the drawing is kept for the writers until the next load.
bool LoadDxfDrawing(const std::string& path, vex::Host& host, std::string& error);

// What the DXF load of drawingPath (when it was the last one) left out of the drawing, as a line
// for the user; empty when nothing.
std::string LoadRemark(const std::string& drawingPath);

// The boxes of the parts of the DXF drawing last loaded from drawingPath when it is a sheet of
// more than two groups of part geometry, in reading order; empty otherwise.
std::vector<vex::Box> SheetParts(const std::string& drawingPath);

// Whether the next DXF load recognises fillets and chamfers at the corners of contours.
void SetCornerFeatures(bool on);

// Writes the outputs the paths name (an empty path writes nothing) for the drawing last loaded
// from drawingPath and the dimensions now in the host, into the set's temporary files; they take
// their names when the set is committed.
bool AddDrawingOutputs(const std::string& drawingPath, const std::string& dxfPath,
                       const std::string& svgPath, const vex::Host& host,
                       drawingio::OutputFiles& files, std::string& error);

}  // namespace vexhost
