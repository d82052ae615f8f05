// The units a DXF drawing is drawn in ($INSUNITS, else $MEASUREMENT) and the dimension text
// height that suits its part when the user gives none: the drawing's own dimension style, or
// 2.5 mm on the paper the part is plotted on.
#pragma once

#include "drawingio/DxfDrawing.h"
#include "drawingio/Notes.h"

namespace drawingio {

// Millimetres per drawing unit: from $INSUNITS; a unitless drawing is in inches when its
// $MEASUREMENT is 0 (imperial), else in millimetres.
double MillimetresPerUnit(const DxfDrawing& drawing);

// The short name of the unit the drawing is in as MillimetresPerUnit takes it: "mm", "in",
// "ft", "m", "us_ft", ... (a unitless drawing's "mm" or "in").
const char* UnitSymbol(const DxfDrawing& drawing);

// A part drawn to be plotted enlarged (a screw 2.7 long with texts 2.5 high): when the largest
// part (partSize, its larger side) is under three text heights across, the smallest standard
// enlargement (2, 5, 10, 20, 50, 100, 200, ...) at which it is three text heights across;
// else 1.
double Enlargement(double textHeight, double partSize);

// Parts no larger than this across (millimetres) are parts; larger is a header's mistake or
// a stray shape far off.
inline constexpr double kMostPartMillimetres = 10000.0;

// Millimetres per drawing unit as the part shows them: MillimetresPerUnit, unless that would
// make a part of this larger side over 10 m or under 0.5 mm across while its values read as
// millimetres make a part of 0.5 mm to 10 m; then 1.
double PartMillimetresPerUnit(const DxfDrawing& drawing, double partLarger);

// How a drawing is to be dimensioned when the user gives no text height, judged against its
// part (the largest, its larger and smaller sides in drawing units).
struct DrawingScale {
    // Millimetres per drawing unit: the header's, unless the part would then be over 10 m or
    // under 0.5 mm across while its values read as millimetres make a part of 0.5 mm to 10 m
    // (ezdxf writes metres into every new drawing): then 1.
    double millimetresPerUnit = 1.0;
    bool unitsContradicted = false;
    // The dimension text height in drawing units.
    double textHeight = 2.5;
    // Millimetres of the part per millimetre on paper: where its own text stands, the drawing's
    // $DIMSCALE or the reduction (2, 5, 10, ...) at which the part fits an A3 sheet, whichever
    // is larger; else that reduction, or 1 / the enlargement of a part smaller than three text
    // heights. The settings' distances
    // (millimetres on paper) are multiplied by it and taken in the drawing's units.
    double paperScale = 1.0;
    double enlargement = 1.0;  // 1 / paperScale when the part is plotted enlarged, else 1
};

// The drawing's own $DIMTXT x $DIMSCALE (or, without $DIMTXT, the current DIMSTYLE entry's)
// stands when it lies between 1/300 and 1/10 of the part's larger side and is 1 to 10 mm high
// on the sheet the part is plotted on (at $DIMSCALE, or reduced to fit A3) (without a part:
// when it is 1 to 10 mm high before DIMSCALE); else 2.5 mm on paper at the standard reduction at
// which the part fits an A3 sheet (420 x 297), or enlarged as Enlargement says for a part under
// three such texts across. Notes say where a height other than 2.5 came from, and when the
// units were taken from the part's size.
// With mayEnlarge false a tiny part is not taken as plotted enlarged (a larger shape, left out
// of the judging as a stray one, stands beside it).
DrawingScale ScaleForPart(const DxfDrawing& drawing, double partLarger, double partSmaller, Notes& notes,
                          bool mayEnlarge = true);

}  // namespace drawingio
