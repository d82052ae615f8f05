// The option names, taken from the plug-in's own table of options so that the two can never
// disagree about what a --set or a `reg set` may name.
#include "SettingsRegistry.h"
#include "TextUtf8.h"

#include <algorithm>

namespace vexhost {

namespace {

struct Option {
    const char* name;
    const wchar_t* defaultText;
};

const Option kOptions[] = {
#define MENSOR_SETTING(kind, name, text) {#name, text},
#include "settings/SettingsFields.def"
#undef MENSOR_SETTING
};

}  // namespace

const std::vector<std::string>& SettingNames() {
    static const std::vector<std::string> names = [] {
        std::vector<std::string> v;
        for (const Option& o : kOptions) v.push_back(o.name);
        return v;
    }();
    return names;
}

std::string SettingDefault(const std::string& name) {
    for (const Option& o : kOptions)
        if (name == o.name) return ToUtf8(o.defaultText);
    return {};
}

bool IsSettingName(const std::string& name) {
    // Read by the plug-in apart from its record: "0" keeps the callout texts where the slots
    // put them (vexhost dimension --placement as-placed).
    if (name == kPlacementSettingName) return true;
    // Likewise "0" for the method's dimensions alone (--complete off), and the hole table's
    // "0", "1" or auto (--hole-table).
    if (name == kCompleteSettingName || name == kHoleTableSettingName) return true;
    const auto& names = SettingNames();
    return std::find(names.begin(), names.end(), name) != names.end();
}

}  // namespace vexhost
