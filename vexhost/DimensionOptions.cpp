// Declaring, checking and passing on the options of a dimension run. Each option's text is
// checked by its validator (the message names what was expected and what was found) and then
// converted into DimensionOptions.
#include "DimensionOptions.h"

#include "Drawing.h"
#include "SettingsRegistry.h"
#include "drawingio/DxfDrawing.h"

#include <algorithm>
#include <cctype>
#include <cerrno>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <string_view>

namespace vexhost {

namespace {

// A whole decimal number and nothing else ("1e3" and " 5" included as strtod reads them,
// "5mm" refused).
bool ParseNumber(const std::string& text, double& out) {
    // An empty text has to be refused before the conversion: strtod would consume nothing, leave
    // end at the start, which is also the text's end, and the text would pass as 0.
    if (text.empty() || std::isspace(static_cast<unsigned char>(text.back()))) return false;
    char* end = nullptr;
    // strtod sets errno on a range error but does not clear it on success, so a value left by an
    // earlier call would refuse a good number.
    errno = 0;
    out = std::strtod(text.c_str(), &end);
    // Each test catches something different: end stops short at "5mm", errno reports the overflow
    // of "1e999", and isfinite refuses "inf" and "nan", which strtod reads without an error.
    return end == text.c_str() + text.size() && errno == 0 && std::isfinite(out);
}

// A point of the drawing: a number within the coordinates a drawing may hold.
bool ParseCoordinate(const std::string& text, double& out) {
    return ParseNumber(text, out) && std::fabs(out) <= drawingio::kMaxCoordinate;
}

// Splits the text at its commas and needs exactly count coordinates. Each piece goes through
// ParseCoordinate, so an empty piece fails: "1,,2" and "1,2," are both refused. On false, out may
// hold the numbers read before the failure, so callers use it only after true.
bool ParseNumberList(const std::string& text, size_t count, std::vector<double>& out) {
    out.clear();
    size_t start = 0;
    while (true) {
        size_t comma = text.find(',', start);
        double value = 0.0;
        if (!ParseCoordinate(text.substr(start, comma == std::string::npos ? std::string::npos
                                                                         : comma - start),
                         value))
            return false;
        out.push_back(value);
        if (comma == std::string::npos) break;
        start = comma + 1;
    }
    // The count is checked last because the loop takes as many numbers as the text has: "1,2,3"
    // parses, but is refused here for a point, which asks for 2.
    return out.size() == count;
}

// Writes box only when all four numbers are read. The corners are sorted per axis, so "10,3,2,8"
// gives minX 2, minY 3, maxX 10, maxY 8.
bool ParseWindow(const std::string& text, vex::Box& box) {
    std::vector<double> v;
    if (!ParseNumberList(text, 4, v)) return false;
    // Either pair of opposite corners will do, as with a window dragged in any direction.
    box = vex::Box{std::min(v[0], v[2]), std::min(v[1], v[3]), std::max(v[0], v[2]),
                   std::max(v[1], v[3])};
    return true;
}

bool ParseSetting(const std::string& text, std::pair<std::string, std::string>& setting) {
    // The first '=' separates name and text, so "A=b=c" gives the name "A" and the text "b=c".
    // "A=" passes with an empty text, while "=5" is refused for its empty name.
    size_t eq = text.find('=');
    if (eq == std::string::npos || eq == 0) return false;
    setting = {text.substr(0, eq), text.substr(eq + 1)};
    return true;
}

// Shortest text that reads back as the same double.
std::string NumberText(double value) {
    // 17 significant digits with sign, point and a three-digit exponent take 24 characters, so 32
    // bytes hold any finite double and its terminator.
    char buf[32];
    // 15 digits are enough for a value such as 0.1, while the double 0.30000000000000004 needs 17.
    // 17 digits bring back any finite double, so the last pass leaves a correct text even without
    // the break.
    for (int digits = 15; digits <= 17; ++digits) {
        std::snprintf(buf, sizeof buf, "%.*g", digits, value);
        if (std::strtod(buf, nullptr) == value) break;
    }
    return buf;
}

// As CLI11 validators do, this returns an empty string to accept and a message to refuse. The box
// parsed here is thrown away; the option's callback parses the same text again to store it.
const CLI::Validator kWindowCheck(
    [](std::string& text) {
        vex::Box box;
        return ParseWindow(text, box) ? std::string()
                                      : "expected X1,Y1,X2,Y2 (four numbers within 1e12 of 0), found \"" + text + "\"";
    },
    "X1,Y1,X2,Y2");

const CLI::Validator kReferenceCheck(
    [](std::string& text) {
        ReferenceAnswer answer;
        return ParseReferenceAnswer(text, answer)
                   ? std::string()
                   : "expected X,Y (two numbers within 1e12 of 0) or confirm, found \"" + text + "\"";
    },
    "X,Y|confirm");

// The form is checked first, then the name, then the text, since CheckSettingText needs a name
// that is known. Its own result is passed on as the verdict.
const CLI::Validator kSettingCheck(
    [](std::string& text) {
        std::pair<std::string, std::string> setting;
        if (!ParseSetting(text, setting)) return "expected NAME=TEXT, found \"" + text + "\"";
        if (!IsSettingName(setting.first)) return "unknown setting \"" + setting.first + "\"";
        return CheckSettingText(setting.first, setting.second);
    },
    "NAME=TEXT");

// A text height or scale: a finite number in its range (CLI11's range check lets nan pass).
const CLI::Validator kTextHeightOrScaleCheck(
    [](std::string& text) {
        // The limits themselves are accepted. They are also spelled out in the message and in the
        // type description below, so a change to the constants has to be repeated in both.
        double value = 0.0;
        if (ParseNumber(text, value) && value >= kLeastTextHeightOrScale && value <= kMostTextHeightOrScale)
            return std::string();
        return "expected a number from 1e-06 to 1e+06, found \"" + text + "\"";
    },
    "NUMBER in [1e-06 - 1e+06]");

}  // namespace

// The word must match exactly, so "Confirm" is read as a number list and refused. A confirming
// answer carries 0,0, and answer is left untouched on false.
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

// The callbacks keep a pointer to options and run while the command line is parsed, after this
// function has returned, so options must outlive the parsing.
void AddDimensionOptions(CLI::App& sub, DimensionOptions& options) {
    DimensionOptions* o = &options;
    sub.add_option_function<std::string>(
           "--window",
           [o](const std::string& text) {
               // The result of ParseWindow can be ignored because CLI11 runs the check before the
               // callback, so only a text that parses arrives here.
               vex::Box box;
               ParseWindow(text, box);
               o->window = box;
           },
           "Pick only what lies within this window")
        ->check(kWindowCheck);
    sub.add_flag_callback(
        "--apart", [o] { o->apart = true; },
        "With --window: a sheet of parts within it (more than two, or two whose boxes overlap) is "
        "dimensioned part by part, as the whole drawing's is; the --ref answers go to the parts in turn");
    // take_all gathers every repeat of --set into one vector for a single callback call, and
    // allow_extra_args(false) limits each --set to one value, so that it does not swallow the
    // arguments after it. Repeated names are kept in the order given.
    sub.add_option_function<std::vector<std::string>>(
           "--set",
           [o](const std::vector<std::string>& texts) {
               for (const std::string& text : texts) {
                   std::pair<std::string, std::string> setting;
                   ParseSetting(text, setting);
                   o->settings.push_back(setting);
               }
           },
           "Use this setting for this run only")
        ->check(kSettingCheck)
        ->allow_extra_args(false)
        ->take_all();
    // The order of the answers is kept because each one serves the next prompt: "--ref 0,0 --ref
    // confirm" stores the point first and the confirm second.
    sub.add_option_function<std::vector<std::string>>(
           "--ref",
           [o](const std::vector<std::string>& texts) {
               for (const std::string& text : texts) {
                   ReferenceAnswer answer;
                   ParseReferenceAnswer(text, answer);
                   o->references.push_back(answer);
               }
           },
           "Answer the next reference-point prompt with a point, or confirm (origin)")
        ->check(kReferenceCheck)
        ->allow_extra_args(false)
        ->take_all();
    // The remaining options are declared through the shared function. A caller must not also call
    // AddRunOptions on the same subcommand, as CLI11 throws when an option name is added twice.
    AddRunOptions(sub, options);
}

// An option that is not given leaves its field alone. For the optional fields that differs from
// giving the default value: without --placement the field stays empty, while "--placement
// arranged" sets it.
void AddRunOptions(CLI::App& sub, DimensionOptions& options) {
    DimensionOptions* o = &options;
    sub.add_option_function<double>(
           "--text-height", [o](double value) { o->textHeight = value; },
           "Dimension text height of the drawing")
        ->check(kTextHeightOrScaleCheck);
    sub.add_option_function<double>(
           "--scale", [o](double value) { o->scale = value; }, "Drawing scale")
        ->check(kTextHeightOrScaleCheck);
    sub.add_flag_callback(
        "--no-corner-features", [o] { o->cornerFeatures = false; },
        "DXF input: leave arcs and short lines at corners as they are (no fillets, no chamfers)");
    sub.add_option_function<std::string>(
           "--placement",
           [o](const std::string& text) {
               bool arranged = true;
               if (ParsePlacement(text, arranged)) o->arranged = arranged;
           },
           "arranged (default): callout texts moved clear of texts, dimension lines and the "
           "outline; as-placed: left where the free slots put them")
        ->check(CLI::IsMember({"arranged", "as-placed"}));
    // Both words store a value, so an explicit "off" stays distinct from the option being absent.
    // The comparison with "on" suffices because IsMember admits only the two words.
    sub.add_option_function<std::string>(
           "--complete", [o](const std::string& text) { o->complete = text == "on"; },
           "on (default): after the method, every hole and circle centre located from its datum "
           "in the method's style; off: the method's dimensions alone")
        ->check(CLI::IsMember({"on", "off"}));
    sub.add_option_function<std::string>(
           "--hole-table", [o](const std::string& text) { o->holeTable = text; },
           "auto (default): a view with more than 12 holes to locate gets a hole table instead of "
           "location dimensions; on: every view with holes; off: never")
        ->check(CLI::IsMember({"auto", "on", "off"}));
    sub.add_flag_callback(
        "--audit", [o] { o->audit = true; },
        "Add the audit (what is sized and located) to the report also with --complete off");
    sub.add_flag_callback(
        "--keep-duplicates", [o] { o->keepDuplicates = true; },
        "DXF input: keep the dimensions that the drawing's own dimensions already give");
    sub.add_flag_callback(
        "--keep-previous", [o] { o->keepPrevious = true; },
        "DXF input: keep the dimensions earlier runs wrote on the picked views and add to them "
        "(by default a run replaces them)");
    sub.add_option_function<std::string>(
           "--layer", [o](const std::string& text) { o->layer = text; },
           "Layer of the new dimensions (created when missing; default: the current layer, or "
           "DIMENSIONS when the current layer holds part geometry)")
        ->check(CLI::Validator(
            [](std::string& text) {
                return IsLayerName(text) ? std::string()
                                         : "expected a DXF layer name (no <>/\\\":;?*|=`), found \"" + text + "\"";
            },
            "NAME"));
    sub.add_option_function<std::string>(
           "--ordinates-as",
           [o](const std::string& text) { o->ordinatesAsLinear = text == "linear"; },
           "ordinate (default): ordinate dimensions; linear: linear dimensions from each origin, "
           "stacked, for programs that draw no ordinates (LibreCAD 2.2)")
        ->check(CLI::IsMember({"ordinate", "linear"}));
    sub.add_flag_callback(
        "--default-settings", [o] { o->defaultSettings = true; },
        "Run on the default settings (and --set), reading nothing from the settings store");
    // The upper bound is 1048576 MiB, or 1 TiB. The bounds are typed uint64_t to match the field
    // they check.
    sub.add_option("--max-input-mib", options.maxInputMib,
                   "Refuse a drawing larger than this many MiB (default 1024)")
        ->check(CLI::Range(uint64_t{1}, uint64_t{1} << 20));
    sub.add_option("--plugin", options.plugin,
                   "The plug-in library to load (default: $VEX_PLUGIN, else the one built with "
                   "vexhost)");
}

// Leaves out whatever stands at its default, so an option added to AddDimensionOptions or
// AddRunOptions needs a line here too, or it is lost when the options are passed on. Names and
// values are separate elements, so a value with spaces needs no quoting.
std::vector<std::string> ArgumentsOf(const DimensionOptions& o) {
    std::vector<std::string> v;
    if (o.window)
        v.insert(v.end(), {"--window", NumberText(o.window->minX) + "," + NumberText(o.window->minY) +
                                           "," + NumberText(o.window->maxX) + "," +
                                           NumberText(o.window->maxY)});
    if (o.apart) v.push_back("--apart");
    // Joining with '=' reads back the same even when the text contains '=', because ParseSetting
    // splits at the first one and a parsed name therefore has none.
    for (const auto& [name, text] : o.settings) v.insert(v.end(), {"--set", name + "=" + text});
    for (const ReferenceAnswer& r : o.references)
        v.insert(v.end(), {"--ref", r.confirm ? "confirm" : NumberText(r.x) + "," + NumberText(r.y)});
    if (o.textHeight) v.insert(v.end(), {"--text-height", NumberText(*o.textHeight)});
    if (o.scale) v.insert(v.end(), {"--scale", NumberText(*o.scale)});
    if (!o.plugin.empty()) v.insert(v.end(), {"--plugin", o.plugin});
    if (o.defaultSettings) v.push_back("--default-settings");
    // This 1024 has to equal the default of maxInputMib in DimensionOptions; if they differed, a
    // value of 1024 would be dropped here and read back as the other default.
    if (o.maxInputMib != 1024) v.insert(v.end(), {"--max-input-mib", std::to_string(o.maxInputMib)});
    if (!o.cornerFeatures) v.push_back("--no-corner-features");
    if (o.keepDuplicates) v.push_back("--keep-duplicates");
    if (o.keepPrevious) v.push_back("--keep-previous");
    if (o.layer) v.insert(v.end(), {"--layer", *o.layer});
    if (o.ordinatesAsLinear) v.insert(v.end(), {"--ordinates-as", "linear"});
    // Tests whether the optional holds a value, not what the value is, so an explicit "as-placed"
    // is passed on as well.
    if (o.arranged) v.insert(v.end(), {"--placement", *o.arranged ? "arranged" : "as-placed"});
    if (o.complete) v.insert(v.end(), {"--complete", *o.complete ? "on" : "off"});
    if (o.holeTable) v.insert(v.end(), {"--hole-table", *o.holeTable});
    if (o.audit) v.push_back("--audit");
    return v;
}

bool IsLayerName(const std::string& text) {
    // The length is counted in bytes, so a letter that takes two bytes in UTF-8 counts twice
    // towards the 255.
    if (text.empty() || text.size() > 255) return false;
    // Read as unsigned char, bytes from 128 up pass the control-character test; as a signed char
    // they would be negative, hence below 32, and names with accented letters would be refused.
    for (unsigned char c : text)
        if (c < 32 || c == 127 || std::string_view("<>/\\\":;?*|=`").find(static_cast<char>(c)) != std::string_view::npos)
            return false;
    return true;
}

bool ParsePlacement(const std::string& text, bool& arranged) {
    // Refuses before writing, so arranged keeps the caller's value when the text is neither word.
    if (text != "arranged" && text != "as-placed") return false;
    arranged = text == "arranged";
    return true;
}

}  // namespace vexhost
