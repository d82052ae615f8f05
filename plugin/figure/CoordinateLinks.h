// Which coordinates of one axis are tied to each other by dimensions: each dimension along x
// links the x of its two points (an ordinate links the origin's x to the point's), and every
// coordinate linked, directly or through others, to the datum's is located. Coordinates equal
// within the tolerance are one. A link between two coordinates already tied is redundant: the
// two are then dimensioned twice.
#pragma once

#include "figure/Geometry.h"

#include <cstdint>
#include <iterator>
#include <map>
#include <numeric>
#include <vector>

class CoordinateLinks {
public:
    explicit CoordinateLinks(double tolerance = kCoordTolerance) : tolerance_(tolerance) {}

    // The class of v, made when it is new.
    size_t Of(double v) {
        auto near = values_.lower_bound(v - tolerance_);
        if (near != values_.end() && near->first < v + tolerance_) return near->second;
        const size_t id = parent_.size();
        parent_.push_back(id);
        values_.emplace_hint(near, v, id);
        return id;
    }
    // The class of v, or none.
    bool Find(double v, size_t& id) const {
        auto near = values_.lower_bound(v - tolerance_);
        if (near == values_.end() || !(near->first < v + tolerance_)) return false;
        id = near->second;
        return true;
    }
    // Ties a and b; false when they were tied already.
    bool Link(double a, double b) {
        const size_t ra = Root(Of(a)), rb = Root(Of(b));
        if (ra == rb) return false;
        parent_[rb] = ra;
        return true;
    }
    bool Tied(double a, double b) const {
        size_t ia = 0, ib = 0;
        if (SameValue(a, b)) return true;
        if (!Find(a, ia) || !Find(b, ib)) return false;
        return Root(ia) == Root(ib);
    }
    bool SameValue(double a, double b) const { return a - b < tolerance_ && b - a < tolerance_; }
    // The class v belongs to (the same for every coordinate tied to it); false when v is new.
    bool ClassOf(double v, size_t& cls) const {
        size_t id = 0;
        if (!Find(v, id)) return false;
        cls = Root(id);
        return true;
    }

private:
    size_t Root(size_t i) const {
        while (parent_[i] != i) {
            parent_[i] = parent_[parent_[i]];
            i = parent_[i];
        }
        return i;
    }

    double tolerance_;
    std::map<double, size_t> values_;
    mutable std::vector<size_t> parent_;
};
