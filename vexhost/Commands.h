// The subcommands of vexhost. Each one lives in a file of its own with one setup function that
// adds it to the application; its callback runs it and leaves its exit code in the status.
// A new subcommand is a new file and one more line in main.cpp.
#pragma once

#include <CLI/CLI.hpp>

namespace vexhost {

// Exit codes: 0 done, 1 bad input or a plug-in that cannot be used, 2 usage (CLI11's own).
inline constexpr int kExitDone = 0;
inline constexpr int kExitBadInput = 1;
inline constexpr int kExitUsage = 2;

struct CommandStatus {
    int exitCode = kExitDone;
};

void SetupDimensionCommand(CLI::App& app, CommandStatus& status);
void SetupRegCommand(CLI::App& app, CommandStatus& status);
void SetupSettingsCommand(CLI::App& app, CommandStatus& status);
void SetupBatchCommand(CLI::App& app, CommandStatus& status);
void SetupOpenCommand(CLI::App& app, CommandStatus& status);

}  // namespace vexhost
