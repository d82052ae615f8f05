// Hole collection of a view. Holes are grouped by the host's own notion of "the same hole" so
// the hole callouts can label a group once, and every hole centre keeps the decimal places its
// machining codes ask for, so ordinate dimensions at a hole show the hole's precision.
// Every block the host hands out here (hole records, same-hole id lists) is released before
// the function that obtained it returns.
#include "figure/HoleCollection.h"

#include <algorithm>
#include <utility>

namespace {

constexpr int32_t kHoleAttribute = 0;
constexpr int32_t kFigureCapacity = 100;

// Owns a hole record for the length of one read; the host's allocations go back on every path.
class HoleRecord {
public:
    explicit HoleRecord(int32_t holeId) { mRead = VexHolGetHoleData(holeId, &mData) != -1; }
    ~HoleRecord() {
        if (mRead) VexHoleFreeHoleData(&mData);
    }
    HoleRecord(const HoleRecord&) = delete;
    HoleRecord& operator=(const HoleRecord&) = delete;

    bool Read() const { return mRead; }
    const HoleData& Data() const { return mData; }
    // The machining records, empty when the host gave none.
    int32_t StepCount() const {
        return (mData.machining != nullptr && mData.machiningCount > 0) ? mData.machiningCount : 0;
    }
    const HoleMachining& Step(int32_t i) const { return mData.machining[i]; }

private:
    HoleData mData{};
    bool mRead = false;
};

// The holes the host reports as the same kind of hole as one hole; the id list is the host's
// and goes back when this is destroyed.
class SameHoleList {
public:
    explicit SameHoleList(int32_t holeId) : count_(VexHolSearchSameHole(holeId, &ids_)) {}
    ~SameHoleList() {
        if (ids_ != nullptr) VexMemFree(ids_);
    }
    SameHoleList(const SameHoleList&) = delete;
    SameHoleList& operator=(const SameHoleList&) = delete;

    // False when the search failed; an answer may list no hole.
    bool Answered() const { return count_ == 0 || (count_ > 0 && ids_ != nullptr); }
    int32_t Count() const { return ids_ != nullptr ? count_ : 0; }
    uint32_t operator[](int32_t i) const { return static_cast<uint32_t>(ids_[i]); }

private:
    int32_t* ids_ = nullptr;
    int32_t count_ = 0;
};

template <typename T>
void AppendAll(std::vector<T>& to, const std::vector<T>& from) {
    to.insert(to.end(), from.begin(), from.end());
}

int32_t FindCoordinate(const std::vector<double>& values, double v) {
    for (size_t i = 0; i < values.size(); ++i)
        if (SameCoord(values[i], v)) return static_cast<int32_t>(i);
    return -1;
}

}  // namespace

int32_t MachiningCodeRange(int32_t code) {
    if (code < 101 || code > 1099 || code % 100 == 0) return -1;
    return code / 100 - 1;
}

std::optional<FigPoint> HoleCenter(HostIdPair pair) {
    const int32_t holeId = VexHolGetHoleId(pair);
    if (holeId == -1) return std::nullopt;
    const HoleRecord record(holeId);
    if (!record.Read()) return std::nullopt;
    if (record.Data().machiningCount < 1) return std::nullopt;

    // Only the records the host fills are read: the buffer is not cleared first.
    VexFigure figures[kFigureCapacity];
    const int32_t count = std::min(VexFigGetFigure2(pair, figures, kFigureCapacity), kFigureCapacity);
    for (int32_t i = 0; i < count; ++i)
        if (figures[i].kind == VEX_FIG_CIRCLE)
            return FigPoint{figures[i].u.circle.cx, figures[i].u.circle.cy};
    return std::nullopt;
}

std::optional<std::vector<double>> HoleRadii(int32_t holeId) {
    const HoleRecord record(holeId);
    if (!record.Read() || record.Data().status != 0) return std::nullopt;
    std::vector<double> radii;
    for (int32_t i = 0; i < record.StepCount(); ++i) radii.push_back(record.Step(i).diameter * 0.5);
    // Exchange sort: small lists, and equal radii keep their order.
    for (size_t i = 0; i + 1 < radii.size(); ++i)
        for (size_t j = i; j < radii.size(); ++j)
            if (radii[j] < radii[i]) std::swap(radii[i], radii[j]);
    return radii;
}

VxStFigHoleNode::VxStFigHoleNode(int32_t segmentId, int32_t ownerId) {
    if (VexSgmHasAttribute(segmentId, kHoleAttribute) == 0) return;
    const HostIdPair pair{ownerId, segmentId};
    const int32_t holeId = VexHolGetHoleId(pair);
    if (holeId != -1) mHoleIds.push_back(static_cast<uint32_t>(holeId));
    if (auto radii = HoleRadii(holeId)) mRadii = std::move(*radii);
    if (auto centre = HoleCenter(pair); centre && holeId != -1) {
        mCenterX.push_back(centre->x);
        mCenterY.push_back(centre->y);
        mCenterHoleIds.push_back(static_cast<uint32_t>(holeId));
    }
}

namespace {

void RememberGroup(VxStFigHoleStack& stack, const std::vector<uint32_t>& ids,
                   VxStFigHoleStack::GroupRef group) {
    if (stack.mGroupByNumber.size() <= group.order) stack.mGroupByNumber.resize(group.order + 1);
    stack.mGroupByNumber[group.order] = group.node;
    for (uint32_t id : ids) {
        if (id < VxStFigHoleStack::kDenseHoleIds) {
            if (stack.mGroupNumberOfHole.size() <= id) stack.mGroupNumberOfHole.resize(id + 1, 0);
            uint32_t& number = stack.mGroupNumberOfHole[id];
            if (number < group.order) number = static_cast<uint32_t>(group.order);
            continue;
        }
        auto [at, added] = stack.mGroupOfHole.try_emplace(id, group);
        if (!added && at->second.order < group.order) at->second = group;
    }
}

// The number of the group nearest the head holding the hole, 0 for none.
size_t GroupNumberOf(const VxStFigHoleStack& stack, uint32_t id) {
    if (id < VxStFigHoleStack::kDenseHoleIds)
        return id < stack.mGroupNumberOfHole.size() ? stack.mGroupNumberOfHole[id] : 0;
    auto found = stack.mGroupOfHole.find(id);
    return found == stack.mGroupOfHole.end() ? 0 : found->second.order;
}

void JoinGroup(VxStFigHoleStack& stack, VxStFigHoleStack::GroupRef group,
               const VxStFigHoleNode& node) {
    RememberGroup(stack, node.mHoleIds, group);
    // The group keeps the step radii of its first hole.
    AppendAll(group.node->mHoleIds, node.mHoleIds);
    AppendAll(group.node->mCenterX, node.mCenterX);
    AppendAll(group.node->mCenterY, node.mCenterY);
    AppendAll(group.node->mCenterHoleIds, node.mCenterHoleIds);
}

bool Lists(const SameHoleList& same, uint32_t id) {
    for (int32_t i = 0; i < same.Count(); ++i)
        if (same[i] == id) return true;
    return false;
}

// The group of the full walk: from the head, the first group holding a hole of the same kind
// as a, asking the host anew for every hole of every group. The first ask was made already
// and failed.
std::optional<VxStFigHoleStack::GroupRef> WalkAskingEachTime(const VxStFigHoleStack& stack,
                                                             int32_t a) {
    bool firstAsk = true;
    size_t order = stack.mGroupsMade;  // the head's number; each group further on one less
    for (const auto& group : stack.mNodes) {
        for (uint32_t b : group->mHoleIds) {
            if (firstAsk) {
                firstAsk = false;
                continue;
            }
            const SameHoleList same(a);
            if (Lists(same, b)) return VxStFigHoleStack::GroupRef{group.get(), order};
        }
        --order;
    }
    return std::nullopt;
}

}  // namespace

void AddHole(VxStFigHoleStack& stack, std::unique_ptr<VxStFigHoleNode> node) {
    if (!node || node->mHoleIds.empty()) return;
    const int32_t a = static_cast<int32_t>(node->mHoleIds.front());
    std::optional<VxStFigHoleStack::GroupRef> target;
    if (!stack.mNodes.empty()) {
        // The host's answer for a hole is the same whichever group it is compared with, so it
        // is asked once: the first group from the head that holds any listed hole is the one
        // the walk over every group and hole would stop at. When that one ask fails, the walk
        // asks again for each further hole, as a host short of memory may answer later.
        const SameHoleList same(a);
        if (same.Answered()) {
            size_t nearest = 0;
            for (int32_t i = 0; i < same.Count() && nearest < stack.mGroupsMade; ++i)
                nearest = std::max(nearest, GroupNumberOf(stack, same[i]));  // the head stops it
            if (nearest != 0) target = VxStFigHoleStack::GroupRef{stack.mGroupByNumber[nearest], nearest};
        } else {
            target = WalkAskingEachTime(stack, a);
        }
    }
    if (target) {
        JoinGroup(stack, *target, *node);
        return;
    }
    RememberGroup(stack, node->mHoleIds, {node.get(), ++stack.mGroupsMade});
    stack.mNodes.push_front(std::move(node));
}

void AddHoleCenter(VxStFigHoleDimDecimal& decimals, FigPoint centre, HostIdPair pair) {
    const size_t recorded = std::min({decimals.mCenterX.size(), decimals.mCenterY.size(),
                                      decimals.mDecimals.size()});
    int32_t found = -1;
    for (size_t i = 0; i < recorded; ++i) {
        if (SameCoord(decimals.mCenterX[i], centre.x) && SameCoord(decimals.mCenterY[i], centre.y)) {
            found = static_cast<int32_t>(i);
            break;
        }
    }
    const int32_t holeId = VexHolGetHoleId(pair);
    if (holeId == -1) return;
    const HoleRecord record(holeId);
    if (!record.Read()) return;

    // A negative setting would wrap in the unsigned table; it counts as no decimals.
    int32_t places = 0;
    for (int32_t i = 0; i < record.StepCount(); ++i) {
        const int32_t range = MachiningCodeRange(record.Step(i).code);
        if (range >= 0) places = std::max(places, decimals.mDecimalByCode[range]);
    }
    const auto d = static_cast<uint32_t>(places);
    if (found >= 0) {
        decimals.mDecimals[found] = std::max(decimals.mDecimals[found], d);
        return;
    }
    decimals.mCenterX.push_back(centre.x);
    decimals.mCenterY.push_back(centre.y);
    decimals.mDecimals.push_back(d);
}

int32_t FindHoleByX(const VxStFigHoleDimDecimal& decimals, double x) {
    return FindCoordinate(decimals.mCenterX, x);
}

int32_t FindHoleByY(const VxStFigHoleDimDecimal& decimals, double y) {
    return FindCoordinate(decimals.mCenterY, y);
}
