// Radius, chamfer and diameter collections of a view. Each node is one group of equal size;
// a new node either joins the first group of its size, is dropped as a repeat of an element
// the group already has, or becomes a new group at the head.
// A chamfer's legs are measured from the sharp corner it cuts off: where its two neighbours
// meet, or, when neighbouring lines stop at the chamfer's own ends, where those lines cross.
#include "figure/FeatureCollections.h"

#include "figure/BoundedInt.h"

#include <algorithm>
#include <cmath>
#include <iterator>

namespace {

bool ReadFigure(int32_t ownerId, int32_t elementId, VexFigure& figure) {
    return VexFigGetFigure(HostIdPair{ownerId, elementId}, &figure) == 0;
}

double Distance(FigPoint a, FigPoint b) {
    const double from[2] = {a.x, a.y};
    const double to[2] = {b.x, b.y};
    return VexAriLen2Pnts(from, to);
}

bool SamePoint(FigPoint a, FigPoint b) { return SameCoord(a.x, b.x) && SameCoord(a.y, b.y); }

// A chamfer element with the points its neighbours reach it at: the previous one's end PA and
// the next one's start PB.
struct ChamferEnds {
    VexFigure chamfer{};
    FigPoint pa;
    FigPoint pb;
};

std::optional<VexFigure> NeighbourFigure(int32_t ownerId, std::optional<int32_t> element) {
    if (!element) return std::nullopt;
    VexFigure f{};
    if (!ReadFigure(ownerId, *element, f)) return std::nullopt;
    if (f.kind != VEX_FIG_LINE && f.kind != VEX_FIG_ARC) return std::nullopt;
    return f;
}

FigPoint NeighbourEnd(const VexFigure& f, bool atEnd) {
    if (f.kind == VEX_FIG_LINE)
        return atEnd ? FigPoint{f.u.line.x2, f.u.line.y2} : FigPoint{f.u.line.x1, f.u.line.y1};
    return atEnd ? FigPoint{f.u.arc.ex, f.u.arc.ey} : FigPoint{f.u.arc.sx, f.u.arc.sy};
}

// Where the lines through two line records cross; none for parallel lines.
std::optional<FigPoint> LineCrossing(const VexFigure& a, const VexFigure& b) {
    const auto& p = a.u.line;
    const auto& q = b.u.line;
    const double dax = p.x2 - p.x1, day = p.y2 - p.y1;
    const double dbx = q.x2 - q.x1, dby = q.y2 - q.y1;
    const double den = dax * dby - day * dbx;
    const double scale = std::hypot(dax, day) * std::hypot(dbx, dby);
    if (scale == 0.0 || std::fabs(den) <= 1e-12 * scale) return std::nullopt;
    const double t = ((q.x1 - p.x1) * dby - (q.y1 - p.y1) * dbx) / den;
    return FigPoint{p.x1 + t * dax, p.y1 + t * day};
}

std::optional<ChamferEnds> ReadChamferEnds(int32_t elementId, int32_t ownerId) {
    ChamferEnds ends;
    if (!ReadFigure(ownerId, elementId, ends.chamfer) || ends.chamfer.kind != VEX_FIG_CHAMFER)
        return std::nullopt;
    const int32_t segment = VexElmGetSegment(elementId);
    if (segment == -1) return std::nullopt;
    const auto before = NeighbourFigure(ownerId, PrevInSegment(elementId, segment));
    if (!before) return std::nullopt;
    const auto after = NeighbourFigure(ownerId, NextInSegment(elementId, segment));
    if (!after) return std::nullopt;
    ends.pa = NeighbourEnd(*before, true);
    ends.pb = NeighbourEnd(*after, false);
    // Lines that stop at the chamfer's own ends (drawn so, or trimmed when the drawing was
    // read) leave the corner to their crossing: the legs run from there.
    const auto& c = ends.chamfer.u.line;
    if (before->kind == VEX_FIG_LINE && after->kind == VEX_FIG_LINE &&
        SamePoint(ends.pa, FigPoint{c.x1, c.y1}) && SamePoint(ends.pb, FigPoint{c.x2, c.y2})) {
        if (const auto corner = LineCrossing(*before, *after)) ends.pa = ends.pb = *corner;
    }
    return ends;
}

std::optional<double> EqualLegs(const ChamferEnds& ends) {
    const auto& c = ends.chamfer.u.line;
    const double l1 = Distance(ends.pa, FigPoint{c.x1, c.y1});
    const double l2 = Distance(ends.pb, FigPoint{c.x2, c.y2});
    if (std::fabs(l1 - l2) < kCoordTolerance) return l1;
    return std::nullopt;
}

std::optional<int32_t> Neighbour(int32_t elementId, int32_t segmentId, bool next) {
    if (VexSgmGetElementCount(segmentId) < 2) return std::nullopt;
    int32_t n = next ? VexElmGetNextElementId(elementId) : VexElmGetPrevElementId(elementId);
    // A closed chain wraps around at its ends.
    if (n == -1 && VexFigIsClosed(segmentId) != 0)
        n = next ? VexSgmGetHeadElementId(segmentId) : VexSgmGetTailElementId(segmentId);
    if (n == -1) return std::nullopt;
    return n;
}

template <typename T>
void AppendAll(std::vector<T>& to, const std::vector<T>& from) {
    to.insert(to.end(), from.begin(), from.end());
}

// The points the repeat test compares, per collection: start and end of an arc or fillet, the
// two ends of a chamfer, the centre of a circle.
void ComparedPoints(const VxStFigRadiusNode&, const VexFigure& f, double (&p)[4]) {
    p[0] = f.u.arc.sx, p[1] = f.u.arc.sy, p[2] = f.u.arc.ex, p[3] = f.u.arc.ey;
}
void ComparedPoints(const VxStFigChamferNode&, const VexFigure& f, double (&p)[4]) {
    p[0] = f.u.line.x1, p[1] = f.u.line.y1, p[2] = f.u.line.x2, p[3] = f.u.line.y2;
}
void ComparedPoints(const VxStFigDiameterNode&, const VexFigure& f, double (&p)[4]) {
    p[0] = f.u.circle.cx, p[1] = f.u.circle.cy, p[2] = 0.0, p[3] = 0.0;
}

bool SameCompared(const double (&a)[4], const double (&b)[4]) {
    return SameCoord(a[0], b[0]) && SameCoord(a[1], b[1]) && SameCoord(a[2], b[2]) &&
           SameCoord(a[3], b[3]);
}

double SizeOf(const VxStFigRadiusNode& n) { return n.mRadius; }
double SizeOf(const VxStFigChamferNode& n) { return n.mSize; }
double SizeOf(const VxStFigDiameterNode& n) { return n.mRadius; }

// The group keeps its own size; only the per-element arrays grow (a radius joins without a
// node of its own, see AppendMember).
void Merge(VxStFigChamferNode& to, const VxStFigChamferNode& from) {
    AppendAll(to.mElementIds, from.mElementIds);
    AppendAll(to.mOwnerIds, from.mOwnerIds);
    AppendAll(to.mMidX, from.mMidX);
    AppendAll(to.mMidY, from.mMidY);
    AppendAll(to.mCornerX, from.mCornerX);
    AppendAll(to.mCornerY, from.mCornerY);
}
void Merge(VxStFigDiameterNode& to, const VxStFigDiameterNode& from) {
    AppendAll(to.mElementIds, from.mElementIds);
    AppendAll(to.mOwnerIds, from.mOwnerIds);
    AppendAll(to.mCenterX, from.mCenterX);
    AppendAll(to.mCenterY, from.mCenterY);
}

// The grid cell of a coordinate, eight tolerances wide: a value within the tolerance of
// another lies in one of the cells its own reach of two tolerances either side touches
// (at most two), whatever the rounding of the division. Far-out and non-finite values share
// the end cells, where the exact comparison still decides.
constexpr double kCellWidth = 8.0;  // in tolerances
constexpr double kReach = 2.0;      // in tolerances

int64_t Cell(double v) {
    const double c = std::floor(v / (kCellWidth * kCoordTolerance));
    constexpr int64_t kLimit = 4000000000000000000;
    return BoundedInt(c, -kLimit, kLimit);
}

uint64_t HeldKey(size_t group, int64_t cx, int64_t cy) {
    uint64_t h = static_cast<uint64_t>(group) * 0x9E3779B97F4A7C15ull;
    h ^= static_cast<uint64_t>(cx) + 0x632BE59BD9B4E019ull + (h << 6) + (h >> 2);
    h ^= static_cast<uint64_t>(cy) + 0x85EBCA77C2B2AE63ull + (h << 6) + (h >> 2);
    return h;
}

template <typename Node>
void Remember(FeatureGroupIndex<Node>& index, size_t group, const double (&points)[4]) {
    typename FeatureGroupIndex<Node>::Held held;
    std::copy(std::begin(points), std::end(points), held.points);
    const uint64_t key = HeldKey(group, Cell(points[0]), Cell(points[1]));
    held.next = index.bucketHead.Find(key);
    index.held.push_back(held);
    index.bucketHead.Set(key, static_cast<uint32_t>(index.held.size()));
}

// Whether the group already holds an element whose compared points are all those given.
// Cells of different groups may share a key; a repeat only ever matters within its group,
// and the points themselves decide.
template <typename Node>
bool Holds(const FeatureGroupIndex<Node>& index, size_t group, const double (&points)[4]) {
    const double reach = kReach * kCoordTolerance;
    const int64_t x0 = Cell(points[0] - reach), x1 = Cell(points[0] + reach);
    const int64_t y0 = Cell(points[1] - reach), y1 = Cell(points[1] + reach);
    for (int64_t cx = x0; cx <= x1; ++cx) {
        for (int64_t cy = y0; cy <= y1; ++cy) {
            for (uint32_t at = index.bucketHead.Find(HeldKey(group, cx, cy)); at != 0;
                 at = index.held[at - 1].next)
                if (SameCompared(index.held[at - 1].points, points)) return true;
        }
    }
    return false;
}

// The group nearest the head whose size differs from size by less than the tolerance.
template <typename Node>
std::optional<typename FeatureGroupIndex<Node>::Group> GroupOfSize(
    const FeatureGroupIndex<Node>& index, double size) {
    std::optional<typename FeatureGroupIndex<Node>::Group> best;
    const double reach = 2.0 * kCoordTolerance + 1e-9 * std::fabs(size);
    for (auto it = index.bySize.lower_bound(size - reach);
         it != index.bySize.end() && it->first <= size + reach; ++it) {
        if (std::fabs(it->first - size) >= kCoordTolerance) continue;
        if (!best || best->order < it->second.order) best = it->second;
    }
    // Sizes that are not numbers sort nowhere; they never match either.
    return best;
}

// The group found for an element joins it (append(group)) unless it already holds the
// element. The repeat test reads the element's figure as the walk over the group would, then
// compares it with the points every held element had when it joined.
template <typename Node, typename Append>
void JoinUnlessHeld(FeatureGroupIndex<Node>& index, const typename FeatureGroupIndex<Node>::Group& group,
                    uint32_t ownerId, uint32_t elementId, const double (&builtFrom)[4], Append append) {
    VexFigure mine{};
    if (!ReadFigure(static_cast<int32_t>(ownerId), static_cast<int32_t>(elementId), mine)) {
        // Nothing to compare: the element joins, with the points it was built from.
        Remember(index, group.order, builtFrom);
        append(*group.node);
        return;
    }
    double points[4];
    ComparedPoints(*group.node, mine, points);
    if (Holds(index, group.order, points)) return;
    Remember(index, group.order, points);
    append(*group.node);
}

template <typename Node>
void AddGroupAtHead(std::list<std::unique_ptr<Node>>& nodes, FeatureGroupIndex<Node>& index,
                    std::unique_ptr<Node> node) {
    const size_t order = ++index.groupsMade;
    index.bySize.emplace(SizeOf(*node), typename FeatureGroupIndex<Node>::Group{node.get(), order});
    Remember(index, order, node->mComparedPoints);
    nodes.push_front(std::move(node));
}

// The first group of the node's size, walking from the head; a node describing an element
// that group already holds is dropped, any other joins it; without such a group the node is
// a new group at the head.
template <typename Node>
void Insert(std::list<std::unique_ptr<Node>>& nodes, FeatureGroupIndex<Node>& index,
            std::unique_ptr<Node> node) {
    if (!node || node->mElementIds.empty() || node->mOwnerIds.empty()) return;
    if (const auto group = GroupOfSize(index, SizeOf(*node))) {
        JoinUnlessHeld(index, *group, node->mOwnerIds.front(), node->mElementIds.front(),
                       node->mComparedPoints, [&](Node& to) { Merge(to, *node); });
        return;
    }
    AddGroupAtHead(nodes, index, std::move(node));
}

// What the node of one arc or fillet holds, read once; a fillet that joins a group adds
// these to the group's arrays without a node of its own.
struct RadiusMember {
    uint32_t element = 0, owner = 0, kind = 0;
    double radius = 0.0;
    FigPoint mid, centre;
    double compared[4] = {};
};

std::optional<RadiusMember> ReadRadiusMember(int32_t elementId, int32_t ownerId) {
    VexFigure f{};
    if (!ReadFigure(ownerId, elementId, f)) return std::nullopt;
    if (f.kind != VEX_FIG_ARC && f.kind != VEX_FIG_FILLET) return std::nullopt;
    RadiusMember m;
    m.element = static_cast<uint32_t>(elementId);
    m.owner = static_cast<uint32_t>(ownerId);
    m.kind = static_cast<uint32_t>(f.kind);
    m.radius = f.u.arc.r;
    m.mid = ArcMidPoint(f);
    m.centre = {f.u.arc.cx, f.u.arc.cy};
    ComparedPoints(VxStFigRadiusNode{}, f, m.compared);
    return m;
}

void AppendMember(VxStFigRadiusNode& to, const RadiusMember& m) {
    to.mElementIds.push_back(m.element);
    to.mOwnerIds.push_back(m.owner);
    to.mKinds.push_back(m.kind);
    to.mArcMidX.push_back(m.mid.x);
    to.mArcMidY.push_back(m.mid.y);
    to.mCenterX.push_back(m.centre.x);
    to.mCenterY.push_back(m.centre.y);
}

void FillFrom(VxStFigRadiusNode& node, const RadiusMember& m) {
    AppendMember(node, m);
    node.mRadius = m.radius;
    std::copy(std::begin(m.compared), std::end(m.compared), node.mComparedPoints);
}

}  // namespace

std::optional<int32_t> PrevInSegment(int32_t elementId, int32_t segmentId) {
    return Neighbour(elementId, segmentId, false);
}

std::optional<int32_t> NextInSegment(int32_t elementId, int32_t segmentId) {
    return Neighbour(elementId, segmentId, true);
}

FigPoint ArcMidPoint(const VexFigure& arc) {
    const auto& a = arc.u.arc;
    const double centre[2] = {a.cx, a.cy};
    const double start[2] = {a.sx, a.sy};
    const double end[2] = {a.ex, a.ey};
    const double a1 = VexAriAngRad2Pnts(centre, start);
    const double a2 = VexAriAngRad2Pnts(centre, end);
    const double turn = 2.0 * Pi();
    double m = 0.0;
    if (arc.direction == VEX_ARC_CLOCKWISE)
        m = a1 > a2 ? a2 + (a1 - a2) * 0.5 : a2 + (turn - (a2 - a1)) * 0.5;
    else
        m = a1 > a2 ? a1 + (turn - (a1 - a2)) * 0.5 : a1 + (a2 - a1) * 0.5;
    return FigPoint{a.cx + a.r * std::cos(m), a.cy + a.r * std::sin(m)};
}

std::optional<double> ChamferLeg(int32_t elementId, int32_t ownerId) {
    const auto ends = ReadChamferEnds(elementId, ownerId);
    if (!ends) return std::nullopt;
    return EqualLegs(*ends);
}

std::optional<FigPoint> ChamferCorner(int32_t elementId, int32_t ownerId) {
    const auto ends = ReadChamferEnds(elementId, ownerId);
    if (!ends || !SamePoint(ends->pa, ends->pb)) return std::nullopt;
    return ends->pa;
}

VxStFigRadiusNode::VxStFigRadiusNode(int32_t elementId, int32_t ownerId) {
    if (const auto m = ReadRadiusMember(elementId, ownerId)) FillFrom(*this, *m);
}

VxStFigChamferNode::VxStFigChamferNode(int32_t elementId, int32_t ownerId) {
    const auto ends = ReadChamferEnds(elementId, ownerId);
    if (!ends) return;
    const auto leg = EqualLegs(*ends);
    if (!leg) return;
    const auto& c = ends->chamfer.u.line;
    mElementIds.push_back(static_cast<uint32_t>(elementId));
    mOwnerIds.push_back(static_cast<uint32_t>(ownerId));
    mSize = *leg;
    mMidX.push_back((c.x1 + c.x2) * 0.5);
    mMidY.push_back((c.y1 + c.y2) * 0.5);
    // Where the neighbours meet, that is the corner. Where they do not there is no sharp corner;
    // the previous neighbour's end stands in for it so the arrays stay parallel.
    mCornerX.push_back(ends->pa.x);
    mCornerY.push_back(ends->pa.y);
    ComparedPoints(*this, ends->chamfer, mComparedPoints);
}

VxStFigDiameterNode::VxStFigDiameterNode(int32_t elementId, int32_t ownerId) {
    VexFigure f{};
    if (!ReadFigure(ownerId, elementId, f) || f.kind != VEX_FIG_CIRCLE) return;
    mElementIds.push_back(static_cast<uint32_t>(elementId));
    mOwnerIds.push_back(static_cast<uint32_t>(ownerId));
    mRadius = f.u.circle.r;
    mCenterX.push_back(f.u.circle.cx);
    mCenterY.push_back(f.u.circle.cy);
    ComparedPoints(*this, f, mComparedPoints);
}

void AddRadius(VxStFigRadiusStack& stack, int32_t elementId, int32_t ownerId) {
    const auto member = ReadRadiusMember(elementId, ownerId);
    if (!member) return;
    if (const auto group = GroupOfSize(stack.mIndex, member->radius)) {
        JoinUnlessHeld(stack.mIndex, *group, member->owner, member->element, member->compared,
                       [&](VxStFigRadiusNode& to) { AppendMember(to, *member); });
        return;
    }
    auto node = std::make_unique<VxStFigRadiusNode>();
    FillFrom(*node, *member);
    AddGroupAtHead(stack.mNodes, stack.mIndex, std::move(node));
}

void AddChamfer(VxStFigChamferStack& stack, std::unique_ptr<VxStFigChamferNode> node) {
    Insert(stack.mNodes, stack.mIndex, std::move(node));
}

void AddDiameter(VxStFigDiameterStack& stack, std::unique_ptr<VxStFigDiameterNode> node) {
    Insert(stack.mNodes, stack.mIndex, std::move(node));
}
