// Ground for the dimensioning-method tests: a collector filled from a handful of points (as the
// analysis would leave it: quadrants and levels set), a frame over its box, and the
// dimensions the host holds afterwards written as short texts that a table can compare.
//
//   "H x1,y1>x2,y2 @y d2 m2"    horizontal line-length dimension whose line lies at height y
//   "V x1,y1>x2,y2 @x d2"       vertical one whose line lies at abscissa x
//   "O x,y o=ox,oy off=f a=0 d2" ordinate point with its origin, stored offset and angle
// Numbers are rounded to 1e-4 and printed without trailing zeros; "d" is left out when no
// decimals were set and "m" when no mark was set.
#pragma once

#include "support/HostFixture.h"

#include "figure/Geometry.h"
#include "figure/HoleCollection.h"
#include "figure/VxStFigDimCoord.h"
#include "layout/VxStFigDimPosition.h"

#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace methods_test {

struct Pt {
    double x;
    double y;
};

// A collector holding the points (element ids 101, 102, ... owner 1), its box spanning them
// unless a box is given, then SetQuadrants and SetLevels.
std::unique_ptr<VxStFigDimCoord> MakeCoord(const std::vector<Pt>& points,
                                           std::optional<vex::Box> box = std::nullopt);

// A frame initialised over the collector's box.
std::unique_ptr<VxStFigDimPosition> MakeFrame(const VxStFigDimCoord& coord, double firstGap,
                                              double lineGap);

std::string Describe(const vex::Dimension& dim);

enum class Filter { All, Horizontal, Vertical, Ordinate, OrdinateX, OrdinateY };
// The host's dimensions in creation order, described.
std::vector<std::string> Described(Filter filter = Filter::All);

// Entry index of the point in a list, or -1.
int32_t FindEntry(const PointList& list, double x, double y);

}  // namespace methods_test
