// One drawing open for a person: the stand-in host with the drawing loaded and the plug-in
// started, driven one input at a time as a user drives the command in the host (start, window
// pick, reference points, confirm, escape), with undo of the last run, clearing of every
// dimension made, and saving. `vexhost open` puts a page in front of it; every call runs on the
// one thread that owns the host, as in the host.
//
// A window is picked as `vexhost dimension --window ... --apart` picks it: a sheet of parts part
// by part. A window holding a view that an earlier run dimensioned (in this session, or one whose
// work the drawing holds) asks first whether the new run replaces those dimensions or adds to
// them.
#pragma once

#include "DimensionOptions.h"
#include "Drawing.h"
#include "PickPlan.h"
#include "SettingsRegistry.h"
#include "VexHost.h"
#include "drawingio/SvgWriter.h"

#include <nlohmann/json.hpp>

#include <optional>
#include <string>
#include <utility>
#include <vector>

namespace vexhost {

// Where the command stands, as the host sees it.
enum class CommandPhase {
    Idle,       // no command running
    Picking,    // the window pick is armed
    Point,      // a reference point is asked for
};

// What a window does to the dimensions earlier runs made of the views it holds.
enum class PickMode {
    Ask,      // nothing runs yet: the state asks (when there are such dimensions)
    Replace,  // they are taken away first, and come back when the run is undone
    Add,      // they stay, and the new run keeps clear of them
};

// One snapping candidate of the picked geometry.
struct SnapPoint {
    double x = 0.0;
    double y = 0.0;
    const char* kind = "end";  // "end", "mid", "centre"
};

class OpenSession {
public:
    // Resets the host, loads the drawing and starts the plug-in, with the run options of
    // `vexhost dimension` (drawing, outputs, text height, scale, corner features, plug-in; the
    // window and the answers come from the page, the settings from the store, with a drawing in
    // inches taking the distances in inches as `dimension` does). Empty output paths are
    // NAME-dimensioned.dxf and .svg beside the drawing. False with one line in error.
    bool Load(const DimensionOptions& options, std::string& error);

    // The user starts the command (치수, Enter). Ignored while one is running.
    void Start();
    // The window pick ends (either pair of corners); the runs follow, or the point prompts. An
    // empty window leaves the pick armed and says so.
    void Window(const vex::Box& window, PickMode mode = PickMode::Ask);
    // A point at a reference-point prompt.
    void Point(vex::Point p);
    // The confirm code: origin at a point prompt; the settings dialog otherwise (a command is
    // started for it when none runs, as `vexhost settings` does).
    void Confirm();
    // Escape: the running command ends without a run (the parts of a sheet already dimensioned
    // stay, as a run of their own).
    void Cancel();
    // Removes the dimensions of the last run (bringing back those it replaced); of every run.
    bool Undo();
    void Clear();
    // Writes the DXF and the SVG (each to a temporary file, then renamed). False with a reason.
    bool Save(std::string& error);
    // Runs, undos or clears since the last save.
    bool Unsaved() const { return unsaved_; }

    CommandPhase Phase() const { return phase_; }
    // Everything the page shows but the pictures: phase, prompt, command lines, message boxes,
    // runs, dimensions (as the report lists them, with the text shown and the run), the views
    // of the pick at the point prompts, snapping candidates, a question, saved files.
    nlohmann::ordered_json State() const;
    // The drawing without the runs' dimensions, as --svg draws it, and its sheet: drawn once,
    // and again only when a run replaces (or an undo brings back) earlier work of ours in it.
    const std::string& Picture(drawingio::SvgFrame& frame, std::string& error);
    uint64_t PictureVersion() const { return pictureVersion_; }
    // The sheet the runs' pictures are drawn on: the first picture's.
    const drawingio::SvgFrame& RunsFrame() const { return frame_; }
    // The dimensions of each run as SVG on that sheet: {"NUMBER": {"drawn": N, "svg": ...}} for
    // the runs whose drawing moved past the numbers in seen (all when seen is empty).
    nlohmann::ordered_json RunPictures(const std::vector<std::pair<int, uint64_t>>& seen = {}) const;
    uint64_t Version() const { return version_; }
    const std::string& SavedDxf() const { return savedDxf_; }
    const std::string& SavedSvg() const { return savedSvg_; }
    const std::vector<SnapPoint>& Snaps() const { return snaps_; }

private:
    // What one pick of a run held and made.
    struct PickDone {
        std::vector<int32_t> segments;    // sorted
        std::vector<int32_t> dimensions;  // made by it and still in the drawing
    };
    // A dimension an earlier run made that this run took away, kept to be put back.
    struct Taken {
        vex::Dimension dimension;
        int32_t layer = 0;
        int run = 0;  // the run and pick it belongs to
        size_t pick = 0;
    };
    struct Run {
        int number = 0;
        vex::Box window;
        bool apart = false;    // its sheet of parts picked part by part
        bool partial = false;  // escaped before every part was dimensioned
        std::vector<std::optional<vex::Point>> references;  // none: confirmed (origin)
        std::vector<PickDone> picks;
        std::vector<Taken> replaced;
        // What of the earlier runs' work in the file it replaces; with keepPrevious it was asked
        // to add to that work and replaces none.
        std::vector<bool> replaces;
        bool keepPrevious = false;
        uint64_t drawn = 1;  // moves when its dimensions change
    };
    struct View {
        vex::Box box;
        int number = 0;  // 1: the view the first reference point is for; 0: not known
    };

    // Starts the command with the settings of this run shown to the plug-in.
    void StartCommand();
    void TakeMessages();
    // The next picks of the running window, until one asks for a point or all are done.
    void RunPicks();
    void AfterEvent(int32_t status);
    void EndPick();
    void FinishRun();
    void CollectSnaps();
    void FindViews();
    void NoteRefusal(size_t messagesBefore);
    // The earlier runs' picks holding any of these segments (sorted), as (run index, pick).
    std::vector<std::pair<size_t, size_t>> PicksHolding(const std::vector<int32_t>& segments) const;
    void TakeAway(const std::vector<std::pair<size_t, size_t>>& picks, Run& into);
    void PutBack(std::vector<Taken>& taken);
    // What of the earlier runs' work in the file the runs so far (and the running one) replace.
    std::vector<bool> Replaced() const;
    // The drawn shapes after the drawing's own: what stays of the earlier work in the file (not
    // what the runs so far replace), then the runs' dimensions; a later pick keeps its texts off
    // them, as a later part of a sheet does.
    void DrawRunsMade();
    // How the outputs and the page show our dimensions: the drawing's dimension style.
    drawingio::DimSizes Sizes() const;
    void Changed() { ++version_; }
    // The arguments of `vexhost dimension` that make the same run.
    nlohmann::ordered_json CommandLineOf(const Run& run) const;

    DimensionOptions options_;
    LoadedDrawing loaded_;
    // The values the running command was started with in place of the stored ones; none when it
    // reads the store as it is.
    std::vector<std::pair<std::string, std::string>> runSettings_;
    SettingsOverlay overlay_;  // active while a command started with runSettings_ runs
    std::string lastRunNote_;
    CommandPhase phase_ = CommandPhase::Idle;
    size_t messagesSeen_ = 0;
    size_t drawnOfDrawing_ = 0;  // the drawn shapes of the drawing itself come first
    std::vector<nlohmann::ordered_json> lines_;   // what the command said, oldest first
    std::wstring prompt_;
    std::wstring cursorPrompt_;
    // The window being run: its plan, the next pick, what the current pick holds.
    std::optional<Run> current_;
    PickPlan plan_;
    size_t nextPick_ = 0;
    std::vector<int32_t> pickSegments_;
    std::vector<int32_t> pickBefore_;  // the dimensions there before the current pick
    std::vector<View> views_;
    std::vector<Run> runs_;
    int runsNumbered_ = 0;
    std::vector<SnapPoint> snaps_;
    std::string savedDxf_;
    std::string savedSvg_;
    bool unsaved_ = false;
    nlohmann::ordered_json lastPick_;  // [window, references, command line] of the last pick
    nlohmann::ordered_json question_;  // the window waiting for replace or add
    nlohmann::ordered_json box_;       // the last message box, numbered
    uint64_t boxes_ = 0;
    nlohmann::ordered_json notice_;    // the last word on a pick that did not run, numbered
    uint64_t notices_ = 0;
    uint64_t version_ = 1;
    std::string picture_;
    std::vector<bool> pictureWithout_;  // the earlier work left out of picture_
    uint64_t pictureVersion_ = 0;
    drawingio::SvgFrame pictureFrame_;  // the sheet of picture_
    drawingio::SvgFrame frame_;         // the sheet of the runs' pictures
};

// NAME-dimensioned.EXT beside the drawing.
std::string OutputBeside(const std::string& drawing, const std::string& extension);

}  // namespace vexhost
