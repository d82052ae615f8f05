// The drawing's current dimension style as our dimensions take it over: every setting its
// header states ($DIMDSEP, $DIMZIN, $DIMBLK, $DIMCLRD, ...) over what the current DIMSTYLE entry
// ($DIMSTYLE, else STANDARD) states, with the arrow blocks and the text style by name. Where the
// drawing's own dimensions show the entry's decimal separator and not the header's (a writer
// that left the header at its template's values), the entry goes first. Our own
// style "MENSOR" is a copy of it that changes only what our dimensions need; our dimensions and
// callouts are drawn with its decimal separator, zero suppression, arrowheads and colours.
#pragma once

#include "drawingio/DxfDrawing.h"

#include <map>
#include <optional>
#include <string>

namespace drawingio {

struct DrawingDimStyle {
    // DIMSTYLE group code -> value as the drawing states it (DIMPOST 3, DIMSCALE 40, DIMASZ 41,
    // DIMZIN 78, DIMCLRD 176, DIMDEC 271, DIMDSEP 278, ...), the arrow blocks and the text style
    // left out: they are names here.
    std::map<int, std::string> groups;
    std::string arrowBlock, firstArrowBlock, secondArrowBlock, leaderArrowBlock;  // "" the default
    std::string textStyle;  // the dimensions' text style; "" when the drawing names none
    const DimStyleEntry* entry = nullptr;  // the current DIMSTYLE entry, when there is one
    // The decimal separator the drawing's own measured dimensions show in their blocks (the one
    // most of them show), when any shows one; DIMDSEP is set to it.
    std::optional<char> shownSeparator;

    std::optional<long> Int(int code) const;
    std::optional<double> Real(int code) const;
    // A colour setting (DIMCLRD 176, DIMCLRE 177, DIMCLRT 178): 0 BYBLOCK (also when the
    // drawing gives none, or no colour number), 256 BYLAYER, else the colour number.
    int Colour(int code) const;
    // The decimal separator (DIMDSEP), '.' when it gives none that can stand in a number.
    char Separator() const;
};

DrawingDimStyle DimStyleOfDrawing(const DxfDrawing& drawing);

// The header variable ("$DIMDSEP") that a DIMSTYLE group code stands for, or nullptr.
const char* DimVariableOfCode(int code);

}  // namespace drawingio
