// The open drawing's session: the same host calls as `vexhost dimension` makes (start, window
// pick, end of pick with event 0, point answers, confirm 7, end), one at a time as the page sends
// them, with what the command said kept for the page's command area.
#include "OpenSession.h"
#include "RepeatedDimensions.h"

#include "DimensionCommand.h"
#include "DrawingOutputs.h"
#include "Plugin.h"
#include "PreviousWork.h"
#include "Report.h"
#include "TextUtf8.h"
#include "ViewGroups.h"
#include "drawingio/DimensionGraphics.h"
#include "drawingio/DrawnDimensions.h"
#include "drawingio/TextCodec.h"

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <map>
#include <set>
#include <unordered_set>

namespace vexhost {

namespace {

constexpr double kPi = 3.14159265358979323846;
// The command area keeps what was said; the page is sent the latest lines.
constexpr size_t kLinesShown = 200;

// Idle shares the final return with any value outside the enum, so the page gets a word it knows
// in either case.
const char* PhaseName(CommandPhase phase) {
    switch (phase) {
    case CommandPhase::Picking: return "picking";
    case CommandPhase::Point: return "point";
    case CommandPhase::Idle: break;
    }
    return "idle";
}

// The words the page shows for a kind. With no default case, a value outside the enum falls
// through to the empty string.
const char* KindWord(vex::DimensionKind kind) {
    switch (kind) {
    case vex::DimensionKind::Linear: return "길이";
    case vex::DimensionKind::Ordinate: return "좌표";
    case vex::DimensionKind::Chamfer: return "모따기";
    case vex::DimensionKind::Radius: return "반지름";
    case vex::DimensionKind::Diameter: return "지름";
    case vex::DimensionKind::Hole: return "구멍";
    }
    return "";
}

// A copy in the host's own order, not sorted: RunPicks sorts it before any binary search. Being a
// copy, it can also be walked while the dimensions themselves are being deleted, as Clear does.
std::vector<int32_t> DimensionIds(const vex::Host& host) {
    std::vector<int32_t> ids;
    for (const vex::Dimension& d : host.Dimensions()) ids.push_back(d.id);
    return ids;
}

// Four plain numbers make a JSON array, in the order minX, minY, maxX, maxY.
nlohmann::ordered_json BoxJson(const vex::Box& b) { return {b.minX, b.minY, b.maxX, b.maxY}; }

// Keeps the answers in the order they were given. An empty entry stands for a confirm, so a point
// at 1,2 followed by a confirm gives [[1,2],"confirm"].
nlohmann::ordered_json ReferencesJson(const std::vector<std::optional<vex::Point>>& references) {
    nlohmann::ordered_json out = nlohmann::ordered_json::array();
    for (const auto& r : references) {
        if (r)
            out.push_back({r->x, r->y});
        else
            out.push_back("confirm");
    }
    return out;
}

// The middle of an arc from its start to its end about its centre, in its direction.
vex::Point ArcMiddle(const VexFigure& f) {
    // Both angles come back between -pi and pi, so their plain difference can have the wrong sign
    // when the arc crosses the half turn; the sweep is corrected for that below.
    double a0 = std::atan2(f.u.arc.sy - f.u.arc.cy, f.u.arc.sx - f.u.arc.cx);
    double a1 = std::atan2(f.u.arc.ey - f.u.arc.cy, f.u.arc.ex - f.u.arc.cx);
    bool clockwise = f.direction == VEX_ARC_CLOCKWISE;
    // Measured in the arc's own direction, then raised by whole turns until positive.
    // Counterclockwise from 170 to -170 degrees gives -340, then 20, and the middle lies at 180.
    // Equal start and end angles give 0 and so count as a full turn.
    double sweep = clockwise ? a0 - a1 : a1 - a0;
    while (sweep <= 0) sweep += 2 * kPi;
    double mid = clockwise ? a0 - sweep / 2 : a0 + sweep / 2;
    return {f.u.arc.cx + f.u.arc.r * std::cos(mid), f.u.arc.cy + f.u.arc.r * std::sin(mid)};
}

// A word as a POSIX shell reads it back: as it is when it is plain, else in single quotes.
std::string ShellWord(const std::string& word) {
    // An empty word is not plain: written bare it would vanish from the command line, so it comes
    // out as a pair of quotes.
    bool plain = !word.empty() && word.find_first_not_of("abcdefghijklmnopqrstuvwxyzABCDEFGHIJKLMNOPQRSTUVWXYZ"
                                                          "0123456789-_.,/=+:@%") == std::string::npos;
    if (plain) return word;
    std::string out = "'";
    // Nothing can be escaped inside single quotes, so a quote closes the string, adds an escaped
    // quote and opens it again: it's becomes 'it'\''s'.
    for (char c : word) out += c == '\'' ? std::string("'\\''") : std::string(1, c);
    return out + "'";
}

// A size or coordinate as the page shows it: up to four decimals, trimmed.
std::string Short(double v) {
    // Anything that would round to zero at four decimals is made a plain zero first, so a tiny
    // negative such as -0.00001 does not reach the formatter with its sign.
    return drawingio::Utf8FromWide(drawingio::FormatValue(std::fabs(v) < 5e-5 ? 0.0 : v, std::nullopt));
}

// Both lists must be sorted ascending, since the walk steps past the smaller id and never returns
// to it. With {1,4,9} and {2,4} it steps over 1, then over 2, and meets at 4. An empty list meets
// nothing.
bool Intersect(const std::vector<int32_t>& a, const std::vector<int32_t>& b) {
    size_t i = 0, k = 0;
    while (i < a.size() && k < b.size()) {
        if (a[i] == b[k]) return true;
        if (a[i] < b[k]) ++i; else ++k;
    }
    return false;
}

// A registry option as the plug-in reads it, its default when the store has none.
std::string StoredSetting(const std::string& name) {
    std::string text, error;
    // Any result other than Found, a failed read included, ends at the default, and the error text
    // is dropped.
    if (GetSettingValue(name, text, error) == Lookup::Found) return text;
    return SettingDefault(name);
}

// The view a two-view pick's first reference point is for: the upper (lower) view of two one
// above the other, the left (right) of two side by side, as the projection options say.
bool FirstIsA(const vex::Box& a, const vex::Box& b) {
    // These sums are twice the centres of the boxes. The factor is the same on both sides of each
    // comparison, so it is not divided out.
    double sa = a.minY + a.maxY, sb = b.minY + b.maxY;
    double ca = a.minX + a.maxX, cb = b.minX + b.maxX;
    // These two options are true when stored as "0".
    if (std::fabs(sa - sb) > std::fabs(ca - cb)) {
        // The larger distance between centres decides the arrangement; a tie counts as side by
        // side. With "0" stored and sums of 100 for a and 20 for b, upperFirst and sa > sb are
        // both true, so a is first. With any other value they differ and b is first.
        bool upperFirst = StoredSetting("m_ProjFrontSide") == "0";
        return upperFirst == (sa > sb);
    }
    bool leftFirst = StoredSetting("m_ProjRightSide") == "0";
    return leftFirst == (ca < cb);
}

// Makes again, through the host's own calls, a dimension that was taken out of the drawing: the
// same data, decimals, notes and texts, in a segment of its own on the same layer.
int32_t Remake(const vex::Dimension& saved, int32_t layer) {
    // Returns the new dimension's id, or -1 when the segment or the dimension could not be made.
    // The id is not the one the dimension had before, so callers must record the returned one.
    int32_t segment = VexSgmCreateSegment(1, 0);
    if (segment < 0) return -1;
    // Layer 0 needs no call; the new segment is then left on the layer it was created with.
    if (layer != 0) VexSgmChangeLayer(segment, layer);
    int32_t id = -1;
    switch (saved.kind) {
    case vex::DimensionKind::Linear: id = VexDimCreateLineLength(segment, &saved.line); break;
    case vex::DimensionKind::Ordinate: id = VexDimCreateAdditionPoint(segment, &saved.point, 1); break;
    case vex::DimensionKind::Chamfer: id = VexDimCreateChamfer(segment, &saved.chamfer); break;
    case vex::DimensionKind::Radius: id = VexDimCreateRadius(segment, &saved.radius); break;
    // Radius and diameter dimensions keep their data in the same member, so kind alone tells them
    // apart.
    case vex::DimensionKind::Diameter: id = VexDimCreateDiameter(segment, &saved.radius); break;
    case vex::DimensionKind::Hole: id = VexDimCreateHoleDim(segment, &saved.hole); break;
    }
    vex::Dimension* made = id >= 0 ? vex::TheHost().FindDimensionMutable(id) : nullptr;
    if (made == nullptr) return -1;
    // The create call takes the geometry only, so the whole saved record is then written over the
    // new one. The new id and segment are kept, because the saved ones belong to an element that
    // has been deleted.
    vex::Dimension copy = saved;
    copy.id = made->id;
    copy.segment = made->segment;
    *made = copy;
    return id;
}

}  // namespace

// Drops the last extension only and stays in the drawing's folder: /a/part.dxf with .svg gives
// /a/part-dimensioned.svg, and a.b.dxf gives a.b-dimensioned.svg.
std::string OutputBeside(const std::string& drawing, const std::string& extension) {
    std::filesystem::path p(drawing);
    return (p.parent_path() / (p.stem().string() + "-dimensioned" + extension)).string();
}

// Returns false with the reason in error when the settings store, the drawing or the plug-in stops
// it. The host is one shared object and is reset here, so whatever it held before is lost even
// when loading then fails.
bool OpenSession::Load(const DimensionOptions& options, std::string& error) {
    options_ = options;
    // The window and the answers come from the page, run by run. CommandLineOf starts from a copy
    // of these options, so anything left here would turn up in the command line of each run.
    options_.window.reset();
    options_.references.clear();
    options_.settings.clear();
    options_.report.clear();
    if (options_.outputDxf.empty()) options_.outputDxf = OutputBeside(options.drawing, ".dxf");
    if (options_.outputSvg.empty()) options_.outputSvg = OutputBeside(options.drawing, ".svg");
    vex::ResetHost();
    vex::Host& host = vex::TheHost();
    host.SetCallLog(false);
    drawingio::Notes notes;
    std::string unreadable;
    if (!SettingsStoreReadable(unreadable)) {
        if (!options_.defaultSettings) {
            error = "vexhost: " + unreadable + " (--default-settings opens the drawing on the default settings)";
            return false;
        }
        lines_.push_back({{"channel", "note"},
                          {"text", unreadable + "; the runs use the default settings, and what the settings dialog "
                                                "changes is not kept"}});
    }
    if (!LoadDrawing(options.drawing, LoadOptionsOf(options_), host, loaded_, notes, error)) return false;
    for (const drawingio::Note& note : notes) lines_.push_back({{"channel", "note"}, {"text", NoteLine(note)}});
    // Set after the drawing is loaded, so that a height or scale given by the user wins over what
    // loading set.
    if (options.textHeight) host.SetCharHeight(*options.textHeight);
    if (options.scale) host.SetScale(*options.scale);
    if (!StartPlugin(ResolvePluginPath(options.plugin), error)) return false;
    // Messages so far belong to loading and to starting the plug-in. TakeMessages begins after
    // them, so they do not show up as the words of a command.
    messagesSeen_ = host.Messages().size();
    // Marks where the drawing's own shapes end. It has to be read before the first DrawRunsMade,
    // which drops everything from this mark on and draws it anew.
    drawnOfDrawing_ = host.DrawnShapeCount();
    DrawRunsMade();
    return true;
}

// One flag for each piece of earlier work found in the file, set when a finished run or the run
// being made replaces it. Nothing is stored apart from the runs, so taking a run out of the list
// is enough to bring its replaced work back.
std::vector<bool> OpenSession::Replaced() const {
    std::vector<bool> replaced(loaded_.dxf.ownWork.size(), false);
    for (const Run& r : runs_) AddFlags(replaced, r.replaces);
    if (current_) AddFlags(replaced, current_->replaces);
    return replaced;
}

// Rebuilds what stands on top of the drawing from the present state, so it can be called any
// number of times without drawing twice. Call it after runs_, current_ or the dimensions have
// changed, not before, because it reads them.
void OpenSession::DrawRunsMade() {
    vex::Host& host = vex::TheHost();
    host.DropDrawnShapesFrom(drawnOfDrawing_);
    if (loaded_.fromDxf) drawingio::HandOverOwnWork(loaded_.dxf, loaded_.shapes, Kept(Replaced()), host);
    drawingio::DrawDimensionsMadeSince(host, {});
}

drawingio::DimSizes OpenSession::Sizes() const {
    return SizesOfLoaded(loaded_, vex::TheHost(), OutputOptionsOf(options_, {}));
}

// messagesSeen_ lasts between calls, so a message is taken once however often this runs. The
// prompts keep just the latest text, while the lines gather everything.
void OpenSession::TakeMessages() {
    const auto& messages = vex::TheHost().Messages();
    for (; messagesSeen_ < messages.size(); ++messagesSeen_) {
        const vex::Message& m = messages[messagesSeen_];
        if (m.channel == vex::Channel::Message) prompt_ = m.text;
        if (m.channel == vex::Channel::Cursor) cursorPrompt_ = m.text;
        // The serial grows with each box, so the page can tell a second box with the same words
        // from one it has already shown.
        if (m.channel == vex::Channel::Box) box_ = {{"serial", ++boxes_}, {"text", ToUtf8(m.text)}};
        lines_.push_back({{"channel", vex::ChannelName(m.channel)}, {"text", ToUtf8(m.text)}});
    }
    Changed();
}

void OpenSession::StartCommand() {
    // The values of this run (the distances in inches on an inch drawing, or on the paper of a
    // part plotted enlarged; --placement) are shown to the plug-in from the command's start to
    // the run's end, as `vexhost dimension` shows them, and the store stays as the user left it.
    drawingio::Notes notes;
    // The order matters: the previous run's values are ended first, then the new ones begun, and
    // only then is the command started, so the plug-in finds them from its first read. If they
    // cannot be begun, a note says so and the command starts all the same.
    runSettings_ = RunSettings(options_, loaded_, notes);
    overlay_.End();
    std::string error;
    // With default settings asked for, the overlay is needed even when the run has no values of
    // its own.
    if ((!runSettings_.empty() || options_.defaultSettings) &&
        !overlay_.Begin(runSettings_, error, options_.defaultSettings))
        lines_.push_back({{"channel", "note"}, {"text", error}});
    vex::TheHost().StartCommand();
    for (const drawingio::Note& note : notes) {
        std::string line = NoteLine(note);
        // Compared with the last note only: the same note from run to run is said once, but one
        // that changes and then changes back is said again.
        if (line == lastRunNote_) continue;  // said once while it stays the same
        lastRunNote_ = line;
        lines_.push_back({{"channel", "note"}, {"text", line}});
    }
}

void OpenSession::Start() {
    // A command already under way is left alone; starting over needs Cancel first.
    if (phase_ != CommandPhase::Idle) return;
    prompt_.clear();
    cursorPrompt_.clear();
    question_ = nullptr;
    StartCommand();
    phase_ = CommandPhase::Picking;
    TakeMessages();
}

void OpenSession::CollectSnaps() {
    const vex::Host& host = vex::TheHost();
    snaps_.clear();
    // Keyed on exact coordinates and kind. A corner shared by two lines is offered once, but a
    // place that is the end of one line and the middle of another is offered under both kinds.
    std::set<std::tuple<double, double, std::string>> seen;
    auto add = [&](double x, double y, const char* kind) {
        if (seen.insert({x, y, kind}).second) snaps_.push_back(SnapPoint{x, y, kind});
    };
    for (const HostIdPair& pair : host.Selection()) {
        const vex::Segment* seg = host.FindSegment(pair.id);
        if (seg == nullptr) continue;
        for (int32_t element : seg->elements) {
            const VexFigure* f = host.FindFigure(element);
            if (f == nullptr) continue;
            switch (f->kind) {
            // A chamfer is read through the same members as a line, and a fillet further down
            // through those of an arc.
            case VEX_FIG_LINE:
            case VEX_FIG_CHAMFER:
                add(f->u.line.x1, f->u.line.y1, "end");
                add(f->u.line.x2, f->u.line.y2, "end");
                add((f->u.line.x1 + f->u.line.x2) / 2, (f->u.line.y1 + f->u.line.y2) / 2, "mid");
                break;
            case VEX_FIG_ARC:
            case VEX_FIG_FILLET: {
                add(f->u.arc.sx, f->u.arc.sy, "end");
                add(f->u.arc.ex, f->u.arc.ey, "end");
                vex::Point m = ArcMiddle(*f);
                add(m.x, m.y, "mid");
                add(f->u.arc.cx, f->u.arc.cy, "centre");
                break;
            }
            case VEX_FIG_CIRCLE: add(f->u.circle.cx, f->u.circle.cy, "centre"); break;
            case VEX_FIG_POINT: add(f->u.point.x, f->u.point.y, "end"); break;
            default: break;
            }
        }
    }
}

// Numbers the views in the order the plug-in takes reference points. With three or more the
// numbers stay 0, which State sends as null.
void OpenSession::FindViews() {
    views_.clear();
    std::vector<ViewGroup> groups = FindViewGroupsOf(vex::TheHost(), vex::TheHost().Selection());
    for (const ViewGroup& g : groups) views_.push_back(View{g.box, 0});
    if (views_.size() == 1) views_[0].number = 1;
    if (views_.size() == 2) {
        bool first = FirstIsA(views_[0].box, views_[1].box);
        views_[0].number = first ? 1 : 2;
        views_[1].number = first ? 2 : 1;
    }
}

// Gives pairs of run index and pick index, in run order. A pick whose dimensions were taken away
// is passed over, so replaced work is not asked about again. Both segment lists must be sorted for
// Intersect; RunPicks and Window see to that.
std::vector<std::pair<size_t, size_t>> OpenSession::PicksHolding(const std::vector<int32_t>& segments) const {
    std::vector<std::pair<size_t, size_t>> out;
    for (size_t r = 0; r < runs_.size(); ++r)
        for (size_t p = 0; p < runs_[r].picks.size(); ++p)
            if (!runs_[r].picks[p].dimensions.empty() && Intersect(runs_[r].picks[p].segments, segments))
                out.emplace_back(r, p);
    return out;
}

// Moves the dimensions of the given picks into the run that replaces them, so that Undo or Cancel
// can make them again. The pairs are indexes into runs_, so they hold only as long as no run is
// added or removed in between.
void OpenSession::TakeAway(const std::vector<std::pair<size_t, size_t>>& picks, Run& into) {
    vex::Host& host = vex::TheHost();
    for (auto [r, p] : picks) {
        Run& run = runs_[r];
        for (int32_t id : run.picks[p].dimensions) {
            const vex::Dimension* dim = host.FindDimension(id);
            if (dim == nullptr) continue;
            // The copy and the layer must be taken before the delete, since dim points at the
            // host's own record.
            into.replaced.push_back(Taken{*dim, host.LayerOfDimension(*dim), run.number, p});
            VexElmDeleteElement(id);
        }
        // The emptied pick stays in its place, because PutBack finds it again by its position. The
        // raised count tells RunPictures that the page's picture of this run is out of date.
        run.picks[p].dimensions.clear();
        ++run.drawn;
    }
    DrawRunsMade();
}

// The dimensions come back with new ids, which are written into the pick they came from. Runs are
// matched by number, not by position. One that cannot be made again is passed over, and the list
// is emptied so nothing is put back twice.
void OpenSession::PutBack(std::vector<Taken>& taken) {
    for (const Taken& t : taken) {
        int32_t id = Remake(t.dimension, t.layer);
        if (id < 0) continue;
        for (Run& run : runs_)
            if (run.number == t.run && t.pick < run.picks.size()) {
                run.picks[t.pick].dimensions.push_back(id);
                ++run.drawn;
            }
    }
    taken.clear();
}

void OpenSession::Window(const vex::Box& window, PickMode mode) {
    // Takes a window only while a pick is awaited and no run is under way; otherwise the call does
    // nothing.
    if (phase_ != CommandPhase::Picking || nextPick_ != 0 || current_) return;
    vex::Host& host = vex::TheHost();
    // The corners may arrive in any order, depending on which way the window was dragged.
    vex::Box box{std::min(window.minX, window.maxX), std::min(window.minY, window.maxY),
                 std::max(window.minX, window.maxX), std::max(window.minY, window.maxY)};
    question_ = nullptr;
    // What the window holds, as the command would be given it.
    if (host.WindowPick(box) == 0) {
        const std::string said = "범위 안에 선택된 도형이 없습니다. 범위를 다시 지시하십시오.";
        lines_.push_back({{"channel", "error"}, {"text", said}});
        // The same words may be needed twice in a row, so a serial marks each notice as new.
        notice_ = {{"serial", ++notices_}, {"text", said}};
        Changed();
        return;
    }
    std::vector<int32_t> held;
    for (const HostIdPair& p : host.Selection()) held.push_back(p.id);
    // Sorted because PicksHolding compares by walking both lists in step.
    std::sort(held.begin(), held.end());
    std::vector<std::pair<size_t, size_t>> earlier = PicksHolding(held);
    // Earlier work of ours that the drawing holds and that stands on the pick (what a run of this
    // session replaced already is gone).
    std::vector<bool> inFile;
    size_t inFileCount = 0;
    // With keepPrevious set, the work in the file is not looked for, so it neither raises the
    // question nor gets replaced.
    if (loaded_.fromDxf && !options_.keepPrevious) {
        inFile = OwnWorkOnPick(loaded_, host, box);
        const std::vector<bool> gone = Replaced();
        for (size_t i = 0; i < inFile.size(); ++i) {
            if (i < gone.size() && gone[i]) inFile[i] = false;
            inFileCount += inFile[i] ? 1 : 0;
        }
        host.WindowPick(box);  // the pick as it was
    }
    if ((!earlier.empty() || inFileCount > 0) && mode == PickMode::Ask) {
        nlohmann::ordered_json numbers = nlohmann::ordered_json::array();
        for (auto [r, p] : earlier)
            if (numbers.empty() || numbers.back() != runs_[r].number) numbers.push_back(runs_[r].number);
        // Nothing has been changed yet and the phase is still Picking. The normalised window goes
        // out with the question, so the page can send it back with Replace or Add as the answer.
        question_ = {{"kind", "replace"}, {"window", BoxJson(box)}, {"runs", numbers}, {"inDrawing", inFileCount}};
        Changed();
        return;
    }
    Run run;
    run.window = box;
    // Work of this session is deleted from the host at once, with copies kept in the run. Work in
    // the file is merely flagged, and Replaced gathers the flags.
    if (!earlier.empty() && mode == PickMode::Replace) TakeAway(earlier, run);
    if (inFileCount > 0 && mode == PickMode::Replace) run.replaces = inFile;
    // Remembered for CommandLineOf, so that the command shown for this run also keeps the earlier
    // work.
    run.keepPrevious = inFileCount > 0 && mode == PickMode::Add;
    plan_ = PlanPicks(loaded_.parts, host, box, true,
                      options_.textHeight ? *options_.textHeight : loaded_.scale.textHeight);
    run.apart = plan_.Apart();
    if (run.apart)
        lines_.push_back({{"channel", "note"},
                          {"text", "부품 " + std::to_string(plan_.picks.size()) + "개를 하나씩 치수기입합니다."}});
    // Stored before the redraw below, because Replaced looks at current_ for the flags of the run
    // being made.
    current_ = std::move(run);
    nextPick_ = 0;
    if (!current_->replaces.empty()) DrawRunsMade();  // the work it replaces is no obstacle
    RunPicks();
}

// Works through the planned picks and can stop halfway: when the command asks for a point it
// returns, and AfterEvent calls it again once that pick has ended. nextPick_ keeps the place in
// between. When no picks are left the run is finished.
void OpenSession::RunPicks() {
    vex::Host& host = vex::TheHost();
    while (current_ && nextPick_ < plan_.picks.size()) {
        if (nextPick_ > 0) StartCommand();  // each part is a command of its own
        // Advanced before the pick runs, so during a pick nextPick_ counts from 1, which is the
        // part number State sends.
        const PartPick& pick = plan_.picks[nextPick_++];
        // The ids that stand before the pick. EndPick takes whatever is not among them as made by
        // this pick, by binary search, hence the sort.
        pickBefore_ = DimensionIds(host);
        std::sort(pickBefore_.begin(), pickBefore_.end());
        SelectPick(host, plan_, pick);
        pickSegments_.clear();
        for (const HostIdPair& p : host.Selection()) pickSegments_.push_back(p.id);
        std::sort(pickSegments_.begin(), pickSegments_.end());
        CollectSnaps();
        FindViews();
        size_t messagesBefore = host.Messages().size();
        int32_t status = host.SendEvent(VEX_CODE_PICK_DONE);
        // The command is waiting for a reference point. Any other outcome means the pick is over,
        // whether or not it made dimensions.
        if (status == 2 && host.EventMask() == VEX_EVENT_POINT) {
            phase_ = CommandPhase::Point;
            TakeMessages();
            return;
        }
        NoteRefusal(messagesBefore);
        EndPick();
    }
    FinishRun();
}

// Looks through the messages of this pick for the plug-in's refusal and, when the pick held more
// than two groups, offers those groups to choose from. With two or fewer the plain box stands as
// it came.
void OpenSession::NoteRefusal(size_t messagesBefore) {
    // The plug-in's own words when a pick holds more than two views (or none).
    const std::wstring refusal = L"투영면은 2개까지";
    const auto& messages = vex::TheHost().Messages();
    std::wstring said;
    // rfind with position 0 tests whether the text begins with the words; whatever follows them
    // does not matter.
    for (size_t i = messagesBefore; i < messages.size(); ++i)
        if (messages[i].channel == vex::Channel::Box && messages[i].text.rfind(refusal, 0) == 0) said = messages[i].text;
    if (said.empty()) return;
    // The messages must be taken first. That puts the plain box in box_ and moves past it, so the
    // richer box set below is not overwritten when EndPick takes messages again.
    TakeMessages();
    std::vector<ViewGroup> groups = FindViewGroupsOf(vex::TheHost(), vex::TheHost().Selection());
    if (groups.size() <= 2) return;
    // Its error number means nothing to the user; the groups say what the pick held.
    std::string text = ToUtf8(said);
    size_t code = text.find("(error=");
    // Cuts from the mark to the end of the text: "words (error=5)" leaves "words ".
    if (code != std::string::npos) text.erase(code);
    nlohmann::ordered_json list = nlohmann::ordered_json::array();
    for (size_t i = 0; i < groups.size(); ++i) {
        const ViewGroup& g = groups[i];
        nlohmann::ordered_json item = {
            {"number", i + 1},
            {"size", Short(g.box.maxX - g.box.minX) + " x " + Short(g.box.maxY - g.box.minY)},
            {"from", Short(g.box.minX) + "," + Short(g.box.minY)},
            {"to", Short(g.box.maxX) + "," + Short(g.box.maxY)},
            {"box", BoxJson(g.box)},
            {"segments", g.segments},
            {"window", g.window ? BoxJson(*g.window) : nlohmann::ordered_json(nullptr)},
        };
        list.push_back(item);
    }
    // The serial is the one TakeMessages has just given, not a new one, so this replaces the plain
    // box rather than counting as a second.
    box_ = {{"serial", boxes_},
            {"text", text + " 선택한 범위에 도형 묶음이 " + std::to_string(groups.size()) +
                         "개 있습니다. 치수를 넣을 묶음을 고르십시오."},
            {"groups", list}};
}

void OpenSession::Point(vex::Point p) {
    if (phase_ != CommandPhase::Point) return;
    // Recorded before the event is sent, because AfterEvent may go on to finish the run, which
    // moves it out of current_ and writes its answers into the command line.
    if (current_) current_->references.push_back(p);
    AfterEvent(vex::TheHost().SendPoint(p));
}

// What a confirm does depends on the phase: during a point prompt it is an answer and is recorded
// as one; otherwise it opens the settings dialog, over the pick, in place of the pick, or from
// idle in a short command of its own.
void OpenSession::Confirm() {
    vex::Host& host = vex::TheHost();
    if (phase_ == CommandPhase::Point) {
        if (current_) current_->references.push_back(std::nullopt);
        AfterEvent(host.SendEvent(VEX_CODE_CONFIRM));
        return;
    }
    if (phase_ == CommandPhase::Picking && !runSettings_.empty()) {
        // The pick runs with values of this run only, which the dialog would show and store as
        // the user's own. The dialog opens on the stored values with the command ended, and the
        // pick starts again, with what was stored taken for this drawing.
        host.EndCommand();
        overlay_.End();
        host.StartCommand();
        host.SendEvent(VEX_CODE_CONFIRM);
        host.EndCommand();
        // Works out the run's values again from the settings as they now stand and lays them over
        // the store. The phase stays Picking throughout.
        StartCommand();
        TakeMessages();
        return;
    }
    if (phase_ == CommandPhase::Picking) {
        // As in the host: the dialog opens over the running pick, which stays armed.
        host.SendEvent(VEX_CODE_CONFIRM);
        TakeMessages();
        return;
    }
    // From idle no run values are laid over the store, so the dialog works on the stored ones. The
    // command is started just for it and ended at once, and its prompts are cleared because
    // nothing is waiting.
    host.StartCommand();
    host.SendEvent(VEX_CODE_CONFIRM);
    host.EndCommand();
    TakeMessages();
    prompt_.clear();
    cursorPrompt_.clear();
}

// Decides by the host's status whether the command still waits. Any status not caught here ends
// the pick, and RunPicks then starts the next part or finishes the run.
void OpenSession::AfterEvent(int32_t status) {
    vex::Host& host = vex::TheHost();
    if (status == 2 && host.EventMask() == VEX_EVENT_POINT) {
        TakeMessages();  // the second point prompt
        return;
    }
    if (status == 3) {  // not an answer the command takes: it still waits
        TakeMessages();
        return;
    }
    EndPick();
    RunPicks();
}

// Closes one command and records what it made. The command is ended before the overlay, so the
// plug-in sees the run's values to the very end.
void OpenSession::EndPick() {
    vex::Host& host = vex::TheHost();
    host.EndCommand();
    overlay_.End();
    snaps_.clear();
    views_.clear();
    TakeMessages();
    if (!current_) return;
    // A dimension of no length or one measuring what another of the pick measures says nothing.
    drawingio::Notes left;
    const std::unordered_set<int32_t> earlier(pickBefore_.begin(), pickBefore_.end());
    // Comes before the ids are gathered, so that a dimension it removes is not listed as made by
    // the pick.
    LeaveOutEmptyAndRepeated(host, earlier, options_.keepDuplicates, left, options_.drawing);
    for (const drawingio::Note& note : left) lines_.push_back({{"channel", "note"}, {"text", NoteLine(note)}});
    PickDone done;
    done.segments = pickSegments_;
    for (int32_t id : DimensionIds(host))
        if (!std::binary_search(pickBefore_.begin(), pickBefore_.end(), id)) done.dimensions.push_back(id);
    current_->picks.push_back(std::move(done));
    // The later parts of a sheet keep clear of what the earlier ones made.
    if (nextPick_ < plan_.picks.size()) DrawRunsMade();
}

// Turns the run being made into a finished one. Reached when the planned picks are used up, and
// from Cancel when some parts were already done. With no run at hand it only returns the session
// to idle.
void OpenSession::FinishRun() {
    vex::Host& host = vex::TheHost();
    phase_ = CommandPhase::Idle;
    snaps_.clear();
    views_.clear();
    prompt_.clear();
    cursorPrompt_.clear();
    nextPick_ = 0;
    if (!current_) {
        Changed();
        return;
    }
    Run run = std::move(*current_);
    current_.reset();
    drawingio::Notes left;
    // Gathered by hand, since the run has left current_ and is not yet in runs_, so Replaced would
    // miss its flags.
    std::vector<bool> replaced(loaded_.dxf.ownWork.size(), false);
    for (const Run& r : runs_) AddFlags(replaced, r.replaces);
    AddFlags(replaced, run.replaces);
    LeaveOutDuplicates(options_, loaded_, host, left, replaced);
    for (const drawingio::Note& note : left) lines_.push_back({{"channel", "note"}, {"text", NoteLine(note)}});
    size_t made = 0;
    for (PickDone& pick : run.picks) {
        // Leaving out duplicates may have deleted dimensions the picks still list. Their ids are
        // dropped here, so the count that follows is of what stands.
        std::erase_if(pick.dimensions, [&](int32_t id) { return host.FindDimension(id) == nullptr; });
        made += pick.dimensions.size();
    }
    // A run that made nothing replaces nothing of the earlier work in the file.
    if (made == 0) run.replaces.clear();
    size_t inFile = static_cast<size_t>(std::count(run.replaces.begin(), run.replaces.end(), true));
    std::string said = "치수 " + std::to_string(made) + "개를 만들었습니다.";
    if (!run.replaced.empty()) said += " (이전 치수 " + std::to_string(run.replaced.size()) + "개를 바꾸었습니다.)";
    if (inFile > 0) said += " (도면에 있던 이전 작업 " + std::to_string(inFile) + "개를 바꾸었습니다.)";
    lines_.push_back({{"channel", "run"}, {"text", said}});
    if (!run.partial) {
        // An array of three: window, answers, command arguments. State reads them by position, so
        // the order must match there.
        lastPick_ = {BoxJson(run.window), ReferencesJson(run.references), CommandLineOf(run)};
        std::string shown = "vexhost";
        for (const auto& arg : lastPick_[2]) shown += " " + ShellWord(arg.get<std::string>());
        lines_.push_back({{"channel", "command"}, {"text", shown}});
    }
    // A run that made nothing is still kept when it took earlier dimensions away, as otherwise
    // Undo would have no copies to put back.
    if (made > 0 || !run.replaced.empty() || inFile > 0) {
        // Numbers are not used again: after run 3 is undone the next is 4, so a picture the page
        // still holds for 3 cannot be mistaken for the new one.
        run.number = ++runsNumbered_;
        runs_.push_back(std::move(run));
        unsaved_ = true;
        DrawRunsMade();
    }
    Changed();
}

// Starts from the session's options and adds what belongs to this run alone, then has ArgumentsOf
// spell it out. keepPrevious is set if either the session or the answer to the question asked for
// it.
nlohmann::ordered_json OpenSession::CommandLineOf(const Run& run) const {
    DimensionOptions same = options_;
    same.window = run.window;
    same.apart = run.apart;
    same.keepPrevious = same.keepPrevious || run.keepPrevious;
    for (const auto& r : run.references)
        same.references.push_back(r ? ReferenceAnswer{false, r->x, r->y} : ReferenceAnswer{true, 0.0, 0.0});
    nlohmann::ordered_json args = {"dimension", options_.drawing};
    for (const std::string& a : ArgumentsOf(same)) args.push_back(a);
    return args;
}

void OpenSession::Cancel() {
    // The question is dropped even when no command is running.
    question_ = nullptr;
    if (phase_ == CommandPhase::Idle) return;
    vex::TheHost().EndCommand();
    overlay_.End();
    lines_.push_back({{"channel", "run"}, {"text", "*취소*"}});
    // Finished parts are kept and the run goes through FinishRun like any other; marked partial,
    // it gets no command line and leaves lastPick_ as it was.
    if (current_ && !current_->picks.empty()) {
        // The parts already dimensioned stay, as a run that no one command line makes.
        current_->partial = true;
        lines_.push_back({{"channel", "run"},
                          {"text", "부품 " + std::to_string(current_->picks.size()) + "개까지 치수를 남깁니다."}});
        FinishRun();
        return;
    }
    // No part was finished, so the dimensions TakeAway removed for this run are made again. Flags
    // on work in the file need no such step: they go with the run.
    if (current_) PutBack(current_->replaced);
    current_.reset();
    if (!runs_.empty()) DrawRunsMade();
    phase_ = CommandPhase::Idle;
    nextPick_ = 0;
    snaps_.clear();
    views_.clear();
    prompt_.clear();
    cursorPrompt_.clear();
    Changed();
}

// Works on the last run and only from idle; returns false when there is nothing to undo.
bool OpenSession::Undo() {
    if (phase_ != CommandPhase::Idle || runs_.empty()) return false;
    Run last = std::move(runs_.back());
    // Taken off the list first, so its flags no longer count in Replaced and the redraw at the end
    // hands back the work in the file that it had replaced.
    runs_.pop_back();
    for (const PickDone& pick : last.picks)
        for (int32_t id : pick.dimensions) VexElmDeleteElement(id);
    PutBack(last.replaced);
    DrawRunsMade();
    lines_.push_back({{"channel", "run"}, {"text", "마지막 치수작업을 취소했습니다."}});
    unsaved_ = true;
    Changed();
    return true;
}

void OpenSession::Clear() {
    if (phase_ != CommandPhase::Idle) return;
    // Goes through a copy of the ids, because deleting changes the list the host gives out.
    for (int32_t id : DimensionIds(vex::TheHost())) VexElmDeleteElement(id);
    // The copies kept for Undo go with the runs, so a clear cannot be undone. Work in the file
    // that the runs had replaced counts as standing again.
    runs_.clear();
    DrawRunsMade();
    lines_.push_back({{"channel", "run"}, {"text", "치수를 모두 지웠습니다."}});
    unsaved_ = true;
    Changed();
}

bool OpenSession::Save(std::string& error) {
    // The drawing and the picture appear together or not at all.
    drawingio::OutputFiles files;
    drawingio::Notes notes;
    // Commit is not tried when the outputs could not be built. On either failure the session keeps
    // its unsaved mark and the names of the last files saved.
    if (!AddDrawingOutputs(loaded_, options_.outputDxf, options_.outputSvg, vex::TheHost(), files, notes,
                           error, nullptr, OutputOptionsOf(options_, Replaced())) ||
        !files.Commit(error))
        return false;
    for (const drawingio::Note& note : notes) lines_.push_back({{"channel", "note"}, {"text", NoteLine(note)}});
    savedDxf_ = options_.outputDxf;
    savedSvg_ = options_.outputSvg;
    unsaved_ = false;
    lines_.push_back({{"channel", "run"}, {"text", "저장했습니다: " + savedDxf_ + ", " + savedSvg_}});
    Changed();
    return true;
}

// The picture is kept and drawn again only when a different set of earlier work is replaced; the
// runs' own dimensions come separately from RunPictures. If drawing fails, error is set and the
// previous picture is returned, empty if there was none.
const std::string& OpenSession::Picture(drawingio::SvgFrame& frame, std::string& error) {
    const std::vector<bool> without = Replaced();
    if (picture_.empty() || without != pictureWithout_) {
        std::string svg;
        if (DrawingPicture(loaded_, vex::TheHost(), svg, pictureFrame_, error, OutputOptionsOf(options_, without),
                           false)) {
            picture_ = std::move(svg);
            pictureWithout_ = without;
            // The runs' pictures stay on the sheet the page was first sent.
            if (++pictureVersion_ == 1) frame_ = pictureFrame_;
        }
    }
    frame = pictureFrame_;
    return picture_;
}

// Sends just the runs whose number and drawn count the page does not already have. If the page
// holds run 2 at count 4 and one of its picks is taken away, the count becomes 5 and run 2 is sent
// again.
nlohmann::ordered_json OpenSession::RunPictures(const std::vector<std::pair<int, uint64_t>>& seen) const {
    const vex::Host& host = vex::TheHost();
    const drawingio::DimSizes sizes = Sizes();
    nlohmann::ordered_json out = nlohmann::ordered_json::object();
    for (const Run& run : runs_) {
        bool known = std::any_of(seen.begin(), seen.end(),
                                 [&](const auto& s) { return s.first == run.number && s.second == run.drawn; });
        if (known) continue;
        std::vector<drawingio::DimGraphic> graphics;
        for (const PickDone& pick : run.picks)
            for (int32_t id : pick.dimensions)
                if (const vex::Dimension* dim = host.FindDimension(id))
                    graphics.push_back(drawingio::GraphicOf(host, *dim, sizes));
        nlohmann::ordered_json entry = {{"drawn", run.drawn}, {"svg", drawingio::DimensionsSvg(graphics, sizes, frame_)}};
        // The box is left out when there is nothing to measure, so the page must not count on it.
        if (auto box = drawingio::DimensionsBox(graphics, sizes)) entry["box"] = {box->minX, box->minY, box->maxX, box->maxY};
        out[std::to_string(run.number)] = std::move(entry);
    }
    return out;
}

nlohmann::ordered_json OpenSession::State() const {
    const vex::Host& host = vex::TheHost();
    const drawingio::DimSizes sizes = Sizes();
    // Maps each dimension to the finished run that lists it. One made by the run still under way
    // is in no finished run yet, so its run is sent as null.
    std::map<int32_t, int> runOf;
    nlohmann::ordered_json runs = nlohmann::ordered_json::array();
    for (const Run& r : runs_) {
        size_t count = 0;
        for (const PickDone& pick : r.picks) {
            count += pick.dimensions.size();
            for (int32_t id : pick.dimensions) runOf[id] = r.number;
        }
        nlohmann::ordered_json run = {{"number", r.number},
                                      {"window", BoxJson(r.window)},
                                      {"references", ReferencesJson(r.references)},
                                      {"dimensions", count},
                                      {"replaced", r.replaced.size()},
                                      {"drawn", r.drawn}};
        // The parts actually done, which for a cancelled run can be fewer than were planned.
        if (r.apart) run["parts"] = r.picks.size();
        runs.push_back(run);
    }
    nlohmann::ordered_json dimensions = nlohmann::ordered_json::array();
    for (const vex::Dimension& dim : host.Dimensions()) {
        Report entry = DimensionReport(host, dim, &sizes);
        entry["kindName"] = KindWord(dim.kind);
        entry["shown"] = drawingio::Utf8FromWide(drawingio::GraphicOf(host, dim, sizes).label.text);
        auto at = runOf.find(dim.id);
        entry["run"] = at == runOf.end() ? nlohmann::ordered_json(nullptr) : nlohmann::ordered_json(at->second);
        dimensions.push_back(std::move(entry));
    }
    nlohmann::ordered_json snaps = nlohmann::ordered_json::array();
    for (const SnapPoint& s : snaps_) snaps.push_back({s.x, s.y, s.kind});
    nlohmann::ordered_json views = nlohmann::ordered_json::array();
    for (const View& v : views_)
        views.push_back({{"box", BoxJson(v.box)}, {"number", v.number == 0 ? nlohmann::ordered_json(nullptr)
                                                                            : nlohmann::ordered_json(v.number)}});
    // With 250 lines kept, from is 50 and the last 200 are sent. lineCount carries the full 250,
    // so the page can tell how many came before.
    size_t from = lines_.size() > kLinesShown ? lines_.size() - kLinesShown : 0;
    nlohmann::ordered_json lines = nlohmann::ordered_json::array();
    for (size_t i = from; i < lines_.size(); ++i) lines.push_back(lines_[i]);
    nlohmann::ordered_json state = {
        {"version", version_},
        {"drawing", options_.drawing},
        {"phase", PhaseName(phase_)},
        {"prompt", ToUtf8(prompt_)},
        {"cursor", ToUtf8(cursorPrompt_)},
        {"lines", lines},
        {"lineCount", lines_.size()},
        {"runs", runs},
        {"dimensions", dimensions},
        {"textHeight", sizes.text},
        {"drawingVersion", pictureVersion_},
        {"snaps", snaps},
        {"views", views},
        {"unsaved", unsaved_},
        {"outputs", {{"dxf", options_.outputDxf}, {"svg", options_.outputSvg}}},
        {"saved", savedDxf_.empty() ? nlohmann::ordered_json(nullptr)
                                    : nlohmann::ordered_json{{"dxf", savedDxf_}, {"svg", savedSvg_}}},
    };
    // plan_ outlives its run, so current_ must be checked too or an old plan would show as a part
    // in progress.
    if (current_ && plan_.Apart())
        state["part"] = {{"index", nextPick_}, {"count", plan_.picks.size()}};
    // These keys are present only when there is something to say. The box and the notice stay in
    // the state after they were shown, so the page must go by their serials.
    if (!question_.is_null()) state["question"] = question_;
    if (!box_.is_null()) state["box"] = box_;
    if (!notice_.is_null()) state["notice"] = notice_;
    if (lastPick_.is_array())
        state["lastPick"] = {{"window", lastPick_[0]}, {"references", lastPick_[1]}, {"dimension", lastPick_[2]}};
    return state;
}

}  // namespace vexhost
