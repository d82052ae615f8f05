// The holes of a view: groups of holes of the same kind for the hole callouts, and every hole
// centre with the decimal places its machining codes call for.
#pragma once

#include "figure/Geometry.h"
#include "VexLib.h"

#include <cstdint>
#include <list>
#include <memory>
#include <optional>
#include <unordered_map>
#include <vector>

class VxStFigHoleNode {
public:
    VxStFigHoleNode(int32_t segmentId, int32_t ownerId);
    virtual ~VxStFigHoleNode() = default;

    // Every hole of the group; each counts in the callout's label.
    std::vector<uint32_t> mHoleIds;
    std::vector<double> mRadii;  // step radii of the first hole, ascending
    // The holes whose circle gave a centre, in joining order: entry k of these three arrays is
    // one hole. A hole drawn without a circle is in mHoleIds only and never carries a leader.
    std::vector<double> mCenterX;
    std::vector<double> mCenterY;
    std::vector<uint32_t> mCenterHoleIds;
};

class VxStFigHoleStack {
public:
    virtual ~VxStFigHoleStack() = default;
    std::list<std::unique_ptr<VxStFigHoleNode>> mNodes;  // newest at the head
    // For each collected hole id, the group nearest the head that holds it, with the number
    // the group was made under (groups are only ever added at the head, so a higher number is
    // nearer the head). Kept by AddHole.
    struct GroupRef {
        VxStFigHoleNode* node = nullptr;
        size_t order = 0;
    };
    std::unordered_map<uint32_t, GroupRef> mGroupOfHole;  // hole ids from kDenseHoleIds on
    // The same for the hole ids below kDenseHoleIds, by id: the group's number, 0 for none;
    // and each group by its number. A host's same-hole list may be long, and each of its holes
    // is looked up.
    static constexpr uint32_t kDenseHoleIds = 1u << 22;
    std::vector<uint32_t> mGroupNumberOfHole;
    std::vector<VxStFigHoleNode*> mGroupByNumber{nullptr};
    size_t mGroupsMade = 0;
};

class VxStFigHoleDimDecimal {
public:
    virtual ~VxStFigHoleDimDecimal() = default;

    int32_t mDecimalByCode[10] = {};  // codes 101-199, 201-299, ..., 1001-1099
    std::vector<double> mCenterX;
    std::vector<double> mCenterY;
    std::vector<uint32_t> mDecimals;
};

std::optional<FigPoint> HoleCenter(HostIdPair pair);
std::optional<std::vector<double>> HoleRadii(int32_t holeId);
void AddHole(VxStFigHoleStack& stack, std::unique_ptr<VxStFigHoleNode> node);
void AddHoleCenter(VxStFigHoleDimDecimal& decimals, FigPoint centre, HostIdPair pair);
int32_t FindHoleByX(const VxStFigHoleDimDecimal& decimals, double x);
int32_t FindHoleByY(const VxStFigHoleDimDecimal& decimals, double y);
// Index 0..9 of the code range holding code, or -1.
int32_t MachiningCodeRange(int32_t code);
