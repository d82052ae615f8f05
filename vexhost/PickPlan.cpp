// The picks of a window: one, or one a part of a sheet.
#include "PickPlan.h"

#include <algorithm>
#include <cmath>

namespace vexhost {

namespace {

bool Within(const vex::Box& inner, const vex::Box& outer) {
    return inner.minX >= outer.minX && inner.maxX <= outer.maxX && inner.minY >= outer.minY &&
           inner.maxY <= outer.maxY;
}

bool Overlap(const drawingio::PartGroup& a, const drawingio::PartGroup& b) {
    return a.lo.x <= b.hi.x && b.lo.x <= a.hi.x && a.lo.y <= b.hi.y && b.lo.y <= a.hi.y;
}

// The part's box as the host holds its segments (an arc fitted to a run of short lines may
// stand a little out of them), a hair wider, so that the window holds every segment of it.
vex::Box PartBox(const drawingio::PartGroup& g, const vex::Host& host) {
    vex::Box box{g.lo.x, g.lo.y, g.hi.x, g.hi.y};
    for (int32_t id : g.segmentIds)
        if (std::optional<vex::Box> e = host.SegmentExtentOf(id))
            box = vex::Box{std::min(box.minX, e->minX), std::min(box.minY, e->minY), std::max(box.maxX, e->maxX),
                           std::max(box.maxY, e->maxY)};
    double margin =
        1e-9 * std::max({1.0, std::fabs(box.minX), std::fabs(box.minY), std::fabs(box.maxX), std::fabs(box.maxY)});
    return vex::Box{box.minX - margin, box.minY - margin, box.maxX + margin, box.maxY + margin};
}

// Whether a part holds a hole or a circle of its own.
bool HoldsCircles(const drawingio::PartGroup& g, const vex::Host& host) {
    for (int32_t id : g.segmentIds) {
        const vex::Segment* s = host.FindSegment(id);
        if (!s) continue;
        if (std::find(s->attributes.begin(), s->attributes.end(), vex::kHoleAttribute) != s->attributes.end())
            return true;
        for (int32_t e : s->elements)
            if (const VexFigure* f = host.FindFigure(e); f && f->kind == VEX_FIG_CIRCLE) return true;
    }
    return false;
}

// Two parts of one width and one height that both hold holes: a top and a bottom plate. Two
// views of one part are that alike only for a cube's faces, and then its holes would show in
// one view as circles and in the other as hidden lines.
bool Twins(const drawingio::PartGroup& a, const drawingio::PartGroup& b, const vex::Host& host) {
    const auto same = [](double x, double y) { return std::fabs(x - y) <= std::max(1e-6, 1e-3 * std::max(x, y)); };
    return same(a.hi.x - a.lo.x, b.hi.x - b.lo.x) && same(a.hi.y - a.lo.y, b.hi.y - b.lo.y) &&
           HoldsCircles(a, host) && HoldsCircles(b, host);
}

}  // namespace

std::string PickPlan::Note() const {
    if (!Apart()) return {};
    std::string what = overlapping ? std::string("2 parts whose boxes overlap")
                       : nested    ? std::string("2 parts less than two text heights apart")
                       : twins     ? std::string("2 parts of one size, each with holes")
                                   : "a sheet of " + std::to_string(parts) + " parts";
    std::string limit = parts > kMaxSheetParts
                            ? " (the first " + std::to_string(kMaxSheetParts) + " only; use --window for the others)"
                            : "";
    return what + "; each is dimensioned on its own, in reading order" + limit;
}

PickPlan PlanPicks(const std::vector<drawingio::PartGroup>& parts, const vex::Host& host,
                   const std::optional<vex::Box>& window, bool apart, double textHeight) {
    PickPlan plan;
    plan.window = window;
    plan.picks.push_back(PartPick{});
    if (window && !apart) return plan;
    // The parts the window holds, in reading order.
    std::vector<size_t> held;
    for (size_t i = 0; i < parts.size(); ++i) {
        bool in = !window;
        for (size_t k = 0; !in && k < parts[i].segmentIds.size(); ++k) {
            std::optional<vex::Box> box = host.SegmentExtentOf(parts[i].segmentIds[k]);
            in = box && Within(*box, *window);
        }
        if (in) held.push_back(i);
    }
    plan.parts = held.size();
    plan.overlapping = held.size() == 2 && Overlap(parts[held[0]], parts[held[1]]);
    if (held.size() == 2 && !plan.overlapping) {
        const drawingio::PartGroup &a = parts[held[0]], &b = parts[held[1]];
        plan.nested = std::max({a.lo.x - b.hi.x, b.lo.x - a.hi.x, a.lo.y - b.hi.y, b.lo.y - a.hi.y}) < 2 * textHeight;
        plan.twins = !plan.nested && Twins(a, b, host);
    }
    if (held.size() <= 2 && !plan.overlapping && !plan.nested && !plan.twins) return plan;
    plan.picks.clear();
    for (size_t i = 0; i < parts.size(); ++i)
        for (int32_t id : parts[i].segmentIds) plan.partOfSegment.emplace(id, static_cast<int>(i));
    for (size_t k = 0; k < held.size() && k < kMaxSheetParts; ++k)
        plan.picks.push_back(PartPick{static_cast<int>(held[k]), PartBox(parts[held[k]], host)});
    return plan;
}

std::optional<vex::Box> WindowOf(const PickPlan& plan, const PartPick& pick) {
    return pick.part < 0 || plan.window ? plan.window : std::optional<vex::Box>(pick.box);
}

size_t SelectPick(vex::Host& host, const PickPlan& plan, const PartPick& pick) {
    // Without a window the part's own box is the window; within one, what the window holds.
    host.WindowPick(WindowOf(plan, pick));
    if (pick.part < 0) return host.Selection().size();
    std::vector<HostIdPair> own;
    for (const HostIdPair& p : host.Selection()) {
        auto at = plan.partOfSegment.find(p.id);
        bool keep = at != plan.partOfSegment.end() ? at->second == pick.part : !plan.window;
        if (at == plan.partOfSegment.end() && plan.window) {
            std::optional<vex::Box> box = host.SegmentExtentOf(p.id);
            keep = box && Within(*box, pick.box);
        }
        if (keep) own.push_back(p);
    }
    if (own.size() != host.Selection().size()) host.SetSelection(own);
    return own.size();
}

}  // namespace vexhost
