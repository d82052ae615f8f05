// Fuzzes vexhost's scene reader: JSON parsing, the scene's checks, and adding it to the host.
#include "SceneJson.h"

#include <cstddef>
#include <cstdint>
#include <string>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    nlohmann::json doc = nlohmann::json::parse(data, data + size, nullptr, false);
    if (doc.is_discarded()) return 0;
    vexhost::Scene scene;
    std::string error;
    if (!vexhost::ParseScene(doc, scene, error)) return 0;
    vex::ResetHost();
    vexhost::AddSceneToHost(scene, vex::TheHost());
    return 0;
}
