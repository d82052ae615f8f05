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
