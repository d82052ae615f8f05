// The feature passes: chamfer, corner-radius and arc, diameter and hole callouts placed on free
// slots of a view's frame. Each returns the last dimension made, or 0 when none was made or
// the host refused one.
#pragma once

#include "figure/FeatureCollections.h"
#include "figure/HoleCollection.h"
#include "figure/HolePatterns.h"
#include "figure/ShapeFeatures.h"
#include "layout/MadeDims.h"
#include "layout/VxStFigDimPosition.h"

#include <cstdint>
#include <vector>

int32_t ChamferDims(VxStFigChamferStack& chamfers, VxStFigDimPosition& frame);
int32_t RadiusDims(VxStFigRadiusStack& radii, VxStFigDimPosition& frame);
int32_t DiameterDims(VxStFigDiameterStack& diameters, VxStFigDimPosition& frame);
int32_t HoleDims(VxStFigHoleStack& holes, VxStFigDimPosition& frame);
// Size callouts of slots, windows and notches: one a group of equal features, with its count.
int32_t ShapeFeatureDims(const std::vector<ShapeFeature>& features, VxStFigDimPosition& frame);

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

// The callouts of the view's pattern groups say what the pattern adds after their value, and
// carry the pattern for the report.
void PatternCallouts(MadeDims& made, const std::vector<HolePattern>& patterns, int32_t view);
// The report's entry of a pattern whose callout says text: {"patterns": {kind, centre, members,
// text}}.
std::wstring PatternReportEntry(const HolePattern& pattern, const std::wstring& text);
// What a circle pattern adds after its group's callout: " EQ SP ON PCD Ø50.00"; nothing for
// the other kinds, which their pitches and spacing locate.
std::wstring PatternNoteAfter(const HolePattern& pattern, int32_t decimals);

// What a slot's, window's or notch's callout says without its count: "SLOT 10.95 x 4.95",
// "40.00 x 30.00 R5.00", "NOTCH 8.00 x 5.00", "ARC SLOT 4.00 R20.00 60°".
std::wstring ShapeFeatureText(const ShapeFeature& feature, int32_t decimals);
// The point of the figures (lines, arcs, circles) nearest p; p itself when there are none.
FigPoint NearestOnOutline(const std::vector<VexFigure>& outline, FigPoint p);
// Where a note callout's leader to a text at t starts: on the line from its aim toward t where
// that last leaves the feature; without an aim (or when the line meets none of it), the
// feature's point nearest t.
FigPoint NoteLeaderStart(const MadeCallout& callout, FigPoint t);
// Creates the note callout of the record's block and text in its segment, with its count and
// layer; the new dimension or -1.
int32_t CreateNoteCallout(const MadeCallout& callout);
