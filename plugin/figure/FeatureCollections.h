// Arcs and fillets, chamfers and free circles of a view, grouped by equal size so that a
// feature pass can label each group once. Within a node all arrays are parallel.
#pragma once

#include "figure/Geometry.h"
#include "VexLib.h"

#include <cstdint>
#include <list>
#include <map>
#include <memory>
#include <optional>
#include <vector>

class VxStFigRadiusNode {
public:
    VxStFigRadiusNode() = default;  // a group of none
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
    // Start and end point of the first element as read when the node was built: what the
    // repeat test compares.
    double mComparedPoints[4] = {};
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
    // The first chamfer's two end points as read when the node was built.
    double mComparedPoints[4] = {};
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
    // The first circle's centre as read when the node was built (the last two stay 0).
    double mComparedPoints[4] = {};
};

// The heads of the bucket chains of a FeatureGroupIndex by key, in one open table: a look-up
// probes neighbouring slots of one array instead of following a chain of separately allocated
// nodes. A head is never 0 (heads are places plus one), so 0 marks a free slot.
class BucketHeads {
public:
    // The head filed under the key, 0 when there is none.
    uint32_t Find(uint64_t key) const {
        if (slots_.empty()) return 0;
        for (size_t i = SlotOf(key);; i = (i + 1) & (slots_.size() - 1)) {
            const Slot& slot = slots_[i];
            if (slot.head == 0) return 0;
            if (slot.key == key) return slot.head;
        }
    }
    // Files head under the key (head is not 0), replacing what was filed under it.
    void Set(uint64_t key, uint32_t head) {
        if (2 * (used_ + 1) > slots_.size()) Grow();
        for (size_t i = SlotOf(key);; i = (i + 1) & (slots_.size() - 1)) {
            Slot& slot = slots_[i];
            if (slot.head == 0) {
                slot = Slot{key, head};
                ++used_;
                return;
            }
            if (slot.key == key) {
                slot.head = head;
                return;
            }
        }
    }
    size_t Size() const { return used_; }

private:
    struct Slot {
        uint64_t key = 0;
        uint32_t head = 0;
    };
    size_t SlotOf(uint64_t key) const {
        return static_cast<size_t>((key * 0x9E3779B97F4A7C15ull) >> shift_);
    }
    void Grow() {
        std::vector<Slot> old;
        old.swap(slots_);
        shift_ = old.empty() ? 64 - 6 : shift_ - 1;
        slots_.assign(size_t{1} << (64 - shift_), Slot{});
        used_ = 0;
        for (const Slot& slot : old)
            if (slot.head != 0) Set(slot.key, slot.head);
    }

    std::vector<Slot> slots_;  // a power of two of them, at most half in use
    size_t used_ = 0;
    int shift_ = 64;
};

// What a collection keeps so that an insertion finds its group and tells a repeat without
// walking the groups or reading their elements again: the groups by size, each with the
// number it was made under (groups are only added at the head, so a higher number is nearer
// the head), and the compared points of every element a group holds, bucketed by the first
// point on a grid a few coordinate tolerances wide; each bucket is a chain through one array.
template <typename Node>
struct FeatureGroupIndex {
    struct Group {
        Node* node = nullptr;
        size_t order = 0;
    };
    struct Held {
        double points[4] = {};
        uint32_t next = 0;  // the bucket's previous entry, plus one; 0 ends the chain
    };
    std::multimap<double, Group> bySize;
    BucketHeads bucketHead;  // by group number and grid cell
    std::vector<Held> held;
    size_t groupsMade = 0;
};

class VxStFigRadiusStack {
public:
    virtual ~VxStFigRadiusStack() = default;
    std::list<std::unique_ptr<VxStFigRadiusNode>> mNodes;  // newest at the head
    FeatureGroupIndex<VxStFigRadiusNode> mIndex;            // kept by AddRadius
};

class VxStFigChamferStack {
public:
    virtual ~VxStFigChamferStack() = default;
    std::list<std::unique_ptr<VxStFigChamferNode>> mNodes;
    FeatureGroupIndex<VxStFigChamferNode> mIndex;  // kept by AddChamfer
};

class VxStFigDiameterStack {
public:
    virtual ~VxStFigDiameterStack() = default;
    std::list<std::unique_ptr<VxStFigDiameterNode>> mNodes;
    FeatureGroupIndex<VxStFigDiameterNode> mIndex;  // kept by AddDiameter
};

void AddRadius(VxStFigRadiusStack& stack, int32_t elementId, int32_t ownerId);
void AddChamfer(VxStFigChamferStack& stack, std::unique_ptr<VxStFigChamferNode> node);
void AddDiameter(VxStFigDiameterStack& stack, std::unique_ptr<VxStFigDiameterNode> node);

FigPoint ArcMidPoint(const VexFigure& arc);
std::optional<int32_t> PrevInSegment(int32_t elementId, int32_t segmentId);
std::optional<int32_t> NextInSegment(int32_t elementId, int32_t segmentId);
std::optional<double> ChamferLeg(int32_t elementId, int32_t ownerId);
std::optional<FigPoint> ChamferCorner(int32_t elementId, int32_t ownerId);
