// Centre lines: a line, or a polyline that starts with a line, whose linetype (its own, its
// layer's or its block's) begins with CENTER, DASHDOT or CHAIN or is the ISO long-dash-dot
// (ACAD_ISO04W100), or whose layer is named CENTER, is a centre line; an arc
// drawn so is a pitch arc, a segment of its own that never joins an outline. A circle drawn so
// (a centre mark, a pitch circle) is no part geometry: it is left out of the pick, shown as
// drawn, so it gets no diameter callout and is never a hole step.
#include "Reading.h"
#include "drawingio/AsciiCase.h"

#include <cctype>

namespace drawingio {

bool IsCentreLine(const std::string& layer, const std::string& linetype) {
    std::string lt = AsciiUpper(linetype);
    for (const char* prefix : {"CENTER", "DASHDOT", "CHAIN", "ACAD_ISO04", "ISO04"})
        if (lt.rfind(prefix, 0) == 0) return true;
    return AsciiUpper(layer).find("CENTER") != std::string::npos;
}

namespace reading {

void MarkCentreLines(Reading& r) {
    // By (layer, linetype): a drawing has few of either.
    std::unordered_map<int64_t, bool> known;
    auto isCentre = [&](const Shape& s) {
        int64_t key = (static_cast<int64_t>(s.layer) << 32) ^ static_cast<uint32_t>(s.linetype);
        auto it = known.find(key);
        if (it != known.end()) return it->second;
        bool centre = IsCentreLine(r.drawing.Name(s.layer), EffectiveLinetype(r.drawing, s));
        known.emplace(key, centre);
        return centre;
    };
    for (size_t i = 0; i < r.entries.size(); ++i) {
        Entry& e = r.entries[i];
        if (e.role == Role::Left || e.role == Role::Point) continue;
        const Shape& s = *e.shape;
        size_t end = r.GroupEnd(i);
        bool centre = isCentre(s);
        if (e.role == Role::FreeCircle) {
            e.centre = centre;
            if (centre) e.role = Role::Left;
        } else if (centre && s.kind == ShapeKind::Line) {
            for (size_t j = i; j < end; ++j) {
                r.entries[j].role = Role::CentreLine;
                r.entries[j].centre = true;
            }
        } else if (centre && s.kind == ShapeKind::Arc && !s.polylinePiece) {
            e.role = Role::PitchArc;
            e.centre = true;
        }
        i = end - 1;
    }
}

}  // namespace reading
}  // namespace drawingio
