// The four dimensioning methods, for one view and for the two views of a pick. The two-view
// operations choose the configuration and order of the views and set outFlag when view 1 was
// dimensioned first.
#pragma once

#include "figure/Geometry.h"
#include "figure/HoleCollection.h"
#include "figure/VxStFigDimCoord.h"
#include "layout/VxStFigDimPosition.h"

#include <array>
#include <cstdint>

using CoordPair = std::array<VxStFigDimCoord*, 2>;
using FramePair = std::array<VxStFigDimPosition*, 2>;
using HoleDecimalsPair = std::array<VxStFigHoleDimDecimal*, 2>;
// The two reference points the user picked, first and second, in drawing coordinates.
using ReferencePointPair = std::array<FigPoint, 2>;

void OverallDims(VxStFigDimCoord& coord, CoordinateList& doneX, CoordinateList& doneY,
                 VxStFigDimPosition& frame, int32_t upDown, int32_t leftRight);
void OverallDimsTwoViews(const CoordPair& coords, CoordinateList& doneX, CoordinateList& doneY,
                         const FramePair& frames, bool& outFlag);

void StepDims(VxStFigDimCoord& coord, CoordinateList& doneX, CoordinateList& doneY,
              VxStFigDimPosition& frame, int32_t upDown, int32_t leftRight);
void StepDimsTwoViews(const CoordPair& coords, CoordinateList& doneX, CoordinateList& doneY,
                      const FramePair& frames, bool& outFlag);

// entries[1..count] of one side; side is "Up", "Down", "Left" or "Right".
void RespaceDims(const std::wstring& side, int32_t count, DimEntry* entries);

void SerialDims(VxStFigDimCoord& coord, CoordinateList& doneX, CoordinateList& doneY,
                VxStFigDimPosition& frame, int32_t upDownPriority, int32_t leftRightPriority,
                int32_t upDownDir, int32_t leftRightDir);
void SerialDimsTwoViews(const CoordPair& coords, CoordinateList& doneX, CoordinateList& doneY,
                        const FramePair& frames, bool& outFlag);

void SerialDimsAbsolute(VxStFigDimCoord& coord, CoordinateList& doneX, CoordinateList& doneY,
                        VxStFigDimPosition& frame, int32_t upDownPriority,
                        int32_t leftRightPriority, int32_t upDownDir, int32_t leftRightDir);
void SerialDimsAbsoluteTwoViews(const CoordPair& coords, CoordinateList& doneX,
                                CoordinateList& doneY, const FramePair& frames, bool& outFlag);

void AxisDims(VxStFigDimCoord& coord, CoordinateList& doneX, CoordinateList& doneY,
              VxStFigDimPosition& frame, const VxStFigHoleDimDecimal& holeDecimals,
              FigPoint origin, int32_t upDownPriority, int32_t leftRightPriority);
// With mIsMethod4OriginPt set, the views' origins are the reference points (the first view
// arranged takes the first point); otherwise their chosen box corners.
void AxisDimsTwoViews(const CoordPair& coords, CoordinateList& doneX, CoordinateList& doneY,
                      const FramePair& frames, const HoleDecimalsPair& holeDecimals,
                      const ReferencePointPair& references, bool& outFlag);
