// Spawns vexhost with stdout and stderr sent to files, so that neither can fill a pipe while
// the test waits for the program to end.
#include "VexhostRunner.h"

#include "support/HostFixture.h"

#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <atomic>
#include <fstream>
#include <sstream>

// Each run gets its own temporary directory for the two output files, blocks until the child ends,
// and reads the files back before removing the directory. The fixture keeps a separate directory
// from SetUp to TearDown, and its helpers that start vexhost use the same spawn path.
extern char** environ;

namespace fs = std::filesystem;

namespace {

fs::path NewTempDir() {
    static std::atomic<int> counter{0};
    // The pid separates test processes running side by side, the counter the calls within one:
    // process 4242 gets vexhost-4242-0, then vexhost-4242-1.
    fs::path dir = fs::temp_directory_path() / "mensor-tests" /
                   ("vexhost-" + std::to_string(getpid()) + "-" + std::to_string(counter++));
    // Pids are reused and the counter restarts at 0, so a directory left by an earlier process may
    // bear this name.
    fs::remove_all(dir);
    fs::create_directories(dir);
    return dir;
}

}  // namespace

// A file that cannot be opened reads as an empty string, the same as an empty file.
std::string ReadText(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    std::ostringstream s;
    s << in.rdbuf();
    return s.str();
}

std::string ExamplePath(const std::string& name) {
    return (fs::path(MENSOR_SOURCE_DIR) / "examples" / name).string();
}

VexhostResult RunVexhost(const std::vector<std::string>& args) {
    return RunVexhostWithInput(args, "/dev/null");
}

VexhostResult RunVexhostWithInput(const std::vector<std::string>& args, const std::string& inputPath) {
    fs::path dir = NewTempDir();
    std::string outPath = (dir / "stdout").string(), errPath = (dir / "stderr").string();
    std::vector<std::string> argv_strings{VEXHOST_PATH};
    argv_strings.insert(argv_strings.end(), args.begin(), args.end());
    std::vector<char*> argv;
    // These pointers refer into argv_strings, which must not change or go away until the spawn is
    // done.
    for (auto& a : argv_strings) argv.push_back(a.data());
    argv.push_back(nullptr);

    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, 0, inputPath.c_str(), O_RDONLY, 0);
    posix_spawn_file_actions_addopen(&actions, 1, outPath.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    posix_spawn_file_actions_addopen(&actions, 2, errPath.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    pid_t pid = -1;
    VexhostResult result;
    // If the spawn fails, exitCode keeps its initial -1, which no finished child yields.
    if (posix_spawn(&pid, argv[0], &actions, nullptr, argv.data(), environ) == 0) {
        int status = 0;
        waitpid(pid, &status, 0);
        // Death by signal 11 gives 139.
        result.exitCode = WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
    }
    posix_spawn_file_actions_destroy(&actions);
    result.out = ReadText(outPath);
    result.err = ReadText(errPath);
    fs::remove_all(dir);
    return result;
}

void VexhostTest::SetUp() {
    dir_ = NewTempDir();
    // The child inherits this process's environment, so a value set in the calling shell would
    // reach it.
    unsetenv("VEX_PLUGIN");
    UseNewRegistry();
}

void VexhostTest::TearDown() { fs::remove_all(dir_); }

void VexhostTest::UseNewRegistry() { registry_ = UsePrivateRegistry(); }

std::string VexhostTest::WriteFile(const std::string& name, const std::string& text) {
    fs::path path = dir_ / name;
    std::ofstream(path, std::ios::binary) << text;
    return path.string();
}

std::string VexhostTest::RegList() {
    VexhostResult r = RunVexhost({"reg", "list"});
    EXPECT_EQ(r.exitCode, 0) << r.err;
    return r.out;
}

nlohmann::json VexhostTest::Dimension(const std::vector<std::string>& args) {
    std::vector<std::string> all{"dimension"};
    all.insert(all.end(), args.begin(), args.end());
    VexhostResult r = RunVexhost(all);
    EXPECT_EQ(r.exitCode, 0) << r.err;
    // With exceptions off, malformed output yields a discarded value, which the next check reports
    // along with the text.
    nlohmann::json report = nlohmann::json::parse(r.out, nullptr, false);
    EXPECT_FALSE(report.is_discarded()) << r.out;
    return report;
}
