// Distances of the settings in a drawing's inches: see InchSpacing.h.
#include "InchSpacing.h"

#include "SettingsRegistry.h"
#include "drawingio/AsciiCase.h"
#include "drawingio/DrawingUnits.h"

#include <cmath>
#include <cstdio>
#include <cstdlib>

namespace vexhost {

namespace {

constexpr double kMillimetresPerInch = 25.4;

struct Option {
    const char* name;
    const wchar_t* defaultText;
};

// The option table with its defaults.
const Option kOptions[] = {
#define MENSOR_SETTING(kind, name, text) {#name, text},
#include "settings/SettingsFields.def"
#undef MENSOR_SETTING
};

bool IsDistance(const std::string& name) {
    return name == "mDimHeight" || name == "mDimGap" || name == "mNonDimGapDimType3";
}

// The leading number of a text, as the plug-in reads a REAL value; 0 when there is none.
double LeadingNumber(const std::string& text) { return std::strtod(text.c_str(), nullptr); }

std::string Shown(double v) {
    char buf[32];
    std::snprintf(buf, sizeof buf, "%.6g", v);
    return buf;
}

std::string Narrow(const wchar_t* text) {
    std::string s;
    for (; *text; ++text) s.push_back(static_cast<char>(*text));
    return s;
}

}  // namespace

std::vector<std::pair<std::string, std::string>> InchSpacing(
    const drawingio::DxfDrawing& drawing, const std::vector<std::pair<std::string, std::string>>& given,
    drawingio::Notes& notes) {
    std::vector<std::pair<std::string, std::string>> set;
    if (std::fabs(drawingio::MillimetresPerUnit(drawing) - kMillimetresPerInch) > 1e-9) return set;
    std::string shown;
    for (const Option& d : kOptions) {
        if (!IsDistance(d.name)) continue;
        bool byUser = false;
        for (const auto& [name, text] : given)
            byUser = byUser || drawingio::AsciiLower(name) == drawingio::AsciiLower(d.name);
        if (byUser) continue;
        std::string text, error;
        if (GetSettingValue(d.name, text, error) != Lookup::Found) text = Narrow(d.defaultText);
        const double inches = LeadingNumber(text) / kMillimetresPerInch;
        set.emplace_back(d.name, Shown(inches));
        shown += (shown.empty() ? "" : ", ") + std::string(d.name) + " " + Shown(inches);
    }
    if (!set.empty())
        drawingio::AddNote(notes, "inch-spacing",
                           "the drawing is in inches: the settings' distances in millimetres are "
                           "taken in inches for this run (" + shown + ")",
                           drawing.path);
    return set;
}

}  // namespace vexhost
