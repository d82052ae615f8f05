// Building the report from the host's read-back lists. Each dimension kind has its own writer
// of the fields that kind carries; the common fields come first in every entry.
#include "Report.h"

#include "TextUtf8.h"

#include "drawingio/DimensionGraphics.h"

#include <cmath>
#include <cstdio>

namespace vexhost {

namespace {

Report PointJson(double x, double y) { return Report::array({RoundForReport(x), RoundForReport(y)}); }

// The field "line" is the coordinate at which the dimension line stands: an x for a vertical
// dimension, a y otherwise. With offset 5, x1 = 10 at 90 degrees gives 5, and y1 = 10 at 0 degrees
// gives 15.
void AddLinear(const vex::Dimension& dim, Report& out) {
    const DimLineData& d = dim.line;
    // Exactly 45 or 135 degrees counts as horizontal, because the comparison is strict.
    bool vertical = std::fabs(d.angle - 90.0) < 45.0;
    out["p1"] = PointJson(d.x1, d.y1);
    out["p2"] = PointJson(d.x2, d.y2);
    out["angle"] = RoundForReport(d.angle);
    out["offset"] = RoundForReport(d.offset);
    out["line"] = RoundForReport(vertical ? d.x1 - d.offset : d.y1 + d.offset);
    out["value"] = RoundForReport(dim.value);
}

void AddOrdinate(const vex::Dimension& dim, Report& out) {
    const DimPointData& d = dim.point;
    out["origin"] = PointJson(d.ox, d.oy);
    out["point"] = PointJson(d.px, d.py);
    out["angle"] = RoundForReport(d.angle);
    out["offset"] = RoundForReport(d.offset);
    out["value"] = RoundForReport(dim.value);
}

// Where the slot search put the callout's text, before the texts were arranged.
void AddPlaced(const vex::Dimension& dim, Report& out) {
    // The field is left out, not set to null, when the dimension has no such position.
    if (dim.placed) out["placed"] = PointJson(dim.placed->x, dim.placed->y);
}

void AddChamfer(const vex::Dimension& dim, Report& out) {
    out["element"] = dim.chamfer.element;
    out["text"] = PointJson(dim.chamfer.textX, dim.chamfer.textY);
    AddPlaced(dim, out);
    out["value"] = RoundForReport(dim.value);
}

void AddRadiusLike(const vex::Dimension& dim, Report& out) {
    out["element"] = dim.radius.element;
    out["text"] = PointJson(dim.radius.textX, dim.radius.textY);
    AddPlaced(dim, out);
    out["value"] = RoundForReport(dim.value);
}

void AddHole(const vex::Dimension& dim, Report& out) {
    const DimHoleData& d = dim.hole;
    out["element"] = d.element;
    out["start"] = PointJson(d.startX, d.startY);
    out["text"] = PointJson(d.textX, d.textY);
    AddPlaced(dim, out);
    out["value"] = RoundForReport(dim.value);
    out["label"] = ToUtf8(dim.label);
}

// Unlike the other kinds, a note carries no "value", just its label.
void AddNote(const vex::Dimension& dim, Report& out) {
    const DimNoteData& d = dim.callout;
    out["element"] = d.element;
    out["start"] = PointJson(d.startX, d.startY);
    out["text"] = PointJson(d.textX, d.textY);
    AddPlaced(dim, out);
    out["label"] = ToUtf8(dim.label);
}

}  // namespace

Report DimensionReport(const vex::Host& host, const vex::Dimension& dim, const drawingio::DimSizes* sizes) {
    Report out = Report::object();
    out["kind"] = vex::DimensionKindName(dim.kind);
    out["id"] = dim.id;
    // Set to null here so that the key keeps its place: the report type preserves insertion order,
    // and AddWrittenPlaces later overwrites the value where it stands. The same holds for
    // "layerName".
    out["handle"] = nullptr;
    out["segment"] = dim.segment;
    out["layer"] = host.LayerOfDimension(dim);
    out["layerName"] = nullptr;
    out["decimals"] = dim.decimals ? Report(*dim.decimals) : Report(nullptr);
    out["note"] = ToUtf8(dim.note);
    if (!dim.noteAfter.empty()) out["noteAfter"] = ToUtf8(dim.noteAfter);
    out["mark"] = dim.mark;
    // What the sheet shows: count, sign and value as drawn ("2-C5.00", "4-Ø6.6").
    out["shownText"] = drawingio::Utf8FromWide(
        drawingio::GraphicOf(host, dim, sizes ? *sizes : drawingio::SizesOfHost(host)).label.text);
    // The common fields are complete by now; each writer appends its own after them.
    switch (dim.kind) {
    case vex::DimensionKind::Linear: AddLinear(dim, out); break;
    case vex::DimensionKind::Ordinate: AddOrdinate(dim, out); break;
    case vex::DimensionKind::Chamfer: AddChamfer(dim, out); break;
    case vex::DimensionKind::Radius:
    case vex::DimensionKind::Diameter: AddRadiusLike(dim, out); break;
    case vex::DimensionKind::Hole: AddHole(dim, out); break;
    case vex::DimensionKind::Note: AddNote(dim, out); break;
    }
    return out;
}

void AddWrittenPlaces(Report& dimensions, const std::vector<drawingio::WrittenDimension>& written,
                      const drawingio::TextDecoder& decoder) {
    // Holds pointers into written, which stays unchanged during the call. If an id occurs twice,
    // emplace keeps the first.
    std::unordered_map<int32_t, const drawingio::WrittenDimension*> byId;
    for (const drawingio::WrittenDimension& w : written) byId.emplace(w.id, &w);
    for (Report& entry : dimensions) {
        auto it = byId.find(entry.value("id", -1));
        // A dimension that was not written keeps its nulls.
        if (it == byId.end()) continue;
        const drawingio::WrittenDimension& w = *it->second;
        entry["handle"] = w.handle.empty() ? Report(nullptr) : Report(w.handle);
        entry["layerName"] = drawingio::Utf8FromWide(drawingio::DecodeDxfText(w.layer, decoder, false));
    }
}

// For example, 0.30000000000000004 becomes 0.3, and -1e-12 rounds to -0 and then becomes 0.
// Infinities and NaN pass through unchanged, and the JSON writer prints them as null.
double RoundForReport(double value) {
    if (!std::isfinite(value)) return value;
    // Past 1e6 the scaled value would lose digits of its own; such values are kept as they are.
    if (std::fabs(value) < 1e6) value = std::round(value * 1e9) / 1e9;
    // The comparison holds for -0 too, so both zeros leave as plain 0.
    return value == 0.0 ? 0.0 : value;
}

Report BuildReport(const vex::Host& host, const drawingio::DimSizes* sizes) {
    Report report = Report::object();
    Report messages = Report::array();
    for (const vex::Message& m : host.Messages())
        messages.push_back(Report{{"channel", vex::ChannelName(m.channel)}, {"text", ToUtf8(m.text)}});
    Report dimensions = Report::array();
    // Settled once for the whole list, so that DimensionReport does not ask the host again for
    // each dimension.
    const drawingio::DimSizes shown = sizes ? *sizes : drawingio::SizesOfHost(host);
    for (const vex::Dimension& dim : host.Dimensions()) dimensions.push_back(DimensionReport(host, dim, &shown));
    report["messages"] = std::move(messages);
    report["dimensions"] = std::move(dimensions);
    // Comes last, so that "messages" and "dimensions" lead the report and already exist as lists
    // when the plug-in's members are merged in.
    AddPluginEntries(host, report);
    return report;
}

void AddPluginEntries(const vex::Host& host, Report& report) {
    for (int32_t segment : host.SegmentsWithAppData(kPluginApplication)) {
        const std::optional<std::wstring> data = host.AppDataOf(segment, kPluginApplication);
        if (!data) continue;
        // With exceptions turned off, malformed text yields a discarded value, which the object
        // test below then skips.
        Report entry = Report::parse(ToUtf8(*data), nullptr, false);
        if (!entry.is_object()) continue;
        for (auto& [key, value] : entry.items()) {
            // Indexing creates a missing key as null, which the next line turns into a list. Two
            // segments that each hold a "patterns" member thus give one list of two entries; a
            // member that is itself an array is appended as a single entry.
            Report& list = report[key];
            if (!list.is_array()) list = Report::array();
            list.push_back(value);
        }
    }
}

Report NotesJson(const drawingio::Notes& notes) {
    Report out = Report::array();
    for (const drawingio::Note& n : notes)
        out.push_back(Report{{"code", n.code}, {"text", n.text}, {"where", n.where}});
    return out;
}

std::string ReportText(const Report& report) {
    // Non-ASCII characters such as Ø are written as they are, and invalid UTF-8 is replaced
    // instead of making the dump throw.
    return report.dump(2, ' ', false, nlohmann::json::error_handler_t::replace) + "\n";
}

}  // namespace vexhost
