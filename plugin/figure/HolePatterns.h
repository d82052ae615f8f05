// Patterns of equal holes a drawing states once instead of hole by hole: equal holes spaced
// equally on a circle (a bolt circle, "6-Ø3.30 EQ SP ON PCD Ø50.00"), a rectangular grid or a
// row at equal pitches (located by one member and its pitches), and a pair standing symmetric
// about the view's centre line (located by their spacing). A pattern is one whole group of
// equal holes, or of equal free circles, of a view.
#pragma once

#include "figure/FeatureCollections.h"
#include "figure/Geometry.h"
#include "figure/HoleCollection.h"
#include "figure/VxStFigDimCoord.h"

#include <string>
#include <vector>

enum class HolePatternKind { Circle, Grid, Pair };

// A distance to dimension from a to b, covering `pitches` equal pitches of the pattern
// ("3 x 20.00").
struct PatternSpan {
    FigPoint a, b;
    int pitches = 1;
};

struct HolePattern {
    HolePatternKind kind = HolePatternKind::Circle;
    // What locates the pattern: the pitch circle's centre, the grid's first member (lowest,
    // then leftmost), the pair's midpoint.
    FigPoint centre;
    std::vector<FigPoint> members;   // the group's centres, as the group lists them
    double pitchDiameter = 0.0;      // circle
    int columns = 0, rows = 0;       // grid: members along x and along y
    FigPoint pitch;                  // grid: the pitches along x and y (0 where one column or row)
    std::vector<PatternSpan> spans;  // grid pitches, the pair's spacing
    // The group: holes of the host or free circles.
    const VxStFigHoleNode* holes = nullptr;
    const VxStFigDiameterNode* circles = nullptr;
};

// The patterns of a view's hole and circle groups. coord gives the view's box, its centre line
// and whether its outline is one circle (a round view: equal holes on a circle about any
// centre are a bolt circle even when they also stand on a square).
std::vector<HolePattern> FindHolePatterns(const VxStFigHoleStack& holes, const VxStFigDiameterStack& circles,
                                          const VxStFigDimCoord& coord);
