// Crossed leaders untangled after placing, on a small site of straight leaders from fixed
// feature points: a crossed pair trades places (the second looked for again where it does not
// fit at the first's place, when asked), a place that does not fit or a look-again
// place whose leader is far longer is refused, a callout that found no place stays, and no
// try is made beyond the bound.
#include "layout/Untangling.h"

#include <gtest/gtest.h>

#include <cmath>
#include <optional>
#include <vector>

namespace {

double Cross(FigPoint o, FigPoint a, FigPoint b) { return (a.x - o.x) * (b.y - o.y) - (a.y - o.y) * (b.x - o.x); }

bool Crosses(FigPoint p, FigPoint q, FigPoint a, FigPoint b) {
    const double d1 = Cross(a, b, p), d2 = Cross(a, b, q), d3 = Cross(p, q, a), d4 = Cross(p, q, b);
    return ((d1 > 0) != (d2 > 0)) && ((d3 > 0) != (d4 > 0)) && d1 != 0 && d2 != 0 && d3 != 0 && d4 != 0;
}

// Each callout a leader from its feature to its text point; a leader crossed counts a quarter.
class Site : public UntangleSite {
public:
    struct Callout {
        FigPoint feature, text;
        bool movable = true;
        std::optional<FigPoint> again;  // what looking again finds
        bool released = false;
        std::vector<FigPoint> refuses;  // text points where this one's text does not fit
    };
    std::vector<Callout> callouts;
    std::vector<FigPoint> taken;  // text points where nothing fits

    size_t Count() const override { return callouts.size(); }
    bool Movable(size_t i) const override { return callouts[i].movable; }
    FigPoint PlaceOf(size_t i) const override { return callouts[i].text; }
    void CrossingPartners(size_t i, std::vector<size_t>& out) const override {
        for (size_t j = 0; j < callouts.size(); ++j)
            if (j != i && Crosses(callouts[i].feature, callouts[i].text, callouts[j].feature, callouts[j].text))
                out.push_back(j);
    }
    void Release(size_t i) override { callouts[i].released = true; }
    void Put(size_t i, FigPoint t) override {
        callouts[i].text = t;
        callouts[i].released = false;
    }
    bool Fits(size_t i, FigPoint t) const override {
        for (const FigPoint& p : taken)
            if (std::hypot(p.x - t.x, p.y - t.y) < 1e-9) return false;
        for (const FigPoint& p : callouts[i].refuses)
            if (std::hypot(p.x - t.x, p.y - t.y) < 1e-9) return false;
        return true;
    }
    double CrossingsAt(size_t i, FigPoint t) const override {
        double n = 0.0;
        for (size_t j = 0; j < callouts.size(); ++j)
            if (j != i && !callouts[j].released && Crosses(callouts[i].feature, t, callouts[j].feature, callouts[j].text))
                n += 0.25;
        return n;
    }
    double LeaderAt(size_t i, FigPoint t) const override {
        return std::hypot(t.x - callouts[i].feature.x, t.y - callouts[i].feature.y);
    }
    bool SearchAgain(size_t i, FigPoint& t) const override {
        if (!callouts[i].again) return false;
        t = *callouts[i].again;
        return true;
    }
};

void ExpectAt(const Site& s, size_t i, FigPoint p) {
    EXPECT_NEAR(s.callouts[i].text.x, p.x, 1e-12) << "callout " << i;
    EXPECT_NEAR(s.callouts[i].text.y, p.y, 1e-12) << "callout " << i;
}

// Two features side by side whose texts stand above the other one.
Site CrossedPair() {
    Site s;
    s.callouts = {{{0, 0}, {10, 10}}, {{10, 0}, {0, 10}}};
    return s;
}

}  // namespace

TEST(Untangling, CrossedPairTradesPlaces) {
    Site s = CrossedPair();
    const UntangleOutcome out = Untangle(s, 4, 16);
    EXPECT_EQ(out.swaps, 1);
    EXPECT_EQ(out.searched, 0);
    ExpectAt(s, 0, {0, 10});
    ExpectAt(s, 1, {10, 10});
    for (const auto& c : s.callouts) EXPECT_FALSE(c.released);
}

TEST(Untangling, RefusedChangesLeaveThePlaces) {
    struct Case {
        const char* what;
        std::vector<FigPoint> taken;
        std::optional<FigPoint> again;
        bool movable;
        size_t tries;
    } cases[] = {
        {"the other's place does not fit", {{0, 10}}, std::nullopt, true, 16},
        {"looking again finds a leader three times as long", {{0, 10}}, FigPoint{-40, 10}, true, 16},
        {"the first found no place", {}, std::nullopt, false, 16},
        {"no tries left", {}, std::nullopt, true, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Site s = CrossedPair();
        s.taken = c.taken;
        s.callouts[0].again = c.again;
        s.callouts[0].movable = c.movable;
        const UntangleOutcome out = Untangle(s, 4, c.tries);
        EXPECT_EQ(out.swaps + out.searched, 0);
        ExpectAt(s, 0, {10, 10});
        ExpectAt(s, 1, {0, 10});
        for (const auto& x : s.callouts) EXPECT_FALSE(x.released);
    }
}

// Where the swap cannot be made, the earlier callout looks again with the other standing and
// takes a place of no crossing whose leader is not much longer.
TEST(Untangling, LookingAgainClearsTheCrossing) {
    Site s = CrossedPair();
    s.taken = {{0, 10}};
    s.callouts[0].again = FigPoint{-3, 10};
    const UntangleOutcome out = Untangle(s, 4, 16);
    EXPECT_EQ(out.searched, 1);
    ExpectAt(s, 0, {-3, 10});
    ExpectAt(s, 1, {0, 10});
}

// The second of a crossed pair does not fit at the first's place (its text is longer); looking
// again for it with the first at its new place finds one where neither leader crosses, which
// looking again with the first standing where it was does not (its leader would cross there).
// Only where the caller asks for it.
TEST(Untangling, TheSecondOfATradeIsLookedForAgain) {
    for (const bool lookAgain : {false, true}) {
        SCOPED_TRACE(lookAgain ? "looking again" : "trading places only");
        Site s = CrossedPair();
        s.callouts[1].refuses = {{10, 10}};
        s.callouts[1].again = FigPoint{5, 12};
        Untangle(s, 4, 16, lookAgain);
        ExpectAt(s, 0, lookAgain ? FigPoint{0, 10} : FigPoint{10, 10});
        ExpectAt(s, 1, lookAgain ? FigPoint{5, 12} : FigPoint{0, 10});
    }
}
