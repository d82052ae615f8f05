// The option names, taken from the plug-in's own table of options so that the two can never
// disagree about what a --set or a `reg set` may name.
#include "SettingsRegistry.h"
#include "TextUtf8.h"

#include <algorithm>
#include <cctype>
#include <cmath>
#include <cstdio>
#include <cstdlib>

namespace vexhost {

namespace {

enum class Kind { Integer, Boolean, Real, Text };

struct Option {
    const char* name;
    const wchar_t* defaultText;
    Kind kind;
};

constexpr Kind INT = Kind::Integer, BOOL = Kind::Boolean, BOOL0 = Kind::Boolean, FLAG = Kind::Boolean,
               REAL = Kind::Real, TEXT = Kind::Text;

const Option kOptions[] = {
#define MENSOR_SETTING(kind, name, text) {#name, text, kind},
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

std::string CheckSettingText(const std::string& name, const std::string& text) {
    const Option* option = nullptr;
    for (const Option& o : kOptions)
        if (name == o.name) option = &o;
    if (!option || (option->kind != Kind::Integer && option->kind != Kind::Real)) return {};
    // The plug-in reads the leading decimal number of the text; that number must be there and
    // lie in the option's range.
    size_t at = 0;
    while (at < text.size() && (text[at] == ' ' || text[at] == '\t')) ++at;
    size_t end = at;
    if (end < text.size() && (text[end] == '+' || text[end] == '-')) ++end;
    size_t digits = 0;
    while (end < text.size() && std::isdigit(static_cast<unsigned char>(text[end]))) ++end, ++digits;
    if (option->kind == Kind::Real && end < text.size() && text[end] == '.')
        for (++end; end < text.size() && std::isdigit(static_cast<unsigned char>(text[end])); ++end) ++digits;
    if (option->kind == Kind::Real && digits > 0 && end < text.size() && (text[end] == 'e' || text[end] == 'E')) {
        size_t exponent = end + 1;
        if (exponent < text.size() && (text[exponent] == '+' || text[exponent] == '-')) ++exponent;
        if (exponent < text.size() && std::isdigit(static_cast<unsigned char>(text[exponent]))) {
            end = exponent;
            while (end < text.size() && std::isdigit(static_cast<unsigned char>(text[end]))) ++end;
        }
    }
    const double most = option->kind == Kind::Real ? kMostSettingDistance : 2147483647.0;
    const double value = digits > 0 ? std::strtod(text.substr(at, end - at).c_str(), nullptr) : 0.0;
    if (digits == 0 || !std::isfinite(value) || std::fabs(value) > most) {
        char range[64];
        std::snprintf(range, sizeof range, "%.0f to %.0f", -most, most);
        return name + ": expected a number from " + range + ", found \"" + text + "\"";
    }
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
