// The host side of the stand-in VexLib: build an in-memory drawing, drive the registered
// command with picks, events and points, read back everything the plug-in created or changed,
// and make chosen host calls fail. The C calls of VexLib.h act on the one process-wide Host.
#pragma once

#include "VexLib.h"

#include <cstddef>
#include <cstdint>
#include <map>
#include <memory>
#include <unordered_map>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace vex {

struct Point {
    double x = 0.0;
    double y = 0.0;
};

struct Box {
    double minX = 0.0, minY = 0.0, maxX = 0.0, maxY = 0.0;
};

// Figure records for building a drawing.
VexFigure LineFigure(Point a, Point b);
VexFigure CircleFigure(Point centre, double radius);
// An arc (or fillet) about centre from start to end; the radius is |start - centre|.
VexFigure ArcFigure(Point centre, Point start, Point end, bool clockwise);
VexFigure FilletFigure(Point centre, Point start, Point end, bool clockwise);
VexFigure ChamferFigure(Point a, Point b);
VexFigure PointFigure(Point p);
// A text's box: lower left corner, width along the baseline, height, baseline angle (radians).
VexFigure TextFigure(Point corner, double width, double height, double angle);

inline constexpr int32_t kHoleAttribute = 0;
inline constexpr int32_t kCentreLineAttribute = 5;
// Segment type the host gives to the segments that hold dimensions; not pickable.
inline constexpr int32_t kDimensionSegmentType = 20;
// Same-hole lists of at least this many holes are handed out shared and read-only.
inline constexpr size_t kSharedSameHoleList = 512;

struct SegmentSpec {
    int32_t type = 0;
    std::vector<int32_t> attributes;  // 0 hole, 5 centre line
    bool closed = false;
    int32_t layer = 0;
    int32_t owner = 1;
    std::vector<VexFigure> elements;  // in chain order
};

struct Segment {
    int32_t id = -1;
    int32_t owner = 1;
    int32_t type = 0;
    std::vector<int32_t> attributes;
    bool closed = false;
    int32_t layer = 0;
    int32_t projection = 0;
    std::vector<int32_t> elements;  // element ids in chain order
};

struct MachiningStep {
    int32_t code = 0;
    double diameter = 0.0;
};

struct HoleSpec {
    int32_t status = 0;
    std::wstring text;
    std::vector<MachiningStep> steps;
    std::vector<int32_t> segments;  // the hole segments that draw it
    // Holes with the same key are the same hole for VexHolSearchSameHole; empty: made from
    // the steps (codes and diameters).
    std::string sameKey;
};

struct Hole {
    int32_t id = -1;
    int32_t status = 0;
    std::wstring text;
    std::vector<MachiningStep> steps;
    std::vector<int32_t> segments;
    std::string sameKey;
};

enum class DimensionKind { Linear, Ordinate, Chamfer, Radius, Diameter, Hole, Note };
const char* DimensionKindName(DimensionKind kind);  // "linear", "ordinate", ...

struct Dimension {
    int32_t id = -1;
    DimensionKind kind = DimensionKind::Linear;
    int32_t segment = -1;
    std::optional<int32_t> decimals;
    std::wstring note;       // shown before the value
    std::wstring noteAfter;  // shown after it
    int32_t mark = 0;
    // The block the dimension was created from (or last amended with), by kind.
    DimLineData line{};
    DimPointData point{};
    DimChamferData chamfer{};
    DimRadiusData radius{};
    DimHoleData hole{};
    DimNoteData callout{};
    double value = 0.0;  // what the host measures: length, coordinate, leg, radius, diameter
    std::wstring label;  // hole dimensions and notes: the text the host shows
    // Callouts: the text point the first callout created in this segment had. A callout that
    // is deleted and created again in its segment (moved) keeps it; otherwise it is the text
    // point itself.
    std::optional<Point> placed;
};

// A line or text the command drew in one of its segments. A text's figure is its box
// (VEX_FIG_TEXT: lower left corner, width, height, angle 0).
struct DrawingElement {
    int32_t id = -1;
    int32_t segment = -1;
    VexFigure figure{};
    std::wstring text;     // texts only
    double height = 0.0;   // texts only
};

// The width a one-line text of this height takes: 1.0 height for wide signs (Hangul, CJK),
// 0.5 for narrow punctuation and the space, 0.8 for everything else, as CAD stroke fonts do.
double TextWidthOf(const std::wstring& text, double height);

// The text point of a chamfer, radius, diameter, hole or note callout; none for other kinds.
std::optional<Point> CalloutTextPoint(const Dimension& dim);

enum class Channel { Message, Cursor, Error, Box };
const char* ChannelName(Channel channel);  // "message", "cursor", "error", "box"

struct Message {
    Channel channel = Channel::Message;
    std::wstring text;
};

// Event code and second callback value of a picked point.
inline constexpr int32_t kPointEventCode = 1;
inline constexpr int32_t kPointEventArg = 1;

// The host's drawing, callbacks and selection; defined in the library's private header.
struct HostState;

class Host {
public:
    Host();
    ~Host();
    Host(const Host&) = delete;
    Host& operator=(const Host&) = delete;

    // ---- the drawing ----
    int32_t AddSegment(const SegmentSpec& spec);  // returns the segment id
    int32_t AddHole(const HoleSpec& spec);        // returns the hole id
    // What the drawing shows besides its part geometry, for VexSgmSearchArea: its own texts,
    // dimensions, frame and the like, and the pictures of dimensions made by earlier commands
    // (their lines and text boxes). Lines, arcs, circles and text boxes; other kinds are
    // ignored.
    void AddDrawnShape(const VexFigure& shape);
    size_t DrawnShapeCount() const;
    const VexFigure& DrawnShape(size_t index) const;  // index < DrawnShapeCount()
    // Takes away the drawn shapes from index count on (those added since there were count).
    void DropDrawnShapesFrom(size_t count);
    void SetCharHeight(double height);
    void SetScale(double scale);
    double CharHeight() const;
    double Scale() const;

    const Segment* FindSegment(int32_t id) const;
    Segment* FindSegmentMutable(int32_t id);
    std::vector<int32_t> SegmentIds() const;  // in creation order, dimensions' segments included
    const VexFigure* FindFigure(int32_t element) const;
    int32_t SegmentOf(int32_t element) const;
    const Hole* FindHole(int32_t id) const;
    std::vector<int32_t> HoleIds() const;
    int32_t HoleOfSegment(int32_t segment) const;  // -1 when no hole is drawn by it
    std::optional<Box> SegmentExtentOf(int32_t segment) const;

    // Every line and text the command drew that is still in the drawing, in creation order.
    std::vector<DrawingElement> DrawingElements() const;
    // The segment's data under the application's name; none when it has none.
    std::optional<std::wstring> AppDataOf(int32_t segment, const std::wstring& application) const;
    // The segments holding data under the application's name, in creation order.
    std::vector<int32_t> SegmentsWithAppData(const std::wstring& application) const;

    // Every dimension still in the drawing, in creation order.
    std::vector<Dimension> Dimensions() const;
    const Dimension* FindDimension(int32_t id) const;
    Dimension* FindDimensionMutable(int32_t id);
    int32_t LayerOfDimension(const Dimension& dim) const;
    const std::vector<Message>& Messages() const { return messages_; }
    // Names of the VexLib calls made, in order (kept while call logging is on).
    const std::vector<std::string>& Calls() const { return calls_; }
    void SetCallLog(bool on) { callLog_ = on; }
    // Hole records and id lists handed out and not yet released.
    int32_t OutstandingBlocks() const;

    // ---- the command ----
    bool Registered() const;
    void StartCommand();  // the user starts the command
    void EndCommand();
    // Selects the segments whose extent lies within the window (the whole drawing when none),
    // in creation order, keeping those the compare callback returns 1 for. Returns the count.
    int32_t WindowPick(std::optional<Box> window = std::nullopt);
    void SetSelection(const std::vector<HostIdPair>& pairs);  // (owner, segment) in order
    // What the last pick or SetSelection selected, (owner, segment) in order.
    const std::vector<HostIdPair>& Selection() const;
    // Sends an event code to the current execute callback; on status 2 the ready callback that
    // was registered is called next. Returns the execute callback's status (-1 when none).
    int32_t SendEvent(int32_t code);
    // The user picks a point: an event whose VexEvtGetPoint answers with the point.
    int32_t SendPoint(Point p);

    int32_t EventMask() const;
    const std::vector<int32_t>& PickFilter() const;
    bool HasExecuteCallback() const;

    // ---- failures ----
    // The nth call (1-based, counted from now) of the named VexLib function fails (-1).
    void FailCall(const std::string& name, int nth = 1);
    void FailEveryCall(const std::string& name);
    void ClearFailures();
    // Calls of the named function counted while the call log is on or a failure is armed
    // (with the log off and nothing armed, calls are not counted at all).
    int32_t CallCount(std::string_view name) const;
    // VexSgmChangeProjection hands out a new id for the segment, as a host may do.
    void SetProjectionGivesNewId(bool on);

    // ---- used by the C calls ----
    // Logs the call; false when it is to fail. With the log off and nothing armed a call costs
    // one test here, inline in the caller.
    bool Enter(const char* name) { return (!callLog_ && !failuresArmed_) || EnterLogged(name); }
    void Record(Channel channel, const wchar_t* text);
    int32_t NewId() { return nextId_++; }
    // The drawing and the command's state, for the C calls (platform/vexlib/src/HostState.h).
    HostState& Internals() { return *in_; }
    const HostState& Internals() const { return *in_; }

private:
    int32_t Dispatch(int32_t code, int32_t arg);
    bool EnterLogged(const char* name);

    std::unique_ptr<HostState> in_;

    std::vector<Message> messages_;
    std::vector<std::string> calls_;
    bool callLog_ = true;
    // Counted by the address of the call's name: every call passes a literal, and a string key
    // would cost an allocation on every host call.
    std::unordered_map<const char*, int32_t> callCounts_;
    // Looked up by the call's name without making a string of it.
    std::map<std::string, std::vector<int32_t>, std::less<>> failAt_;  // call ordinals that fail
    std::map<std::string, bool, std::less<>> failAlways_;
    bool failuresArmed_ = false;
    int32_t nextId_ = 1;
};

// The process-wide host that the VexLib calls act on.
Host& TheHost();
// Replaces it with an empty drawing: default text height 2.5, scale 1.0, nothing registered.
void ResetHost();

// What the host measures for a dimension (also stored in Dimension::value).
double MeasureDimension(const Host& host, const Dimension& dim);

}  // namespace vex
