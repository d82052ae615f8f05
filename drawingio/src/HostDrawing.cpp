// Puts a DXF drawing into the host: runs the recognition steps (drawingio/src/reading/) over the
// world-coordinate shapes in their one order, and holds the names and texts of hole steps.
#include "drawingio/HostDrawing.h"
#include "drawingio/AsciiCase.h"

#include "reading/Reading.h"

#include <cctype>
#include <cstdio>
#include <unordered_map>

namespace drawingio {

namespace {

// Three decimals at most, with trailing zeros cut: 12.5 goes through "12.500" to "12.5", and 10
// through "10.000" to "10". The zero of 10 survives because the cutting stops at the decimal
// point, which is then dropped on its own.
std::string FormatDiameter(double d) {
    char buf[64];
    std::snprintf(buf, sizeof buf, "%.3f", d);
    std::string s = buf;
    while (!s.empty() && s.back() == '0') s.pop_back();
    if (!s.empty() && s.back() == '.') s.pop_back();
    return s;
}

// The hundreds digit picks the label: 501 gives 501 / 100 - 1 = 4, so "C'B". Codes 101 to 199 land
// on the empty first entry, and exact hundreds such as 500 get no label. The range check keeps the
// index within the nine entries.
const wchar_t* KindLabel(int32_t code) {
    static const wchar_t* const kLabels[] = {L"",   L"보링", L"리머", L"탭", L"C'B",
                                             L"JG", L"JB",   L"WC",   L"MC"};
    if (code >= 1001 && code <= 1099) return L"장공";
    if (code < 101 || code > 999 || code % 100 == 0) return L"";
    return kLabels[code / 100 - 1];
}

}  // namespace

bool IsHoleLayer(const std::string& layer) { return AsciiUpper(layer).rfind("HOLE", 0) == 0; }

int32_t MachiningCodeOfLayer(const std::string& layer) {
    // Starts past the four letters that IsHoleLayer matches, so "HOLE-201A" yields 201. A name
    // with no digit after them counts as 101.
    size_t i = 4;
    while (i < layer.size() && !std::isdigit(static_cast<unsigned char>(layer[i]))) ++i;
    if (i >= layer.size()) return 101;
    int64_t v = 0;
    // Stopping once v reaches 100000000 limits the result to nine digits, which still fits
    // int32_t.
    while (i < layer.size() && std::isdigit(static_cast<unsigned char>(layer[i])) && v < 100000000)
        v = v * 10 + (layer[i++] - '0');
    return static_cast<int32_t>(v);
}

int32_t HostLayerOfName(const std::string& layer) {
    // Nine digits are at most 999999999, so the conversion below can neither throw nor overflow
    // int32_t. 0 is the answer for names that are not plain numbers.
    if (layer.empty() || layer.size() > 9) return 0;
    for (char c : layer)
        if (!std::isdigit(static_cast<unsigned char>(c))) return 0;
    return static_cast<int32_t>(std::stol(layer));
}

// Steps of 12.5 with code 101 and 20 with code 501 become "Ø12.5 / Ø20 C'B", in the order given.
std::wstring HoleTextOfSteps(const std::vector<vex::MachiningStep>& steps) {
    std::wstring text;
    for (const vex::MachiningStep& s : steps) {
        if (!text.empty()) text += L" / ";
        std::string d = FormatDiameter(s.diameter);
        text += L"Ø";
        text += std::wstring(d.begin(), d.end());
        std::wstring label = KindLabel(s.code);
        if (!label.empty()) text += L" " + label;
    }
    return text;
}

BuildSummary BuildHostDrawing(const DxfDrawing& drawing, const ExpandResult& expanded,
                              vex::Host& host, const BuildOptions& options) {
    // Every step below works on this one Reading and sees what earlier steps left in it, so the
    // sequence matters. Only the last two are given the host.
    reading::Reading r(drawing, expanded, options);
    reading::SortOutNonPart(r);
    reading::MarkCentreLines(r);
    reading::LeaveOutTables(r);
    reading::LeaveOutBorder(r);
    reading::LeaveOutSheetSymbols(r);
    reading::LeaveOutDashes(r);
    reading::RoundPolylines(r);
    reading::ChainContours(r);
    reading::LeaveOutNoteLeaders(r);
    reading::DropDoubles(r);
    reading::CloseGaps(r);
    reading::RoundChains(r);
    reading::SquareEdges(r);
    reading::LeaveOutTitleBoxes(r);
    reading::GatherThreads(r);
    reading::GatherHoleLayers(r);
    reading::GatherSteppedHoles(r);
    reading::RecogniseCorners(r);
    reading::GroupParts(r);
    reading::CreateHostSegments(r, host);
    reading::HandOverDrawnShapes(r, host);
    // Indexed by layer number, so partLayers comes out ascending and without duplicates, however
    // many entries share a layer.
    std::vector<bool> part;
    for (const reading::Entry& e : r.entries) {
        if (e.role == reading::Role::Left) continue;
        const size_t layer = static_cast<size_t>(e.shape->layer);
        if (layer >= part.size()) part.resize(layer + 1, false);
        part[layer] = true;
    }
    for (size_t i = 0; i < part.size(); ++i)
        if (part[i]) r.summary.partLayers.push_back(static_cast<int32_t>(i));
    return r.summary;
}

void HandOverOwnWork(const DxfDrawing& drawing, const ExpandResult& shapes, const std::vector<bool>& keep,
                     vex::Host& host) {
    // Keys are relative to modelFirst, to be comparable with Shape::source. An item without an
    // entry in keep is not handed over.
    std::unordered_map<uint32_t, size_t> itemOf;  // model-space entity -> own item
    for (size_t i = 0; i < drawing.ownWork.size() && i < keep.size(); ++i)
        if (keep[i]) itemOf.emplace(drawing.ownWork[i].entity - drawing.modelFirst, i);
    if (itemOf.empty()) return;
    for (const Shape& s : shapes.shapes)
        if (s.own && itemOf.count(s.source)) reading::HandOverDrawnShape(drawing, s, host);
    for (size_t i = 0; i < drawing.ownWork.size() && i < keep.size(); ++i) {  // leaders are not expanded
        if (!keep[i]) continue;
        const std::vector<Vec2>& v = drawing.ownWork[i].leader;
        // A leader of n points becomes n - 1 separate lines; one with fewer than two points adds
        // nothing.
        for (size_t k = 1; k < v.size(); ++k)
            host.AddDrawnShape(vex::LineFigure({v[k - 1].x, v[k - 1].y}, {v[k].x, v[k].y}));
    }
}

}  // namespace drawingio
