// The open drawing's session: the same host calls as `vexhost dimension` makes (start, window
// pick, end of pick with event 0, point answers, confirm 7, end), one at a time as the page sends
// them, with what the command said kept for the page's command area.
#include "OpenSession.h"
#include "RepeatedDimensions.h"

#include "DimensionCommand.h"
#include "PreviousWork.h"
#include "DrawingOutputs.h"
#include "Plugin.h"
#include "Report.h"
#include "TextUtf8.h"
#include "drawingio/DrawnDimensions.h"

#include <cmath>
#include <filesystem>
#include <map>
#include <set>
#include <unordered_set>

namespace vexhost {

namespace {

constexpr double kPi = 3.14159265358979323846;

const char* PhaseName(CommandPhase phase) {
    switch (phase) {
    case CommandPhase::Picking: return "picking";
    case CommandPhase::Point: return "point";
    case CommandPhase::Idle: break;
    }
    return "idle";
}

std::vector<int32_t> DimensionIds(const vex::Host& host) {
    std::vector<int32_t> ids;
    for (const vex::Dimension& d : host.Dimensions()) ids.push_back(d.id);
    return ids;
}

nlohmann::ordered_json WindowJson(const vex::Box& b) { return {b.minX, b.minY, b.maxX, b.maxY}; }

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
    double a0 = std::atan2(f.u.arc.sy - f.u.arc.cy, f.u.arc.sx - f.u.arc.cx);
    double a1 = std::atan2(f.u.arc.ey - f.u.arc.cy, f.u.arc.ex - f.u.arc.cx);
    bool clockwise = f.direction == VEX_ARC_CLOCKWISE;
    double sweep = clockwise ? a0 - a1 : a1 - a0;
    while (sweep <= 0) sweep += 2 * kPi;
    double mid = clockwise ? a0 - sweep / 2 : a0 + sweep / 2;
    return {f.u.arc.cx + f.u.arc.r * std::cos(mid), f.u.arc.cy + f.u.arc.r * std::sin(mid)};
}

// A word as a POSIX shell reads it back: as it is when it is plain, else in single quotes.
std::string ShellWord(const std::string& word) {
    bool plain = !word.empty() && word.find_first_not_of("abcdefghijklmnopqrstuvwxyzABCDEFGHIJKLMNOPQRSTUVWXYZ"
                                                          "0123456789-_.,/=+:@%") == std::string::npos;
    if (plain) return word;
    std::string out = "'";
    for (char c : word) out += c == '\'' ? std::string("'\\''") : std::string(1, c);
    return out + "'";
}

}  // namespace

std::string OutputBeside(const std::string& drawing, const std::string& extension) {
    std::filesystem::path p(drawing);
    return (p.parent_path() / (p.stem().string() + "-dimensioned" + extension)).string();
}

bool OpenSession::Load(const DimensionOptions& options, std::string& error) {
    options_ = options;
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
    if (options.textHeight) host.SetCharHeight(*options.textHeight);
    if (options.scale) host.SetScale(*options.scale);
    if (!StartPlugin(ResolvePluginPath(options.plugin), error)) return false;
    messagesSeen_ = host.Messages().size();
    drawnOfDrawing_ = host.DrawnShapeCount();
    DrawRunsMade();
    return true;
}

std::vector<bool> OpenSession::Replaced() const {
    std::vector<bool> replaced(loaded_.dxf.ownWork.size(), false);
    for (const Run& r : runs_) AddFlags(replaced, r.replaces);
    return replaced;
}

void OpenSession::DrawRunsMade(const std::vector<bool>& more) {
    vex::Host& host = vex::TheHost();
    host.DropDrawnShapesFrom(drawnOfDrawing_);
    if (loaded_.fromDxf) {
        std::vector<bool> gone = Replaced();
        AddFlags(gone, more);
        drawingio::HandOverOwnWork(loaded_.dxf, loaded_.shapes, Kept(gone), host);
    }
    drawingio::DrawDimensionsMadeSince(host, {});
}

void OpenSession::TakeMessages() {
    const auto& messages = vex::TheHost().Messages();
    for (; messagesSeen_ < messages.size(); ++messagesSeen_) {
        const vex::Message& m = messages[messagesSeen_];
        if (m.channel == vex::Channel::Message) prompt_ = m.text;
        if (m.channel == vex::Channel::Cursor) cursorPrompt_ = m.text;
        lines_.push_back({{"channel", vex::ChannelName(m.channel)}, {"text", ToUtf8(m.text)}});
    }
    Changed();
}

void OpenSession::StartCommand() {
    // The values of this run (the distances in inches on an inch drawing, or on the paper of a
    // part plotted enlarged; --placement) are shown to the plug-in from the command's start to
    // the run's end, as `vexhost dimension` shows them, and the store stays as the user left it.
    drawingio::Notes notes;
    runSettings_ = RunSettings(options_, loaded_, notes);
    overlay_.End();
    std::string error;
    if ((!runSettings_.empty() || options_.defaultSettings) &&
        !overlay_.Begin(runSettings_, error, options_.defaultSettings))
        lines_.push_back({{"channel", "note"}, {"text", error}});
    vex::TheHost().StartCommand();
    for (const drawingio::Note& note : notes) {
        std::string line = NoteLine(note);
        if (line == lastRunNote_) continue;  // said once while it stays the same
        lastRunNote_ = line;
        lines_.push_back({{"channel", "note"}, {"text", line}});
    }
}

void OpenSession::Start() {
    if (phase_ != CommandPhase::Idle) return;
    prompt_.clear();
    cursorPrompt_.clear();
    StartCommand();
    phase_ = CommandPhase::Picking;
    TakeMessages();
}

void OpenSession::CollectSnaps() {
    const vex::Host& host = vex::TheHost();
    snaps_.clear();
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

void OpenSession::Window(const vex::Box& window) {
    if (phase_ != CommandPhase::Picking) return;
    vex::Host& host = vex::TheHost();
    vex::Box box{std::min(window.minX, window.maxX), std::min(window.minY, window.maxY),
                 std::max(window.minX, window.maxX), std::max(window.minY, window.maxY)};
    current_ = Run{box, {}, DimensionIds(host), {}};
    // What earlier work in the file stands on this pick is replaced by it: the run keeps clear
    // of the rest only, as `vexhost dimension --window` does.
    if (loaded_.fromDxf && !options_.keepPrevious) current_->replaces = OwnWorkOnPick(loaded_, host, box);
    DrawRunsMade(current_->replaces);
    host.WindowPick(box);
    CollectSnaps();
    AfterEvent(host.SendEvent(VEX_CODE_PICK_DONE));
}

void OpenSession::Point(vex::Point p) {
    if (phase_ != CommandPhase::Point) return;
    if (current_) current_->references.push_back(p);
    AfterEvent(vex::TheHost().SendPoint(p));
}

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
    host.StartCommand();
    host.SendEvent(VEX_CODE_CONFIRM);
    host.EndCommand();
    TakeMessages();
    prompt_.clear();
    cursorPrompt_.clear();
}

void OpenSession::AfterEvent(int32_t status) {
    vex::Host& host = vex::TheHost();
    if (status == 2 && host.EventMask() == VEX_EVENT_POINT) {
        phase_ = CommandPhase::Point;
        TakeMessages();
        return;
    }
    if (status == 3) {  // not an answer the command takes: it still waits
        TakeMessages();
        return;
    }
    FinishRun();
}

void OpenSession::FinishRun() {
    vex::Host& host = vex::TheHost();
    host.EndCommand();
    overlay_.End();
    phase_ = CommandPhase::Idle;
    snaps_.clear();
    TakeMessages();
    prompt_.clear();
    cursorPrompt_.clear();
    if (!current_) return;
    Run run = std::move(*current_);
    current_.reset();
    drawingio::Notes left;
    {
        std::unordered_set<int32_t> earlier(run.dimensions.begin(), run.dimensions.end());
        LeaveOutEmptyAndRepeated(host, earlier, options_.keepDuplicates, left, options_.drawing);
    }
    std::vector<bool> replaced = Replaced();
    AddFlags(replaced, run.replaces);
    LeaveOutDuplicates(options_, loaded_, host, left, replaced);
    for (const drawingio::Note& note : left) lines_.push_back({{"channel", "note"}, {"text", NoteLine(note)}});
    std::set<int32_t> before(run.dimensions.begin(), run.dimensions.end());
    run.dimensions.clear();
    for (int32_t id : DimensionIds(host))
        if (before.count(id) == 0) run.dimensions.push_back(id);
    lines_.push_back({{"channel", "run"},
                      {"text", "치수 " + std::to_string(run.dimensions.size()) + "개를 만들었습니다."}});
    lastPick_ = {WindowJson(run.window), ReferencesJson(run.references), CommandLineOf(run)};
    std::string shown = "vexhost";
    for (const auto& arg : lastPick_[2]) shown += " " + ShellWord(arg.get<std::string>());
    lines_.push_back({{"channel", "command"}, {"text", shown}});
    if (!run.dimensions.empty()) {
        runs_.push_back(std::move(run));
        ++drawingVersion_;
    }
    DrawRunsMade();
}

nlohmann::ordered_json OpenSession::CommandLineOf(const Run& run) const {
    DimensionOptions same = options_;
    same.window = run.window;
    for (const auto& r : run.references)
        same.references.push_back(r ? ReferenceAnswer{false, r->x, r->y} : ReferenceAnswer{true, 0.0, 0.0});
    nlohmann::ordered_json args = {"dimension", options_.drawing};
    for (const std::string& a : ArgumentsOf(same)) args.push_back(a);
    return args;
}

void OpenSession::Cancel() {
    if (phase_ == CommandPhase::Idle) return;
    vex::TheHost().EndCommand();
    overlay_.End();
    phase_ = CommandPhase::Idle;
    current_.reset();
    snaps_.clear();
    prompt_.clear();
    cursorPrompt_.clear();
    lines_.push_back({{"channel", "run"}, {"text", "*취소*"}});
    DrawRunsMade();
    Changed();
}

bool OpenSession::Undo() {
    if (phase_ != CommandPhase::Idle || runs_.empty()) return false;
    for (int32_t id : runs_.back().dimensions) VexElmDeleteElement(id);
    runs_.pop_back();
    DrawRunsMade();
    lines_.push_back({{"channel", "run"}, {"text", "마지막 치수작업을 취소했습니다."}});
    ++drawingVersion_;
    Changed();
    return true;
}

void OpenSession::Clear() {
    if (phase_ != CommandPhase::Idle) return;
    for (int32_t id : DimensionIds(vex::TheHost())) VexElmDeleteElement(id);
    runs_.clear();
    DrawRunsMade();
    lines_.push_back({{"channel", "run"}, {"text", "치수를 모두 지웠습니다."}});
    ++drawingVersion_;
    Changed();
}

bool OpenSession::Save(std::string& error) {
    // The drawing and the picture appear together or not at all.
    drawingio::OutputFiles files;
    drawingio::Notes notes;
    if (!AddDrawingOutputs(loaded_, options_.outputDxf, options_.outputSvg, vex::TheHost(), files, notes,
                           error, nullptr, OutputOptionsOf(options_, Replaced())) ||
        !files.Commit(error))
        return false;
    for (const drawingio::Note& note : notes) lines_.push_back({{"channel", "note"}, {"text", NoteLine(note)}});
    savedDxf_ = options_.outputDxf;
    savedSvg_ = options_.outputSvg;
    lines_.push_back({{"channel", "run"}, {"text", "저장했습니다: " + savedDxf_ + ", " + savedSvg_}});
    Changed();
    return true;
}

const std::string& OpenSession::Picture(drawingio::SvgFrame& frame, std::string& error) {
    if (pictureVersion_ != drawingVersion_ || picture_.empty()) {
        std::string svg;
        if (DrawingPicture(loaded_, vex::TheHost(), svg, frame_, error, OutputOptionsOf(options_, Replaced()))) {
            picture_ = std::move(svg);
            pictureVersion_ = drawingVersion_;
        }
    }
    frame = frame_;
    return picture_;
}

nlohmann::ordered_json OpenSession::State() const {
    const vex::Host& host = vex::TheHost();
    nlohmann::ordered_json runs = nlohmann::ordered_json::array();
    for (const Run& r : runs_)
        runs.push_back({{"window", WindowJson(r.window)},
                        {"references", ReferencesJson(r.references)},
                        {"dimensions", r.dimensions.size()}});
    nlohmann::ordered_json snaps = nlohmann::ordered_json::array();
    for (const SnapPoint& s : snaps_) snaps.push_back({s.x, s.y, s.kind});
    nlohmann::ordered_json state = {
        {"version", version_},
        {"drawingVersion", drawingVersion_},
        {"drawing", options_.drawing},
        {"phase", PhaseName(phase_)},
        {"prompt", ToUtf8(prompt_)},
        {"cursor", ToUtf8(cursorPrompt_)},
        {"lines", lines_},
        {"runs", runs},
        {"dimensions", [&] {
             // Shown as the drawing shows its values (its decimal separator), as dimension reports them.
             const drawingio::DimSizes sizes = SizesOfLoaded(loaded_, host);
             return BuildReport(host, &sizes)["dimensions"];
         }()},
        {"snaps", snaps},
        {"outputs", {{"dxf", options_.outputDxf}, {"svg", options_.outputSvg}}},
        {"saved", savedDxf_.empty() ? nlohmann::ordered_json(nullptr)
                                    : nlohmann::ordered_json{{"dxf", savedDxf_}, {"svg", savedSvg_}}},
    };
    if (lastPick_.is_array())
        state["lastPick"] = {{"window", lastPick_[0]}, {"references", lastPick_[1]}, {"dimension", lastPick_[2]}};
    return state;
}

}  // namespace vexhost
