// The aimed, the nearest and the leader text slot searches, which pass over strips and slots that cannot beat
// the best so far, against the plain loops that measure every free slot, on a few thousand
// random frames and member groups: frames with slots used at random and slots moved anywhere
// (a few onto one point, a few not numbers), members inside and outside the view, repeated
// members, mirror images (exact ties) and members a hair off earlier ones, aims along the axes and the diagonals. Both must
// choose the same member, strip and slot, at the same position, with the same direction.
#include "features/FeatureFixtures.h"
#include "features/FeatureSlots.h"

#include <cmath>
#include <cstring>
#include <limits>
#include <random>
#include <vector>

namespace {

// ---- the plain loops ----

template <typename AimOf, typename MayUse>
double PlainAimedSlot(SlotSearch& best, const std::array<StripView, kStripCount>& strips,
                      size_t members, AimOf aimOf, MayUse mayUse) {
    double bestDeviation = kNoBest;
    double bestDirection = 0.0;
    for (size_t i = 0; i < members; ++i) {
        const SlotAim aim = aimOf(i);
        for (int k = kFirstSlot; k <= kLastSlot; ++k) {
            for (const StripView& view : strips) {
                if (!SlotFree(view, k) || !mayUse(view, k)) continue;
                const FigPoint p = SlotAnchor(view, k);
                const double deviation = std::fabs(aim.direction - DirectionAngle(aim.from, p));
                if (ClearlyBetter(deviation, bestDeviation)) {
                    bestDeviation = deviation;
                    bestDirection = aim.direction;
                    best.Take(p, static_cast<int32_t>(i), view, k);
                }
            }
        }
    }
    return bestDirection;
}

template <typename PointOf, typename MayUse>
void PlainNearestSlot(SlotSearch& best, const std::array<StripView, kStripCount>& strips,
                      size_t members, int firstSlot, PointOf pointOf, MayUse mayUse) {
    double bestDistance = kNoBest;
    for (size_t i = 0; i < members; ++i) {
        const FigPoint point = pointOf(i);
        for (int k = firstSlot; k <= kLastSlot; ++k) {
            for (const StripView& view : strips) {
                if (!SlotFree(view, k) || !mayUse(view, k)) continue;
                const double distance = HostDistance(point, view.strip->entries[k].pos);
                if (ClearlyBetter(distance, bestDistance)) {
                    bestDistance = distance;
                    best.Take(SlotAnchor(view, k), static_cast<int32_t>(i), view, k);
                }
            }
        }
    }
}

// The leader text search of the diameter and hole callouts: a free slot beside the member's
// quadrant whose direction comes nearest one of the strip's two leader angles.
struct PlainLeaderTargets {
    int32_t quadrantA, quadrantB;
    double baseA, signA, baseB, signB;
};
constexpr PlainLeaderTargets kPlainTargets[kStripCount] = {
    {1, 2, 180.0, -1.0, 0.0, 1.0},    {1, 2, 180.0, -1.0, 0.0, 1.0},
    {2, 3, 180.0, -1.0, 180.0, 1.0},  {1, 4, 0.0, 1.0, 360.0, -1.0},
    {3, 4, 180.0, 1.0, 360.0, -1.0},  {3, 4, 180.0, 1.0, 360.0, -1.0},
    {2, 3, 180.0, -1.0, 180.0, 1.0},  {1, 4, 0.0, 1.0, 360.0, -1.0},
};

SlotChoice PlainLeaderText(VxStFigDimPosition& frame, const std::vector<double>& centerX,
                           const std::vector<double>& centerY, int32_t arrange, double alpha) {
    SlotSearch best;
    const int first = arrange == 0 || arrange == 1 ? 0 : arrange == 2 ? 4 : -1;
    if (first < 0) return best.Commit();
    const auto strips = StripsInOrder(frame);
    const double toRadians = Pi() / 180.0;
    double bestDeviation = kNoBest;
    for (size_t i = 0; i < std::min(centerX.size(), centerY.size()); ++i) {
        const FigPoint centre{centerX[i], centerY[i]};
        const int32_t q = QuadrantOf(frame, centre);
        for (int k = kFirstSlot; k <= kLastSlot; ++k) {
            for (int s = first; s < first + 4; ++s) {
                const StripView& view = strips[s];
                const PlainLeaderTargets& t = kPlainTargets[s];
                if (!SlotFree(view, k) || (q != t.quadrantA && q != t.quadrantB)) continue;
                const FigPoint p = SlotAnchor(view, k);
                const double theta = DirectionAngle(centre, p);
                const double a = (t.baseA + t.signA * alpha) * toRadians;
                const double b = (t.baseB + t.signB * alpha) * toRadians;
                const double deviation = std::min(std::fabs(theta - a), std::fabs(theta - b));
                if (ClearlyBetter(deviation, bestDeviation)) {
                    bestDeviation = deviation;
                    best.Take(p, static_cast<int32_t>(i), view, k);
                }
            }
        }
    }
    return best.Commit();
}

// ---- random frames and members ----

struct Member {
    FigPoint from;
    double direction = 0.0;
};

class RandomCase {
public:
    explicit RandomCase(unsigned seed) : rng_(seed) {}

    double Uniform(double lo, double hi) { return std::uniform_real_distribution<>(lo, hi)(rng_); }
    int Int(int lo, int hi) { return std::uniform_int_distribution<>(lo, hi)(rng_); }
    bool Chance(double p) { return std::bernoulli_distribution(p)(rng_); }

    VxStFigDimPosition Frame() {
        const double w = Chance(0.2) ? Uniform(0.0, 2.0) : Uniform(5.0, 2000.0);
        const double h = Chance(0.2) ? Uniform(0.0, 2.0) : Uniform(5.0, 2000.0);
        const double x = Uniform(-500.0, 500.0), y = Uniform(-500.0, 500.0);
        VxStFigDimPosition frame = FrameAround(x, y, x + w, y + h);
        const double usedShare = Chance(0.3) ? Uniform(0.8, 1.0) : Uniform(0.0, 0.6);
        for (const auto& entry : kStripNames) {
            DimSlotStrip& strip = frame.*entry.second;
            for (DimSlot& slot : strip.entries) {
                slot.used = Chance(usedShare);
                if (Chance(0.03)) slot.pos = {Uniform(x - w, x + 2 * w), Uniform(y - h, y + 2 * h)};
                if (Chance(0.003)) slot.pos.x = std::numeric_limits<double>::quiet_NaN();
                if (Chance(0.003)) slot.pos.y = std::numeric_limits<double>::infinity();
            }
            if (Chance(0.05)) {  // a strip squeezed onto one point
                const FigPoint p = strip.entries[0].pos;
                for (DimSlot& slot : strip.entries) slot.pos = p;
            }
        }
        box_ = {x, y, x + w, y + h};
        return frame;
    }

    // Points over the view and its surroundings, on the grid of the slots now and then, aimed
    // at random, along an axis or a diagonal, or straight at a slot.
    std::vector<Member> Members(VxStFigDimPosition& frame) {
        const int n = Chance(0.1) ? Int(200, 800) : Int(1, 60);
        const double w = box_[2] - box_[0], h = box_[3] - box_[1];
        const auto strips = StripsInOrder(frame);
        std::vector<Member> ms;
        for (int i = 0; i < n; ++i) {
            if (!ms.empty() && Chance(0.1)) {  // a repeat, or the mirror image of one before
                Member m = ms[static_cast<size_t>(Int(0, static_cast<int>(ms.size()) - 1))];
                if (Chance(0.3)) {  // a hair off it: better or worse by about the tie margin
                    m.from.x += Uniform(-2e-6, 2e-6);
                    m.from.y += Uniform(-2e-6, 2e-6);
                    m.direction += Uniform(-2e-8, 2e-8);
                } else if (Chance(0.5)) {
                    m.from.x = box_[0] + box_[2] - m.from.x;
                    m.direction = m.direction < Pi() ? Pi() - m.direction : 3 * Pi() - m.direction;
                }
                ms.push_back(m);
                continue;
            }
            Member m;
            m.from = {Uniform(box_[0] - 0.2 * w, box_[2] + 0.2 * w),
                      Uniform(box_[1] - 0.2 * h, box_[3] + 0.2 * h)};
            if (Chance(0.1)) m.from = strips[static_cast<size_t>(Int(0, 7))].strip->entries[Int(0, 19)].pos;
            switch (Int(0, 3)) {
            case 0: m.direction = Uniform(0.0, 2 * Pi()); break;
            case 1: m.direction = Int(0, 3) * Pi() / 2; break;
            case 2: m.direction = (2 * Int(0, 3) + 1) * Pi() / 4; break;
            default:
                m.direction = DirectionAngle(
                    m.from, strips[static_cast<size_t>(Int(0, 7))].strip->entries[Int(0, 19)].pos);
            }
            ms.push_back(m);
        }
        return ms;
    }

private:
    std::mt19937 rng_;
    std::array<double, 4> box_ = {};
};

struct Outcome {
    SlotSearch search;
    double direction = 0.0;
};

void ExpectSame(const Outcome& fast, const Outcome& plain) {
    EXPECT_EQ(fast.search.found, plain.search.found);
    EXPECT_EQ(fast.search.member, plain.search.member);
    EXPECT_EQ(fast.search.strip, plain.search.strip);
    EXPECT_EQ(fast.search.slot, plain.search.slot);
    EXPECT_EQ(fast.search.stripQuadrant, plain.search.stripQuadrant);
    EXPECT_EQ(std::memcmp(&fast.search.position, &plain.search.position, sizeof(FigPoint)), 0);
    EXPECT_EQ(std::memcmp(&fast.direction, &plain.direction, sizeof(double)), 0);
}

class SlotSearchDifferential : public HostTest {};

TEST_F(SlotSearchDifferential, PassingOverStripsChoosesAsMeasuringEverySlot) {
    for (unsigned seed = 1; seed <= 3000; ++seed) {
        SCOPED_TRACE(seed);
        RandomCase random(seed);
        VxStFigDimPosition frame = random.Frame();
        const std::vector<Member> ms = random.Members(frame);
        const auto strips = StripsInOrder(frame);
        const int firstSlot = random.Int(0, 3);
        const int rule = random.Int(0, 2);
        const auto mayUse = [rule](const StripView& view, int k) {
            if (rule == 0) return true;
            if (rule == 1) return !view.sideLower || k >= 1;
            return (k + view.quadrant) % 3 != 0;
        };
        const auto aimOf = [&](size_t i) { return SlotAim{ms[i].from, ms[i].direction}; };
        const auto pointOf = [&](size_t i) { return ms[i].from; };

        Outcome fast, plain;
        fast.direction = TakeAimedSlot(fast.search, strips, ms.size(), aimOf, mayUse);
        plain.direction = PlainAimedSlot(plain.search, strips, ms.size(), aimOf, mayUse);
        ExpectSame(fast, plain);

        // The nearest search starts from what the aimed one chose, as the passes call it.
        TakeNearestSlot(fast.search, strips, ms.size(), firstSlot, pointOf, mayUse);
        PlainNearestSlot(plain.search, strips, ms.size(), firstSlot, pointOf, mayUse);
        ExpectSame(fast, plain);
        if (HasFailure()) break;
    }
}

TEST_F(SlotSearchDifferential, LeaderTextPassingOverStripsChoosesAsMeasuringEverySlot) {
    for (unsigned seed = 1; seed <= 3000; ++seed) {
        SCOPED_TRACE(seed);
        RandomCase random(seed);
        VxStFigDimPosition fastFrame = random.Frame();
        const std::vector<Member> ms = random.Members(fastFrame);
        std::vector<double> xs, ys;
        for (const Member& m : ms) xs.push_back(m.from.x), ys.push_back(m.from.y);
        const int32_t arrange = random.Int(0, 3);
        const double alphas[] = {35.0, 0.0, 45.0, 90.0, random.Uniform(-30.0, 120.0)};
        const double alpha = alphas[random.Int(0, 4)];
        VxStFigDimPosition plainFrame = fastFrame;
        const VxStFigDimPosition before = fastFrame;
        // Twice on the same frame: the second search meets the slot the first one took.
        for (int round = 0; round < 2; ++round) {
            const SlotChoice fast = PlaceLeaderText(fastFrame, xs, ys, arrange, alpha);
            const SlotChoice plain = PlainLeaderText(plainFrame, xs, ys, arrange, alpha);
            EXPECT_EQ(fast.found, plain.found);
            EXPECT_EQ(fast.member, plain.member);
            EXPECT_EQ(std::memcmp(&fast.position, &plain.position, sizeof(FigPoint)), 0);
        }
        EXPECT_EQ(NewlyUsed(before, fastFrame), NewlyUsed(before, plainFrame));
        if (HasFailure()) break;
    }
}

}  // namespace
