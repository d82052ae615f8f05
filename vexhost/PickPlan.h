// Which picks a window makes. The command takes one or two views at a time; a sheet of parts
// (more than two, or two whose boxes overlap: a disc in a plate's bore, a block in an L's notch)
// is dimensioned part by part, one pick each in reading order, each pick holding what is that
// part's own and the loose geometry lying within its box. `vexhost dimension` does so for the
// whole drawing when no window is given, and for its window with --apart; `vexhost open` for
// every window the user drags.
#pragma once

#include "VexHost.h"
#include "drawingio/HostDrawing.h"

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <unordered_map>
#include <vector>

namespace vexhost {

// A sheet is dimensioned up to this many parts (each pick looks through the whole drawing).
inline constexpr size_t kMaxSheetParts = 100;

struct PartPick {
    int part = -1;  // the part picked alone; -1: everything the window holds, as one pick
    vex::Box box;   // that part's box
};

struct PickPlan {
    std::optional<vex::Box> window;  // none: the whole drawing
    std::vector<PartPick> picks;
    size_t parts = 0;                // parts the window holds
    bool overlapping = false;        // two parts whose boxes overlap
    bool nested = false;             // two parts closer than two text heights
    bool twins = false;              // two parts of one width and height, each with holes
    std::unordered_map<int32_t, int> partOfSegment;

    bool Apart() const { return picks.size() > 1 || (!picks.empty() && picks[0].part >= 0); }
    // "a sheet of 5 parts; each is dimensioned on its own, in reading order"; empty when one pick.
    std::string Note() const;
};

// The picks of window among the drawing's parts. Without a window the whole drawing is read
// apart when it holds more than two parts, two that overlap, two closer than two text
// heights (two views of one part are drawn with room for a dimension between them; parts
// nested on a sheet are not), or two of one width and height that both hold holes; with one only when apart is set (and the same rule holds for the
// parts the window holds: a part is held when any segment of it lies wholly within the window).
PickPlan PlanPicks(const std::vector<drawingio::PartGroup>& parts, const vex::Host& host,
                   const std::optional<vex::Box>& window, bool apart, double textHeight);

// The window a pick looks through: the plan's, or without one the part's own box.
std::optional<vex::Box> WindowOf(const PickPlan& plan, const PartPick& pick);

// Selects what pick takes as the host's window pick would: the window's segments, and for a
// part's pick only its own and those of no part lying within its box. Returns the count.
size_t SelectPick(vex::Host& host, const PickPlan& plan, const PartPick& pick);

}  // namespace vexhost
