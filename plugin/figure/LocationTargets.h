// The centres a view's drawing has to locate: every hole the host holds and every free circle
// of the view's contours (the holes of drawings read from other programs), one entry per
// centre, with the size text its callout carries and the decimals its coordinates are shown
// with. A view whose outline is one circle has its centre as the datum, not as a target.
#pragma once

#include "figure/Geometry.h"
#include "figure/VxStFigArea.h"
#include "figure/VxStFigDimCoord.h"

#include <cstdint>
#include <string>
#include <vector>

struct LocationTarget {
    FigPoint centre;
    double radius = 0.0;        // the largest circle drawn about the centre
    int32_t elementId = 0;      // that circle, the point a dimension measures
    int32_t ownerId = 0;
    bool hole = false;          // a hole of the host (else only circles)
    // What its callout says, without the count: "Ø6.6 / Ø11 C'B", "Ø20.00"; concentric
    // circles smallest first, joined by " / ".
    std::wstring size;
    int32_t decimals = 0;       // of its coordinates: the hole's machining code, or m_DecimalPlace
    // A slot, window or notch located by its middle (radius 0), and how far it reaches from it:
    // its tag in a table stands beyond that.
    bool shape = false;
    double reach = 0.0;
};

// decimalByCode: the decimals per machining-code range (m_DecimalPlace1 to 10). The targets
// come in the order the view's segments were picked; concentric ones are one target.
std::vector<LocationTarget> CollectLocationTargets(const VxStFigAreaNode& view,
                                                   const VxStFigDimCoord& coord,
                                                   const int32_t decimalByCode[10]);
