// Arcs and fillets, chamfers and free circles of a view, grouped by equal size so that a
// feature pass can label each group once. Within a node all arrays are parallel.
#pragma once

#include "figure/Geometry.h"
#include "VexLib.h"

#include <cstdint>
#include <list>
#include <memory>
#include <optional>
#include <vector>

class VxStFigRadiusNode {
public:
    VxStFigRadiusNode(int32_t elementId, int32_t ownerId);
    virtual ~VxStFigRadiusNode() = default;

    std::vector<uint32_t> mElementIds;
    std::vector<uint32_t> mOwnerIds;
    std::vector<uint32_t> mKinds;  // 3 arc, 7 fillet
    double mRadius = 0.0;
    std::vector<double> mArcMidX;
    std::vector<double> mArcMidY;
    std::vector<double> mCenterX;
    std::vector<double> mCenterY;
};

class VxStFigChamferNode {
public:
    VxStFigChamferNode(int32_t elementId, int32_t ownerId);
    virtual ~VxStFigChamferNode() = default;

    std::vector<uint32_t> mElementIds;
    std::vector<uint32_t> mOwnerIds;
    double mSize = 0.0;
    std::vector<double> mMidX;
    std::vector<double> mMidY;
    std::vector<double> mCornerX;
    std::vector<double> mCornerY;
};

class VxStFigDiameterNode {
public:
    VxStFigDiameterNode(int32_t elementId, int32_t ownerId);
    virtual ~VxStFigDiameterNode() = default;

    std::vector<uint32_t> mElementIds;
    std::vector<uint32_t> mOwnerIds;
    double mRadius = 0.0;
    std::vector<double> mCenterX;
    std::vector<double> mCenterY;
};

class VxStFigRadiusStack {
public:
    virtual ~VxStFigRadiusStack() = default;
    std::list<std::unique_ptr<VxStFigRadiusNode>> mNodes;  // newest at the head
};

class VxStFigChamferStack {
public:
    virtual ~VxStFigChamferStack() = default;
    std::list<std::unique_ptr<VxStFigChamferNode>> mNodes;
};

class VxStFigDiameterStack {
public:
    virtual ~VxStFigDiameterStack() = default;
    std::list<std::unique_ptr<VxStFigDiameterNode>> mNodes;
};

void AddRadius(VxStFigRadiusStack& stack, int32_t elementId, int32_t ownerId);
void AddChamfer(VxStFigChamferStack& stack, std::unique_ptr<VxStFigChamferNode> node);
void AddDiameter(VxStFigDiameterStack& stack, std::unique_ptr<VxStFigDiameterNode> node);

FigPoint ArcMidPoint(const VexFigure& arc);
std::optional<int32_t> PrevInSegment(int32_t elementId, int32_t segmentId);
std::optional<int32_t> NextInSegment(int32_t elementId, int32_t segmentId);
std::optional<double> ChamferLeg(int32_t elementId, int32_t ownerId);
std::optional<FigPoint> ChamferCorner(int32_t elementId, int32_t ownerId);
