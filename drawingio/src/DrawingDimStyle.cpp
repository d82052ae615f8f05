// Reads the drawing's current dimension style: the DIMSTYLE entry the header names (else
// STANDARD), and every $DIM* header variable, which holds what the drawing's dimensions are
// drawn with now and goes over the entry, unless the drawing's own dimensions show it stale.
#include "drawingio/DrawingDimStyle.h"
#include "drawingio/AsciiCase.h"
#include "drawingio/DxfTokenizer.h"

#include <cctype>
#include <cmath>

namespace drawingio {

namespace {

struct Variable {
    int code;
    const char* name;
};

// The DIMSTYLE groups and the header variables they stand for.
constexpr Variable kVariables[] = {
    {3, "$DIMPOST"},    {4, "$DIMAPOST"},   {40, "$DIMSCALE"},  {41, "$DIMASZ"},    {42, "$DIMEXO"},
    {43, "$DIMDLI"},    {44, "$DIMEXE"},    {45, "$DIMRND"},    {46, "$DIMDLE"},    {47, "$DIMTP"},
    {48, "$DIMTM"},     {49, "$DIMFXL"},    {140, "$DIMTXT"},   {141, "$DIMCEN"},   {142, "$DIMTSZ"},
    {143, "$DIMALTF"},  {144, "$DIMLFAC"},  {145, "$DIMTVP"},   {146, "$DIMTFAC"},  {147, "$DIMGAP"},
    {148, "$DIMALTRND"}, {71, "$DIMTOL"},   {72, "$DIMLIM"},    {73, "$DIMTIH"},    {74, "$DIMTOH"},
    {75, "$DIMSE1"},    {76, "$DIMSE2"},    {77, "$DIMTAD"},    {78, "$DIMZIN"},    {79, "$DIMAZIN"},
    {170, "$DIMALT"},   {171, "$DIMALTD"},  {172, "$DIMTOFL"},  {173, "$DIMSAH"},   {174, "$DIMTIX"},
    {175, "$DIMSOXD"},  {176, "$DIMCLRD"},  {177, "$DIMCLRE"},  {178, "$DIMCLRT"},  {179, "$DIMADEC"},
    {270, "$DIMUNIT"},  {271, "$DIMDEC"},   {272, "$DIMTDEC"},  {273, "$DIMALTU"},  {274, "$DIMALTTD"},
    {275, "$DIMAUNIT"}, {276, "$DIMFRAC"},  {277, "$DIMLUNIT"}, {278, "$DIMDSEP"},  {279, "$DIMTMOVE"},
    {280, "$DIMJUST"},  {281, "$DIMSD1"},   {282, "$DIMSD2"},   {283, "$DIMTOLJ"},  {284, "$DIMTZIN"},
    {285, "$DIMALTZ"},  {286, "$DIMALTTZ"}, {287, "$DIMFIT"},   {288, "$DIMUPT"},   {289, "$DIMATFIT"},
    {371, "$DIMLWD"},   {372, "$DIMLWE"},
};

const DimStyleEntry* CurrentEntry(const DxfDrawing& d) {
    for (const DimStyleEntry& s : d.dimstyles)
        if (!d.dimstyleVar.empty() && AsciiUpper(s.name) == AsciiUpper(d.dimstyleVar)) return &s;
    for (const DimStyleEntry& s : d.dimstyles)
        if (AsciiUpper(s.name) == "STANDARD") return &s;
    return nullptr;
}

std::string NameOfHandle(const std::vector<TableEntry>& table, const std::string& handle) {
    for (const TableEntry& e : table)
        if (!handle.empty() && AsciiUpper(e.handle) == AsciiUpper(handle)) return e.name;
    return {};
}

// The separator of "digits, point or comma, digits" in the texts of the blocks of the model
// space's measured dimensions, the one met most often.
std::optional<char> ShownSeparator(const DxfDrawing& d) {
    int points = 0, commas = 0;
    for (uint32_t i = d.modelFirst; i < d.modelFirst + d.modelCount; ++i) {
        const RawEntity& e = d.entities[i];
        if (e.kind != EntityKind::Dimension || !e.measured || e.own || e.name < 0) continue;
        const Block* b = d.FindBlock(e.name);
        for (uint32_t k = 0; b && k < b->count; ++k) {
            const RawEntity& t = d.entities[b->first + k];
            if (t.kind != EntityKind::Text || t.text < 0) continue;
            const std::string& s = d.texts[static_cast<size_t>(t.text)];
            for (size_t j = 1; j + 1 < s.size(); ++j)
                if ((s[j] == '.' || s[j] == ',') && std::isdigit(static_cast<unsigned char>(s[j - 1])) &&
                    std::isdigit(static_cast<unsigned char>(s[j + 1])))
                    ++(s[j] == '.' ? points : commas);
        }
    }
    if (points + commas == 0) return std::nullopt;
    return commas > points ? ',' : '.';
}

}  // namespace

const char* DimVariableOfCode(int code) {
    for (const Variable& v : kVariables)
        if (v.code == code) return v.name;
    return nullptr;
}

std::optional<long> DrawingDimStyle::Int(int code) const {
    auto it = groups.find(code);
    if (it == groups.end()) return std::nullopt;
    auto n = ParseInteger(it->second);
    if (!n) {
        auto r = ParseReal(it->second);  // some writers put reals into integer groups
        if (!r || !std::isfinite(*r) || std::fabs(*r) > 1e9) return std::nullopt;
        return static_cast<long>(*r);
    }
    if (*n < -1000000000 || *n > 1000000000) return std::nullopt;
    return static_cast<long>(*n);
}

std::optional<double> DrawingDimStyle::Real(int code) const {
    auto it = groups.find(code);
    if (it == groups.end()) return std::nullopt;
    auto r = ParseReal(it->second);
    if (!r || !std::isfinite(*r)) return std::nullopt;
    return *r;
}

int DrawingDimStyle::Colour(int code) const {
    const long c = Int(code).value_or(0);
    return c >= 0 && c <= 256 ? static_cast<int>(c) : 0;
}

char DrawingDimStyle::Separator() const {
    const long sep = Int(278).value_or('.');
    return sep > 32 && sep < 127 && !std::isdigit(static_cast<int>(sep)) && sep != '-' ? static_cast<char>(sep) : '.';
}

DrawingDimStyle DimStyleOfDrawing(const DxfDrawing& d) {
    // The settings as the current style entry states them, and as the header does.
    DrawingDimStyle entry, header;
    entry.entry = header.entry = CurrentEntry(d);
    if (entry.entry) {
        for (const auto& [code, value] : entry.entry->groups) {
            switch (code) {
            // R12 names the arrow blocks; later versions point at their block records.
            case 5: entry.arrowBlock = value; break;
            case 6: entry.firstArrowBlock = value; break;
            case 7: entry.secondArrowBlock = value; break;
            case 340: entry.textStyle = NameOfHandle(d.textStyles, value); break;
            case 341: entry.leaderArrowBlock = NameOfHandle(d.blockRecords, value); break;
            case 342: entry.arrowBlock = NameOfHandle(d.blockRecords, value); break;
            case 343: entry.firstArrowBlock = NameOfHandle(d.blockRecords, value); break;
            case 344: entry.secondArrowBlock = NameOfHandle(d.blockRecords, value); break;
            default:
                if (DimVariableOfCode(code)) entry.groups[code] = value;
                break;
            }
        }
    }
    std::optional<std::string> arrow, first, second, leader, text;
    for (const HeaderVariable& v : d.dimVariables) {
        if (v.values.empty()) continue;
        const std::string& value = v.values.front().second;
        if (v.name == "$DIMBLK") arrow = value;
        else if (v.name == "$DIMBLK1") first = value;
        else if (v.name == "$DIMBLK2") second = value;
        else if (v.name == "$DIMLDRBLK") leader = value;
        else if (v.name == "$DIMTXSTY") text = value;
        else
            for (const Variable& known : kVariables)
                if (v.name == known.name) header.groups[known.code] = value;
    }
    // The header holds what the drawing's dimensions are drawn with now, and goes first; but
    // where the drawing's own dimensions show the separator of the style and not the header's,
    // the header is a writer's leftover and the style goes first.
    const std::optional<char> shown = ShownSeparator(d);
    const auto separatorOf = [](const DrawingDimStyle& s) { return s.Int(278).value_or('.') == ',' ? ',' : '.'; };
    const bool styleFirst = entry.entry && shown && separatorOf(header) != *shown && separatorOf(entry) == *shown;
    DrawingDimStyle style = entry;
    if (styleFirst) {
        for (const auto& [code, value] : header.groups) style.groups.emplace(code, value);
    } else {
        for (const auto& [code, value] : header.groups) style.groups[code] = value;
        if (arrow) style.arrowBlock = *arrow;
        if (first) style.firstArrowBlock = *first;
        if (second) style.secondArrowBlock = *second;
        if (leader) style.leaderArrowBlock = *leader;
        if (text) style.textStyle = *text;
    }
    if (style.arrowBlock.empty() && arrow) style.arrowBlock = *arrow;
    if (style.textStyle.empty() && text) style.textStyle = *text;
    style.shownSeparator = shown;
    if (shown) style.groups[278] = std::to_string(static_cast<int>(*shown));
    // A separator that only the style entry states, with the header silent and no dimension of
    // the drawing showing it, is its writer's default, not the draughtsman's choice: dxflib
    // (OpenSCAD's exports, among others) writes a comma into every style it makes, and
    // LibreCAD shows such a drawing's dimensions with a point.
    if (!shown && header.groups.count(278) == 0 && style.groups.count(278) != 0) style.groups[278] = "46";
    return style;
}

}  // namespace drawingio
