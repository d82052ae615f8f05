// Working out the audit. Views are found as the command finds them: outlines whose boxes touch
// are one view, and what lies in a view's box (holes, circles, centre lines) belongs to it.
#include "Audit.h"

#include "TextUtf8.h"
#include "figure/CoordinateLinks.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <map>
#include <set>
#include <optional>
#include <string>
#include <unordered_map>
#include <unordered_set>

namespace vexhost {

namespace {

// Matched by value in a segment's attribute list, so 0 is a real entry here and does not mean "no
// attribute".
constexpr int32_t kHoleAttribute = 0;
constexpr int32_t kCentreLineAttribute = 5;
// ViewsOf takes segments whose type runs from 0 to this value and passes over the rest of a pick.
constexpr int32_t kLastPickedType = 8;
// Notes of one kind named one by one before the rest are counted in one more.
constexpr size_t kNamedNotes = 20;

struct Box {
    double minX = 0, minY = 0, maxX = 0, maxY = 0;
    double Size() const { return std::max(maxX - minX, maxY - minY); }
    // Coordinates this close are one: a millionth of their size, as the command and the check
    // of repeated dimensions count them.
    double Tolerance() const {
        // For a box from 0,0 to 200,50 this gives 1e-6 * 200 = 0.0002. The coordinates count as
        // well as the size, so a small box far from the origin gets a wider tolerance. The floor
        // of 1.0 keeps the result at 1e-6 or more, which matters because FeaturesOf and Size
        // divide by it.
        return 1e-6 * std::max({1.0, std::fabs(minX), std::fabs(maxX), std::fabs(minY), std::fabs(maxY), Size()});
    }
    bool Holds(double x, double y, double t) const {
        return x >= minX - t && x <= maxX + t && y >= minY - t && y <= maxY + t;
    }
};

Box BoxOf(const vex::Box& b) { return {b.minX, b.minY, b.maxX, b.maxY}; }

bool Has(const vex::Segment& s, int32_t attribute) {
    return std::find(s.attributes.begin(), s.attributes.end(), attribute) != s.attributes.end();
}

// Looks at the corners of a alone, so it misses a box a that contains b. ViewsOf therefore asks
// twice, with the boxes swapped.
bool CornerInside(const Box& a, const Box& b, double t) {
    return b.Holds(a.minX, a.minY, t) || b.Holds(a.maxX, a.minY, t) || b.Holds(a.minX, a.maxY, t) ||
           b.Holds(a.maxX, a.maxY, t);
}

Box Union(const Box& a, const Box& b) {
    return {std::min(a.minX, b.minX), std::min(a.minY, b.minY), std::max(a.maxX, b.maxX), std::max(a.maxY, b.maxY)};
}

struct View {
    // Grown by outlines only. AuditView takes its edges as the overall extent and its middle as
    // the place of a centre line, so a centre line that sticks out of the part must not widen it.
    Box box;
    std::vector<int32_t> segments;
};

// Outlines (neither holes nor centre lines, with width and height) whose boxes touch are one
// view; every other segment joins the first view whose box holds its middle, or is one itself.
std::vector<View> ViewsOf(const vex::Host& host, const std::vector<HostIdPair>& pick) {
    struct Item {
        int32_t id;
        Box box;
        bool outline;
    };
    std::vector<Item> items;
    for (const HostIdPair& p : pick) {
        const vex::Segment* seg = host.FindSegment(p.id);
        // Ids the host no longer finds, and types out of range, are dropped without a note; so are
        // segments without an extent just below.
        if (!seg || seg->type < 0 || seg->type > kLastPickedType) continue;
        const std::optional<vex::Box> ext = host.SegmentExtentOf(p.id);
        if (!ext) continue;
        const Box b = BoxOf(*ext);
        // A segment with no width or no height, such as a single straight line, is no outline. It
        // can join a view later but cannot merge two.
        const bool outline = !Has(*seg, kHoleAttribute) && !Has(*seg, kCentreLineAttribute) &&
                             b.maxX - b.minX > 1e-9 && b.maxY - b.minY > 1e-9;
        items.push_back({p.id, b, outline});
    }
    // The largest outlines first: what lies within them then joins at once.
    std::vector<const Item*> outlines;
    // These pointers lead into items, so nothing may be added to items from here on. The stable
    // sort keeps outlines of equal area in pick order, which keeps the numbering of the views
    // repeatable.
    for (const Item& it : items)
        if (it.outline) outlines.push_back(&it);
    std::stable_sort(outlines.begin(), outlines.end(), [](const Item* a, const Item* b) {
        return (a->box.maxX - a->box.minX) * (a->box.maxY - a->box.minY) >
               (b->box.maxX - b->box.minX) * (b->box.maxY - b->box.minY);
    });
    std::vector<View> views;
    for (const Item* outline : outlines) {
        const Item& it = *outline;
        // Touching is judged far more finely than Box::Tolerance: a billionth of the outline's
        // size, not a millionth of the coordinates.
        const double t = 1e-9 * std::max(1.0, it.box.Size());
        // The first view this outline touches. The loop goes on after finding it, because the same
        // outline may touch further views, and those are then folded into this one.
        std::optional<size_t> into;
        for (size_t v = 0; v < views.size(); ++v) {
            if (!CornerInside(it.box, views[v].box, t) && !CornerInside(views[v].box, it.box, t)) continue;
            if (!into) {
                into = v;
                views[v].box = Union(views[v].box, it.box);
                views[v].segments.push_back(it.id);
            } else {
                // The outline bridges two views: they are one.
                views[*into].box = Union(views[*into].box, views[v].box);
                views[*into].segments.insert(views[*into].segments.end(), views[v].segments.begin(),
                                             views[v].segments.end());
                views.erase(views.begin() + static_cast<long>(v));
                // The next view has moved into slot v, so v is stepped back to look at it. A view
                // was found earlier, hence v is at least 1 here and the unsigned index cannot
                // wrap.
                --v;
            }
        }
        if (!into) views.push_back(View{it.box, {it.id}});
    }
    for (const Item& it : items) {
        if (it.outline) continue;
        // The middle decides, not the whole box. With an outline from 0,0 to 100,50, a centre line
        // from -5,25 to 105,25 has its middle at 50,25 and joins, although both its ends lie
        // outside.
        const double mx = (it.box.minX + it.box.maxX) / 2, my = (it.box.minY + it.box.maxY) / 2;
        bool joined = false;
        for (View& v : views)
            if (v.box.Holds(mx, my, 1e-9 * std::max(1.0, v.box.Size()))) {
                v.segments.push_back(it.id);
                joined = true;
                break;
            }
        // A view made here can take in later segments of this same loop, so two concentric holes
        // picked without an outline end up in one view.
        if (!joined) views.push_back(View{it.box, {it.id}});
    }
    return views;
}

// ---- features ----

enum class Kind { Vertex, Hole, Circle, Slot, Window, Arc, Chamfer };

// These words go into the report's "kind" and open the text of the notes, so changing one changes
// what readers of the audit receive.
const char* KindName(Kind k) {
    switch (k) {
    case Kind::Vertex: return "vertex";
    case Kind::Hole: return "hole";
    case Kind::Circle: return "circle";
    case Kind::Slot: return "slot";
    case Kind::Window: return "window";
    case Kind::Arc: return "arc";
    case Kind::Chamfer: return "chamfer";
    }
    return "";
}

struct Feature {
    Kind kind = Kind::Vertex;
    vex::Point at;                  // vertex, centre, a slot's or window's middle, a chamfer's middle
    // For a hole with several circles this is the largest one, and "at" is that circle's centre.
    double radius = 0.0;            // holes, circles, arcs
    double leg = 0.0;               // chamfers
    // Host element ids. For holes they are circles only, and Size relies on that when it reads
    // their radii.
    std::vector<int32_t> elements;  // what draws it
    std::string holeKey;            // holes: the host's same-hole key
    std::string text;               // holes: the host's hole text ("Ø6.6 / Ø11 C'B")
    bool fillet = false;
    std::optional<vex::Point> corner;  // fillets and chamfers: the corner they cut off
    // Chamfers fill this too. The start comes first, since FeaturesOf looks for the cut corner by
    // comparing ends[0] with the element before.
    std::vector<vex::Point> ends;      // arcs: their end points
    double across = 0.0, along = 0.0;  // slots and windows: their box's sides, shorter first
    // The coordinates that locate it: x values and y values.
    std::vector<double> xs, ys;
    std::vector<Report> sizedBy;
    bool sized = false;
};

std::string Num(double v) {
    // Six significant digits: 12.5 stays "12.5" and 1234567 becomes "1.23457e+06". Anything nearer
    // zero than 5e-7 prints as 0, so rounding remains do not show up as "-0" or "1e-17".
    char buf[40];
    std::snprintf(buf, sizeof buf, "%.6g", std::fabs(v) < 5e-7 ? 0.0 : v);
    return buf;
}

std::string SizeText(const Feature& f) {
    switch (f.kind) {
    case Kind::Hole:
        if (!f.text.empty()) return f.text;
        // The two bytes are the UTF-8 form of the diameter sign. The number is appended at run
        // time: a digit written straight after \x98 in the same literal would be read as part of
        // the escape. A radius of 3.3 gives a diameter of 6.6.
        return "\xC3\x98" + Num(2 * f.radius);
    case Kind::Circle: return "\xC3\x98" + Num(2 * f.radius);
    case Kind::Arc: return "R" + Num(f.radius);
    case Kind::Chamfer: return "C" + Num(f.leg);
    // Vertices, slots and windows have no size text. Describe and AuditView test for the empty
    // string and leave the size out.
    default: return "";
    }
}

std::string Describe(const Feature& f) {
    std::string s = KindName(f.kind);
    const std::string size = SizeText(f);
    if (!size.empty()) s += " " + size;
    return s + " at " + Num(f.at.x) + ", " + Num(f.at.y);
}

void AddEnds(Feature& f, const VexFigure& fig) {
    f.ends = {{fig.u.arc.sx, fig.u.arc.sy}, {fig.u.arc.ex, fig.u.arc.ey}};
}

// The end of a line nearest a point.
vex::Point NearestEnd(const VexFigure& line, vex::Point p) {
    const vex::Point a{line.u.line.x1, line.u.line.y1}, b{line.u.line.x2, line.u.line.y2};
    // When both ends are equally far, the first one wins.
    return std::hypot(a.x - p.x, a.y - p.y) <= std::hypot(b.x - p.x, b.y - p.y) ? a : b;
}

// A fillet keeps its data in u.arc just as an arc does, so both can be read the same way. A
// chamfer, in contrast, is read through u.line.
bool IsArcKind(int32_t k) { return k == VEX_FIG_ARC || k == VEX_FIG_FILLET; }

// A closed inner contour: a slot when it is two straight or concentric sides closed by two end
// arcs of one radius, else a window.
Kind InnerKind(const std::vector<const VexFigure*>& figs) {
    if (figs.size() != 4) return Kind::Window;
    int lines = 0, arcs = 0;
    for (const VexFigure* f : figs) {
        if (f->kind == VEX_FIG_LINE) ++lines;
        else if (IsArcKind(f->kind)) ++arcs;
    }
    if (lines == 2 && arcs == 2) {
        // Lines and arcs alternate, the arcs of one radius.
        const VexFigure* a[2];
        int n = 0;
        for (size_t i = 0; i < 4; ++i)
            if (IsArcKind(figs[i]->kind)) {
                if (i > 0 && IsArcKind(figs[i - 1]->kind)) return Kind::Window;
                a[n++] = figs[i];
            }
        if (std::fabs(a[0]->u.arc.r - a[1]->u.arc.r) < 1e-6 * std::max(1.0, a[0]->u.arc.r)) return Kind::Slot;
        return Kind::Window;
    }
    if (arcs == 4) return Kind::Slot;  // an arc slot: two concentric sides and two end arcs
    return Kind::Window;
}

struct ViewFeatures {
    std::vector<Feature> features;
    // Kept apart from the features: they are neither sized nor located, and only serve AuditView
    // to tie the middle of a measured extent.
    std::vector<VexFigure> centreLines;
    // From a host element to its feature's index. Indices are used because the vector still grows
    // while this is filled. Vertices are not entered, since one line draws two of them, so a
    // dimension that names a line element finds nothing here.
    std::unordered_map<int32_t, size_t> featureOfElement;
};

ViewFeatures FeaturesOf(const vex::Host& host, const View& view) {
    ViewFeatures out;
    const double t = view.box.Tolerance();
    // Tells whether a point is already a vertex, and if not, books it under the index the next
    // feature will get. After a false the caller must therefore push that vertex before any other
    // feature. Cells are t wide, and two points closer than t can round into neighbouring cells,
    // hence the look at all nine around the point before the exact comparison.
    auto sameVertex = [&](std::map<std::pair<long long, long long>, size_t>& at, vex::Point p) -> bool {
        const auto key = std::make_pair(std::llround(p.x / t), std::llround(p.y / t));
        for (long long dx = -1; dx <= 1; ++dx)
            for (long long dy = -1; dy <= 1; ++dy) {
                auto it = at.find({key.first + dx, key.second + dy});
                if (it != at.end()) {
                    const Feature& f = out.features[it->second];
                    if (std::fabs(f.at.x - p.x) < t && std::fabs(f.at.y - p.y) < t) return true;
                }
            }
        at.emplace(key, out.features.size());
        return false;
    };
    std::map<std::pair<long long, long long>, size_t> vertices;
    for (int32_t id : view.segments) {
        const vex::Segment* seg = host.FindSegment(id);
        if (!seg) continue;
        std::vector<const VexFigure*> figs;
        for (int32_t e : seg->elements)
            if (const VexFigure* f = host.FindFigure(e)) figs.push_back(f);
        if (Has(*seg, kCentreLineAttribute)) {
            for (const VexFigure* f : figs)
                if (f->kind == VEX_FIG_LINE) out.centreLines.push_back(*f);
            continue;
        }
        // A hole segment becomes one feature whatever its number of circles. All their ids are
        // kept, so a dimension on the smaller circle of a stepped hole finds the same feature as
        // one on the larger.
        if (Has(*seg, kHoleAttribute)) {
            Feature h;
            h.kind = Kind::Hole;
            bool any = false;
            for (int32_t e : seg->elements) {
                const VexFigure* f = host.FindFigure(e);
                if (!f || f->kind != VEX_FIG_CIRCLE) continue;
                h.elements.push_back(e);
                if (!any || f->u.circle.r > h.radius) {
                    h.at = {f->u.circle.cx, f->u.circle.cy};
                    h.radius = f->u.circle.r;
                }
                any = true;
            }
            // Without a circle there is no centre or radius to audit, so such a segment yields no
            // feature.
            if (!any) continue;
            const int32_t hole = host.HoleOfSegment(id);
            // Both fields stay empty when the segment belongs to no hole record. The size text
            // then falls back to the diameter, and a hole callout is not spread from this hole to
            // others.
            if (const vex::Hole* rec = hole >= 0 ? host.FindHole(hole) : nullptr) {
                h.holeKey = rec->sameKey;
                h.text = ToUtf8(rec->text);
            }
            h.xs = {h.at.x};
            h.ys = {h.at.y};
            // The index is noted before the push, while size() is still the position the feature
            // is about to take. The other branches keep the same order.
            for (int32_t e : h.elements) out.featureOfElement[e] = out.features.size();
            out.features.push_back(std::move(h));
            continue;
        }
        const std::optional<vex::Box> ext = host.SegmentExtentOf(id);
        // An inner contour must stay clear of the view's box by more than t on all four sides; one
        // that reaches the edge is broken down into vertices, arcs and chamfers below. A lone
        // circle is left out so that it becomes a Circle with a radius and not a Window.
        const bool inner = seg->closed && ext && ext->minX > view.box.minX + t && ext->maxX < view.box.maxX - t &&
                           ext->minY > view.box.minY + t && ext->maxY < view.box.maxY - t &&
                           !(figs.size() == 1 && figs[0]->kind == VEX_FIG_CIRCLE);
        if (inner) {
            Feature w;
            w.kind = InnerKind(figs);
            w.at = {(ext->minX + ext->maxX) / 2, (ext->minY + ext->maxY) / 2};
            w.elements = seg->elements;
            for (const VexFigure* f : figs) {
                if (f->kind == VEX_FIG_LINE || f->kind == VEX_FIG_CHAMFER) {
                    w.xs.insert(w.xs.end(), {f->u.line.x1, f->u.line.x2});
                    w.ys.insert(w.ys.end(), {f->u.line.y1, f->u.line.y2});
                } else if (IsArcKind(f->kind)) {
                    w.xs.insert(w.xs.end(), {f->u.arc.cx, f->u.arc.sx, f->u.arc.ex});
                    w.ys.insert(w.ys.end(), {f->u.arc.cy, f->u.arc.sy, f->u.arc.ey});
                }
            }
            // The outermost points of an arc need not be its ends, so the extent is added by
            // itself. A level slot from x 20 to 40 with end radius 5 gives 25 and 35 from its
            // arcs, and 20, 40 and the middle 30 from here. It also means xs and ys are not empty,
            // which AuditView needs when it calls front().
            w.xs.insert(w.xs.end(), {ext->minX, ext->maxX, w.at.x});
            w.ys.insert(w.ys.end(), {ext->minY, ext->maxY, w.at.y});
            // Sorted by length, not by axis, so that a slot of 10 by 20 compares equal to one of
            // 20 by 10 when a callout is spread.
            w.across = std::min(ext->maxX - ext->minX, ext->maxY - ext->minY);
            w.along = std::max(ext->maxX - ext->minX, ext->maxY - ext->minY);
            for (int32_t e : w.elements) out.featureOfElement[e] = out.features.size();
            out.features.push_back(std::move(w));
            continue;
        }
        const size_t n = seg->elements.size();
        for (size_t i = 0; i < n; ++i) {
            const int32_t e = seg->elements[i];
            const VexFigure* f = host.FindFigure(e);
            if (!f) continue;
            // The element a number of steps along the contour. In a closed one it wraps: with 4
            // elements, step -1 from index 0 gives (-1 + 4) % 4 = 3. In an open one the step past
            // an end gives null, as does an element the host does not find.
            auto neighbour = [&](long step) -> const VexFigure* {
                long j = static_cast<long>(i) + step;
                if (j < 0 || j >= static_cast<long>(n)) {
                    if (!seg->closed) return nullptr;
                    j = (j + static_cast<long>(n)) % static_cast<long>(n);
                }
                return host.FindFigure(seg->elements[static_cast<size_t>(j)]);
            };
            switch (f->kind) {
            case VEX_FIG_LINE:
                for (vex::Point p : {vex::Point{f->u.line.x1, f->u.line.y1}, vex::Point{f->u.line.x2, f->u.line.y2}}) {
                    if (sameVertex(vertices, p)) continue;
                    Feature v;
                    v.kind = Kind::Vertex;
                    v.at = p;
                    v.xs = {p.x};
                    v.ys = {p.y};
                    // A point has no size to give. Left false, each vertex would be counted as
                    // unsized.
                    v.sized = true;
                    v.elements = {e};
                    out.features.push_back(std::move(v));
                }
                break;
            case VEX_FIG_CIRCLE: {
                Feature c;
                c.kind = Kind::Circle;
                c.at = {f->u.circle.cx, f->u.circle.cy};
                c.radius = f->u.circle.r;
                c.elements = {e};
                c.xs = {c.at.x};
                c.ys = {c.at.y};
                out.featureOfElement[e] = out.features.size();
                out.features.push_back(std::move(c));
                break;
            }
            case VEX_FIG_ARC:
            case VEX_FIG_FILLET: {
                Feature a;
                a.kind = Kind::Arc;
                a.fillet = f->kind == VEX_FIG_FILLET;
                a.at = {f->u.arc.cx, f->u.arc.cy};
                a.radius = f->u.arc.r;
                a.elements = {e};
                AddEnds(a, *f);
                const VexFigure* prev = neighbour(-1);
                // Only a fillet that follows a straight line gets a corner. Other arcs must be
                // located by their centre or by both ends.
                if (a.fillet && prev && prev->kind == VEX_FIG_LINE) a.corner = NearestEnd(*prev, a.ends[0]);
                out.featureOfElement[e] = out.features.size();
                out.features.push_back(std::move(a));
                break;
            }
            case VEX_FIG_CHAMFER: {
                Feature c;
                c.kind = Kind::Chamfer;
                c.at = {(f->u.line.x1 + f->u.line.x2) / 2, (f->u.line.y1 + f->u.line.y2) / 2};
                c.elements = {e};
                c.ends = {{f->u.line.x1, f->u.line.y1}, {f->u.line.x2, f->u.line.y2}};
                const VexFigure* prev = neighbour(-1);
                if (prev && prev->kind == VEX_FIG_LINE) {
                    // With the line before running from 0,0 to 10,0 and the chamfer starting at
                    // 8,0, the nearest end is 10,0: that is the corner, and the leg is 2.
                    c.corner = NearestEnd(*prev, c.ends[0]);
                    c.leg = std::hypot(c.corner->x - c.ends[0].x, c.corner->y - c.ends[0].y);
                }
                out.featureOfElement[e] = out.features.size();
                out.features.push_back(std::move(c));
                break;
            }
            default: break;
            }
        }
    }
    return out;
}

// ---- what locates ----

// One tie between two coordinates of an axis, and what makes it. A table's row and a pattern's
// member tie their datum or centre to one feature alone: only that end names them.
struct Tie {
    double a = 0, b = 0;
    // A number for the host's dimensions, a text for the other sources. AuditView tells them apart
    // by is_string().
    Report by;
    // Set for table rows and pattern members. Their a end is a datum or centre shared by many
    // ties, so listing the tie there would name each row at whatever feature happens to lie on the
    // datum.
    bool toB = false;
    vex::Point at;  // toB: the feature's centre
};

struct Ties {
    std::vector<Tie> x, y;
};

bool InView(const Box& box, double x, double y) { return box.Holds(x, y, box.Tolerance()); }

// "4-" gives 4. A note without the closing dash, or one that does not begin with a number, gives
// 1, so a callout stands at least for its own feature.
int CountOf(const std::wstring& note) {
    // "4-" before the text: the callout stands for four.
    if (note.size() < 2 || note.back() != L'-') return 1;
    return std::max(1, static_cast<int>(std::wcstol(note.c_str(), nullptr, 10)));
}

std::string TableLabel(const std::string& tag) { return "table " + tag; }

// Gathers the measurements of one view from four sources: host dimensions, the drawing's own
// measures, hole tables and patterns. Each becomes a pair of x values or a pair of y values, with
// nothing kept of where along the other axis it was measured. AuditView then only has to ask which
// values hang together.
Ties TiesOf(const vex::Host& host, const View& view, const AuditInput& input) {
    Ties ties;
    for (const vex::Dimension& d : host.Dimensions()) {
        if (d.kind == vex::DimensionKind::Linear) {
            const DimLineData& l = d.line;
            // Both ends must lie in the view's box, so a dimension from one view to another ties
            // neither of them.
            if (!InView(view.box, l.x1, l.y1) || !InView(view.box, l.x2, l.y2)) continue;
            // An angle of 0 measures along x and one of 90 along y; exactly 45 falls to y.
            if (std::fabs(l.angle) < 45.0) ties.x.push_back({l.x1, l.x2, d.id});
            else ties.y.push_back({l.y1, l.y2, d.id});
        } else if (d.kind == vex::DimensionKind::Ordinate) {
            const DimPointData& p = d.point;
            // Only the measured point has to be in the view. The ordinate's origin may lie outside
            // it, as may a table's origin and a pattern's centre.
            if (!InView(view.box, p.px, p.py)) continue;
            if (std::fabs(p.angle) < 45.0) ties.x.push_back({p.ox, p.px, d.id});
            else ties.y.push_back({p.oy, p.py, d.id});
        }
    }
    for (const drawingio::OwnMeasure& m : input.own) {
        if (m.radial || !InView(view.box, m.a.x, m.a.y) || !InView(view.box, m.b.x, m.b.y)) continue;
        const std::string by = "drawing line " + std::to_string(m.line);
        if (m.axis == 0) ties.x.push_back({m.a.x, m.b.x, by});
        else ties.y.push_back({m.a.y, m.b.y, by});
    }
    if (input.holeTables.is_array())
        for (const Report& table : input.holeTables) {
            if (!table.contains("origin") || !table.contains("rows")) continue;
            const double ox = table["origin"][0].get<double>(), oy = table["origin"][1].get<double>();
            for (const Report& row : table["rows"]) {
                // Rows are given relative to the table's origin. With the origin at 10,10 a row at
                // 20,5 is the point 30,15, which ties x 10 to 30 and y 10 to 15.
                const double x = ox + row["at"][0].get<double>(), y = oy + row["at"][1].get<double>();
                if (!InView(view.box, x, y)) continue;
                const std::string by = TableLabel(row["tag"].get<std::string>());
                ties.x.push_back({ox, x, by, true, {x, y}});
                ties.y.push_back({oy, y, by, true, {x, y}});
            }
        }
    if (input.patterns.is_array())
        for (size_t k = 0; k < input.patterns.size(); ++k) {
            const Report& p = input.patterns[k];
            if (!p.contains("centre") || !p.contains("members")) continue;
            const double cx = p["centre"][0].get<double>(), cy = p["centre"][1].get<double>();
            // Counted from 1 in the order of the input. AuditView recognises pattern ties by the
            // leading "pattern ", so the two texts must change together.
            const std::string by = "pattern " + std::to_string(k + 1);
            for (const Report& m : p["members"]) {
                // Unlike the rows of a table, members are absolute points and the centre is not
                // added.
                const double x = m[0].get<double>(), y = m[1].get<double>();
                if (!InView(view.box, x, y)) continue;
                ties.x.push_back({cx, x, by, true, {x, y}});
                ties.y.push_back({cy, y, by, true, {x, y}});
            }
        }
    return ties;
}

// ---- what sizes ----

struct Callout {
    const vex::Dimension* dim;
    int count;
    double value;  // the radius, diameter or leg the host measures
};

// Marks what each dimension, drawing measure or table row sizes, and notes which it was. It must
// run before AuditView links sizes and judges corners, as both depend on the sized flag. Callouts
// that stand for several features are collected first and spread in a second pass.
void Size(const vex::Host& host, const View& view, ViewFeatures& vf, const AuditInput& input) {
    std::vector<Feature>& fs = vf.features;
    const double t = view.box.Tolerance();
    std::vector<Callout> callouts;
    // Held here: the callouts below point into it.
    const std::vector<vex::Dimension> dims = host.Dimensions();
    for (const vex::Dimension& d : dims) {
        int32_t element = -1;
        switch (d.kind) {
        case vex::DimensionKind::Chamfer: element = d.chamfer.element; break;
        case vex::DimensionKind::Radius:
        case vex::DimensionKind::Diameter: element = d.radius.element; break;
        case vex::DimensionKind::Hole: element = d.hole.element; break;
        case vex::DimensionKind::Note: element = d.callout.element; break;
        default: continue;
        }
        auto at = vf.featureOfElement.find(element);
        // The element belongs to another view or draws no sized feature, so the dimension is not
        // for this view.
        if (at == vf.featureOfElement.end()) continue;
        Feature& f = fs[at->second];
        f.sized = true;
        f.sizedBy.push_back(d.id);
        const int count = d.kind == vex::DimensionKind::Hole ? 1 : CountOf(d.note);
        // A hole callout is collected even with a count of 1, because it is spread by the
        // same-hole key and not by its number.
        if (count > 1 || d.kind == vex::DimensionKind::Hole) callouts.push_back({&d, count, d.value});
        (void)host;
    }
    // A callout with a count stands for every feature of its kind and size in the view; a hole
    // callout for every hole of the same kind.
    for (const Callout& c : callouts) {
        const vex::Dimension& d = *c.dim;
        // This choice must follow the switch above: the element found there is looked up again
        // here with at(), which would throw for one that is not in the map.
        const int32_t element = d.kind == vex::DimensionKind::Chamfer ? d.chamfer.element
                                : d.kind == vex::DimensionKind::Hole  ? d.hole.element
                                : d.kind == vex::DimensionKind::Note  ? d.callout.element
                                                                      : d.radius.element;
        const Feature& own = fs[vf.featureOfElement.at(element)];
        for (Feature& f : fs) {
            // The callout's own feature was sized in the first pass; taking it again would list
            // the dimension twice.
            if (&f == &own || f.kind != own.kind) continue;
            bool same = false;
            // Holes without a key are not spread, otherwise two unrelated holes with empty keys
            // would count as the same.
            if (d.kind == vex::DimensionKind::Hole) same = own.kind == Kind::Hole && !own.holeKey.empty() && f.holeKey == own.holeKey;
            else if (d.kind == vex::DimensionKind::Chamfer) same = std::fabs(f.leg - own.leg) < t;
            // A slot's or window's callout counts those of its box, turned or not.
            else if (d.kind == vex::DimensionKind::Note)
                same = std::fabs(f.across - own.across) < 1e3 * t && std::fabs(f.along - own.along) < 1e3 * t;
            else same = std::fabs(f.radius - own.radius) < t && f.fillet == own.fillet;
            if (!same) continue;
            f.sized = true;
            f.sizedBy.push_back(d.id);
        }
    }
    // These measures name no element, so they are matched by centre and radius. Concentric circles
    // are told apart by the radius.
    for (const drawingio::OwnMeasure& m : input.own) {
        if (!m.radial) continue;
        for (Feature& f : fs) {
            if (f.kind != Kind::Hole && f.kind != Kind::Circle && f.kind != Kind::Arc) continue;
            if (std::hypot(f.at.x - m.centre.x, f.at.y - m.centre.y) > t) continue;
            // A hole is sized by a dimension of any of its circles.
            bool match = std::fabs(f.radius - m.radius) <= t;
            // The feature's radius is that of the largest circle. For a hole with radii 3.3 and
            // 5.5, a measure of 3.3 fails above and is found here.
            if (!match && f.kind == Kind::Hole)
                for (int32_t e : f.elements)
                    if (const VexFigure* c = host.FindFigure(e); c && std::fabs(c->u.circle.r - m.radius) <= t) match = true;
            if (!match) continue;
            f.sized = true;
            f.sizedBy.push_back("drawing line " + std::to_string(m.line));
        }
    }
    if (!input.holeTables.is_array()) return;
    // The holes and circles by their centres, on a grid a few tolerances wide.
    std::unordered_map<long long, std::vector<size_t>> byCentre;
    // With cells 4t wide, a centre within t of a row's point lies in the same cell or the next
    // one, so nine cells are enough. This spares comparing each row of a long table with each
    // hole.
    auto cell = [t](double v) { return static_cast<long long>(std::floor(v / (4 * t))); };
    // Two different cells may come out with the same key. That is why the coordinates are compared
    // again before a feature is taken.
    auto key = [](long long cx, long long cy) { return cx * 1000003LL ^ cy; };
    for (size_t i = 0; i < fs.size(); ++i)
        if (fs[i].kind == Kind::Hole || fs[i].kind == Kind::Circle)
            byCentre[key(cell(fs[i].at.x), cell(fs[i].at.y))].push_back(i);
    for (const Report& table : input.holeTables) {
        if (!table.contains("origin") || !table.contains("rows")) continue;
        const double ox = table["origin"][0].get<double>(), oy = table["origin"][1].get<double>();
        for (const Report& row : table["rows"]) {
            const double x = ox + row["at"][0].get<double>(), y = oy + row["at"][1].get<double>();
            for (long long dx = -1; dx <= 1; ++dx)
                for (long long dy = -1; dy <= 1; ++dy) {
                    auto at = byCentre.find(key(cell(x) + dx, cell(y) + dy));
                    if (at == byCentre.end()) continue;
                    for (size_t i : at->second) {
                        Feature& f = fs[i];
                        if (std::fabs(f.at.x - x) > t || std::fabs(f.at.y - y) > t) continue;
                        f.sized = true;
                        f.sizedBy.push_back(TableLabel(row["tag"].get<std::string>()));
                    }
                }
        }
    }
}

// ---- the view's account ----

struct Account {
    Report entry;
    int unsized = 0;
    int unlocated = 0;
};

// ties: the view's own; shared: those of the other view of a two-view pick along the axis the
// two share, measured before (counted against the view's own) or after it.
Account AuditView(const vex::Host& host, const View& view, int number, const AuditInput& input, const Ties& ties,
                  const Ties& sharedBefore, const Ties& sharedAfter, std::vector<std::string>& unlocatedNotes,
                  std::vector<std::string>& twiceNotes) {
    // Size works on the features just built and changes them in place. All links below come after
    // both.
    ViewFeatures vf = FeaturesOf(host, view);
    Size(host, view, vf, input);
    const double t = view.box.Tolerance();

    // One set of links per axis, over bare coordinate values. Features that share an x therefore
    // share whatever ties that x: a dimension to one corner of a vertical edge locates the other
    // corner in x as well.
    CoordinateLinks x(t), y(t);
    // Linked first and without notes, so that a measurement of this view which the other one
    // already gives is reported below.
    for (const Tie& tie : sharedBefore.x) x.Link(tie.a, tie.b);
    for (const Tie& tie : sharedBefore.y) y.Link(tie.a, tie.b);
    // What the dimensions tie; a tie between coordinates tied already measures twice. A
    // pattern restates what its own pitches give, and is never counted so.
    auto describe = [](const Report& by) { return by.is_string() ? by.get<std::string>() : "dimension " + by.dump(); };
    auto ofPattern = [](const Report& by) { return by.is_string() && by.get<std::string>().rfind("pattern ", 0) == 0; };
    // Link stands first in the condition because it must run for each tie, patterns included; the
    // rest only decides on a note. A false from it is read as "already tied". With 0 to 40 and 40
    // to 100 linked, a third dimension from 0 to 100 is reported. SameValue keeps a tie from a
    // coordinate to itself out of the notes.
    for (const auto& [axis, links, list] : {std::tuple{"x", &x, &ties.x}, std::tuple{"y", &y, &ties.y}})
        for (const Tie& tie : *list)
            if (!links->Link(tie.a, tie.b) && !links->SameValue(tie.a, tie.b) && !ofPattern(tie.by))
                twiceNotes.push_back(describe(tie.by) + " measures " + axis + " " + Num(tie.a) + " to " + Num(tie.b) +
                                     " of view " + std::to_string(number) + ", which other dimensions give already");
    // Linked after the check, so these help to locate but do not make this view's own dimensions
    // look repeated. The sizes and centre lines below are placed here for the same reason.
    for (const Tie& tie : sharedAfter.x) x.Link(tie.a, tie.b);
    for (const Tie& tie : sharedAfter.y) y.Link(tie.a, tie.b);
    // What sizes tie.
    for (const Feature& f : vf.features) {
        if (!f.sized) continue;
        if (f.kind == Kind::Hole || f.kind == Kind::Circle || f.kind == Kind::Arc) {
            // A known radius ties the centre to the edges of the circle. For a sized hole at x 30
            // with radius 5, a dimension to 25 or 35 locates the centre too.
            x.Link(f.at.x, f.at.x - f.radius);
            x.Link(f.at.x, f.at.x + f.radius);
            y.Link(f.at.y, f.at.y - f.radius);
            y.Link(f.at.y, f.at.y + f.radius);
        } else if (f.kind == Kind::Slot || f.kind == Kind::Window) {
            // Once sized, a slot or window moves as one piece: tying one of its x values ties them
            // all. Unsized, each value has to be tied on its own.
            for (double v : f.xs) x.Link(f.xs.front(), v);
            for (double v : f.ys) y.Link(f.ys.front(), v);
        }
    }
    // A centre line through the middle of a measured extent.
    const double midX = (view.box.minX + view.box.maxX) / 2, midY = (view.box.minY + view.box.maxY) / 2;
    for (const VexFigure& l : vf.centreLines) {
        // A vertical line on the middle counts only if the width is already tied. With edges 0 and
        // 100 measured, 50 becomes tied to both without a dimension of its own.
        if (std::fabs(l.u.line.x1 - l.u.line.x2) < t && std::fabs(l.u.line.x1 - midX) < t &&
            x.Tied(view.box.minX, view.box.maxX))
            x.Link(view.box.minX, midX);
        if (std::fabs(l.u.line.y1 - l.u.line.y2) < t && std::fabs(l.u.line.y1 - midY) < t &&
            y.Tied(view.box.minY, view.box.maxY))
            y.Link(view.box.minY, midY);
    }

    // What ties each coordinate directly, for the entries.
    std::map<double, std::vector<const Tie*>> byX, byY;
    for (const Tie& tie : ties.x) {
        // The maps point into ties, which therefore must stay unchanged while the entries are
        // built. Ties shared from the other view are not entered, so a feature can be located with
        // an empty "locatedBy".
        if (!tie.toB) byX[tie.a].push_back(&tie);
        byX[tie.b].push_back(&tie);
    }
    for (const Tie& tie : ties.y) {
        if (!tie.toB) byY[tie.a].push_back(&tie);
        byY[tie.b].push_back(&tie);
    }
    // What ties one of the feature's coordinates: a dimension at that coordinate, a table row or
    // a pattern member only at the feature's own centre.
    auto incident = [t](const std::map<double, std::vector<const Tie*>>& by, double v, vex::Point at, Report& out,
                        std::unordered_set<const Tie*>& seen) {
        // The keys are exact values, so nearby ones are found by walking the range around v, not
        // by a direct lookup.
        for (auto it = by.lower_bound(v - t); it != by.end() && it->first < v + t; ++it)
            for (const Tie* tie : it->second) {
                if (tie->toB && (std::fabs(tie->at.x - at.x) > t || std::fabs(tie->at.y - at.y) > t)) continue;
                // One tie can meet several coordinates of a feature, for instance both sides of a
                // window; seen keeps it to one mention across both axes.
                if (seen.insert(tie).second) out.push_back(tie->by);
            }
    };

    // The reference along each axis: the view's edges where its extent is measured between
    // them; else what most of its features are tied to. A view is free to move as a whole;
    // what is tied to its reference is located.
    auto reference = [&](CoordinateLinks& links, bool alongX) {
        const double low = alongX ? view.box.minX : view.box.minY;
        const double high = alongX ? view.box.maxX : view.box.maxY;
        size_t best = 0;
        if (links.Tied(low, high) && links.ClassOf(low, best)) return best;
        std::map<size_t, size_t> count;
        for (const Feature& f : vf.features) {
            // A set, so that a window with a dozen x values weighs no more than a vertex with one.
            std::set<size_t> classes;
            for (double v : alongX ? f.xs : f.ys) {
                size_t cls = 0;
                if (links.ClassOf(v, cls)) classes.insert(cls);
            }
            for (size_t cls : classes) ++count[cls];
        }
        // The class of the low edge is the fallback when no feature has a tied coordinate. Among
        // classes with equal counts the lowest number wins, as the map is walked in order and only
        // a larger count replaces the choice.
        if (!links.ClassOf(low, best)) best = links.Of(low);
        size_t most = 0;
        for (const auto& [cls, n] : count)
            if (n > most) {
                most = n;
                best = cls;
            }
        return best;
    };
    // Taken after the last Link above. A link added later could join classes, and the numbers kept
    // here might no longer be the ones the features are compared with.
    const size_t rootX = reference(x, true), rootY = reference(y, false);
    Account account;
    Report features = Report::array();
    for (const Feature& f : vf.features) {
        // Being tied to something is not enough: the coordinate must be in the class of the
        // reference. A group of holes dimensioned only among themselves is tied but not located.
        auto xTied = [&](double v) {
            size_t cls = 0;
            return x.ClassOf(v, cls) && cls == rootX;
        };
        auto yTied = [&](double v) {
            size_t cls = 0;
            return y.ClassOf(v, cls) && cls == rootY;
        };
        bool xs = std::all_of(f.xs.begin(), f.xs.end(), xTied);
        bool ys = std::all_of(f.ys.begin(), f.ys.end(), yTied);
        if (f.kind == Kind::Arc || f.kind == Kind::Chamfer) {
            // Through the corner it cuts off (with its size), its centre, or both its ends.
            const bool centre = f.kind == Kind::Arc && xTied(f.at.x) && yTied(f.at.y);
            // The corner alone does not place a fillet or chamfer. Without its size it is unknown
            // how far from the corner it begins.
            const bool corner = f.sized && f.corner && xTied(f.corner->x) && yTied(f.corner->y);
            const bool ends = f.ends.size() == 2 && xTied(f.ends[0].x) && yTied(f.ends[0].y) &&
                              xTied(f.ends[1].x) && yTied(f.ends[1].y);
            // Arcs and chamfers fill no xs or ys, and all_of is true for an empty list, so both
            // flags would otherwise stay true. They share one answer here, which is why such a
            // feature is noted as not located in "x and y" and not in one of them.
            xs = ys = centre || corner || ends;
        }
        const bool located = xs && ys;
        Report e = Report::object();
        e["kind"] = KindName(f.kind);
        e["at"] = Report::array({RoundForReport(f.at.x), RoundForReport(f.at.y)});
        const std::string size = SizeText(f);
        if (!size.empty()) e["size"] = size;
        e["sized"] = f.sized;
        e["located"] = located;
        Report sizedBy = Report::array();
        for (const Report& r : f.sizedBy) sizedBy.push_back(r);
        e["sizedBy"] = std::move(sizedBy);
        Report locatedBy = Report::array();
        std::unordered_set<const Tie*> seen;
        std::vector<double> fx = f.xs, fy = f.ys;
        // Chamfers and fillets have no xs or ys of their own, so the corner supplies the values to
        // look up. The lists are copies; the feature stays as it was.
        if (f.corner) {
            fx.push_back(f.corner->x);
            fy.push_back(f.corner->y);
        }
        for (double v : fx) incident(byX, v, f.at, locatedBy, seen);
        for (double v : fy) incident(byY, v, f.at, locatedBy, seen);
        e["locatedBy"] = std::move(locatedBy);
        if (!f.sized) ++account.unsized;
        if (!located) {
            ++account.unlocated;
            std::string what = !xs && !ys ? "x and y" : !xs ? "x" : "y";
            unlocatedNotes.push_back(Describe(f) + " (view " + std::to_string(number) + ") is not located in " + what);
        }
        features.push_back(std::move(e));
    }
    account.entry = Report::object();
    account.entry["view"] = number;
    account.entry["box"] = Report::array({RoundForReport(view.box.minX), RoundForReport(view.box.minY),
                                          RoundForReport(view.box.maxX), RoundForReport(view.box.maxY)});
    account.entry["unsized"] = account.unsized;
    account.entry["unlocated"] = account.unlocated;
    account.entry["features"] = std::move(features);
    return account;
}

// With 23 lines it adds 20 notes and a last one with "3" followed by rest, which is why rest
// begins with a space. With exactly 20 there is no closing note.
void AddNotes(drawingio::Notes& notes, const char* code, const std::vector<std::string>& lines, const char* rest) {
    for (size_t i = 0; i < lines.size() && i < kNamedNotes; ++i) drawingio::AddNote(notes, code, lines[i]);
    if (lines.size() > kNamedNotes)
        drawingio::AddNote(notes, code, std::to_string(lines.size() - kNamedNotes) + rest);
}

}  // namespace

// Splits each pick into views, gathers the ties of all its views, then audits them one by one into
// entries of the returned array. The notes are collected over all picks and added at the end, so
// the limit on named notes holds for the whole audit and not for each view.
Report BuildAudit(const vex::Host& host, const AuditInput& input, drawingio::Notes& notes) {
    Report audit = Report::array();
    std::vector<std::string> unlocated, twice;
    // Runs on across picks, so a view's number is unique in the audit.
    int number = 0;
    for (const std::vector<HostIdPair>& pick : input.picks) {
        const std::vector<View> views = ViewsOf(host, pick);
        std::vector<Ties> ties;
        // Done for all views before the first is audited, because the first of two needs the ties
        // of the second.
        for (const View& view : views) ties.push_back(TiesOf(host, view, input));
        // Two views: one above the other show the same widths, side by side the same heights,
        // and what one of them measures the other need not.
        std::vector<Ties> shared(views.size());
        if (views.size() == 2) {
            const Box& a = views[0].box;
            const Box& b = views[1].box;
            // Compares the distances between the middles, both doubled. Boxes 0,0 to 100,50 and
            // 0,80 to 100,120 give |50 - 200| = 150 in y against 0 in x, so they are stacked and
            // share x. Equal distances count as side by side.
            const bool stacked = std::fabs((a.minY + a.maxY) - (b.minY + b.maxY)) >
                                 std::fabs((a.minX + a.maxX) - (b.minX + b.maxX));
            for (size_t k = 0; k < 2; ++k) {
                // The values are shared as they stand, without a shift, so a tie helps the other
                // view only where the two line up on the sheet.
                if (stacked) shared[k].x = ties[k].x;
                else shared[k].y = ties[k].y;
            }
        }
        const Ties none;
        for (size_t k = 0; k < views.size(); ++k) {
            // The second view gets the first one's ties beforehand, the first gets the second
            // one's afterwards. A width measured in both is thus reported once, at the second
            // view, and yet locates features in either.
            const Ties& before = views.size() == 2 && k == 1 ? shared[0] : none;
            const Ties& after = views.size() == 2 && k == 0 ? shared[1] : none;
            audit.push_back(AuditView(host, views[k], ++number, input, ties[k], before, after, unlocated, twice).entry);
        }
    }
    AddNotes(notes, "unlocated-feature", unlocated, " more features are not located");
    AddNotes(notes, "dimensioned-twice", twice, " more dimensions measure what others give already");
    return audit;
}

}  // namespace vexhost
