// The table of drawing formats by extension. Extensions compare without regard to case, as
// drawings often come from systems that write SCENE.JSON or PART.DXF.
#include "Drawing.h"

#include "DrawingOutputs.h"
#include "SceneJson.h"
#include "drawingio/AsciiCase.h"

#include <algorithm>
#include <cctype>
#include <filesystem>

namespace vexhost {

namespace {

using Loader = bool (*)(const std::string& path, const LoadOptions& options, vex::Host& host,
                       LoadedDrawing& loaded, drawingio::Notes& notes, std::string& error);

// Only the size limit of the options applies to a scene. The loaded drawing is left as LoadDrawing
// reset it: fromDxf stays false, and by that the writers know to draw from the host.
bool LoadScene(const std::string& path, const LoadOptions& options, vex::Host& host, LoadedDrawing&,
               drawingio::Notes&, std::string& error) {
    return LoadSceneJson(path, host, error, options.maxInputBytes);
}

struct Format {
    const char* extension;
    Loader load;
};

// Extensions stand here in lower case with their dot, since the lowered extension of the path is
// compared to them exactly. Row order is also the order in the error line and in
// DrawingExtensions.
constexpr Format kFormats[] = {
    {".json", LoadScene},
    {".dxf", LoadDxfDrawing},
};

// Only the last extension counts: "a.json.DXF" gives ".dxf". A name without one gives an empty
// string, which matches no row.
std::string LowerExtension(const std::string& path) {
    return drawingio::AsciiLower(std::filesystem::path(path).extension().string());
}

}  // namespace

bool LoadDrawing(const std::string& path, const LoadOptions& options, vex::Host& host,
                 LoadedDrawing& loaded, drawingio::Notes& notes, std::string& error) {
    // A reused value must not carry over shapes or parts of an earlier drawing. The path is set
    // here because the loaders do not set it.
    loaded = LoadedDrawing{};
    loaded.path = path;
    std::string ext = LowerExtension(path);
    for (const Format& format : kFormats)
        if (ext == format.extension) return format.load(path, options, host, loaded, notes, error);
    std::string known;
    for (const Format& format : kFormats) known += (known.empty() ? "" : ", ") + std::string(format.extension);
    error = path + ": unknown drawing format \"" + ext + "\" (known: " + known + ")";
    return false;
}

std::vector<std::string> DrawingExtensions() {
    std::vector<std::string> out;
    for (const Format& format : kFormats) out.emplace_back(format.extension);
    return out;
}

}  // namespace vexhost
