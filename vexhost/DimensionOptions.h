// The options of one dimension run, shared by `vexhost dimension` and `vexhost batch`: one
// struct, and one function that declares them on a subcommand with their checks, so that a
// wrong value is refused by either command before anything runs. Batch passes the same
// options on to each drawing's run; ArgumentsOf gives them back as a command line.
#pragma once

#include "HostFailures.h"
#include "VexHost.h"

#include <CLI/CLI.hpp>

#include <optional>
#include <string>
#include <utility>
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
    // --apart: the window's sheet of parts is dimensioned part by part, as the whole drawing's.
    bool apart = false;
    std::vector<std::pair<std::string, std::string>> settings;  // --set NAME=TEXT, in order
    std::vector<ReferenceAnswer> references;
    std::optional<double> textHeight;   // over the drawing's own
    std::optional<double> scale;
    std::string plugin;                 // empty: $VEX_PLUGIN or the built plug-in
    std::string outputDxf;              // -o: the drawing with its dimensions as DXF
    std::string outputSvg;              // --svg: the same as a picture
    bool cornerFeatures = true;         // DXF input: fillets and chamfers recognised
    // DXF input: keep the dimensions that the drawing's own dimensions already give.
    bool keepDuplicates = false;
    // DXF input: keep what earlier runs wrote on the picked views and add to it, instead of
    // replacing it.
    bool keepPrevious = false;
    // --layer: the layer of the new entities that would go on the current layer; none: the
    // current layer, or "DIMENSIONS" when the current layer holds part geometry.
    std::optional<std::string> layer;
    // --ordinates-as linear: ordinates written as linear dimensions (LibreCAD draws no ordinates).
    bool ordinatesAsLinear = false;
    // --placement: arranged (the callout texts moved clear of each other) or as-placed (where
    // the slot search put them); none: as the store says, arranged by default.
    std::optional<bool> arranged;
    // --complete: after the method, every hole and circle centre located (on) or the method's
    // dimensions alone (off); none: as the store says, on by default.
    std::optional<bool> complete;
    // --hole-table: "auto" (a view with more than 12 holes to locate gets a table), "on" or
    // "off"; none: as the store says, auto by default.
    std::optional<std::string> holeTable;
    // --audit: the report's audit also without the completion.
    bool audit = false;
    // Host calls made to fail, for tests ($VEXHOST_FAIL_CALLS); counted from the command's start.
    std::vector<HostFailure> failures;
    bool phaseTimes = false;            // --phase-times: each phase's time on stderr
    uint64_t maxInputMib = 1024;        // --max-input-mib: a larger drawing is refused
    bool defaultSettings = false;       // --default-settings: the store is not read
};

// Declares on sub the options every run takes (--window, --apart, --set, --ref, --text-height,
// --scale, --plugin, --no-corner-features, --placement, --keep-duplicates, --keep-previous,
// --layer, --ordinates-as, --complete, --hole-table, --audit), checked as they are parsed and
// stored into options. The drawing and the output paths are the subcommand's own.
void AddDimensionOptions(CLI::App& sub, DimensionOptions& options);

// Of those, the ones that shape a run but not its pick (--text-height, --scale,
// --no-corner-features, --placement, --keep-duplicates, --keep-previous, --layer, --ordinates-as,
// --complete, --hole-table, --audit, --plugin): `vexhost open` takes these alone, as the page
// gives the window and the answers.
void AddRunOptions(CLI::App& sub, DimensionOptions& options);

// Those options as command-line arguments that AddDimensionOptions reads back the same.
std::vector<std::string> ArgumentsOf(const DimensionOptions& options);

// "arranged" or "as-placed"; false for any other text.
bool ParsePlacement(const std::string& text, bool& arranged);

// A layer name DXF allows: 1 to 255 characters, none of <>/\":;?*|=` and no control character.
bool IsLayerName(const std::string& text);

// "X,Y" or "confirm"; false when the text is neither.
bool ParseReferenceAnswer(const std::string& text, ReferenceAnswer& answer);

}  // namespace vexhost
