// Small helpers for the figure tests: reading a point list back as plain values, looking a
// point up in a collector, and segment specs built from figure records.
#pragma once

#include "VexHost.h"
#include "figure/VxStFigArea.h"
#include "figure/VxStFigDimCoord.h"

#include <cmath>
#include <vector>

struct ListEntry {
    double x;
    double y;
    int32_t level;
};

inline std::vector<ListEntry> EntriesOf(const PointList& list) {
    std::vector<ListEntry> out;
    for (int32_t i = 1; i <= list.count; ++i)
        out.push_back({list.slots[i].x, list.slots[i].y, list.slots[i].level});
    return out;
}

inline const CoordPoint* FindEntry(const PointList& list, double x, double y) {
    for (int32_t i = 1; i <= list.count; ++i)
        if (std::fabs(list.slots[i].x - x) < 1e-9 && std::fabs(list.slots[i].y - y) < 1e-9)
            return &list.slots[i];
    return nullptr;
}

// True when any of the four lists holds the point.
inline bool Holds(const VxStFigDimCoord& c, double x, double y) {
    return FindEntry(c.mUpList, x, y) || FindEntry(c.mDownList, x, y) ||
           FindEntry(c.mLeftList, x, y) || FindEntry(c.mRightList, x, y);
}

inline vex::SegmentSpec Spec(std::vector<VexFigure> elements, std::vector<int32_t> attributes = {},
                             bool closed = false) {
    vex::SegmentSpec spec;
    spec.elements = std::move(elements);
    spec.attributes = std::move(attributes);
    spec.closed = closed;
    return spec;
}

inline HostIdPair PairOf(int32_t segment, int32_t owner = 1) { return HostIdPair{owner, segment}; }
