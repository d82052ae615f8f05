// The last step: host segments, in the order the window pick then delivers them. Centre lines,
// pitch arcs, free circles and points in file order, then the holes in the order of their first
// circle, then the contours in the file order of their first piece.
#include "Reading.h"

#include <algorithm>
#include <cmath>
#include <map>
#include <string>
#include <utility>

namespace drawingio::reading {

namespace {

VexFigure FigureOf(const Piece& p) {
    vex::Point a{p.a.x, p.a.y}, b{p.b.x, p.b.y}, c{p.centre.x, p.centre.y};
    switch (p.kind) {
    case VEX_FIG_ARC: return vex::ArcFigure(c, a, b, p.clockwise);
    case VEX_FIG_FILLET: return vex::FilletFigure(c, a, b, p.clockwise);
    case VEX_FIG_CHAMFER: return vex::ChamferFigure(a, b);
    default: return vex::LineFigure(a, b);
    }
}

// One segment description filled again for each segment: the host copies it, and its lists keep their room.
void Clear(vex::SegmentSpec& spec) {
    std::vector<int32_t> attributes = std::move(spec.attributes);
    std::vector<VexFigure> elements = std::move(spec.elements);
    attributes.clear();
    elements.clear();
    spec = vex::SegmentSpec{};
    spec.attributes = std::move(attributes);
    spec.elements = std::move(elements);
}

}  // namespace

void CreateHostSegments(Reading& r, vex::Host& host) {
    BuildSummary& summary = r.summary;
    // Each part learns the host segments that are its own.
    auto own = [&summary](const std::vector<int>& partOf, size_t i, int32_t id) {
        if (i < partOf.size() && partOf[i] >= 0 && static_cast<size_t>(partOf[i]) < summary.parts.size())
            summary.parts[static_cast<size_t>(partOf[i])].segmentIds.push_back(id);
    };
    vex::SegmentSpec spec;
    for (size_t i = 0; i < r.entries.size(); ++i) {
        const Entry& e = r.entries[i];
        const Shape& s = *e.shape;
        Clear(spec);
        switch (e.role) {
        case Role::Point:
            spec.layer = r.HostLayer(s.layer);
            spec.elements.push_back(vex::PointFigure({s.a.x, s.a.y}));
            own(r.entryPart, i, host.AddSegment(spec));
            ++summary.points;
            break;
        case Role::FreeCircle:
            spec.layer = r.HostLayer(s.layer);
            spec.elements.push_back(vex::CircleFigure({s.centre.x, s.centre.y}, s.radius));
            own(r.entryPart, i, host.AddSegment(spec));
            ++summary.circles;
            break;
        case Role::CentreLine: {
            // One segment per entity: the pieces of a centre-line polyline stay together.
            spec.layer = r.HostLayer(s.layer);
            spec.attributes = {vex::kCentreLineAttribute};
            size_t end = r.GroupEnd(i);
            for (size_t j = i; j < end; ++j)
                spec.elements.push_back(FigureOf(PieceOf(*r.entries[j].shape)));
            spec.closed = s.closedPolyline;
            own(r.entryPart, i, host.AddSegment(spec));
            ++summary.centreLines;
            i = end - 1;
            break;
        }
        case Role::PitchArc:
            spec.layer = r.HostLayer(s.layer);
            spec.elements.push_back(FigureOf(PieceOf(s)));
            own(r.entryPart, i, host.AddSegment(spec));
            ++summary.contours;
            break;
        default: break;
        }
    }

    // Holes of the same steps share their text.
    std::map<std::vector<std::pair<int32_t, double>>, std::wstring> texts;
    std::vector<std::pair<int32_t, double>> key;
    for (size_t hi = 0; hi < r.holes.size(); ++hi) {
        const Hole& h = r.holes[hi];
        std::vector<size_t> order(h.radii.size());
        for (size_t k = 0; k < order.size(); ++k) order[k] = k;
        std::stable_sort(order.begin(), order.end(),
                         [&](size_t a, size_t b) { return h.radii[a] < h.radii[b]; });
        Clear(spec);
        spec.attributes = {vex::kHoleAttribute};
        spec.layer = h.layer;
        vex::HoleSpec hole;
        key.clear();
        for (size_t k : order) {
            spec.elements.push_back(vex::CircleFigure({h.centre.x, h.centre.y}, h.radii[k]));
            hole.steps.push_back({h.codes[k], 2.0 * h.radii[k]});
            key.emplace_back(h.codes[k], 2.0 * h.radii[k]);
        }
        bool finite = std::all_of(key.begin(), key.end(), [](const auto& k) { return std::isfinite(k.second); });
        if (!h.text.empty()) {
            hole.text = h.text;
        } else if (!finite) {
            hole.text = HoleTextOfSteps(hole.steps);
        } else {
            auto known = texts.find(key);
            if (known == texts.end()) known = texts.emplace(key, HoleTextOfSteps(hole.steps)).first;
            hole.text = known->second;
        }
        hole.segments.push_back(host.AddSegment(spec));
        own(r.holePart, hi, hole.segments.back());
        host.AddHole(hole);
        ++summary.holes;
    }

    for (size_t ci = 0; ci < r.chains.size(); ++ci) {
        const Chain& chain = r.chains[ci];
        Clear(spec);
        spec.layer = chain.layer;
        spec.closed = chain.closed;
        for (const Piece& p : chain.pieces) spec.elements.push_back(FigureOf(p));
        own(r.chainPart, ci, host.AddSegment(spec));
        ++summary.contours;
    }
}

}  // namespace drawingio::reading
