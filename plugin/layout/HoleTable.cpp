// Drawing a hole table. The tags go beside their holes, at the first of four diagonal places
// that meets no circle, tag, callout text or leader. The table stands to the right of everything
// the run made, its top level with the view's, moved further right past anything the drawing
// shows there; one row per hole under the header "기호 X Y 규격", the columns as wide as their
// widest text, in blocks side by side when it would stand much taller than the view. The datum
// gets a cross and "0,0" in a free corner of it.
#include "layout/HoleTable.h"

#include "figure/BoundedInt.h"

#include "layout/LayerRule.h"
#include "layout/ReportText.h"
#include "layout/TextArrangement.h"
#include "settings/DimSettings.h"
#include "VexLib.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdio>
#include <cwchar>
#include <cstdlib>
#include <optional>
#include <unordered_map>

namespace {

const wchar_t* const kHeader[4] = {L"기호", L"X", L"Y", L"규격"};

struct Rect {
    double minX, minY, maxX, maxY;
    bool Meets(const Rect& o) const {
        return minX < o.maxX && o.minX < maxX && minY < o.maxY && o.minY < maxY;
    }
};

double TextHeight() {
    double scale = 1.0;
    if (VexEnvGetScale(&scale) == -1 || !(scale > 0.0) || !std::isfinite(scale)) scale = 1.0;
    const double h = VexDimGetCurrentCharHeight() / scale;
    return h > 0.0 && std::isfinite(h) ? h : 2.5;
}

void Line(int32_t segment, double x1, double y1, double x2, double y2) {
    const double a[2] = {x1, y1}, b[2] = {x2, y2};
    VexElmCreateLine(segment, a, b);
}

void Text(int32_t segment, double x, double y, double h, const std::wstring& text) {
    const double at[2] = {x, y};
    VexElmCreateText(segment, at, h, text.c_str());
}

// Distance from a point to a rectangle (0 inside).
double DistanceToRect(FigPoint p, const Rect& r) {
    const double dx = std::max({r.minX - p.x, 0.0, p.x - r.maxX});
    const double dy = std::max({r.minY - p.y, 0.0, p.y - r.maxY});
    return std::hypot(dx, dy);
}

double DistanceToSegment(FigPoint p, FigPoint a, FigPoint b) {
    const double dx = b.x - a.x, dy = b.y - a.y, l2 = dx * dx + dy * dy;
    const double t = l2 > 0 ? std::clamp(((p.x - a.x) * dx + (p.y - a.y) * dy) / l2, 0.0, 1.0) : 0.0;
    return std::hypot(a.x + t * dx - p.x, a.y + t * dy - p.y);
}

bool SegmentsCross(FigPoint a, FigPoint b, FigPoint c, FigPoint d) {
    auto side = [](FigPoint p, FigPoint q, FigPoint r) { return (q.x - p.x) * (r.y - p.y) - (q.y - p.y) * (r.x - p.x); };
    const double d1 = side(c, d, a), d2 = side(c, d, b), d3 = side(a, b, c), d4 = side(a, b, d);
    return ((d1 > 0 && d2 < 0) || (d1 < 0 && d2 > 0)) && ((d3 > 0 && d4 < 0) || (d3 < 0 && d4 > 0));
}

bool SegmentMeetsRect(FigPoint a, FigPoint b, const Rect& r) {
    // Clip the segment against the rectangle (Liang-Barsky).
    double t0 = 0.0, t1 = 1.0;
    const double dx = b.x - a.x, dy = b.y - a.y;
    const double p[4] = {-dx, dx, -dy, dy};
    const double q[4] = {a.x - r.minX, r.maxX - a.x, a.y - r.minY, r.maxY - a.y};
    for (int i = 0; i < 4; ++i) {
        if (p[i] == 0.0) {
            if (q[i] < 0.0) return false;
            continue;
        }
        const double t = q[i] / p[i];
        if (p[i] < 0.0) t0 = std::max(t0, t);
        else t1 = std::min(t1, t);
        if (t0 > t1) return false;
    }
    return true;
}

// What a tag must keep clear of: the callouts' texts and leaders.
struct Callouts {
    std::vector<Rect> texts;
    std::vector<std::pair<FigPoint, FigPoint>> leaders;
};

FigPoint CalloutText(const MadeCallout& c) {
    switch (c.kind) {
    case CalloutKind::Chamfer: return {c.chamfer.textX, c.chamfer.textY};
    case CalloutKind::Radius:
    case CalloutKind::Diameter: return {c.radius.textX, c.radius.textY};
    case CalloutKind::Hole: return {c.hole.textX, c.hole.textY};
    case CalloutKind::Note: return {c.note.textX, c.note.textY};
    }
    return {};
}

FigPoint CalloutFeature(const MadeCallout& c) {
    if (c.kind == CalloutKind::Hole) return {c.hole.startX, c.hole.startY};
    if (c.kind == CalloutKind::Note) return {c.note.startX, c.note.startY};
    return CalloutText(c);
}

Callouts CalloutShapes(const MadeDims& made, double h) {
    Callouts out;
    const double gap = 0.25 * h;
    for (const MadeCallout& c : made.callouts) {
        const FigPoint t = CalloutText(c);
        const FigPoint f = CalloutFeature(c);
        const double w = TextWidthOf(c.text, h);
        const bool right = t.x >= f.x;
        out.texts.push_back(right ? Rect{t.x, t.y, t.x + w + 2 * gap, t.y + h + gap}
                                  : Rect{t.x - w - 2 * gap, t.y, t.x, t.y + h + gap});
        if (c.kind == CalloutKind::Hole || c.kind == CalloutKind::Note) out.leaders.push_back({f, t});
    }
    return out;
}

// The far right of everything the run made: lines, ordinate texts and callout texts.
double RightOfEverything(const MadeDims& made, double right, double h) {
    for (int32_t id : made.linear) {
        DimLineData d{};
        if (VexDimGetDimension(id, &d) != 0) continue;
        const bool vertical = std::fabs(d.angle) >= 45.0;
        right = std::max({right, d.x1, d.x2});
        if (vertical) right = std::max(right, d.x1 - d.offset + 0.5 * h);
    }
    for (const MadeOrdinate& o : made.ordinates) {
        const DimPointData& d = o.data;
        if (std::fabs(d.angle) < 45.0) {
            right = std::max(right, d.px + h);
        } else {
            const double line = d.ox - d.offset;
            right = std::max(right, line + TextWidthOf(ShownValue(std::fabs(d.py - d.oy), o.decimals), h) + h);
        }
    }
    for (const Rect& r : CalloutShapes(made, h).texts) right = std::max(right, r.maxX);
    return right;
}

// The first shape the drawing shows in the area, if any: its right edge.
struct AreaHit {
    bool hit = false;
    double maxX = 0.0;
};

int32_t NoteHit(int32_t, int32_t, const VexFigure* shape, void* context) {
    AreaHit& hit = *static_cast<AreaHit*>(context);
    double maxX = 0.0;
    switch (shape->kind) {
    case VEX_FIG_LINE:
    case VEX_FIG_CHAMFER: maxX = std::max(shape->u.line.x1, shape->u.line.x2); break;
    case VEX_FIG_CIRCLE: maxX = shape->u.circle.cx + shape->u.circle.r; break;
    case VEX_FIG_ARC:
    case VEX_FIG_FILLET: maxX = shape->u.arc.cx + shape->u.arc.r; break;
    case VEX_FIG_POINT: maxX = shape->u.point.x; break;
    case VEX_FIG_TEXT: maxX = shape->u.v[0] + std::fabs(shape->u.v[2]) + std::fabs(shape->u.v[3]); break;
    default: return 1;
    }
    hit.maxX = hit.hit ? std::max(hit.maxX, maxX) : maxX;
    hit.hit = true;
    return 1;
}

// What a tag keeps clear of, filed in a grid of cells a few text heights wide so that each
// place tried looks at its neighbourhood alone: rectangles (texts), segments (leaders, the
// outline), circles (holes and circles of the view).
class TagObstacles {
public:
    explicit TagObstacles(double cell) : cell_(cell) {}

    void AddRect(const Rect& r) { File(r, {Kind::Rect, rects_.size()}), rects_.push_back(r); }
    // A leader: no text on it, no other leader across it.
    void AddSegment(FigPoint a, FigPoint b) { AddLine(a, b, true); }
    // An edge of the outline: no text on it; a tag's leader may cross it.
    void AddEdge(FigPoint a, FigPoint b) { AddLine(a, b, false); }
    void AddCircle(FigPoint c, double r) {
        File({c.x - r, c.y - r, c.x + r, c.y + r}, {Kind::Circle, circles_.size()});
        circles_.push_back({c, r});
    }
    // Whether a leader from a to b meets nothing but the circle about `own` it ends on.
    bool ClearLeader(FigPoint a, FigPoint b, FigPoint own) {
        const Rect box{std::min(a.x, b.x), std::min(a.y, b.y), std::max(a.x, b.x), std::max(a.y, b.y)};
        return !AnyNear(box, [&](const Entry& e) {
            switch (e.kind) {
            case Kind::Rect: return SegmentMeetsRect(a, b, rects_[e.index]);
            case Kind::Segment:
                return !crossable_[e.index] &&
                       SegmentsCross(a, b, segments_[e.index].first, segments_[e.index].second);
            case Kind::Circle: {
                const Circle& c = circles_[e.index];
                if (std::hypot(c.c.x - own.x, c.c.y - own.y) < 1e-9) return false;
                return DistanceToSegment(c.c, a, b) < c.r;
            }
            }
            return false;
        });
    }

    bool Clear(const Rect& r, double margin) {
        return !AnyNear(r, [&](const Entry& e) { return Hits(e, r, margin); });
    }

private:
    enum class Kind { Rect, Segment, Circle };
    void AddLine(FigPoint a, FigPoint b, bool leader) {
        File({std::min(a.x, b.x), std::min(a.y, b.y), std::max(a.x, b.x), std::max(a.y, b.y)},
             {Kind::Segment, segments_.size()});
        segments_.push_back({a, b});
        crossable_.push_back(!leader);
    }
    struct Entry {
        Kind kind;
        size_t index;
    };
    struct Circle {
        FigPoint c;
        double r;
    };
    // A shape or a question wider than this many cells each way is not spread over cells: such
    // shapes are asked every time, and such a question asks every shape.
    static constexpr long kMostCells = 256;
    long CellOf(double v) const { return BoundedInt<long>(std::floor(v / cell_), -(1L << 30), 1L << 30); }
    static long long Key(long x, long y) { return (static_cast<long long>(x) << 32) ^ static_cast<unsigned long>(y); }
    static bool Wide(long from, long to) { return to - from >= kMostCells; }
    void File(const Rect& r, Entry e) {
        Seen(e);  // makes room for its stamp
        const long x0 = CellOf(r.minX), x1 = CellOf(r.maxX), y0 = CellOf(r.minY), y1 = CellOf(r.maxY);
        if (Wide(x0, x1) || Wide(y0, y1)) {
            wide_.push_back(e);
            return;
        }
        for (long cx = x0; cx <= x1; ++cx)
            for (long cy = y0; cy <= y1; ++cy) cells_[Key(cx, cy)].push_back(e);
    }
    // Whether hit holds for a shape near the box, each shape asked once.
    template <class Hit>
    bool AnyNear(const Rect& box, const Hit& hit) {
        ++stamp_;
        auto once = [&](const Entry& e) {
            long& seen = Seen(e);
            if (seen == stamp_) return false;
            seen = stamp_;
            return hit(e);
        };
        for (const Entry& e : wide_)
            if (once(e)) return true;
        const long x0 = CellOf(box.minX), x1 = CellOf(box.maxX), y0 = CellOf(box.minY), y1 = CellOf(box.maxY);
        if (Wide(x0, x1) || Wide(y0, y1)) {
            for (size_t i = 0; i < rects_.size(); ++i)
                if (once({Kind::Rect, i})) return true;
            for (size_t i = 0; i < segments_.size(); ++i)
                if (once({Kind::Segment, i})) return true;
            for (size_t i = 0; i < circles_.size(); ++i)
                if (once({Kind::Circle, i})) return true;
            return false;
        }
        for (long cx = x0; cx <= x1; ++cx)
            for (long cy = y0; cy <= y1; ++cy) {
                auto at = cells_.find(Key(cx, cy));
                if (at == cells_.end()) continue;
                for (const Entry& e : at->second)
                    if (once(e)) return true;
            }
        return false;
    }
    long& Seen(const Entry& e) {
        std::vector<long>& stamps = e.kind == Kind::Rect ? rectSeen_ : e.kind == Kind::Segment ? segmentSeen_ : circleSeen_;
        if (stamps.size() <= e.index) stamps.resize(e.index + 1, -1);
        return stamps[e.index];
    }
    bool Hits(const Entry& e, const Rect& r, double margin) const {
        switch (e.kind) {
        case Kind::Rect: {
            const Rect grown{r.minX - margin, r.minY - margin, r.maxX + margin, r.maxY + margin};
            return rects_[e.index].Meets(grown);
        }
        case Kind::Segment: {
            const Rect grown{r.minX - margin, r.minY - margin, r.maxX + margin, r.maxY + margin};
            const auto& [a, b] = segments_[e.index];
            if (std::max(a.x, b.x) < grown.minX || std::min(a.x, b.x) > grown.maxX ||
                std::max(a.y, b.y) < grown.minY || std::min(a.y, b.y) > grown.maxY)
                return false;
            return SegmentMeetsRect(a, b, grown);
        }
        case Kind::Circle: {
            // The circle's edge runs through the rectangle, or the rectangle lies inside it.
            const Circle& c = circles_[e.index];
            const double reach = c.r + margin;
            if (c.c.x + reach < r.minX || c.c.x - reach > r.maxX || c.c.y + reach < r.minY || c.c.y - reach > r.maxY)
                return false;
            return DistanceToRect(c.c, r) < reach;
        }
        }
        return false;
    }

    double cell_;
    long stamp_ = 0;
    std::unordered_map<long long, std::vector<Entry>> cells_;
    std::vector<Entry> wide_;
    std::vector<Rect> rects_;
    std::vector<std::pair<FigPoint, FigPoint>> segments_;
    std::vector<bool> crossable_;  // by segment: an edge a leader may cross
    std::vector<Circle> circles_;
    std::vector<long> rectSeen_, segmentSeen_, circleSeen_;
};

// The view's outline, as lines and arc chords, for the tags to keep off.
void AddOutline(const HoleTablePlan& plan, TagObstacles& obstacles, double textHeight) {
    constexpr int32_t kCentreLineAttribute = 5;
    for (const HostIdPair& pair : plan.segments) {
        if (VexSgmHasAttribute(pair.id, kCentreLineAttribute) > 0) continue;
        for (int32_t e = VexSgmGetHeadElementId(pair.id); e != -1; e = VexElmGetNextElementId(e)) {
            VexFigure f{};
            if (VexFigGetFigure(HostIdPair{pair.ownerId, e}, &f) != 0) continue;
            if (f.kind == VEX_FIG_LINE || f.kind == VEX_FIG_CHAMFER) {
                obstacles.AddEdge({f.u.line.x1, f.u.line.y1}, {f.u.line.x2, f.u.line.y2});
            } else if (f.kind == VEX_FIG_ARC || f.kind == VEX_FIG_FILLET) {
                const auto& a = f.u.arc;
                double s0 = std::atan2(a.sy - a.cy, a.sx - a.cx), e0 = std::atan2(a.ey - a.cy, a.ex - a.cx);
                if (f.direction == VEX_ARC_CLOCKWISE) std::swap(s0, e0);
                const double sweep = std::fmod(e0 - s0 + 4 * Pi(), 2 * Pi());
                // Chords no longer than a text height (a corner radius of a pocket takes two).
                const int chords = BoundedInt<int>(std::ceil(sweep * a.r / textHeight), 2, 12);
                FigPoint prev{a.cx + a.r * std::cos(s0), a.cy + a.r * std::sin(s0)};
                for (int k = 1; k <= chords; ++k) {
                    const double t = s0 + sweep * k / chords;
                    const FigPoint next{a.cx + a.r * std::cos(t), a.cy + a.r * std::sin(t)};
                    obstacles.AddEdge(prev, next);
                    prev = next;
                }
            } else if (f.kind == VEX_FIG_CIRCLE) {
                obstacles.AddCircle({f.u.circle.cx, f.u.circle.cy}, f.u.circle.r);
            }
        }
    }
}

// A tag stands at the first free place: diagonally beside its circle, else a little further out
// in one of eight directions with a short leader to the circle; failing all, diagonally beside
// it all the same.
// What the tags took: their texts and leaders, for the datum's label to keep clear of.
struct Placed {
    std::vector<Rect> texts;
    std::vector<std::pair<FigPoint, FigPoint>> leaders;
};

Placed DrawTags(int32_t segment, const HoleTablePlan& plan, const Callouts& callouts, double h) {
    Placed placedTags;
    const double gap = 0.3 * h;
    TagObstacles obstacles(2 * h);
    for (const LocationTarget& t : plan.rows)
        if (t.radius > 0.0) obstacles.AddCircle(t.centre, t.radius);
    for (const Rect& c : callouts.texts) obstacles.AddRect(c);
    for (const auto& [a, b] : callouts.leaders) obstacles.AddSegment(a, b);
    AddOutline(plan, obstacles, h);
    const double s = std::sqrt(0.5);
    const FigPoint eight[8] = {{s, s}, {-s, s}, {s, -s}, {-s, -s}, {1, 0}, {-1, 0}, {0, 1}, {0, -1}};
    for (size_t i = 0; i < plan.rows.size(); ++i) {
        LocationTarget t = plan.rows[i];
        t.radius = std::max(t.radius, t.reach);  // a slot's tag stands beyond its ends
        const std::wstring& tag = plan.tags[i];
        const double w = TextWidthOf(tag, h);
        // The tag's rectangle with the corner nearest the circle at p, on the side dir points to.
        auto rectAt = [&](FigPoint p, FigPoint dir) {
            const double x0 = dir.x > 1e-9 ? p.x : dir.x < -1e-9 ? p.x - w : p.x - w / 2;
            const double y0 = dir.y > 1e-9 ? p.y : dir.y < -1e-9 ? p.y - h : p.y - h / 2;
            return Rect{x0, y0, x0 + w, y0 + h};
        };
        const Rect beside = rectAt({t.centre.x + s * (t.radius + gap), t.centre.y + s * (t.radius + gap)}, {1, 1});
        Rect chosen = beside;
        bool placed = false;
        std::optional<std::pair<FigPoint, FigPoint>> leader;
        for (int d = 0; d < 4 && !placed; ++d) {
            const FigPoint dir = eight[d];
            const Rect r = rectAt({t.centre.x + dir.x * (t.radius + gap), t.centre.y + dir.y * (t.radius + gap)}, dir);
            if (obstacles.Clear(r, 0.1 * h)) chosen = r, placed = true;
        }
        for (double reach : {1.5 * h, 3.0 * h, 5.0 * h, 8.0 * h, 12.0 * h}) {
            for (int d = 0; d < 8 && !placed; ++d) {
                const FigPoint dir = eight[d];
                const FigPoint edge{t.centre.x + dir.x * t.radius, t.centre.y + dir.y * t.radius};
                const FigPoint end{t.centre.x + dir.x * (t.radius + reach), t.centre.y + dir.y * (t.radius + reach)};
                const FigPoint corner{end.x + dir.x * gap, end.y + dir.y * gap};
                const Rect r = rectAt(corner, dir);
                // The way from the leader's end to the text is kept clear too.
                if (!obstacles.Clear(r, 0.1 * h) || !obstacles.ClearLeader(edge, corner, t.centre)) continue;
                chosen = r;
                placed = true;
                leader = std::make_pair(edge, end);
            }
            if (placed) break;
        }
        obstacles.AddRect(chosen);
        placedTags.texts.push_back(chosen);
        if (leader) {
            obstacles.AddSegment(leader->first, leader->second);
            placedTags.leaders.push_back(*leader);
            Line(segment, leader->first.x, leader->first.y, leader->second.x, leader->second.y);
        }
        Text(segment, chosen.minX, chosen.minY, h, tag);
    }
    return placedTags;
}

// The lines of the run's linear dimensions: a label keeps off them.
void AddDimensionLines(const MadeDims& made, TagObstacles& obstacles, double h) {
    for (int32_t id : made.linear) {
        DimLineData d{};
        if (VexDimGetDimension(id, &d) != 0) continue;
        if (std::fabs(d.angle) < 45.0) {
            const double y = d.y1 + d.offset;
            obstacles.AddEdge({d.x1, y}, {d.x2, y});
            obstacles.AddEdge({d.x1, d.y1}, {d.x1, y + (y >= d.y1 ? 0.5 : -0.5) * h});
            obstacles.AddEdge({d.x2, d.y2}, {d.x2, y + (y >= d.y2 ? 0.5 : -0.5) * h});
        } else {
            const double x = d.x1 - d.offset;
            obstacles.AddEdge({x, d.y1}, {x, d.y2});
            obstacles.AddEdge({d.x1, d.y1}, {x + (x >= d.x1 ? 0.5 : -0.5) * h, d.y1});
            obstacles.AddEdge({d.x2, d.y2}, {x + (x >= d.x2 ? 0.5 : -0.5) * h, d.y2});
        }
    }
}

// "0,0" in a corner of the cross: outward of the view's middle when that corner is free, else
// the first free one of the others, then the same a little further out; it keeps clear of the
// callouts, the tags, the outline and the dimension lines (a corner radius's callout stands
// just where the datum is).
void DrawDatumMark(int32_t segment, const HoleTablePlan& plan, const Callouts& callouts, const Placed& tags,
                   const MadeDims& made, double h) {
    const FigPoint d = plan.datum;
    const double arm = 1.2 * h;
    Line(segment, d.x - arm, d.y, d.x + arm, d.y);
    Line(segment, d.x, d.y - arm, d.x, d.y + arm);
    TagObstacles obstacles(2 * h);
    for (const Rect& c : callouts.texts) obstacles.AddRect(c);
    for (const auto& [a, b] : callouts.leaders) obstacles.AddSegment(a, b);
    for (const Rect& t : tags.texts) obstacles.AddRect(t);
    for (const auto& [a, b] : tags.leaders) obstacles.AddSegment(a, b);
    AddOutline(plan, obstacles, h);
    AddDimensionLines(made, obstacles, h);
    const double midX = (plan.box[0].x + plan.box[1].x) / 2, midY = (plan.box[0].y + plan.box[2].y) / 2;
    const double outX = d.x <= midX ? -1.0 : 1.0, outY = d.y <= midY ? -1.0 : 1.0;
    const std::wstring label = L"0,0";
    const double w = TextWidthOf(label, h);
    const FigPoint corners[4] = {{outX, outY}, {-outX, outY}, {outX, -outY}, {-outX, -outY}};
    auto rectAt = [&](FigPoint c, double off) {
        const double x = c.x < 0 ? d.x - off - w : d.x + off;
        const double y = c.y < 0 ? d.y - off - h : d.y + off;
        return Rect{x, y, x + w, y + h};
    };
    Rect chosen = rectAt(corners[0], 0.3 * h);
    bool found = false;
    for (double off : {0.3 * h, 1.5 * h})
        for (const FigPoint& c : corners)
            if (!found && obstacles.Clear(rectAt(c, off), 0.1 * h)) chosen = rectAt(c, off), found = true;
    Text(segment, chosen.minX, chosen.minY, h, label);
}

// A table more than half again as tall as its view is set in several blocks side by side, each
// under its own header, as many rows in each as the view is high (at least a dozen), the rows
// shared out evenly, in tag order down each block.
constexpr size_t kFewestRowsInABlock = 12;

void DrawTable(int32_t segment, const HoleTablePlan& plan, const MadeDims& made, double h) {
    std::vector<std::array<std::wstring, 4>> rows;
    for (size_t i = 0; i < plan.rows.size(); ++i) {
        const LocationTarget& t = plan.rows[i];
        rows.push_back({plan.tags[i], ShownValue(t.centre.x - plan.datum.x, t.decimals),
                        ShownValue(t.centre.y - plan.datum.y, t.decimals), t.size});
    }
    const std::array<std::wstring, 4> header = {kHeader[0], kHeader[1], kHeader[2], kHeader[3]};
    const double pad = 0.5 * h, rowHeight = 1.8 * h, blockGap = 2 * h;
    double widths[4] = {};
    for (int c = 0; c < 4; ++c) widths[c] = TextWidthOf(header[c], h) + 2 * pad;
    for (const auto& row : rows)
        for (int c = 0; c < 4; ++c) widths[c] = std::max(widths[c], TextWidthOf(row[c], h) + 2 * pad);
    const double width = widths[0] + widths[1] + widths[2] + widths[3];
    const double viewHeight = plan.box[2].y - plan.box[0].y;
    const double fit = std::isfinite(viewHeight) && viewHeight > 0 ? std::floor(viewHeight / rowHeight) - 1 : 0.0;
    const size_t most = std::max(kFewestRowsInABlock, static_cast<size_t>(std::clamp(fit, 0.0, 1e6)));
    // Half again as tall as the view still stands in one block.
    const size_t blocks = rows.size() * 2 <= most * 3 ? 1 : (rows.size() + most - 1) / most;
    const size_t perBlock = rows.empty() ? 0 : (rows.size() + blocks - 1) / blocks;
    const double height = rowHeight * static_cast<double>(perBlock + 1);
    const double total = width * static_cast<double>(blocks) + blockGap * static_cast<double>(blocks - 1);

    const double top = plan.box[2].y;
    double left = RightOfEverything(made, plan.box[1].x, h) + 3 * h;
    // Past whatever the drawing shows there (a neighbour, a frame, an earlier table).
    for (int tries = 0; tries < 50; ++tries) {
        AreaHit hit;
        const double area[4] = {left - h, top - height - h, left + total + h, top + h};
        VexSgmSearchArea(area, NoteHit, &hit);
        if (!hit.hit) break;
        left = std::max(left + h, hit.maxX + 2 * h);
    }

    for (size_t b = 0; b < blocks; ++b) {
        const double x0 = left + static_cast<double>(b) * (width + blockGap);
        const size_t first = b * perBlock, last = std::min(rows.size(), first + perBlock);
        const size_t count = last - first + 1;  // the header too
        const double bottom = top - rowHeight * static_cast<double>(count);
        for (size_t r = 0; r <= count; ++r) {
            const double y = top - rowHeight * static_cast<double>(r);
            Line(segment, x0, y, x0 + width, y);
        }
        double x = x0;
        Line(segment, x, top, x, bottom);
        for (double w : widths) {
            x += w;
            Line(segment, x, top, x, bottom);
        }
        for (size_t r = 0; r < count; ++r) {
            const auto& cells = r == 0 ? header : rows[first + r - 1];
            const double baseline = top - rowHeight * static_cast<double>(r + 1) + (rowHeight - h) / 2;
            double cellLeft = x0;
            for (int c = 0; c < 4; ++c) {
                const std::wstring& text = cells[c];
                // Numbers stand to the right of their cells, names to the left.
                const double tw = TextWidthOf(text, h);
                const bool number = r > 0 && (c == 1 || c == 2);
                Text(segment, number ? cellLeft + widths[c] - pad - tw : cellLeft + pad, baseline, h, text);
                cellLeft += widths[c];
            }
        }
    }
}

}  // namespace

std::wstring HoleTableReportEntry(const HoleTablePlan& plan) {
    std::wstring rows;
    for (size_t i = 0; i < plan.rows.size(); ++i) {
        const LocationTarget& t = plan.rows[i];
        if (!rows.empty()) rows += L", ";
        rows += L"{\"tag\": " + JsonString(plan.tags[i]) + L", \"at\": " +
                JsonPoint(t.centre.x - plan.datum.x, t.centre.y - plan.datum.y) + L", \"size\": " +
                JsonString(t.size) + L", \"diameter\": " + JsonNumber(2 * t.radius) + L"}";
    }
    return L"{\"holeTable\": {\"origin\": " + JsonPoint(plan.datum.x, plan.datum.y) + L", \"rows\": [" +
           rows + L"]}}";
}

void DrawHoleTables(const std::vector<HoleTablePlan>& plans, const MadeDims& made) {
    if (plans.empty()) return;
    const double h = TextHeight();
    const Callouts callouts = CalloutShapes(made, h);
    // A table with its tags and its datum mark is one segment, which carries the table's report
    // entry (its datum and rows): the writers keep them together.
    for (const HoleTablePlan& plan : plans) {
        const int32_t segment = VexSgmCreateSegment(1, 0);
        const Placed tags = DrawTags(segment, plan, callouts, h);
        DrawDatumMark(segment, plan, callouts, tags, made, h);
        DrawTable(segment, plan, made, h);
        ApplyLayerRuleToSegment(segment);
        VexSgmSetAppData(segment, kPluginApplication, HoleTableReportEntry(plan).c_str());
    }
}
