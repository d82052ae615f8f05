// Sheets and parts: the part geometry (chains, free circles, holes) falls into groups whose
// boxes overlap or touch; centre lines join the group their middle lies in and make none of
// their own. A drawing of more than two groups is a sheet of parts, which vexhost dimensions
// part by part. The groups are listed in reading order: rows from the top, each from the left.
#include "Geometry.h"
#include "Reading.h"

#include <algorithm>
#include <cmath>
#include <numeric>
#include <unordered_map>

namespace drawingio::reading {

namespace {

struct Box {
    Vec2 lo{INFINITY, INFINITY}, hi{-INFINITY, -INFINITY};
    int segments = 0;
    void Add(Vec2 p) {
        if (!std::isfinite(p.x) || !std::isfinite(p.y)) return;
        lo = {std::min(lo.x, p.x), std::min(lo.y, p.y)};
        hi = {std::max(hi.x, p.x), std::max(hi.y, p.y)};
    }
    void Merge(const Box& b) {
        Add(b.lo);
        Add(b.hi);
        segments += b.segments;
    }
    bool Valid() const { return lo.x <= hi.x && lo.y <= hi.y; }
    bool Meets(const Box& b, double margin) const {
        return lo.x <= b.hi.x + margin && b.lo.x <= hi.x + margin && lo.y <= b.hi.y + margin &&
               b.lo.y <= hi.y + margin;
    }
    bool Holds(Vec2 p) const { return p.x >= lo.x && p.x <= hi.x && p.y >= lo.y && p.y <= hi.y; }
    bool Contains(const Box& b) const { return Holds(b.lo) && Holds(b.hi); }
};

Box BoxOfPiece(const Piece& p) {
    Box b;
    b.Add(p.a);
    b.Add(p.b);
    if (p.arc) {  // the circle's box: enough to tell groups apart
        b.Add({p.centre.x - p.radius, p.centre.y - p.radius});
        b.Add({p.centre.x + p.radius, p.centre.y + p.radius});
    }
    return b;
}

size_t Find(std::vector<size_t>& parent, size_t i) {
    while (parent[i] != i) i = parent[i] = parent[parent[i]];
    return i;
}

}  // namespace

void GroupParts(Reading& r) {
    std::vector<Box> items;
    for (const Chain& c : r.chains) {
        Box b;
        for (const Piece& p : c.pieces) b.Merge(BoxOfPiece(p));
        b.segments = 1;
        if (b.Valid()) items.push_back(b);
    }
    for (const Hole& h : r.holes) {
        if (h.radii.empty()) continue;
        double rad = *std::max_element(h.radii.begin(), h.radii.end());
        Box b;
        b.Add({h.centre.x - rad, h.centre.y - rad});
        b.Add({h.centre.x + rad, h.centre.y + rad});
        b.segments = 1;
        items.push_back(b);
    }
    std::vector<Vec2> centreMiddles;
    for (size_t i = 0; i < r.entries.size(); ++i) {
        const Entry& e = r.entries[i];
        const Shape& s = *e.shape;
        if (e.role == Role::FreeCircle) {
            Box b;
            b.Add({s.centre.x - s.radius, s.centre.y - s.radius});
            b.Add({s.centre.x + s.radius, s.centre.y + s.radius});
            b.segments = 1;
            items.push_back(b);
        } else if (e.role == Role::CentreLine || e.role == Role::PitchArc) {
            centreMiddles.push_back({(s.a.x + s.b.x) / 2, (s.a.y + s.b.y) / 2});
        }
    }
    if (items.empty()) return;
    Box all;
    for (const Box& b : items) {
        all.Add(b.lo);
        all.Add(b.hi);
    }
    double margin = 1e-3 * std::hypot(all.hi.x - all.lo.x, all.hi.y - all.lo.y);

    // Union of the items whose boxes meet, found through a grid of cells about twice the middle
    // item's size; the few items spanning many cells are compared with every item.
    std::vector<size_t> parent(items.size());
    std::iota(parent.begin(), parent.end(), 0);
    std::vector<double> sizes;
    for (const Box& b : items) sizes.push_back(std::max(b.hi.x - b.lo.x, b.hi.y - b.lo.y));
    std::nth_element(sizes.begin(), sizes.begin() + static_cast<long>(sizes.size() / 2), sizes.end());
    double cell = std::max({2 * sizes[sizes.size() / 2], 4 * margin, 1e-9});
    if (!std::isfinite(cell) || std::fabs(all.lo.x) / cell > 1e15 || std::fabs(all.hi.x) / cell > 1e15 ||
        std::fabs(all.lo.y) / cell > 1e15 || std::fabs(all.hi.y) / cell > 1e15)
        return;
    // The items each cell holds, as lists linked through one array (newest first). The cells
    // are one array over the drawing's box when it has not many more cells than items, else a
    // hash of the cells in use.
    struct CellHash2 {
        size_t operator()(const std::pair<int64_t, int64_t>& k) const {
            return std::hash<int64_t>()(k.first * 73856093LL ^ k.second * 19349663LL);
        }
    };
    constexpr uint32_t kNone = UINT32_MAX;
    struct Node {
        size_t item;
        uint32_t next;
    };
    std::vector<Node> nodes;
    const int64_t gx0 = static_cast<int64_t>(std::floor((all.lo.x - margin) / cell));
    const int64_t gy0 = static_cast<int64_t>(std::floor((all.lo.y - margin) / cell));
    const int64_t gx1 = static_cast<int64_t>(std::floor((all.hi.x + margin) / cell));
    const int64_t gy1 = static_cast<int64_t>(std::floor((all.hi.y + margin) / cell));
    const int64_t columns = gx1 - gx0 + 1, rows = gy1 - gy0 + 1;
    const int64_t denseLimit = 4 * static_cast<int64_t>(items.size()) + 4096;
    const bool dense = columns <= denseLimit && rows <= denseLimit && columns * rows <= denseLimit;
    std::vector<uint32_t> denseHeads(dense ? static_cast<size_t>(columns * rows) : 0, kNone);
    std::unordered_map<std::pair<int64_t, int64_t>, uint32_t, CellHash2> hashedHeads;
    auto head = [&](int64_t x, int64_t y) -> uint32_t& {
        if (dense) return denseHeads[static_cast<size_t>((x - gx0) * rows + (y - gy0))];
        return hashedHeads.try_emplace({x, y}, kNone).first->second;
    };
    std::vector<size_t> big;
    for (size_t i = 0; i < items.size(); ++i) {
        const Box& b = items[i];
        int64_t x0 = static_cast<int64_t>(std::floor((b.lo.x - margin) / cell));
        int64_t x1 = static_cast<int64_t>(std::floor((b.hi.x + margin) / cell));
        int64_t y0 = static_cast<int64_t>(std::floor((b.lo.y - margin) / cell));
        int64_t y1 = static_cast<int64_t>(std::floor((b.hi.y + margin) / cell));
        if ((x1 - x0 + 1) * (y1 - y0 + 1) > 64) {
            big.push_back(i);
            continue;
        }
        for (int64_t x = x0; x <= x1; ++x)
            for (int64_t y = y0; y <= y1; ++y) {
                // An item inside one the cell holds joins its group and stays out of the cell:
                // whatever meets it meets the other. Many items on one place (an insert array
                // of spacing 0) so cost one comparison each, not one with every other.
                uint32_t& first = head(x, y);
                bool inside = false;
                for (uint32_t n = first; n != kNone; n = nodes[n].next) {
                    size_t j = nodes[n].item;
                    if (Find(parent, i) != Find(parent, j) && items[j].Meets(b, margin))
                        parent[Find(parent, i)] = Find(parent, j);
                    inside = inside || items[j].Contains(b);
                }
                if (!inside) {
                    nodes.push_back({i, first});
                    first = static_cast<uint32_t>(nodes.size() - 1);
                }
            }
    }
    for (size_t i : big)
        for (size_t j = 0; j < items.size(); ++j)
            if (j != i && Find(parent, i) != Find(parent, j) && items[j].Meets(items[i], margin))
                parent[Find(parent, i)] = Find(parent, j);
    // Merging can make a group's box reach another group: repeat on the group boxes until none
    // meet (a disc in a ring's hole, a part whose pieces lie apart).
    std::vector<Box> groups;
    std::vector<size_t> groupOf(items.size());
    {
        std::vector<long> index(items.size(), -1);
        for (size_t i = 0; i < items.size(); ++i) {
            size_t root = Find(parent, i);
            if (index[root] < 0) {
                index[root] = static_cast<long>(groups.size());
                groups.emplace_back();
            }
            groups[static_cast<size_t>(index[root])].Merge(items[i]);
        }
    }
    for (bool merged = true; merged && groups.size() > 1 && groups.size() < 200;) {
        merged = false;
        for (size_t a = 0; a < groups.size() && !merged; ++a)
            for (size_t b = a + 1; b < groups.size() && !merged; ++b)
                if (groups[a].Meets(groups[b], margin)) {
                    groups[a].Merge(groups[b]);
                    groups.erase(groups.begin() + static_cast<long>(b));
                    merged = true;
                }
    }
    for (Vec2 m : centreMiddles)
        for (Box& g : groups)
            if (g.Holds(m)) {
                ++g.segments;
                break;
            }

    // Reading order: a row begins with the highest group left; the row holds the groups whose
    // tops lie above that group's bottom; in a row, from the left.
    std::sort(groups.begin(), groups.end(), [](const Box& a, const Box& b) { return a.hi.y > b.hi.y; });
    std::vector<Box> ordered;
    std::vector<bool> taken(groups.size(), false);
    for (size_t i = 0; i < groups.size(); ++i) {
        if (taken[i]) continue;
        std::vector<Box> row;
        for (size_t j = i; j < groups.size(); ++j)
            if (!taken[j] && groups[j].hi.y >= groups[i].lo.y) {
                taken[j] = true;
                row.push_back(groups[j]);
            }
        std::sort(row.begin(), row.end(), [](const Box& a, const Box& b) { return a.lo.x < b.lo.x; });
        ordered.insert(ordered.end(), row.begin(), row.end());
    }
    for (const Box& g : ordered) r.summary.parts.push_back(PartGroup{g.lo, g.hi, g.segments});
}

}  // namespace drawingio::reading
