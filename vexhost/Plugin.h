// Loading the plug-in library and entering it through its exported Startup, as the host does
// when it loads a plug-in command.
#pragma once

#include <string>

namespace vexhost {

// The library to load: the given path when there is one, else $VEX_PLUGIN, else the plug-in
// built together with vexhost.
std::string ResolvePluginPath(const std::string& given);

// Loads the library (once per process; later calls reuse it) and calls its Startup, which
// registers the command with the current host. False with one line in error when the library
// cannot be loaded, has no Startup, or Startup returns -1.
bool StartPlugin(const std::string& path, std::string& error);

}  // namespace vexhost
