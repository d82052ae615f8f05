// Loading a drawing file into the stand-in host, whatever its format: the loader is chosen by
// the file's extension. A new format is one more row in the table of Drawing.cpp.
#pragma once

#include "VexHost.h"

#include <string>
#include <vector>

namespace vexhost {

// Loads the drawing at path into host. On failure returns false with one English line in
// error naming the file and the place ("scene.json: segments[2]: ..."); the host may then
// hold part of the drawing.
bool LoadDrawing(const std::string& path, vex::Host& host, std::string& error);

// The range of a drawing's text height and scale (a scene's, or --text-height and --scale):
// the host's text height is their quotient, which stays finite and above zero.
inline constexpr double kLeastTextHeightOrScale = 1e-6;
inline constexpr double kMostTextHeightOrScale = 1e6;

// The extensions LoadDrawing knows, with their dot (".json").
std::vector<std::string> DrawingExtensions();

}  // namespace vexhost
