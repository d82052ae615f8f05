// The dimension run and its command line. The command is driven as a user drives it in the
// host: start, window pick, end of pick (event 0), then one answer per reference-point prompt.
#include "DimensionCommand.h"

#include "Commands.h"
#include "Drawing.h"
#include "DrawingOutputs.h"
#include "Plugin.h"
#include "SettingsRegistry.h"
#include "TerminalText.h"

#include <algorithm>
#include <cctype>
#include <cerrno>
#include <cmath>
#include <cstdlib>
#include <iostream>
#include <memory>

namespace vexhost {

namespace {

// A whole decimal number and nothing else ("1e3" and " 5" included as strtod reads them,
// "5mm" refused).
bool ParseNumber(const std::string& text, double& out) {
    if (text.empty() || std::isspace(static_cast<unsigned char>(text.back()))) return false;
    char* end = nullptr;
    errno = 0;
    out = std::strtod(text.c_str(), &end);
    return end == text.c_str() + text.size() && errno == 0 && std::isfinite(out);
}

bool ParseNumberList(const std::string& text, size_t count, std::vector<double>& out) {
    out.clear();
    size_t start = 0;
    while (true) {
        size_t comma = text.find(',', start);
        double value = 0.0;
        if (!ParseNumber(text.substr(start, comma == std::string::npos ? std::string::npos
                                                                         : comma - start),
                         value))
            return false;
        out.push_back(value);
        if (comma == std::string::npos) break;
        start = comma + 1;
    }
    return out.size() == count;
}

bool ParseWindow(const std::string& text, vex::Box& box) {
    std::vector<double> v;
    if (!ParseNumberList(text, 4, v)) return false;
    // Either pair of opposite corners will do, as with a window dragged in any direction.
    box = vex::Box{std::min(v[0], v[2]), std::min(v[1], v[3]), std::max(v[0], v[2]),
                   std::max(v[1], v[3])};
    return true;
}

bool ParseSetting(const std::string& text, std::pair<std::string, std::string>& setting) {
    size_t eq = text.find('=');
    if (eq == std::string::npos || eq == 0) return false;
    setting = {text.substr(0, eq), text.substr(eq + 1)};
    return true;
}

// Status 2 from an execute callback: it armed a ready callback, which the host has run, and
// the command now asks for a reference point. Status 3 leaves the open prompt as it was.
void AnswerReferencePrompts(vex::Host& host, int32_t status,
                            const std::vector<ReferenceAnswer>& answers,
                            std::vector<std::string>& notes) {
    bool asking = status == 2 && host.EventMask() == VEX_EVENT_POINT;
    size_t next = 0;
    while (asking && next < answers.size()) {
        const ReferenceAnswer& a = answers[next++];
        status = a.confirm ? host.SendEvent(VEX_CODE_CONFIRM) : host.SendPoint({a.x, a.y});
        if (status != 3) asking = status == 2 && host.EventMask() == VEX_EVENT_POINT;
    }
    if (asking)
        notes.push_back("the command is still waiting for a reference point "
                        "(answer it with --ref X,Y or --ref confirm)");
    if (next < answers.size())
        notes.push_back(std::to_string(answers.size() - next) +
                        " --ref value(s) left over: the command did not ask for them");
}

}  // namespace

bool ParseReferenceAnswer(const std::string& text, ReferenceAnswer& answer) {
    if (text == "confirm") {
        answer = ReferenceAnswer{true, 0.0, 0.0};
        return true;
    }
    std::vector<double> v;
    if (!ParseNumberList(text, 2, v)) return false;
    answer = ReferenceAnswer{false, v[0], v[1]};
    return true;
}

DimensionOutcome RunDimensionCommand(const DimensionOptions& options) {
    DimensionOutcome outcome;
    auto fail = [&outcome](std::string error) {
        outcome.exitCode = kExitBadInput;
        outcome.error = std::move(error);
        return outcome;
    };
    vex::ResetHost();
    vex::Host& host = vex::TheHost();
    host.SetCallLog(false);  // the report does not show the calls; large picks make millions
    std::string error;
    SetCornerFeatures(options.cornerFeatures);
    if (!LoadDrawing(options.drawing, host, error)) return fail(error);
    if (std::string remark = LoadRemark(options.drawing); !remark.empty()) outcome.notes.push_back(remark);
    if (options.textHeight) host.SetCharHeight(*options.textHeight);
    if (options.scale) host.SetScale(*options.scale);
    if (!StartPlugin(ResolvePluginPath(options.plugin), error)) return fail(error);

    // The plug-in reads every option from the registry when the command starts; the overlay
    // shows it the --set values there and keeps every write of the run out of the user's
    // store. Without --set the run writes what the plug-in writes in the host (the defaults
    // of values it finds missing).
    SettingsOverlay overlay;
    if (!options.settings.empty() && !overlay.Begin(options.settings, error)) return fail(error);
    host.StartCommand();
    host.WindowPick(options.window);
    int32_t status = host.SendEvent(VEX_CODE_PICK_DONE);
    AnswerReferencePrompts(host, status, options.references, outcome.notes);
    host.EndCommand();
    overlay.End();

    outcome.report = BuildReport(host);
    // The drawing, the picture and the report appear together or not at all.
    drawingio::OutputFiles files;
    if (!AddDrawingOutputs(options.drawing, options.outputDxf, options.outputSvg, host, files, error) ||
        (!options.report.empty() && !files.Add(options.report, ReportText(outcome.report), error)) ||
        !files.Commit(error))
        return fail(error);
    return outcome;
}

namespace {

// What the command line gives, as typed; converted once parsing has checked it.
struct DimensionArguments {
    std::string drawing;
    std::string report;
    std::string window;
    std::vector<std::string> settings;
    std::vector<std::string> references;
    double textHeight = 0.0;
    double scale = 0.0;
    std::string plugin;
    std::string outputDxf;
    std::string outputSvg;
    bool noCornerFeatures = false;
    CLI::Option* textHeightOption = nullptr;
    CLI::Option* scaleOption = nullptr;
};

DimensionOptions ToOptions(const DimensionArguments& args) {
    DimensionOptions options;
    options.drawing = args.drawing;
    options.report = args.report;
    if (!args.window.empty()) {
        vex::Box box;
        ParseWindow(args.window, box);
        options.window = box;
    }
    for (const auto& text : args.settings) {
        std::pair<std::string, std::string> setting;
        ParseSetting(text, setting);
        options.settings.push_back(setting);
    }
    for (const auto& text : args.references) {
        ReferenceAnswer answer;
        ParseReferenceAnswer(text, answer);
        options.references.push_back(answer);
    }
    if (args.textHeightOption->count() > 0) options.textHeight = args.textHeight;
    if (args.scaleOption->count() > 0) options.scale = args.scale;
    options.plugin = args.plugin;
    options.outputDxf = args.outputDxf;
    options.outputSvg = args.outputSvg;
    options.cornerFeatures = !args.noCornerFeatures;
    return options;
}

int RunDimension(const DimensionArguments& args) {
    DimensionOutcome outcome = RunDimensionCommand(ToOptions(args));
    for (const auto& note : outcome.notes) std::cerr << "vexhost: " << EscapeForTerminal(note) << "\n";
    if (outcome.exitCode != kExitDone) {
        std::cerr << EscapeForTerminal(outcome.error) << "\n";
        return outcome.exitCode;
    }
    if (args.report.empty()) std::cout << ReportText(outcome.report) << std::flush;
    return kExitDone;
}

const CLI::Validator kWindowCheck(
    [](std::string& text) {
        vex::Box box;
        return ParseWindow(text, box) ? std::string()
                                      : "expected X1,Y1,X2,Y2 (four numbers), found \"" + text + "\"";
    },
    "X1,Y1,X2,Y2");

const CLI::Validator kReferenceCheck(
    [](std::string& text) {
        ReferenceAnswer answer;
        return ParseReferenceAnswer(text, answer)
                   ? std::string()
                   : "expected X,Y or confirm, found \"" + text + "\"";
    },
    "X,Y|confirm");

const CLI::Validator kSettingCheck(
    [](std::string& text) {
        std::pair<std::string, std::string> setting;
        if (!ParseSetting(text, setting)) return "expected NAME=TEXT, found \"" + text + "\"";
        if (!IsSettingName(setting.first)) return "unknown setting \"" + setting.first + "\"";
        return std::string();
    },
    "NAME=TEXT");

}  // namespace

void SetupDimensionCommand(CLI::App& app, CommandStatus& status) {
    auto args = std::make_shared<DimensionArguments>();
    CLI::App* sub = app.add_subcommand("dimension", "Dimension a drawing and report the result");
    sub->add_option("drawing", args->drawing, "The drawing (.json scene or .dxf)")
        ->required();
    sub->add_option("--report", args->report, "Write the JSON report here instead of the terminal");
    sub->add_option("--window", args->window, "Pick only what lies within this window")
        ->check(kWindowCheck);
    sub->add_option("--set", args->settings, "Use this setting for this run only")
        ->check(kSettingCheck)
        ->allow_extra_args(false)
        ->take_all();
    sub->add_option("--ref", args->references,
                    "Answer the next reference-point prompt with a point, or confirm (origin)")
        ->check(kReferenceCheck)
        ->allow_extra_args(false)
        ->take_all();
    args->textHeightOption =
        sub->add_option("--text-height", args->textHeight, "Dimension text height of the drawing")
            ->check(CLI::Range(kLeastTextHeightOrScale, kMostTextHeightOrScale));
    args->scaleOption =
        sub->add_option("--scale", args->scale, "Drawing scale")
            ->check(CLI::Range(kLeastTextHeightOrScale, kMostTextHeightOrScale));
    sub->add_option("-o,--output", args->outputDxf,
                    "Write the drawing with the created dimensions to this DXF file");
    sub->add_option("--svg", args->outputSvg, "Draw the drawing and its dimensions to this SVG file");
    sub->add_flag("--no-corner-features", args->noCornerFeatures,
                  "DXF input: leave arcs and short lines at corners as they are (no fillets, "
                  "no chamfers)");
    sub->add_option("--plugin", args->plugin, "The plug-in library to load (default: $VEX_PLUGIN, "
                                              "else the one built with vexhost)");
    sub->callback([args, &status] { status.exitCode = RunDimension(*args); });
}

}  // namespace vexhost
