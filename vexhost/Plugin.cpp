// dlopen of the plug-in. The library is never closed: the plug-in keeps its settings record
// and pick state for the life of the process, as it does inside the real host, and a batch of
// runs registers the same library again with each fresh host.
#include "Plugin.h"

#include <dlfcn.h>

#include <cstdint>
#include <cstdlib>

#ifndef MENSOR_PLUGIN_PATH
#define MENSOR_PLUGIN_PATH "libmensor.so"
#endif

namespace vexhost {

std::string ResolvePluginPath(const std::string& given) {
    if (!given.empty()) return given;
    if (const char* env = std::getenv("VEX_PLUGIN"); env && *env) return env;
    return MENSOR_PLUGIN_PATH;
}

bool StartPlugin(const std::string& path, std::string& error) {
    using StartupFunc = int32_t (*)();
    dlerror();
    void* library = dlopen(path.c_str(), RTLD_NOW | RTLD_LOCAL);
    if (!library) {
        const char* why = dlerror();
        error = "cannot load the plug-in " + path + ": " + (why ? why : "unknown error");
        return false;
    }
    auto startup = reinterpret_cast<StartupFunc>(dlsym(library, "Startup"));
    if (!startup) {
        error = "the plug-in " + path + " has no Startup function";
        return false;
    }
    if (int32_t status = startup(); status != 0) {
        error = "the plug-in " + path + " could not register its command (Startup returned " +
                std::to_string(status) + ")";
        return false;
    }
    return true;
}

}  // namespace vexhost
