// Scene files: a drawing stated in JSON as the host holds it (segments with their elements,
// holes with their machining steps), read into the stand-in host. The format is described in
// docs/scene-format.md.
#pragma once

#include "drawingio/InputFiles.h"

#include "VexHost.h"

#include <nlohmann/json.hpp>

#include <optional>
#include <string>
#include <vector>

namespace vexhost {

// A drawing as the scene states it, checked and ready for the host. Hole segments are still
// indexes into segments; AddSceneToHost maps them to the ids the host hands out.
struct Scene {
    std::optional<double> textHeight;
    std::optional<double> scale;
    std::vector<vex::SegmentSpec> segments;
    std::vector<vex::HoleSpec> holes;
};

// Checks and converts a parsed scene. On failure error is "place: problem", the place written
// as a path into the document (segments[2].elements[0]).
bool ParseScene(const nlohmann::json& doc, Scene& scene, std::string& error);

// Reads and checks a scene file. On failure error is "path: place: problem".
bool ReadSceneFile(const std::string& path, Scene& scene, std::string& error,
                   uint64_t maxBytes = drawingio::kDefaultMaxInputBytes);

// Adds the segments (in order) and the holes to the host, and sets text height and scale
// where the scene gives them.
void AddSceneToHost(const Scene& scene, vex::Host& host);

// ReadSceneFile, then AddSceneToHost; the host is left untouched on failure.
bool LoadSceneJson(const std::string& path, vex::Host& host, std::string& error,
                   uint64_t maxBytes = drawingio::kDefaultMaxInputBytes);

}  // namespace vexhost
