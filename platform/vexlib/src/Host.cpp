// The in-memory drawing behind the stand-in VexLib: segments with their element chains, holes,
// dimensions, the selection, the registered callbacks, the recorded messages and the failure
// plan. The C calls in VexLibCalls.cpp act on the one process-wide instance.
#include "HostState.h"

#include <algorithm>
#include <cmath>
#include <numbers>
#include <cstdlib>
#include <memory>

namespace vex {

namespace {

// The one owner of the process-wide host. gCurrentHost below is a bare copy of this pointer, so
// whatever replaces the host has to set both.
std::unique_ptr<Host> gHost;


// Starts from a value-initialised record, so each builder fills in just the fields its kind uses.
VexFigure BlankFigure(int32_t kind) {
    VexFigure f{};
    f.kind = kind;
    return f;
}

// Brings an angle in radians into one turn counted from zero. std::fmod keeps the sign of its
// argument, so a negative remainder gets a full turn added: -pi/2 becomes 3*pi/2.
double Normalised(double a) {
    a = std::fmod(a, 2.0 * std::numbers::pi);
    return a < 0.0 ? a + 2.0 * std::numbers::pi : a;
}

// The flag says whether b holds a point yet. The first point overwrites b outright, so its earlier
// content doesn't matter and the origin isn't drawn into the box by accident.
void Extend(Box& b, bool& any, double x, double y) {
    if (!any) {
        b = {x, y, x, y};
        any = true;
        return;
    }
    b.minX = std::min(b.minX, x);
    b.minY = std::min(b.minY, y);
    b.maxX = std::max(b.maxX, x);
    b.maxY = std::max(b.maxY, y);
}

// The sweep of an arc record, worked out once for the directions tested against it.
struct ArcSweep {
    // Radians, measured counter-clockwise: the arc covers the directions from start to start +
    // sweep, whichever way the record itself runs.
    double start = 0.0, sweep = 0.0;

    explicit ArcSweep(const VexFigure& arc) {
        double s = std::atan2(arc.u.arc.sy - arc.u.arc.cy, arc.u.arc.sx - arc.u.arc.cx);
        double e = std::atan2(arc.u.arc.ey - arc.u.arc.cy, arc.u.arc.ex - arc.u.arc.cx);
        // A clockwise arc covers the same directions as the counter-clockwise one between its
        // swapped ends. Clockwise from 90 to 0 degrees thus becomes start 0 with a sweep of pi/2;
        // without the swap it would come out as the other three quarters.
        if (arc.direction == VEX_ARC_CLOCKWISE) std::swap(s, e);
        start = s;
        sweep = Normalised(e - s);
        if (sweep < 1e-12) sweep = 2.0 * std::numbers::pi;  // start and end coincide: a full turn
    }

    // Whether the direction a (radians) lies within the sweep.
    bool Holds(double a) const {
        const double eps = 1e-9;
        double rel = Normalised(a - start);
        // The second test catches a direction a hair before the start: rounding wraps it to nearly
        // a full turn, which the first test would reject although it is the start point itself.
        return rel <= sweep + eps || rel >= 2.0 * std::numbers::pi - eps;
    }
};

// The four quarter-turn directions an arc's extent may reach, with their cosines and sines
// worked out once (the same values as taken afresh for every arc).
struct QuarterTurns {
    double angle[4], cos[4], sin[4];
};

const QuarterTurns& Quarters() {
    static const QuarterTurns quarters = [] {
        QuarterTurns t{};
        for (int q = 0; q < 4; ++q) {
            t.angle[q] = q * std::numbers::pi / 2.0;
            t.cos[q] = std::cos(t.angle[q]);
            t.sin[q] = std::sin(t.angle[q]);
        }
        return t;
    }();
    return quarters;
}

// Grows the box by one figure. A kind not listed here leaves both b and the flag untouched, and
// that is how callers learn that a figure has no extent.
void ExtendByFigure(Box& b, bool& any, const VexFigure& f) {
    switch (f.kind) {
    case VEX_FIG_LINE:
    case VEX_FIG_CHAMFER:
        Extend(b, any, f.u.line.x1, f.u.line.y1);
        Extend(b, any, f.u.line.x2, f.u.line.y2);
        break;
    case VEX_FIG_CIRCLE:
        Extend(b, any, f.u.circle.cx - f.u.circle.r, f.u.circle.cy - f.u.circle.r);
        Extend(b, any, f.u.circle.cx + f.u.circle.r, f.u.circle.cy + f.u.circle.r);
        break;
    case VEX_FIG_ARC:
    case VEX_FIG_FILLET: {
        const auto& a = f.u.arc;
        // The ends alone aren't enough, since an arc can bulge past them. Counter-clockwise about
        // (0,0) from (5,0) to (-5,0), the ends give a flat box; the quarter direction pi/2 lies in
        // the sweep and adds (0,5), up to rounding.
        Extend(b, any, a.sx, a.sy);
        Extend(b, any, a.ex, a.ey);
        const ArcSweep sweep(f);
        const QuarterTurns& quarters = Quarters();
        for (int q = 0; q < 4; ++q) {
            if (sweep.Holds(quarters.angle[q]))
                Extend(b, any, a.cx + a.r * quarters.cos[q], a.cy + a.r * quarters.sin[q]);
        }
        break;
    }
    case VEX_FIG_POINT:
        Extend(b, any, f.u.point.x, f.u.point.y);
        break;
    case VEX_FIG_TEXT: {
        // The slots are those TextFigure fills: corner, width, height and the angle in radians
        // about that corner.
        const double x = f.u.v[0], y = f.u.v[1], w = f.u.v[2], h = f.u.v[3];
        const double c = std::cos(f.u.v[4]), s = std::sin(f.u.v[4]);
        Extend(b, any, x, y);
        Extend(b, any, x + w * c, y + w * s);
        // The text's height runs along (-s, c), a quarter turn counter-clockwise from its width.
        // With corner (0,0), width 10, height 2 and angle pi/2 the four corners span x from -2 to
        // 0 and y from 0 to 10.
        Extend(b, any, x - h * s, y + h * c);
        Extend(b, any, x + w * c - h * s, y + w * s + h * c);
        break;
    }
    default:
        break;
    }
}

// Builds the key by which holes count as the same: step codes and diameters in step order, so one
// step of code 1 and diameter 8.5 gives "1:8.500000;". The same steps in another order give
// another key, while diameters that print alike to six decimals share one.
std::string KeyFromSteps(const std::vector<MachiningStep>& steps, int32_t id) {
    // Without steps there is nothing to compare, so the id makes the key and the hole stays apart
    // from other holes without steps.
    if (steps.empty()) return "#" + std::to_string(id);
    std::string key;
    for (const auto& s : steps) {
        char buf[64];
        std::snprintf(buf, sizeof buf, "%d:%.6f;", s.code, s.diameter);
        key += buf;
    }
    return key;
}

}  // namespace

// ---- figure builders ----

VexFigure LineFigure(Point a, Point b) {
    VexFigure f = BlankFigure(VEX_FIG_LINE);
    f.u.line = {a.x, a.y, b.x, b.y};
    return f;
}

VexFigure ChamferFigure(Point a, Point b) {
    VexFigure f = BlankFigure(VEX_FIG_CHAMFER);
    f.u.line = {a.x, a.y, b.x, b.y};
    return f;
}

VexFigure CircleFigure(Point centre, double radius) {
    VexFigure f = BlankFigure(VEX_FIG_CIRCLE);
    f.u.circle = {centre.x, centre.y, radius};
    return f;
}

// The box is written only when the result is true; on false the caller's box is left as it was.
bool BoxOfFigure(const VexFigure& figure, Box& box) {
    bool any = false;
    ExtendByFigure(box, any, figure);
    return any;
}

// Shared by arcs and fillets. The radius is the distance from centre to start; the end point is
// stored as given and not measured against it.
static VexFigure ArcLike(int32_t kind, Point c, Point s, Point e, bool clockwise) {
    VexFigure f = BlankFigure(kind);
    f.u.arc = {c.x, c.y, s.x, s.y, e.x, e.y, std::hypot(s.x - c.x, s.y - c.y)};
    f.direction = clockwise ? VEX_ARC_CLOCKWISE : 0;
    return f;
}

VexFigure ArcFigure(Point c, Point s, Point e, bool clockwise) {
    return ArcLike(VEX_FIG_ARC, c, s, e, clockwise);
}

VexFigure FilletFigure(Point c, Point s, Point e, bool clockwise) {
    return ArcLike(VEX_FIG_FILLET, c, s, e, clockwise);
}

VexFigure TextFigure(Point corner, double width, double height, double angle) {
    VexFigure f = BlankFigure(VEX_FIG_TEXT);
    f.u.v[0] = corner.x;
    f.u.v[1] = corner.y;
    f.u.v[2] = width;
    f.u.v[3] = height;
    f.u.v[4] = angle;
    return f;
}

VexFigure PointFigure(Point p) {
    VexFigure f = BlankFigure(VEX_FIG_POINT);
    f.u.point = {p.x, p.y};
    return f;
}

const char* DimensionKindName(DimensionKind kind) {
    switch (kind) {
    case DimensionKind::Linear: return "linear";
    case DimensionKind::Ordinate: return "ordinate";
    case DimensionKind::Chamfer: return "chamfer";
    case DimensionKind::Radius: return "radius";
    case DimensionKind::Diameter: return "diameter";
    case DimensionKind::Hole: return "hole";
    case DimensionKind::Note: return "note";
    }
    // Reached only for a value outside the enumeration. Leaving out a default case lets compilers
    // warn here when a new kind is added without a name.
    return "unknown";
}

const char* ChannelName(Channel channel) {
    switch (channel) {
    case Channel::Message: return "message";
    case Channel::Cursor: return "cursor";
    case Channel::Error: return "error";
    case Channel::Box: return "box";
    }
    return "message";
}

// ---- the drawing ----

Host::Host() : in_(std::make_unique<HostState>()) {}

void Host::SetProjectionGivesNewId(bool on) { in_->projectionNewId_ = on; }
bool Host::HasExecuteCallback() const { return in_->execute_ != nullptr; }
const std::vector<int32_t>& Host::PickFilter() const { return in_->filter_; }
int32_t Host::EventMask() const { return in_->eventMask_; }
bool Host::Registered() const { return in_->start_ != nullptr; }
double Host::Scale() const { return in_->scale_; }
double Host::CharHeight() const { return in_->charHeight_; }
void Host::SetScale(double scale) { in_->scale_ = scale; }
// Other kinds are dropped silently and leave the count unchanged, so a caller can't assume that
// each call adds an entry. The box is worked out here once and kept with the shape.
void Host::AddDrawnShape(const VexFigure& shape) {
    if (shape.kind != VEX_FIG_LINE && shape.kind != VEX_FIG_ARC && shape.kind != VEX_FIG_CIRCLE &&
        shape.kind != VEX_FIG_TEXT)
        return;
    HostState::DrawnShape d{shape, {}};
    bool any = false;
    ExtendByFigure(d.box, any, shape);
    if (any) in_->drawn_.push_back(d);
}

size_t Host::DrawnShapeCount() const { return in_->drawn_.size(); }

// Throws std::out_of_range for an index past the end. The reference points into a vector, so
// adding or dropping shapes can invalidate it.
const VexFigure& Host::DrawnShape(size_t index) const { return in_->drawn_.at(index).figure; }

void Host::DropDrawnShapesFrom(size_t count) {
    // Keeps the first count shapes. The test matters because resize with a larger count would
    // append blank shapes instead of doing nothing.
    if (count < in_->drawn_.size()) in_->drawn_.resize(count);
}

void Host::SetCharHeight(double height) { in_->charHeight_ = height; }
// Hole records and same-hole lists handed out and not yet given back, added together; zero means
// the caller has released everything.
int32_t Host::OutstandingBlocks() const { return static_cast<int32_t>(in_->blocks_.size() + in_->lists_.Outstanding()); }

// Defined in this file because destroying the unique_ptr needs the complete HostState, which the
// public header's users don't see.
Host::~Host() = default;

// Files the elements first and then the segment, since the extent taken at the end looks both up
// by id. The segment's id is drawn before those of its elements.
int32_t Host::AddSegment(const SegmentSpec& spec) {
    Segment seg;
    seg.id = NewId();
    seg.owner = spec.owner;
    seg.type = spec.type;
    seg.attributes = spec.attributes;
    seg.closed = spec.closed;
    seg.layer = spec.layer;
    for (const auto& fig : spec.elements) {
        int32_t eid = NewId();
        // The list's size before the push is the index the element is about to get, so the stored
        // position matches its place in the chain.
        in_->elements_[eid] = HostState::Element{seg.id, fig, false, seg.elements.size()};
        seg.elements.push_back(eid);
    }
    // Copied out because seg is moved from two lines further on.
    const int32_t id = seg.id;
    in_->segmentOrder_.push_back(id);
    in_->segments_[id] = std::move(seg);
    // The area search's extent is taken now, with the drawing, not on the first search.
    const Segment& filed = in_->segments_.At(id);
    if (filed.type != kDimensionSegmentType) {
        // Extents sit at the same index as their segment in segmentOrder_. Dimension segments
        // store none, so the resize fills their places with blanks: after a part, a dimension and
        // another part, entry 1 is blank with segment -1 and entry 2 belongs to the last one.
        in_->searchExtents_.resize(in_->segmentOrder_.size());
        in_->searchExtents_.back() = HostState::KnownExtent{
            id, filed.elements.size(), filed.elements.empty() ? -1 : filed.elements.front(),
            filed.elements.empty() ? -1 : filed.elements.back(), SegmentExtentOf(id)};
    }
    return id;
}

int32_t Host::AddHole(const HoleSpec& spec) {
    Hole hole;
    hole.id = NewId();
    hole.status = spec.status;
    hole.text = spec.text;
    hole.steps = spec.steps;
    hole.segments = spec.segments;
    // A key given in the spec wins over the one derived from the steps, so a caller can group
    // holes whose steps differ.
    hole.sameKey = spec.sameKey.empty() ? KeyFromSteps(spec.steps, hole.id) : spec.sameKey;
    in_->holeOrder_.push_back(hole.id);
    // emplace leaves an existing entry alone, so a segment shared by several holes keeps answering
    // with the first one added.
    for (int32_t seg : hole.segments) in_->holeOfSegment_.emplace(seg, hole.id);
    in_->holesByKey_[hole.sameKey].push_back(hole.id);
    // The group has just grown, so a list already shared for this key must not be handed out again
    // as its answer.
    in_->lists_.Changed(hole.sameKey);
    in_->holes_[hole.id] = std::move(hole);
    // The id is read back from the order list because the hole itself has been moved into the
    // table.
    return in_->holeOrder_.back();
}

const Segment* Host::FindSegment(int32_t id) const { return in_->segments_.Find(id); }

Segment* Host::FindSegmentMutable(int32_t id) { return in_->segments_.Find(id); }

std::vector<int32_t> Host::SegmentIds() const { return in_->segmentOrder_; }

const VexFigure* Host::FindFigure(int32_t element) const {
    const HostState::Element* el = in_->elements_.Find(element);
    // Elements that belong to dimensions have no part geometry to show, so they answer null just
    // like unknown ids. SegmentOf below makes no such distinction and gives their segment.
    if (!el || el->isDimension) return nullptr;
    return &el->figure;
}

int32_t Host::SegmentOf(int32_t element) const {
    const HostState::Element* el = in_->elements_.Find(element);
    return el ? el->segment : -1;
}

const Hole* Host::FindHole(int32_t id) const {
    return in_->holes_.Find(id);
}

std::vector<int32_t> Host::HoleIds() const { return in_->holeOrder_; }

int32_t Host::HoleOfSegment(int32_t segment) const {
    auto it = in_->holeOfSegment_.find(segment);
    return it == in_->holeOfSegment_.end() ? -1 : it->second;
}

// Recomputed from the elements on each call, not read from searchExtents_. Empty both for an
// unknown segment and for one whose elements have no extent, such as a segment holding only
// dimensions. An element id listed but no longer filed makes At throw.
std::optional<Box> Host::SegmentExtentOf(int32_t segment) const {
    const Segment* seg = in_->segments_.Find(segment);
    if (!seg) return std::nullopt;
    Box b;
    bool any = false;
    for (int32_t e : seg->elements) {
        const HostState::Element& el = in_->elements_.At(e);
        if (!el.isDimension) ExtendByFigure(b, any, el.figure);
    }
    if (!any) return std::nullopt;
    return b;
}

// An estimate from character classes, not from a font: wide East Asian characters count 1.0 of the
// height, narrow punctuation and spaces 0.5, the rest 0.8. "1.5" at height 2.5 gives (0.8 + 0.5 +
// 0.8) * 2.5 = 5.25.
double TextWidthOf(const std::wstring& text, double height) {
    double w = 0.0;
    for (wchar_t c : text) {
        const uint32_t u = static_cast<uint32_t>(c);
        // The first comparison settles Latin text at once; the ranges are looked at only from
        // 0x1100 upwards.
        if (u >= 0x1100 && (u <= 0x11FF || (u >= 0x2E80 && u <= 0xA4CF) ||
                            (u >= 0xAC00 && u <= 0xD7A3) || (u >= 0xF900 && u <= 0xFAFF) ||
                            (u >= 0xFF00 && u <= 0xFF60)))
            w += 1.0 * height;
        else if (c == L'.' || c == L',' || c == L'-' || c == L'\'' || c == L' ' || c == L'/')
            w += 0.5 * height;
        else
            w += 0.8 * height;
    }
    return w;
}

std::vector<DrawingElement> Host::DrawingElements() const {
    std::vector<DrawingElement> out;
    for (int32_t id : in_->drawingOrder_) {
        const HostState::Element* el = in_->elements_.Find(id);
        if (!el || !el->isDrawing) continue;
        DrawingElement d;
        d.id = id;
        d.segment = el->segment;
        d.figure = el->figure;
        auto text = in_->drawingTexts_.find(id);
        // Lines have no entry here and keep the default text and height.
        if (text != in_->drawingTexts_.end()) {
            d.text = text->second.text;
            d.height = text->second.height;
        }
        out.push_back(std::move(d));
    }
    return out;
}

std::optional<std::wstring> Host::AppDataOf(int32_t segment, const std::wstring& application) const {
    auto seg = in_->appData_.find(segment);
    if (seg == in_->appData_.end()) return std::nullopt;
    auto data = seg->second.find(application);
    if (data == seg->second.end()) return std::nullopt;
    return data->second;
}

std::vector<int32_t> Host::SegmentsWithAppData(const std::wstring& application) const {
    std::vector<int32_t> out;
    for (int32_t id : in_->segmentOrder_)
        if (AppDataOf(id, application)) out.push_back(id);
    return out;
}

// Linear and ordinate dimensions yield no point here; radius and diameter share one record and so
// one case.
std::optional<Point> CalloutTextPoint(const Dimension& dim) {
    switch (dim.kind) {
    case DimensionKind::Chamfer: return Point{dim.chamfer.textX, dim.chamfer.textY};
    case DimensionKind::Radius:
    case DimensionKind::Diameter: return Point{dim.radius.textX, dim.radius.textY};
    case DimensionKind::Hole: return Point{dim.hole.textX, dim.hole.textY};
    case DimensionKind::Note: return Point{dim.callout.textX, dim.callout.textY};
    default: return std::nullopt;
    }
}

// Returns copies in drawing order, so changes to them don't reach the drawing;
// FindDimensionMutable is the way to edit one in place.
std::vector<Dimension> Host::Dimensions() const {
    std::vector<Dimension> out;
    out.reserve(in_->dimensionOrder_.size());
    for (int32_t id : in_->dimensionOrder_) {
        auto it = in_->dimensions_.find(id);
        if (it != in_->dimensions_.end()) out.push_back(it->second);
    }
    return out;
}

const Dimension* Host::FindDimension(int32_t id) const {
    auto it = in_->dimensions_.find(id);
    return it == in_->dimensions_.end() ? nullptr : &it->second;
}

Dimension* Host::FindDimensionMutable(int32_t id) {
    auto it = in_->dimensions_.find(id);
    return it == in_->dimensions_.end() ? nullptr : &it->second;
}

int32_t Host::LayerOfDimension(const Dimension& dim) const {
    const Segment* seg = FindSegment(dim.segment);
    return seg ? seg->layer : 0;
}

// ---- the command ----

void Host::StartCommand() {
    if (in_->start_) in_->start_();
}

void Host::EndCommand() {
    if (in_->end_) in_->end_();
}

int32_t Host::WindowPick(std::optional<Box> window) {
    in_->selection_.clear();
    in_->selectionCursor_ = 0;
    for (int32_t id : in_->segmentOrder_) {
        const Segment& seg = in_->segments_.At(id);
        // A registered compare callback decides alone, with 1 meaning yes, and the segment's type
        // is then not looked at. Without one, types 0 to 8 can be picked.
        bool pickable = in_->compare_ ? in_->compare_(seg.owner, seg.id) == 1
                                 : (seg.type >= 0 && seg.type <= 8);
        if (!pickable) continue;
        if (window) {
            auto ext = SegmentExtentOf(id);
            // With a window, a segment without an extent can't be picked; without a window the
            // same segment is taken.
            if (!ext) continue;
            // The whole extent has to lie inside the window, though touching its edge is enough. A
            // segment that merely crosses the window is passed over.
            if (ext->minX < window->minX || ext->maxX > window->maxX || ext->minY < window->minY ||
                ext->maxY > window->maxY)
                continue;
        }
        in_->selection_.push_back(HostIdPair{seg.owner, seg.id});
    }
    return static_cast<int32_t>(in_->selection_.size());
}

void Host::SetSelection(const std::vector<HostIdPair>& pairs) {
    in_->selection_ = pairs;
    // The cursor walks the selection, so it has to go back to the start whenever the list is
    // replaced.
    in_->selectionCursor_ = 0;
}

const std::vector<HostIdPair>& Host::Selection() const { return in_->selection_; }

// Returns the callback's status, or -1 without calling anything when no execute callback is
// registered.
int32_t Host::Dispatch(int32_t code, int32_t arg) {
    if (!in_->execute_) return -1;
    int32_t status = in_->execute_(code, arg);
    // The point is there for the length of one callback only, so a later event can't pick up an
    // old position.
    in_->pendingPoint_.reset();
    if (status == 2 && in_->ready_) {
        VexReadyFunc ready = in_->ready_;
        // Cleared before the call, so the ready callback runs once per registration and may
        // register a new one from inside itself without that being wiped afterwards.
        in_->ready_ = nullptr;
        ready();
    }
    return status;
}

int32_t Host::SendEvent(int32_t code) {
    // Drops a point left pending, as when SendPoint was not the source of it, so that a plain
    // event reaches the callback without one.
    in_->pendingPoint_.reset();
    return Dispatch(code, 0);
}

int32_t Host::SendPoint(Point p) {
    in_->pendingPoint_ = p;
    return Dispatch(kPointEventCode, kPointEventArg);
}

// ---- failures ----

void Host::FailCall(const std::string& name, int nth) {
    // Counted from now on, not from the start: with three calls made so far, nth 2 stores 5. Zero
    // or a negative nth is taken as 1, the very next call.
    failAt_[name].push_back(CallCount(name) + std::max(1, nth));
    failuresArmed_ = true;
}

void Host::FailEveryCall(const std::string& name) {
    failAlways_[name] = true;
    failuresArmed_ = true;
}

void Host::ClearFailures() {
    failAt_.clear();
    failAlways_.clear();
    failuresArmed_ = false;
}

// Sums over entries whose text matches instead of stopping at the first, so the total holds even
// if one name is filed under several keys.
int32_t Host::CallCount(std::string_view name) const {
    int32_t count = 0;
    for (const auto& [called, n] : callCounts_)
        if (name == called) count += n;
    return count;
}

// Returns false when the failure plan wants this call to fail.
bool Host::EnterLogged(const char* name) {
    if (callLog_) calls_.emplace_back(name);
    // Counted before the plan is consulted, so the number compared below includes the present
    // call, as FailCall reckons it.
    ++callCounts_[name];
    if (!failuresArmed_) return true;
    const std::string_view called(name);
    // The entry's presence is what counts; its stored value isn't read.
    if (failAlways_.find(called) != failAlways_.end()) return false;
    auto it = failAt_.find(called);
    if (it == failAt_.end()) return true;
    const int32_t n = CallCount(name);
    return std::find(it->second.begin(), it->second.end(), n) == it->second.end();
}

void Host::Record(Channel channel, const wchar_t* text) {
    // A null text is recorded as an empty string, so the message still appears in the record.
    messages_.push_back(Message{channel, text ? std::wstring(text) : std::wstring()});
}

// ---- measuring ----

namespace {

// Where the infinite lines through two line records cross, if they do.
std::optional<Point> LineCrossing(const VexFigure& a, const VexFigure& b) {
    double dax = a.u.line.x2 - a.u.line.x1, day = a.u.line.y2 - a.u.line.y1;
    double dbx = b.u.line.x2 - b.u.line.x1, dby = b.u.line.y2 - b.u.line.y1;
    double den = dax * dby - day * dbx;
    // den is the cross product of the two directions, close to zero for parallel lines and also
    // when either line has no length.
    if (std::fabs(den) < 1e-12) return std::nullopt;
    // t is the place along a, in lengths of a, and may lie outside 0 to 1. For a from (0,0) to
    // (8,0) and b from (10,2) to (10,10), den is 64 and t is 80/64 = 1.25, so the crossing is
    // (10,0), past the end of a.
    double t = ((b.u.line.x1 - a.u.line.x1) * dby - (b.u.line.y1 - a.u.line.y1) * dbx) / den;
    return Point{a.u.line.x1 + t * dax, a.u.line.y1 + t * day};
}

// The leg of a chamfer: from the corner it cuts off to its first end. The corner is where the
// neighbouring lines cross, whether they run to it or stop at the chamfer.
double ChamferLegOf(const Host& host, int32_t element) {
    const VexFigure* f = host.FindFigure(element);
    if (!f) return 0.0;
    double len = std::hypot(f->u.line.x2 - f->u.line.x1, f->u.line.y2 - f->u.line.y1);
    const Segment* seg = host.FindSegment(host.SegmentOf(element));
    // With fewer than three elements, the previous and next neighbour in a closed chain would be
    // the same element.
    if (seg && seg->elements.size() > 2) {
        auto it = std::find(seg->elements.begin(), seg->elements.end(), element);
        size_t i = static_cast<size_t>(it - seg->elements.begin());
        size_t n = seg->elements.size();
        // A closed segment wraps round at its ends; an open one has no neighbour there, marked by
        // -1.
        int32_t prev = i > 0 ? seg->elements[i - 1] : (seg->closed ? seg->elements[n - 1] : -1);
        int32_t next = i + 1 < n ? seg->elements[i + 1] : (seg->closed ? seg->elements[0] : -1);
        const VexFigure* p = prev >= 0 ? host.FindFigure(prev) : nullptr;
        const VexFigure* q = next >= 0 ? host.FindFigure(next) : nullptr;
        if (p && q && p->kind == VEX_FIG_LINE && q->kind == VEX_FIG_LINE) {
            // For a chamfer from (8,0) to (10,2) between lines crossing at (10,0), the leg is 2.
            if (auto corner = LineCrossing(*p, *q))
                return std::hypot(corner->x - f->u.line.x1, corner->y - f->u.line.y1);
        }
        if (p && (p->kind == VEX_FIG_ARC || p->kind == VEX_FIG_FILLET)) {
            double leg = std::hypot(p->u.arc.ex - f->u.line.x1, p->u.arc.ey - f->u.line.y1);
            // An arc that ends right at the chamfer gives a distance of about zero, which says
            // nothing about the leg, so the estimate below is used.
            if (leg > 1e-9) return leg;
        }
    }
    // Last resort: assumes a 45 degree chamfer with equal legs, so a length of 2.828 gives a leg
    // of about 2.
    return len / std::sqrt(2.0);
}

}  // namespace

double MeasureDimension(const Host& host, const Dimension& dim) {
    switch (dim.kind) {
    case DimensionKind::Linear:
        // The angle picks the axis, and the value is the distance along that axis, not between the
        // points. From (2,1) to (12,4), angle 0 measures 10 and angle 90 measures 3.
        return std::fabs(dim.line.angle) < 45.0 ? std::fabs(dim.line.x2 - dim.line.x1)
                                                 : std::fabs(dim.line.y2 - dim.line.y1);
    case DimensionKind::Ordinate:
        // Keeps its sign, unlike the linear case: a point to the left of or below the origin
        // measures negative.
        return std::fabs(dim.point.angle) < 45.0 ? dim.point.px - dim.point.ox
                                                  : dim.point.py - dim.point.oy;
    case DimensionKind::Chamfer:
        return ChamferLegOf(host, dim.chamfer.element);
    case DimensionKind::Radius: {
        const VexFigure* f = host.FindFigure(dim.radius.element);
        return f ? f->u.arc.r : 0.0;
    }
    case DimensionKind::Diameter: {
        const VexFigure* f = host.FindFigure(dim.radius.element);
        return f ? 2.0 * f->u.circle.r : 0.0;
    }
    case DimensionKind::Hole: {
        const VexFigure* f = host.FindFigure(dim.hole.element);
        if (f && f->kind == VEX_FIG_CIRCLE) return 2.0 * f->u.circle.r;
        return 0.0;
    }
    case DimensionKind::Note: return 0.0;  // the text says what it measures
    }
    return 0.0;
}

Host* gCurrentHost = nullptr;

// Creates the host on first use and refreshes gCurrentHost on each call, so the shortcut in
// CurrentHost() works from then on.
Host& TheHost() {
    if (!gHost) gHost = std::make_unique<Host>();
    gCurrentHost = gHost.get();
    return *gHost;
}

void ResetHost() {
    // Cleared first so that it doesn't point at the old host while that one is destroyed; the
    // assignment below builds the new host before it deletes the old. References and pointers
    // obtained from the old host are dead afterwards.
    gCurrentHost = nullptr;
    gHost = std::make_unique<Host>();
    gCurrentHost = gHost.get();
}

}  // namespace vex
