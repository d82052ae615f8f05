// `vexhost reg`: the plug-in's settings in the registry store, listed, read, written, and
// exported to or imported from a .reg file, so that a user or a script can prepare the
// options a run will read.
#include "Commands.h"
#include "SettingsRegistry.h"
#include "TerminalText.h"
#include "drawingio/InputFiles.h"

#include <iostream>
#include <memory>

namespace vexhost {

namespace {

// One record serves every subcommand of `reg`: the option parser fills the fields that the chosen
// subcommand binds, and its callback hands the record to the matching Run function.
struct RegArguments {
    std::string name;
    std::string text;
    std::string file;
    bool escaped = false;
    // Counted in MiB, hence the shift down from bytes; RunImport shifts it back up by the same 20
    // bits.
    uint64_t maxInputMib = drawingio::kDefaultMaxInputBytes >> 20;
};

// Hands back the exit code as well, so that a Run function can print and leave in one return
// statement.
int Failed(const std::string& error) {
    std::cerr << EscapeForTerminal(error, true) << "\n";  // an import names each fault on its own line
    return kExitBadInput;
}

int RunList() {
    std::vector<SettingValue> values;
    std::string error;
    if (!ListSettingValues(values, error)) return Failed(error);
    for (const auto& v : values) std::cout << EscapeForTerminal(v.name) << "=" << EscapeForTerminal(v.text) << "\n";
    return kExitDone;
}

// The name is not checked against the known settings here, so a stray value in the key can be read
// too. A missing value gets its message here, while a failed lookup reports the text it left in
// error.
int RunGet(const RegArguments& args) {
    std::string text, error;
    switch (GetSettingValue(args.name, text, error)) {
    case Lookup::Found: std::cout << EscapeForTerminal(text) << "\n"; return kExitDone;
    case Lookup::Missing:
        return Failed(args.name + ": no such value under " + std::string(kSettingsKeyText));
    case Lookup::Failed: break;
    }
    return Failed(error);
}

// The text is checked before the store is touched: a refused text ends as a usage error with
// nothing written, a failed write as bad input.
int RunSet(const RegArguments& args) {
    std::string error = CheckSettingText(args.name, args.text);
    if (!error.empty()) {
        std::cerr << "vexhost: " << EscapeForTerminal(error) << "\n";
        return kExitUsage;
    }
    return SetSettingValue(args.name, args.text, error) ? kExitDone : Failed(error);
}

// Without --escaped the name is taken literally, backslashes included. With it, \x09 stands for a
// tab, and a malformed escape ends the command before anything is deleted.
int RunDelete(const RegArguments& args) {
    std::string name = args.name, error;
    if (args.escaped && !UnescapeName(args.name, name))
        return Failed("malformed escape in \"" + args.name + "\" (use \\xHH and \\\\)");
    switch (DeleteSettingValue(name, error)) {
    case Lookup::Found: return kExitDone;
    case Lookup::Missing:
        // The name is escaped again because, once unescaped, it may hold control characters.
        return Failed(EscapeName(name) + ": no such value under " + std::string(kSettingsKeyText));
    case Lookup::Failed: break;
    }
    return Failed(error);
}

int RunExport(const RegArguments& args) {
    std::string error;
    return ExportSettings(args.file, error) ? kExitDone : Failed(error);
}

int RunImport(const RegArguments& args) {
    std::string error;
    // The option's range ends at 2^20 MiB, so the shift gives at most 2^40 bytes and cannot
    // overflow 64 bits.
    return ImportSettings(args.file, error, args.maxInputMib << 20) ? kExitDone : Failed(error);
}

// An empty result means the name passes; any other text becomes the parser's error, so RunSet is
// not reached with an unknown name.
const CLI::Validator kSettingNameCheck(
    [](std::string& name) {
        return IsSettingName(name) ? std::string() : "unknown setting \"" + name + "\"";
    },
    "NAME");

}  // namespace

// The callbacks run during parsing, after this function has returned. They therefore share
// ownership of args, while status is held by reference and must outlive the parse.
void SetupRegCommand(CLI::App& app, CommandStatus& status) {
    auto args = std::make_shared<RegArguments>();
    CLI::App* reg = app.add_subcommand(
        "reg", "The command's settings in the registry (key " + std::string(kSettingsKeyText) + ")");
    // A bare `vexhost reg` is a parse error, since exactly one subcommand must follow.
    reg->require_subcommand(1);

    reg->add_subcommand("list", "Every value as NAME=TEXT, in the order first written")
        ->callback([&status] { status.exitCode = RunList(); });

    CLI::App* get = reg->add_subcommand("get", "Show one value's text");
    get->add_option("name", args->name, "Value name")->required();
    get->callback([args, &status] { status.exitCode = RunGet(*args); });

    CLI::App* set = reg->add_subcommand("set", "Write one value");
    set->add_option("name", args->name, "Value name")->required()->check(kSettingNameCheck);
    set->add_option("text", args->text, "Its text")->required();
    set->callback([args, &status] { status.exitCode = RunSet(*args); });

    CLI::App* del = reg->add_subcommand("delete", "Remove one value of the key, an option or a stray name");
    del->add_option("name", args->name, "Value name")->required();
    del->add_flag("--escaped", args->escaped,
                  "NAME is written as `reg export` names it: \\xHH for a control character, \\\\ for \\");
    del->callback([args, &status] { status.exitCode = RunDelete(*args); });

    CLI::App* exp = reg->add_subcommand("export", "Write the settings key to a .reg file");
    exp->add_option("file", args->file, "The .reg file")->required();
    exp->callback([args, &status] { status.exitCode = RunExport(*args); });

    CLI::App* imp = reg->add_subcommand(
        "import", "Read the settings key's values from a .reg file; a foreign key or an unknown name "
                  "imports nothing");
    imp->add_option("file", args->file, "The .reg file")->required();
    imp->add_option("--max-input-mib", args->maxInputMib, "Refuse a file larger than this many MiB (default 1024)")
        ->check(CLI::Range(uint64_t{1}, uint64_t{1} << 20));
    imp->callback([args, &status] { status.exitCode = RunImport(*args); });
}

}  // namespace vexhost
