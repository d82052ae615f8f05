// Everything that takes room where callout texts are arranged, as shapes in spatial indexes:
// the outline of the picked views (arcs as runs of short chords, circles as discs), what the
// drawing shows around them, the dimension and extension lines, the texts of the dimensions
// and each callout's text, shoulder and leader once it has its place. Texts, the lines a
// leader may cross and the lines texts only keep off are indexed apart: a leader's queries look
// at texts or at crossable lines, never at the rest. The crossable ones are held in a grid
// walked along each leader, the long ones and the callouts' leaders in an index beside it.
//
// Shapes added before Build are packed into their indexes at once; those added later (the
// callouts' own) are inserted one by one and may be removed again.
#pragma once

#include "layout/ArrangeGeometry.h"
#include "layout/LeaderBound.h"
#include "layout/SegmentGrid.h"

#include <boost/geometry/index/rtree.hpp>

#include <cstdint>
#include <optional>
#include <vector>

namespace arrange {

// Disc: a full circle, its line for texts and its inside for leaders. Arc: an arc of the
// outline as its run of chords, each counting as an outline edge of its own.
enum class ShapeKind { Outline, Arc, Disc, DimLine, Text, Leader };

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

// What one crossing costs against a unit of leader length: any crossing outweighs any length.
inline constexpr double kBig = 1e6;

class ObstacleIndex {
public:
    // height: the text height, which sets how finely arcs are cut into chords.
    explicit ObstacleIndex(double height) : height_(height) {}

    // Room for so many more shapes, most of them crossable, so that the lists are not copied
    // as they grow.
    void Reserve(size_t room);

    // Each returns the new shape's number.
    size_t AddSegment(ShapeKind kind, FigPoint a, FigPoint b, FigPoint centre = {}, size_t owner = SIZE_MAX);
    size_t AddText(const Rect& r, size_t owner = SIZE_MAX);
    // An element of the outline (a centre line's: a line texts keep off, leaders may cross).
    void AddFigure(const VexFigure& f, bool centreLine);
    // A line, arc or circle the drawing shows is a line texts keep off; a drawn text a text.
    void AddDrawn(const VexFigure& f);

    size_t Count() const { return shapes_.size(); }
    const Shape& At(size_t k) const { return shapes_[k]; }
    // The shapes from first on lie around the pick, not in it.
    void MarkOutside(size_t first);
    bool HasOutside() const { return !outside_.empty(); }

    // Packs everything added so far into the indexes.
    void Build();
    // The outline's edges and circles, for the bound on a leader's crossings.
    void BoundShapes(std::vector<LeaderBound::Edge>& edges, std::vector<LeaderBound::Disc>& discs) const;
    // A shape added after Build, taken out of every index it went into.
    void Remove(size_t k);
    // The callouts' leaders and shoulders alone, for the crossings among them: packed from these
    // shapes, then kept as they are inserted and removed.
    void IndexLeaders(const std::vector<size_t>& shapes);
    void InsertLeader(size_t k);

    // Whether a shape from around the pick touches the rectangle.
    bool OutsideHits(const Rect& r) const;
    // The boxes of the shapes from around the pick that touch the rectangle.
    std::vector<Rect> OutsideBoxes(const Rect& r) const;
    // Whether an edge, arc or circle of part geometry touches the rectangle: of a neighbouring
    // part only, or of any part, the picked one's included.
    bool PartGeometryHits(const Rect& r, bool outsideOnly) const;
    // Whether anything added before the first such question (one index of everything, made
    // then) touches the grown text box, or a text the dimension line from a to b.
    bool AnyHits(const Rect& grown, FigPoint a, FigPoint b) const;
    // Whether a text, a line, a circle's line or a chord of an arc touches the box.
    bool AnyTouches(const Rect& grown) const;
    // Whether a line texts keep off touches the rectangle.
    bool LineHits(const Rect& r) const;
    // Whether the segment runs through a text.
    bool TextOnSegment(FigPoint a, FigPoint b) const;
    // How many of the lines texts keep off, or of the callouts' leaders, the segment crosses.
    int LinesCrossed(FigPoint a, FigPoint b) const;
    int LeadersCrossed(FigPoint a, FigPoint b) const;
    // The lines texts keep off that the segment crosses or passes within near of.
    int LinesNear(FigPoint a, FigPoint b, double near) const;
    // The owners of the callouts' leaders and shoulders the segment crosses, but self's.
    void LeaderOwnersCrossed(FigPoint a, FigPoint b, size_t self, std::vector<size_t>& out) const;
    // Outline edges the leader from feature to text crosses, circles of other features it
    // passes through (those about own are its own; weighted heavier) and leaders of other
    // callouts it crosses (lighter). With a cost to beat (base + kBig * crossings against beat)
    // the count may stop as soon as the crossings met so far lose; what it returns then loses
    // as well.
    double LeaderCrossings(FigPoint feature, FigPoint text, FigPoint own, double base, double beat) const;

private:
    enum Tree { kTexts, kCrossable, kLinesOnly, kTreeCount };
    using RTree = boost::geometry::index::rtree<Indexed, boost::geometry::index::quadratic<16>>;

    static Tree TreeOf(ShapeKind kind);
    void AddShape(const Shape& s, const BBox& box);
    bool ShapeHitsRect(const Shape& s, const Rect& r) const;
    int CrossedIn(const RTree& tree, FigPoint a, FigPoint b) const;
    // The chord ends of an arc shape, each shared by two chords, made on first use.
    void ChordsOf(const Shape& s) const;
    int ChordCount(double r, double sweep) const;

    double height_;
    std::vector<Shape> shapes_;
    std::vector<size_t> outside_;  // the shapes from around the pick
    bool built_ = false;
    std::vector<Indexed> pending_[kTreeCount];
    RTree trees_[kTreeCount];  // the crossable one stays empty
    SegmentGrid crossingGrid_;
    RTree crossingOutsideGrid_;
    RTree leaderTree_;
    // Made when first needed: the index of everything added so far, and the arcs' chord ends.
    mutable std::optional<RTree> everything_;
    mutable std::vector<FigPoint> arcPoints_;
};

}  // namespace arrange
