// The state of one serial-dimension call and the run of dimensions from a datum point along one
// side, shared by the ordinary serial method and its absolute-position variant.
#pragma once

#include "figure/Geometry.h"
#include "figure/VxStFigDimCoord.h"
#include "layout/SideDims.h"
#include "layout/VxStFigDimPosition.h"

#include <cstdint>

struct SerialState {
    SerialState(VxStFigDimCoord& c, CoordinateList& dx, CoordinateList& dy, VxStFigDimPosition& f,
                int32_t udDir, int32_t lrDir)
        : coord(c), doneX(dx), doneY(dy), frame(f), upDownDir(udDir), leftRightDir(lrDir) {}

    VxStFigDimCoord& coord;
    CoordinateList& doneX;
    CoordinateList& doneY;
    VxStFigDimPosition& frame;
    int32_t upDownDir = 0;
    int32_t leftRightDir = 0;
    SideOffsets offsets;
    int32_t counters[4] = {0, 0, 0, 0};
    EdgePoints edges[4];
    int32_t lastDim = -1;  // the dimension made last in this call, as the host returned it
    bool madeAny = false;

    int32_t& Counter(Side side);
    EdgePoints& Edges(Side side);
    CoordinateList& Done(Side side);
    // The datum is the low end of the side (leftmost / lowest point) rather than the high end.
    bool LowEndDatum(Side side) const;
    // One dimension at the side's current offset; the offset then moves out by mDimGap.
    void Make(Side side, const CoordPoint& first, const CoordPoint& second);
    // Mark kind 2 on the dimension made last, when there is one.
    void MarkLast();
};

// The run from the datum over work[1..n] (ascending along the side's axis, n >= 2).
// skipEdgePairs leaves the distance between two edge points to the overall dimension.
void SerialRun(SerialState& s, Side side, const CoordPoint* work, int32_t n, bool skipEdgePairs);
