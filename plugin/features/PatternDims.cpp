// What a pattern of equal holes adds to its group's callout: a bolt circle's equal spacing and
// pitch circle ("6-Ø3.30 EQ SP ON PCD Ø50.00"). Grids and pairs keep their callout as it is;
// their pitches and spacing are dimensions of the completion.
#include "features/FeatureDims.h"
#include "features/FeatureSlots.h"

#include "layout/ReportText.h"
#include "settings/DimSettings.h"
#include "VexLib.h"

#include <algorithm>
#include <cmath>

namespace {

bool CalloutOf(const MadeCallout& c, const HolePattern& p) {
    if (p.holes) return c.kind == CalloutKind::Hole && c.holeGroup == p.holes;
    if (!p.circles || c.kind != CalloutKind::Diameter) return false;
    const auto& ids = p.circles->mElementIds;
    return std::find(ids.begin(), ids.end(), static_cast<uint32_t>(c.radius.element)) != ids.end();
}

const wchar_t* KindName(HolePatternKind kind) {
    switch (kind) {
    case HolePatternKind::Circle: return L"circle";
    case HolePatternKind::Grid: return L"grid";
    case HolePatternKind::Pair: break;
    }
    return L"pair";
}

// To a billionth, as the report rounds the dimensions' numbers: a centre worked out as a mean
// says 0, not -3.6e-15.
FigPoint Rounded(FigPoint p) {
    const auto r = [](double v) { return std::fabs(v) < 1e6 ? std::round(v * 1e9) / 1e9 + 0.0 : v; };
    return {r(p.x), r(p.y)};
}

}  // namespace

std::wstring PatternReportEntry(const HolePattern& p, const std::wstring& text) {
    std::wstring members;
    for (const FigPoint& m : p.members) {
        const FigPoint q = Rounded(m);
        members += (members.empty() ? L"" : L", ") + JsonPoint(q.x, q.y);
    }
    const FigPoint c = Rounded(p.centre);
    return L"{\"patterns\": {\"kind\": \"" + std::wstring(KindName(p.kind)) + L"\", \"centre\": " +
           JsonPoint(c.x, c.y) + L", \"members\": [" + members + L"], \"text\": " + JsonString(text) +
           L"}}";
}

std::wstring PatternNoteAfter(const HolePattern& pattern, int32_t decimals) {
    if (pattern.kind != HolePatternKind::Circle) return L"";
    return L" EQ SP ON PCD \u00D8" + ShownValue(pattern.pitchDiameter, decimals);
}

void PatternCallouts(MadeDims& made, const std::vector<HolePattern>& patterns, int32_t view) {
    for (const HolePattern& p : patterns) {
        const std::wstring after = PatternNoteAfter(p, gDimSettings.m_DecimalPlace);
        for (MadeCallout& c : made.callouts) {
            if (c.view != view || !CalloutOf(c, p)) continue;
            if (!after.empty()) {
                c.noteAfter = after;
                c.text += after;
                SetNoteAfter(c.dimension, c);
            }
            VexSgmSetAppData(c.segment, kPluginApplication, PatternReportEntry(p, c.text).c_str());
            break;
        }
    }
}
