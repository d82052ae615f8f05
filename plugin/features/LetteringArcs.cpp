// The lettering rule for arc groups, over a grid of cells one reach wide so that each arc
// looks only at its own and the eight neighbouring cells.
#include "features/LetteringArcs.h"

#include "figure/BoundedInt.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <unordered_map>

namespace {

// Flags the arc groups in which every arc sits among small arcs of enough different radii. A first
// pass files the small arcs of all groups by grid cell; the second counts the distinct radii
// around each arc, so it needs the grid complete.
struct SmallArc {
    double x, y, r;
};

// Cells of far-out or non-finite values are the end cells; a neighbour's number still fits.
constexpr int64_t kCellLimit = int64_t{1} << 62;

// Keys may wrap (arcs in cells of one key are still told apart by their distance).
uint64_t CellKey(int64_t i, int64_t j) { return static_cast<uint64_t>(i) * 4000037u + static_cast<uint64_t>(j); }

}  // namespace

std::vector<bool> LetteringGroups(const VxStFigRadiusStack& radii, double textHeight) {
    std::vector<bool> lettering;
    if (!(textHeight > 0.0) || !std::isfinite(textHeight)) {
        lettering.assign(radii.mNodes.size(), false);
        return lettering;
    }
    const double small = kLetteringRadius * textHeight;
    const double reach = kLetteringReach * textHeight;
    std::vector<SmallArc> arcs;
    std::unordered_map<uint64_t, std::vector<size_t>> cells;
    auto cellOf = [&](double v) { return BoundedInt(std::floor(v / reach), -kCellLimit, kCellLimit); };
    for (const auto& g : radii.mNodes) {
        if (!(g->mRadius < small)) continue;
        const size_t n = std::min(g->mCenterX.size(), g->mCenterY.size());
        for (size_t i = 0; i < n; ++i) {
            cells[CellKey(cellOf(g->mCenterX[i]), cellOf(g->mCenterY[i]))].push_back(arcs.size());
            arcs.push_back({g->mCenterX[i], g->mCenterY[i], g->mRadius});
        }
    }
    std::vector<double> distinct;  // the radii met near one arc; one buffer for every arc
    for (const auto& g : radii.mNodes) {
        const size_t n = std::min(g->mCenterX.size(), g->mCenterY.size());
        bool all = g->mRadius < small && n > 0;
        for (size_t i = 0; i < n && all; ++i) {
            const double x = g->mCenterX[i], y = g->mCenterY[i];
            distinct.clear();
            const int64_t ci = cellOf(x), cj = cellOf(y);
            for (int64_t di = -1; di <= 1; ++di)
                for (int64_t dj = -1; dj <= 1; ++dj) {
                    auto it = cells.find(CellKey(ci + di, cj + dj));
                    if (it == cells.end()) continue;
                    for (size_t k : it->second) {
                        const SmallArc& a = arcs[k];
                        if (std::fabs(a.x - x) > reach || std::fabs(a.y - y) > reach) continue;
                        const bool known = std::any_of(distinct.begin(), distinct.end(),
                                                       [&](double r) { return std::fabs(r - a.r) < 1e-6; });
                        if (!known) distinct.push_back(a.r);
                    }
                }
            all = static_cast<int>(distinct.size()) >= kLetteringRadii;
        }
        lettering.push_back(all);
    }
    return lettering;
}
