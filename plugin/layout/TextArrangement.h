// The arrangement step at the end of a run: every callout text the run made is checked against
// the texts, dimension lines and extension lines of the run and the geometry of the picked
// views, and one that would overlap any of them, or whose leader crosses the outline or another
// feature's circle, moves to the nearest free place on its own side of the view, further out
// where the near places are taken. A callout for which no slot was left gets its place here.
// Callouts are moved through the host: deleted and created again in their own segment with the
// same element, decimals, note and layer.
#pragma once

#include "layout/MadeDims.h"
#include "layout/VxStFigDimPosition.h"
#include "VexLib.h"

#include <cstdint>
#include <vector>

// The registry value that switches the arrangement off ("0": the texts stay where the slots
// put them); any other text, or none, arranges.
inline constexpr wchar_t kArrangeSettingName[] = L"mIsArrangeDim";

// What the command says on the error line when callout texts found no free place; the count
// follows.
inline constexpr wchar_t kUnplacedTextsMessage[] = L"치수 문자를 놓을 빈 자리를 찾지 못했습니다: ";

struct ArrangeOutcome {
    int moved = 0;      // callouts created again at another place
    int unplaced = 0;   // callouts for which no free place was found
};

// frames[v] is the frame of view v as MadeCallout::view counts; picked holds entries
// 1..pickedCount of the selection (owner id, segment id).
ArrangeOutcome ArrangeTexts(MadeDims& made, const std::vector<const VxStFigDimPosition*>& frames,
                            const HostIdPair* picked, int32_t pickedCount);

// The room a text of this height needs: 1.0 h for Hangul and wide signs, 0.5 h for narrow
// punctuation and the space, 0.8 h for everything else. That is the width of CAD programs'
// stroke fonts (LibreCAD's standard font among them), which are wider than the sans-serif of
// our picture, so that the texts keep clear of each other in either.
double TextWidthOf(const std::wstring& text, double height);
