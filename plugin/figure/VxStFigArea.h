// View areas: the picked segments grouped by touching bounding boxes into one node per view.
#pragma once

#include "figure/Geometry.h"
#include "VexLib.h"

#include <cstdint>
#include <list>
#include <memory>
#include <vector>

class VxStFigDimCoord;
class VxStFigRadiusStack;
class VxStFigDiameterStack;
class VxStFigChamferStack;
class VxStFigHoleStack;
class VxStFigHoleDimDecimal;

// Bounding boxes passed between the operations: min x, min y, max x, max y.
struct ExtentBox {
    double minX = 10000000.0;
    double minY = 10000000.0;
    double maxX = -10000000.0;
    double maxY = -10000000.0;
};

class VxStFigAreaNode {
public:
    VxStFigAreaNode(const ExtentBox& box, HostIdPair pair);
    virtual ~VxStFigAreaNode() = default;

    // Turns the view's segments into the collector's points and the feature collections.
    bool AnalyseView(VxStFigDimCoord& coord, VxStFigRadiusStack& radii,
                     VxStFigDiameterStack& diameters, VxStFigChamferStack& chamfers,
                     VxStFigHoleStack& holes, VxStFigHoleDimDecimal& holeDecimals);

    FigPoint mBox[4];  // (min x, min y), (max x, min y), (min x, max y), (max x, max y)
    std::vector<uint32_t> mSegmentIds;
    std::vector<uint32_t> mOwnerIds;
    bool mOnlyCentreLines = false;  // founded by a centre line no outline has joined yet
    bool mNoOutline = false;        // founded by another segment (a circle, a point), no outline yet
};

class VxStFigAreaStack {
public:
    VxStFigAreaStack() = default;
    virtual ~VxStFigAreaStack() = default;

    // Newest at the head; the tail holds the oldest surviving view.
    std::list<std::unique_ptr<VxStFigAreaNode>> mNodes;
};

// Extends box by the segment's figures; true for an outline segment with real width and height.
bool SegmentExtent(HostIdPair pair, ExtentBox& box);
// Returns the view that holds the segment afterwards.
VxStFigAreaNode* InsertOutlineArea(VxStFigAreaStack& stack, std::unique_ptr<VxStFigAreaNode> node);
void InsertOtherArea(VxStFigAreaStack& stack, std::unique_ptr<VxStFigAreaNode> node);

// The caller's loop shared by the reference pick and the run: one node per selected pair;
// a segment without extent is left out, a centre line joins the view it crosses.
// Reads pairs[0] to pairs[count - 1] in selection order: pass &SelectionTable[1].
void GroupIntoViews(VxStFigAreaStack& stack, const HostIdPair* pairs, int32_t count);
