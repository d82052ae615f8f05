// The JSON report of one run: every text the plug-in showed and every dimension left in the
// drawing, with the values the host measured. Its fields are described in
// docs/scene-format.md beside the scene format.
#pragma once

#include "VexHost.h"
#include "drawingio/Notes.h"

#include <nlohmann/json.hpp>

#include <string>

namespace vexhost {

using Report = nlohmann::ordered_json;

// {"messages": [...], "dimensions": [...]} of the host as it stands.
Report BuildReport(const vex::Host& host);

// The application name under which the plug-in leaves report entries on its segments.
inline constexpr wchar_t kPluginApplication[] = L"MENSOR";

// Each segment's data under kPluginApplication is a JSON object; each of its members is
// appended to the report's list of that name, in segment order (the plug-in's "holeTable"
// and "patterns"). Data that is not a JSON object is passed over.
void AddPluginEntries(const vex::Host& host, Report& report);

// One dimension as the report's "dimensions" list it.
Report DimensionReport(const vex::Host& host, const vex::Dimension& dim);
// [{"code", "text", "where"}, ...]: the report's "notes".
Report NotesJson(const drawingio::Notes& notes);

// Rounds to 1e-9 so that reports compare equal across builds; -0 becomes 0.
double RoundForReport(double value);

// The report as written to a file or the terminal: indented, UTF-8, ending in a newline.
std::string ReportText(const Report& report);

}  // namespace vexhost
