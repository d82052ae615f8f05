// The feature passes: chamfer, corner-radius and arc, diameter and hole callouts placed on free
// slots of a view's frame. Each returns the last dimension made, or 0 when none was made or
// the host refused one.
#pragma once

#include "figure/FeatureCollections.h"
#include "figure/HoleCollection.h"
#include "layout/VxStFigDimPosition.h"

#include <cstdint>
#include <vector>

int32_t ChamferDims(VxStFigChamferStack& chamfers, VxStFigDimPosition& frame);
int32_t RadiusDims(VxStFigRadiusStack& radii, VxStFigDimPosition& frame);
int32_t DiameterDims(VxStFigDiameterStack& diameters, VxStFigDimPosition& frame);
int32_t HoleDims(VxStFigHoleStack& holes, VxStFigDimPosition& frame);

struct SlotChoice {
    bool found = false;
    FigPoint position;
    int32_t member = -1;
};

SlotChoice FindChamferSlot(VxStFigDimPosition& frame, const VxStFigChamferNode& group);
SlotChoice FindRadiusSlot(VxStFigDimPosition& frame, const VxStFigRadiusNode& group);
// Members are given by their centres; alphaDegrees is 35 for diameters, 50 for holes.
SlotChoice PlaceLeaderText(VxStFigDimPosition& frame, const std::vector<double>& centerX,
                           const std::vector<double>& centerY, int32_t arrange,
                           double alphaDegrees);

// The host circle element that draws a hole's largest step, within 0.1 of its radius.
struct HoleCircle {
    bool found = false;
    int32_t ownerId = 0;
    int32_t elementId = 0;
};
HoleCircle FindHoleCircle(int32_t holeId);
// Append "_DORVAN" to the text of every hole of the group, and take one trailing "_DORVAN" off
// again; false as soon as the host refuses a read or a write.
bool AddHoleMarker(const VxStFigHoleNode& group);
bool RemoveHoleMarker(const VxStFigHoleNode& group);
