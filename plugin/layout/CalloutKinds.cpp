// The chamfer, radius, diameter and hole callouts as the arrangement sees them.
#include "layout/CalloutKinds.h"

#include "features/FeatureDims.h"
#include "features/FeatureSlots.h"
#include "layout/LayerRule.h"

#include <cmath>

namespace arrange {

namespace {

// The leader starts at the middle of the chamfer's line, wherever the text stands.
class ChamferCallout final : public CalloutType {
public:
    FigPoint TextPoint(const MadeCallout& c) const override { return {c.chamfer.textX, c.chamfer.textY}; }
    // The text's place is left unnamed because it has no influence: RayOf must give this same
    // midpoint as its origin, or the ray and the leader would part.
    FigPoint FeaturePoint(const MadeCallout& c, FigPoint, const KnownArc*) const override {
        const VexFigure& f = c.figure;
        return {(f.u.line.x1 + f.u.line.x2) / 2, (f.u.line.y1 + f.u.line.y2) / 2};
    }
    int RayOf(const MadeCallout& c, FigPoint, FigPoint& origin, double& start, const KnownArc*) const override {
        const VexFigure& f = c.figure;
        origin = {(f.u.line.x1 + f.u.line.x2) / 2, (f.u.line.y1 + f.u.line.y2) / 2};
        start = 0.0;
        return 1;
    }
    int32_t Create(MadeCallout& c, FigPoint t) const override {
        // The new place is written into the record before the host call, so TextPoint reports it
        // afterwards even when creation returns -1.
        c.chamfer.textX = t.x;
        c.chamfer.textY = t.y;
        const int32_t dimension = VexDimCreateChamfer(c.segment, &c.chamfer);
        // The comma joins both calls into one statement under the if, so neither runs on a
        // dimension of -1.
        if (dimension != -1) FinishCountedDim(dimension, c.count), SetNoteAfter(dimension, c);
        return dimension;
    }
};

// The leader starts on the arc toward the text, or at the arc's middle for a text outside
// its sweep.
class RadiusCallout final : public CalloutType {
public:
    FigPoint TextPoint(const MadeCallout& c) const override { return {c.radius.textX, c.radius.textY}; }
    FigPoint FeaturePoint(const MadeCallout& c, FigPoint t, const KnownArc* known) const override {
        const VexFigure& f = c.figure;
        const FigPoint c0{f.u.arc.cx, f.u.arc.cy};
        const double a = std::atan2(t.y - c0.y, t.x - c0.x);
        // A given known must come from Known for this same callout; it then yields the same point
        // as the line below without working out the arc's sweep again for each place tried.
        if (known) return InSweep(known->sweep, a) ? OnCircle(c0, f.u.arc.r, t) : known->middle;
        return InSweep(f, a) ? OnCircle(c0, f.u.arc.r, t) : ArcMiddle(f);
    }
    int RayOf(const MadeCallout& c, FigPoint t, FigPoint& origin, double& start,
              const KnownArc* known) const override {
        const VexFigure& f = c.figure;
        const FigPoint c0{f.u.arc.cx, f.u.arc.cy};
        const double a = std::atan2(t.y - c0.y, t.x - c0.x);
        // This test has to match the one in FeaturePoint. With centre (0,0), radius 5 and an arc
        // from 0 to 90 degrees, a text at (0,10) gives a ray from the centre starting 5 along it,
        // at (0,5). A text at (-10,0) lies at 180 degrees, outside the sweep, so the ray starts at
        // the arc's middle, about (3.54,3.54), with start 0.
        if (known ? InSweep(known->sweep, a) : InSweep(f, a)) {
            origin = c0;
            start = f.u.arc.r;
            return 0;
        }
        origin = known ? known->middle : ArcMiddle(f);
        start = 0.0;
        return 1;
    }
    // No point of the full circle is further from a point on it than the diameter, however short
    // the arc itself is.
    double Reach(const MadeCallout& c) const override { return 2.0 * c.figure.u.arc.r; }
    bool Known(const MadeCallout& c, KnownArc& known) const override {
        const ArcSweep arc = SweepOf(c.figure);
        known = {arc, ArcMiddle(c.figure, arc)};
        return true;
    }
    int32_t Create(MadeCallout& c, FigPoint t) const override {
        c.radius.textX = t.x;
        c.radius.textY = t.y;
        const int32_t dimension = VexDimCreateRadius(c.segment, &c.radius);
        if (dimension != -1) FinishCountedDim(dimension, c.count), SetNoteAfter(dimension, c);
        return dimension;
    }
};

// A circle's or a hole's callout: the leader starts on the circle toward the text.
class CircleCallout : public CalloutType {
public:
    // CircleCentre's result is not checked here or in RayOf, so a class derived from this one must
    // always set the centre.
    FigPoint FeaturePoint(const MadeCallout& c, FigPoint t, const KnownArc*) const override {
        FigPoint centre;
        CircleCentre(c, centre);
        return OnCircle(centre, RadiusOf(c), t);
    }
    int RayOf(const MadeCallout& c, FigPoint, FigPoint& origin, double& start, const KnownArc*) const override {
        CircleCentre(c, origin);
        start = RadiusOf(c);
        return 0;
    }
    double Reach(const MadeCallout& c) const override { return 2.0 * RadiusOf(c); }

protected:
    // Supplies the one radius that FeaturePoint, RayOf and Reach share, so the three cannot
    // disagree.
    virtual double RadiusOf(const MadeCallout& c) const = 0;
};

// The geometry is read from the circle figure, while the text's place and the host call use the
// radius record.
class DiameterCallout final : public CircleCallout {
public:
    FigPoint TextPoint(const MadeCallout& c) const override { return {c.radius.textX, c.radius.textY}; }
    bool CircleCentre(const MadeCallout& c, FigPoint& centre) const override {
        centre = {c.figure.u.circle.cx, c.figure.u.circle.cy};
        return true;
    }
    int32_t Create(MadeCallout& c, FigPoint t) const override {
        c.radius.textX = t.x;
        c.radius.textY = t.y;
        const int32_t dimension = VexDimCreateDiameter(c.segment, &c.radius);
        if (dimension != -1) FinishCountedDim(dimension, c.count), SetNoteAfter(dimension, c);
        return dimension;
    }

private:
    double RadiusOf(const MadeCallout& c) const override { return c.figure.u.circle.r; }
};

// The hole's text carries the marker while the callout is made, as when it was first made.
class HoleCallout final : public CircleCallout {
public:
    FigPoint TextPoint(const MadeCallout& c) const override { return {c.hole.textX, c.hole.textY}; }
    bool CircleCentre(const MadeCallout& c, FigPoint& centre) const override {
        centre = c.holeCentre;
        return true;
    }
    int32_t Create(MadeCallout& c, FigPoint t) const override {
        // The start depends on the text's direction, so the one stored for the former place no
        // longer fits. With centre (0,0) and radius 3, a text at (0,10) moves it to (0,3).
        const FigPoint start = OnCircle(c.holeCentre, c.holeRadius, t);
        c.hole.startX = start.x;
        c.hole.startY = start.y;
        c.hole.textX = t.x;
        c.hole.textY = t.y;
        if (c.holeGroup) AddHoleMarker(*c.holeGroup);
        const int32_t dimension = VexDimCreateHoleDim(c.segment, &c.hole);
        // The marker is removed before the result is looked at, so a failed creation does not
        // leave it on the group.
        if (c.holeGroup) RemoveHoleMarker(*c.holeGroup);
        if (dimension != -1) ApplyLayerRule(dimension), SetNoteAfter(dimension, c);
        return dimension;
    }

private:
    double RadiusOf(const MadeCallout& c) const override { return c.holeRadius; }
};

// A slot's, window's or notch's size: the leader is aimed at the feature's middle and starts
// where it last leaves the feature, so it neither runs along nor across the feature itself.
class NoteCallout final : public CalloutType {
public:
    FigPoint TextPoint(const MadeCallout& c) const override { return {c.note.textX, c.note.textY}; }
    FigPoint FeaturePoint(const MadeCallout& c, FigPoint t, const KnownArc*) const override {
        return NoteLeaderStart(c, t);
    }
    int RayOf(const MadeCallout& c, FigPoint, FigPoint& origin, double& start, const KnownArc*) const override {
        // Origin and start stay unset here, so a caller must test for -1 before reading them.
        if (!c.aimed) return -1;
        origin = c.aim;
        start = c.inner;
        return 0;
    }
    double Reach(const MadeCallout& c) const override { return c.reach; }
    // With inner 2 and outer 5, RayOf reports a start of 2 and the spread is 3, so the leader may
    // begin anywhere from 2 to 5 along the ray.
    double StartSpread(const MadeCallout& c) const override { return c.aimed ? c.outer - c.inner : 0.0; }
    int32_t Create(MadeCallout& c, FigPoint t) const override {
        // This is the same calculation FeaturePoint uses, so the leader made is the one the
        // arrangement judged.
        const FigPoint start = NoteLeaderStart(c, t);
        c.note.startX = start.x;
        c.note.startY = start.y;
        c.note.textX = t.x;
        c.note.textY = t.y;
        return CreateNoteCallout(c);
    }
};

// The types hold no data of their own, everything comes from the MadeCallout passed in, so one
// constant object a kind serves all callouts and TypeOf can hand out references that outlive the
// call.
const ChamferCallout kChamfer;
const RadiusCallout kRadius;
const DiameterCallout kDiameter;
const HoleCallout kHole;
const NoteCallout kNote;

}  // namespace

const CalloutType& TypeOf(CalloutKind kind) {
    switch (kind) {
    case CalloutKind::Chamfer: return kChamfer;
    case CalloutKind::Radius: return kRadius;
    case CalloutKind::Diameter: return kDiameter;
    case CalloutKind::Note: return kNote;
    // Hole leaves the switch to reach the final return, which also catches a value without a case:
    // a new kind would be handled as a hole until it gets its own line here.
    case CalloutKind::Hole: break;
    }
    return kHole;
}

}  // namespace arrange
