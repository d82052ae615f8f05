// The JSON report of one run: every text the plug-in showed and every dimension left in the
// drawing, with the values the host measured. Its fields are described in
// docs/scene-format.md beside the scene format.
#pragma once

#include "VexHost.h"
#include "drawingio/DimensionGraphics.h"
#include "drawingio/DxfWriter.h"
#include "drawingio/Notes.h"
#include "drawingio/TextCodec.h"

#include <nlohmann/json.hpp>

#include <string>
#include <unordered_map>
#include <vector>

namespace vexhost {

using Report = nlohmann::ordered_json;

// The report's version: fields are added within a version; a field that goes away or changes
// its meaning raises it. docs/report.schema.json describes this version.
inline constexpr int kReportVersion = 1;

// The application name under which the plug-in leaves report entries on its segments.
inline constexpr wchar_t kPluginApplication[] = L"MENSOR";

// Each segment's data under kPluginApplication is a JSON object; each of its members is
// appended to the report's list of that name, in segment order (the plug-in's "holeTable"
// and "patterns"). Data that is not a JSON object is passed over.
void AddPluginEntries(const vex::Host& host, Report& report);

// {"messages": [...], "dimensions": [...]} of the host as it stands. Shown texts are drawn with
// sizes (the drawing's separator and zeros), else with the host's.
Report BuildReport(const vex::Host& host, const drawingio::DimSizes* sizes = nullptr);

// One dimension as the report's "dimensions" list it; its "handle" and "layerName" are null
// until AddWrittenPlaces gives them.
Report DimensionReport(const vex::Host& host, const vex::Dimension& dim, const drawingio::DimSizes* sizes = nullptr);
// Gives each entry of a "dimensions" list the handle and DXF layer name (UTF-8, read in the
// drawing's code page by decoder) of the dimension of its id in the written DXF.
void AddWrittenPlaces(Report& dimensions, const std::vector<drawingio::WrittenDimension>& written,
                      const drawingio::TextDecoder& decoder);
// [{"code", "text", "where"}, ...]: the report's "notes".
Report NotesJson(const drawingio::Notes& notes);

// Rounds to 1e-9 so that reports compare equal across builds; -0 becomes 0.
double RoundForReport(double value);

// The report as written to a file or the terminal: indented, UTF-8, ending in a newline.
std::string ReportText(const Report& report);

}  // namespace vexhost
