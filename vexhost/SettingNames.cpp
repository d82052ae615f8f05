// The option names, taken from the plug-in's own table of options so that the two can never
// disagree about what a --set or a `reg set` may name.
#include "SettingsRegistry.h"

#include <algorithm>

namespace vexhost {

const std::vector<std::string>& SettingNames() {
    static const std::vector<std::string> names = {
#define MENSOR_SETTING(kind, name, text) #name,
#include "settings/SettingsFields.def"
#undef MENSOR_SETTING
    };
    return names;
}

bool IsSettingName(const std::string& name) {
    // Read by the plug-in apart from its record: "0" keeps the callout texts where the slots
    // put them (vexhost dimension --placement as-placed).
    if (name == kPlacementSettingName) return true;
    const auto& names = SettingNames();
    return std::find(names.begin(), names.end(), name) != names.end();
}

}  // namespace vexhost
