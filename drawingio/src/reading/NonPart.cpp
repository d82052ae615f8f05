// What is not part geometry: texts, the lines an existing dimension's block draws, hidden lines
// (linetypes HIDDEN*, DASHED*, ISO dashed, or layers named so) and layers that plainly hold
// something else: annotations, the sheet (its paper's edge, a logo), hatches, engravings, tool
// paths, construction lines, Defpoints and the stretch markers of parametric library parts
// (LibreCAD's "_stretch_" layers).
// They stay in the file and in the picture, but no segment is made of them. When that would leave
// no geometry at all, the layers are taken as the part after all: when in doubt it is the part.
#include "Reading.h"
#include "drawingio/AsciiCase.h"

#include <cctype>
#include <map>

namespace drawingio {

namespace {

bool Has(const std::string& s, const char* word) { return s.find(word) != std::string::npos; }

}  // namespace

std::string NonPartReason(const std::string& layer, const std::string& linetype) {
    std::string lt = AsciiUpper(linetype), name = AsciiUpper(layer);
    for (const char* prefix : {"HIDDEN", "DASHED", "ACAD_ISO02", "ISO02"})
        if (lt.rfind(prefix, 0) == 0) return "hidden lines (linetype " + linetype + ")";
    if (Has(name, "HIDDEN") || Has(name, "DASHED")) return "hidden lines";
    for (const char* word : {"CONSTRUCT", "SKELETON", "HILFS", "DEFPOINTS", "_STRETCH"})
        if (Has(name, word)) return "construction lines";
    for (const char* word : {"TEXT", "DIM", "ANNOT", "TITLE", "BORDER", "HATCH"})
        if (Has(name, word)) return "annotation";
    // The sheet's own layers besides its border and title block: the paper's edge and trim
    // marks (FreeCAD's PAPERSIZE) and a logo in the title block.
    for (const char* word : {"PAPER", "LOGO"})
        if (Has(name, word)) return "the sheet";
    for (const char* word : {"ENGRAV", "TOOLPATH", "FRAESBAHN", "FR\xC3\x84SBAHN", "FRAESWEG"})
        if (Has(name, word)) return "engraving or tool path";
    return {};
}

namespace reading {

void SortOutNonPart(Reading& r) {
    std::map<std::pair<int32_t, int32_t>, std::string> reasons;  // by (layer, linetype)
    struct Count {
        int shapes = 0;
        std::string reason;
    };
    std::map<int32_t, Count> byLayer;
    std::vector<size_t> byRule;
    bool partLeft = false;
    for (size_t i = 0; i < r.entries.size(); ++i) {
        Entry& e = r.entries[i];
        const Shape& s = *e.shape;
        if (s.fromDimension || s.own || s.kind == ShapeKind::Text) {
            e.role = Role::Left;
            continue;
        }
        auto key = std::make_pair(s.layer, s.linetype);
        auto it = reasons.find(key);
        if (it == reasons.end())
            it = reasons
                     .emplace(key, NonPartReason(r.drawing.Name(s.layer),
                                                 EffectiveLinetype(r.drawing, s)))
                     .first;
        if (it->second.empty()) {
            partLeft = true;
            continue;
        }
        e.role = Role::Left;
        byRule.push_back(i);
        Count& c = byLayer[s.layer];
        ++c.shapes;
        if (c.reason.empty()) c.reason = it->second;
    }
    if (!partLeft && !byRule.empty()) {  // nothing else: these are the part
        for (size_t i : byRule) {
            Entry& e = r.entries[i];
            e.role = e.shape->kind == ShapeKind::Point    ? Role::Point
                     : e.shape->kind == ShapeKind::Circle ? Role::FreeCircle
                                                          : Role::Contour;
        }
        AddNote(r.summary.notes, "kept-only-layers",
                "every shape lies on layers that usually hold no part geometry; they were read as "
                "the part");
        return;
    }
    for (const auto& [layer, c] : byLayer) {
        AddNote(r.summary.notes, "left-out-layer",
                std::to_string(c.shapes) + " shape" + (c.shapes == 1 ? "" : "s") + " on layer \"" +
                    r.drawing.Name(layer) + "\" left out: " + c.reason,
                "layer " + r.drawing.Name(layer));
        r.summary.leftOut += c.shapes;
    }
}

}  // namespace reading
}  // namespace drawingio
