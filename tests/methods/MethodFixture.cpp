// Collector, frame and description helpers for the dimensioning-method tests.
#include "MethodFixture.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

namespace methods_test {

// The box is worked out from the points first and replaced whole if one is given, so a test can
// make it wider than the points and leave none of them on an edge.
std::unique_ptr<VxStFigDimCoord> MakeCoord(const std::vector<Pt>& points,
                                           std::optional<vex::Box> box) {
    auto coord = std::make_unique<VxStFigDimCoord>();
    // Starts inside out so that the first point sets both limits; with no points and no box given
    // it stays that way.
    vex::Box b{1e7, 1e7, -1e7, -1e7};
    for (const Pt& p : points) {
        b.minX = std::min(b.minX, p.x);
        b.minY = std::min(b.minY, p.y);
        b.maxX = std::max(b.maxX, p.x);
        b.maxY = std::max(b.maxY, p.y);
    }
    if (box)
        b = *box;
    // Corners go lower left, lower right, upper left, upper right: row by row, not around the
    // outline.
    coord->mBox[0] = {b.minX, b.minY};
    coord->mBox[1] = {b.maxX, b.minY};
    coord->mBox[2] = {b.minX, b.maxY};
    coord->mBox[3] = {b.maxX, b.maxY};
    int32_t element = 101;
    for (const Pt& p : points)
        coord->AddPoint({p.x, p.y}, element++, 1);
    coord->SetQuadrants();
    coord->SetLevels();
    return coord;
}

std::unique_ptr<VxStFigDimPosition> MakeFrame(const VxStFigDimCoord& coord, double firstGap,
                                              double lineGap) {
    auto frame = std::make_unique<VxStFigDimPosition>();
    frame->Init(coord.mBox, firstGap, lineGap);
    return frame;
}

namespace {

std::string Num(double v) {
    double r = std::round(v * 1e4) / 1e4;
    // A tiny negative such as -0.00001 rounds to -0.0, which equals 0.0 and is replaced here by
    // the positive zero.
    if (r == 0.0)
        r = 0.0;  // no "-0"
    char buf[64];
    std::snprintf(buf, sizeof buf, "%.4f", r);
    std::string s = buf;
    // Four decimals are always printed, so the trimming stops at the point: 100 gives "100.0000",
    // then "100.", then "100".
    while (!s.empty() && s.back() == '0')
        s.pop_back();
    if (!s.empty() && s.back() == '.')
        s.pop_back();
    return s;
}

std::string Tail(const vex::Dimension& dim) {
    std::string s;
    // Tests whether a value is present, so a setting of zero decimals still prints " d0".
    if (dim.decimals)
        s += " d" + std::to_string(*dim.decimals);
    if (dim.mark != 0)
        s += " m" + std::to_string(dim.mark);
    return s;
}

}  // namespace

std::string Describe(const vex::Dimension& dim) {
    if (dim.kind == vex::DimensionKind::Linear) {
        const DimLineData& d = dim.line;
        // Any angle other than 90 is written as "H", a slanted one included.
        const bool vertical = std::fabs(d.angle - 90.0) < 1e-9;
        // The offset counts towards negative x on a vertical dimension: x1 = 100 with offset -11
        // puts the line at 111.
        const double at = vertical ? d.x1 - d.offset : d.y1 + d.offset;
        return std::string(vertical ? "V " : "H ") + Num(d.x1) + "," + Num(d.y1) + ">" +
               Num(d.x2) + "," + Num(d.y2) + " @" + Num(at) + Tail(dim);
    }
    if (dim.kind == vex::DimensionKind::Ordinate) {
        const DimPointData& p = dim.point;
        return "O " + Num(p.px) + "," + Num(p.py) + " o=" + Num(p.ox) + "," + Num(p.oy) +
               " off=" + Num(p.offset) + " a=" + Num(p.angle) + Tail(dim);
    }
    return std::string(vex::DimensionKindName(dim.kind));
}

std::vector<std::string> Described(Filter filter) {
    std::vector<std::string> out;
    for (const vex::Dimension& dim : vex::TheHost().Dimensions()) {
        const bool linear = dim.kind == vex::DimensionKind::Linear;
        const bool ordinate = dim.kind == vex::DimensionKind::Ordinate;
        // The kind is tested first, so an ordinate at 90 degrees never passes as vertical.
        const bool vertical = linear && std::fabs(dim.line.angle - 90.0) < 1e-9;
        const bool yOrdinate = ordinate && std::fabs(dim.point.angle - 90.0) < 1e-9;
        bool keep = true;
        switch (filter) {
        case Filter::All: break;
        case Filter::Horizontal: keep = linear && !vertical; break;
        case Filter::Vertical: keep = vertical; break;
        case Filter::Ordinate: keep = ordinate; break;
        case Filter::OrdinateX: keep = ordinate && !yOrdinate; break;
        case Filter::OrdinateY: keep = yOrdinate; break;
        }
        if (keep)
            out.push_back(Describe(dim));
    }
    return out;
}

int32_t FindEntry(const PointList& list, double x, double y) {
    // Entries are numbered from 1 up to and including count; of coinciding points the first is
    // returned.
    for (int32_t i = 1; i <= list.count; ++i)
        if (SameCoord(list.slots[i].x, x) && SameCoord(list.slots[i].y, y))
            return i;
    return -1;
}

}  // namespace methods_test
