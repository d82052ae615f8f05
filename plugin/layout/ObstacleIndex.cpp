// The shapes the arrangement keeps clear of, their indexes and the questions asked of them.
#include "layout/ObstacleIndex.h"

#include "figure/BoundedInt.h"

#include <boost/iterator/function_output_iterator.hpp>

#include <algorithm>
#include <cmath>

namespace arrange {

namespace bg = boost::geometry;
namespace bgi = boost::geometry::index;
using namespace leaders;

namespace {

// A box holding every chord end of the arc whatever their rounding: its ends and the quarter
// points it passes, grown by far more than a rounding. False for an arc of numbers no box can
// be trusted for.
bool ArcBox(FigPoint c, double r, double from, double sweep, Rect& box) {
    // A false return sends AddFigure to the slower way, where the box is joined from the chords
    // themselves. The bound of 100 on the start angle also keeps the remainder taken below from
    // losing precision.
    if (!std::isfinite(c.x) || !std::isfinite(c.y) || !std::isfinite(r) || !std::isfinite(from) ||
        !std::isfinite(sweep) || !(r > 0.0) || std::fabs(from) > 100.0)
        return false;
    const double pi = Pi();
    const double to = from + sweep;
    // Extents are worked out on the unit circle first, from the two ends alone. That is enough
    // unless the arc passes a quarter point, where x or y reaches its extreme between the ends.
    double x0 = std::min(std::cos(from), std::cos(to)), x1 = std::max(std::cos(from), std::cos(to));
    double y0 = std::min(std::sin(from), std::sin(to)), y1 = std::max(std::sin(from), std::sin(to));
    const double quarterX[4] = {1, 0, -1, 0}, quarterY[4] = {0, 1, 0, -1};
    for (int q = 0; q < 4; ++q) {
        // The turn from the arc's start to the quarter point, brought into one revolution. For a
        // start of pi/4 and a sweep of pi/2, the top point (q = 1) gives pi/4, which lies within
        // the sweep, so y1 becomes 1; the right point (q = 0) gives 7pi/4 and is left out.
        const double rel = ModOf(q * pi / 2 - from + 4 * pi, 2 * pi);
        // The slack of 1e-6 takes in a quarter point just past the end or just before the start.
        // Taking one too many only enlarges the box, while missing one could leave a chord end
        // outside it.
        if (rel <= sweep + 1e-6 || rel >= 2 * pi - 1e-6) {
            x0 = std::min(x0, quarterX[q]);
            x1 = std::max(x1, quarterX[q]);
            y0 = std::min(y0, quarterY[q]);
            y1 = std::max(y1, quarterY[q]);
        }
    }
    // The margin grows with the size of the coordinates, as rounding does: a centre at (1000, 0)
    // with radius 10 gives about 1e-6.
    const double m = 1e-9 * (std::fabs(c.x) + std::fabs(c.y) + r);
    box = {c.x + r * x0 - m, c.y + r * y0 - m, c.x + r * x1 + m, c.y + r * y1 + m};
    return true;
}

}  // namespace

// The room comes on top of what is already held. Among the pending lists only the crossable one is
// enlarged; those of texts and dimension lines grow as they fill.
void ObstacleIndex::Reserve(size_t room) {
    shapes_.reserve(shapes_.size() + room);
    pending_[kCrossable].reserve(pending_[kCrossable].size() + room);
}

// AddShape and Remove both choose their index through this mapping, so a kind moved to another
// tree moves for both. The questions that read s.a and s.b straight from the dimension line tree
// need it to hold segments only.
ObstacleIndex::Tree ObstacleIndex::TreeOf(ShapeKind kind) {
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

// The index stores a box and the shape's position in shapes_. Until Build the pair waits in a
// pending list; afterwards it goes straight into a live tree. The grid is filled only by Build, so
// a later crossable shape goes to the tree beside it.
void ObstacleIndex::AddShape(const Shape& s, const BBox& box) {
    shapes_.push_back(s);
    const Tree t = TreeOf(s.kind);
    if (!built_) {
        pending_[t].push_back({box, shapes_.size() - 1});
        return;
    }
    if (t == kCrossable) crossingOutsideGrid_.insert({box, shapes_.size() - 1});
    else trees_[t].insert({box, shapes_.size() - 1});
}

// The number returned is what Remove, IndexLeaders and InsertLeader take. A leader added here is
// not yet in the leader tree; one of the last two has to put it there before LeadersCrossed can
// count it.
size_t ObstacleIndex::AddSegment(ShapeKind kind, FigPoint a, FigPoint b, FigPoint centre, size_t owner) {
    AddShape(Shape{kind, a, b, {}, centre, owner}, ToBox(SegmentRect(a, b)));
    return shapes_.size() - 1;
}

size_t ObstacleIndex::AddText(const Rect& r, size_t owner) {
    AddShape(Shape{ShapeKind::Text, {}, {}, r, {}, owner}, ToBox(r));
    return shapes_.size() - 1;
}

void ObstacleIndex::AddFigure(const VexFigure& f, bool centreLine) {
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
        // SIZE_MAX as owner marks a shape that belongs to no callout. The circle stays one exact
        // shape and is not cut into chords, so crossing it counts once.
        AddShape(Shape{ShapeKind::Disc, {}, {}, {}, c, SIZE_MAX, r}, ToBox({c.x - r, c.y - r, c.x + r, c.y + r}));
        break;
    }
    case VEX_FIG_ARC:
    case VEX_FIG_FILLET: {
        const ArcSweep turn = SweepOf(f);
        const double s = turn.start;
        // Coinciding ends give a sweep near zero, which is read as a full turn; otherwise a closed
        // arc would shrink to a point.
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
            // The chords are made on the local arc before AddShape copies it, so the stored shape
            // already carries firstPoint and they are not made a second time. ChordCount gives at
            // least one chord, so the first two points exist.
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

// Everything drawn goes in as a dimension line or a text, circles and arcs as separate chords.
// Texts therefore keep off it, but LeaderCrossings, which reads only the crossable shapes, adds
// nothing for it.
void ObstacleIndex::AddDrawn(const VexFigure& f) {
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
            // Both ends are computed from k by the same formula, so each chord starts where the
            // one before ended. With n = 4 and a full turn from 0, chord 1 runs from pi/2 to pi.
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

// Marks every shape from the given number to the last one added, so it belongs right after the
// outside shapes are added and before others follow. Overlapping calls would list a shape twice,
// and OutsideBoxes would then return its box twice.
void ObstacleIndex::MarkOutside(size_t first) {
    for (size_t i = first; i < shapes_.size(); ++i) outside_.push_back(i);
}

// Ends the collecting phase. The questions answered from the trees and the grid need it to have
// run, while the index of everything is made from the pending lists, which are emptied here, and
// so has to be made earlier.
void ObstacleIndex::Build() {
    std::vector<Indexed> outsideGrid;
    // The shapes the grid does not take come back in outsideGrid and get a tree of their own, so
    // every question about crossable shapes has to ask both.
    crossingGrid_.Build(pending_[kCrossable], outsideGrid);
    crossingOutsideGrid_ = RTree(outsideGrid);
    // The crossable shapes are looked up in the grid and its index alone.
    for (int t = 0; t < kTreeCount; ++t) {
        if (t != kCrossable) trees_[t] = RTree(pending_[t]);
        pending_[t] = {};
    }
    built_ = true;
}

// Arcs and leaders are not handed over although LeaderCrossings counts them, so what is built from
// these edges and discs covers only part of that count.
void ObstacleIndex::BoundShapes(std::vector<LeaderBound::Edge>& edges, std::vector<LeaderBound::Disc>& discs) const {
    for (const Shape& s : shapes_) {
        if (s.kind == ShapeKind::Outline) edges.push_back({s.a, s.b});
        else if (s.kind == ShapeKind::Disc) discs.push_back({s.centre, s.radius});
    }
}

// The tree finds an entry by equal box and number, so the box is rebuilt just as it was when
// added. This holds for texts and segments, and for crossable shapes added after Build, since the
// grid is not touched. The entry in shapes_ stays, which keeps the other numbers valid.
void ObstacleIndex::Remove(size_t k) {
    const Shape& s = shapes_[k];
    const Indexed v{s.kind == ShapeKind::Text ? ToBox(s.box) : ToBox(SegmentRect(s.a, s.b)), k};
    // Placed as AddShape placed it: a crossable shape in the grid's index alone.
    const Tree t = TreeOf(s.kind);
    if (t == kCrossable) crossingOutsideGrid_.remove(v);
    else trees_[t].remove(v);
    if (s.kind == ShapeKind::Leader) leaderTree_.remove(v);
}

// Replaces the whole leader tree: leaders indexed earlier but not in the list drop out, and
// numbers of other kinds are passed over.
void ObstacleIndex::IndexLeaders(const std::vector<size_t>& shapes) {
    std::vector<Indexed> leaders;
    for (size_t k : shapes)
        if (shapes_[k].kind == ShapeKind::Leader) leaders.push_back({ToBox(SegmentRect(shapes_[k].a, shapes_[k].b)), k});
    leaderTree_ = RTree(leaders);
}

// Nothing checks for a leader already present; inserted twice, it would be counted twice by
// LeadersCrossed.
void ObstacleIndex::InsertLeader(size_t k) {
    if (shapes_[k].kind == ShapeKind::Leader) leaderTree_.insert({ToBox(SegmentRect(shapes_[k].a, shapes_[k].b)), k});
}

// Does the shape touch the rectangle (a text's box, its line's ink, a circle's line)?
bool ObstacleIndex::ShapeHitsRect(const Shape& s, const Rect& r) const {
    if (s.kind == ShapeKind::Text) return Overlap(r, s.box);
    if (s.kind == ShapeKind::Disc) return RectTouchesCircle(r, s.centre, s.radius);
    if (s.kind == ShapeKind::Arc) {
        // Arcs are tested by their chords, made at the first question that reaches them. The kinds
        // left after this branch are all plain segments.
        ChordsOf(s);
        for (uint32_t k = 0; k < s.chords; ++k)
            if (SegmentHitsRect(arcPoints_[s.firstPoint + k], arcPoints_[s.firstPoint + k + 1], r)) return true;
        return false;
    }
    return SegmentHitsRect(s.a, s.b, r);
}

bool ObstacleIndex::OutsideHits(const Rect& r) const {
    for (size_t i : outside_)
        if (ShapeHitsRect(shapes_[i], r)) return true;
    return false;
}

std::vector<Rect> ObstacleIndex::OutsideBoxes(const Rect& r) const {
    std::vector<Rect> out;
    for (size_t i : outside_) {
        const Shape& s = shapes_[i];
        if (!ShapeHitsRect(s, r)) continue;
        if (s.kind == ShapeKind::Text) out.push_back(s.box);
        else if (s.kind == ShapeKind::Disc || s.kind == ShapeKind::Arc)
            out.push_back({s.centre.x - s.radius, s.centre.y - s.radius, s.centre.x + s.radius, s.centre.y + s.radius});
        else out.push_back(SegmentRect(s.a, s.b));
    }
    return out;
}

bool ObstacleIndex::PartGeometryHits(const Rect& r, bool outsideOnly) const {
    const auto part = [](const Shape& s) {
        return s.kind == ShapeKind::Outline || s.kind == ShapeKind::Arc || s.kind == ShapeKind::Disc;
    };
    if (outsideOnly) {
        for (size_t i : outside_)
            if (part(shapes_[i]) && ShapeHitsRect(shapes_[i], r)) return true;
        return false;
    }
    // This index is shared with AnyHits, and whichever is asked first makes it. It draws on the
    // pending lists, so the first question must come before Build, and shapes added after that
    // question are not in it.
    if (!everything_) {
        std::vector<Indexed> all;
        for (const auto& pending : pending_) all.insert(all.end(), pending.begin(), pending.end());
        everything_.emplace(all);
    }
    bool hit = false;
    everything_->query(bgi::intersects(ToBox(r)), boost::make_function_output_iterator([&](const Indexed& v) {
        if (!hit && part(shapes_[v.second])) hit = ShapeHitsRect(shapes_[v.second], r);
    }));
    return hit;
}

bool ObstacleIndex::AnyHits(const Rect& grown, FigPoint a, FigPoint b) const {
    if (!everything_) {
        // Everything added so far, in one index, made when a first dimension must move.
        std::vector<Indexed> all;
        for (const auto& pending : pending_) all.insert(all.end(), pending.begin(), pending.end());
        everything_.emplace(all);
    }
    const Rect line = SegmentRect(a, b);
    // One search box spans both the text's rectangle and its line, so a single query finds the
    // candidates for both tests. The rectangle is then tested against every kind, the line only
    // against texts.
    const Rect near{std::min(grown.x0, line.x0), std::min(grown.y0, line.y0), std::max(grown.x1, line.x1),
                    std::max(grown.y1, line.y1)};
    bool hit = false;
    everything_->query(bgi::intersects(ToBox(near)), boost::make_function_output_iterator([&](const Indexed& v) {
        if (hit) return;
        const Shape& s = shapes_[v.second];
        hit = ShapeHitsRect(s, grown) || (s.kind == ShapeKind::Text && SegmentHitsRect(a, b, s.box));
    }));
    return hit;
}

bool ObstacleIndex::AnyTouches(const Rect& grown) const {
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
                // The chord's own box is tested first, so an arc answers as if each chord were
                // indexed by itself.
                hit = bg::intersects(ToBox(SegmentRect(a, b)), grownBox) && SegmentHitsRect(a, b, grown);
            }
        } else hit = SegmentHitsRect(s.a, s.b, grown);
    };
    for (const Tree t : {kTexts, kLinesOnly}) {
        trees_[t].query(bgi::intersects(grownBox), boost::make_function_output_iterator(touches));
        if (hit) return true;
    }
    // The comma runs the test and then hands the hit flag back to the grid as the visitor's
    // answer.
    crossingGrid_.QueryBox(grownBox, [&](const Indexed& v) { return touches(v), hit; });
    if (hit) return true;
    crossingOutsideGrid_.query(bgi::intersects(grownBox), boost::make_function_output_iterator(touches));
    return hit;
}

bool ObstacleIndex::LineHits(const Rect& r) const {
    bool hit = false;
    trees_[kLinesOnly].query(bgi::intersects(ToBox(r)), boost::make_function_output_iterator([&](const Indexed& v) {
        if (!hit) hit = SegmentHitsRect(shapes_[v.second].a, shapes_[v.second].b, r);
    }));
    return hit;
}

bool ObstacleIndex::TextOnSegment(FigPoint a, FigPoint b) const {
    bool hit = false;
    trees_[kTexts].query(bgi::intersects(ToSegment(a, b)), boost::make_function_output_iterator([&](const Indexed& v) {
        if (hit) return;
        hit = SegmentHitsRect(a, b, shapes_[v.second].box);
    }));
    return hit;
}

// The tree compares boxes only, so each candidate is tested again for a real crossing. It must
// hold segment shapes alone, as a and b are read without a look at the kind.
int ObstacleIndex::CrossedIn(const RTree& tree, FigPoint a, FigPoint b) const {
    int crossed = 0;
    tree.query(bgi::intersects(ToSegment(a, b)), boost::make_function_output_iterator([&](const Indexed& v) {
        const Shape& s = shapes_[v.second];
        if (Crossing(a, b, s.a, s.b) > 0.0) ++crossed;
    }));
    return crossed;
}

int ObstacleIndex::LinesCrossed(FigPoint a, FigPoint b) const { return CrossedIn(trees_[kLinesOnly], a, b); }

int ObstacleIndex::LeadersCrossed(FigPoint a, FigPoint b) const { return CrossedIn(leaderTree_, a, b); }

int ObstacleIndex::LinesNear(FigPoint a, FigPoint b, double near) const {
    int lines = 0;
    const Rect box = Grown(SegmentRect(a, b), near);
    trees_[kLinesOnly].query(bgi::intersects(ToBox(box)), boost::make_function_output_iterator([&](const Indexed& v) {
        const Shape& s = shapes_[v.second];
        // Two segments that do not cross are closest at an end of one of them, so the crossing
        // test and the four end tests together cover every way of coming within the distance.
        if (Crossing(a, b, s.a, s.b) > 0.0 || SegmentWithin(s.a, a, b, near) || SegmentWithin(s.b, a, b, near) ||
            SegmentWithin(a, s.a, s.b, near) || SegmentWithin(b, s.a, s.b, near))
            ++lines;
    }));
    return lines;
}

// Appends to out without clearing it, and an owner with two leaders crossed appears twice.
void ObstacleIndex::LeaderOwnersCrossed(FigPoint a, FigPoint b, size_t self, std::vector<size_t>& out) const {
    leaderTree_.query(bgi::intersects(ToSegment(a, b)), boost::make_function_output_iterator([&](const Indexed& v) {
        const Shape& s = shapes_[v.second];
        if (s.owner != self && Crossing(a, b, s.a, s.b) > 0.0) out.push_back(s.owner);
    }));
}

// Returns a weighted count: two outline edges, one circle and one leader give 2 + 4 + 0.25 = 6.25.
// Once the cost so far reaches beat, the grid walk may stop, so the result is then only a lower
// bound, enough to reject the candidate but not to compare losers.
double ObstacleIndex::LeaderCrossings(FigPoint feature, FigPoint text, FigPoint own, double base,
                                      double beat) const {
    const double length = Dist(feature, text);
    if (length < 1e-9) return 0.0;
    // A fraction of the leader's length, as Crossing measures along it. Height 3 and length 30
    // give 0.15 / 30 = 0.005; from height 10 on, the skipped stretch stays at 0.5.
    const double skip = std::min(0.5, 0.05 * height_) / length;  // the start touches its feature
    double outline = 0.0, circles = 0.0, leaders = 0.0;
    const double near = 0.05 * height_;
    // What the shape adds to the count: 1 for an outline edge, 2 for a circle, 3 for a
    // leader, 0 for nothing.
    const auto edgeMeets = [&](FigPoint a, FigPoint b) { return MeetsEdge(feature, text, a, b, skip, near) ? 1 : 0; };
    const auto meets = [&](const Shape& s) {
        if (s.kind == ShapeKind::Disc) {
            // The circle the leader belongs to is known by its centre, so circles concentric with
            // it are not counted either.
            if (Within(s.centre, own, 1e-6)) return 0;
            return MeetsDisc(feature, text, s.centre, s.radius) ? 2 : 0;
        }
        if (s.kind == ShapeKind::Leader) return Crossing(feature, text, s.a, s.b) > skip ? 3 : 0;
        if (s.kind != ShapeKind::Outline) return 0;
        return edgeMeets(s.a, s.b);
    };
    const auto add = [&](int what) {
        if (what == 1) outline += 1.0;
        else if (what == 2) circles += 1.0;
        else if (what == 3) leaders += 1.0;
    };
    const BSegment leader = ToSegment(feature, text);
    // The counts only grow, so a candidate that has reached beat cannot win again by looking
    // further.
    const auto lost = [&] { return kBig * (outline + 4.0 * circles + 0.25 * leaders) + base >= beat; };
    // An arc's chords count one by one, each as an outline edge whose own box the leader
    // touches.
    const auto addArc = [&](const Shape& s, bool stopWhenLost) {
        // An arc whose whole circle is clear of the leader is dropped before its chords are made.
        if (CircleClearOfLeader(feature, text, length, s.centre, s.radius, near)) return false;
        ChordsOf(s);
        // The pointer is taken after ChordsOf, since adding points may move the array; it must not
        // be kept across another call that makes chords.
        return ForChordsMet(feature, text, length, &arcPoints_[s.firstPoint], s.chords, s.centre, s.radius, skip,
                            near, [&](uint32_t k) {
                                const FigPoint a = arcPoints_[s.firstPoint + k], b = arcPoints_[s.firstPoint + k + 1];
                                if (!bg::intersects(ToBox(SegmentRect(a, b)), leader)) return false;
                                outline += 1.0;
                                return stopWhenLost && lost();
                            });
    };
    crossingOutsideGrid_.query(bgi::intersects(leader), boost::make_function_output_iterator([&](const Indexed& v) {
        const Shape& s = shapes_[v.second];
        // This query visits all its candidates in any case, so arcs here are counted in full
        // without the early stop.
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

// UINT32_MAX means not made yet. The n + 1 points lie one after another, chord k running from
// point k to k + 1. Const questions write to this store, so questions to one index must not run in
// parallel.
void ObstacleIndex::ChordsOf(const Shape& s) const {
    if (s.firstPoint != UINT32_MAX) return;
    s.firstPoint = static_cast<uint32_t>(arcPoints_.size());
    const int n = static_cast<int>(s.chords);
    for (int k = 0; k <= n; ++k) {
        const double a = s.from + s.sweep * k / n;
        arcPoints_.push_back({s.centre.x + s.radius * std::cos(a), s.centre.y + s.radius * std::sin(a)});
    }
}

int ObstacleIndex::ChordCount(double r, double sweep) const {
    // One chord even for an unusable radius, so that loops and firstPoint + 1 stay valid.
    if (!(r > 0.0) || !std::isfinite(r)) return 1;
    // Chords aim at half a text height each. Height 5, radius 10 and a full turn give 62.8 / 2.5,
    // rounded up to 26; radius 1 gives 3, raised to 4, and radius 100 gives 252, cut to 48.
    const double n = std::ceil(sweep * r / (0.5 * height_));
    return BoundedInt(n, 4, 48);
}

}  // namespace arrange
