// Arcs that draw lettering or engraving rather than the part: the strokes of engraved letters
// and figures are short arcs of many different radii packed into a small region, where the
// corners of a part carry few radii spread along its outline. An arc group is lettering when
// every arc of it is small (radius below kLetteringRadius text heights) and, within
// kLetteringReach text heights of its centre, small arcs of at least kLetteringRadii distinct
// radii lie (its own included). Such groups get no radius callout.
#pragma once

#include "figure/FeatureCollections.h"

#include <vector>

inline constexpr double kLetteringRadius = 2.0;
inline constexpr double kLetteringReach = 6.0;
inline constexpr int kLetteringRadii = 4;

// One flag per group of the stack, in its order; textHeight is in drawing units.
std::vector<bool> LetteringGroups(const VxStFigRadiusStack& radii, double textHeight);
