// Arranging the callout texts of a run. Everything that takes room is kept as one shape in a
// spatial index (texts, lines a leader may cross, and lines texts only keep off, each in its
// own; the crossable ones in a grid walked along each leader, with the long ones and the
// callouts' leaders in an index beside it): the outline elements of the
// picked views (arcs and circles as short chords), the dimension and extension lines, the
// texts of the linear and ordinate dimensions, and each callout's text, shoulder and leader
// once it has its place. A callout keeps its place when
// its text touches nothing and its leader crosses neither the outline nor another feature's
// circle; otherwise the places on its side of the view are tried ring by ring around it, at
// the frame's line gap, and the one with the fewest crossings, then the shortest leader plus
// distance moved, is taken.
#include "layout/TextArrangement.h"

#include "features/FeatureDims.h"
#include "features/FeatureSlots.h"
#include "layout/CornerTrim.h"
#include "layout/LayerRule.h"
#include "layout/LeaderGeometry.h"
#include "layout/LeaderBound.h"
#include "layout/LinearDims.h"
#include "layout/SegmentGrid.h"
#include "layout/Untangling.h"
#include "settings/DimSettings.h"

#include <boost/geometry.hpp>
#include <boost/geometry/geometries/box.hpp>
#include <boost/geometry/geometries/point.hpp>
#include <boost/geometry/geometries/segment.hpp>
#include <boost/geometry/index/rtree.hpp>
#include <boost/iterator/function_output_iterator.hpp>

#include <algorithm>
#include <array>
#include <cmath>
#include <limits>
#include <optional>
#include <utility>

namespace bg = boost::geometry;
namespace bgi = boost::geometry::index;
using namespace leaders;

namespace {

using BPoint = bg::model::point<double, 2, bg::cs::cartesian>;
using BBox = bg::model::box<BPoint>;
using BSegment = bg::model::segment<BPoint>;
using Indexed = std::pair<BBox, size_t>;

// Disc: a full circle, its line for texts and its inside for leaders. Arc: an arc of the
// outline as its run of chords, each counting as an outline edge of its own.
enum class ShapeKind { Outline, Arc, Disc, DimLine, Text, Leader };

struct Rect {
    double x0, y0, x1, y1;
};

struct Shape {
    ShapeKind kind;
    FigPoint a, b;          // segments
    Rect box{};             // texts
    FigPoint centre;        // discs: the circle's centre
    size_t owner = SIZE_MAX;
    double radius = 0.0;    // discs
    // Arcs: chord k runs from the angle from + sweep * k / chords to the next; its ends are
    // worked out when the arc is first looked at, from point firstPoint on.
    double from = 0.0, sweep = 0.0;
    uint32_t chords = 0;
    mutable uint32_t firstPoint = UINT32_MAX;
};

constexpr double kBig = 1e6;
constexpr int kMaxAlongSteps = 120;
constexpr int kMaxOutSteps = 80;
constexpr int kFineRings = 16;
// How far, in text heights, a text that fits looks for a leader with fewer crossings.
constexpr double kNearReach = 16.0;
// How far, in text heights, around the views the drawing's other shapes are looked for.
constexpr double kSurroundReach = 40.0;
// How many quarter text heights a linear dimension's line may move each way to clear its text.
constexpr int kMaxLineSteps = 24;
// Rounds of untangling, and pairs tried per callout over all of them.
constexpr int kUntangleRounds = 4;
// What a dimension, extension or centre line crossed by a leader costs, in text heights of
// leader: a leader through a fan of extension lines loses to a longer one around it.
constexpr double kLineCost = 4.0;
// How much longer a crowded callout's leader may grow to stand across its circle.
constexpr double kAcrossLonger = 1.25;
constexpr size_t kUntangleTriesPerCallout = 4;

double Dist(FigPoint a, FigPoint b) { return std::hypot(a.x - b.x, a.y - b.y); }

bool Overlap(const Rect& a, const Rect& b) {
    return a.x0 < b.x1 && b.x0 < a.x1 && a.y0 < b.y1 && b.y0 < a.y1;
}

Rect Grown(Rect r, double m) { return {r.x0 - m, r.y0 - m, r.x1 + m, r.y1 + m}; }

BBox ToBox(const Rect& r) { return BBox(BPoint(r.x0, r.y0), BPoint(r.x1, r.y1)); }

// Queries along a leader look at the boxes the leader itself passes, not all within its extent.
BSegment ToSegment(FigPoint a, FigPoint b) { return BSegment(BPoint(a.x, a.y), BPoint(b.x, b.y)); }

Rect SegmentRect(FigPoint a, FigPoint b) {
    return {std::min(a.x, b.x), std::min(a.y, b.y), std::max(a.x, b.x), std::max(a.y, b.y)};
}

// Liang-Barsky: does the segment a-b touch the rectangle?
bool SegmentHitsRect(FigPoint a, FigPoint b, const Rect& r) {
    double t0 = 0.0, t1 = 1.0;
    const double dx = b.x - a.x, dy = b.y - a.y;
    const double p[4] = {-dx, dx, -dy, dy};
    const double q[4] = {a.x - r.x0, r.x1 - a.x, a.y - r.y0, r.y1 - a.y};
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

// Does the rectangle touch the circle's line (not merely lie inside it)?
bool RectTouchesCircle(const Rect& r, FigPoint c, double radius) {
    const double nx = std::clamp(c.x, r.x0, r.x1), ny = std::clamp(c.y, r.y0, r.y1);
    if (std::hypot(nx - c.x, ny - c.y) > radius) return false;
    const double fx = std::max(std::fabs(r.x0 - c.x), std::fabs(r.x1 - c.x));
    const double fy = std::max(std::fabs(r.y0 - c.y), std::fabs(r.y1 - c.y));
    return std::hypot(fx, fy) >= radius;
}

// The box a figure covers (a text's: around its turned rectangle); arcs by their whole circle.
Rect BoxOfFigure(const VexFigure& f) {
    switch (f.kind) {
    case VEX_FIG_LINE:
    case VEX_FIG_CHAMFER: return SegmentRect({f.u.line.x1, f.u.line.y1}, {f.u.line.x2, f.u.line.y2});
    case VEX_FIG_CIRCLE:
        return {f.u.circle.cx - f.u.circle.r, f.u.circle.cy - f.u.circle.r, f.u.circle.cx + f.u.circle.r,
                f.u.circle.cy + f.u.circle.r};
    case VEX_FIG_ARC:
    case VEX_FIG_FILLET:
        return {f.u.arc.cx - f.u.arc.r, f.u.arc.cy - f.u.arc.r, f.u.arc.cx + f.u.arc.r, f.u.arc.cy + f.u.arc.r};
#ifdef VEX_HAS_AREA_SEARCH
    case VEX_FIG_TEXT: {
        const double x = f.u.v[0], y = f.u.v[1], w = f.u.v[2], h = f.u.v[3];
        const double c = std::cos(f.u.v[4]), s = std::sin(f.u.v[4]);
        const double xs[4] = {x, x + w * c, x - h * s, x + w * c - h * s};
        const double ys[4] = {y, y + w * s, y + h * c, y + w * s + h * c};
        return {*std::min_element(xs, xs + 4), *std::min_element(ys, ys + 4), *std::max_element(xs, xs + 4),
                *std::max_element(ys, ys + 4)};
    }
#endif
    case VEX_FIG_POINT: return {f.u.point.x, f.u.point.y, f.u.point.x, f.u.point.y};
    default: break;
    }
    return {0, 0, 0, 0};
}

// Where a callout text sits and what it draws, for a text point: the leader from the feature
// point, the shoulder under the text on the side away from the feature, and the text's box.
struct CalloutPicture {
    FigPoint feature, text, shoulderEnd;
    Rect box{};
};

struct Metrics {
    double height = 2.5;
    double gap = 0.625;
    double margin = 0.3;
};

// An arc's directions counter-clockwise: where it starts and how far it turns.
struct ArcSweep {
    double start = 0.0, sweep = 0.0;
};

ArcSweep SweepOf(const VexFigure& f) {
    const double pi = Pi();
    double s = std::atan2(f.u.arc.sy - f.u.arc.cy, f.u.arc.sx - f.u.arc.cx);
    double e = std::atan2(f.u.arc.ey - f.u.arc.cy, f.u.arc.ex - f.u.arc.cx);
    if (f.direction == VEX_ARC_CLOCKWISE) std::swap(s, e);
    return {s, ModOf(e - s + 4 * pi, 2 * pi)};
}

bool InSweep(const ArcSweep& arc, double a) {
    const double pi = Pi();
    const double rel = ModOf(a - arc.start + 4 * pi, 2 * pi);
    return rel <= arc.sweep + 1e-9;
}

bool InSweep(const VexFigure& f, double a) { return InSweep(SweepOf(f), a); }

FigPoint ArcMiddle(const VexFigure& f, const ArcSweep& arc) {
    const double m = arc.start + arc.sweep / 2;
    return {f.u.arc.cx + f.u.arc.r * std::cos(m), f.u.arc.cy + f.u.arc.r * std::sin(m)};
}

FigPoint ArcMiddle(const VexFigure& f) { return ArcMiddle(f, SweepOf(f)); }

// A radius callout's arc as a search asks about it at every place: its sweep and middle,
// worked out once.
struct KnownArc {
    ArcSweep sweep;
    FigPoint middle;
};

KnownArc KnownArcOf(const VexFigure& f) {
    const ArcSweep arc = SweepOf(f);
    return {arc, ArcMiddle(f, arc)};
}

FigPoint OnCircle(FigPoint c, double r, FigPoint toward) {
    const double l = Dist(c, toward);
    if (l < 1e-12) return {c.x + r, c.y};
    return {c.x + r * (toward.x - c.x) / l, c.y + r * (toward.y - c.y) / l};
}

FigPoint FeaturePoint(const MadeCallout& c, FigPoint t, const KnownArc* known = nullptr) {
    const VexFigure& f = c.figure;
    switch (c.kind) {
    case CalloutKind::Chamfer:
        return {(f.u.line.x1 + f.u.line.x2) / 2, (f.u.line.y1 + f.u.line.y2) / 2};
    case CalloutKind::Diameter:
        return OnCircle({f.u.circle.cx, f.u.circle.cy}, f.u.circle.r, t);
    case CalloutKind::Radius: {
        const FigPoint c0{f.u.arc.cx, f.u.arc.cy};
        const double a = std::atan2(t.y - c0.y, t.x - c0.x);
        if (known) return InSweep(known->sweep, a) ? OnCircle(c0, f.u.arc.r, t) : known->middle;
        return InSweep(f, a) ? OnCircle(c0, f.u.arc.r, t) : ArcMiddle(f);
    }
    case CalloutKind::Hole:
        return OnCircle(c.holeCentre, c.holeRadius, t);
    }
    return t;
}

// w: the width of the callout's text, TextWidthOf(c.text, m.height); known: its arc, if a
// radius callout's.
CalloutPicture PictureOf(const MadeCallout& c, FigPoint t, const Metrics& m, double w,
                         const KnownArc* known = nullptr) {
    CalloutPicture p;
    p.feature = FeaturePoint(c, t, known);
    p.text = t;
    const double side = t.x >= p.feature.x ? 1.0 : -1.0;
    p.shoulderEnd = {t.x + side * (w + 2 * m.gap), t.y};
    const double xa = t.x + side * m.gap, xb = t.x + side * (m.gap + w);
    p.box = {std::min(xa, xb), t.y + m.gap, std::max(xa, xb), t.y + m.gap + m.height};
    return p;
}

CalloutPicture PictureOf(const MadeCallout& c, FigPoint t, const Metrics& m) {
    return PictureOf(c, t, m, TextWidthOf(c.text, m.height));
}

FigPoint TextPointOf(const MadeCallout& c) {
    switch (c.kind) {
    case CalloutKind::Chamfer: return {c.chamfer.textX, c.chamfer.textY};
    case CalloutKind::Radius:
    case CalloutKind::Diameter: return {c.radius.textX, c.radius.textY};
    case CalloutKind::Hole: return {c.hole.textX, c.hole.textY};
    }
    return {};
}

// The side of the view a text point lies on: 0 above, 1 below, 2 left, 3 right.
int SideOf(const VxStFigDimPosition& f, FigPoint p) {
    const double beyond[4] = {p.y - f.MaxY(), f.MinY() - p.y, f.MinX() - p.x, p.x - f.MaxX()};
    int best = 0;
    for (int s = 1; s < 4; ++s)
        if (beyond[s] > beyond[best]) best = s;
    return best;
}

FigPoint OutwardOf(int side) {
    static const FigPoint kOut[4] = {{0, 1}, {0, -1}, {-1, 0}, {1, 0}};
    return kOut[side];
}

class Arranger : public UntangleSite {
public:
    Arranger(MadeDims& made, const std::vector<const VxStFigDimPosition*>& frames)
        : made_(made), frames_(frames) {
        double scale = 1.0;
        if (VexEnvGetScale(&scale) == -1 || !(scale > 0.0) || !std::isfinite(scale)) scale = 1.0;
        const double h = VexDimGetCurrentCharHeight() / scale;
        m_.height = h > 0.0 && std::isfinite(h) ? h : 2.5;
        m_.gap = 0.25 * m_.height;
        m_.margin = 0.12 * m_.height;
        for (const VxStFigDimPosition* f : frames_)
            if (f) viewBoxes_.push_back({f->MinX(), f->MinY(), f->MaxX(), f->MaxY()});
    }

    void AddOutline(const HostIdPair* picked, int32_t count) {
        std::vector<VexFigure> figures;  // one buffer for every segment's figures
        // Room for a few shapes a segment, so that the lists are not copied as they grow.
        if (count > 0) {
            const size_t room = 4 * static_cast<size_t>(count);
            shapes_.reserve(shapes_.size() + room);
            pending_[kCrossable].reserve(pending_[kCrossable].size() + room);
        }
        for (int32_t i = 1; i <= count; ++i) {
            const HostIdPair seg = picked[i];
            figures.clear();
            for (int32_t e = VexSgmGetHeadElementId(seg.id); e != -1; e = VexElmGetNextElementId(e)) {
                VexFigure f{};
                if (VexFigGetFigure(HostIdPair{seg.ownerId, e}, &f) == 0) figures.push_back(f);
            }
            TrimToCorners(figures, trimEnds_);
            const bool centreLine = VexSgmHasAttribute(seg.id, 5) != 0;
            for (const VexFigure& f : figures) AddFigure(f, centreLine);
        }
    }

    // What the drawing shows near the views beyond the pick: the edges of neighbouring parts
    // (kept clear of as the outline is) and the drawing's own texts, dimensions and other
    // drawn lines (texts keep off them, leaders may cross their lines). A shape within a view's
    // box belongs to that view and is passed over, so a pick with nothing around it is
    // arranged exactly as before.
    void AddSurroundings(const HostIdPair* picked, int32_t count) {
        if (viewBoxes_.empty()) return;
        Rect all = viewBoxes_[0];
        for (const Rect& v : viewBoxes_)
            all = {std::min(all.x0, v.x0), std::min(all.y0, v.y0), std::max(all.x1, v.x1), std::max(all.y1, v.y1)};
        // The places the search may try lie within the frames' lanes and some rings beyond.
        const double reach = std::max(kSurroundReach * m_.height, 0.5 * std::max(all.x1 - all.x0, all.y1 - all.y0));
        [[maybe_unused]] const double area[4] = {all.x0 - reach, all.y0 - reach, all.x1 + reach, all.y1 + reach};
        Surroundings found;
        found.viewBoxes = &viewBoxes_;
        for (int32_t i = 1; picked && i <= count; ++i) found.picked.push_back(picked[i].id);
        std::sort(found.picked.begin(), found.picked.end());
#ifdef VEX_HAS_AREA_SEARCH
        VexSgmSearchArea(area, &Surroundings::Take, &found);
#endif
        const size_t first = shapes_.size();
        for (auto& [segment, figures] : found.parts) {
            TrimToCorners(figures, trimEnds_);
            const bool centreLine = VexSgmHasAttribute(segment, 5) != 0;
            for (const VexFigure& f : figures) AddFigure(f, centreLine);
            // A neighbouring part's closed outline is no place for a text or a leader, inside
            // as on its edges; unless it reaches into a view (a part lying in another's hole).
            if (centreLine || VexFigIsClosed(segment) != 1 || figures.empty()) continue;
            Rect box = BoxOfFigure(figures[0]);
            for (const VexFigure& f : figures) {
                const Rect b = BoxOfFigure(f);
                box = {std::min(box.x0, b.x0), std::min(box.y0, b.y0), std::max(box.x1, b.x1), std::max(box.y1, b.y1)};
            }
            bool intoView = false;
            for (const Rect& v : viewBoxes_) intoView = intoView || Overlap(box, v);
            if (!intoView) AddText(box);
        }
        for (const VexFigure& f : found.drawn) AddDrawn(f);
        for (size_t i = first; i < shapes_.size(); ++i) outside_.push_back(i);
    }

    // A linear dimension's lines and text. One whose text would stand on a neighbouring part
    // or on what the drawing shows (which the run's own layout knew nothing of) has its line
    // moved to the nearest place where the text is clear, nearer its view first.
    void AddLinears(const std::vector<int32_t>& ids) {
        std::vector<int32_t> read;
        std::vector<DimLineData> data;
        std::vector<LinearPicture> pictures;
        for (int32_t id : ids) {
            DimLineData d{};
            if (VexDimGetDimension(id, &d) != 0) continue;
            read.push_back(id);
            data.push_back(d);
            pictures.push_back(LinearPictureOf(d));
        }
        for (size_t i = 0; !outside_.empty() && i < read.size(); ++i) {
            if (!HitsOutside(pictures[i])) continue;
            DimLineData moved = data[i];
            if (MoveClear(moved, pictures, i) && VexDimAmendDimension(read[i], &moved) == 0)
                pictures[i] = LinearPictureOf(moved);
        }
        for (const LinearPicture& pic : pictures) {
            for (const auto& l : pic.lines) AddSegment(ShapeKind::DimLine, l[0], l[1]);
            AddText(pic.text);
            stacks_.push_back(StackOf(pic));
        }
    }

    void AddOrdinate(const MadeOrdinate& o) {
        const DimPointData& d = o.data;
        if (std::fabs(d.angle) < 45.0) {
            const double y = d.oy + d.offset;
            const double s = y >= d.py ? 1.0 : -1.0;
            const double w = TextWidthOf(ShownValue(std::fabs(d.px - d.ox), o.decimals), m_.height);
            AddSegment(ShapeKind::DimLine, {d.px, d.py}, {d.px, y});
            const double y0 = y + s * m_.gap, y1 = y + s * (m_.gap + w);
            AddText({d.px - m_.height / 2, std::min(y0, y1), d.px + m_.height / 2, std::max(y0, y1)});
        } else {
            const double x = d.ox - d.offset;
            const double s = x >= d.px ? 1.0 : -1.0;
            const double w = TextWidthOf(ShownValue(std::fabs(d.py - d.oy), o.decimals), m_.height);
            AddSegment(ShapeKind::DimLine, {d.px, d.py}, {x, d.py});
            const double x0 = x + s * m_.gap, x1 = x + s * (m_.gap + w);
            AddText({std::min(x0, x1), d.py - m_.height / 2, std::max(x0, x1), d.py + m_.height / 2});
        }
    }

    // Places every callout in the order it was made.
    ArrangeOutcome PlaceCallouts() {
        std::vector<Indexed> outsideGrid;
        crossingGrid_.Build(pending_[kCrossable], outsideGrid);
        crossingOutsideGrid_ = bgi::rtree<Indexed, bgi::quadratic<16>>(outsideGrid);
        // The crossable shapes are looked up in the grid and its index alone.
        for (int t = 0; t < kTreeCount; ++t) {
            if (t != kCrossable) trees_[t] = bgi::rtree<Indexed, bgi::quadratic<16>>(pending_[t]);
            pending_[t] = {};
        }
        built_ = true;
        for (const Shape& s : shapes_) {
            if (s.kind == ShapeKind::Outline) boundEdges_.push_back({s.a, s.b});
            else if (s.kind == ShapeKind::Disc) boundDiscs_.push_back({s.centre, s.radius});
        }
        ArrangeOutcome out;
        for (size_t i = 0; i < made_.callouts.size(); ++i) {
            MadeCallout& c = made_.callouts[i];
            const FigPoint given = TextPointOf(c);
            FigPoint chosen = given;
            const bool fits = c.slotFound && Fits(c, given);
            const CalloutPicture here = PictureOf(c, given, m_);
            const double crossings = Crossings(c, here) + LineCost(here);
            const double leader = Dist(here.feature, here.text);
            FigPoint found;
            double foundCrossings = 0.0, foundLeader = 0.0;
            double chosenCrossings = crossings, chosenLeader = leader;
            bool placed = fits;
            FigPoint near;
            const bool nearOther = NearestSidePlace(c, given, near);
            // A leader much longer than the way to the nearest edge is worth a look.
            const double shortWay = Dist(FeaturePoint(c, near), near) + 4.0 * m_.height;
            const bool worthSearching = !fits || crossings > 0.0 || leader > 2.0 * shortWay;
            // A text that fits looks for fewer crossings near where it stands; a long leader or
            // a text that must move looks as far as its cost allows.
            const double reach = fits && leader <= 2.0 * shortWay ? kNearReach * m_.height
                                                                  : std::numeric_limits<double>::infinity();
            if (worthSearching &&
                Search(c, given, c.slotFound ? 0.5 : 0.0, found, foundCrossings, foundLeader, reach)) {
                // A text that fits moves only for a leader with fewer crossings, or one with as
                // many that is less than half as long.
                if (!fits || foundCrossings < crossings ||
                    (foundCrossings == crossings && foundLeader < 0.5 * leader)) {
                    chosen = found;
                    chosenCrossings = foundCrossings;
                    chosenLeader = foundLeader;
                    placed = true;
                }
            }
            // A leader running far across the view: the side nearest the feature is tried too,
            // and taken for a leader less than half as long with no more crossings.
            if (nearOther && chosenLeader > 2.0 * shortWay &&
                Search(c, near, 0.0, found, foundCrossings, foundLeader,
                       std::numeric_limits<double>::infinity()) &&
                // Leaders of other callouts crossed (the fractions) do not hold it back.
                std::floor(foundCrossings) <= std::floor(chosenCrossings) &&
                foundLeader < 0.5 * chosenLeader) {
                chosen = found;
                chosenCrossings = foundCrossings;
                chosenLeader = foundLeader;
                placed = true;
            }
            // A circle's callout crowding the text of another circle about the same centre (a
            // washer's two diameters one over the other on one side) looks across the centre
            // too, and takes a place there with no more crossings and a leader not much longer.
            FigPoint across;
            if (placed && Crowded(c, chosen, across) &&
                Search(c, across, 0.0, found, foundCrossings, foundLeader, kNearReach * m_.height) &&
                foundCrossings <= chosenCrossings && foundLeader <= kAcrossLonger * chosenLeader &&
                !Crowded(c, found, across))
                chosen = found;
            if (!placed) ++out.unplaced;
            if (Dist(chosen, given) > 1e-9) {
                if (Recreate(c, chosen)) ++out.moved;
                else chosen = given;
            }
            Claim(c, PictureOf(c, chosen, m_), i);
            givenAt_.push_back(given);
            placedAt_.push_back(chosen);
            movable_.push_back(placed ? 1 : 0);
        }
        Untangled(out);
        return out;
    }

    // The untangling's view of the placed callouts.
    size_t Count() const override { return made_.callouts.size(); }
    bool Movable(size_t i) const override { return movable_[i] != 0; }
    FigPoint PlaceOf(size_t i) const override { return calloutAt_[i]; }

    void CrossingPartners(size_t i, std::vector<size_t>& out) const override {
        const CalloutPicture p = PictureOf(made_.callouts[i], calloutAt_[i], m_);
        for (const auto& l : {std::pair{p.feature, p.text}, std::pair{p.text, p.shoulderEnd}})
            leaderTree_.query(bgi::intersects(ToSegment(l.first, l.second)),
                              boost::make_function_output_iterator([&](const Indexed& v) {
                                  const Shape& s = shapes_[v.second];
                                  if (s.owner != i && Crossing(l.first, l.second, s.a, s.b) > 0.0)
                                      out.push_back(s.owner);
                              }));
    }

    void Release(size_t i) override {
        for (size_t k : claimed_[i]) {
            const Shape& s = shapes_[k];
            const Indexed v{s.kind == ShapeKind::Text ? ToBox(s.box) : ToBox(SegmentRect(s.a, s.b)), k};
            // Placed as AddShape placed it: a crossable shape in the grid's index alone.
            const Tree t = TreeOf(s.kind);
            if (t == kCrossable) crossingOutsideGrid_.remove(v);
            else trees_[t].remove(v);
            if (s.kind == ShapeKind::Leader) leaderTree_.remove(v);
        }
    }

    void Put(size_t i, FigPoint t) override {
        Claim(made_.callouts[i], PictureOf(made_.callouts[i], t, m_), i);
        for (size_t k : claimed_[i])
            if (shapes_[k].kind == ShapeKind::Leader)
                leaderTree_.insert({ToBox(SegmentRect(shapes_[k].a, shapes_[k].b)), k});
        calloutAt_[i] = t;
    }

    bool Fits(size_t i, FigPoint t) const override { return Fits(made_.callouts[i], t); }

    double CrossingsAt(size_t i, FigPoint t) const override {
        const CalloutPicture p = PictureOf(made_.callouts[i], t, m_);
        // Other leaders across the shoulder, and dimension, extension and centre lines across
        // the leader, count as much as a leader crossed does.
        const double shoulder = 0.25 * CrossedIn(leaderTree_, p.text, p.shoulderEnd);
        const double lines = 0.25 * CrossedIn(trees_[kLinesOnly], p.feature, p.text);
        return Crossings(made_.callouts[i], p) + shoulder + lines;
    }

    // How many of the index's segments the segment from a to b crosses.
    int CrossedIn(const bgi::rtree<Indexed, bgi::quadratic<16>>& tree, FigPoint a, FigPoint b) const {
        int crossed = 0;
        tree.query(bgi::intersects(ToSegment(a, b)), boost::make_function_output_iterator([&](const Indexed& v) {
                       const Shape& s = shapes_[v.second];
                       if (Crossing(a, b, s.a, s.b) > 0.0) ++crossed;
                   }));
        return crossed;
    }

    double LeaderAt(size_t i, FigPoint t) const override {
        const CalloutPicture p = PictureOf(made_.callouts[i], t, m_);
        return Dist(p.feature, p.text);
    }

    bool SearchAgain(size_t i, FigPoint& t) const override {
        double crossings = 0.0, leader = 0.0;
        return Search(made_.callouts[i], calloutAt_[i], 0.0, t, crossings, leader,
                      std::numeric_limits<double>::infinity());
    }

private:
    // Texts, the lines a leader may cross, and the lines texts keep off only, each in an index
    // of its own: a leader's queries look at texts or at crossable lines, never at the rest.
    enum Tree { kTexts, kCrossable, kLinesOnly, kTreeCount };

    static Tree TreeOf(ShapeKind kind) {
        switch (kind) {
        case ShapeKind::Text: return kTexts;
        case ShapeKind::DimLine: return kLinesOnly;
        case ShapeKind::Outline:
        case ShapeKind::Arc:
        case ShapeKind::Disc:
        case ShapeKind::Leader: break;
        }
        return kCrossable;
    }

    void AddShape(const Shape& s, const BBox& box) {
        shapes_.push_back(s);
        const Tree t = TreeOf(s.kind);
        if (!built_) {
            pending_[t].push_back({box, shapes_.size() - 1});
            return;
        }
        if (t == kCrossable) crossingOutsideGrid_.insert({box, shapes_.size() - 1});
        else trees_[t].insert({box, shapes_.size() - 1});
    }

    void AddSegment(ShapeKind kind, FigPoint a, FigPoint b, FigPoint centre = {},
                    size_t owner = SIZE_MAX) {
        AddShape(Shape{kind, a, b, {}, centre, owner}, ToBox(SegmentRect(a, b)));
    }

    void AddText(const Rect& r, size_t owner = SIZE_MAX) {
        AddShape(Shape{ShapeKind::Text, {}, {}, r, {}, owner}, ToBox(r));
    }

    void AddFigure(const VexFigure& f, bool centreLine) {
        switch (f.kind) {
        case VEX_FIG_LINE:
        case VEX_FIG_CHAMFER:
            // A centre line is drawn thin and dashed: texts keep off it, leaders may cross it.
            AddSegment(centreLine ? ShapeKind::DimLine : ShapeKind::Outline, {f.u.line.x1, f.u.line.y1},
                       {f.u.line.x2, f.u.line.y2});
            break;
        case VEX_FIG_CIRCLE: {
            const FigPoint c{f.u.circle.cx, f.u.circle.cy};
            const double r = f.u.circle.r;
            AddShape(Shape{ShapeKind::Disc, {}, {}, {}, c, SIZE_MAX, r}, ToBox({c.x - r, c.y - r, c.x + r, c.y + r}));
            break;
        }
        case VEX_FIG_ARC:
        case VEX_FIG_FILLET: {
            const ArcSweep turn = SweepOf(f);
            const double s = turn.start;
            const double sweep = turn.sweep < 1e-9 ? 2 * Pi() : turn.sweep;
            const int n = ChordCount(f.u.arc.r, sweep);
            const FigPoint c{f.u.arc.cx, f.u.arc.cy};
            // The arc is held once, over a box a little larger than its chords'; the chords are
            // made when something comes near.
            Shape arc{ShapeKind::Arc, {}, {}, {}, c, SIZE_MAX, f.u.arc.r};
            arc.from = s;
            arc.sweep = sweep;
            arc.chords = static_cast<uint32_t>(n);
            Rect box{};
            if (!ArcBox(c, f.u.arc.r, s, sweep, box)) {
                ChordsOf(arc);
                box = SegmentRect(arcPoints_[arc.firstPoint], arcPoints_[arc.firstPoint + 1]);
                for (int k = 1; k < n; ++k) {
                    const Rect r = SegmentRect(arcPoints_[arc.firstPoint + k], arcPoints_[arc.firstPoint + k + 1]);
                    box = {std::min(box.x0, r.x0), std::min(box.y0, r.y0), std::max(box.x1, r.x1), std::max(box.y1, r.y1)};
                }
            }
            AddShape(arc, ToBox(box));
            break;
        }
        default:
            break;
        }
    }

    struct LinearPicture {
        FigPoint lines[3][2];  // the dimension line and the two extension lines
        Rect text{};
    };

    LinearPicture LinearPictureOf(const DimLineData& d) const {
        LinearPicture p;
        const bool across = std::fabs(d.angle) < 45.0;
        const double length = across ? std::fabs(d.x2 - d.x1) : std::fabs(d.y2 - d.y1);
        const double w = TextWidthOf(ShownValue(length, gDimSettings.m_DecimalPlace), m_.height);
        if (across) {
            const double y = d.y1 + d.offset;
            // Extension lines run half a text height past the dimension line.
            const double past1 = y >= d.y1 ? 0.5 * m_.height : -0.5 * m_.height;
            const double past2 = y >= d.y2 ? 0.5 * m_.height : -0.5 * m_.height;
            p.lines[0][0] = {d.x1, y};
            p.lines[0][1] = {d.x2, y};
            p.lines[1][0] = {d.x1, d.y1};
            p.lines[1][1] = {d.x1, y + past1};
            p.lines[2][0] = {d.x2, d.y2};
            p.lines[2][1] = {d.x2, y + past2};
            const double mid = (d.x1 + d.x2) / 2;
            // A text too wide for the room between its arrow heads (as long as the text is
            // high) stands just outside, past the right extension line.
            if (w + 2 * m_.gap + 2 * m_.height <= length)
                p.text = {mid - w / 2, y + m_.gap, mid + w / 2, y + m_.gap + m_.height};
            else {  // past the outer arrow when the arrows point in from outside
                const double x0 = std::max(d.x1, d.x2) + (length < 2.2 * m_.height ? 2 * m_.height : 0.0) + m_.gap;
                p.text = {x0, y + m_.gap, x0 + w, y + m_.gap + m_.height};
                if (length >= 2.2 * m_.height) p.lines[0][d.x2 >= d.x1 ? 1 : 0].x = x0 + w + m_.gap;
            }
        } else {
            const double x = d.x1 - d.offset;
            const double past1 = x >= d.x1 ? 0.5 * m_.height : -0.5 * m_.height;
            const double past2 = x >= d.x2 ? 0.5 * m_.height : -0.5 * m_.height;
            p.lines[0][0] = {x, d.y1};
            p.lines[0][1] = {x, d.y2};
            p.lines[1][0] = {d.x1, d.y1};
            p.lines[1][1] = {x + past1, d.y1};
            p.lines[2][0] = {d.x2, d.y2};
            p.lines[2][1] = {x + past2, d.y2};
            const double mid = (d.y1 + d.y2) / 2;
            if (w + 2 * m_.gap + 2 * m_.height <= length)
                p.text = {x - m_.gap - m_.height, mid - w / 2, x - m_.gap, mid + w / 2};
            else {
                const double y0 = std::max(d.y1, d.y2) + (length < 2.2 * m_.height ? 2 * m_.height : 0.0) + m_.gap;
                p.text = {x - m_.gap - m_.height, y0, x - m_.gap, y0 + w};
                if (length >= 2.2 * m_.height) p.lines[0][d.y2 >= d.y1 ? 1 : 0].y = y0 + w + m_.gap;
            }
        }
        return p;
    }

    // The room between a linear dimension's line and the points it measures, a little wider
    // than its extension lines: a callout standing there would sit inside the dimensions.
    Rect StackOf(const LinearPicture& p) const {
        const double clear = 0.4 * m_.height + m_.margin;
        Rect r = SegmentRect(p.lines[1][0], p.lines[1][1]);
        const Rect other = SegmentRect(p.lines[2][0], p.lines[2][1]);
        r = {std::min(r.x0, other.x0), std::min(r.y0, other.y0), std::max(r.x1, other.x1), std::max(r.y1, other.y1)};
        if (r.x1 - r.x0 >= r.y1 - r.y0) return {r.x0, r.y0 - clear, r.x1, r.y1 + clear};
        return {r.x0 - clear, r.y0, r.x1 + clear, r.y1};
    }

    // Does the shape touch the rectangle (a text's box, its line's ink, a circle's line)?
    bool ShapeHitsRect(const Shape& s, const Rect& r) const {
        if (s.kind == ShapeKind::Text) return Overlap(r, s.box);
        if (s.kind == ShapeKind::Disc) return RectTouchesCircle(r, s.centre, s.radius);
        if (s.kind == ShapeKind::Arc) {
            ChordsOf(s);
            for (uint32_t k = 0; k < s.chords; ++k)
                if (SegmentHitsRect(arcPoints_[s.firstPoint + k], arcPoints_[s.firstPoint + k + 1], r)) return true;
            return false;
        }
        return SegmentHitsRect(s.a, s.b, r);
    }

    // The text of a linear dimension touches a shape outside the pick.
    bool HitsOutside(const LinearPicture& p) const {
        const Rect grown = Grown(p.text, m_.margin);
        for (size_t i : outside_)
            if (ShapeHitsRect(shapes_[i], grown)) return true;
        return false;
    }

    // Whether the picture is clear of everything added so far and of the run's other linear
    // dimensions: its text of every shape and line, its dimension line of every text.
    bool Clear(const LinearPicture& p, const std::vector<LinearPicture>& others, size_t self) const {
        const Rect grown = Grown(p.text, m_.margin);
        if (!everything_) {
            // Everything added so far, in one index, made when a first dimension must move.
            std::vector<Indexed> all;
            for (const auto& pending : pending_) all.insert(all.end(), pending.begin(), pending.end());
            everything_.emplace(all);
        }
        const Rect line = SegmentRect(p.lines[0][0], p.lines[0][1]);
        const Rect near{std::min(grown.x0, line.x0), std::min(grown.y0, line.y0), std::max(grown.x1, line.x1),
                        std::max(grown.y1, line.y1)};
        bool hit = false;
        everything_->query(bgi::intersects(ToBox(near)), boost::make_function_output_iterator([&](const Indexed& v) {
            if (hit) return;
            const Shape& s = shapes_[v.second];
            hit = ShapeHitsRect(s, grown) ||
                  (s.kind == ShapeKind::Text && SegmentHitsRect(p.lines[0][0], p.lines[0][1], s.box));
        }));
        if (hit) return false;
        for (size_t j = 0; j < others.size(); ++j) {
            if (j == self) continue;
            if (Overlap(grown, others[j].text)) return false;
            for (const auto& l : others[j].lines)
                if (SegmentHitsRect(l[0], l[1], grown)) return false;
            if (SegmentHitsRect(p.lines[0][0], p.lines[0][1], others[j].text)) return false;
        }
        return true;
    }

    // The nearest offset at which the dimension's text is clear: from its place toward its
    // view (down to half its distance from the view's box, and no nearer than two text heights),
    // then away from it, in steps of a quarter text height; failing that, the same on the far
    // side of the view. False when no such place exists.
    bool MoveClear(DimLineData& d, const std::vector<LinearPicture>& others, size_t self) const {
        const bool across = std::fabs(d.angle) < 45.0;
        const Rect* view = nullptr;
        for (const Rect& v : viewBoxes_) {
            const auto holds = [&v](double x, double y) {
                return x >= v.x0 - 1e-6 && x <= v.x1 + 1e-6 && y >= v.y0 - 1e-6 && y <= v.y1 + 1e-6;
            };
            if (holds(d.x1, d.y1) && holds(d.x2, d.y2)) view = &v;
        }
        if (!view) return false;
        // The line's place and the view's edge on its side, as signed positions outward.
        const double line = across ? d.y1 + d.offset : d.x1 - d.offset;
        const double outward = across ? (line >= view->y1 ? 1.0 : -1.0) : (line >= view->x1 ? 1.0 : -1.0);
        const double edge = across ? (outward > 0 ? view->y1 : view->y0) : (outward > 0 ? view->x1 : view->x0);
        const double distance = outward * (line - edge);
        if (!(distance > 0.0)) return false;
        const double step = 0.25 * m_.height;
        const double nearest = std::max(0.5 * distance, 2.0 * m_.height);
        const double farEdge = across ? (outward > 0 ? view->y0 : view->y1) : (outward > 0 ? view->x0 : view->x1);
        const auto tryAt = [&](double from, double out, double at) {
            DimLineData t = d;
            const double place = from + out * at;
            if (across) t.offset = place - d.y1;
            else t.offset = d.x1 - place;
            if (!Clear(LinearPictureOf(t), others, self)) return false;
            d = t;
            return true;
        };
        for (int k = 1; k <= kMaxLineSteps; ++k) {
            if (distance - k * step >= nearest && tryAt(edge, outward, distance - k * step)) return true;
            if (tryAt(edge, outward, distance + k * step)) return true;
        }
        if (tryAt(farEdge, -outward, distance)) return true;
        for (int k = 1; k <= kMaxLineSteps; ++k) {
            if (distance - k * step >= nearest && tryAt(farEdge, -outward, distance - k * step)) return true;
            if (tryAt(farEdge, -outward, distance + k * step)) return true;
        }
        return false;
    }

    // The shapes a search of the surroundings hands over, by kind: part geometry of segments
    // not picked (by segment, in the order met), and what the drawing shows besides.
    struct Surroundings {
        const std::vector<Rect>* viewBoxes = nullptr;
        std::vector<int32_t> picked;  // sorted
        // The last segment looked up, and whether it is picked: a segment's shapes come together.
        int32_t lastSegment = -1;
        bool lastPicked = false;
        std::vector<std::pair<int32_t, std::vector<VexFigure>>> parts;
        std::vector<VexFigure> drawn;

        static int32_t Take(int32_t, int32_t segment, const VexFigure* shape, void* context) {
            Surroundings& s = *static_cast<Surroundings*>(context);
            if (segment != -1 && segment != s.lastSegment) {
                s.lastSegment = segment;
                s.lastPicked = std::binary_search(s.picked.begin(), s.picked.end(), segment);
            }
            if (!shape || (segment != -1 && s.lastPicked)) return 1;
            const Rect box = BoxOfFigure(*shape);
            for (const Rect& v : *s.viewBoxes)
                if (box.x0 >= v.x0 && box.x1 <= v.x1 && box.y0 >= v.y0 && box.y1 <= v.y1) return 1;
            if (segment == -1) s.drawn.push_back(*shape);
            else {
                if (s.parts.empty() || s.parts.back().first != segment) s.parts.push_back({segment, {}});
                s.parts.back().second.push_back(*shape);
            }
            return 1;
        }
    };

    // A drawn line, arc or circle is a line texts keep off; a drawn text a text.
    void AddDrawn(const VexFigure& f) {
        switch (f.kind) {
        case VEX_FIG_LINE:
            AddSegment(ShapeKind::DimLine, {f.u.line.x1, f.u.line.y1}, {f.u.line.x2, f.u.line.y2});
            break;
#ifdef VEX_HAS_AREA_SEARCH
        case VEX_FIG_TEXT: AddText(BoxOfFigure(f)); break;
#endif
        case VEX_FIG_CIRCLE:
        case VEX_FIG_ARC: {
            const FigPoint c{f.u.arc.cx, f.u.arc.cy};
            double s = 0.0, sweep = 2 * Pi();
            const double r = f.kind == VEX_FIG_CIRCLE ? f.u.circle.r : f.u.arc.r;
            if (f.kind == VEX_FIG_ARC) {
                const ArcSweep turn = SweepOf(f);
                s = turn.start;
                if (turn.sweep >= 1e-9) sweep = turn.sweep;
            }
            const int n = ChordCount(r, sweep);
            for (int k = 0; k < n; ++k) {
                const double a0 = s + sweep * k / n, a1 = s + sweep * (k + 1) / n;
                AddSegment(ShapeKind::DimLine, {c.x + r * std::cos(a0), c.y + r * std::sin(a0)},
                           {c.x + r * std::cos(a1), c.y + r * std::sin(a1)});
            }
            break;
        }
        default:
            break;
        }
    }

    // A box holding every chord end of the arc whatever their rounding: its ends and the
    // quarter points it passes, grown by far more than a rounding. False for an arc of
    // numbers no box can be trusted for.
    static bool ArcBox(FigPoint c, double r, double from, double sweep, Rect& box) {
        if (!std::isfinite(c.x) || !std::isfinite(c.y) || !std::isfinite(r) || !std::isfinite(from) ||
            !std::isfinite(sweep) || !(r > 0.0) || std::fabs(from) > 100.0)
            return false;
        const double pi = Pi();
        const double to = from + sweep;
        double x0 = std::min(std::cos(from), std::cos(to)), x1 = std::max(std::cos(from), std::cos(to));
        double y0 = std::min(std::sin(from), std::sin(to)), y1 = std::max(std::sin(from), std::sin(to));
        const double quarterX[4] = {1, 0, -1, 0}, quarterY[4] = {0, 1, 0, -1};
        for (int q = 0; q < 4; ++q) {
            const double rel = ModOf(q * pi / 2 - from + 4 * pi, 2 * pi);
            if (rel <= sweep + 1e-6 || rel >= 2 * pi - 1e-6) {
                x0 = std::min(x0, quarterX[q]);
                x1 = std::max(x1, quarterX[q]);
                y0 = std::min(y0, quarterY[q]);
                y1 = std::max(y1, quarterY[q]);
            }
        }
        const double m = 1e-9 * (std::fabs(c.x) + std::fabs(c.y) + r);
        box = {c.x + r * x0 - m, c.y + r * y0 - m, c.x + r * x1 + m, c.y + r * y1 + m};
        return true;
    }

    // The chord ends of an arc shape, each shared by two chords, made on first use.
    void ChordsOf(const Shape& s) const {
        if (s.firstPoint != UINT32_MAX) return;
        s.firstPoint = static_cast<uint32_t>(arcPoints_.size());
        const int n = static_cast<int>(s.chords);
        for (int k = 0; k <= n; ++k) {
            const double a = s.from + s.sweep * k / n;
            arcPoints_.push_back({s.centre.x + s.radius * std::cos(a), s.centre.y + s.radius * std::sin(a)});
        }
    }

    int ChordCount(double r, double sweep) const {
        if (!(r > 0.0) || !std::isfinite(r)) return 1;
        const double n = std::ceil(sweep * r / (0.5 * m_.height));
        return static_cast<int>(std::clamp(n, 4.0, 48.0));
    }

    // The text box and shoulder touch nothing already there and stay out of every view's box.
    bool Fits(const MadeCallout& c, FigPoint t) const {
        const CalloutPicture p = PictureOf(c, t, m_);
        // Half a text height apart along the line, so neighbours on one line read as two.
        Rect grown = Grown(p.box, m_.margin);
        grown.x0 -= 0.4 * m_.height;
        grown.x1 += 0.4 * m_.height;
        for (const Rect& v : viewBoxes_)
            if (Overlap(grown, v)) return false;
        for (const Rect& r : stacks_)
            if (Overlap(grown, r)) return false;
        bool hit = false;
        const BBox grownBox = ToBox(grown);
        const auto touches = [&](const Indexed& v) {
            if (hit) return;
            const Shape& s = shapes_[v.second];
            if (s.kind == ShapeKind::Text) hit = Overlap(grown, s.box);
            else if (s.kind == ShapeKind::Disc) hit = RectTouchesCircle(grown, s.centre, s.radius);
            else if (s.kind == ShapeKind::Arc) {
                ChordsOf(s);
                for (uint32_t k = 0; k < s.chords && !hit; ++k) {
                    const FigPoint a = arcPoints_[s.firstPoint + k], b = arcPoints_[s.firstPoint + k + 1];
                    hit = bg::intersects(ToBox(SegmentRect(a, b)), grownBox) && SegmentHitsRect(a, b, grown);
                }
            } else hit = SegmentHitsRect(s.a, s.b, grown);
        };
        for (const Tree t : {kTexts, kLinesOnly}) {
            trees_[t].query(bgi::intersects(grownBox), boost::make_function_output_iterator(touches));
            if (hit) return false;
        }
        crossingGrid_.QueryBox(grownBox, [&](const Indexed& v) { return touches(v), hit; });
        if (hit) return false;
        crossingOutsideGrid_.query(bgi::intersects(grownBox), boost::make_function_output_iterator(touches));
        if (hit) return false;
        // The shoulder keeps off dimension and extension lines as far as the text does along
        // its line, so it neither starts on an extension line nor runs along one.
        const double clear = 0.4 * m_.height + m_.margin;
        const Rect shoulder{std::min(t.x, p.shoulderEnd.x) - clear, t.y - clear,
                            std::max(t.x, p.shoulderEnd.x) + clear, t.y + clear};
        trees_[kLinesOnly].query(bgi::intersects(ToBox(shoulder)), boost::make_function_output_iterator(
            [&](const Indexed& v) {
                if (!hit) hit = SegmentHitsRect(shapes_[v.second].a, shapes_[v.second].b, shoulder);
            }));
        if (hit) return false;
        // Neither the shoulder nor the leader may run through another text.
        const FigPoint lines[2][2] = {{p.text, p.shoulderEnd}, {p.feature, p.text}};
        for (const auto& l : lines) {
            trees_[kTexts].query(bgi::intersects(ToSegment(l[0], l[1])),
                                 boost::make_function_output_iterator([&](const Indexed& v) {
                                     if (hit) return;
                                     hit = SegmentHitsRect(l[0], l[1], shapes_[v.second].box);
                                 }));
            if (hit) return false;
        }
        return true;
    }

    // Outline edges the leader crosses, circles of other features it passes through (weighted
    // heavier) and leaders of other callouts it crosses (lighter).
    // With a cost to beat (base + kBig * crossings against beat) the count may stop as soon as
    // the crossings met so far lose; what it returns then loses as well.
    double Crossings(const MadeCallout& c, const CalloutPicture& p, double base = 0.0,
                     double beat = std::numeric_limits<double>::infinity()) const {
        const FigPoint own = c.kind == CalloutKind::Hole       ? c.holeCentre
                             : c.kind == CalloutKind::Diameter ? FigPoint{c.figure.u.circle.cx, c.figure.u.circle.cy}
                                                               : FigPoint{kBig, kBig};
        const double length = Dist(p.feature, p.text);
        if (length < 1e-9) return 0.0;
        const double skip = std::min(0.5, 0.05 * m_.height) / length;  // the start touches its feature
        double outline = 0.0, circles = 0.0, leaders = 0.0;
        const double near = 0.05 * m_.height;
        // What the shape adds to the count: 1 for an outline edge, 2 for a circle, 3 for a
        // leader, 0 for nothing.
        const auto edgeMeets = [&](FigPoint a, FigPoint b) {
            return MeetsEdge(p.feature, p.text, a, b, skip, near) ? 1 : 0;
        };
        const auto meets = [&](const Shape& s) {
            if (s.kind == ShapeKind::Disc) {
                if (Within(s.centre, own, 1e-6)) return 0;
                return MeetsDisc(p.feature, p.text, s.centre, s.radius) ? 2 : 0;
            }
            if (s.kind == ShapeKind::Leader) return Crossing(p.feature, p.text, s.a, s.b) > skip ? 3 : 0;
            if (s.kind != ShapeKind::Outline) return 0;
            return edgeMeets(s.a, s.b);
        };
        const auto add = [&](int what) {
            if (what == 1) outline += 1.0;
            else if (what == 2) circles += 1.0;
            else if (what == 3) leaders += 1.0;
        };
        const BSegment leader = ToSegment(p.feature, p.text);
        const auto lost = [&] { return kBig * (outline + 4.0 * circles + 0.25 * leaders) + base >= beat; };
        // An arc's chords count one by one, each as an outline edge whose own box the leader
        // touches.
        const auto addArc = [&](const Shape& s, bool stopWhenLost) {
            if (CircleClearOfLeader(p.feature, p.text, length, s.centre, s.radius, near)) return false;
            ChordsOf(s);
            return ForChordsMet(p.feature, p.text, length, &arcPoints_[s.firstPoint], s.chords, s.centre, s.radius,
                                skip, near, [&](uint32_t k) {
                                    const FigPoint a = arcPoints_[s.firstPoint + k], b = arcPoints_[s.firstPoint + k + 1];
                                    if (!bg::intersects(ToBox(SegmentRect(a, b)), leader)) return false;
                                    outline += 1.0;
                                    return stopWhenLost && lost();
                                });
        };
        crossingOutsideGrid_.query(bgi::intersects(leader), boost::make_function_output_iterator(
            [&](const Indexed& v) {
                const Shape& s = shapes_[v.second];
                if (s.kind == ShapeKind::Arc) addArc(s, false);
                else add(meets(s));
            }));
        // Of the grid's shapes only the few that would count are put to the index's box test.
        crossingGrid_.Offer(leader, [&](const Indexed& v) {
            const Shape& s = shapes_[v.second];
            if (s.kind == ShapeKind::Arc) return bg::intersects(v.first, leader) && addArc(s, true);
            const int what = meets(s);
            if (what == 0 || !bg::intersects(v.first, leader)) return false;
            add(what);
            return lost();
        });
        // Another callout's leader crossed counts a quarter of an outline edge.
        return outline + 4.0 * circles + 0.25 * leaders;
    }

    // The dimension, extension and centre lines the leader crosses or passes within a quarter
    // text height of (along one, or by its end, reads as crossing it), in the units of
    // Crossings: each as much as kLineCost text heights of leader, far below an outline edge.
    double LineCost(const CalloutPicture& p) const {
        int lines = 0;
        const double near = 0.25 * m_.height;
        const Rect box = Grown(SegmentRect(p.feature, p.text), near);
        trees_[kLinesOnly].query(bgi::intersects(ToBox(box)), boost::make_function_output_iterator([&](const Indexed& v) {
            const Shape& s = shapes_[v.second];
            if (Crossing(p.feature, p.text, s.a, s.b) > 0.0 || SegmentWithin(s.a, p.feature, p.text, near) ||
                SegmentWithin(s.b, p.feature, p.text, near) || SegmentWithin(p.feature, s.a, s.b, near) ||
                SegmentWithin(p.text, s.a, s.b, near))
                ++lines;
        }));
        return lines * kLineCost * m_.height / kBig;
    }

    // The centre of a diameter's or a hole's circle.
    static bool CentreOf(const MadeCallout& c, FigPoint& centre) {
        if (c.kind == CalloutKind::Diameter) centre = {c.figure.u.circle.cx, c.figure.u.circle.cy};
        else if (c.kind == CalloutKind::Hole) centre = c.holeCentre;
        else return false;
        return true;
    }

    // Whether the circle's callout at t stands within a text height of the text of a callout
    // placed before it for a circle about the same centre; if so, across: the place mirrored
    // through that centre.
    bool Crowded(const MadeCallout& c, FigPoint t, FigPoint& across) const {
        FigPoint centre;
        if (!CentreOf(c, centre)) return false;
        const Rect near = Grown(PictureOf(c, t, m_).box, m_.height);
        bool crowded = false;
        for (size_t k = 0; k < claimed_.size() && !crowded; ++k) {
            FigPoint other;
            crowded = CentreOf(made_.callouts[k], other) && Within(other, centre, 1e-6) &&
                      Overlap(near, shapes_[claimed_[k][0]].box);
        }
        across = {2 * centre.x - t.x, 2 * centre.y - t.y};
        return crowded;
    }

    // How far the feature reaches from the point its leader starts at.
    static double FeatureSize(const MadeCallout& c) {
        switch (c.kind) {
        case CalloutKind::Diameter: return 2.0 * c.figure.u.circle.r;
        case CalloutKind::Radius: return 2.0 * c.figure.u.arc.r;
        case CalloutKind::Hole: return 2.0 * c.holeRadius;
        case CalloutKind::Chamfer: break;
        }
        return 0.0;
    }

    // The frame of the callout's view, or none.
    const VxStFigDimPosition* FrameOf(const MadeCallout& c) const {
        return c.view >= 0 && static_cast<size_t>(c.view) < frames_.size() ? frames_[c.view] : nullptr;
    }

    // The side of its view a text point lies on, or -1 without a view.
    int SideOfView(const MadeCallout& c, FigPoint t) const {
        const VxStFigDimPosition* frame = FrameOf(c);
        return frame ? SideOf(*frame, t) : -1;
    }

    // Beyond the given side of the view (0 above, 1 below, 2 left, 3 right), at the first gap,
    // across from the feature point f.
    FigPoint PlaceBeyond(const VxStFigDimPosition& frame, FigPoint f, int side) const {
        const double a = frame.mFirstGap;
        switch (side) {
        case 0: return {f.x, frame.MaxY() + a};
        case 1: return {f.x, frame.MinY() - a - 1.2 * m_.height};
        case 2: return {frame.MinX() - a, f.y};
        default: return {frame.MaxX() + a, f.y};
        }
    }

    // Beyond the given side of the view, across from the feature.
    bool SidePlace(const MadeCallout& c, FigPoint given, int side, FigPoint& place) const {
        const VxStFigDimPosition* frame = FrameOf(c);
        if (!frame) return false;
        place = PlaceBeyond(*frame, FeaturePoint(c, given), side);
        return SideOf(*frame, place) == side;
    }

    // Beyond the view's edge nearest the feature, at the first gap.
    bool NearestSidePlace(const MadeCallout& c, FigPoint given, FigPoint& place) const {
        const VxStFigDimPosition* frame = FrameOf(c);
        if (!frame) return false;
        const FigPoint f = FeaturePoint(c, given);
        const double toEdge[4] = {frame->MaxY() - f.y, f.y - frame->MinY(), f.x - frame->MinX(),
                                  frame->MaxX() - f.x};
        int side = 0;
        for (int s = 1; s < 4; ++s)
            if (toEdge[s] < toEdge[side]) side = s;
        place = PlaceBeyond(*frame, f, side);
        return SideOf(*frame, place) != SideOf(*frame, given);
    }

    // moveWeight: what a unit of distance from the start costs against a unit of leader.
    bool Search(const MadeCallout& c, FigPoint given, double moveWeight, FigPoint& found,
                double& foundCrossings, double& foundLeader, double maxGone) const {
        const VxStFigDimPosition* frame = FrameOf(c);
        if (!frame) return false;
        const int side = SideOf(*frame, given);
        const FigPoint out = OutwardOf(side);
        const FigPoint along{-out.y, out.x};
        const double pitch = std::max(frame->mLineGap, 0.5 * m_.height);
        // How far the given place lies beyond the view's edge; places come no nearer than the
        // first gap.
        const double beyond = side == 0 ? given.y - frame->MaxY()
                              : side == 1 ? frame->MinY() - given.y
                              : side == 2 ? frame->MinX() - given.x
                                          : given.x - frame->MaxX();
        const int inward = std::max(0, static_cast<int>(std::floor((beyond - frame->mFirstGap) / pitch + 1e-9)));
        const double extent = side < 2 ? frame->MaxX() - frame->MinX() : frame->MaxY() - frame->MinY();
        const int alongSteps = std::min(kMaxAlongSteps,
                                        static_cast<int>(std::ceil((extent + 24 * m_.height) / pitch)));

        double bestCost = std::numeric_limits<double>::infinity();
        foundCrossings = 0.0;
        double foundLines = 0.0;
        bool any = false;
        const int rings = std::max(alongSteps, kMaxOutSteps);
        // Every place this search may try lies in the box of these four; the bound of its
        // crossings needs only what lies between the feature and them.
        counted_ = 0;
        boundBuilt_[0] = boundBuilt_[1] = false;
        for (int corner = 0; corner < 4; ++corner) {
            const double i = corner & 1 ? alongSteps : -alongSteps, j = corner & 2 ? kMaxOutSteps : -inward;
            places_[corner] = {given.x + (j * out.x + i * along.x) * pitch, given.y + (j * out.y + i * along.y) * pitch};
        }
        // No leader is shorter than the distance from the feature's point less the distance
        // the search has gone from the given place.
        const FigPoint anchor = FeaturePoint(c, given);
        const double reachOfFeature = Dist(anchor, given) + FeatureSize(c);
        const double width = TextWidthOf(c.text, m_.height);
        const KnownArc arc = c.kind == CalloutKind::Radius ? KnownArcOf(c.figure) : KnownArc{};
        const KnownArc* known = c.kind == CalloutKind::Radius ? &arc : nullptr;
        auto visit = [&](int i, int j) {
            const FigPoint t{given.x + (j * out.x + i * along.x) * pitch,
                             given.y + (j * out.y + i * along.y) * pitch};
            const CalloutPicture p = PictureOf(c, t, m_, width, known);
            const double leader = Dist(p.feature, p.text);
            const double base = leader + moveWeight * Dist(t, given);
            // Crossings only add: a place that cannot beat the best even without them is
            // passed over before the index is asked, and so is one whose crossings that surely
            // happen already lose.
            if (any && base >= bestCost) return;
            if (any && kBig * SureCrossings(c, t, known) + base >= bestCost) return;
            if (!Fits(c, t)) return;
            ++counted_;
            const double lines = LineCost(p);
            const double crossings =
                lines + (any ? Crossings(c, p, base + kBig * lines, bestCost) : Crossings(c, p));
            const double cost = kBig * crossings + base;
            if (cost < bestCost) {
                bestCost = cost;
                foundCrossings = crossings;
                foundLines = lines;
                foundLeader = leader;
                found = t;
                any = true;
            }
        };
        for (int ring = 0; ring <= rings; ++ring) {
            // Past the best cost nothing further from the given place can win; with crossings
            // left a little further is searched for a place without them.
            // The lines the best leader crosses are paid in length: a place that far further
            // out may cross none.
            const double slack = (foundCrossings > foundLines ? 10.0 * m_.height : 0.0) + kBig * foundLines;
            const double gone = ring * pitch;
            const double lowest = moveWeight * gone + std::max(0.0, gone - reachOfFeature);
            if (any && lowest >= bestCost - kBig * foundCrossings + slack) break;
            if (gone > maxGone) break;
            // Far from the given place every other ring is enough.
            if (ring > kFineRings && ring % 2 == 1) continue;
            // The cells of this ring only: its two rows, then its two columns.
            const int iMax = std::min(ring, alongSteps), jLow = -std::min(ring, inward),
                      jHigh = std::min(ring, kMaxOutSteps);
            for (int j : {-ring, ring}) {
                if (j < jLow || j > jHigh || false) continue;
                for (int i = -iMax; i <= iMax; ++i) visit(i, j);
                if (ring == 0) break;
            }
            if (ring == 0) continue;
            for (int i : {-ring, ring}) {
                if (i < -alongSteps || i > alongSteps) continue;
                for (int j = std::max(jLow, -ring + 1); j <= std::min(jHigh, ring - 1); ++j) visit(i, j);
            }
        }
        return any;
    }

    // Which ray the leader to t lies on: its origin and how far along it the leader starts;
    // 0 for a ray from the feature's centre, 1 from its fixed point (as FeaturePoint decides).
    int RayOf(const MadeCallout& c, FigPoint t, FigPoint& origin, double& start,
              const KnownArc* known = nullptr) const {
        const VexFigure& f = c.figure;
        switch (c.kind) {
        case CalloutKind::Chamfer:
            origin = {(f.u.line.x1 + f.u.line.x2) / 2, (f.u.line.y1 + f.u.line.y2) / 2};
            start = 0.0;
            return 1;
        case CalloutKind::Diameter:
            origin = {f.u.circle.cx, f.u.circle.cy};
            start = f.u.circle.r;
            return 0;
        case CalloutKind::Radius: {
            const FigPoint c0{f.u.arc.cx, f.u.arc.cy};
            const double a = std::atan2(t.y - c0.y, t.x - c0.x);
            if (known ? InSweep(known->sweep, a) : InSweep(f, a)) {
                origin = c0;
                start = f.u.arc.r;
                return 0;
            }
            origin = known ? known->middle : ArcMiddle(f);
            start = 0.0;
            return 1;
        }
        case CalloutKind::Hole:
            origin = c.holeCentre;
            start = c.holeRadius;
            return 0;
        }
        return -1;
    }

    // Outline edges and circles the leader to t surely crosses, weighted as Crossings weighs
    // them; never more than Crossings counts. Asked only once the search has counted enough
    // places to pay for the sectors around the callout's ray.
    double SureCrossings(const MadeCallout& c, FigPoint t, const KnownArc* known = nullptr) const {
        if (static_cast<size_t>(counted_) * 512 < boundEdges_.size() + boundDiscs_.size()) return 0.0;
        FigPoint origin;
        double start = 0.0;
        const int ray = RayOf(c, t, origin, start, known);
        if (ray < 0) return 0.0;
        if (!boundBuilt_[ray]) {
            const FigPoint own = c.kind == CalloutKind::Hole       ? c.holeCentre
                                 : c.kind == CalloutKind::Diameter ? FigPoint{c.figure.u.circle.cx, c.figure.u.circle.cy}
                                                                   : FigPoint{kBig, kBig};
            bounds_[ray].Build(origin, start, std::min(0.5, 0.05 * m_.height), boundEdges_, 1.0, boundDiscs_,
                               4.0, own, places_);
            boundBuilt_[ray] = true;
        }
        return bounds_[ray].AtLeast(t);
    }

    bool Recreate(MadeCallout& c, FigPoint t) {
        if (VexElmDeleteElement(c.dimension) == -1) return false;
        int32_t dimension = -1;
        switch (c.kind) {
        case CalloutKind::Chamfer:
            c.chamfer.textX = t.x;
            c.chamfer.textY = t.y;
            dimension = VexDimCreateChamfer(c.segment, &c.chamfer);
            break;
        case CalloutKind::Radius:
            c.radius.textX = t.x;
            c.radius.textY = t.y;
            dimension = VexDimCreateRadius(c.segment, &c.radius);
            break;
        case CalloutKind::Diameter:
            c.radius.textX = t.x;
            c.radius.textY = t.y;
            dimension = VexDimCreateDiameter(c.segment, &c.radius);
            break;
        case CalloutKind::Hole: {
            const FigPoint start = OnCircle(c.holeCentre, c.holeRadius, t);
            c.hole.startX = start.x;
            c.hole.startY = start.y;
            c.hole.textX = t.x;
            c.hole.textY = t.y;
            if (c.holeGroup) AddHoleMarker(*c.holeGroup);
            dimension = VexDimCreateHoleDim(c.segment, &c.hole);
            if (c.holeGroup) RemoveHoleMarker(*c.holeGroup);
            break;
        }
        }
        if (dimension == -1) return false;
        c.dimension = dimension;
        if (c.kind == CalloutKind::Hole) ApplyLayerRule(dimension);
        else FinishCountedDim(dimension, c.count);
        return true;
    }

    void Claim(const MadeCallout&, const CalloutPicture& p, size_t owner) {
        const size_t first = shapes_.size();
        AddText(p.box, owner);
        AddSegment(ShapeKind::Leader, p.text, p.shoulderEnd, {}, owner);
        AddSegment(ShapeKind::Leader, p.feature, p.text, {}, owner);
        if (claimed_.size() <= owner) claimed_.resize(owner + 1);
        claimed_[owner] = {first, first + 1, first + 2};
    }

    // Crossed leaders untangled once all are placed; the callouts that end elsewhere are made
    // again there.
    void Untangled(ArrangeOutcome& out) {
        calloutAt_ = placedAt_;
        std::vector<Indexed> leaders;
        for (const auto& owned : claimed_)
            for (size_t k : owned)
                if (shapes_[k].kind == ShapeKind::Leader)
                    leaders.push_back({ToBox(SegmentRect(shapes_[k].a, shapes_[k].b)), k});
        leaderTree_ = bgi::rtree<Indexed, bgi::quadratic<16>>(leaders);
        Untangle(*this, kUntangleRounds, kUntangleTriesPerCallout * Count());
        for (size_t i = 0; i < Count(); ++i)
            if (movable_[i]) Beside(i);
        for (size_t i = 0; i < Count(); ++i) {
            if (Dist(calloutAt_[i], placedAt_[i]) <= 1e-9) continue;
            if (!Recreate(made_.callouts[i], calloutAt_[i])) continue;
            if (Dist(placedAt_[i], givenAt_[i]) <= 1e-9) ++out.moved;
        }
    }

    // A leader that crosses dimension or extension lines, with every other callout standing:
    // the places beyond the view's other sides are tried, and one whose leader crosses none of
    // those lines and nothing else it did not, and costs less with its length, is taken.
    void Beside(size_t i) {
        const MadeCallout& c = made_.callouts[i];
        const CalloutPicture here = PictureOf(c, calloutAt_[i], m_);
        const double lines = LineCost(here);
        if (!(lines > 0.0)) return;
        Release(i);
        FigPoint chosen = calloutAt_[i];
        const double others = Crossings(c, here);
        double cost = kBig * (others + lines) + Dist(here.feature, here.text);
        const int own = SideOfView(c, chosen);
        for (int s = 0; s < 4; ++s) {
            FigPoint start, found;
            double crossings = 0.0, leader = 0.0;
            if (s == own || !SidePlace(c, chosen, s, start) ||
                !Search(c, start, 0.0, found, crossings, leader, std::numeric_limits<double>::infinity()))
                continue;
            if (crossings <= others + 1e-12 && kBig * crossings + leader < cost &&
                LineCost(PictureOf(c, found, m_)) == 0.0) {
                chosen = found;
                cost = kBig * crossings + leader;
            }
        }
        Put(i, chosen);
    }

    MadeDims& made_;
    const std::vector<const VxStFigDimPosition*>& frames_;
    Metrics m_;
    std::vector<Rect> viewBoxes_;
    std::vector<Rect> stacks_;  // between the linear dimensions' lines and what they measure
    std::vector<Shape> shapes_;
    std::vector<size_t> outside_;  // the shapes from around the pick
    std::vector<FigPoint> trimEnds_;  // the corner trim's room, kept from segment to segment
    mutable std::optional<bgi::rtree<Indexed, bgi::quadratic<16>>> everything_;
    mutable std::vector<FigPoint> arcPoints_;
    // The outline's edges and circles for the bound on a callout's crossings, and the bounds of
    // the callout being placed (one per ray its leaders may lie on), made when first asked.
    std::vector<LeaderBound::Edge> boundEdges_;
    std::vector<LeaderBound::Disc> boundDiscs_;
    mutable LeaderBound bounds_[2];
    mutable bool boundBuilt_[2] = {false, false};
    mutable long counted_ = 0;
    mutable FigPoint places_[4];
    // The shapes added before the callouts are placed are packed into their index at once;
    // the callouts' own shapes are inserted as each takes its place.
    bool built_ = false;
    std::vector<Indexed> pending_[kTreeCount];
    bgi::rtree<Indexed, bgi::quadratic<16>> trees_[kTreeCount];  // the crossable one stays empty
    // The crossable shapes once more, for the leaders' crossings: the small ones in a grid
    // walked along the leader, the long ones and the callouts' own leaders in an index.
    SegmentGrid crossingGrid_;
    bgi::rtree<Indexed, bgi::quadratic<16>> crossingOutsideGrid_;
    // Each callout's place as the slots gave it, as first placed, and as the untangling
    // leaves it; the shapes it claims (text, shoulder, leader), and whether it found a place.
    std::vector<FigPoint> givenAt_, placedAt_, calloutAt_;
    std::vector<std::array<size_t, 3>> claimed_;
    std::vector<char> movable_;
    // The callouts' leaders and shoulders alone, for the crossings among them.
    bgi::rtree<Indexed, bgi::quadratic<16>> leaderTree_;
};

}  // namespace

double TextWidthOf(const std::wstring& text, double height) {
    double w = 0.0;
    for (wchar_t c : text) {
        const uint32_t u = static_cast<uint32_t>(c);
        if (u >= 0x1100 && (u <= 0x11FF || (u >= 0x2E80 && u <= 0xA4CF) ||
                            (u >= 0xAC00 && u <= 0xD7A3) || (u >= 0xF900 && u <= 0xFAFF) ||
                            (u >= 0xFF00 && u <= 0xFF60)))
            w += 1.0 * height;
        else if (c == L'.' || c == L',' || c == L'-' || c == L'\'' || c == L' ' || c == L'/')
            w += 0.5 * height;
        else
            w += 0.8 * height;
    }
    return w;
}

ArrangeOutcome ArrangeTexts(MadeDims& made, const std::vector<const VxStFigDimPosition*>& frames,
                            const HostIdPair* picked, int32_t pickedCount) {
    Arranger arranger(made, frames);
    if (picked) arranger.AddOutline(picked, pickedCount);
    arranger.AddSurroundings(picked, pickedCount);
    arranger.AddLinears(made.linear);
    for (const MadeOrdinate& o : made.ordinates) arranger.AddOrdinate(o);
    return arranger.PlaceCallouts();
}
