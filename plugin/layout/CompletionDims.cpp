// Completion after the method. What the method's dimensions already tie to the datum is read
// from the run's record: every linear dimension of the view ties the two coordinates it
// measures, every ordinate the origin's and the point's. A centre whose x (or y) is tied to the
// datum's needs nothing more; the others share one dimension per distinct coordinate.
//
// Baseline dimensions go on the side the method measured the view's width (height) on, those of
// centres in the view's far half on the opposite side when nothing stands there, and each side's
// dimension lines are then ordered (LineOrder.h). A chain lies on the innermost line of its side, the method's lines moved out one
// gap. Ordinates stand on the method's text lines; an x too close to another's text goes to
// the other side of the view.
#include "layout/CompletionDims.h"

#include "features/FeatureDims.h"
#include "features/FeatureSlots.h"
#include "figure/CoordinateLinks.h"
#include "layout/ArrangeGeometry.h"
#include "layout/DimensionMethods.h"
#include "layout/LayerRule.h"
#include "layout/LineOrder.h"
#include "layout/LinearDims.h"
#include "layout/MadeDims.h"
#include "layout/SideDims.h"
#include "settings/DimSettings.h"
#include "settings/SettingsStore.h"
#include "VexLib.h"

#include <algorithm>
#include <cmath>
#include <map>

namespace {

constexpr int32_t kCentreLineAttribute = 5;
// The upper and lower lanes an ordinate text line takes from the frame, as the method's.
constexpr int32_t kOrdinateLanes = 5;

struct Box {
    double minX, minY, maxX, maxY;
};

Box BoxOf(const VxStFigDimCoord& c) { return {c.MinX(), c.MinY(), c.MaxX(), c.MaxY()}; }

// Coordinates of the view this close are one: a millionth of their size, so that centres
// drawn a hair apart by an exporter's rounding share one row (as the run's check of repeated
// dimensions counts them).
double ToleranceOf(const Box& b) {
    return kCoordTolerance *
           std::max({1.0, std::fabs(b.minX), std::fabs(b.maxX), std::fabs(b.minY), std::fabs(b.maxY)});
}
bool Same(double a, double b, double tol) { return std::fabs(a - b) < tol; }

bool Within(const Box& b, double x, double y) {
    const double t = 1e-6 * std::max({1.0, b.maxX - b.minX, b.maxY - b.minY});
    return x >= b.minX - t && x <= b.maxX + t && y >= b.minY - t && y <= b.maxY + t;
}

// A linear dimension of the record read back, with the side of the view it lies on.
struct SideDim {
    int32_t id = -1;
    DimLineData data{};
    Side side = Side::Down;
    double distance = 0.0;  // of its line from the box
};

bool ReadSideDim(int32_t id, const Box& box, SideDim& out) {
    DimLineData d{};
    if (VexDimGetDimension(id, &d) != 0) return false;
    if (!Within(box, d.x1, d.y1) || !Within(box, d.x2, d.y2)) return false;
    out.id = id;
    out.data = d;
    if (std::fabs(d.angle) < 45.0) {
        const double line = d.y1 + d.offset;
        out.side = line >= box.maxY ? Side::Up : Side::Down;
        out.distance = out.side == Side::Up ? line - box.maxY : box.minY - line;
    } else {
        const double line = d.x1 - d.offset;
        out.side = line <= box.minX ? Side::Left : Side::Right;
        out.distance = out.side == Side::Left ? box.minX - line : line - box.maxX;
    }
    return true;
}

std::vector<SideDim> ViewDims(const Box& box) {
    std::vector<SideDim> out;
    if (!gMadeDims) return out;
    for (int32_t id : gMadeDims->linear) {
        SideDim d;
        if (ReadSideDim(id, box, d)) out.push_back(d);
    }
    return out;
}

struct Links {
    explicit Links(double tol) : x(tol), y(tol) {}
    CoordinateLinks x, y;
};

// The ties the record's dimensions of the view make; with onlyX or onlyY, those along one axis.
void AddMethodLinks(const Box& box, Links& links, bool xs, bool ys) {
    for (const SideDim& d : ViewDims(box)) {
        if (IsHorizontalSide(d.side) && xs) links.x.Link(d.data.x1, d.data.x2);
        if (!IsHorizontalSide(d.side) && ys) links.y.Link(d.data.y1, d.data.y2);
    }
    if (gMadeDims)
        for (const MadeOrdinate& o : gMadeDims->ordinates) {
            const DimPointData& p = o.data;
            if (!Within(box, p.px, p.py)) continue;
            if (std::fabs(p.angle) < 45.0 && xs) links.x.Link(p.ox, p.px);
            if (std::fabs(p.angle) >= 45.0 && ys) links.y.Link(p.oy, p.py);
        }
}

Links MethodLinks(const CompletionView& v, const Box& box) {
    Links links(ToleranceOf(box));
    AddMethodLinks(box, links, true, true);
    if (v.partner && (v.shareX || v.shareY)) AddMethodLinks(BoxOf(*v.partner), links, v.shareX, v.shareY);
    return links;
}

// A centre line through the middle of the view ties the middle to the edges once the width
// (height) is measured: what lies on it is located by it.
void AddSymmetry(const VxStFigAreaNode& view, const Box& box, Links& links) {
    const double midX = (box.minX + box.maxX) / 2, midY = (box.minY + box.maxY) / 2;
    for (size_t i = 0; i < view.mSegmentIds.size() && i < view.mOwnerIds.size(); ++i) {
        const int32_t s = static_cast<int32_t>(view.mSegmentIds[i]);
        if (VexSgmHasAttribute(s, kCentreLineAttribute) <= 0) continue;
        const int32_t e = VexSgmGetHeadElementId(s);
        VexFigure f{};
        if (e == -1 || VexFigGetFigure(HostIdPair{static_cast<int32_t>(view.mOwnerIds[i]), e}, &f) != 0 ||
            f.kind != VEX_FIG_LINE)
            continue;
        const auto& l = f.u.line;
        const double tol = ToleranceOf(box);
        if (Same(l.x1, l.x2, tol) && Same(l.x1, midX, tol) && links.x.Tied(box.minX, box.maxX))
            links.x.Link(box.minX, midX);
        if (Same(l.y1, l.y2, tol) && Same(l.y1, midY, tol) && links.y.Tied(box.minY, box.maxY))
            links.y.Link(box.minY, midY);
    }
}

CoordPoint PointOf(const LocationTarget& t) {
    CoordPoint p;
    p.x = t.centre.x;
    p.y = t.centre.y;
    p.elementId = t.elementId;
    p.ownerId = t.ownerId;
    return p;
}

// An outline point on the datum edge, the one nearest the side the dimension goes on, so that
// the datum's extension line starts on the part and runs no further than it must; the box
// corner when the lists hold none.
CoordPoint DatumPoint(const VxStFigDimCoord& c, Side side, double value, const Box& box) {
    const bool horizontal = IsHorizontalSide(side);
    const PointList* near = &SideList(const_cast<VxStFigDimCoord&>(c), side);
    const PointList* far = &SideList(const_cast<VxStFigDimCoord&>(c), OppositeSide(side));
    const PointList* lists[2] = {near, far};
    for (const PointList* list : lists)
        for (int32_t i = 1; i <= list->count; ++i) {
            const CoordPoint& p = list->slots[i];
            if (Same(horizontal ? p.x : p.y, value, ToleranceOf(box))) return p;
        }
    CoordPoint p;
    p.x = horizontal ? value : (side == Side::Right ? box.maxX : box.minX);
    p.y = horizontal ? (side == Side::Up ? box.maxY : box.minY) : value;
    return p;
}

// The distinct coordinates to locate along one axis, each with the centre its dimension
// measures: the one nearest the side the dimension goes on.
struct Column {
    double value = 0.0;
    LocationTarget target;
    int32_t decimals = 0;
};

std::vector<Column> Columns(const std::vector<const LocationTarget*>& targets, bool horizontal,
                            Side side, double tol) {
    std::vector<Column> out;
    std::map<double, size_t> at;
    for (const LocationTarget* t : targets) {
        const double v = horizontal ? t->centre.x : t->centre.y;
        auto near = at.lower_bound(v - tol);
        if (near != at.end() && near->first < v + tol) {
            Column& c = out[near->second];
            const double across = horizontal ? t->centre.y : t->centre.x;
            const double held = horizontal ? c.target.centre.y : c.target.centre.x;
            const bool nearer = side == Side::Down || side == Side::Left ? across < held : across > held;
            if (nearer) c.target = *t;
            c.decimals = std::max(c.decimals, t->decimals);
            continue;
        }
        at.emplace(v, out.size());
        out.push_back(Column{v, *t, t->decimals});
    }
    return out;
}

double FirstDistance(Side side) {
    const double near = gDimSettings.mDimHeight;
    return side == Side::Down || side == Side::Right ? near + TextAllowance() : near;
}

// The room between two lines: the settings' gap, or more where the texts are so high that a
// text would reach the next line's extension lines.
double LineGap() {
    double scale = 1.0;
    if (VexEnvGetScale(&scale) == -1 || !(scale > 0.0) || !std::isfinite(scale)) scale = 1.0;
    const double h = VexDimGetCurrentCharHeight() / scale;
    return std::max(gDimSettings.mDimGap, std::isfinite(h) ? 2.2 * h : 0.0);
}

double NextFreeDistance(const std::vector<SideDim>& dims, Side side) {
    double outer = -1.0;
    for (const SideDim& d : dims)
        if (d.side == side) outer = std::max(outer, d.distance);
    return outer < 0.0 ? FirstDistance(side) : outer + LineGap();
}

// The side the method measured the view's extent along this axis on: that of its longest
// dimension there; else the preferred one.
Side MethodSide(const std::vector<SideDim>& dims, bool horizontal, Side preferred) {
    const SideDim* longest = nullptr;
    double length = -1.0;
    for (const SideDim& d : dims) {
        if (IsHorizontalSide(d.side) != horizontal) continue;
        const double l = horizontal ? std::fabs(d.data.x2 - d.data.x1) : std::fabs(d.data.y2 - d.data.y1);
        if (l > length) {
            length = l;
            longest = &d;
        }
    }
    return longest ? longest->side : preferred;
}

// Orders the lines of the side's dimensions of the view (LineOrder.h) over the distances they
// take, then enters them in the frame.
void OrderSide(const Box& box, Side side, VxStFigDimPosition& frame) {
    std::vector<SideLine> lines;
    std::vector<double> distances;
    for (const SideDim& d : ViewDims(box))
        if (d.side == side) {
            lines.push_back({d.id, d.data});
            distances.push_back(d.distance);
        }
    const double corners[4] = {box.minX, box.minY, box.maxX, box.maxY};
    const std::vector<DimLineData> placed = OrderSideLines(lines, side, corners, distances);
    std::vector<DimEntry> entries(1);
    for (size_t i = 0; i < lines.size(); ++i) {
        if (placed[i].offset != lines[i].data.offset) VexDimAmendDimension(lines[i].id, &placed[i]);
        entries.push_back(DimEntry{lines[i].id, placed[i]});
    }
    frame.MarkSide(SideName(side), static_cast<int32_t>(lines.size()), entries.data());
}

// Moves every dimension of the view on the side one gap further out.
void MoveSideOut(const std::vector<SideDim>& dims, Side side) {
    for (const SideDim& d : dims) {
        if (d.side != side) continue;
        DimLineData data = d.data;
        const double gap = LineGap();
        switch (side) {
        case Side::Up: data.offset += gap; break;
        case Side::Down: data.offset -= gap; break;
        case Side::Left: data.offset += gap; break;
        case Side::Right: data.offset -= gap; break;
        }
        VexDimAmendDimension(d.id, &data);
    }
}

void MarkLine(VxStFigDimPosition& frame, Side side, const CoordPoint& a, const CoordPoint& b, double d) {
    switch (side) {
    case Side::Up: frame.MarkUpLane(a.x, b.x, d); break;
    case Side::Down: frame.MarkDownLane(a.x, b.x, d); break;
    case Side::Left: frame.MarkLeftBand({a.x, a.y}, {b.x, b.y}); break;
    case Side::Right: frame.MarkRightBand({a.x, a.y}, {b.x, b.y}); break;
    }
}

int32_t MakeLinear(Side side, CoordPoint first, CoordPoint second, double d, const BoxCorners& box,
                   VxStFigDimPosition& frame) {
    // Every dimension runs in ascending order of its axis, as the methods' do.
    const bool horizontal = IsHorizontalSide(side);
    if ((horizontal ? second.x : second.y) < (horizontal ? first.x : first.y)) std::swap(first, second);
    const int32_t id = CreateSideLineDim(side, first, second, d, box);
    VexDimSetDecimalPlace(id, gDimSettings.m_DecimalPlace);
    MarkLine(frame, side, first, second, d);
    return id;
}

// Whether the band beyond the view's side, as deep as `depth` and as long as the view (a text
// height more each way), is free of everything the drawing shows but the view itself: no
// neighbouring part, frame, title block or text the dimensions would have to move off.
// A watermark over the view takes no room (the arrangement keeps clear of none).
struct ForeignHit {
    const std::vector<int32_t>* own = nullptr;  // the view's segments, sorted
    arrange::Rect view{};
    double textHeight = 0.0;
    bool hit = false;
};

int32_t NoteForeign(int32_t, int32_t segment, const VexFigure* shape, void* context) {
    ForeignHit& found = *static_cast<ForeignHit*>(context);
    if (!shape) return 1;
    if (segment != -1 && std::binary_search(found.own->begin(), found.own->end(), segment)) return 1;
    if (segment == -1 && arrange::IsWatermarkOver(*shape, found.textHeight, found.view)) return 1;
    found.hit = true;
    return 0;
}

bool SideIsFree(const VxStFigAreaNode& view, Side side, const Box& box, double depth) {
    std::vector<int32_t> own;
    for (size_t i = 0; i < view.mSegmentIds.size(); ++i) own.push_back(static_cast<int32_t>(view.mSegmentIds[i]));
    std::sort(own.begin(), own.end());
    double scale = 1.0;
    if (VexEnvGetScale(&scale) == -1 || !(scale > 0.0) || !std::isfinite(scale)) scale = 1.0;
    const double h = std::max(0.0, VexDimGetCurrentCharHeight() / scale);
    const double tiny = 1e-6 * std::max({1.0, box.maxX - box.minX, box.maxY - box.minY});
    double area[4] = {box.minX - h, box.minY - h, box.maxX + h, box.maxY + h};
    switch (side) {
    case Side::Up: area[1] = box.maxY + tiny, area[3] = box.maxY + depth; break;
    case Side::Down: area[3] = box.minY - tiny, area[1] = box.minY - depth; break;
    case Side::Left: area[2] = box.minX - tiny, area[0] = box.minX - depth; break;
    case Side::Right: area[0] = box.maxX + tiny, area[2] = box.maxX + depth; break;
    }
    ForeignHit found;
    found.own = &own;
    found.view = {box.minX, box.minY, box.maxX, box.maxY};
    found.textHeight = h;
    if (VexSgmSearchArea(area, NoteForeign, &found) == -1) return false;
    return !found.hit;
}

// How deep a side's baselines reach: the first free line and one gap a column after it, and the
// text above the last.
double StackDepth(const std::vector<SideDim>& dims, Side side, size_t columns) {
    double scale = 1.0;
    if (VexEnvGetScale(&scale) == -1 || !(scale > 0.0) || !std::isfinite(scale)) scale = 1.0;
    const double h = std::max(0.0, VexDimGetCurrentCharHeight() / scale);
    return NextFreeDistance(dims, side) + static_cast<double>(columns) * LineGap() + 2.0 * h;
}

// Columns whose centres all lie in the far half of the view across the side the method measured
// on are located from the opposite side, where their extension lines are short, when nothing
// stands there; the rest stay on the method's side. `near` and `far` hold the same columns in
// the same order, each with the centre nearest the method's side and the opposite one.
void SplitBySide(const CompletionView& v, const std::vector<Column>& near, const std::vector<Column>& far,
                 Side side, const Box& box, std::vector<Column>& onSide, std::vector<Column>& onOpposite) {
    const bool horizontal = IsHorizontalSide(side);
    const double middle = horizontal ? (box.minY + box.maxY) / 2 : (box.minX + box.maxX) / 2;
    // A centre on the middle (to a hundredth of the extent) is as near one side as the other.
    const double tie = 0.01 * (horizontal ? box.maxY - box.minY : box.maxX - box.minX);
    const bool highSide = side == Side::Up || side == Side::Right;
    std::vector<size_t> across;
    for (size_t k = 0; k < near.size() && k < far.size(); ++k) {
        const double c = horizontal ? near[k].target.centre.y : near[k].target.centre.x;
        if (highSide ? c < middle - tie : c > middle + tie) across.push_back(k);
    }
    const Side opposite = OppositeSide(side);
    if (!across.empty() && !SideIsFree(v.node, opposite, box, StackDepth(ViewDims(box), opposite, across.size())))
        across.clear();
    size_t next = 0;
    for (size_t k = 0; k < near.size(); ++k) {
        if (next < across.size() && across[next] == k) {
            onOpposite.push_back(far[k]);
            ++next;
        } else {
            onSide.push_back(near[k]);
        }
    }
}

// far: the datum point on the opposite edge, when the method measured the extent between the
// two edges: a centre nearer that edge is measured from it, so the lines are shorter and half
// as many stand on each other.
void Baselines(const CompletionView& v, const std::vector<Column>& columns, const CoordPoint& datum,
               const std::optional<CoordPoint>& far, bool horizontal, Side side, const Box& box) {
    if (columns.empty()) return;
    const double d0 = horizontal ? datum.x : datum.y;
    const double d1 = far ? (horizontal ? far->x : far->y) : d0;
    // Two groups, from each edge, each shortest first; the k-th of each share a line.
    std::vector<Column> near, other;
    for (const Column& c : columns)
        (far && std::fabs(c.value - d1) < std::fabs(c.value - d0) ? other : near).push_back(c);
    for (auto* group : {&near, &other}) {
        const double from = group == &near ? d0 : d1;
        std::stable_sort(group->begin(), group->end(), [from](const Column& a, const Column& b) {
            return std::fabs(a.value - from) < std::fabs(b.value - from);
        });
    }
    const double first = NextFreeDistance(ViewDims(box), side);
    for (size_t k = 0; k < std::max(near.size(), other.size()); ++k) {
        const double d = first + static_cast<double>(k) * LineGap();
        if (k < near.size()) MakeLinear(side, datum, PointOf(near[k].target), d, v.coord.mBox, v.frame);
        if (k < other.size()) MakeLinear(side, *far, PointOf(other[k].target), d, v.coord.mBox, v.frame);
    }
    OrderSide(box, side, v.frame);
}

void Chain(const CompletionView& v, const std::vector<Column>& columns, const CoordPoint& datum,
           bool horizontal, Side side, const Box& box, const CoordinateLinks& located) {
    if (columns.empty()) return;
    const double d0 = horizontal ? datum.x : datum.y;
    // Coordinates located already: one lying between two of the chain carries it on, so that
    // no distance is measured twice.
    std::vector<double> anchors;
    const std::vector<SideDim> before = ViewDims(box);
    for (const SideDim& d : before) {
        if (IsHorizontalSide(d.side) != horizontal) continue;
        for (double a : {horizontal ? d.data.x1 : d.data.y1, horizontal ? d.data.x2 : d.data.y2})
            if (located.Tied(a, d0)) anchors.push_back(a);
    }
    MoveSideOut(before, side);
    const double d = FirstDistance(side);
    // From the datum outward, on each side of it (a round view's centre has both).
    for (const bool ascending : {true, false}) {
        std::vector<Column> chain;
        for (const Column& c : columns)
            if ((c.value >= d0) == ascending) chain.push_back(c);
        std::stable_sort(chain.begin(), chain.end(), [d0](const Column& a, const Column& b) {
            return std::fabs(a.value - d0) < std::fabs(b.value - d0);
        });
        CoordPoint previous = datum;
        double previousValue = d0;
        for (const Column& c : chain) {
            double carrier = previousValue;
            for (double a : anchors)
                if (ascending ? a > carrier && a < c.value : a < carrier && a > c.value) carrier = a;
            if (carrier != previousValue) {
                previous = DatumPoint(v.coord, side, carrier, box);
                previousValue = carrier;
            }
            MakeLinear(side, previous, PointOf(c.target), d, v.coord.mBox, v.frame);
            previous = PointOf(c.target);
            previousValue = c.value;
        }
    }
}

// Ordinates: the offset of the text line as the method's passes store it.
double OrdinateOffset(const Box& b, FigPoint origin, Side side, double distance) {
    switch (side) {
    case Side::Up: return std::fabs(b.maxY - origin.y) + distance;
    case Side::Down: return -(std::fabs(b.minY - origin.y) + distance);
    case Side::Left: return std::fabs(b.minX - origin.x) + distance;
    case Side::Right: return -(std::fabs(b.maxX - origin.x) + distance);
    }
    return 0.0;
}

Side OrdinateSide(const DimPointData& p, const Box& b) {
    if (std::fabs(p.angle) < 45.0) return p.oy + p.offset >= b.maxY ? Side::Up : Side::Down;
    return p.ox - p.offset <= b.minX ? Side::Left : Side::Right;
}

void MarkOrdinate(VxStFigDimPosition& f, Side side, FigPoint p) {
    auto lanes = [](DimSlotStrip& a, DimSlotStrip& b) {
        for (int32_t k = 0; k < kOrdinateLanes; ++k) a.entries[k].used = b.entries[k].used = true;
    };
    switch (side) {
    case Side::Up: lanes(f.mUpLeft, f.mUpRight); break;
    case Side::Down: lanes(f.mDownLeft, f.mDownRight); break;
    case Side::Left: f.MarkLeftTextBand(p); break;
    case Side::Right: f.MarkRightTextBand(p); break;
    }
}

void Ordinates(const CompletionView& v, const CompletionStyle& style, const std::vector<Column>& columns,
               bool horizontal, const Box& box) {
    if (columns.empty()) return;
    double scale = 1.0;
    if (VexEnvGetScale(&scale) == -1 || !(scale > 0.0) || !std::isfinite(scale)) scale = 1.0;
    const double h = VexDimGetCurrentCharHeight();
    const double distance = gDimSettings.mDimHeight / scale + 1.2 * h;
    const Side first = horizontal ? (style.upDown == 0 ? Side::Up : Side::Down)
                                  : (style.leftRight == 0 ? Side::Left : Side::Right);
    const Side second = OppositeSide(first);
    // The coordinates whose texts stand on each side already.
    std::map<Side, std::vector<double>> taken;
    if (gMadeDims)
        for (const MadeOrdinate& o : gMadeDims->ordinates) {
            const DimPointData& p = o.data;
            if (!Within(box, p.px, p.py) || (std::fabs(p.angle) < 45.0) != horizontal) continue;
            taken[OrdinateSide(p, box)].push_back(horizontal ? p.px : p.py);
        }
    const double room = 1.3 * h / scale;
    auto crowded = [&](Side side, double value) {
        for (double t : taken[side])
            if (std::fabs(t - value) < room) return true;
        return false;
    };
    std::vector<Column> sorted = columns;
    std::stable_sort(sorted.begin(), sorted.end(),
                     [](const Column& a, const Column& b) { return a.value < b.value; });
    std::map<Side, int32_t> segments;
    for (const Column& c : sorted) {
        const Side side = !crowded(first, c.value) || crowded(second, c.value) ? first : second;
        auto seg = segments.find(side);
        if (seg == segments.end()) seg = segments.emplace(side, VexSgmCreateSegment(1, 0)).first;
        DimPointData data{};
        data.ox = style.origin.x;
        data.oy = style.origin.y;
        data.px = c.target.centre.x;
        data.py = c.target.centre.y;
        data.element = c.target.elementId;
        data.owner = c.target.ownerId;
        data.offset = OrdinateOffset(box, style.origin, side, distance);
        data.angle = horizontal ? 0.0 : 90.0;
        const int32_t element = VexDimCreateAdditionPoint(seg->second, &data, 1);
        if (element == -1) continue;
        ApplyLayerRule(element);
        VexDimSetDecimalPlace(element, c.decimals);
        if (gMadeDims) gMadeDims->ordinates.push_back({element, data, c.decimals});
        MarkOrdinate(v.frame, side, c.target.centre);
        taken[side].push_back(c.value);
    }
}

}  // namespace

bool CompletionWanted() {
    std::wstring text = L"1";
    GetSetting(kSettingsSubKey, kCompleteSettingName, text);
    return text != L"0";
}

HoleTableMode HoleTableWanted() {
    std::wstring text;
    GetSetting(kSettingsSubKey, kHoleTableSettingName, text);
    if (text == L"0") return HoleTableMode::Off;
    if (text == L"1") return HoleTableMode::On;
    return HoleTableMode::Auto;
}

void AssignTags(HoleTablePlan& plan) {
    // Reading order: rows from the top, each from the left.
    std::stable_sort(plan.rows.begin(), plan.rows.end(), [](const LocationTarget& a, const LocationTarget& b) {
        if (!SameCoord(a.centre.y, b.centre.y)) return a.centre.y > b.centre.y;
        return a.centre.x < b.centre.x;
    });
    std::vector<std::wstring> sizes;
    std::vector<int32_t> counts;
    std::vector<std::wstring> letters(plan.rows.size());
    std::vector<int32_t> numbers(plan.rows.size());
    for (size_t i = 0; i < plan.rows.size(); ++i) {
        auto at = std::find(sizes.begin(), sizes.end(), plan.rows[i].size);
        size_t k = static_cast<size_t>(at - sizes.begin());
        if (at == sizes.end()) {
            sizes.push_back(plan.rows[i].size);
            counts.push_back(0);
        }
        std::wstring letter;
        for (size_t n = k + 1; n > 0; n = (n - 1) / 26) letter.insert(letter.begin(), static_cast<wchar_t>(L'A' + (n - 1) % 26));
        letters[i] = letter;
        numbers[i] = ++counts[k];
    }
    // Within a size the tags keep reading order; the table lists them by tag.
    std::vector<size_t> order(plan.rows.size());
    for (size_t i = 0; i < order.size(); ++i) order[i] = i;
    std::stable_sort(order.begin(), order.end(), [&](size_t a, size_t b) {
        if (letters[a].size() != letters[b].size()) return letters[a].size() < letters[b].size();
        if (letters[a] != letters[b]) return letters[a] < letters[b];
        return numbers[a] < numbers[b];
    });
    std::vector<LocationTarget> rows;
    plan.tags.clear();
    for (size_t i : order) {
        rows.push_back(plan.rows[i]);
        plan.tags.push_back(letters[i] + std::to_wstring(numbers[i]));
    }
    plan.rows = std::move(rows);
}

// The middles of the view's slots, windows and notches, each with the text of its callout.
std::vector<LocationTarget> ShapeTargets(const CompletionView& v) {
    std::vector<LocationTarget> out;
    if (!v.shapes) return out;
    for (const ShapeFeature& f : *v.shapes) {
        if (f.elements.empty()) continue;
        LocationTarget t;
        t.centre = f.centre;
        t.elementId = f.elements.front();
        t.ownerId = f.owner;
        t.shape = true;
        t.reach = std::hypot(f.width, f.kind == ShapeFeatureKind::ArcSlot ? f.width : f.length) / 2;
        t.size = ShapeFeatureText(f, gDimSettings.m_DecimalPlace);
        t.decimals = gDimSettings.m_DecimalPlace;
        out.push_back(t);
    }
    return out;
}

// The points that locate what the view's dimensions are to locate: the targets but a pattern's
// members, each pattern's point instead, and the middles of the slots, windows and notches.
// Ordinates give every member its own coordinates at no cost of lines: their patterns are not
// reduced (byPattern false).
std::vector<LocationTarget> LocatingTargets(const CompletionView& v, const std::vector<LocationTarget>& targets,
                                            double tol, bool byPattern) {
    const auto at = [tol](FigPoint a, FigPoint b) { return Same(a.x, b.x, tol) && Same(a.y, b.y, tol); };
    std::vector<LocationTarget> out;
    std::vector<LocationTarget> added;
    // A pair keeps its members' own: its spacing and its row say no less than they do.
    const auto reduced = [byPattern](const HolePattern& p) { return byPattern && p.kind != HolePatternKind::Pair; };
    if (v.patterns)
        for (const HolePattern& p : *v.patterns) {
            if (!reduced(p)) continue;
            const LocationTarget* member = nullptr;
            for (const LocationTarget& t : targets)
                if (at(t.centre, p.members.front())) member = &t;
            if (!member) continue;
            LocationTarget point = *member;
            point.centre = p.centre;
            added.push_back(point);
        }
    for (const LocationTarget& t : targets) {
        bool inPattern = false;
        if (v.patterns)
            for (const HolePattern& p : *v.patterns)
                for (const FigPoint& m : p.members) inPattern = inPattern || (reduced(p) && at(t.centre, m));
        if (!inPattern) out.push_back(t);
    }
    for (const LocationTarget& t : ShapeTargets(v)) added.push_back(t);
    for (const LocationTarget& t : added)
        if (std::none_of(out.begin(), out.end(), [&](const LocationTarget& o) { return at(o.centre, t.centre); }))
            out.push_back(t);
    return out;
}

// A grid's pitches, one dimension each way beyond the view's baselines on their side, its count
// of pitches in front ("3 x "). The view's frame is marked.
void Pitches(const CompletionView& v, const std::vector<LocationTarget>& targets, const Box& box, Side xSide,
             Side ySide) {
    if (!v.patterns) return;
    const double tol = ToleranceOf(box);
    const auto pointAt = [&](FigPoint c) {
        CoordPoint p;
        p.x = c.x, p.y = c.y;
        for (const LocationTarget& t : targets)
            if (Same(t.centre.x, c.x, tol) && Same(t.centre.y, c.y, tol)) p = PointOf(t);
        return p;
    };
    for (const HolePattern& p : *v.patterns)
        for (const PatternSpan& span : p.spans) {
            if (p.kind != HolePatternKind::Grid) continue;
            const bool horizontal = Same(span.a.y, span.b.y, tol);
            // A pitch whose ends the view's dimensions tie already (other holes in its rows or
            // columns) says nothing more.
            const Links links = MethodLinks(v, box);
            if (horizontal ? links.x.Tied(span.a.x, span.b.x) : links.y.Tied(span.a.y, span.b.y)) continue;
            const Side side = horizontal ? xSide : ySide;
            const int32_t id = MakeLinear(side, pointAt(span.a), pointAt(span.b), NextFreeDistance(ViewDims(box), side),
                                          v.coord.mBox, v.frame);
            if (id == -1) continue;
            if (span.pitches > 1) {
                const std::wstring times = std::to_wstring(span.pitches) + L" x ";
                VexDimSetNote(id, 1, times.c_str(), L"");
            }
            // The side's lines ordered again with the pitch among them.
            OrderSide(box, side, v.frame);
        }
}

std::optional<HoleTablePlan> CompleteView(const CompletionView& v, const CompletionStyle& style,
                                          HoleTableMode mode) {
    const std::vector<LocationTarget> targets = CollectLocationTargets(v.node, v.coord, v.decimalByCode);
    if (targets.empty() && (!v.shapes || v.shapes->empty())) return std::nullopt;
    const Box box = BoxOf(v.coord);
    const std::vector<SideDim> dims = ViewDims(box);
    Links links = MethodLinks(v, box);
    AddSymmetry(v.node, box, links);

    // The datum: the method's origin, the centre of a round view, or the chosen box edges.
    FigPoint datum{style.highX ? box.maxX : box.minX, style.highY ? box.maxY : box.minY};
    const bool round = style.kind != CompletionStyleKind::Ordinate && v.coord.mRoundOutline.present;
    if (style.kind == CompletionStyleKind::Ordinate) datum = style.origin;
    else if (round) datum = v.coord.mRoundOutline.centre;
    // The point a baseline or chain starts from on the side it goes on.
    auto datumPoint = [&](Side side) {
        if (!round) return DatumPoint(v.coord, side, IsHorizontalSide(side) ? datum.x : datum.y, box);
        const RoundOutlineRecord& r = v.coord.mRoundOutline;
        CoordPoint centre;
        centre.x = r.centre.x;
        centre.y = r.centre.y;
        centre.elementId = r.elementId;
        centre.ownerId = r.ownerId;
        return centre;
    };

    size_t unlocated = 0;
    for (const LocationTarget& t : targets)
        if (!links.x.Tied(t.centre.x, datum.x) || !links.y.Tied(t.centre.y, datum.y)) ++unlocated;
    if (!targets.empty() && (mode == HoleTableMode::On || (mode == HoleTableMode::Auto && unlocated > kHoleTableThreshold))) {
        HoleTablePlan plan;
        plan.view = v.viewIndex;
        for (size_t i = 0; i < v.node.mSegmentIds.size() && i < v.node.mOwnerIds.size(); ++i)
            plan.segments.push_back(HostIdPair{static_cast<int32_t>(v.node.mOwnerIds[i]),
                                               static_cast<int32_t>(v.node.mSegmentIds[i])});
        plan.datum = datum;
        for (int k = 0; k < 4; ++k) plan.box[k] = v.coord.mBox[k];
        // Its slots, windows and notches are rows of the table too: nothing else locates them.
        plan.rows = targets;
        const double tol = ToleranceOf(box);
        for (const LocationTarget& t : ShapeTargets(v))
            if (std::none_of(plan.rows.begin(), plan.rows.end(), [&](const LocationTarget& o) {
                    return Same(o.centre.x, t.centre.x, tol) && Same(o.centre.y, t.centre.y, tol);
                }))
                plan.rows.push_back(t);
        AssignTags(plan);
        return plan;
    }

    const bool byPattern = style.kind != CompletionStyleKind::Ordinate;
    const std::vector<LocationTarget> locating = LocatingTargets(v, targets, ToleranceOf(box), byPattern);
    std::vector<const LocationTarget*> needX, needY;
    for (const LocationTarget& t : locating) {
        if (!links.x.Tied(t.centre.x, datum.x)) needX.push_back(&t);
        if (!links.y.Tied(t.centre.y, datum.y)) needY.push_back(&t);
    }
    const Side xSide = MethodSide(dims, true, Side::Down);
    const Side ySide = MethodSide(dims, false, Side::Left);
    switch (style.kind) {
    case CompletionStyleKind::Baseline:
    case CompletionStyleKind::Chain: {
        const std::vector<Column> xs = Columns(needX, true, xSide, ToleranceOf(box));
        const std::vector<Column> ys = Columns(needY, false, ySide, ToleranceOf(box));
        if (style.kind == CompletionStyleKind::Baseline) {
            // The far edges, where the method measured the view's extent between both.
            const bool farXs = !round && links.x.Tied(box.minX, box.maxX);
            const bool farYs = !round && links.y.Tied(box.minY, box.maxY);
            auto farPoint = [&](bool measured, Side side, double value) -> std::optional<CoordPoint> {
                if (!measured) return std::nullopt;
                return DatumPoint(v.coord, side, value, box);
            };
            const double farXValue = style.highX ? box.minX : box.maxX;
            const double farYValue = style.highY ? box.minY : box.maxY;
            for (const bool horizontal : {true, false}) {
                const Side side = horizontal ? xSide : ySide;
                const Side opposite = OppositeSide(side);
                const std::vector<const LocationTarget*>& need = horizontal ? needX : needY;
                std::vector<Column> onSide, onOpposite;
                SplitBySide(v, horizontal ? xs : ys, Columns(need, horizontal, opposite, ToleranceOf(box)), side,
                            box, onSide, onOpposite);
                const bool measured = horizontal ? farXs : farYs;
                const double farValue = horizontal ? farXValue : farYValue;
                Baselines(v, onSide, datumPoint(side), farPoint(measured, side, farValue), horizontal, side, box);
                Baselines(v, onOpposite, datumPoint(opposite), farPoint(measured, opposite, farValue), horizontal,
                          opposite, box);
            }
        } else {
            Chain(v, xs, datumPoint(xSide), true, xSide, box, links.x);
            Chain(v, ys, datumPoint(ySide), false, ySide, box, links.y);
        }
        break;
    }
    case CompletionStyleKind::Ordinate:
        Ordinates(v, style, Columns(needX, true, style.upDown == 0 ? Side::Up : Side::Down, ToleranceOf(box)), true,
                  box);
        Ordinates(v, style, Columns(needY, false, style.leftRight == 0 ? Side::Left : Side::Right, ToleranceOf(box)),
                  false, box);
        break;
    }
    if (byPattern) Pitches(v, targets, box, xSide, ySide);
    return std::nullopt;
}
