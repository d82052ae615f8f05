// What a pattern of equal holes adds to its group's callout: a bolt circle's equal spacing and
// pitch circle ("6-Ø3.30 EQ SP ON PCD Ø50.00"). Grids and pairs keep their callout as it is;
// their pitches and spacing are dimensions of the completion.
#include "features/FeatureDims.h"
#include "features/FeatureSlots.h"

#include "settings/DimSettings.h"

#include <algorithm>

namespace {

bool CalloutOf(const MadeCallout& c, const HolePattern& p) {
    if (p.holes) return c.kind == CalloutKind::Hole && c.holeGroup == p.holes;
    if (!p.circles || c.kind != CalloutKind::Diameter) return false;
    const auto& ids = p.circles->mElementIds;
    return std::find(ids.begin(), ids.end(), static_cast<uint32_t>(c.radius.element)) != ids.end();
}

}  // namespace

std::wstring PatternNoteAfter(const HolePattern& pattern, int32_t decimals) {
    if (pattern.kind != HolePatternKind::Circle) return L"";
    return L" EQ SP ON PCD \u00D8" + ShownValue(pattern.pitchDiameter, decimals);
}

void PatternCallouts(MadeDims& made, const std::vector<HolePattern>& patterns, int32_t view) {
    for (const HolePattern& p : patterns) {
        const std::wstring after = PatternNoteAfter(p, gDimSettings.m_DecimalPlace);
        if (after.empty()) continue;
        for (MadeCallout& c : made.callouts) {
            if (c.view != view || !CalloutOf(c, p)) continue;
            c.noteAfter = after;
            c.text += after;
            SetNoteAfter(c.dimension, c);
            break;
        }
    }
}
