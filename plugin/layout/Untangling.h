// Untangling crossed leaders once every callout has its place. Callouts are placed one at a
// time, so an early one may take the place a later one needed and their leaders cross. For
// each pair whose leaders (or a leader and a shoulder) cross, the two are tried at each
// other's places (with lookAgain, the second looked for again where its text does not fit at the
// first's), then
// each is looked for again with the other standing; a change is kept when
// the crossings of the callouts it moves (outline, circles, other leaders, weighted as the
// placing weighs them) go down and every text still fits. Repeated while something improves,
// a few rounds and a bounded number of tries at most.
#pragma once

#include "figure/Geometry.h"

#include <cstddef>
#include <vector>

// What the untangling asks of the arrangement. A callout is "released" while it is being
// moved: its text, shoulder and leader are no obstacle then.
class UntangleSite {
public:
    virtual ~UntangleSite() = default;
    virtual size_t Count() const = 0;
    // Whether the callout may move at all (it found a free place).
    virtual bool Movable(size_t i) const = 0;
    virtual FigPoint PlaceOf(size_t i) const = 0;
    // The placed callouts whose leader or shoulder crosses callout i's, in any order.
    virtual void CrossingPartners(size_t i, std::vector<size_t>& out) const = 0;
    virtual void Release(size_t i) = 0;
    virtual void Put(size_t i, FigPoint t) = 0;
    // Whether the released callout's text and shoulder fit at t among what stands.
    virtual bool Fits(size_t i, FigPoint t) const = 0;
    // The crossings of the released callout's leader and shoulder at t with what stands.
    virtual double CrossingsAt(size_t i, FigPoint t) const = 0;
    // The length of the callout's leader at t.
    virtual double LeaderAt(size_t i, FigPoint t) const = 0;
    // The best free place for the released callout among what stands, from its own place on.
    virtual bool SearchAgain(size_t i, FigPoint& t) const = 0;
};

struct UntangleOutcome {
    int swaps = 0;
    int searched = 0;  // callouts moved by looking again
};

// maxTries bounds the pairs and callouts tried over all rounds. lookAgain: where the second of
// a pair does not fit at the first's place, it is looked for again with the first moved.
UntangleOutcome Untangle(UntangleSite& site, int maxRounds, size_t maxTries, bool lookAgain = false);
