// Holes from circles on HOLE layers: concentric circles on such layers are one hole, each circle
// one machining step whose code the layer name gives; a circle drawn twice is one step.
#include "Geometry.h"
#include "Reading.h"

#include <cmath>

namespace drawingio::reading {

void GatherHoleLayers(Reading& r) {
    std::unordered_map<int32_t, bool> holeLayer;
    auto onHoleLayer = [&](int32_t layer) {
        auto it = holeLayer.find(layer);
        if (it != holeLayer.end()) return it->second;
        bool hole = IsHoleLayer(r.drawing.Name(layer));
        holeLayer.emplace(layer, hole);
        return hole;
    };
    std::unordered_map<CellKey, std::vector<size_t>, CellHash> cells;
    for (Entry& e : r.entries) {
        if (e.role != Role::FreeCircle || e.centre || !onHoleLayer(e.shape->layer)) continue;
        const Shape& s = *e.shape;
        e.role = Role::HoleCircle;
        size_t found = r.holes.size();
        for (const CellKey& key : CellsAround(s.centre)) {
            auto it = cells.find(key);
            if (it == cells.end()) continue;
            for (size_t h : it->second)
                if (Dist(r.holes[h].centre, s.centre) <= kJoin) {
                    found = h;
                    break;
                }
            if (found != r.holes.size()) break;
        }
        if (found == r.holes.size()) {
            Hole h;
            h.centre = s.centre;
            h.layer = r.HostLayer(s.layer);
            r.holes.push_back(h);
            cells[CellAt(s.centre)].push_back(found);
        }
        Hole& h = r.holes[found];
        auto near = h.knownRadii.lower_bound(s.radius - kJoin);
        bool same = near != h.knownRadii.end() && std::fabs(*near - s.radius) < kJoin;
        if (!same) {
            h.knownRadii.insert(s.radius);
            h.radii.push_back(s.radius);
            h.codes.push_back(MachiningCodeOfLayer(r.drawing.Name(s.layer)));
        }
    }
}

}  // namespace drawingio::reading
