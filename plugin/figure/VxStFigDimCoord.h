// The coordinate collector of one view: the silhouette points seen from above, below, left and
// right, one entry per coordinate line, later classified by quadrant and depth level.
#pragma once

#include "figure/Geometry.h"

#include <cstdint>

struct CoordPoint {
    double x = 0.0;
    double y = 0.0;
    int32_t elementId = 0;
    int32_t ownerId = 0;
    int32_t spare = 0;
    int32_t quadrant = 0;   // 1 upper right, 2 upper left, 3 lower left, 4 lower right
    bool dimensioned = false;
    int32_t level = 0;      // 101 low edge, 102 high edge, 1.. depth level, -1 other half
};

inline constexpr int32_t kLowEdgeLevel = 101;
inline constexpr int32_t kHighEdgeLevel = 102;

// Entries live in slots 1..count; slot 0 is never used, so a list holds at most 99 entries.
struct PointList {
    static constexpr int32_t kCapacity = 99;
    int32_t count = 0;
    int32_t levelCount = 0;
    // Every key at most the one before it and a number, as the collector keeps it whenever it
    // can: then the place of an offered point is found by halving the list.
    bool keysDescending = true;
    CoordPoint slots[kCapacity + 1];
};

struct CenterLineRecord {
    bool present = false;
    double angle = 0.0;  // degrees
    FigPoint point;      // first end point
};

// Box corners in the order (min x, min y), (max x, min y), (min x, max y), (max x, max y).
using BoxCorners = FigPoint[4];

// A view whose outline is one circle: the circle meets the view's box on all four sides and
// no point of the view lies outside it. Its diameter callout is then the view's overall size.
struct RoundOutlineRecord {
    bool present = false;
    FigPoint centre{0.0, 0.0};
    double radius = 0.0;
    int32_t elementId = 0;
    int32_t ownerId = 0;
};

class VxStFigDimCoord {
public:
    VxStFigDimCoord();
    virtual ~VxStFigDimCoord() = default;

    void AddPoint(FigPoint p, int32_t elementId, int32_t ownerId);
    void DropEdgeMiddlePoints();
    void SetQuadrants();
    void SetLevels();

    double MinX() const { return mBox[0].x; }
    double MaxX() const { return mBox[1].x; }
    double MinY() const { return mBox[0].y; }
    double MaxY() const { return mBox[2].y; }

    CenterLineRecord mCenterLine;
    RoundOutlineRecord mRoundOutline;
    BoxCorners mBox;
    PointList mUpList;
    PointList mDownList;
    PointList mLeftList;
    PointList mRightList;
};
