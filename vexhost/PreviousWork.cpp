// Earlier work of ours on the picked views: an item is on a pick when its feature point lies on
// the extent of a segment the pick selects (the host's window pick: every segment of part
// geometry wholly inside the window).
#include "PreviousWork.h"

#include <algorithm>
#include <cmath>

namespace vexhost {

std::vector<bool> OwnWorkOnPick(const LoadedDrawing& loaded, const vex::Host& host,
                                const std::optional<vex::Box>& window,
                                const std::unordered_map<int32_t, int>& partOfSegment, int part) {
    const std::vector<drawingio::OwnItem>& own = loaded.dxf.ownWork;
    std::vector<bool> on(own.size(), false);
    if (!loaded.fromDxf || own.empty()) return on;
    std::vector<vex::Box> picked;
    for (int32_t id : host.SegmentIds()) {
        const vex::Segment* seg = host.FindSegment(id);
        if (!seg || seg->type < 0 || seg->type > 8) continue;  // dimensions are not picked
        if (part >= 0) {
            auto at = partOfSegment.find(id);
            if (at != partOfSegment.end() && at->second != part) continue;
        }
        std::optional<vex::Box> ext = host.SegmentExtentOf(id);
        if (!ext) continue;
        if (window && (ext->minX < window->minX || ext->maxX > window->maxX || ext->minY < window->minY ||
                       ext->maxY > window->maxY))
            continue;
        picked.push_back(*ext);
    }
    for (size_t i = 0; i < own.size(); ++i) {
        if (!own[i].located) continue;
        const drawingio::Vec2 p = own[i].point;
        on[i] = std::any_of(picked.begin(), picked.end(), [&](const vex::Box& b) {
            const double tol = 1e-6 * std::max({1.0, b.maxX - b.minX, b.maxY - b.minY, std::fabs(p.x), std::fabs(p.y)});
            return p.x >= b.minX - tol && p.x <= b.maxX + tol && p.y >= b.minY - tol && p.y <= b.maxY + tol;
        });
    }
    return on;
}

void AddFlags(std::vector<bool>& a, const std::vector<bool>& b) {
    if (a.size() < b.size()) a.resize(b.size(), false);
    for (size_t i = 0; i < b.size(); ++i) a[i] = a[i] || b[i];
}

std::vector<bool> Kept(const std::vector<bool>& replaced) {
    std::vector<bool> kept(replaced.size());
    for (size_t i = 0; i < replaced.size(); ++i) kept[i] = !replaced[i];
    return kept;
}

}  // namespace vexhost
