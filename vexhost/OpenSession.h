// One drawing open for a person: the stand-in host with the drawing loaded and the plug-in
// started, driven one input at a time as a user drives the command in the host (start, window
// pick, reference points, confirm, escape), with undo of the last run, clearing of every
// dimension made, and saving. `vexhost open` puts a page in front of it; every call runs on the
// one thread that owns the host, as in the host.
#pragma once

#include "DimensionOptions.h"
#include "Drawing.h"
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
    // The window pick ends (either pair of corners); the run follows, or the point prompts.
    void Window(const vex::Box& window);
    // A point at a reference-point prompt.
    void Point(vex::Point p);
    // The confirm code: origin at a point prompt; the settings dialog otherwise (a command is
    // started for it when none runs, as `vexhost settings` does).
    void Confirm();
    // Escape: the running command ends without a run.
    void Cancel();
    // Removes the dimensions of the last run; of every run.
    bool Undo();
    void Clear();
    // Writes the DXF and the SVG (each to a temporary file, then renamed). False with a reason.
    bool Save(std::string& error);

    CommandPhase Phase() const { return phase_; }
    // Everything the page shows but the picture: phase, prompt, command lines, message boxes,
    // runs, dimensions (as the report lists them), snapping candidates, saved files.
    nlohmann::ordered_json State() const;
    // The picture as --svg draws it now, and its sheet. Built again only after a change.
    const std::string& Picture(drawingio::SvgFrame& frame, std::string& error);
    uint64_t Version() const { return version_; }
    uint64_t DrawingVersion() const { return drawingVersion_; }
    const std::string& SavedDxf() const { return savedDxf_; }
    const std::string& SavedSvg() const { return savedSvg_; }
    const std::vector<SnapPoint>& Snaps() const { return snaps_; }

private:
    struct Run {
        vex::Box window;
        std::vector<std::optional<vex::Point>> references;  // none: confirmed (origin)
        std::vector<int32_t> dimensions;                    // ids made by the run
        std::vector<bool> replaces;  // what of the earlier runs' work in the file it replaces
    };
    // What of the earlier runs' work in the file the runs so far replace.
    std::vector<bool> Replaced() const;

    // Starts the command with the settings of this run shown to the plug-in.
    void StartCommand();
    void TakeMessages();
    void AfterEvent(int32_t status);
    void FinishRun();
    void CollectSnaps();
    // The dimensions of the runs so far as drawn shapes of the host, after the drawing's own:
    // a later pick keeps its texts off them, as a later part of a sheet does.
    // The drawn shapes after the drawing's own: what stays of the earlier work in the file (not
    // what the runs so far replace, nor what more replaces), then the runs' dimensions.
    void DrawRunsMade(const std::vector<bool>& more = {});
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
    std::optional<Run> current_;
    std::vector<Run> runs_;
    std::vector<SnapPoint> snaps_;
    std::string savedDxf_;
    std::string savedSvg_;
    nlohmann::ordered_json lastPick_;     // [window, references, command line] of the last pick
    uint64_t version_ = 1;
    uint64_t drawingVersion_ = 1;         // moves when the dimensions change
    uint64_t pictureVersion_ = 0;
    std::string picture_;
    drawingio::SvgFrame frame_;
};

// NAME-dimensioned.EXT beside the drawing.
std::string OutputBeside(const std::string& drawing, const std::string& extension);

}  // namespace vexhost
