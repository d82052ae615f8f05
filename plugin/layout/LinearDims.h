// Emission of horizontal and vertical line-length dimensions on the four sides of a view.
#pragma once

#include "figure/VxStFigDimCoord.h"

#include <cstdint>

// Each creates a segment and a dimension d beyond the box edge, reports a refusal, marks both
// points dimensioned and applies the layer rule. Returns the dimension id or -1.
int32_t CreateLineDimUp(CoordPoint& first, CoordPoint& second, double d, const FigPoint box[4]);
int32_t CreateLineDimDown(CoordPoint& first, CoordPoint& second, double d, const FigPoint box[4]);
int32_t CreateLineDimLeft(CoordPoint& first, CoordPoint& second, double d, const FigPoint box[4]);
int32_t CreateLineDimRight(CoordPoint& first, CoordPoint& second, double d, const FigPoint box[4]);

// Text height allowance below and right of a view: 1.2 x text height / drawing scale.
double TextAllowance();
