// Puts a DXF drawing into the stand-in host the way the host holds a drawing: contours chained
// into segments, fillets and chamfers recognised at the corners of a chain, centre lines, free
// circles, points, and holes with their machining steps, created in the order the window pick
// then delivers them.
#pragma once

#include "drawingio/DxfDrawing.h"

#include "VexHost.h"

#include <cstdint>
#include <string>
#include <vector>

namespace drawingio {

struct BuildOptions {
    bool cornerFeatures = true;  // recognise fillets and chamfers
};

// One group of part geometry: its box, how many segments it holds and, once they are created,
// the host segments that are its own (its outlines, holes, circles, centre lines and points).
struct PartGroup {
    Vec2 lo, hi;
    int segments = 0;
    std::vector<int32_t> segmentIds;
};

struct BuildSummary {
    int centreLines = 0;
    int circles = 0;
    int points = 0;
    int holes = 0;
    int contours = 0;
    int fillets = 0;
    int chamfers = 0;
    int skipped = 0;  // shapes the host cannot hold (see ExpandDrawing)
    int leftOut = 0;  // shapes that are no part geometry by their layer or linetype
    Notes notes;      // what the recognition steps joined, repaired or left out
    // The groups the part geometry forms (outlines with what lies on them, apart from each
    // other), in reading order: rows from the top, each from the left. More than two make a
    // sheet of parts.
    std::vector<PartGroup> parts;
    // The layers (name indices) that hold part geometry: a shape of theirs went into a segment.
    std::vector<int32_t> partLayers;
};

BuildSummary BuildHostDrawing(const DxfDrawing& drawing, const ExpandResult& shapes,
                              vex::Host& host, const BuildOptions& options);

// What earlier runs of ours wrote into the drawing (drawing.ownWork) is no part geometry and
// is not handed over as drawn shapes with the rest of the drawing: this adds the drawn shapes of
// the items whose keep flag is set (one flag per item), those that stay in the drawing.
void HandOverOwnWork(const DxfDrawing& drawing, const ExpandResult& shapes, const std::vector<bool>& keep,
                     vex::Host& host);

// The machining code a hole layer's name gives: the number after "HOLE", 101 when none.
int32_t MachiningCodeOfLayer(const std::string& layer);
// The host layer number of a DXF layer: its name when that is a decimal number, else 0.
int32_t HostLayerOfName(const std::string& layer);
// The text of a hole made from its steps, e.g. L"Ø6.6" or L"Ø6.6 / Ø11 C'B".
std::wstring HoleTextOfSteps(const std::vector<vex::MachiningStep>& steps);

bool IsHoleLayer(const std::string& layer);
// Linetypes CENTER*, DASHDOT*, CHAIN* and ISO long-dash-dot, or a layer named CENTER.
bool IsCentreLine(const std::string& layer, const std::string& linetype);
// Why a layer or linetype is no part geometry ("hidden line", "construction", ...); empty when
// it may be part geometry.
std::string NonPartReason(const std::string& layer, const std::string& linetype);

}  // namespace drawingio
