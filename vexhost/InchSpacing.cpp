// Distances of the settings in a drawing's inches: see InchSpacing.h.
#include "InchSpacing.h"

#include "SettingsRegistry.h"
#include "drawingio/DrawingUnits.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>

namespace vexhost {

namespace {

constexpr double kMillimetresPerInch = 25.4;
const char* const kDistances[] = {"mNonDimGapDimType3", "mDimHeight", "mDimGap"};

std::string Shown(double v) {
    char buf[32];
    std::snprintf(buf, sizeof buf, "%.6g", v);
    return buf;
}

}  // namespace

std::vector<std::pair<std::string, std::string>> InchSpacing(
    const drawingio::DxfDrawing& drawing, const std::vector<std::pair<std::string, std::string>>& given,
    drawingio::Notes& notes, double enlargement) {
    std::vector<std::pair<std::string, std::string>> set;
    const bool inches = std::fabs(drawingio::MillimetresPerUnit(drawing) - kMillimetresPerInch) <= 1e-9;
    if (!(enlargement > 1.0) || !std::isfinite(enlargement)) enlargement = 1.0;
    if (!inches && enlargement == 1.0) return set;
    const double divisor = (inches ? kMillimetresPerInch : 1.0) * enlargement;
    std::string shown;
    for (const char* name : kDistances) {
        // The names were checked against the option table: the user's spelling is the table's.
        if (std::any_of(given.begin(), given.end(), [&](const auto& g) { return g.first == name; }))
            continue;
        std::string text, error;
        if (GetSettingValue(name, text, error) != Lookup::Found) text = SettingDefault(name);
        // The leading number, as the plug-in reads a real value; 0 when there is none.
        const double value = std::strtod(text.c_str(), nullptr) / divisor;
        set.emplace_back(name, Shown(value));
        shown += (shown.empty() ? "" : ", ") + std::string(name) + " " + Shown(value);
    }
    if (set.empty()) return set;
    if (enlargement == 1.0)
        drawingio::AddNote(notes, "inch-spacing",
                           "the drawing is in inches: the settings' distances in millimetres are "
                           "taken in inches for this run (" + shown + ")",
                           drawing.path);
    else
        drawingio::AddNote(notes, "enlarged-spacing",
                           "the part is drawn to be plotted " + Shown(enlargement) +
                               ":1: the settings' distances in millimetres are taken on that paper" +
                               (inches ? ", in inches," : "") + " for this run (" + shown + ")",
                           drawing.path);
    return set;
}

}  // namespace vexhost
