// Arranging the callout texts of a run. Everything that takes room is kept in the obstacle
// index (ObstacleIndex.h): the outline elements of the picked views, what the drawing shows
// around them, the dimension and extension lines, the texts of the linear and ordinate
// dimensions, and each callout's text, shoulder and leader once it has its place. A callout
// keeps its place when its text touches nothing and its leader crosses neither the outline nor
// another feature's circle; otherwise the places on its side of the view are tried ring by
// ring around it, at the frame's line gap, and the one with the fewest crossings, then the
// shortest leader plus distance moved, is taken.
#include "layout/TextArrangement.h"

#include "figure/BoundedInt.h"
#include "layout/CalloutKinds.h"
#include "layout/CornerTrim.h"
#include "layout/LeaderGeometry.h"
#include "layout/LeaderBound.h"
#include "layout/LinearDims.h"
#include "layout/ObstacleIndex.h"
#include "layout/Untangling.h"
#include "settings/DimSettings.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <limits>
#include <utility>

using namespace arrange;
using namespace leaders;

namespace {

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

// The host's text height on the drawing, and the gaps that follow from it.
Metrics MetricsOfHost() {
    Metrics m;
    double scale = 1.0;
    if (VexEnvGetScale(&scale) == -1 || !(scale > 0.0) || !std::isfinite(scale)) scale = 1.0;
    const double h = VexDimGetCurrentCharHeight() / scale;
    m.height = h > 0.0 && std::isfinite(h) ? h : 2.5;
    m.gap = 0.25 * m.height;
    m.margin = 0.12 * m.height;
    return m;
}

FigPoint FeaturePoint(const MadeCallout& c, FigPoint t, const KnownArc* known = nullptr) {
    return TypeOf(c.kind).FeaturePoint(c, t, known);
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
        : made_(made), frames_(frames), m_(MetricsOfHost()), index_(m_.height) {
        for (const VxStFigDimPosition* f : frames_)
            if (f) viewBoxes_.push_back({f->MinX(), f->MinY(), f->MaxX(), f->MaxY()});
    }

    void AddOutline(const HostIdPair* picked, int32_t count) {
        std::vector<VexFigure> figures;  // one buffer for every segment's figures
        // Room for a few shapes a segment, so that the lists are not copied as they grow.
        if (count > 0) index_.Reserve(4 * static_cast<size_t>(count));
        for (int32_t i = 1; i <= count; ++i) {
            const HostIdPair seg = picked[i];
            figures.clear();
            for (int32_t e = VexSgmGetHeadElementId(seg.id); e != -1; e = VexElmGetNextElementId(e)) {
                VexFigure f{};
                if (VexFigGetFigure(HostIdPair{seg.ownerId, e}, &f) == 0) figures.push_back(f);
            }
            TrimToCorners(figures, trimEnds_);
            const bool centreLine = VexSgmHasAttribute(seg.id, 5) != 0;
            for (const VexFigure& f : figures) index_.AddFigure(f, centreLine);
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
        const size_t first = index_.Count();
        for (auto& [segment, figures] : found.parts) {
            TrimToCorners(figures, trimEnds_);
            const bool centreLine = VexSgmHasAttribute(segment, 5) != 0;
            for (const VexFigure& f : figures) index_.AddFigure(f, centreLine);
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
            if (!intoView) index_.AddText(box);
        }
        for (const VexFigure& f : found.drawn) {
            bool watermark = false;
            for (const Rect& v : viewBoxes_) watermark = watermark || IsWatermarkOver(f, m_.height, v);
            if (watermark) continue;
            index_.AddDrawn(f);
        }
        index_.MarkOutside(first);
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
        for (size_t i = 0; index_.HasOutside() && i < read.size(); ++i) {
            // Its text on what lies around, or its line on a neighbouring part's edge.
            if (!index_.OutsideHits(Grown(pictures[i].text, m_.margin)) &&
                !index_.PartGeometryHits(Grown(SegmentRect(pictures[i].lines[0][0], pictures[i].lines[0][1]), m_.margin), true))
                continue;
            DimLineData moved = data[i];
            if (MoveClear(moved, pictures, i) && VexDimAmendDimension(read[i], &moved) == 0)
                pictures[i] = LinearPictureOf(moved);
        }
        for (const LinearPicture& pic : pictures) {
            for (const auto& l : pic.lines) index_.AddSegment(ShapeKind::DimLine, l[0], l[1]);
            index_.AddText(pic.text);
            stacks_.push_back(StackOf(pic));
        }
    }

    void AddOrdinate(const MadeOrdinate& o) {
        const DimPointData& d = o.data;
        if (std::fabs(d.angle) < 45.0) {
            const double y = d.oy + d.offset;
            const double s = y >= d.py ? 1.0 : -1.0;
            const double w = TextWidthOf(ShownValue(std::fabs(d.px - d.ox), o.decimals), m_.height);
            index_.AddSegment(ShapeKind::DimLine, {d.px, d.py}, {d.px, y});
            const double y0 = y + s * m_.gap, y1 = y + s * (m_.gap + w);
            index_.AddText({d.px - m_.height / 2, std::min(y0, y1), d.px + m_.height / 2, std::max(y0, y1)});
        } else {
            const double x = d.ox - d.offset;
            const double s = x >= d.px ? 1.0 : -1.0;
            const double w = TextWidthOf(ShownValue(std::fabs(d.py - d.oy), o.decimals), m_.height);
            index_.AddSegment(ShapeKind::DimLine, {d.px, d.py}, {x, d.py});
            const double x0 = x + s * m_.gap, x1 = x + s * (m_.gap + w);
            index_.AddText({std::min(x0, x1), d.py - m_.height / 2, std::max(x0, x1), d.py + m_.height / 2});
        }
    }

    // Places every callout in the order it was made.
    ArrangeOutcome PlaceCallouts() {
        index_.Build();
        index_.BoundShapes(boundEdges_, boundDiscs_);
        ArrangeOutcome out;
        for (size_t i = 0; i < made_.callouts.size(); ++i) {
            MadeCallout& c = made_.callouts[i];
            const FigPoint given = TypeOf(c.kind).TextPoint(c);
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
            // Parts nested close on a sheet may leave no place round the view: the text goes
            // on its own part, where it touches none of the part's lines.
            if (!placed && index_.HasOutside() && SearchInside(c, found)) {
                chosen = found;
                placed = true;
            }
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
            index_.LeaderOwnersCrossed(l.first, l.second, i, out);
    }

    void Release(size_t i) override {
        for (size_t k : claimed_[i]) index_.Remove(k);
    }

    void Put(size_t i, FigPoint t) override {
        Claim(made_.callouts[i], PictureOf(made_.callouts[i], t, m_), i);
        for (size_t k : claimed_[i]) index_.InsertLeader(k);
        calloutAt_[i] = t;
    }

    bool Fits(size_t i, FigPoint t) const override { return Fits(made_.callouts[i], t); }

    double CrossingsAt(size_t i, FigPoint t) const override {
        const CalloutPicture p = PictureOf(made_.callouts[i], t, m_);
        // Other leaders across the shoulder, and dimension, extension and centre lines across
        // the leader, count as much as a leader crossed does.
        const double shoulder = 0.25 * index_.LeadersCrossed(p.text, p.shoulderEnd);
        const double lines = 0.25 * index_.LinesCrossed(p.feature, p.text);
        return Crossings(made_.callouts[i], p) + shoulder + lines;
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

    // Whether the picture is clear of everything added so far and of the run's other linear
    // dimensions: its text of every shape and line, its dimension line of every text.
    bool Clear(const LinearPicture& p, const std::vector<LinearPicture>& others, size_t self) const {
        const Rect grown = Grown(p.text, m_.margin);
        if (index_.AnyHits(grown, p.lines[0][0], p.lines[0][1])) return false;
        // The dimension line runs across no part's edge between its arrows (it would read as
        // measuring to it), nor along one.
        Rect line = SegmentRect(p.lines[0][0], p.lines[0][1]);
        const double trim = 0.5 * m_.height;
        if (line.x1 - line.x0 > line.y1 - line.y0) line.x0 += trim, line.x1 -= trim;
        else line.y0 += trim, line.y1 -= trim;
        if (line.x0 <= line.x1 && line.y0 <= line.y1 && index_.PartGeometryHits(Grown(line, m_.margin), false))
            return false;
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
        // No place beside the view (parts nested a few millimetres apart on a sheet): inside
        // the view's own box, from its edge inward, where the text touches none of its lines,
        // so that the dimension stands on its own part and not on a neighbour.
        const double depth = outward * (edge - farEdge);
        for (double at = 2.0 * m_.height; at <= depth - 2.0 * m_.height; at += step)
            if (tryAt(edge, -outward, at)) return true;
        // Then beyond whatever stands in the way, on either side: as far past it as the line
        // stood from its view.
        const double lo = across ? std::min(d.x1, d.x2) : std::min(d.y1, d.y2);
        const double hi = across ? std::max(d.x1, d.x2) : std::max(d.y1, d.y2);
        for (const auto& [from, out] : {std::pair{edge, outward}, std::pair{farEdge, -outward}}) {
            const double far = out * std::numeric_limits<double>::max() / 4;
            const Rect band = across ? Rect{lo, std::min(from, far), hi, std::max(from, far)}
                                     : Rect{std::min(from, far), lo, std::max(from, far), hi};
            std::vector<double> past;
            for (const Rect& b : index_.OutsideBoxes(band))
                past.push_back(out * ((across ? (out > 0 ? b.y1 : b.y0) : (out > 0 ? b.x1 : b.x0)) - from));
            std::sort(past.begin(), past.end());
            for (double p : past)
                for (int k = 0; k <= kMaxLineSteps; k += 4)
                    if (p > 0 && tryAt(from, out, p + distance + k * step)) return true;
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

    // The text box and shoulder touch nothing already there and stay out of every view's box.
    bool Fits(const MadeCallout& c, FigPoint t, bool inside = false) const {
        const CalloutPicture p = PictureOf(c, t, m_);
        // Half a text height apart along the line, so neighbours on one line read as two.
        Rect grown = Grown(p.box, m_.margin);
        grown.x0 -= 0.4 * m_.height;
        grown.x1 += 0.4 * m_.height;
        if (inside) {
            // On its own view: wholly within its box.
            const VxStFigDimPosition* f = FrameOf(c);
            if (!f || grown.x0 < f->MinX() || grown.x1 > f->MaxX() || grown.y0 < f->MinY() || grown.y1 > f->MaxY())
                return false;
            for (const Rect& v : viewBoxes_)
                if (Overlap(grown, v) && !(v.x0 == f->MinX() && v.y0 == f->MinY() && v.x1 == f->MaxX() && v.y1 == f->MaxY()))
                    return false;
        } else {
            for (const Rect& v : viewBoxes_)
                if (Overlap(grown, v)) return false;
        }
        for (const Rect& r : stacks_)
            if (Overlap(grown, r)) return false;
        if (index_.AnyTouches(grown)) return false;
        // The shoulder keeps off dimension and extension lines as far as the text does along
        // its line, so it neither starts on an extension line nor runs along one.
        const double clear = 0.4 * m_.height + m_.margin;
        const Rect shoulder{std::min(t.x, p.shoulderEnd.x) - clear, t.y - clear,
                            std::max(t.x, p.shoulderEnd.x) + clear, t.y + clear};
        if (index_.LineHits(shoulder)) return false;
        // Neither the shoulder nor the leader may run through another text.
        const FigPoint lines[2][2] = {{p.text, p.shoulderEnd}, {p.feature, p.text}};
        for (const auto& l : lines)
            if (index_.TextOnSegment(l[0], l[1])) return false;
        return true;
    }

    // A place on the callout's own view, near its feature, where the text fits among the view's
    // lines: rings round the feature a half text height apart, out to twenty text heights; the
    // first ring with a place gives the one whose leader crosses least.
    bool SearchInside(const MadeCallout& c, FigPoint& found) const {
        const FigPoint anchor = FeaturePoint(c, TypeOf(c.kind).TextPoint(c));
        const double step = 0.5 * m_.height;
        for (int ring = 2; ring <= 40; ++ring) {
            double best = std::numeric_limits<double>::infinity();
            for (int k = -ring; k < ring; ++k)
                for (const FigPoint d : {FigPoint{k * step, -ring * step}, FigPoint{ring * step, k * step},
                                         FigPoint{-k * step, ring * step}, FigPoint{-ring * step, -k * step}}) {
                    const FigPoint t{anchor.x + d.x, anchor.y + d.y};
                    if (!Fits(c, t, true)) continue;
                    const double cost = Crossings(c, PictureOf(c, t, m_));
                    if (cost < best) {
                        best = cost;
                        found = t;
                    }
                }
            if (std::isfinite(best)) return true;
        }
        return false;
    }

    // Outline edges the leader crosses, circles of other features it passes through (weighted
    // heavier) and leaders of other callouts it crosses (lighter).
    // With a cost to beat (base + kBig * crossings against beat) the count may stop as soon as
    // the crossings met so far lose; what it returns then loses as well.
    double Crossings(const MadeCallout& c, const CalloutPicture& p, double base = 0.0,
                     double beat = std::numeric_limits<double>::infinity()) const {
        return index_.LeaderCrossings(p.feature, p.text, OwnCentre(c), base, beat);
    }

    // The dimension, extension and centre lines the leader crosses or passes within a quarter
    // text height of (along one, or by its end, reads as crossing it), in the units of
    // Crossings: each as much as kLineCost text heights of leader, far below an outline edge.
    double LineCost(const CalloutPicture& p) const {
        const int lines = index_.LinesNear(p.feature, p.text, 0.25 * m_.height);
        return lines * kLineCost * m_.height / kBig;
    }

    // The centre of the callout's own circle, or a point far from everything.
    static FigPoint OwnCentre(const MadeCallout& c) {
        FigPoint centre;
        return TypeOf(c.kind).CircleCentre(c, centre) ? centre : FigPoint{kBig, kBig};
    }

    // Whether the circle's callout at t stands within a text height of the text of a callout
    // placed before it for a circle about the same centre; if so, across: the place mirrored
    // through that centre.
    bool Crowded(const MadeCallout& c, FigPoint t, FigPoint& across) const {
        FigPoint centre;
        if (!TypeOf(c.kind).CircleCentre(c, centre)) return false;
        const Rect near = Grown(PictureOf(c, t, m_).box, m_.height);
        bool crowded = false;
        for (size_t k = 0; k < claimed_.size() && !crowded; ++k) {
            FigPoint other;
            const MadeCallout& placed = made_.callouts[k];
            crowded = TypeOf(placed.kind).CircleCentre(placed, other) && Within(other, centre, 1e-6) &&
                      Overlap(near, index_.At(claimed_[k][0]).box);
        }
        across = {2 * centre.x - t.x, 2 * centre.y - t.y};
        return crowded;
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
        // No ring reaches further in than kMaxAlongSteps; a negative count of steps along (a
        // frame with no extent) tries no place, as any other negative count would.
        const int inward = BoundedInt(std::floor((beyond - frame->mFirstGap) / pitch + 1e-9), 0, kMaxAlongSteps);
        const double extent = side < 2 ? frame->MaxX() - frame->MinX() : frame->MaxY() - frame->MinY();
        const int alongSteps = BoundedInt(std::ceil((extent + 24 * m_.height) / pitch), -kMaxAlongSteps, kMaxAlongSteps);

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
        const CalloutType& type = TypeOf(c.kind);
        const double reachOfFeature = Dist(anchor, given) + type.Reach(c);
        const double width = TextWidthOf(c.text, m_.height);
        KnownArc arc;
        const KnownArc* known = type.Known(c, arc) ? &arc : nullptr;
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

    // Outline edges and circles the leader to t surely crosses, weighted as Crossings weighs
    // them; never more than Crossings counts. Asked only once the search has counted enough
    // places to pay for the sectors around the callout's ray.
    double SureCrossings(const MadeCallout& c, FigPoint t, const KnownArc* known = nullptr) const {
        if (static_cast<size_t>(counted_) * 512 < boundEdges_.size() + boundDiscs_.size()) return 0.0;
        FigPoint origin;
        double start = 0.0;
        const int ray = TypeOf(c.kind).RayOf(c, t, origin, start, known);
        if (ray < 0) return 0.0;
        if (!boundBuilt_[ray]) {
            bounds_[ray].Build(origin, start, std::min(0.5, 0.05 * m_.height) + TypeOf(c.kind).StartSpread(c),
                               boundEdges_, 1.0, boundDiscs_, 4.0, OwnCentre(c), places_);
            boundBuilt_[ray] = true;
        }
        return bounds_[ray].AtLeast(t);
    }

    bool Recreate(MadeCallout& c, FigPoint t) {
        if (VexElmDeleteElement(c.dimension) == -1) return false;
        const int32_t dimension = TypeOf(c.kind).Create(c, t);
        if (dimension == -1) return false;
        c.dimension = dimension;
        return true;
    }

    void Claim(const MadeCallout&, const CalloutPicture& p, size_t owner) {
        const size_t text = index_.AddText(p.box, owner);
        const size_t shoulder = index_.AddSegment(ShapeKind::Leader, p.text, p.shoulderEnd, {}, owner);
        const size_t leader = index_.AddSegment(ShapeKind::Leader, p.feature, p.text, {}, owner);
        if (claimed_.size() <= owner) claimed_.resize(owner + 1);
        claimed_[owner] = {text, shoulder, leader};
    }

    // Crossed leaders untangled once all are placed; the callouts that end elsewhere are made
    // again there.
    void Untangled(ArrangeOutcome& out) {
        calloutAt_ = placedAt_;
        std::vector<size_t> owned;
        for (const auto& shapes : claimed_) owned.insert(owned.end(), shapes.begin(), shapes.end());
        index_.IndexLeaders(owned);
        Untangle(*this, kUntangleRounds, kUntangleTriesPerCallout * Count(), made_.complete);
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
    ObstacleIndex index_;
    std::vector<Rect> viewBoxes_;
    std::vector<Rect> stacks_;  // between the linear dimensions' lines and what they measure
    std::vector<FigPoint> trimEnds_;  // the corner trim's room, kept from segment to segment
    // The outline's edges and circles for the bound on a callout's crossings, and the bounds of
    // the callout being placed (one per ray its leaders may lie on), made when first asked.
    std::vector<LeaderBound::Edge> boundEdges_;
    std::vector<LeaderBound::Disc> boundDiscs_;
    mutable LeaderBound bounds_[2];
    mutable bool boundBuilt_[2] = {false, false};
    mutable long counted_ = 0;
    mutable FigPoint places_[4];
    // Each callout's place as the slots gave it, as first placed, and as the untangling
    // leaves it; the shapes it claims (text, shoulder, leader), and whether it found a place.
    std::vector<FigPoint> givenAt_, placedAt_, calloutAt_;
    std::vector<std::array<size_t, 3>> claimed_;
    std::vector<char> movable_;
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
