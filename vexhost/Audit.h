// The audit of a run: for every view of every pick, every feature (outline vertex, hole, circle,
// slot, window, arc, chamfer) with whether the drawing sizes it and locates it, and what does,
// as a sketch solver counts what is left free. It is worked out here, from the host's geometry
// and every dimension the drawing holds afterwards (the command's, the drawing's own, the hole
// tables and patterns the command reported), not taken from the command's word.
//
// Located: along each axis, dimensions tie coordinates (a linear dimension its two measured
// points', an ordinate the origin's and the point's, a table row the datum's and the hole's, a
// pattern its members' and its centre's); a coordinate tied to the view's left (lower) edge is
// located. A sized circle, hole or arc ties its centre to its extremes, a sized slot or window
// all its own coordinates; a centre line through the middle of the view ties the middle to the
// edges once they are tied to each other. A feature is located when all its coordinates are.
// A dimension that ties two coordinates already tied by other dimensions measures something
// twice.
#pragma once

#include "Report.h"
#include "VexHost.h"
#include "drawingio/Notes.h"
#include "drawingio/OwnDimensions.h"

#include <vector>

namespace vexhost {

struct AuditInput {
    // What each pick held, (owner, segment) in order.
    std::vector<std::vector<HostIdPair>> picks;
    // The drawing's own dimensions (none for a scene).
    std::vector<drawingio::OwnMeasure> own;
    // The report's "holeTable" and "patterns" lists (null when absent).
    Report holeTables;
    Report patterns;
};

// The report's "audit" list; notes each feature left unlocated and each dimension that
// measures what others give already.
Report BuildAudit(const vex::Host& host, const AuditInput& input, drawingio::Notes& notes);

}  // namespace vexhost
