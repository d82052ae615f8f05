#include "layout/Untangling.h"

#include <algorithm>

namespace {

constexpr double kLess = 1e-9;
// How much longer the leaders of the callouts moved may grow, together.
constexpr double kLongerAtMost = 1.5;

// Callouts i and j at each other's places, kept when their crossings go down.
bool TrySwap(UntangleSite& site, size_t i, size_t j, bool lookAgain) {
    const FigPoint pi = site.PlaceOf(i), pj = site.PlaceOf(j);
    site.Release(i);
    site.Release(j);
    // Both counted the same way either side: i with j away, then j with i standing, so their
    // own crossing counts once.
    double before = site.CrossingsAt(i, pi);
    site.Put(i, pi);
    before += site.CrossingsAt(j, pj);
    site.Release(i);
    if (site.Fits(i, pj)) {
        const double first = site.CrossingsAt(i, pj);
        if (first < before - kLess) {
            site.Put(i, pj);
            const double longer = site.LeaderAt(i, pj) + site.LeaderAt(j, pi);
            const double was = site.LeaderAt(i, pi) + site.LeaderAt(j, pj);
            if (longer <= kLongerAtMost * was && site.Fits(j, pi) &&
                first + site.CrossingsAt(j, pi) < before - kLess) {
                site.Put(j, pi);
                return true;
            }
            // j's text does not fit at i's place (it is longer, or what stands there is in its
            // way): j is looked for again with i at its new place.
            FigPoint t;
            if (lookAgain && site.SearchAgain(j, t) && site.Fits(j, t) &&
                site.LeaderAt(i, pj) + site.LeaderAt(j, t) <= kLongerAtMost * was &&
                first + site.CrossingsAt(j, t) < before - kLess) {
                site.Put(j, t);
                return true;
            }
            site.Release(i);
        }
    }
    site.Put(i, pi);
    site.Put(j, pj);
    return false;
}

// Callout k looked for again with everything else standing.
bool TryAgain(UntangleSite& site, size_t k) {
    const FigPoint pk = site.PlaceOf(k);
    site.Release(k);
    const double before = site.CrossingsAt(k, pk);
    FigPoint t;
    if (site.SearchAgain(k, t) && site.LeaderAt(k, t) <= kLongerAtMost * site.LeaderAt(k, pk) && site.Fits(k, t) &&
        site.CrossingsAt(k, t) < before - kLess) {
        site.Put(k, t);
        return true;
    }
    site.Put(k, pk);
    return false;
}

}  // namespace

UntangleOutcome Untangle(UntangleSite& site, int maxRounds, size_t maxTries, bool lookAgain) {
    UntangleOutcome out;
    size_t tries = 0;
    std::vector<size_t> partners;
    for (int round = 0; round < maxRounds; ++round) {
        bool improved = false;
        for (size_t i = 0; i < site.Count() && tries < maxTries; ++i) {
            if (!site.Movable(i)) continue;
            partners.clear();
            site.CrossingPartners(i, partners);
            std::sort(partners.begin(), partners.end());
            partners.erase(std::unique(partners.begin(), partners.end()), partners.end());
            for (size_t j : partners) {
                if (j == i || !site.Movable(j) || tries >= maxTries) continue;
                ++tries;
                if (TrySwap(site, i, j, lookAgain)) {
                    ++out.swaps;
                    improved = true;
                    break;
                }
                // The later of the two was placed with the earlier standing; the earlier is
                // looked for again first.
                if (TryAgain(site, std::min(i, j)) || TryAgain(site, std::max(i, j))) {
                    ++out.searched;
                    improved = true;
                    break;
                }
            }
        }
        if (!improved) break;
    }
    return out;
}
