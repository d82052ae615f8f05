// `vexhost dimension`: one run of the plug-in's command on a drawing, from loading the drawing
// to the report. RunDimensionCommand is the whole run without the command line, for callers
// that run many drawings in one process.
#pragma once

#include "DimensionOptions.h"
#include "Drawing.h"
#include "DrawingOutputs.h"
#include "PhaseTimes.h"
#include "Report.h"
#include "drawingio/Notes.h"

#include <string>

namespace vexhost {

struct DimensionOutcome {
    int exitCode = 0;                   // 0 done, 1 bad input or unusable plug-in
    std::string error;                  // the line to show when exitCode is not 0
    // What loading, building, the run and writing left out, repaired or cut short, in that
    // order; also the report's "notes".
    drawingio::Notes notes;
    Report report;
};

// Resets the host, loads the drawing and the plug-in, starts the command with the settings
// overridden for this run only, picks, answers the reference-point prompts, writes the outputs
// and builds the report. The host is left as the run left it. With times, each phase of the
// run is timed.
DimensionOutcome RunDimensionCommand(const DimensionOptions& options, PhaseTimes* times = nullptr);

// How a run loads its drawing: corner features as asked, the drawing's own text height unless
// --text-height gives one. `dimension` and `open` load through it alike.
LoadOptions LoadOptionsOf(const DimensionOptions& options);

// The registry values a run shows the plug-in instead of the stored ones: the --set values,
// --placement, and on a drawing in inches the settings' distances in inches (noted). Empty when
// the run reads the store as it is.
std::vector<std::pair<std::string, std::string>> RunSettings(const DimensionOptions& options,
                                                             const LoadedDrawing& loaded,
                                                             drawingio::Notes& notes);

// Whether the report gets its audit: with the completion (as --complete or the store says) or
// when --audit asks for it.
bool AuditWanted(const DimensionOptions& options);

// Takes out of the host the dimensions the run made that the drawing's own dimensions already
// give (DimensionsTheDrawingHas), each with a note, and returns them as the report's
// "duplicates" list them. What earlier runs of ours wrote and this run replaces (one flag per
// item of the DXF's ownWork) is not the drawing's. Nothing for a scene, or when the options
// keep them.
Report LeaveOutDuplicates(const DimensionOptions& options, const LoadedDrawing& loaded, vex::Host& host,
                          drawingio::Notes& notes, const std::vector<bool>& replaced = {});

// The output options of a run: its --layer and --ordinates-as, and what it replaces.
OutputOptions OutputOptionsOf(const DimensionOptions& options, std::vector<bool> replaced);

// The notes on what a run replaced of the earlier runs' work, or kept of it (--keep-previous).
void NoteEarlierWork(const DimensionOptions& options, const LoadedDrawing& loaded, const std::vector<bool>& replaced,
                     drawingio::Notes& notes);

// A note as one line for the terminal: "WHERE: TEXT", or the text alone.
std::string NoteLine(const drawingio::Note& note);

}  // namespace vexhost
