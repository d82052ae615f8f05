// `vexhost settings`: the command's settings dialogs for a person. The command is started as
// the host starts it and gets the confirm code, on which the plug-in shows its main settings
// dialog; the dialogs appear on a page served on 127.0.0.1 under a per-run token, and the
// command waits, as in the host, until the page has answered with OK or Cancel.
#include "Commands.h"
#include "Plugin.h"
#include "TerminalText.h"

#include "VexHost.h"
#include "dialogkit/BrowserPresenter.h"
#include "dialogkit/PageLauncher.h"

#include <cmath>
#include <cstdlib>
#include <iostream>
#include <memory>
#include <string>

namespace vexhost {

namespace {

// The page was left unanswered for --timeout seconds; the dialogs were closed as cancelled.
constexpr int kExitTimedOut = 3;
// --timeout bounds: the page's idle wait is counted in milliseconds, and a week is as long as
// anyone leaves a dialog open.
constexpr double kShortestTimeout = 0.001;
constexpr double kLongestTimeout = 7.0 * 24 * 60 * 60;

struct SettingsArguments {
    double timeout = 600.0;
    int port = 0;
    bool noOpen = false;
    std::string plugin;
};

int RunSettings(const SettingsArguments& args) {
    vex::ResetHost();
    vex::Host& host = vex::TheHost();
    std::string error;
    if (!StartPlugin(ResolvePluginPath(args.plugin), error)) {
        std::cerr << EscapeForTerminal(error) << "\n";
        return kExitBadInput;
    }

    dk::BrowserOptions options;
    options.port = args.port;
    options.idleTimeout = std::chrono::milliseconds(static_cast<int64_t>(std::llround(args.timeout * 1000.0)));
    dk::BrowserPresenter presenter(options);
    if (!presenter.Start(error)) {
        std::cerr << "vexhost: " << EscapeForTerminal(error) << "\n";
        return kExitBadInput;
    }
    dk::PresenterScope presenterScope(presenter);
    std::cout << "The settings dialog is open at " << presenter.Address() << "\n"
              << "(waiting for OK or Cancel on that page)" << std::endl;
    // The browser gets a private file that redirects to the address: the token stays off
    // every command line.
    dk::PageLauncher launcher;
    if (!args.noOpen) {
        std::string why;
        if (!launcher.Open(presenter.Address(), why) && why != "xdg-open is not installed")
            std::cerr << "vexhost: cannot open a browser: " << why << "\n";
    }

    host.StartCommand();
    host.SendEvent(VEX_CODE_CONFIRM);
    host.EndCommand();

    const auto& closed = presenter.ClosedDialogs();
    int code = kExitDone;
    if (presenter.TimedOut()) {
        presenter.Finish(L"응답이 없어 설정 대화상자를 닫았습니다.");
        std::cerr << "vexhost: the settings page was not answered within " << args.timeout
                  << " seconds; the dialogs were closed as cancelled\n";
        code = kExitTimedOut;
    } else if (closed.empty()) {
        presenter.Finish(L"설정 대화상자를 열 수 없었습니다.");
        std::cerr << "vexhost: the command showed no settings dialog\n";
        code = kExitBadInput;
    } else if (closed.back().result == 1) {
        presenter.Finish(L"설정을 저장했습니다. 이 창은 닫으셔도 됩니다.");
        std::cout << "Settings saved (OK).\n";
    } else {
        presenter.Finish(L"설정 대화상자를 취소했습니다. 이 창은 닫으셔도 됩니다.");
        std::cout << "Cancelled: only the values the dialogs write at once were stored.\n";
    }
    return code;
}

}  // namespace

void SetupSettingsCommand(CLI::App& app, CommandStatus& status) {
    auto args = std::make_shared<SettingsArguments>();
    CLI::App* sub = app.add_subcommand(
        "settings", "Open the command's settings dialogs in a browser (confirm code 7 during the pick)");
    sub->add_option("--timeout", args->timeout,
                    "Close the dialogs as cancelled and exit with 3 when the page sends nothing for this "
                    "many seconds")
        ->check(CLI::Range(kShortestTimeout, kLongestTimeout))
        ->capture_default_str();
    sub->add_option("--port", args->port, "Serve the page on this port of 127.0.0.1 (default: any free port)")
        ->check(CLI::Range(1, 65535));
    sub->add_flag("--no-open", args->noOpen, "Only print the page's address; do not start a browser");
    sub->add_option("--plugin", args->plugin, "The plug-in library to load (default: $VEX_PLUGIN, "
                                              "else the one built with vexhost)");
    sub->callback([args, &status] { status.exitCode = RunSettings(*args); });
}

}  // namespace vexhost
