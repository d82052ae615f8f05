// The groups of a refused pick. The rule follows the plug-in's view grouping closely enough to
// show the user where the views are; it is not the plug-in's own count.
#include "ViewGroups.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

namespace vexhost {

namespace {

// A segment carrying this attribute counts neither as an outline nor as a centre line, even when
// it also carries attribute 5; it is placed in the second pass by the corner test.
constexpr int32_t kHoleAttribute = 0;
constexpr int32_t kCentreLineAttribute = 5;
constexpr int32_t kLastPickedType = 8;

bool Has(const vex::Segment& s, int32_t attribute) {
    return std::find(s.attributes.begin(), s.attributes.end(), attribute) != s.attributes.end();
}

// Rounding to six decimals lets boxes that share an edge meet despite noise in the last digits:
// 10.0000001 and 10 both become 10.
double Round6(double v) { return std::round(v * 1e6) / 1e6; }

bool Inside(double x, double y, const vex::Box& b) {
    return b.minX <= x && x <= b.maxX && b.minY <= y && y <= b.maxY;
}

bool CornerInside(const vex::Box& a, const vex::Box& b) {
    return Inside(a.minX, a.minY, b) || Inside(a.maxX, a.minY, b) || Inside(a.minX, a.maxY, b) ||
           Inside(a.maxX, a.maxY, b);
}

vex::Box Rounded(const vex::Box& b) { return {Round6(b.minX), Round6(b.minY), Round6(b.maxX), Round6(b.maxY)}; }

// Both directions are tested because a small box inside a large one has its corners in the large
// one, but not the reverse. Boxes that cross like a plus sign have no corner in each other and do
// not touch.
bool Touch(const vex::Box& a, const vex::Box& b) {
    vex::Box ra = Rounded(a), rb = Rounded(b);
    return CornerInside(ra, rb) || CornerInside(rb, ra);
}

bool Overlap(const vex::Box& a, const vex::Box& b) {
    return a.minX <= b.maxX && b.minX <= a.maxX && a.minY <= b.maxY && b.minY <= a.maxY;
}

bool Within(const vex::Box& inner, const vex::Box& outer) {
    return inner.minX >= outer.minX && inner.maxX <= outer.maxX && inner.minY >= outer.minY &&
           inner.maxY <= outer.maxY;
}

vex::Box Union(const vex::Box& a, const vex::Box& b) {
    return {std::min(a.minX, b.minX), std::min(a.minY, b.minY), std::max(a.maxX, b.maxX), std::max(a.maxY, b.maxY)};
}

// Six decimals; a window's corners are rounded outwards so that it still holds its group.
std::string Num(double v, int outwards = 0) {
    // Rounding down suits a minimum corner and rounding up a maximum one: -2.0000004 becomes
    // -2.000001 with outwards at -1.
    if (outwards < 0) v = std::floor(v * 1e6) / 1e6;
    if (outwards > 0) v = std::ceil(v * 1e6) / 1e6;
    char buf[40];
    // A value that rounds to zero is printed from a plain 0.0, so no "-0" appears.
    std::snprintf(buf, sizeof buf, "%.6f", Round6(v) == 0 ? 0.0 : v);
    std::string s = buf;
    while (s.back() == '0') s.pop_back();
    // The point ends the stripping of zeros, so 100.000000 becomes 100 and not 1, while 12.500000
    // becomes 12.5.
    if (s.back() == '.') s.pop_back();
    return s;
}

// group is an index into the groups being built, -1 until the segment is placed; a merge rewrites
// it.
struct Picked {
    vex::Box box;
    bool outline = false;
    bool centreLine = false;
    int group = -1;
};

}  // namespace

namespace {

// Works in three steps: filter the segments, group them in two passes, then look for a window for
// each group. An id given twice is counted twice.
std::vector<ViewGroup> GroupsOf(const vex::Host& host, const std::vector<int32_t>& ids,
                                const std::optional<vex::Box>& window) {
    std::vector<Picked> picked;
    for (int32_t id : ids) {
        const vex::Segment* s = host.FindSegment(id);
        if (!s || s->type < 0 || s->type > kLastPickedType) continue;
        std::optional<vex::Box> box = host.SegmentExtentOf(id);
        // With a window, a segment counts just when its whole box lies inside, edges included; one
        // that crosses the border is left out.
        if (!box || (window && !Within(*box, *window))) continue;
        Picked p;
        p.box = *box;
        p.centreLine = Has(*s, kCentreLineAttribute) && !Has(*s, kHoleAttribute);
        // A type 0 segment with a single element is not an outline, so a lone line waits for the
        // second pass.
        p.outline = s->type == 0 && !Has(*s, kHoleAttribute) && !p.centreLine && s->elements.size() > 1;
        picked.push_back(p);
    }
    std::vector<ViewGroup> groups;
    // Outlines first: each joins every group it touches, which then are one.
    for (Picked& p : picked) {
        if (!p.outline) continue;
        vex::Box running = p.box;
        int target = -1;
        for (size_t g = 0; g < groups.size(); ++g) {
            if (groups[g].segments == 0 || !Touch(running, groups[g].box)) continue;
            // The box grows while the loop runs, so a later group that touches just the enlarged
            // box is joined too.
            running = Union(running, groups[g].box);
            if (target < 0) {
                target = static_cast<int>(g);
            } else {
                groups[static_cast<size_t>(target)].segments += groups[g].segments;
                // The emptied slot stays in the vector, since erasing it here would shift the
                // indices held in Picked::group. Zero segments marks it as dead, and each later
                // loop over the groups skips it.
                groups[g].segments = 0;  // merged away
                for (Picked& q : picked)
                    if (q.group == static_cast<int>(g)) q.group = target;
            }
        }
        if (target < 0) {
            target = static_cast<int>(groups.size());
            groups.push_back(ViewGroup{running, 0, std::nullopt});
        }
        groups[static_cast<size_t>(target)].box = running;
        // The outline itself is counted here, for new and joined groups alike: one that bridges
        // groups of 2 and 1 segments leaves a single group of 4.
        groups[static_cast<size_t>(target)].segments += 1;
        p.group = target;
    }
    // Then the rest: into the group they meet, or a group of their own.
    for (Picked& p : picked) {
        if (p.outline) continue;
        // The first live group that fits wins. Centre lines need the looser test: one from -1,5 to
        // 11,5 runs through a box from 0,0 to 10,10 with no corner of either inside the other, so
        // Touch would miss it.
        for (size_t g = 0; g < groups.size() && p.group < 0; ++g)
            if (groups[g].segments > 0 && (p.centreLine ? Overlap(p.box, groups[g].box) : Touch(p.box, groups[g].box)))
                p.group = static_cast<int>(g);
        if (p.group < 0) {
            p.group = static_cast<int>(groups.size());
            groups.push_back(ViewGroup{p.box, 0, std::nullopt});
        }
        groups[static_cast<size_t>(p.group)].segments += 1;
    }
    // A window a little larger than the group's box that holds no segment of another group.
    for (size_t g = 0; g < groups.size(); ++g) {
        ViewGroup& group = groups[g];
        if (group.segments == 0) continue;
        const vex::Box& b = group.box;
        // The lower bound gives a group without width or height a margin above zero.
        double size = std::max({b.maxX - b.minX, b.maxY - b.minY, 1e-3});
        // The wide margin is tried first, the narrow one when neighbours are close: a 100 x 50
        // group gets 2, then 0.0001.
        for (double margin : {0.02 * size, 1e-6 * size}) {
            vex::Box w{b.minX - margin, b.minY - margin, b.maxX + margin, b.maxY + margin};
            bool alone = std::none_of(picked.begin(), picked.end(), [&](const Picked& p) {
                // A foreign segment spoils the window just when it lies wholly within, matching
                // the filter above that decides what a window picks.
                return p.group != static_cast<int>(g) && Within(p.box, w);
            });
            if (alone) {
                group.window = w;
                break;
            }
        }
    }
    // Dead slots go last, once no step needs the indices any more.
    groups.erase(std::remove_if(groups.begin(), groups.end(), [](const ViewGroup& v) { return v.segments == 0; }),
                 groups.end());
    return groups;
}

}  // namespace

std::vector<ViewGroup> FindViewGroups(const vex::Host& host, const std::optional<vex::Box>& window) {
    return GroupsOf(host, host.SegmentIds(), window);
}

std::vector<ViewGroup> FindViewGroupsOf(const vex::Host& host, const std::vector<HostIdPair>& selection) {
    std::vector<int32_t> ids;
    ids.reserve(selection.size());
    // Just the segment id of each pair is used; the first member plays no part in the grouping.
    for (const HostIdPair& p : selection) ids.push_back(p.id);
    return GroupsOf(host, ids, std::nullopt);
}

void NoteViewGroups(const vex::Host& host, const std::optional<vex::Box>& window, drawingio::Notes& notes) {
    // The plug-in's own words when a pick holds more than two views.
    const std::wstring refusal = L"투영면은 2개까지";
    // rfind from position 0 is a prefix test, so a message with more text after these words still
    // matches.
    bool refused = std::any_of(host.Messages().begin(), host.Messages().end(),
                               [&](const vex::Message& m) { return m.text.rfind(refusal, 0) == 0; });
    if (!refused) return;
    std::vector<ViewGroup> groups = FindViewGroups(host, window);
    if (groups.size() <= 2) return;  // the same words answer an empty pick
    drawingio::AddNote(notes, "pick-groups", "the pick holds " + std::to_string(groups.size()) +
                                                 " groups of geometry; the command takes one or two views at a time:");
    auto box = [](const vex::Box& b) {
        // The corners are rounded outwards, so the printed window is never smaller than the one
        // tested.
        return Num(b.minX, -1) + "," + Num(b.minY, -1) + "," + Num(b.maxX, 1) + "," + Num(b.maxY, 1);
    };
    for (size_t i = 0; i < groups.size(); ++i) {
        const ViewGroup& g = groups[i];
        std::string line = "  group " + std::to_string(i + 1) + ": " + Num(g.box.maxX - g.box.minX) + " x " +
                           Num(g.box.maxY - g.box.minY) + " from " + Num(g.box.minX) + "," + Num(g.box.minY) +
                           " to " + Num(g.box.maxX) + "," + Num(g.box.maxY) + " (" + std::to_string(g.segments) +
                           (g.segments == 1 ? " segment)" : " segments)");
        line += g.window ? ": --window " + box(*g.window)
                         : ": no window picks it alone (another group lies within its box)";
        drawingio::AddNote(notes, "pick-group", line);
    }
}

}  // namespace vexhost
