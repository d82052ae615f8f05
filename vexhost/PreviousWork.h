// What earlier runs of ours wrote into a DXF drawing, set against the picks of this run: what
// stands on a picked view is replaced by this run's dimensions (taken out of the output), the
// rest stays in the drawing and is kept clear of, as the drawing's own dimensions are.
#pragma once

#include "Drawing.h"
#include "VexHost.h"

#include <optional>
#include <unordered_map>
#include <vector>

namespace vexhost {

// One flag per item of loaded.dxf.ownWork: its feature point (a measured point, a callout's
// arrow tip) lies on the extent of a segment that a window pick of window (none: the whole
// drawing) selects; with part >= 0 only the segments of that part or of none count
// (partOfSegment names each segment's part).
std::vector<bool> OwnWorkOnPick(const LoadedDrawing& loaded, const vex::Host& host,
                                const std::optional<vex::Box>& window,
                                const std::unordered_map<int32_t, int>& partOfSegment = {}, int part = -1);

// The flags of a and b together.
void AddFlags(std::vector<bool>& a, const std::vector<bool>& b);

// The opposite flags: what stays when the flagged items go.
std::vector<bool> Kept(const std::vector<bool>& replaced);

}  // namespace vexhost
