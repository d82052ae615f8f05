// `vexhost dimension`: one run of the plug-in's command on a drawing, from loading the drawing
// to the report. RunDimensionCommand is the whole run without the command line, for callers
// that run many drawings in one process.
#pragma once

#include "Report.h"

#include <optional>
#include <string>
#include <vector>

namespace vexhost {

// One answer to a reference-point prompt: a picked point, or the confirm event (origin).
struct ReferenceAnswer {
    bool confirm = false;
    double x = 0.0;
    double y = 0.0;
};

struct DimensionOptions {
    std::string drawing;
    std::string report;                 // written with the other outputs; empty: the terminal
    std::optional<vex::Box> window;     // none: the whole drawing
    std::vector<std::pair<std::string, std::string>> settings;  // --set NAME=TEXT, in order
    std::vector<ReferenceAnswer> references;
    std::optional<double> textHeight;   // over the drawing's own
    std::optional<double> scale;
    std::string plugin;                 // empty: $VEX_PLUGIN or the built plug-in
    std::string outputDxf;              // -o: the drawing with its dimensions as DXF
    std::string outputSvg;              // --svg: the same as a picture
    bool cornerFeatures = true;         // DXF input: fillets and chamfers recognised
    // --placement: arranged (the callout texts moved clear of each other) or as-placed (where
    // the slot search put them); none: as the store says, arranged by default.
    std::optional<bool> arranged;
};

// "arranged" or "as-placed"; false for any other text.
bool ParsePlacement(const std::string& text, bool& arranged);

struct DimensionOutcome {
    int exitCode = 0;                   // 0 done, 1 bad input or unusable plug-in
    std::string error;                  // the line to show when exitCode is not 0
    std::vector<std::string> notes;     // remarks about the run that are not failures
    Report report;
};

// Resets the host, loads the drawing and the plug-in, starts the command with the settings
// overridden for this run only, picks, answers the reference-point prompts and builds the
// report. The host is left as the run left it, for writers of other outputs.
DimensionOutcome RunDimensionCommand(const DimensionOptions& options);

// "X,Y" or "confirm"; false when the text is neither.
bool ParseReferenceAnswer(const std::string& text, ReferenceAnswer& answer);

}  // namespace vexhost
