// The shapes of a view that a machinist cuts as one feature and a drawing sizes with one
// callout: straight slots (two parallel lines closed by two half circles), arc slots (two
// concentric arcs closed by two half circles), windows (inner closed outlines of four lines,
// their corners sharp or rounded with one radius) and notches (an opening in the outline: two
// parallel sides and a bottom, square, rounded at its corners or one half circle). They are
// read from the view's closed contours as the host holds them.
#pragma once

#include "figure/FeatureCollections.h"
#include "figure/Geometry.h"
#include "figure/VxStFigArea.h"
#include "VexLib.h"

#include <cstdint>
#include <vector>

enum class ShapeFeatureKind { Slot, ArcSlot, Window, Notch };

struct ShapeFeature {
    ShapeFeatureKind kind = ShapeFeatureKind::Slot;
    // Slot and window: the middle of the shape. Arc slot: the centre of its arcs. Notch: the
    // middle of its mouth, on the outline's edge.
    FigPoint centre;
    // The unit direction of the centre line along the feature's length (slot, window), into
    // the part (notch), or (0, 0) for none (arc slot).
    FigPoint axis;
    // Slot: across and overall along the axis. Window: along x and along y (sides nearer each
    // axis when turned). Notch: across its mouth and deep into the part. Arc slot: across, and
    // the radius of its middle arc.
    double width = 0.0, length = 0.0;
    double cornerRadius = 0.0;  // window corners, a notch's bottom corners or half circle
    double cornerChamfer = 0.0; // a window's corners cut off with this leg
    // Arc slot: the directions, in radians, of its two ends' centres about its centre.
    double fromAngle = 0.0, sweep = 0.0;
    int32_t segment = -1, owner = -1;  // the contour drawing it
    // Its elements, and their figures as the host gave them, in outline order.
    std::vector<int32_t> elements;
    std::vector<VexFigure> figures;
};

// The features of the view's contour segments, in the order the segments were picked (a
// segment's notches in its outline's order). The radius and chamfer collections are not
// touched: the caller leaves out what the features size.
std::vector<ShapeFeature> FindShapeFeatures(const VxStFigAreaNode& view);

// Takes the arcs and chamfers the features are drawn with out of the radius and chamfer
// collections (their callouts say their sizes); groups left with none are dropped.
void LeaveOutFeatureCorners(VxStFigRadiusStack& radii, VxStFigChamferStack& chamfers,
                            const std::vector<ShapeFeature>& features);

// Whether two features are the same to cut (one callout counts them): kind and sizes equal
// within the tolerance of their size.
bool SameShapeFeature(const ShapeFeature& a, const ShapeFeature& b);
