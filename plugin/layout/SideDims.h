// What the line-dimension methods share about the four sides of a view: which list, quadrants
// and axis a side uses, the low and high edge points of a list, the rule that picks the pair
// of an overall width or height dimension, and the making of one dimension on a side
// (emission, decimal places, lane record, done list).
#pragma once

#include "figure/Geometry.h"
#include "figure/VxStFigDimCoord.h"
#include "layout/VxStFigDimPosition.h"

#include <array>
#include <cstdint>

enum class Side { Up = 0, Down = 1, Left = 2, Right = 3 };

inline bool IsHorizontalSide(Side side) { return side == Side::Up || side == Side::Down; }
Side OppositeSide(Side side);
// "Up", "Down", "Left", "Right": the names the respacing and the frame's MarkSide take.
const wchar_t* SideName(Side side);
PointList& SideList(VxStFigDimCoord& coord, Side side);
// The two quadrants of the side's own half of the view.
bool InSideQuadrants(Side side, int32_t quadrant);
// x on the horizontal sides (the dimension measures along x), y on the vertical sides.
double AxisValue(Side side, const CoordPoint& p);
inline double AxisValue(Side side, FigPoint p) { return IsHorizontalSide(side) ? p.x : p.y; }

// Distance of the next dimension line from the box, one per side, indexed by Side.
struct SideOffsets {
    std::array<double, 4> value{};
    double& operator[](Side side) { return value[static_cast<size_t>(side)]; }
    double operator[](Side side) const { return value[static_cast<size_t>(side)]; }
};

// Copies of a list's edge points: level 101 at the box minimum along the list's axis, 102 at
// the maximum. Among several of one level the entry nearest the start of the list wins.
struct EdgePoints {
    bool hasLow = false;
    bool hasHigh = false;
    CoordPoint low;
    CoordPoint high;
};
EdgePoints FindEdgePoints(const PointList& list);

// The pair of an overall dimension and the side it goes on.
struct OverallPair {
    bool found = false;
    Side side = Side::Up;
    CoordPoint first;
    CoordPoint second;
};

// preferred: the side the method would like; preferredList its list; the edge points of that
// list and of the opposite side's list.
OverallPair ChooseOverallPair(Side preferred, const PointList& preferredList,
                              const EdgePoints& preferredEdges, const EdgePoints& otherEdges);

// The emission alone: CreateLineDimUp, Down, Left or Right by side. Returns the id or -1.
int32_t CreateSideLineDim(Side side, CoordPoint& first, CoordPoint& second, double d,
                          const BoxCorners& box);

// One dimension from first to second on the side at distance d: emission, m_DecimalPlace, the
// lane in the frame at the same distance, then both axis values appended to done (also when
// the host refused it). Returns the dimension id or -1.
int32_t MakeSideDim(Side side, CoordPoint first, CoordPoint second, double d,
                    const BoxCorners& box, VxStFigDimPosition& frame, CoordinateList& done);

// The overall dimension of a pair, unless both its axis values are already done. Returns false
// when nothing was attempted; otherwise id holds the result of MakeSideDim.
bool MakeOverallDim(const OverallPair& pair, const SideOffsets& offsets, const BoxCorners& box,
                    VxStFigDimPosition& frame, CoordinateList& done, int32_t& id);

// Centre-line tests for mark kind 2: a vertical line through midX (width dimensions) or a
// horizontal line through midY (height dimensions).
// A round view with diameter callouts on: its diameter is its overall size, so it gets no
// overall width or height.
bool SizedByDiameter(const VxStFigDimCoord& coord);

bool CentredOnVerticalLine(const CenterLineRecord& line, double midX);
bool CentredOnHorizontalLine(const CenterLineRecord& line, double midY);
inline constexpr int32_t kCentreMark = 2;
