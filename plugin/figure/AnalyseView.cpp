// The analysis of one view: its segments become the collector's points, the view's centre line
// and the collections of holes, diameters, radii and chamfers. A segment plays one of three
// roles by its host attributes: hole (0), centre line (5) or contour (anything else of type 0).
// The options of the settings record decide which points are offered and what is collected.
#include "figure/FeatureCollections.h"
#include "figure/HoleCollection.h"
#include "figure/VxStFigArea.h"
#include "figure/VxStFigDimCoord.h"
#include "settings/DimSettings.h"

#include <cmath>
#include <memory>

namespace {

constexpr int32_t kHoleAttribute = 0;
constexpr int32_t kCentreLineAttribute = 5;

bool SegmentHasAttribute(int32_t segment, int32_t attribute) {
    return VexSgmHasAttribute(segment, attribute) > 0;
}

bool ReadFigure(int32_t ownerId, int32_t elementId, VexFigure& figure) {
    return VexFigGetFigure(HostIdPair{ownerId, elementId}, &figure) == 0;
}

bool OnBoxEdge(const VxStFigDimCoord& c, double x, double y) {
    return SameCoord(x, c.MinX()) || SameCoord(x, c.MaxX()) || SameCoord(y, c.MinY()) ||
           SameCoord(y, c.MaxY());
}

struct ViewTargets {
    VxStFigDimCoord& coord;
    VxStFigRadiusStack& radii;
    VxStFigDiameterStack& diameters;
    VxStFigChamferStack& chamfers;
    VxStFigHoleStack& holes;
    VxStFigHoleDimDecimal& holeDecimals;
};

// A hole offers only its centre, whatever its elements are.
void AnalyseHole(const ViewTargets& t, int32_t s, int32_t o) {
    const DimSettings& opt = gDimSettings;
    if (!opt.mIsNonDimHoleCenter) {
        if (auto centre = HoleCenter(HostIdPair{o, s})) {
            t.coord.AddPoint(*centre, VexSgmGetHeadElementId(s), o);
            AddHoleCenter(t.holeDecimals, *centre, HostIdPair{o, s});
        }
    }
    if (opt.mIsHoleDim) AddHole(t.holes, std::make_unique<VxStFigHoleNode>(s, o));
}

// The centre line's angle in degrees: exactly 90 or 0 when it runs along an axis in either
// direction, else its direction from the first end point.
double CentreLineAngle(FigPoint p1, FigPoint p2) {
    const double toDegrees = 180.0 / Pi();
    const double a1 = DirectionAngle(p1, p2) * toDegrees;
    const double a2 = DirectionAngle(p2, p1) * toDegrees;
    if (std::fabs(a1 - 90.0) < kCoordTolerance || std::fabs(a2 - 90.0) < kCoordTolerance)
        return 90.0;
    if (std::fabs(a1) < kCoordTolerance || std::fabs(a2) < kCoordTolerance) return 0.0;
    return a1;
}

// Only the first element of a centre-line segment counts; a later centre line overwrites.
void AnalyseCentreLine(const ViewTargets& t, int32_t s, int32_t o) {
    const int32_t e = VexSgmGetHeadElementId(s);
    if (e == -1) return;
    VexFigure f{};
    if (!ReadFigure(o, e, f)) return;
    const FigPoint p1{f.u.line.x1, f.u.line.y1};
    const FigPoint p2{f.u.line.x2, f.u.line.y2};
    t.coord.mCenterLine.present = true;
    t.coord.mCenterLine.angle = CentreLineAngle(p1, p2);
    t.coord.mCenterLine.point = p1;
    if (!gDimSettings.mIsNonDimCenterLine) {
        t.coord.AddPoint(p1, e, o);
        t.coord.AddPoint(p2, e, o);
    }
}

void AnalyseLine(const ViewTargets& t, const VexFigure& f, int32_t e, int32_t o) {
    const FigPoint ends[2] = {{f.u.line.x1, f.u.line.y1}, {f.u.line.x2, f.u.line.y2}};
    for (const FigPoint& p : ends)
        if (!gDimSettings.mIsNonDimLinePoint || OnBoxEdge(t.coord, p.x, p.y))
            t.coord.AddPoint(p, e, o);
}

// A circle whose box is the view's box may be the view's round outline (see KeepRoundOutline).
void NoteRoundOutline(VxStFigDimCoord& c, const VexFigure& f, int32_t e, int32_t o) {
    const double cx = f.u.circle.cx, cy = f.u.circle.cy, r = f.u.circle.r;
    if (SameCoord(cx - r, c.MinX()) && SameCoord(cx + r, c.MaxX()) && SameCoord(cy - r, c.MinY()) &&
        SameCoord(cy + r, c.MaxY()) && (!c.mRoundOutline.present || r > c.mRoundOutline.radius))
        c.mRoundOutline = RoundOutlineRecord{true, FigPoint{cx, cy}, r, e, o};
}

void AnalyseCircle(const ViewTargets& t, const VexFigure& f, int32_t e, int32_t o) {
    NoteRoundOutline(t.coord, f, e, o);
    if (!gDimSettings.mIsNonDimCircleCenter)
        t.coord.AddPoint(FigPoint{f.u.circle.cx, f.u.circle.cy}, e, o);
    if (gDimSettings.mIsCircleDim)
        AddDiameter(t.diameters, std::make_unique<VxStFigDiameterNode>(e, o));
}

bool IsArcElement(int32_t ownerId, int32_t elementId) {
    if (elementId == -1) return false;
    VexFigure f{};
    return ReadFigure(ownerId, elementId, f) && f.kind == VEX_FIG_ARC;
}

// An arc's end point where it meets another arc is a tangent point of a smooth curve, not a
// corner worth measuring; so each end is offered only when the neighbour there is no arc.
void AddArcEnds(const ViewTargets& t, const VexFigure& f, int32_t e, int32_t o) {
    bool prevIsArc = false;
    bool nextIsArc = false;
    const int32_t segment = VexElmGetSegment(e);
    if (VexSgmGetElementCount(segment) > 1) {
        const bool closed = VexFigIsClosed(segment) > 0;
        int32_t next = VexElmGetNextElementId(e);
        if (next == -1 && closed) next = VexSgmGetHeadElementId(segment);
        int32_t prev = VexElmGetPrevElementId(e);
        if (prev == -1 && closed) prev = VexSgmGetTailElementId(segment);
        prevIsArc = IsArcElement(o, prev);
        nextIsArc = IsArcElement(o, next);
    }
    if (!prevIsArc) t.coord.AddPoint(FigPoint{f.u.arc.sx, f.u.arc.sy}, e, o);
    if (!nextIsArc) t.coord.AddPoint(FigPoint{f.u.arc.ex, f.u.arc.ey}, e, o);
}

// An axis extreme of the arc's circle counts only when it is on the arc and on the box edge of
// its own side: that is where the arc bulges out to the view's extent.
void AddArcExtremes(const ViewTargets& t, const VexFigure& f, int32_t e, int32_t o) {
    const VxStFigDimCoord& c = t.coord;
    const double cx = f.u.arc.cx, cy = f.u.arc.cy, r = f.u.arc.r;
    struct Extreme {
        double x, y;
        bool onEdge;
    };
    const Extreme extremes[4] = {{cx - r, cy, SameCoord(cx - r, c.MinX())},
                                 {cx + r, cy, SameCoord(cx + r, c.MaxX())},
                                 {cx, cy - r, SameCoord(cy - r, c.MinY())},
                                 {cx, cy + r, SameCoord(cy + r, c.MaxY())}};
    for (const Extreme& x : extremes) {
        const double p[2] = {x.x, x.y};
        if (VexAriOnchkArc(&f, p) == 2 && x.onEdge) t.coord.AddPoint(FigPoint{x.x, x.y}, e, o);
    }
}

void AnalyseArc(const ViewTargets& t, const VexFigure& f, int32_t e, int32_t o) {
    const DimSettings& opt = gDimSettings;
    if (!opt.mIsNonDimArcCenter) t.coord.AddPoint(FigPoint{f.u.arc.cx, f.u.arc.cy}, e, o);
    if (!opt.mIsNonDimBetweenArc) AddArcEnds(t, f, e, o);
    if (opt.mIsArcDim) AddRadius(t.radii, e, o);
    AddArcExtremes(t, f, e, o);
}

void AnalyseContour(const ViewTargets& t, int32_t s, int32_t o) {
    for (int32_t e = VexSgmGetHeadElementId(s); e != -1; e = VexElmGetNextElementId(e)) {
        VexFigure f{};
        if (!ReadFigure(o, e, f)) continue;
        switch (f.kind) {
        case VEX_FIG_LINE: AnalyseLine(t, f, e, o); break;
        case VEX_FIG_CIRCLE: AnalyseCircle(t, f, e, o); break;
        case VEX_FIG_ARC: AnalyseArc(t, f, e, o); break;
        case VEX_FIG_FILLET:
            if (gDimSettings.mIsFilletDim) AddRadius(t.radii, e, o);
            break;
        case VEX_FIG_CHAMFER:
            if (gDimSettings.mIsChamferDim)
                AddChamfer(t.chamfers, std::make_unique<VxStFigChamferNode>(e, o));
            break;
        default: break;
        }
    }
}

bool InsideCircle(const RoundOutlineRecord& round, const CoordPoint& p) {
    return std::hypot(p.x - round.centre.x, p.y - round.centre.y) <= round.radius + kCoordTolerance;
}

// The circle is the view's outline only when every point the view offered lies within it (a
// square plate's corners stand outside a circle drawn in it). Without a diameter callout to
// carry the size, the circle's four axis extremes are offered so the overall size is its own.
void KeepRoundOutline(VxStFigDimCoord& c) {
    RoundOutlineRecord& round = c.mRoundOutline;
    if (!round.present) return;
    for (const PointList* list : {&c.mUpList, &c.mDownList, &c.mLeftList, &c.mRightList})
        for (int32_t i = 1; i <= list->count; ++i)
            if (!InsideCircle(round, list->slots[i])) {
                round.present = false;
                return;
            }
    if (gDimSettings.mIsCircleDim) return;
    const double cx = round.centre.x, cy = round.centre.y, r = round.radius;
    for (const FigPoint p : {FigPoint{cx - r, cy}, FigPoint{cx + r, cy}, FigPoint{cx, cy - r},
                             FigPoint{cx, cy + r}})
        c.AddPoint(p, round.elementId, round.ownerId);
}

}  // namespace

bool VxStFigAreaNode::AnalyseView(VxStFigDimCoord& coord, VxStFigRadiusStack& radii,
                                  VxStFigDiameterStack& diameters, VxStFigChamferStack& chamfers,
                                  VxStFigHoleStack& holes, VxStFigHoleDimDecimal& holeDecimals) {
    for (int k = 0; k < 4; ++k) coord.mBox[k] = mBox[k];
    const ViewTargets t{coord, radii, diameters, chamfers, holes, holeDecimals};
    for (size_t i = 0; i < mSegmentIds.size() && i < mOwnerIds.size(); ++i) {
        const int32_t s = static_cast<int32_t>(mSegmentIds[i]);
        const int32_t o = static_cast<int32_t>(mOwnerIds[i]);
        if (VexSgmGetType(s) != 0) continue;
        if (SegmentHasAttribute(s, kHoleAttribute))
            AnalyseHole(t, s, o);
        else if (SegmentHasAttribute(s, kCentreLineAttribute))
            AnalyseCentreLine(t, s, o);
        else
            AnalyseContour(t, s, o);
    }
    KeepRoundOutline(coord);
    if (gDimSettings.mIsNonDimLinePoint) coord.DropEdgeMiddlePoints();
    coord.SetQuadrants();
    coord.SetLevels();
    return true;
}
