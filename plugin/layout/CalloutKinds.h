// What differs between the kinds of callout the arrangement places: where a callout's text was
// put and where its leader starts on the feature for a text at another place, the ray every
// such leader lies on, the feature's own circle and reach, and how the callout is made again
// at a new place. One small type a kind; the arrangement asks TypeOf(kind) and never the kind.
#pragma once

#include "layout/ArrangeGeometry.h"
#include "layout/MadeDims.h"

#include <cstdint>

namespace arrange {

// What a search over many places works out once for a callout: a radius callout's arc, its
// sweep and middle.
struct KnownArc {
    ArcSweep sweep;
    FigPoint middle;
};

class CalloutType {
public:
    virtual ~CalloutType() = default;
    // Where the text stands as the callout was made.
    virtual FigPoint TextPoint(const MadeCallout& c) const = 0;
    // Where the leader to a text at t starts; known, when given, is what Known worked out.
    virtual FigPoint FeaturePoint(const MadeCallout& c, FigPoint t, const KnownArc* known) const = 0;
    // Which ray the leader to t lies on: its origin and how far along it the leader starts;
    // 0 for a ray from the feature's centre, 1 from its fixed point (as FeaturePoint decides),
    // -1 for none.
    virtual int RayOf(const MadeCallout& c, FigPoint t, FigPoint& origin, double& start,
                      const KnownArc* known) const = 0;
    // The centre of the feature's own circle, which its leader leaves freely; false for none.
    virtual bool CircleCentre(const MadeCallout&, FigPoint&) const { return false; }
    // How far the feature reaches from the point its leader starts at.
    virtual double Reach(const MadeCallout&) const { return 0.0; }
    // How much further along its ray than RayOf's start a leader may begin.
    virtual double StartSpread(const MadeCallout&) const { return 0.0; }
    // What a search may work out once; false when there is nothing.
    virtual bool Known(const MadeCallout&, KnownArc&) const { return false; }
    // Creates the callout again in its segment with its text at t (the old one is deleted
    // already), with its decimals, note and layer; the new dimension, or -1.
    virtual int32_t Create(MadeCallout& c, FigPoint t) const = 0;
};

const CalloutType& TypeOf(CalloutKind kind);

}  // namespace arrange
