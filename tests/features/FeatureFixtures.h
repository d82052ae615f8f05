// Ground of the feature pass tests: a frame around a small box, the names of its strips, which
// slots a call took, and feature groups filled by hand so that each test states exactly the
// members it offers.
#pragma once

#include "features/FeatureDims.h"
#include "support/HostFixture.h"

#include <array>
#include <memory>
#include <ostream>
#include <string>
#include <utility>
#include <vector>

using StripMember = DimSlotStrip VxStFigDimPosition::*;

// Pairs each strip's printable name with a member pointer, so one loop can reach the same strip in
// any frame. The order here is also the order in which NewlyUsed reports slots, and expected lists
// are compared element by element, so reordering the rows can break a test that expects slots from
// several strips.
inline const std::array<std::pair<const char*, StripMember>, 8> kStripNames = {{
    {"mUpLeft", &VxStFigDimPosition::mUpLeft},
    {"mUpRight", &VxStFigDimPosition::mUpRight},
    {"mLeftUpper", &VxStFigDimPosition::mLeftUpper},
    {"mRightUpper", &VxStFigDimPosition::mRightUpper},
    {"mDownLeft", &VxStFigDimPosition::mDownLeft},
    {"mDownRight", &VxStFigDimPosition::mDownRight},
    {"mLeftLower", &VxStFigDimPosition::mLeftLower},
    {"mRightLower", &VxStFigDimPosition::mRightLower},
}};

// Compares the text of the names and returns a reference into the frame, so writes through it
// change the caller's frame. A name that is not in the table yields mUpLeft rather than an error.
inline DimSlotStrip& StripNamed(VxStFigDimPosition& frame, const std::string& name) {
    for (const auto& [n, member] : kStripNames)
        if (name == n) return frame.*member;
    return frame.mUpLeft;
}

// The frame of a single view: first gap 1.0, line gap 1.5.
inline VxStFigDimPosition FrameAround(double minX, double minY, double maxX, double maxY) {
    // Corners go row by row, not around the outline: for (0, 0, 60, 40) they are (0,0), (60,0),
    // (0,40), (60,40).
    const FigPoint box[4] = {{minX, minY}, {maxX, minY}, {minX, maxY}, {maxX, maxY}};
    VxStFigDimPosition frame;
    frame.Init(box, 1.0, 1.5);
    return frame;
}

// Sets only the used flags and leaves the positions alone. A copy of the frame taken beforehand is
// what NewlyUsed needs to tell these slots from ones already used.
inline void UseEverySlot(VxStFigDimPosition& frame) {
    for (const auto& entry : kStripNames)
        for (DimSlot& slot : (frame.*entry.second).entries) slot.used = true;
}

struct TakenSlot {
    std::string strip;
    // -1 is no valid slot index, so a default TakenSlot never equals one that NewlyUsed reports.
    int slot = -1;
    bool operator==(const TakenSlot&) const = default;
};

// Lets a failed EXPECT_EQ print a slot as, for example, mRightLower[4] instead of raw bytes.
inline std::ostream& operator<<(std::ostream& os, const TakenSlot& t) {
    return os << t.strip << "[" << t.slot << "]";
}

// Slots whose used flag is set in after but not in before.
inline std::vector<TakenSlot> NewlyUsed(const VxStFigDimPosition& before,
                                        const VxStFigDimPosition& after) {
    // Filled strip by strip in table order, with slots ascending inside each strip. A slot that
    // was used before and is free afterwards is not reported.
    std::vector<TakenSlot> taken;
    for (const auto& [name, member] : kStripNames)
        for (int k = 0; k < DimSlotStrip::kEntries; ++k)
            if ((after.*member).entries[k].used && !(before.*member).entries[k].used)
                taken.push_back({name, k});
    return taken;
}

inline FigPoint PosOf(const VxStFigDimPosition& frame, const std::string& strip, int k) {
    // The cast is needed because StripNamed takes a mutable frame; the strip is only read here and
    // the position is returned by value. k is not checked and must lie in 0 to kEntries - 1.
    return StripNamed(const_cast<VxStFigDimPosition&>(frame), strip).entries[k].pos;
}

// ---- hand-filled groups ----

struct ChamferMember {
    int32_t element = 0, owner = 0;
    FigPoint mid, corner;
};

inline std::unique_ptr<VxStFigChamferNode> ChamferGroup(const std::vector<ChamferMember>& ms,
                                                        double size = 2.0) {
    // Whatever the constructor puts into the lists for -1, -1 is cleared next, so the group holds
    // exactly the members passed in; an empty ms gives an empty group.
    auto node = std::make_unique<VxStFigChamferNode>(-1, -1);
    node->mElementIds.clear(), node->mOwnerIds.clear(), node->mMidX.clear(), node->mMidY.clear();
    node->mCornerX.clear(), node->mCornerY.clear();
    node->mSize = size;
    // Each turn appends one entry to every list, because index i must describe the same member in
    // all of them.
    for (const ChamferMember& m : ms) {
        node->mElementIds.push_back(static_cast<uint32_t>(m.element));
        node->mOwnerIds.push_back(static_cast<uint32_t>(m.owner));
        node->mMidX.push_back(m.mid.x), node->mMidY.push_back(m.mid.y);
        node->mCornerX.push_back(m.corner.x), node->mCornerY.push_back(m.corner.y);
    }
    return node;
}

struct RadiusMember {
    int32_t element = 0, owner = 0;
    FigPoint mid, centre;
};

inline std::unique_ptr<VxStFigRadiusNode> RadiusGroup(const std::vector<RadiusMember>& ms,
                                                      double radius = 5.0) {
    auto node = std::make_unique<VxStFigRadiusNode>(-1, -1);
    node->mElementIds.clear(), node->mOwnerIds.clear(), node->mKinds.clear();
    node->mArcMidX.clear(), node->mArcMidY.clear(), node->mCenterX.clear(), node->mCenterY.clear();
    node->mRadius = radius;
    for (const RadiusMember& m : ms) {
        node->mElementIds.push_back(static_cast<uint32_t>(m.element));
        node->mOwnerIds.push_back(static_cast<uint32_t>(m.owner));
        // Every member is entered as a fillet; a test that needs another kind has to change mKinds
        // afterwards.
        node->mKinds.push_back(VEX_FIG_FILLET);
        node->mArcMidX.push_back(m.mid.x), node->mArcMidY.push_back(m.mid.y);
        node->mCenterX.push_back(m.centre.x), node->mCenterY.push_back(m.centre.y);
    }
    return node;
}

struct CircleMember {
    int32_t element = 0, owner = 0;
    FigPoint centre;
};

inline std::unique_ptr<VxStFigDiameterNode> DiameterGroup(const std::vector<CircleMember>& ms,
                                                          double radius = 5.0) {
    auto node = std::make_unique<VxStFigDiameterNode>(-1, -1);
    node->mElementIds.clear(), node->mOwnerIds.clear();
    node->mCenterX.clear(), node->mCenterY.clear();
    // Holds the radius, not the diameter.
    node->mRadius = radius;
    for (const CircleMember& m : ms) {
        node->mElementIds.push_back(static_cast<uint32_t>(m.element));
        node->mOwnerIds.push_back(static_cast<uint32_t>(m.owner));
        node->mCenterX.push_back(m.centre.x), node->mCenterY.push_back(m.centre.y);
    }
    return node;
}

// holeIds with their centres; radii ascending as the collection keeps them.
inline std::unique_ptr<VxStFigHoleNode> HoleGroup(const std::vector<int32_t>& holeIds,
                                                  const std::vector<FigPoint>& centres,
                                                  const std::vector<double>& radii) {
    auto node = std::make_unique<VxStFigHoleNode>(-1, -1);
    // The radii are copied as given and not sorted, so the caller passes them ascending, as in
    // {3.3, 5.5} for a counterbore.
    node->mHoleIds.clear(), node->mRadii = radii;
    node->mCenterX.clear(), node->mCenterY.clear(), node->mCenterHoleIds.clear();
    for (int32_t id : holeIds) node->mHoleIds.push_back(static_cast<uint32_t>(id));
    // The number of centres may differ from the number of holes. With three ids and two centres,
    // mHoleIds gets three entries while the centre lists and mCenterHoleIds get two.
    for (FigPoint c : centres) node->mCenterX.push_back(c.x), node->mCenterY.push_back(c.y);
    // Each centre belongs to the hole given at the same place.
    for (size_t k = 0; k < centres.size() && k < holeIds.size(); ++k)
        node->mCenterHoleIds.push_back(static_cast<uint32_t>(holeIds[k]));
    return node;
}
