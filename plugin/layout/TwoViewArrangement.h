// How the two views of a pick are arranged: one above the other or side by side, which of the
// four configurations that gives, which view is dimensioned first, and the placement settings
// each method reads for the first and the second view. All four methods share this procedure.
#pragma once

#include "figure/Geometry.h"
#include "figure/VxStFigDimCoord.h"
#include "layout/DimensionMethods.h"

#include <cstdint>

struct TwoViewOrder {
    int32_t configuration = 1;  // 1..4
    int32_t views[2] = {0, 1};  // views[0] is dimensioned first
};

// Compares the two boxes and reads m_ProjFrontSide / m_ProjRightSide.
TwoViewOrder ArrangeTwoViews(const VxStFigDimCoord& view0, const VxStFigDimCoord& view1);

// The run's out flag: true when view 1 was dimensioned first.
inline bool FirstViewIsView1(const TwoViewOrder& order) { return order.views[0] == 1; }

// The placement choices of one view. Only the fields a method reads are meaningful for it:
// Methods 1 and 2 the two priorities, Method 3 also the two directions, Method 4 also the
// origin corner.
struct PlacementChoices {
    int32_t upDown = 0;
    int32_t leftRight = 0;
    int32_t upDownDir = 0;
    int32_t leftRightDir = 0;
    int32_t originCorner = 0;
};

// method 1..4, configuration 1..4, viewNumber 1 (first view) or 2 (second view). Values out of
// range give the defaults of PlacementChoices.
PlacementChoices TwoViewChoices(int32_t method, int32_t configuration, int32_t viewNumber);

// Corner of the box by the origin-corner code: 0 lower left, 1 lower right, 2 upper right,
// 3 upper left. False for any other code, leaving corner untouched.
bool OriginCorner(const BoxCorners& box, int32_t code, FigPoint& corner);
