// The units a DXF drawing is drawn in ($INSUNITS, else $MEASUREMENT) and the dimension text
// height that suits it when the user gives none: the drawing's own dimension style, or 2.5 mm
// in the drawing's units.
#pragma once

#include "drawingio/DxfDrawing.h"
#include "drawingio/Notes.h"

namespace drawingio {

// Millimetres per drawing unit: from $INSUNITS; a unitless drawing is in inches when its
// $MEASUREMENT is 0 (imperial), else in millimetres.
double MillimetresPerUnit(const DxfDrawing& drawing);

// The name of the unit the drawing is taken in, as MillimetresPerUnit takes it: "mm", "in",
// "ft", "m", "us_ft", ... (a unitless drawing's "mm" or "in").
const char* UnitName(const DxfDrawing& drawing);

// The text height of our dimensions in drawing units, when the user gives none. The drawing's
// own $DIMTXT x $DIMSCALE (or, without $DIMTXT, the current DIMSTYLE entry's), when that text
// is between 1 and 10 mm high in the drawing's units before DIMSCALE; else 2.5 mm in the
// drawing's units. A height other than 2.5 gets a note saying where it came from.
double DimensionTextHeight(const DxfDrawing& drawing, Notes& notes);

// A part drawn to be plotted enlarged (a screw 2.7 long with texts 2.5 high): when the largest
// part (partSize, its larger side) is under three text heights across, the smallest standard
// enlargement (2, 5, 10, 20, 50, 100, 200, ...) at which it is three text heights across;
// else 1.
double Enlargement(double textHeight, double partSize);

}  // namespace drawingio
