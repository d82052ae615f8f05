// `vexhost settings` hands the browser a private file that redirects to the page, never the
// address with its token: the command line of xdg-open is readable by every local user. A
// stand-in xdg-open records what it was given.
#include "VexhostRunner.h"

#include <sys/stat.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <regex>

namespace {

namespace fs = std::filesystem;

// Sets an environment variable for the test's lifetime.
class ScopedEnv {
public:
    ScopedEnv(const char* name, const std::string& value) : name_(name) {
        if (const char* old = std::getenv(name)) old_ = old, had_ = true;
        setenv(name, value.c_str(), 1);
    }
    ~ScopedEnv() {
        if (had_)
            setenv(name_, old_.c_str(), 1);
        else
            unsetenv(name_);
    }

private:
    const char* name_;
    std::string old_;
    bool had_ = false;
};

class SettingsLaunch : public VexhostTest {};

}  // namespace

// With a private runtime directory the file goes there; with one others may enter, into a new
// private directory instead. Either way: mode 0600, the address inside, only the file's path
// on the command line, and the file gone when vexhost ends.
TEST_F(SettingsLaunch, BrowserGetsAPrivateRedirectFile) {
    const fs::path bin = dir_ / "bin";
    fs::create_directories(bin);
    const fs::path seen = dir_ / "seen";
    {
        std::ofstream script(bin / "xdg-open");
        script << "#!/bin/sh\nprintf '%s\\n' \"$@\" > '" << (seen.string() + ".args") << "'\n"
               << "stat -c %a \"$1\" > '" << (seen.string() + ".mode") << "'\n"
               << "stat -c %a \"$(dirname \"$1\")\" > '" << (seen.string() + ".dirmode") << "'\n"
               << "cat \"$1\" > '" << (seen.string() + ".html") << "'\n";
    }
    fs::permissions(bin / "xdg-open", fs::perms::owner_all);
    ScopedEnv path("PATH", bin.string() + ":" + std::getenv("PATH"));

    struct Case {
        const char* what;
        fs::perms runtimeMode;
        bool fileInRuntime;
    };
    const Case cases[] = {
        {"private runtime directory", fs::perms::owner_all, true},
        {"runtime directory others may enter", fs::perms::owner_all | fs::perms::group_exec | fs::perms::others_exec,
         false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        const fs::path runtime = dir_ / (std::string("run-") + (c.fileInRuntime ? "private" : "open"));
        fs::create_directories(runtime);
        fs::permissions(runtime, c.runtimeMode);
        ScopedEnv xdg("XDG_RUNTIME_DIR", runtime.string());
        for (const char* ext : {".args", ".mode", ".dirmode", ".html"}) fs::remove(seen.string() + ext);

        VexhostResult r = RunVexhost({"settings", "--timeout", "1.5"});
        EXPECT_EQ(r.exitCode, 3) << r.err;
        std::smatch address;
        ASSERT_TRUE(std::regex_search(r.out, address, std::regex(R"(http://127\.0\.0\.1:\d+/\?t=([0-9a-f]+))"))) << r.out;
        const std::string token = address[1];

        const std::string args = ReadText(seen.string() + ".args");
        ASSERT_FALSE(args.empty()) << "xdg-open was not started";
        EXPECT_EQ(args.find(token), std::string::npos) << args;
        EXPECT_EQ(std::count(args.begin(), args.end(), '\n'), 1) << args;
        const fs::path file = args.substr(0, args.size() - 1);
        EXPECT_EQ(file.parent_path() == runtime, c.fileInRuntime) << file;
        EXPECT_EQ(ReadText(seen.string() + ".mode"), "600\n");
        EXPECT_EQ(ReadText(seen.string() + ".dirmode"), "700\n");
        EXPECT_NE(ReadText(seen.string() + ".html").find(address[0].str()), std::string::npos);
        EXPECT_FALSE(fs::exists(file)) << "the redirect file outlived vexhost";
        if (!c.fileInRuntime) EXPECT_FALSE(fs::exists(file.parent_path()));
    }
}
