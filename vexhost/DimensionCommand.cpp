// The dimension run and its command line. The command is driven as a user drives it in the
// host: start, window pick, end of pick (event 0), then one answer per reference-point prompt.
#include "DimensionCommand.h"
#include "Audit.h"
#include "RepeatedDimensions.h"
#include "InchSpacing.h"

#include "Commands.h"
#include "Drawing.h"
#include "DrawingOutputs.h"
#include "PickPlan.h"
#include "Plugin.h"
#include "PreviousWork.h"
#include "SettingsRegistry.h"
#include "ViewGroups.h"
#include "TerminalText.h"
#include "drawingio/DimensionGraphics.h"
#include "drawingio/DrawingUnits.h"
#include "drawingio/DrawnDimensions.h"
#include "drawingio/OwnDimensions.h"
#include "drawingio/TextCodec.h"
#include "drawingio/OutputFiles.h"
#include "layout/TextArrangement.h"

#include <algorithm>
#include <cwchar>
#include <cstdlib>
#include <iostream>
#include <memory>
#include <optional>
#include <unordered_map>
#include <unordered_set>

namespace vexhost {

namespace {

// Status 2 from an execute callback: it armed a ready callback, which the host has run, and
// the command now asks for a reference point. Status 3 leaves the open prompt as it was. The
// answers are taken from next on; next is left after the last one taken.
void AnswerReferencePrompts(vex::Host& host, int32_t status, const std::vector<ReferenceAnswer>& answers,
                            size_t& next, drawingio::Notes& notes) {
    bool asking = status == 2 && host.EventMask() == VEX_EVENT_POINT;
    while (asking && next < answers.size()) {
        const ReferenceAnswer& a = answers[next++];
        status = a.confirm ? host.SendEvent(VEX_CODE_CONFIRM) : host.SendPoint({a.x, a.y});
        if (status != 3) asking = status == 2 && host.EventMask() == VEX_EVENT_POINT;
    }
    if (asking)
        drawingio::AddNote(notes, "waiting-for-reference",
                           "the command is still waiting for a reference point "
                           "(answer it with --ref X,Y or --ref confirm)");
}

void NoteUnusedReferences(const std::vector<ReferenceAnswer>& answers, size_t next, drawingio::Notes& notes) {
    if (next < answers.size())
        drawingio::AddNote(notes, "unused-ref",
                           std::to_string(answers.size() - next) +
                               " --ref value(s) left over: the command did not ask for them");
}

}  // namespace

LoadOptions LoadOptionsOf(const DimensionOptions& options) {
    LoadOptions load;
    load.cornerFeatures = options.cornerFeatures;
    load.ownTextHeight = !options.textHeight;
    load.maxInputBytes = options.maxInputMib << 20;
    return load;
}

std::vector<std::pair<std::string, std::string>> RunSettings(const DimensionOptions& options,
                                                             const LoadedDrawing& loaded,
                                                             drawingio::Notes& notes) {
    std::vector<std::pair<std::string, std::string>> settings = options.settings;
    if (options.arranged) settings.emplace_back(kPlacementSettingName, *options.arranged ? "1" : "0");
    if (options.complete) settings.emplace_back(kCompleteSettingName, *options.complete ? "1" : "0");
    if (options.holeTable)
        settings.emplace_back(kHoleTableSettingName,
                              *options.holeTable == "on" ? "1" : *options.holeTable == "off" ? "0" : "2");
    if (loaded.fromDxf)
        for (auto& value : InchSpacing(loaded.dxf, options.settings, notes, loaded.scale))
            settings.push_back(value);
    if (loaded.fromDxf)
        for (auto& value : InchDecimals(loaded.dxf, options.settings, notes, loaded.scale))
            settings.push_back(value);
    return settings;
}

bool AuditWanted(const DimensionOptions& options) {
    if (options.audit) return true;
    if (options.complete) return *options.complete;
    // As the plug-in reads it: completion unless the store says "0".
    std::string text, error;
    return GetSettingValue(kCompleteSettingName, text, error) != Lookup::Found || text != "0";
}

Report LeaveOutDuplicates(const DimensionOptions& options, const LoadedDrawing& loaded, vex::Host& host,
                          drawingio::Notes& notes, const std::vector<bool>& replaced) {
    Report left = Report::array();
    if (!loaded.fromDxf || options.keepDuplicates) return left;
    const drawingio::DimSizes sizes = SizesOfLoaded(loaded, host);
    for (const drawingio::DuplicateDimension& dup :
         drawingio::DimensionsTheDrawingHas(loaded.dxf, host, loaded.parts, replaced)) {
        const vex::Dimension* dim = host.FindDimension(dup.id);
        if (!dim) continue;
        Report entry = DimensionReport(host, *dim, &sizes);
        entry["drawingLine"] = dup.line;
        const std::string shown = entry["shownText"];
        if (VexElmDeleteElement(dup.id) < 0) continue;
        drawingio::AddNote(notes, "duplicate-dimension",
                           "\"" + shown + "\" left out: the drawing's own dimension at line " +
                               std::to_string(dup.line) + " measures the same (--keep-duplicates keeps it)",
                           options.drawing);
        left.push_back(std::move(entry));
    }
    return left;
}

OutputOptions OutputOptionsOf(const DimensionOptions& options, std::vector<bool> replaced) {
    OutputOptions out;
    out.removeOwn = std::move(replaced);
    out.layer = options.layer;
    out.ordinatesAsLinear = options.ordinatesAsLinear;
    return out;
}

void NoteEarlierWork(const DimensionOptions& options, const LoadedDrawing& loaded, const std::vector<bool>& replaced,
                     drawingio::Notes& notes) {
    const std::vector<drawingio::OwnItem>& own = loaded.dxf.ownWork;
    if (!loaded.fromDxf || own.empty()) return;
    size_t gone = 0, untagged = 0;
    for (size_t i = 0; i < own.size(); ++i) {
        if (i < replaced.size() && replaced[i]) ++gone;
        if (!own[i].tagged) ++untagged;
    }
    const std::string counted = std::to_string(own.size()) + " entit" + (own.size() == 1 ? "y" : "ies") +
                                " written by an earlier run" +
                                (untagged ? " (" + std::to_string(untagged) + " known by our style or block, their XDATA dropped by a re-save)" : "");
    if (options.keepPrevious)
        drawingio::AddNote(notes, "earlier-dimensions-kept", counted + ": kept, as --keep-previous asks", options.drawing);
    else
        drawingio::AddNote(notes, "earlier-dimensions-replaced",
                           counted + ": " + std::to_string(gone) + " on the picked views replaced by this run's" +
                               (gone < own.size() ? ", " + std::to_string(own.size() - gone) + " kept" : "") +
                               " (--keep-previous keeps them all)",
                           options.drawing);
}

DimensionOutcome RunDimensionCommand(const DimensionOptions& options, PhaseTimes* times) {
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
    LoadOptions load = LoadOptionsOf(options);
    load.times = times;
    LoadedDrawing loaded;
    if (!LoadDrawing(options.drawing, load, host, loaded, outcome.notes, error)) return fail(error);
    if (options.textHeight) host.SetCharHeight(*options.textHeight);
    if (options.scale) host.SetScale(*options.scale);
    MarkPhase(times, "load drawing");
    if (!StartPlugin(ResolvePluginPath(options.plugin), error)) return fail(error);
    MarkPhase(times, "start plug-in");

    // The plug-in reads every option from the registry when the command starts; the overlay
    // shows it the --set values there and keeps every write of the run out of the user's
    // store. Without --set the run writes what the plug-in writes in the host (the defaults
    // of values it finds missing).
    // A store that exists but cannot be read is not taken for the defaults unasked: the run
    // stops, unless the user asks for the defaults.
    SettingsOverlay overlay;
    const std::vector<std::pair<std::string, std::string>> settings = RunSettings(options, loaded, outcome.notes);
    std::string unreadable;
    if (!SettingsStoreReadable(unreadable)) {
        if (!options.defaultSettings)
            return fail("vexhost: " + unreadable +
                        "; nothing was dimensioned (--default-settings runs on the default settings and --set)");
        drawingio::AddNote(outcome.notes, "settings-store-unreadable",
                           unreadable + "; the run used the default settings and --set, as asked");
    }
    if ((!settings.empty() || options.defaultSettings) && !overlay.Begin(settings, error, options.defaultSettings))
        return fail(error);
    // A sheet of parts is dimensioned part by part, one pick each in reading order, unless the
    // user names the window (and does not ask for its parts apart); so are two parts whose
    // boxes overlap (a block in an L's notch, a disc in a plate's hole), which one pick would
    // give the command as one view, and two nested closer than two text heights.
    const double textHeight = options.textHeight ? *options.textHeight : loaded.scale.textHeight;
    const PickPlan plan = PlanPicks(loaded.parts, host, options.window, options.apart, textHeight);
    const std::vector<PartPick>& picks = plan.picks;
    if (plan.Apart()) drawingio::AddNote(outcome.notes, "sheet-of-parts", plan.Note(), options.drawing);
    MarkPhase(times, "settings");
    // What earlier runs of ours wrote on the views this run picks is replaced: the run keeps
    // clear of the rest only, as of the drawing's own dimensions, and what a pick that makes
    // dimensions stands on goes from the output.
    std::vector<std::vector<bool>> onPick(picks.size());
    std::vector<bool> replacing(loaded.dxf.ownWork.size(), false);
    if (loaded.fromDxf && !options.keepPrevious)
        for (size_t k = 0; k < picks.size(); ++k) {
            onPick[k] = OwnWorkOnPick(loaded, host, WindowOf(plan, picks[k]), plan.partOfSegment, picks[k].part);
            AddFlags(replacing, onPick[k]);
        }
    if (loaded.fromDxf) drawingio::HandOverOwnWork(loaded.dxf, loaded.shapes, Kept(replacing), host);
    std::vector<bool> replaced(loaded.dxf.ownWork.size(), false);
    std::vector<std::vector<int32_t>> madeBy(picks.size());  // the dimensions each pick made
    ArmHostFailures(host, options.failures);
    // On a sheet, the parts dimensioned later see the dimensions of those before as drawn, as
    // they would in the host; once the sheet is done the drawn shapes are the drawing's own
    // again.
    const size_t drawnOfDrawing = host.DrawnShapeCount();
    AuditInput audit;
    // The answers: each part of the whole drawing's sheet is given them from the first; the
    // parts of a window read apart take them in turn.
    const bool answersInTurn = plan.window && plan.Apart();
    size_t answered = 0;
    for (size_t k = 0; k < picks.size(); ++k) {
        std::unordered_set<int32_t> before;
        for (const vex::Dimension& d : host.Dimensions()) before.insert(d.id);
        host.StartCommand();
        SelectPick(host, plan, picks[k]);
        audit.picks.push_back(host.Selection());
        int32_t status = host.SendEvent(VEX_CODE_PICK_DONE);
        if (!answersInTurn) answered = 0;
        AnswerReferencePrompts(host, status, options.references, answered, outcome.notes);
        if (!answersInTurn) NoteUnusedReferences(options.references, answered, outcome.notes);
        host.EndCommand();
        // A dimension of no length or one measuring what another of the pick measures says nothing.
        LeaveOutEmptyAndRepeated(host, before, options.keepDuplicates, outcome.notes, options.drawing);
        for (const vex::Dimension& d : host.Dimensions())
            if (!before.count(d.id)) madeBy[k].push_back(d.id);
        if (!madeBy[k].empty()) AddFlags(replaced, onPick[k]);
        if (picks.size() > 1) drawingio::DrawDimensionsMadeSince(host, before);
    }
    if (answersInTurn) NoteUnusedReferences(options.references, answered, outcome.notes);
    host.DropDrawnShapesFrom(drawnOfDrawing);
    overlay.End();
    MarkPhase(times, "pick and run");
    for (const std::string& line : HostFailureNotes(host, options.failures))
        drawingio::AddNote(outcome.notes, "host-failures", line);
    host.ClearFailures();  // the outputs are written by the host itself, without a plan
    // What the drawing dimensions already is not dimensioned twice.
    Report duplicates = LeaveOutDuplicates(options, loaded, host, outcome.notes, replaced);
    // A pick whose every dimension the drawing already has replaces nothing.
    replaced.assign(replaced.size(), false);
    for (size_t k = 0; k < picks.size(); ++k)
        if (std::any_of(madeBy[k].begin(), madeBy[k].end(), [&](int32_t id) { return host.FindDimension(id); }))
            AddFlags(replaced, onPick[k]);
    NoteEarlierWork(options, loaded, replaced, outcome.notes);
    NoteViewGroups(host, options.window, outcome.notes);

    // Callout texts the arrangement found no place for: the plug-in said so on the error line.
    for (const vex::Message& m : host.Messages())
        if (m.channel == vex::Channel::Error && m.text.rfind(kUnplacedTextsMessage, 0) == 0)
            drawingio::AddNote(outcome.notes, "unplaced-texts",
                               "callout texts left where no free place was found: " +
                                   std::to_string(std::wcstol(
                                       m.text.c_str() + std::wcslen(kUnplacedTextsMessage), nullptr, 10)));
    outcome.report = Report::object();
    outcome.report["version"] = kReportVersion;
    // The unit the run takes the drawing in: the header's, or millimetres where the part's size
    // contradicts it.
    outcome.report["units"] = !loaded.fromDxf               ? Report(nullptr)
                              : loaded.scale.unitsContradicted ? Report("mm")
                                                               : Report(drawingio::UnitSymbol(loaded.dxf));
    const drawingio::DimSizes shownSizes = SizesOfLoaded(loaded, host);
    Report made = BuildReport(host, &shownSizes);
    for (auto& [field, value] : made.items()) outcome.report[field] = std::move(value);
    if (!duplicates.empty()) outcome.report["duplicates"] = std::move(duplicates);
    MarkPhase(times, "build report");
    if (AuditWanted(options)) {
        if (loaded.fromDxf) audit.own = drawingio::MeasuresOfDrawing(loaded.dxf, replaced);
        if (outcome.report.contains("holeTable")) audit.holeTables = outcome.report["holeTable"];
        if (outcome.report.contains("patterns")) audit.patterns = outcome.report["patterns"];
        outcome.report["audit"] = BuildAudit(host, audit, outcome.notes);
        MarkPhase(times, "audit");
    }
    // The drawing, the picture and the report appear together or not at all. The report goes
    // last, with what writing the others noted and where the dimensions went in the DXF.
    drawingio::OutputFiles files;
    std::vector<drawingio::WrittenDimension> written;
    if (!AddDrawingOutputs(loaded, options.outputDxf, options.outputSvg, host, files,
                           outcome.notes, error, times, OutputOptionsOf(options, replaced), &written))
        return fail(error);
    AddWrittenPlaces(outcome.report["dimensions"], written,
                     loaded.fromDxf ? drawingio::TextDecoder(loaded.dxf.Utf8Text(), loaded.dxf.codePage)
                                    : drawingio::TextDecoder());
    outcome.report["notes"] = NotesJson(outcome.notes);
    if (!options.report.empty() && !files.Add(options.report, ReportText(outcome.report), error))
        return fail(error);
    if (!options.report.empty()) MarkPhase(times, "write report");
    if (!files.Commit(error)) return fail(error);
    MarkPhase(times, "commit files");
    return outcome;
}

std::string NoteLine(const drawingio::Note& note) {
    return note.where.empty() ? note.text : note.where + ": " + note.text;
}

namespace {

int RunDimension(DimensionOptions options) {
    if (const char* plan = std::getenv(kFailCallsVariable); plan && *plan) {
        std::string error;
        if (!ParseHostFailures(plan, options.failures, error)) {
            std::cerr << "vexhost: " << EscapeForTerminal(error) << "\n";
            return kExitUsage;
        }
    }
    // "-" is standard output, where the report goes unless --report names a file.
    if (options.report.empty() && (options.outputDxf == "-" || options.outputSvg == "-")) {
        std::cerr << "vexhost: -o - and --svg - need --report FILE: the report goes to standard output\n";
        return kExitUsage;
    }
    std::optional<PhaseTimes> times;
    if (options.phaseTimes) times.emplace();
    DimensionOutcome outcome = RunDimensionCommand(options, times ? &*times : nullptr);
    for (const auto& note : outcome.notes)
        std::cerr << "vexhost: " << EscapeForTerminal(NoteLine(note)) << "\n";
    if (outcome.exitCode != kExitDone) {
        std::cerr << EscapeForTerminal(outcome.error) << "\n";
        return outcome.exitCode;
    }
    if (options.report.empty()) {
        std::cout << ReportText(outcome.report) << std::flush;
        MarkPhase(times ? &*times : nullptr, "report to terminal");
    }
    if (times) PrintPhaseTimes(*times, std::cerr);
    return kExitDone;
}

}  // namespace

void SetupDimensionCommand(CLI::App& app, CommandStatus& status) {
    auto options = std::make_shared<DimensionOptions>();
    CLI::App* sub = app.add_subcommand("dimension", "Dimension a drawing and report the result");
    sub->add_option("drawing", options->drawing, "The drawing (.json scene or .dxf)")
        ->required();
    sub->add_option("--report", options->report,
                    "Write the JSON report here instead of the terminal (- for standard output)");
    sub->add_option("-o,--output", options->outputDxf,
                    "Write the drawing with the created dimensions to this DXF file (- for standard output)");
    sub->add_option("--svg", options->outputSvg,
                    "Draw the drawing and its dimensions to this SVG file (- for standard output)");
    sub->add_flag("--phase-times", options->phaseTimes,
                  "Print on stderr how long each phase of the run took");
    AddDimensionOptions(*sub, *options);
    sub->callback([options, &status] { status.exitCode = RunDimension(*options); });
}

}  // namespace vexhost
