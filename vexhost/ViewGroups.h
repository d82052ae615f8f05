// When the command refuses a pick for holding more than two views, vexhost tells the user what
// the pick held: the groups of part geometry it found, each with its box and the --window that
// would pick that group alone.
#pragma once

#include "VexHost.h"
#include "drawingio/Notes.h"

#include <optional>
#include <string>
#include <vector>

namespace vexhost {

struct ViewGroup {
    vex::Box box;
    int segments = 0;
    std::optional<vex::Box> window;  // picks this group alone; none when another lies within it
};

// The groups of the segments a window pick takes (the whole drawing when no window): outlines
// whose boxes touch (a corner of one inside the other) are one group; a circle, a single line
// or a centre line joins the group its box meets and is a group of its own when it meets none.
// In the order of their first segment.
std::vector<ViewGroup> FindViewGroups(const vex::Host& host, const std::optional<vex::Box>& window);
// The same for the segments of a selection (owner, segment), in its order.
std::vector<ViewGroup> FindViewGroupsOf(const vex::Host& host, const std::vector<HostIdPair>& selection);

// After the command refused the pick as more than two views, notes what the pick held: the
// groups, their boxes and windows. Nothing when the command said no such thing, or the pick
// holds two groups or fewer.
void NoteViewGroups(const vex::Host& host, const std::optional<vex::Box>& window, drawingio::Notes& notes);

}  // namespace vexhost
