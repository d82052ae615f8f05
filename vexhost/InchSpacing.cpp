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

// Turns stored settings into name and value pairs for one run, when the drawing's unit or plotted
// size makes the stored values unsuitable. Distances are rescaled by unit and paper scale; decimal
// places depend on the unit alone and grow by one for inches. Both functions pass over names the
// user gave, read the stored value or else its default, and add one note when they return
// something. The settings themselves are only read, so the pairs take effect only when the caller
// applies them.
constexpr double kMillimetresPerInch = 25.4;
const char* const kDistances[] = {"mNonDimGapDimType3", "mDimHeight", "mDimGap"};

// Six significant digits without trailing zeros: 5 mm in inches, 0.19685039..., becomes "0.19685".
// The note shows the same text that the run is given.
std::string Shown(double v) {
    char buf[32];
    std::snprintf(buf, sizeof buf, "%.6g", v);
    return buf;
}

}  // namespace

std::vector<std::pair<std::string, std::string>> InchSpacing(
    const drawingio::DxfDrawing& drawing, const std::vector<std::pair<std::string, std::string>>& given,
    drawingio::Notes& notes, const drawingio::DrawingScale& scale) {
    std::vector<std::pair<std::string, std::string>> set;
    // A zero, negative, infinite or NaN scale counts as 1, that is, millimetres or plotted at its
    // size.
    const double mm = scale.millimetresPerUnit > 0 && std::isfinite(scale.millimetresPerUnit) ? scale.millimetresPerUnit : 1.0;
    const double paper = scale.paperScale > 0 && std::isfinite(scale.paperScale) ? scale.paperScale : 1.0;
    const bool inches = std::fabs(mm - kMillimetresPerInch) <= 1e-9;
    if (mm == 1.0 && paper == 1.0) return set;
    // For inches plotted 1:2 the divisor is 25.4 / 2 = 12.7, so a stored 10 becomes 0.787402
    // inches: 20 mm in the drawing, 10 mm on the paper.
    const double divisor = mm / paper;
    std::string shown;
    for (const char* name : kDistances) {
        // The names were checked against the option table: the user's spelling is the table's.
        if (std::any_of(given.begin(), given.end(), [&](const auto& g) { return g.first == name; }))
            continue;
        std::string text, error;
        // Any lookup other than Found falls back to the default; its error text is dropped and the
        // run goes on.
        if (GetSettingValue(name, text, error) != Lookup::Found) text = SettingDefault(name);
        // The leading number, as the plug-in reads a real value; 0 when there is none.
        const double value = std::strtod(text.c_str(), nullptr) / divisor;
        set.emplace_back(name, Shown(value));
        shown += (shown.empty() ? "" : ", ") + std::string(name) + " " + Shown(value);
    }
    // The user gave every distance, so nothing changes and no note is due.
    if (set.empty()) return set;
    const std::string units = inches ? "inches" : "the drawing's units";
    // The note tells enlargement from reduction by the paper scale: 0.5 reads "2:1" and 2 reads
    // "1:2". With either, the unit is named only when it is not the millimetre.
    if (paper == 1.0)
        drawingio::AddNote(notes, "inch-spacing",
                           (inches ? std::string("the drawing is in inches")
                                   : "the drawing is in units of " + Shown(mm) + " mm") +
                               ": the settings' distances in millimetres are taken in " + units +
                               " for this run (" + shown + ")",
                           drawing.path);
    else if (paper < 1.0)
        drawingio::AddNote(notes, "enlarged-spacing",
                           "the part is drawn to be plotted " + Shown(1.0 / paper) +
                               ":1: the settings' distances in millimetres are taken on that paper" +
                               (inches ? ", in inches," : mm != 1.0 ? ", in the drawing's units," : "") +
                               " for this run (" + shown + ")",
                           drawing.path);
    else
        drawingio::AddNote(notes, "reduced-spacing",
                           "the part is drawn to be plotted 1:" + Shown(paper) +
                               ": the settings' distances in millimetres are taken on that paper" +
                               (inches ? ", in inches," : mm != 1.0 ? ", in the drawing's units," : "") +
                               " for this run (" + shown + ")",
                           drawing.path);
    return set;
}

std::vector<std::pair<std::string, std::string>> InchDecimals(
    const drawingio::DxfDrawing& drawing, const std::vector<std::pair<std::string, std::string>>& given,
    drawingio::Notes& notes, const drawingio::DrawingScale& scale) {
    std::vector<std::pair<std::string, std::string>> set;
    // The paper scale is not consulted: plotting larger or smaller does not change the measured
    // values that the decimals show.
    if (std::fabs(scale.millimetresPerUnit - kMillimetresPerInch) > 1e-9) return set;
    constexpr int kMostDecimals = 8;
    std::string shown;
    // Index 0 is the name without a number, so the loop covers m_DecimalPlace and then
    // m_DecimalPlace1 to m_DecimalPlace10, each judged by its own stored value.
    for (int k = 0; k <= 10; ++k) {
        const std::string name = k == 0 ? "m_DecimalPlace" : "m_DecimalPlace" + std::to_string(k);
        if (std::any_of(given.begin(), given.end(), [&](const auto& g) { return g.first == name; })) continue;
        std::string text, error;
        if (GetSettingValue(name, text, error) != Lookup::Found) text = SettingDefault(name);
        // The leading number, as the plug-in reads an integer; 0 when there is none.
        const long places = std::strtol(text.c_str(), nullptr, 10);
        // A negative count, or one already at 8 or more, stays as the settings have it. So 7
        // becomes 8, the highest value set here, and 2 becomes 3.
        if (places < 0 || places >= kMostDecimals) continue;
        set.emplace_back(name, std::to_string(places + 1));
        // Only the unnumbered setting is quoted in the note. When the user gave it or its value
        // was passed over, shown stays empty and the note goes without its parenthesis.
        if (k == 0) shown = name + " " + std::to_string(places + 1);
    }
    if (!set.empty())
        drawingio::AddNote(notes, "inch-decimals",
                           "the drawing is in inches: one decimal place more than the settings' for this run" +
                               (shown.empty() ? std::string() : " (" + shown + ", the holes' likewise)"),
                           drawing.path);
    return set;
}

}  // namespace vexhost
