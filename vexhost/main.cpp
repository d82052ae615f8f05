// vexhost: the stand-in VEX host on the command line. It loads a drawing, loads the Mensor
// plug-in, drives its command and reports what the command did; it also edits the settings
// the plug-in keeps in the registry.
#include "Commands.h"
#include "TerminalText.h"

#include <exception>
#include <iostream>
#include <sstream>

int main(int argc, char** argv) {
    CLI::App app{"Runs the Mensor dimensioning command in the stand-in VEX host."};
    app.name("vexhost");
    app.require_subcommand(1);
    vexhost::CommandStatus status;
    vexhost::SetupDimensionCommand(app, status);
    vexhost::SetupRegCommand(app, status);
    vexhost::SetupSettingsCommand(app, status);
    vexhost::SetupBatchCommand(app, status);
    vexhost::SetupOpenCommand(app, status);
    try {
        app.parse(argc, argv);
    } catch (const CLI::ParseError& e) {
        // The message quotes what was typed; it is printed escaped like every other line.
        std::ostringstream out, err;
        int code = app.exit(e, out, err);
        std::cout << out.str();
        std::cerr << vexhost::EscapeForTerminal(err.str(), true);
        return code == 0 ? vexhost::kExitDone : vexhost::kExitUsage;
    } catch (const std::exception& e) {
        std::cerr << "vexhost: " << vexhost::EscapeForTerminal(e.what()) << "\n";
        return vexhost::kExitBadInput;
    }
    return status.exitCode;
}
