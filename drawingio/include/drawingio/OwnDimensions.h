// The drawing's own dimensions set against the ones the command made: a made dimension that
// measures what the drawing already dimensions (the same length along the same axis of the same
// part, or the same circle's size) is one a draughtsman would strike.
#pragma once

#include "VexHost.h"
#include "drawingio/DxfDrawing.h"
#include "drawingio/HostDrawing.h"

#include <cstdint>
#include <vector>

namespace drawingio {

struct DuplicateDimension {
    int32_t id = -1;   // the host's dimension
    int32_t line = 0;  // the line of the drawing's own DIMENSION that measures the same
};

// The host's dimensions that one of the drawing's own model-space dimensions measures already,
// in the host's order. Compared are:
// - a linear dimension along x or y with a rotated dimension at that angle, or an aligned one
//   whose measured points lie level or upright: the same two coordinates along the axis, both
//   dimensions' measured points within the box of one part (so the same part's width or height,
//   whichever edge each measures from);
// - a diameter or radius callout of one circle or arc (no count before it) with a diameter or
//   radius dimension: the same centre and the same radius.
// Within 1/10000 of that part's size. Dimensions on a layer switched off or on Defpoints are not
// shown, and do not count. A dimension of the drawing whose text is not its measured
// value must state that size as a number (a name such as "fanwidth" or a note states none). Dimensions inside blocks or on paper space, ordinates,
// angles, chamfers and hole callouts are not compared.
// What earlier runs of ours wrote and this run replaces (one flag per item of ownWork) is not
// compared.
std::vector<DuplicateDimension> DimensionsTheDrawingHas(const DxfDrawing& drawing, const vex::Host& host,
                                                        const std::vector<PartGroup>& parts,
                                                        const std::vector<bool>& replaced = {});

// What one of the drawing's own model-space dimensions measures, by the same reading: a span
// along x (axis 0) or y (axis 1) between two points, or a circle's centre and radius.
struct OwnMeasure {
    bool radial = false;
    int axis = 0;
    Vec2 a, b;
    Vec2 centre;
    double radius = 0.0;
    int32_t line = 0;  // of the DIMENSION in the drawing
};
// What earlier runs of ours wrote and this run replaces (one flag per item of ownWork) is left
// out: it is no longer in the drawing.
std::vector<OwnMeasure> MeasuresOfDrawing(const DxfDrawing& drawing, const std::vector<bool>& replaced = {});

}  // namespace drawingio
