// The C entry points of the stand-in VexLib. Each call is logged and may be made to fail by the
// host's failure plan; then it answers -1 (or does nothing, for the calls without a result).
#include "HostState.h"

#include <algorithm>
#include <cmath>
#include <numbers>
#include <cstdlib>
#include <cstring>
#include <cwchar>

using vex::Dimension;
using vex::DimensionKind;
using vex::Host;
using vex::HostState;
using vex::TheHost;

namespace {

constexpr const wchar_t* kHoleMarker = L"_DORVAN";

Host& H() { return vex::CurrentHost(); }

// The drawing's segments, looked up without a call through the host's exported face.
const vex::Segment* SegmentById(int32_t id) { return H().Internals().segments_.Find(id); }
vex::Segment* MutableSegmentById(int32_t id) { return H().Internals().segments_.Find(id); }

const HostState::Element* FindElement(int32_t id) {
    return H().Internals().elements_.Find(id);
}

// The figure element (owner, element), or null when the pair names nothing of that owner.
const HostState::Element* FigureElement(HostIdPair pair) {
    const HostState::Element* el = FindElement(pair.id);
    if (!el || el->isDimension) return nullptr;
    const vex::Segment* seg = SegmentById(el->segment);
    if (!seg || seg->owner != pair.ownerId) return nullptr;
    return el;
}

int32_t Neighbour(int32_t element, int step) {
    const HostState::Element* el = FindElement(element);
    if (!el) return -1;
    const vex::Segment* seg = SegmentById(el->segment);
    if (!seg) return -1;
    size_t at = el->position;
    if (at >= seg->elements.size() || seg->elements[at] != element) {
        auto it = std::find(seg->elements.begin(), seg->elements.end(), element);
        if (it == seg->elements.end()) return -1;
        at = static_cast<size_t>(it - seg->elements.begin());
    }
    long i = static_cast<long>(at) + step;
    if (i < 0 || i >= static_cast<long>(seg->elements.size())) return -1;
    return seg->elements[static_cast<size_t>(i)];
}

int32_t AddDimension(int32_t segment, DimensionKind kind, Dimension dim) {
    vex::Segment* seg = MutableSegmentById(segment);
    if (!seg) return -1;
    dim.id = H().NewId();
    dim.kind = kind;
    dim.segment = segment;
    H().Internals().elements_[dim.id] = HostState::Element{segment, VexFigure{}, true, seg->elements.size()};
    seg->elements.push_back(dim.id);
    dim.value = vex::MeasureDimension(H(), dim);
    HostState& state = H().Internals();
    if (std::optional<vex::Point> text = vex::CalloutTextPoint(dim)) {
        auto first = state.firstCalloutText_.emplace(segment, *text).first;
        dim.placed = first->second;
    }
    auto vacated = state.vacatedOrder_.find(segment);
    if (vacated != state.vacatedOrder_.end()) {
        state.dimensionOrder_[vacated->second] = dim.id;
        state.vacatedOrder_.erase(vacated);
    } else {
        state.dimensionOrder_.push_back(dim.id);
    }
    state.dimensions_[dim.id] = dim;
    return dim.id;
}

// A line or text drawn in one of the command's segments: never part of a pick.
int32_t AddDrawing(int32_t segment, const VexFigure& figure, const std::wstring* text, double height) {
    vex::Segment* seg = MutableSegmentById(segment);
    if (!seg || seg->type != vex::kDimensionSegmentType) return -1;
    HostState& state = H().Internals();
    const int32_t id = H().NewId();
    HostState::Element el{segment, figure, false, seg->elements.size()};
    el.isDrawing = true;
    state.elements_[id] = el;
    seg->elements.push_back(id);
    state.drawingOrder_.push_back(id);
    if (text) state.drawingTexts_[id] = HostState::DrawingText{*text, height};
    return id;
}

// The command appends the marker to a hole's text, so only a text ending with it is marked;
// the same letters elsewhere in a text are the text's own.
bool EndsWithMarker(const std::wstring& text) {
    const size_t n = std::wcslen(kHoleMarker);
    // The length is compared first, because text.size() - n would wrap around for a text shorter
    // than the marker.
    return text.size() >= n && text.compare(text.size() - n, n, kHoleMarker) == 0;
}

std::wstring WithoutMarker(std::wstring text) {
    // Takes off one marker only: "M8_DORVAN" becomes "M8", and a text without the marker comes
    // back unchanged.
    if (EndsWithMarker(text)) text.resize(text.size() - std::wcslen(kHoleMarker));
    return text;
}

// What a hole dimension shows: the hole text and, for several marked holes, their count.
std::wstring HoleLabel(const DimHoleData& data) {
    int marked = 0;
    std::wstring firstMarked;
    for (int32_t id : H().Internals().holeOrder_) {
        const vex::Hole& h = H().Internals().holes_.At(id);
        if (EndsWithMarker(h.text)) {
            if (marked == 0) firstMarked = h.text;
            ++marked;
        }
    }
    std::wstring text = firstMarked;
    int32_t hole = H().HoleOfSegment(H().SegmentOf(data.element));
    if (hole >= 0) text = H().Internals().holes_.At(hole).text;
    text = WithoutMarker(text);
    if (marked > 1) return std::to_wstring(marked) + L"-" + text;
    return text;
}

}  // namespace

extern "C" {

// ---- command control, events and messages ----

int32_t VexCtlRegisterVexLib2(VexStartFunc start, VexSecondFunc second, VexEndFunc end) {
    if (!H().Enter("VexCtlRegisterVexLib2")) return -1;
    H().Internals().start_ = start;
    H().Internals().second_ = second;
    H().Internals().end_ = end;
    return 1;
}

int32_t VexCtlSetExecuteFunc(VexExecuteFunc func, const wchar_t*) {
    if (!H().Enter("VexCtlSetExecuteFunc")) return -1;
    H().Internals().execute_ = func;
    return 0;
}

int32_t VexCtlSetReadyFunc(VexReadyFunc func, const wchar_t*) {
    if (!H().Enter("VexCtlSetReadyFunc")) return -1;
    H().Internals().ready_ = func;
    return 0;
}

int32_t VexEvtSetEventMask(int32_t mask) {
    if (!H().Enter("VexEvtSetEventMask")) return -1;
    H().Internals().eventMask_ = mask;
    return 0;
}

int32_t VexEvtSetCompareFunction(VexCompareFunc func) {
    if (!H().Enter("VexEvtSetCompareFunction")) return -1;
    H().Internals().compare_ = func;
    return 0;
}

int32_t VexEvtSetObject(const int32_t filter[5]) {
    if (!H().Enter("VexEvtSetObject")) return -1;
    // The five values are copied, so the caller's array need not outlive the call.
    H().Internals().filter_.assign(filter, filter + 5);
    return 0;
}

int32_t VexEvtGetPoint(int32_t, int32_t arg, double point[2]) {
    if (!H().Enter("VexEvtGetPoint")) return -1;
    // Without a pending point, or for another event argument, the caller's array is left
    // untouched. A point that is read stays pending, so asking again gives the same one.
    if (arg != vex::kPointEventArg || !H().Internals().pendingPoint_) return -1;
    point[0] = H().Internals().pendingPoint_->x;
    point[1] = H().Internals().pendingPoint_->y;
    return 0;
}

void VexMsgPutMessage(const wchar_t* text) {
    H().Enter("VexMsgPutMessage");
    H().Record(vex::Channel::Message, text);
}

void VexMsgPutCursorMessage(const wchar_t* text) {
    H().Enter("VexMsgPutCursorMessage");
    H().Record(vex::Channel::Cursor, text);
}

void VexMsgPutErrorMessage(const wchar_t* text) {
    H().Enter("VexMsgPutErrorMessage");
    H().Record(vex::Channel::Error, text);
}

int32_t VexDlgMessageBox(const wchar_t* text) {
    H().Enter("VexDlgMessageBox");
    H().Record(vex::Channel::Box, text);
    return 1;
}

// ---- selection and application id lists ----

void VexIddClearSysIdData(void) {
    H().Enter("VexIddClearSysIdData");
    H().Internals().selection_.clear();
    H().Internals().selectionCursor_ = 0;
}

int32_t VexIddOpenSelIdData(int32_t) {
    if (!H().Enter("VexIddOpenSelIdData")) return -1;
    H().Internals().selectionCursor_ = 0;
    // This is the handle that the head and next calls below insist on; they refuse any other
    // value.
    return 1;
}

// Hands out the entry under the cursor and moves on; at the end it answers -1 and leaves the
// record as it was. The record holds the id first and the owner second.
static int32_t ReadSelection(int32_t record[2]) {
    Host& h = H();
    if (h.Internals().selectionCursor_ >= h.Internals().selection_.size()) return -1;
    const HostIdPair& p = h.Internals().selection_[h.Internals().selectionCursor_++];
    record[0] = p.id;
    record[1] = p.ownerId;
    return 0;
}

int32_t VexIddGetHeadSelIdData(int32_t handle, int32_t record[2]) {
    if (!H().Enter("VexIddGetHeadSelIdData") || handle != 1) return -1;
    // Going back to the start lets a caller walk the selection again without reopening it.
    // VexIddGetNextSelIdData leaves the cursor alone, so straight after opening it gives the first
    // entry.
    H().Internals().selectionCursor_ = 0;
    return ReadSelection(record);
}

int32_t VexIddGetNextSelIdData(int32_t handle, int32_t record[2]) {
    if (!H().Enter("VexIddGetNextSelIdData") || handle != 1) return -1;
    return ReadSelection(record);
}

int32_t VexIddCloseSelIdData(int32_t) { return H().Enter("VexIddCloseSelIdData") ? 0 : -1; }

int32_t VexIddOpenApIdData(int32_t list, int32_t) {
    if (!H().Enter("VexIddOpenApIdData")) return -1;
    // The list number itself serves as the handle.
    return list;
}

int32_t VexIddInitApIdData(int32_t) {
    if (!H().Enter("VexIddInitApIdData")) return -1;
    H().Internals().applicationList_.clear();
    return 0;
}

int32_t VexIddCloseApIdData(int32_t) { return H().Enter("VexIddCloseApIdData") ? 0 : -1; }

// ---- segments and elements ----

int32_t VexSgmSearchSegment2(int32_t, VexSearchFunc func, int32_t) {
    if (!H().Enter("VexSgmSearchSegment2")) return -1;
    int32_t found = 0;
    // The size is read afresh on each pass, so the loop ends early if the callback clears the list
    // through VexIddInitApIdData.
    for (size_t i = 0; i < H().Internals().applicationList_.size(); ++i)
        if (func && func() == 1) ++found;
    return found;
}

int32_t VexSgmSearchArea(const double area[4], VexAreaFunc func, void* context) {
    if (!H().Enter("VexSgmSearchArea") || !area || !func) return -1;
    const vex::Box a{area[0], area[1], area[2], area[3]};
    const auto meets = [&a](const vex::Box& b) {
        return b.minX <= a.maxX && a.minX <= b.maxX && b.minY <= a.maxY && a.minY <= b.maxY;
    };
    HostState& in = H().Internals();
    int32_t handed = 0;
    if (in.searchExtents_.size() != in.segmentOrder_.size()) in.searchExtents_.resize(in.segmentOrder_.size());
    for (size_t place = 0; place < in.segmentOrder_.size(); ++place) {
        const int32_t id = in.segmentOrder_[place];
        const vex::Segment& seg = in.segments_.At(id);
        if (seg.type == vex::kDimensionSegmentType) continue;
        HostState::KnownExtent& known = in.searchExtents_[place];
        const int32_t head = seg.elements.empty() ? -1 : seg.elements.front();
        const int32_t tail = seg.elements.empty() ? -1 : seg.elements.back();
        if (known.segment != id || known.count != seg.elements.size() || known.head != head || known.tail != tail)
            known = {id, seg.elements.size(), head, tail, H().SegmentExtentOf(id)};
        const std::optional<vex::Box>& extent = known.box;
        if (!extent || !meets(*extent)) continue;
        for (int32_t e : seg.elements) {
            const HostState::Element& el = in.elements_.At(e);
            if (el.isDimension) continue;
            ++handed;
            if (func(seg.owner, seg.id, &el.figure, context) == 0) return handed;
        }
    }
    for (const HostState::DrawnShape& d : in.drawn_) {
        if (!meets(d.box)) continue;
        ++handed;
        if (func(-1, -1, &d.figure, context) == 0) return handed;
    }
    // What the command drew itself (a table, tags) shows as the drawing's own lines and texts.
    for (int32_t id : in.drawingOrder_) {
        const HostState::Element* el = in.elements_.Find(id);
        if (!el || !el->isDrawing) continue;
        vex::Box box;
        if (!vex::BoxOfFigure(el->figure, box) || !meets(box)) continue;
        ++handed;
        if (func(-1, -1, &el->figure, context) == 0) return handed;
    }
    return handed;
}

int32_t VexSgmChangeProjection(int32_t segment, int32_t plane) {
    if (!H().Enter("VexSgmChangeProjection")) return -1;
    Host& h = H();
    vex::Segment* filed = h.Internals().segments_.Find(segment);
    if (!filed) return -1;
    filed->projection = plane;
    if (!h.Internals().projectionNewId_) return segment;
    // The host re-files the segment under a new id; the old one names nothing any more.
    int32_t fresh = h.NewId();
    vex::Segment seg = std::move(*filed);
    h.Internals().segments_.Erase(segment);
    seg.id = fresh;
    for (int32_t e : seg.elements) h.Internals().elements_[e].segment = fresh;
    h.Internals().segments_[fresh] = std::move(seg);
    std::replace(h.Internals().segmentOrder_.begin(), h.Internals().segmentOrder_.end(), segment, fresh);
    for (int32_t id : h.Internals().holeOrder_) {
        vex::Hole& hole = h.Internals().holes_.At(id);
        std::replace(hole.segments.begin(), hole.segments.end(), segment, fresh);
    }
    if (auto owner = h.Internals().holeOfSegment_.find(segment); owner != h.Internals().holeOfSegment_.end()) {
        int32_t hole = owner->second;
        h.Internals().holeOfSegment_.erase(owner);
        h.Internals().holeOfSegment_[fresh] = hole;
    }
    for (auto& [id, dim] : h.Internals().dimensions_)
        if (dim.segment == segment) dim.segment = fresh;
    return fresh;
}

int32_t VexSgmGetType(int32_t segment) {
    if (!H().Enter("VexSgmGetType")) return -1;
    const vex::Segment* seg = SegmentById(segment);
    return seg ? seg->type : -1;
}

int32_t VexSgmHasAttribute(int32_t segment, int32_t attribute) {
    if (!H().Enter("VexSgmHasAttribute")) return 0;
    const vex::Segment* seg = SegmentById(segment);
    if (!seg) return 0;
    return std::find(seg->attributes.begin(), seg->attributes.end(), attribute) !=
           seg->attributes.end();
}

int32_t VexSgmGetElementCount(int32_t segment) {
    if (!H().Enter("VexSgmGetElementCount")) return -1;
    const vex::Segment* seg = SegmentById(segment);
    return seg ? static_cast<int32_t>(seg->elements.size()) : -1;
}

int32_t VexFigIsClosed(int32_t segment) {
    if (!H().Enter("VexFigIsClosed")) return 0;
    const vex::Segment* seg = SegmentById(segment);
    return seg && seg->closed ? 1 : 0;
}

int32_t VexSgmGetHeadElementId(int32_t segment) {
    if (!H().Enter("VexSgmGetHeadElementId")) return -1;
    const vex::Segment* seg = SegmentById(segment);
    return seg && !seg->elements.empty() ? seg->elements.front() : -1;
}

int32_t VexSgmGetTailElementId(int32_t segment) {
    if (!H().Enter("VexSgmGetTailElementId")) return -1;
    const vex::Segment* seg = SegmentById(segment);
    return seg && !seg->elements.empty() ? seg->elements.back() : -1;
}

int32_t VexElmGetNextElementId(int32_t element) {
    if (!H().Enter("VexElmGetNextElementId")) return -1;
    return Neighbour(element, +1);
}

int32_t VexElmGetPrevElementId(int32_t element) {
    if (!H().Enter("VexElmGetPrevElementId")) return -1;
    return Neighbour(element, -1);
}

int32_t VexElmGetType(int32_t ownerId, int32_t id) {
    if (!H().Enter("VexElmGetType")) return -1;
    const vex::Segment* seg = SegmentById(id);
    if (seg) return seg->owner == ownerId ? seg->type : -1;
    const HostState::Element* el = FindElement(id);
    if (!el) return -1;
    return el->isDimension ? vex::kDimensionSegmentType : el->figure.kind;
}

int32_t VexElmGetSegment(int32_t element) {
    if (!H().Enter("VexElmGetSegment")) return -1;
    const HostState::Element* el = FindElement(element);
    return el ? el->segment : -1;
}

int32_t VexElmDeleteElement(int32_t element) {
    if (!H().Enter("VexElmDeleteElement")) return -1;
    Host& h = H();
    const HostState::Element* el = h.Internals().elements_.Find(element);
    if (!el) return -1;
    const int32_t owningSegment = el->segment;
    if (vex::Segment* seg = MutableSegmentById(owningSegment)) {
        seg->elements.erase(std::remove(seg->elements.begin(), seg->elements.end(), element),
                            seg->elements.end());
        for (size_t i = 0; i < seg->elements.size(); ++i)
            if (HostState::Element* other = h.Internals().elements_.Find(seg->elements[i]))
                other->position = i;
    }
    HostState& state = h.Internals();
    if (state.dimensions_.erase(element) > 0) {
        auto& order = state.dimensionOrder_;
        auto at = std::find(order.begin(), order.end(), element);
        if (at != order.end())
            state.vacatedOrder_[owningSegment] = static_cast<size_t>(at - order.begin());
    }
    state.drawingTexts_.erase(element);
    state.elements_.Erase(element);
    return 0;
}

// Both arguments are ignored; the new segment is always of the dimension type, which
// VexSgmSearchArea passes over.
int32_t VexSgmCreateSegment(int32_t, int32_t) {
    if (!H().Enter("VexSgmCreateSegment")) return -1;
    vex::SegmentSpec spec;
    spec.type = vex::kDimensionSegmentType;
    return H().AddSegment(spec);
}

int32_t VexSgmSetAppData(int32_t segment, const wchar_t* application, const wchar_t* data) {
    if (!H().Enter("VexSgmSetAppData") || !application || !*application || !data) return -1;
    if (!SegmentById(segment)) return -1;
    auto& bySegment = H().Internals().appData_;
    if (*data) {
        bySegment[segment][application] = data;
        return 0;
    }
    auto seg = bySegment.find(segment);
    if (seg != bySegment.end()) {
        seg->second.erase(application);
        if (seg->second.empty()) bySegment.erase(seg);
    }
    return 0;
}

int32_t VexElmCreateLine(int32_t segment, const double from[2], const double to[2]) {
    if (!H().Enter("VexElmCreateLine") || !from || !to) return -1;
    if (!std::isfinite(from[0]) || !std::isfinite(from[1]) || !std::isfinite(to[0]) || !std::isfinite(to[1]))
        return -1;
    return AddDrawing(segment, vex::LineFigure({from[0], from[1]}, {to[0], to[1]}), nullptr, 0.0);
}

int32_t VexElmCreateText(int32_t segment, const double at[2], double height, const wchar_t* text) {
    if (!H().Enter("VexElmCreateText") || !at || !text || !*text) return -1;
    if (!std::isfinite(at[0]) || !std::isfinite(at[1]) || !(height > 0.0) || !std::isfinite(height))
        return -1;
    const std::wstring shown(text);
    const VexFigure box = vex::TextFigure({at[0], at[1]}, vex::TextWidthOf(shown, height), height, 0.0);
    return AddDrawing(segment, box, &shown, height);
}

int32_t VexSgmChangeLayer(int32_t segment, int32_t layer) {
    if (!H().Enter("VexSgmChangeLayer")) return -1;
    vex::Segment* seg = MutableSegmentById(segment);
    if (!seg) return -1;
    seg->layer = layer;
    return 0;
}

int32_t VexFigGetFigure(HostIdPair element, VexFigure* record) {
    if (!H().Enter("VexFigGetFigure")) return -1;
    const HostState::Element* el = FigureElement(element);
    if (!el || !record) return -1;
    *record = el->figure;
    return 0;
}

int32_t VexFigGetFigure2(HostIdPair segment, VexFigure* records, int32_t capacity) {
    if (!H().Enter("VexFigGetFigure2")) return -1;
    const vex::Segment* seg = SegmentById(segment.id);
    if (!seg || seg->owner != segment.ownerId || !records || capacity < 0) return -1;
    int32_t n = 0;
    for (int32_t e : seg->elements) {
        if (n >= capacity) break;
        const HostState::Element& el = H().Internals().elements_.At(e);
        if (!el.isDimension) records[n++] = el.figure;
    }
    return n;
}

// ---- arithmetic ----

double VexAriLen2Pnts(const double from[2], const double to[2]) {
    H().Enter("VexAriLen2Pnts");
    return std::hypot(to[0] - from[0], to[1] - from[1]);
}

double VexAriAngRad2Pnts(const double from[2], const double to[2]) {
    H().Enter("VexAriAngRad2Pnts");
    double a = std::atan2(to[1] - from[1], to[0] - from[0]);
    // atan2 gives negative angles below the x axis; a full turn is added to bring them into 0 to 2
    // pi. Straight down, -pi/2 becomes 3 pi/2.
    return a < 0.0 ? a + 2.0 * std::numbers::pi : a;
}

// Answers 0 for a point off the arc's circle, 1 for a point on the circle but outside the arc, 2
// for a point on the arc, and -1 for a failed call or a null arc.
int32_t VexAriOnchkArc(const VexFigure* arc, const double point[2]) {
    if (!H().Enter("VexAriOnchkArc") || !arc) return -1;
    const auto& a = arc->u.arc;
    double d = std::hypot(point[0] - a.cx, point[1] - a.cy);
    // The tolerance grows with the radius but never falls below 1e-6: a radius of 1000 allows
    // 0.001, a radius of 0.5 still allows 1e-6.
    if (std::fabs(d - a.r) > 1e-6 * std::max(1.0, a.r)) return 0;
    double s = std::atan2(a.sy - a.cy, a.sx - a.cx);
    double e = std::atan2(a.ey - a.cy, a.ex - a.cx);
    // A clockwise arc covers the same points as the counter-clockwise one from its end to its
    // start, so after the swap only one direction has to be handled.
    if (arc->direction == VEX_ARC_CLOCKWISE) std::swap(s, e);
    auto norm = [](double v) {
        v = std::fmod(v, 2.0 * std::numbers::pi);
        return v < 0.0 ? v + 2.0 * std::numbers::pi : v;
    };
    double sweep = norm(e - s);
    // Start and end at the same angle mean a full circle, not an empty arc.
    if (sweep < 1e-12) sweep = 2.0 * std::numbers::pi;
    // Angles are taken from the start, so an arc across the zero direction needs no special case.
    // From -10 to 10 degrees the sweep is 20; a point at 0 lies at 10 and is on the arc, one at 90
    // lies at 100 and is not.
    double rel = norm(std::atan2(point[1] - a.cy, point[0] - a.cx) - s);
    const double eps = 1e-9;
    // The second test accepts a point at the start whose angle rounding has put just before it, so
    // that it came out near a full turn instead of near 0.
    return (rel <= sweep + eps || rel >= 2.0 * std::numbers::pi - eps) ? 2 : 1;
}

// ---- holes ----

int32_t VexHolGetHoleId(HostIdPair segment) {
    if (!H().Enter("VexHolGetHoleId")) return -1;
    const vex::Segment* seg = SegmentById(segment.id);
    if (!seg || seg->owner != segment.ownerId) return -1;
    return H().HoleOfSegment(segment.id);
}

int32_t VexHolGetHoleData(int32_t hole, HoleData* record) {
    if (!H().Enter("VexHolGetHoleData") || !record) return -1;
    const vex::Hole* h = H().FindHole(hole);
    if (!h) return -1;
    std::memset(record, 0, sizeof *record);
    HostState& state = H().Internals();
    const int32_t id = state.nextBlock_++;
    auto node = std::move(state.spareBlock_);
    if (node.empty()) node = state.blocks_.extract(state.blocks_.emplace(id, HostState::Block{}).first);
    node.key() = id;
    HostState::Block& block = node.mapped();
    block.text.assign(h->text.c_str(), h->text.c_str() + h->text.size() + 1);
    block.machining.assign(h->steps.size(), HoleMachining{});
    for (size_t i = 0; i < h->steps.size(); ++i) {
        block.machining[i].code = h->steps[i].code;
        block.machining[i].diameter = h->steps[i].diameter;
    }
    record->hostBlock = id;
    record->status = h->status;
    record->text = block.text.data();
    record->machiningCount = static_cast<int32_t>(h->steps.size());
    record->machining = block.machining.empty() ? nullptr : block.machining.data();
    state.blocks_.insert(std::move(node));
    return 0;
}

int32_t VexHolAmendHoleData(int32_t hole, const HoleData* record) {
    if (!H().Enter("VexHolAmendHoleData") || !record) return -1;
    vex::Hole* filed = H().Internals().holes_.Find(hole);
    if (!filed) return -1;
    if (record->text) filed->text = record->text;
    return 0;
}

void VexHoleFreeHoleData(HoleData* record) {
    H().Enter("VexHoleFreeHoleData");
    if (!record) return;
    HostState& state = H().Internals();
    auto it = state.blocks_.find(record->hostBlock);
    if (it == state.blocks_.end()) return;
    HostState::Block& block = it->second;
    if (record->text == block.text.data()) record->text = nullptr;
    if (!block.machining.empty() && record->machining == block.machining.data()) record->machining = nullptr;
    auto node = state.blocks_.extract(it);
    if (state.spareBlock_.empty()) state.spareBlock_ = std::move(node);
    record->hostBlock = 0;
    record->machiningCount = 0;
}

// Gives the number of ids and points the caller at them; the list must go back through VexMemFree.
// A long list may be shared and read-only, so the caller must not write into it. After a failure
// past the first check, the caller's pointer is null.
int32_t VexHolSearchSameHole(int32_t hole, int32_t** list) {
    if (!H().Enter("VexHolSearchSameHole") || !list) return -1;
    *list = nullptr;
    const vex::Hole* h = H().FindHole(hole);
    if (!h) return -1;
    const std::vector<int32_t>& same = H().Internals().holesByKey_.at(h->sameKey);
    int32_t* block = H().Internals().lists_.HandOut(h->sameKey, same);
    if (!block) return -1;
    *list = block;
    return static_cast<int32_t>(same.size());
}

void VexMemFree(void* block) {
    H().Enter("VexMemFree");
    // GiveBack looks the pointer up before releasing anything, so null or a pointer that did not
    // come from HandOut is ignored.
    H().Internals().lists_.GiveBack(block);
}

int32_t VexHolGetHoleSegmentId(int32_t hole, HostIdPair* pairs, int32_t capacity) {
    if (!H().Enter("VexHolGetHoleSegmentId") || !pairs) return -1;
    const vex::Hole* h = H().FindHole(hole);
    if (!h) return -1;
    int32_t n = 0;
    for (int32_t s : h->segments) {
        if (n >= capacity) break;
        const vex::Segment* seg = SegmentById(s);
        if (seg) pairs[n++] = HostIdPair{seg->owner, s};
    }
    return n;
}

// ---- dimensions ----

int32_t VexDimCreateLineLength(int32_t segment, const DimLineData* data) {
    // Enter stands first in the condition, so the call reaches the log even when the data is null.
    if (!H().Enter("VexDimCreateLineLength") || !data) return -1;
    Dimension dim;
    dim.line = *data;
    return AddDimension(segment, DimensionKind::Linear, dim);
}

int32_t VexDimCreateAdditionPoint(int32_t segment, const DimPointData* data, int32_t) {
    if (!H().Enter("VexDimCreateAdditionPoint") || !data) return -1;
    Dimension dim;
    dim.point = *data;
    return AddDimension(segment, DimensionKind::Ordinate, dim);
}

int32_t VexDimCreateChamfer(int32_t segment, const DimChamferData* data) {
    if (!H().Enter("VexDimCreateChamfer") || !data) return -1;
    const VexFigure* f = H().FindFigure(data->element);
    // Checked before AddDimension, so a refused request uses up no id and leaves the segment
    // unchanged.
    if (!f || f->kind != VEX_FIG_CHAMFER) return -1;
    Dimension dim;
    dim.chamfer = *data;
    return AddDimension(segment, DimensionKind::Chamfer, dim);
}

int32_t VexDimCreateRadius(int32_t segment, const DimRadiusData* data) {
    if (!H().Enter("VexDimCreateRadius") || !data) return -1;
    const VexFigure* f = H().FindFigure(data->element);
    // A full circle is refused here and belongs to VexDimCreateDiameter, which in turn takes
    // nothing but circles.
    if (!f || (f->kind != VEX_FIG_ARC && f->kind != VEX_FIG_FILLET)) return -1;
    Dimension dim;
    dim.radius = *data;
    return AddDimension(segment, DimensionKind::Radius, dim);
}

int32_t VexDimCreateDiameter(int32_t segment, const DimRadiusData* data) {
    if (!H().Enter("VexDimCreateDiameter") || !data) return -1;
    const VexFigure* f = H().FindFigure(data->element);
    if (!f || f->kind != VEX_FIG_CIRCLE) return -1;
    Dimension dim;
    // Diameters share the radius record; only the kind tells the two apart.
    dim.radius = *data;
    return AddDimension(segment, DimensionKind::Diameter, dim);
}

int32_t VexDimCreateHoleDim(int32_t segment, const DimHoleData* data) {
    if (!H().Enter("VexDimCreateHoleDim") || !data) return -1;
    Dimension dim;
    dim.hole = *data;
    // The label is made once, at creation: a hole text amended or marked afterwards does not
    // change it, so the texts and markers must be in place before this call.
    dim.label = HoleLabel(*data);
    return AddDimension(segment, DimensionKind::Hole, dim);
}

int32_t VexDimCreateNote(int32_t segment, const DimNoteData* data, const wchar_t* text) {
    if (!H().Enter("VexDimCreateNote") || !data) return -1;
    if (!H().FindFigure(data->element)) return -1;
    Dimension dim;
    dim.callout = *data;
    dim.label = text ? text : L"";
    return AddDimension(segment, DimensionKind::Note, dim);
}

int32_t VexDimGetDimension(int32_t dimension, void* block) {
    if (!H().Enter("VexDimGetDimension") || !block) return -1;
    const Dimension* dim = H().FindDimension(dimension);
    if (!dim || dim->kind != DimensionKind::Linear) return -1;
    // The caller's block must have room for a whole DimLineData. Other kinds are refused above, as
    // their line data was never filled in.
    std::memcpy(block, &dim->line, sizeof(DimLineData));
    return 0;
}

int32_t VexDimAmendDimension(int32_t dimension, const DimLineData* data) {
    if (!H().Enter("VexDimAmendDimension") || !data) return -1;
    Dimension* dim = H().FindDimensionMutable(dimension);
    if (!dim || dim->kind != DimensionKind::Linear) return -1;
    dim->line = *data;
    // The value is derived from the line data and must be measured again when that changes. The
    // id, note, decimals, mark and place in the order stay as they were.
    dim->value = vex::MeasureDimension(H(), *dim);
    return 0;
}

int32_t VexDimSetDecimalPlace(int32_t dimension, int32_t count) {
    if (!H().Enter("VexDimSetDecimalPlace")) return -1;
    Dimension* dim = H().FindDimensionMutable(dimension);
    if (!dim) return -1;
    dim->decimals = count;
    return 0;
}

int32_t VexDimSetMark(int32_t dimension, int32_t kind) {
    if (!H().Enter("VexDimSetMark")) return -1;
    Dimension* dim = H().FindDimensionMutable(dimension);
    if (!dim) return -1;
    dim->mark = kind;
    return 0;
}

int32_t VexDimSetNote(int32_t dimension, int32_t, const wchar_t* text, const wchar_t* text2) {
    if (!H().Enter("VexDimSetNote")) return -1;
    Dimension* dim = H().FindDimensionMutable(dimension);
    if (!dim) return -1;
    dim->note = text ? text : L"";
    dim->noteAfter = text2 ? text2 : L"";
    return 0;
}

double VexDimGetCurrentCharHeight(void) {
    H().Enter("VexDimGetCurrentCharHeight");
    return H().Internals().charHeight_;
}

int32_t VexEnvGetScale(double* scale) {
    if (!H().Enter("VexEnvGetScale") || !scale) return -1;
    *scale = H().Internals().scale_;
    return 0;
}

}  // extern "C"
