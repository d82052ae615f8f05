// Grouping of the picked segments into view areas. Each segment is measured into a bounding
// box; outline segments merge every view their box touches, other segments only found a view
// when they touch none. Boxes are compared after rounding to six decimals so that contours that
// share an edge or a corner join even when the host's coordinates differ in the last bits.
#include "figure/VxStFigArea.h"

#include <boost/geometry.hpp>
#include <boost/geometry/index/rtree.hpp>
#include <boost/iterator/function_output_iterator.hpp>

#include <algorithm>
#include <cmath>
#include <limits>
#include <queue>
#include <unordered_map>
#include <unordered_set>

namespace {

// One segment's figure records; the host never hands out more than this per call. Kept out of
// the stack frame because it is 880 KB.
constexpr int32_t kFigureCapacity = 10000;
VexFigure gFigureBuffer[kFigureCapacity];

constexpr int32_t kHoleAttribute = 0;
constexpr int32_t kCentreLineAttribute = 5;

bool SegmentHasAttribute(int32_t segment, int32_t attribute) {
    return VexSgmHasAttribute(segment, attribute) > 0;
}

void Extend(ExtentBox& box, double x, double y) {
    if (box.minX > x) box.minX = x;
    if (x > box.maxX) box.maxX = x;
    if (box.minY > y) box.minY = y;
    if (y > box.maxY) box.maxY = y;
}

// Extends by each axis extreme of the arc's circle that lies on the arc itself.
void ExtendByArcExtremes(ExtentBox& box, const VexFigure& arc) {
    const double cx = arc.u.arc.cx, cy = arc.u.arc.cy, r = arc.u.arc.r;
    const double extremes[4][2] = {{cx - r, cy}, {cx + r, cy}, {cx, cy - r}, {cx, cy + r}};
    for (const auto& p : extremes)
        if (VexAriOnchkArc(&arc, p) == 2) Extend(box, p[0], p[1]);
}

// Reads the segment's figure records; false as soon as one shows it is no outline. readAll
// tells whether the host handed over every record (fewer than the buffer holds).
bool ExtendByFigures(HostIdPair pair, ExtentBox& box, bool& readAll) {
    const int32_t segment = pair.id;
    const int32_t count = VexFigGetFigure2(pair, gFigureBuffer, kFigureCapacity);
    readAll = count >= 0 && count < kFigureCapacity;
    for (int32_t i = 0; i < count && i < kFigureCapacity; ++i) {
        const VexFigure& f = gFigureBuffer[i];
        switch (f.kind) {
        case VEX_FIG_LINE:
            Extend(box, f.u.line.x1, f.u.line.y1);
            Extend(box, f.u.line.x2, f.u.line.y2);
            if (SegmentHasAttribute(segment, kCentreLineAttribute) ||
                VexSgmGetElementCount(segment) == 1)
                return false;
            break;
        case VEX_FIG_CIRCLE:
            Extend(box, f.u.circle.cx - f.u.circle.r, f.u.circle.cy - f.u.circle.r);
            Extend(box, f.u.circle.cx + f.u.circle.r, f.u.circle.cy + f.u.circle.r);
            if (!SegmentHasAttribute(segment, kHoleAttribute)) return false;
            break;
        case VEX_FIG_ARC:
            Extend(box, f.u.arc.sx, f.u.arc.sy);
            Extend(box, f.u.arc.ex, f.u.arc.ey);
            ExtendByArcExtremes(box, f);
            break;
        case VEX_FIG_POINT:
            Extend(box, f.u.point.x, f.u.point.y);
            break;
        default:
            break;
        }
    }
    return true;
}

void ExtendByElementLines(HostIdPair pair, ExtentBox& box) {
    for (int32_t e = VexSgmGetHeadElementId(pair.id); e != -1; e = VexElmGetNextElementId(e)) {
        VexFigure f{};
        if (VexFigGetFigure(HostIdPair{pair.ownerId, e}, &f) != 0) continue;
        if (f.kind == VEX_FIG_LINE) {
            Extend(box, f.u.line.x1, f.u.line.y1);
            Extend(box, f.u.line.x2, f.u.line.y2);
        }
    }
}

double RoundSix(double v) {
    if (v > 0.0) return std::trunc(v * 1000000.0 + 0.5) / 1000000.0;
    return std::trunc(v * 1000000.0 - 0.5) / 1000000.0;
}

ExtentBox RoundedBox(const VxStFigAreaNode& node) {
    return ExtentBox{RoundSix(node.mBox[0].x), RoundSix(node.mBox[0].y), RoundSix(node.mBox[3].x),
                     RoundSix(node.mBox[3].y)};
}

bool CornerIn(double x, double y, const ExtentBox& b) {
    return b.minX <= x && x <= b.maxX && b.minY <= y && y <= b.maxY;
}

bool AnyCornerIn(const ExtentBox& corners, const ExtentBox& b) {
    return CornerIn(corners.minX, corners.minY, b) || CornerIn(corners.maxX, corners.minY, b) ||
           CornerIn(corners.minX, corners.maxY, b) || CornerIn(corners.maxX, corners.maxY, b);
}

// A corner of either box inside the other; two boxes crossing as a plus sign do not touch.
bool Touch(const ExtentBox& a, const ExtentBox& b) {
    return AnyCornerIn(b, a) || AnyCornerIn(a, b);
}

ExtentBox Union(const ExtentBox& a, const ExtentBox& b) {
    return ExtentBox{std::fmin(a.minX, b.minX), std::fmin(a.minY, b.minY),
                     std::fmax(a.maxX, b.maxX), std::fmax(a.maxY, b.maxY)};
}

void SetCorners(VxStFigAreaNode& node, const ExtentBox& box) {
    node.mBox[0] = FigPoint{box.minX, box.minY};
    node.mBox[1] = FigPoint{box.maxX, box.minY};
    node.mBox[2] = FigPoint{box.minX, box.maxY};
    node.mBox[3] = FigPoint{box.maxX, box.maxY};
}

void AppendIds(VxStFigAreaNode& to, const VxStFigAreaNode& from) {
    to.mSegmentIds.insert(to.mSegmentIds.end(), from.mSegmentIds.begin(), from.mSegmentIds.end());
    to.mOwnerIds.insert(to.mOwnerIds.end(), from.mOwnerIds.begin(), from.mOwnerIds.end());
}

}  // namespace

VxStFigAreaNode::VxStFigAreaNode(const ExtentBox& box, HostIdPair pair) {
    SetCorners(*this, box);
    mSegmentIds.push_back(static_cast<uint32_t>(pair.id));
    mOwnerIds.push_back(static_cast<uint32_t>(pair.ownerId));
}

bool SegmentExtent(HostIdPair pair, ExtentBox& box) {
    const ExtentBox entry = box;
    if (VexSgmGetType(pair.id) == 0) {
        bool readAll = false;
        if (!ExtendByFigures(pair, box, readAll)) return false;
        // The walk along the chain extends by the lines once more: only lines past a full
        // buffer, or all of them when the records could not be read, can add to the box.
        if (!readAll) ExtendByElementLines(pair, box);
    }
    const bool unchanged = SameCoord(box.minX, entry.minX) && SameCoord(box.minY, entry.minY) &&
                           SameCoord(box.maxX, entry.maxX) && SameCoord(box.maxY, entry.maxY);
    if (unchanged) return false;
    if (SameCoord(box.minX, box.maxX) || SameCoord(box.minY, box.maxY)) return false;
    return true;
}

namespace {

// Boxes that share any point, a plus-shaped crossing included.
bool Overlap(const ExtentBox& a, const ExtentBox& b) {
    return a.minX <= b.maxX && b.minX <= a.maxX && a.minY <= b.maxY && b.minY <= a.maxY;
}

bool NothingFound(const ExtentBox& box) {
    const ExtentBox initial;
    return SameCoord(box.minX, initial.minX) && SameCoord(box.minY, initial.minY) &&
           SameCoord(box.maxX, initial.maxX) && SameCoord(box.maxY, initial.maxY);
}

bool IsCentreLine(int32_t segment) {
    return VexSgmGetType(segment) == 0 && !SegmentHasAttribute(segment, kHoleAttribute) &&
           SegmentHasAttribute(segment, kCentreLineAttribute);
}

}  // namespace

// A node of centre lines alone joins the outline it touches or crosses (drawn past both ends,
// as a plus sign) and adds nothing to its box: the lines are no part of the part's extent.
VxStFigAreaNode* InsertOutlineArea(VxStFigAreaStack& stack, std::unique_ptr<VxStFigAreaNode> node) {
    ExtentBox running = RoundedBox(*node);
    VxStFigAreaNode* target = nullptr;
    for (auto it = stack.mNodes.begin(); it != stack.mNodes.end();) {
        VxStFigAreaNode& s = **it;
        const ExtentBox rounded = RoundedBox(s);
        const bool lines = s.mOnlyCentreLines;
        if (lines ? !Overlap(running, rounded) : !Touch(running, rounded)) {
            ++it;
            continue;
        }
        if (!lines) running = Union(running, rounded);
        if (target == nullptr) {
            target = &s;
            s.mOnlyCentreLines = false;
            s.mNoOutline = false;
            SetCorners(s, running);
            AppendIds(s, *node);
            ++it;
        } else {
            SetCorners(*target, running);
            AppendIds(*target, s);
            it = stack.mNodes.erase(it);
        }
    }
    if (target != nullptr) return target;
    stack.mNodes.push_front(std::move(node));
    return stack.mNodes.front().get();
}

// The first touching view is left as it is and so are any further views the segment touches:
// such a segment neither grows nor joins views. Before any outline is near, circles that touch
// (a bore with holes at its rim, a boss round a hole) are one node that the outline then
// merges, so that none of them is lost.
void InsertOtherArea(VxStFigAreaStack& stack, std::unique_ptr<VxStFigAreaNode> node) {
    const ExtentBox own = RoundedBox(*node);
    for (const auto& s : stack.mNodes) {
        const ExtentBox box = RoundedBox(*s);
        if (!Touch(own, box)) continue;
        if (s->mNoOutline && !s->mOnlyCentreLines) {
            SetCorners(*s, Union(box, own));
            AppendIds(*s, *node);
        }
        return;
    }
    node->mNoOutline = true;
    stack.mNodes.push_front(std::move(node));
}


namespace {

namespace bg = boost::geometry;
namespace bgi = boost::geometry::index;

bool Finite(const ExtentBox& b) {
    return std::isfinite(b.minX) && std::isfinite(b.minY) && std::isfinite(b.maxX) &&
           std::isfinite(b.maxY);
}

using IndexPoint = bg::model::point<double, 2, bg::cs::cartesian>;
using IndexBox = bg::model::box<IndexPoint>;
using IndexEntry = std::pair<IndexBox, size_t>;
using BoxTree = bgi::rtree<IndexEntry, bgi::quadratic<16>>;

IndexBox ToIndex(const ExtentBox& b) { return IndexBox({b.minX, b.minY}, {b.maxX, b.maxY}); }

// Boxes in an R-tree, each under a number, with those that are not finite (which an R-tree
// cannot order) kept aside and offered to every search. A search hands out every box that may
// overlap the one asked for; the caller applies the exact test.
class BoxIndex {
public:
    void Add(size_t number, const ExtentBox& box) {
        boxes_[number] = box;
        if (Finite(box))
            tree_.insert({ToIndex(box), number});
        else
            odd_.push_back(number);
    }
    void Remove(size_t number) {
        auto it = boxes_.find(number);
        if (it == boxes_.end()) return;
        if (Finite(it->second))
            tree_.remove(IndexEntry{ToIndex(it->second), number});
        else
            odd_.erase(std::find(odd_.begin(), odd_.end(), number));
        boxes_.erase(it);
    }
    const ExtentBox& BoxOf(size_t number) const { return boxes_.at(number); }
    template <typename Visit>
    void Search(const ExtentBox& box, Visit visit) const {
        if (Finite(box)) {
            // The query hands its finds to the visit as it goes: no iterator to allocate.
            tree_.query(bgi::intersects(ToIndex(box)),
                        boost::make_function_output_iterator(
                            [&](const IndexEntry& e) { visit(e.second); }));
        } else {
            // A box that is not finite may still hold corners of finite ones: offer them all.
            for (const IndexEntry& e : tree_) visit(e.second);
        }
        for (size_t n : odd_) visit(n);
    }

private:
    BoxTree tree_;
    std::vector<size_t> odd_;
    std::unordered_map<size_t, ExtentBox> boxes_;
};

bool SameBox(const ExtentBox& a, const ExtentBox& b) {
    return a.minX == b.minX && a.minY == b.minY && a.maxX == b.maxX && a.maxY == b.maxY;
}

// The view list with its nodes' rounded boxes in a spatial index, so that a segment meets only
// the nodes near it. Every node carries a number that grows with the time it was added at the
// head, so walking from the head is walking by falling number; a node that takes others in
// keeps its number and place. Each insertion changes the list exactly as the insertion rule
// of its kind does.
class IndexedViews {
public:
    explicit IndexedViews(VxStFigAreaStack& stack) : stack_(stack) {}

    // InsertOutlineArea: the nodes the walk from the head would merge, in the order it would.
    void InsertOutline(std::unique_ptr<VxStFigAreaNode> node) {
        ExtentBox running = RoundedBox(*node);
        size_t walkedTo = std::numeric_limits<size_t>::max();  // nodes from here on are passed
        size_t target = 0;
        // Nodes that may meet the running box, the one nearest the head on top.
        std::priority_queue<size_t> candidates;
        std::unordered_set<size_t> seen;
        const auto offer = [&](size_t n) {
            if (seen.insert(n).second) candidates.push(n);
        };
        index_.Search(running, offer);
        while (!candidates.empty()) {
            const size_t n = candidates.top();
            candidates.pop();
            if (n >= walkedTo) continue;  // the walk has passed it already
            walkedTo = n;
            VxStFigAreaNode& s = **views_.at(n);
            const ExtentBox rounded = index_.BoxOf(n);
            const bool lines = s.mOnlyCentreLines;
            if (lines ? !Overlap(running, rounded) : !Touch(running, rounded)) continue;
            const ExtentBox before = running;
            if (!lines) running = Union(running, rounded);
            if (target == 0) {
                target = n;
                s.mOnlyCentreLines = false;
                s.mNoOutline = false;
                SetCorners(s, running);
                AppendIds(s, *node);
            } else {
                VxStFigAreaNode& t = **views_.at(target);
                SetCorners(t, running);
                AppendIds(t, s);
                stack_.mNodes.erase(views_.at(n));
                views_.erase(n);
                index_.Remove(n);
            }
            Reindex(target);
            // Nodes the grown box reaches and the old one did not.
            if (!SameBox(before, running)) SearchGrowth(before, running, offer);
        }
        if (target == 0) AddAtHead(std::move(node));
    }

    // InsertOtherArea: the first touching node from the head decides; one without an outline
    // takes the segment in, any other leaves it out.
    void InsertOther(std::unique_ptr<VxStFigAreaNode> node) {
        const ExtentBox own = RoundedBox(*node);
        size_t first = 0;
        index_.Search(own, [&](size_t n) {
            if (n > first && Touch(own, index_.BoxOf(n))) first = n;
        });
        if (first == 0) {
            node->mNoOutline = true;
            AddAtHead(std::move(node));
            return;
        }
        VxStFigAreaNode& s = **views_.at(first);
        if (!s.mNoOutline || s.mOnlyCentreLines) return;
        SetCorners(s, Union(index_.BoxOf(first), own));
        AppendIds(s, *node);
        Reindex(first);
    }

    // InsertCentreLine: left out when it touches a node, else joins the first view from the
    // head that it crosses, else founds a node of centre lines.
    void InsertCentreLine(std::unique_ptr<VxStFigAreaNode> node) {
        const ExtentBox own = RoundedBox(*node);
        bool touches = false;
        size_t crossed = 0;
        index_.Search(own, [&](size_t n) {
            const ExtentBox& box = index_.BoxOf(n);
            if (Touch(own, box)) touches = true;
            if (n > crossed && !(*views_.at(n))->mOnlyCentreLines && Overlap(own, box)) crossed = n;
        });
        if (touches) return;
        if (crossed != 0) {
            AppendIds(**views_.at(crossed), *node);
            return;
        }
        node->mOnlyCentreLines = true;
        AddAtHead(std::move(node));
    }

private:
    void AddAtHead(std::unique_ptr<VxStFigAreaNode> node) {
        stack_.mNodes.push_front(std::move(node));
        const size_t n = ++made_;
        views_[n] = stack_.mNodes.begin();
        index_.Add(n, RoundedBox(*stack_.mNodes.front()));
    }

    void Reindex(size_t n) {
        index_.Remove(n);
        index_.Add(n, RoundedBox(**views_.at(n)));
    }

    // Searches the parts of grown that lie outside before: the strips left, right, below and
    // above it.
    template <typename Offer>
    void SearchGrowth(const ExtentBox& before, const ExtentBox& grown, Offer offer) const {
        if (!Finite(before) || !Finite(grown)) {
            index_.Search(grown, offer);
            return;
        }
        if (grown.minX < before.minX) index_.Search({grown.minX, grown.minY, before.minX, grown.maxY}, offer);
        if (grown.maxX > before.maxX) index_.Search({before.maxX, grown.minY, grown.maxX, grown.maxY}, offer);
        if (grown.minY < before.minY) index_.Search({grown.minX, grown.minY, grown.maxX, before.minY}, offer);
        if (grown.maxY > before.maxY) index_.Search({grown.minX, before.maxY, grown.maxX, grown.maxY}, offer);
    }

    VxStFigAreaStack& stack_;
    BoxIndex index_;
    std::unordered_map<size_t, std::list<std::unique_ptr<VxStFigAreaNode>>::iterator> views_;
    size_t made_ = 0;
};

}  // namespace

// A segment in which nothing was found is in no view. A centre line belongs to the view whose
// outline it crosses, whichever was picked first, and never changes that view's box: it is
// drawn past the outline's ends and is no part of the part's extent. One that crosses no view
// is a view of its own. The nodes are kept in a spatial index, so that each segment meets only
// the nodes near it; the list comes out as the insertion rules build it.
void GroupIntoViews(VxStFigAreaStack& stack, const HostIdPair* pairs, int32_t count) {
    IndexedViews views(stack);
    for (int32_t i = 0; i < count; ++i) {
        ExtentBox box;
        const bool outline = SegmentExtent(pairs[i], box);
        if (!outline && NothingFound(box)) continue;
        auto node = std::make_unique<VxStFigAreaNode>(box, pairs[i]);
        if (outline)
            views.InsertOutline(std::move(node));
        else if (IsCentreLine(pairs[i].id))
            views.InsertCentreLine(std::move(node));
        else
            views.InsertOther(std::move(node));
    }
}
