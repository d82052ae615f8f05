// The indexed insertion of the radius, chamfer and diameter collections against the plain walk
// over every group and every held element, on a few thousand random views full of repeats:
// the same element offered twice, copies drawn over each other, sizes within and just beyond
// the tolerance, points on both sides of the index's grid lines. Both must build the same
// groups in the same order with the same members.
#include "figure/FeatureCollections.h"
#include "figure/HoleCollection.h"
#include "support/HostFixture.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <list>
#include <memory>
#include <random>
#include <string>
#include <unordered_map>
#include <vector>

namespace {

// ---- the plain walk, as the rules state it ----

bool ReadFigure(uint32_t owner, uint32_t element, VexFigure& f) {
    // The host call returns 0 on success, so true means f was filled; on false the callers leave f
    // out of the comparison.
    return VexFigGetFigure(HostIdPair{static_cast<int32_t>(owner), static_cast<int32_t>(element)},
                           &f) == 0;
}

// The bound is strict and holds per coordinate, and the relation does not chain: 0 matches 9e-7
// and 9e-7 matches 1.8e-6, yet 0 does not match 1.8e-6. The outcome therefore depends on the order
// of the offers, which both sides must share.
bool Same(double a, double b) { return std::fabs(a - b) < 1e-6; }

// The unnamed node only selects the overload, since a VexFigure has the same type for every kind
// of element. Ends are compared in their stored order, so an arc running the other way is no
// repeat; centre and kind are not looked at.
bool SameElement(const VxStFigRadiusNode&, const VexFigure& a, const VexFigure& b) {
    return Same(a.u.arc.sx, b.u.arc.sx) && Same(a.u.arc.sy, b.u.arc.sy) &&
           Same(a.u.arc.ex, b.u.arc.ex) && Same(a.u.arc.ey, b.u.arc.ey);
}
bool SameElement(const VxStFigChamferNode&, const VexFigure& a, const VexFigure& b) {
    return Same(a.u.line.x1, b.u.line.x1) && Same(a.u.line.y1, b.u.line.y1) &&
           Same(a.u.line.x2, b.u.line.x2) && Same(a.u.line.y2, b.u.line.y2);
}
// Only the centres need comparing, because PlainInsert has already matched the radius against the
// group's.
bool SameElement(const VxStFigDiameterNode&, const VexFigure& a, const VexFigure& b) {
    return Same(a.u.circle.cx, b.u.circle.cx) && Same(a.u.circle.cy, b.u.circle.cy);
}

double SizeOf(const VxStFigRadiusNode& n) { return n.mRadius; }
double SizeOf(const VxStFigChamferNode& n) { return n.mSize; }
double SizeOf(const VxStFigDiameterNode& n) { return n.mRadius; }

template <typename T>
void Append(std::vector<T>& to, const std::vector<T>& from) {
    to.insert(to.end(), from.begin(), from.end());
}
// The lists run in parallel: entry k of each describes the same element, so a list left out here
// would shift all later entries. mRadius is not touched, so a group keeps the size of the node
// that founded it.
void Merge(VxStFigRadiusNode& to, const VxStFigRadiusNode& from) {
    Append(to.mElementIds, from.mElementIds), Append(to.mOwnerIds, from.mOwnerIds);
    Append(to.mKinds, from.mKinds), Append(to.mArcMidX, from.mArcMidX);
    Append(to.mArcMidY, from.mArcMidY), Append(to.mCenterX, from.mCenterX);
    Append(to.mCenterY, from.mCenterY);
}
void Merge(VxStFigChamferNode& to, const VxStFigChamferNode& from) {
    Append(to.mElementIds, from.mElementIds), Append(to.mOwnerIds, from.mOwnerIds);
    Append(to.mMidX, from.mMidX), Append(to.mMidY, from.mMidY);
    Append(to.mCornerX, from.mCornerX), Append(to.mCornerY, from.mCornerY);
}
void Merge(VxStFigDiameterNode& to, const VxStFigDiameterNode& from) {
    Append(to.mElementIds, from.mElementIds), Append(to.mOwnerIds, from.mOwnerIds);
    Append(to.mCenterX, from.mCenterX), Append(to.mCenterY, from.mCenterY);
}

template <typename Node>
void PlainInsert(std::list<std::unique_ptr<Node>>& nodes, std::unique_ptr<Node> node) {
    // front() is undefined on an empty vector, so a node without an element or owner is dropped
    // here and the groups stay as they are.
    if (!node || node->mElementIds.empty() || node->mOwnerIds.empty()) return;
    for (auto& group : nodes) {
        // The first group from the head within the tolerance wins, not the nearest. With groups
        // founded at 1 + 5e-7 and then at 1 - 9e-7, a size of 1.0 fits both, and the younger one
        // takes it although the other is closer.
        if (std::fabs(SizeOf(*group) - SizeOf(*node)) >= 1e-6) continue;
        VexFigure mine{};
        bool repeat = false;
        // When the new element cannot be read, repeat stays false and it is added unchecked; a
        // held element that cannot be read is passed over in the same way.
        if (ReadFigure(node->mOwnerIds.front(), node->mElementIds.front(), mine)) {
            for (size_t k = 0; k < group->mElementIds.size() && !repeat; ++k) {
                VexFigure theirs{};
                if (ReadFigure(group->mOwnerIds[k], group->mElementIds[k], theirs))
                    repeat = SameElement(*node, mine, theirs);
            }
        }
        if (!repeat) Merge(*group, *node);
        // The walk ends at the first group of matching size whether the element was merged or
        // dropped, so a repeat held by a later group goes unnoticed. The indexed insertion has to
        // agree on this too.
        return;
    }
    // New groups go to the head, so the walk meets the youngest first. ExpectSameGroups compares
    // in list order and would fail if one side appended instead.
    nodes.push_front(std::move(node));
}

// The same-hole grouping as the rules state it: for every group from the head and every hole
// of it, ask the host for the holes of the new one's kind.
void PlainAddHole(VxStFigHoleStack& stack, std::unique_ptr<VxStFigHoleNode> node) {
    if (!node || node->mHoleIds.empty()) return;
    const int32_t a = static_cast<int32_t>(node->mHoleIds.front());
    for (auto& group : stack.mNodes) {
        for (uint32_t b : group->mHoleIds) {
            int32_t* list = nullptr;
            const int32_t n = VexHolSearchSameHole(a, &list);
            bool same = false;
            for (int32_t i = 0; i < n && list; ++i) same = same || static_cast<uint32_t>(list[i]) == b;
            // The list belongs to the caller and is freed before either way out of the loop body,
            // also when it names no match; the test counts the outstanding blocks at the end of
            // each drawing.
            if (list) VexMemFree(list);
            if (!same) continue;
            // There is no check for repeats here, so a hole that matches is appended again each
            // time it is offered. mRadii is not extended: the group keeps what its first node
            // brought.
            Append(group->mHoleIds, node->mHoleIds);
            Append(group->mCenterX, node->mCenterX);
            Append(group->mCenterY, node->mCenterY);
            Append(group->mCenterHoleIds, node->mCenterHoleIds);
            return;
        }
    }
    stack.mNodes.push_front(std::move(node));
}

// ---- comparing the two results ----

void ExpectSame(const VxStFigRadiusNode& a, const VxStFigRadiusNode& b) {
    // The doubles are compared exactly on purpose. Sizes within one group may differ by less than
    // 1e-6, so a tolerance would hide that the two sides founded the group with different
    // elements.
    EXPECT_EQ(a.mElementIds, b.mElementIds);
    EXPECT_EQ(a.mOwnerIds, b.mOwnerIds);
    EXPECT_EQ(a.mKinds, b.mKinds);
    EXPECT_EQ(a.mRadius, b.mRadius);
    EXPECT_EQ(a.mArcMidX, b.mArcMidX);
    EXPECT_EQ(a.mArcMidY, b.mArcMidY);
    EXPECT_EQ(a.mCenterX, b.mCenterX);
    EXPECT_EQ(a.mCenterY, b.mCenterY);
}
void ExpectSame(const VxStFigChamferNode& a, const VxStFigChamferNode& b) {
    EXPECT_EQ(a.mElementIds, b.mElementIds);
    EXPECT_EQ(a.mOwnerIds, b.mOwnerIds);
    EXPECT_EQ(a.mSize, b.mSize);
    EXPECT_EQ(a.mMidX, b.mMidX);
    EXPECT_EQ(a.mMidY, b.mMidY);
    EXPECT_EQ(a.mCornerX, b.mCornerX);
    EXPECT_EQ(a.mCornerY, b.mCornerY);
}
void ExpectSame(const VxStFigDiameterNode& a, const VxStFigDiameterNode& b) {
    EXPECT_EQ(a.mElementIds, b.mElementIds);
    EXPECT_EQ(a.mOwnerIds, b.mOwnerIds);
    EXPECT_EQ(a.mRadius, b.mRadius);
    EXPECT_EQ(a.mCenterX, b.mCenterX);
    EXPECT_EQ(a.mCenterY, b.mCenterY);
}

template <typename Node>
void ExpectSameGroups(const std::list<std::unique_ptr<Node>>& fast,
                      const std::list<std::unique_ptr<Node>>& plain) {
    // This guards the walk below, which advances p without testing for the end. ASSERT leaves only
    // this helper, so the test itself has to ask HasFailure afterwards.
    ASSERT_EQ(fast.size(), plain.size());
    auto p = plain.begin();
    for (const auto& f : fast) ExpectSame(*f, **p++);
}

// ---- random views ----

class CollectionsDifferential : public HostTest {
protected:
    // The fixed seed makes a run repeatable with the same standard library. The generator runs on
    // from drawing to drawing, so a failing drawing can only be reached by replaying those before
    // it.
    std::mt19937 rng_{20261218};
    // Gives 0 to n - 1, so n must be at least 1.
    int Pick(int n) { return std::uniform_int_distribution<int>(0, n - 1)(rng_); }
    template <typename T>
    T Of(std::initializer_list<T> values) {
        // A value listed twice is twice as likely: 0.0 fills two of the eight places among the
        // nudges in Coordinate, so it comes up one time in four.
        return *(values.begin() + Pick(static_cast<int>(values.size())));
    }
    // Coordinates on a coarse grid with nudges below, at and beyond the tolerance, so that
    // equal and nearly equal points are common and straddle the index's cells.
    double Coordinate() {
        // For example 3.0 * 2 + 4e-7 + 1e7 gives 10000006.0000004. Doubles near 1e7 lie about 2e-9
        // apart, so the nudge survives the large offset. Nudges of 4e-7 and -4e-7 are 8e-7 apart
        // and still the same point; 0 and 1.2e-6 are not.
        return 3.0 * Pick(4) + Of({0.0, 0.0, 4e-7, -4e-7, 9.9e-7, 1.2e-6, 2e-6, 3.1e-6}) +
               Of({0.0, 1e7, -2.5e5});
    }
    double Size() { return Of({1.0, 1.0 + 5e-7, 1.0 - 9e-7, 1.0 + 1.5e-6, 2.0, 2.0 + 2e-6, 3.0}); }
};

TEST_F(CollectionsDifferential, IndexedInsertionMatchesThePlainWalk) {
    for (int drawing = 0; drawing < 3000; ++drawing) {
        SCOPED_TRACE(testing::Message() << "drawing " << drawing);
        vex::ResetHost();
        host().SetCallLog(false);
        std::vector<int32_t> arcs, chamfers, circles;
        const int features = 2 + Pick(30);
        for (int k = 0; k < features; ++k) {
            const double cx = Coordinate(), cy = Coordinate(), size = Size();
            vex::SegmentSpec spec;
            spec.owner = 1 + Pick(2);
            switch (Pick(3)) {
            case 0: {
                // A quarter arc from angle a to a + 90 degrees. With a = 90 and size 2 it runs
                // from (cx, cy + 2) to (cx - 2, cy), apart from rounding far below the tolerance.
                const double a = Of({0.0, 90.0, 180.0}) * Pi() / 180.0;
                const vex::Point start{cx + size * std::cos(a), cy + size * std::sin(a)};
                const vex::Point end{cx + size * std::cos(a + Pi() / 2), cy + size * std::sin(a + Pi() / 2)};
                spec.elements = {Pick(2) ? vex::ArcFigure({cx, cy}, start, end, Pick(2) != 0)
                                         : vex::FilletFigure({cx, cy}, start, end, Pick(2) != 0)};
                arcs.push_back(host().FindSegment(host().AddSegment(spec))->elements[0]);
                break;
            }
            case 1: {
                // The neighbours run to the corner the chamfer cuts off, or stop at its ends.
                const bool trimmed = Pick(4) == 0;
                // With size 2 the chamfer runs from (cx - 2, cy) to (cx, cy + 2) and cuts the
                // corner at (cx, cy). Its neighbours meet it at a and b in one case of four, and
                // otherwise run on to the corner.
                const vex::Point a{cx - size, cy}, b{cx, cy + size};
                spec.elements = {vex::LineFigure({cx - 10, cy}, trimmed ? a : vex::Point{cx, cy}),
                                 vex::ChamferFigure(a, b),
                                 vex::LineFigure(trimmed ? b : vex::Point{cx, cy}, {cx, cy + 10})};
                // The chamfer is the middle of the three elements, hence index 1; the lines around
                // it are never offered.
                chamfers.push_back(host().FindSegment(host().AddSegment(spec))->elements[1]);
                break;
            }
            default:
                spec.elements = {vex::CircleFigure({cx, cy}, size)};
                circles.push_back(host().FindSegment(host().AddSegment(spec))->elements[0]);
                break;
            }
        }
        // Offered in a shuffled order, some twice.
        const auto offers = [&](std::vector<int32_t> ids) {
            // The count is taken before the loop because push_back makes ids longer; testing
            // ids.size() instead would offer copies of copies.
            const size_t n = ids.size();
            for (size_t i = 0; i < n; ++i)
                if (Pick(4) == 0) ids.push_back(ids[i]);
            std::shuffle(ids.begin(), ids.end(), rng_);
            return ids;
        };
        const auto ownerOf = [&](int32_t element) {
            return host().FindSegment(host().SegmentOf(element))->owner;
        };

        VxStFigRadiusStack radii, plainRadii;
        // Both stacks are filled in one loop because each call of offers draws new repeats and a
        // new order. Each side gets a node of its own, since insertion takes ownership.
        for (int32_t e : offers(arcs)) {
            AddRadius(radii, e, ownerOf(e));
            PlainInsert(plainRadii.mNodes, std::make_unique<VxStFigRadiusNode>(e, ownerOf(e)));
        }
        ExpectSameGroups(radii.mNodes, plainRadii.mNodes);

        VxStFigChamferStack cuts, plainCuts;
        for (int32_t e : offers(chamfers)) {
            AddChamfer(cuts, std::make_unique<VxStFigChamferNode>(e, ownerOf(e)));
            PlainInsert(plainCuts.mNodes, std::make_unique<VxStFigChamferNode>(e, ownerOf(e)));
        }
        ExpectSameGroups(cuts.mNodes, plainCuts.mNodes);

        VxStFigDiameterStack rounds, plainRounds;
        for (int32_t e : offers(circles)) {
            AddDiameter(rounds, std::make_unique<VxStFigDiameterNode>(e, ownerOf(e)));
            PlainInsert(plainRounds.mNodes, std::make_unique<VxStFigDiameterNode>(e, ownerOf(e)));
        }
        ExpectSameGroups(rounds.mNodes, plainRounds.mNodes);
        // Stops at the first drawing that differs, after all three collections were compared,
        // rather than reporting the same fault for thousands more.
        if (HasFailure()) return;
    }
}

// Holes of a few kinds offered in a random order, some twice: the one question per hole gives
// the groups of asking for every hole of every group.
TEST_F(CollectionsDifferential, SameHoleGroupsMatchTheFullWalk) {
    for (int drawing = 0; drawing < 2000; ++drawing) {
        SCOPED_TRACE(testing::Message() << "drawing " << drawing);
        vex::ResetHost();
        host().SetCallLog(false);
        std::vector<int32_t> segments;
        const int holes = 1 + Pick(40);
        const int kinds = 1 + Pick(4);
        for (int k = 0; k < holes; ++k) {
            vex::SegmentSpec spec;
            spec.attributes = {vex::kHoleAttribute};
            spec.elements = {vex::CircleFigure({Coordinate(), Coordinate()}, 1.65)};
            const int32_t segment = host().AddSegment(spec);
            vex::HoleSpec hole;
            hole.steps = {{101, 3.3}};
            hole.segments = {segment};
            // Holes sharing a key are meant to be of one kind. There are at most four keys for up
            // to 40 holes, so large groups are common.
            hole.sameKey = "kind" + std::to_string(Pick(kinds));
            host().AddHole(hole);
            segments.push_back(segment);
            if (Pick(5) == 0) segments.push_back(segment);
        }
        std::shuffle(segments.begin(), segments.end(), rng_);
        VxStFigHoleStack fast, plain;
        for (int32_t s : segments) {
            AddHole(fast, std::make_unique<VxStFigHoleNode>(s, 1));
            PlainAddHole(plain, std::make_unique<VxStFigHoleNode>(s, 1));
        }
        ASSERT_EQ(fast.mNodes.size(), plain.mNodes.size());
        auto p = plain.mNodes.begin();
        for (const auto& f : fast.mNodes) {
            const VxStFigHoleNode& q = **p++;
            EXPECT_EQ(f->mHoleIds, q.mHoleIds);
            EXPECT_EQ(f->mCenterX, q.mCenterX);
            EXPECT_EQ(f->mCenterY, q.mCenterY);
            EXPECT_EQ(f->mCenterHoleIds, q.mCenterHoleIds);
            EXPECT_EQ(f->mRadii, q.mRadii);
        }
        EXPECT_EQ(host().OutstandingBlocks(), 0);
        if (HasFailure()) return;
    }
}

}  // namespace

namespace {

// The open table of bucket heads against a hash map, through its growth: keys in sequence,
// keys apart by powers of two, random ones and 0, each set once or again, and asked for
// whether filed or not.
TEST(BucketHeadsDifferential, AnswersAsAHashMapDoes) {
    std::mt19937_64 rng(23);
    BucketHeads heads;
    std::unordered_map<uint64_t, uint32_t> reference;
    std::vector<uint64_t> keys;
    const auto aKey = [&]() -> uint64_t {
        switch (rng() % 5) {
        case 0: return keys.size();
        case 1: return uint64_t{1} << (rng() % 64);
        // The test for empty avoids a remainder by zero before the first key is set.
        case 2: return keys.empty() ? 0 : keys[rng() % keys.size()];
        case 3: return 0;
        default: return rng();
        }
    };
    for (int step = 0; step < 60000; ++step) {
        const uint64_t key = aKey();
        if (rng() % 2 == 0) {
            // Heads start at 1 because Find answers 0 for a key that is not filed; a stored 0
            // could not be told from a missing key.
            const uint32_t head = 1 + static_cast<uint32_t>(rng() % 1000000);
            heads.Set(key, head);
            reference[key] = head;
            keys.push_back(key);
        } else {
            const auto it = reference.find(key);
            ASSERT_EQ(heads.Find(key), it == reference.end() ? 0u : it->second) << key;
        }
        // Checked after lookups as well as after Set: setting a key again must not count it twice,
        // and asking for a missing key must not file it.
        ASSERT_EQ(heads.Size(), reference.size());
    }
    // Asks for every key once more after the last growth, which finds entries lost along the way
    // that the random lookups did not happen to hit.
    for (const auto& [key, head] : reference) ASSERT_EQ(heads.Find(key), head) << key;
}

}  // namespace
