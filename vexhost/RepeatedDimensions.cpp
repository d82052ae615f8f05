// Linear dimensions of no length or measured twice: see RepeatedDimensions.h.
#include "RepeatedDimensions.h"

#include "drawingio/DimensionGraphics.h"
#include "drawingio/TextCodec.h"

#include <algorithm>
#include <cmath>
#include <vector>

namespace vexhost {

// Works in two passes: the first sorts the run's linear dimensions into empty, repeated and kept
// without changing the host, the second deletes by id.
int LeaveOutEmptyAndRepeated(vex::Host& host, const std::unordered_set<int32_t>& earlier, bool keepRepeated,
                             drawingio::Notes& notes, const std::string& where) {
    struct Span {
        bool upright;
        double lo, hi;
    };
    std::vector<Span> kept;
    std::vector<int32_t> empty, repeated;
    std::vector<vex::Dimension> made;
    for (const vex::Dimension& d : host.Dimensions())
        if (d.kind == vex::DimensionKind::Linear && earlier.count(d.id) == 0) made.push_back(d);
    // In id order the lowest id of a repeated span is met first and is the one that stays.
    std::sort(made.begin(), made.end(), [](const vex::Dimension& a, const vex::Dimension& b) { return a.id < b.id; });
    for (const vex::Dimension& d : made) {
        const bool upright = std::fabs(d.line.angle - 90.0) < 1e-9;
        // An upright dimension is compared by its y coordinates, one at another angle by x.
        const double a = upright ? d.line.y1 : d.line.x1, b = upright ? d.line.y2 : d.line.x2;
        // Coordinates a writer's rounding apart (60 and 60.0000011) are the same.
        const double tol = 1e-6 * std::max({1.0, std::fabs(a), std::fabs(b)});
        // Both the measured value and the coordinates must vanish. Such a dimension goes even when
        // keepRepeated is set, and it does not enter kept.
        if (!(std::fabs(d.value) > 1e-6) && std::fabs(b - a) <= tol) {
            empty.push_back(d.id);
            continue;
        }
        // Ordering the ends makes direction irrelevant: 0 to 60 and 60 to 0 both give lo 0 and hi
        // 60.
        const Span s{upright, std::min(a, b), std::max(a, b)};
        const bool again = std::any_of(kept.begin(), kept.end(), [&](const Span& k) {
            return k.upright == s.upright && std::fabs(k.lo - s.lo) <= tol && std::fabs(k.hi - s.hi) <= tol;
        });
        if (again && !keepRepeated) repeated.push_back(d.id);
        else kept.push_back(s);
    }
    const drawingio::DimSizes sizes = drawingio::SizesOfHost(host);
    int taken = 0;
    auto takeOut = [&](int32_t id, const char* code, const std::string& why) {
        const vex::Dimension* dim = host.FindDimension(id);
        if (!dim) return;
        // The text is read before the deletion, since the note quotes a dimension that is gone by
        // then.
        const std::string shown = drawingio::Utf8FromWide(drawingio::GraphicOf(host, *dim, sizes).label.text);
        // A refused deletion leaves no note and is not counted.
        if (VexElmDeleteElement(id) < 0) return;
        drawingio::AddNote(notes, code, "\"" + shown + "\" left out: " + why, where);
        ++taken;
    };
    for (int32_t id : empty) takeOut(id, "zero-length-dimension", "it measures no length");
    for (int32_t id : repeated)
        takeOut(id, "repeated-dimension", "another dimension of the run measures the same span (--keep-duplicates keeps it)");
    return taken;
}

}  // namespace vexhost
