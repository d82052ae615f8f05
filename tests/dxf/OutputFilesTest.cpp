// Output files: a temporary file never goes through a link planted in the folder, a set of
// files appears together or leaves the old ones as they were, names near the file system's
// limit work, every error says why, and temporary files of killed runs are cleared.
#include "DxfTestSupport.h"

#include "drawingio/OutputFiles.h"

#include <gmock/gmock.h>

#include <filesystem>
#include <fstream>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>
#include <utime.h>

using ::testing::HasSubstr;
namespace fs = std::filesystem;

namespace {

std::string Read(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
}

void Put(const std::string& path, const std::string& text) { std::ofstream(path, std::ios::binary) << text; }

// The names in dir, sorted.
std::vector<std::string> Names(const std::string& dir) {
    std::vector<std::string> names;
    for (const auto& e : fs::directory_iterator(dir)) names.push_back(e.path().filename().string());
    std::sort(names.begin(), names.end());
    return names;
}

// A process id that is surely not running: a child that has ended and been reaped.
pid_t DeadPid() {
    pid_t pid = fork();
    if (pid == 0) _exit(0);
    waitpid(pid, nullptr, 0);
    return pid;
}

}  // namespace

// Links planted at the names earlier versions used (".NAME.part<pid>") and at names of our
// pattern are left alone and their targets untouched.
TEST(OutputFiles, NeverWritesThroughAPlantedLink) {
    std::string out = TempPath("out.dxf"), dir = fs::path(out).parent_path().string();
    std::string victim = TempPath("victim.txt");
    Put(victim, "precious");
    fs::create_symlink(victim, dir + "/.out.dxf.part" + std::to_string(getpid()));
    for (int i = 0; i < 64; ++i) {
        char name[64];
        std::snprintf(name, sizeof name, ".mensor-%d-%08x.tmp", getpid(), i);
        fs::create_symlink(victim, dir + "/" + name);
    }
    std::string error;
    ASSERT_TRUE(drawingio::WriteFileAtomically(out, "drawing", error)) << error;
    EXPECT_EQ(Read(out), "drawing");
    EXPECT_EQ(Read(victim), "precious");
    EXPECT_FALSE(fs::is_symlink(out));
}

// A new file gets the mode the umask leaves; a replaced file keeps its own.
TEST(OutputFiles, GivesTheModeTheFileShouldHave) {
    mode_t umaskWas = umask(022);
    std::string fresh = TempPath("fresh.svg"), kept = TempPath("kept.svg"), error;
    Put(kept, "old");
    fs::permissions(kept, fs::perms(0640));
    EXPECT_TRUE(drawingio::WriteFileAtomically(fresh, "new", error)) << error;
    EXPECT_TRUE(drawingio::WriteFileAtomically(kept, "new", error)) << error;
    umask(umaskWas);
    struct stat st {};
    ASSERT_EQ(stat(fresh.c_str(), &st), 0);
    EXPECT_EQ(st.st_mode & 0777, 0644u);
    ASSERT_EQ(stat(kept.c_str(), &st), 0);
    EXPECT_EQ(st.st_mode & 0777, 0640u);
    EXPECT_EQ(Read(kept), "new");
}

// One failing member of a set (a directory at its name, the same file named twice, a folder
// that is missing, a directory put there between writing and renaming) leaves every old file
// as it was and no temporary file behind; the error names the path and the cause.
TEST(OutputFiles, ASetAppearsWholeOrNotAtAll) {
    struct Case {
        const char* what;
        std::string second;  // the path of the second member, under the folder
        bool dirBeforeCommit;
        const char* says;
    };
    const Case cases[] = {
        {"directory", "pic.svg", false, "pic.svg: cannot be written (Is a directory)"},
        {"twice", "a.dxf", false, "a.dxf: named for two outputs of one run"},
        {"missing folder", "no/such/b.json", false, "b.json: cannot be written (No such file or directory)"},
        {"directory meanwhile", "late.svg", true, "late.svg: cannot be written (Is a directory)"},
    };
    for (const Case& c : cases) {
        std::string first = TempPath("a.dxf"), dir = fs::path(first).parent_path().string();
        Put(first, "old drawing");
        std::string second = dir + "/" + c.second;
        if (std::string(c.what) == "directory") fs::create_directory(second);
        std::vector<std::string> before = Names(dir);
        std::string error;
        {
            drawingio::OutputFiles files;
            ASSERT_TRUE(files.Add(first, "new drawing", error)) << c.what << ": " << error;
            bool added = files.Add(second, "second", error);
            if (c.dirBeforeCommit) {
                ASSERT_TRUE(added) << error;
                fs::create_directory(second);
                before.push_back(c.second);
                std::sort(before.begin(), before.end());
            } else {
                EXPECT_FALSE(added) << c.what;
            }
            if (added) {
                EXPECT_FALSE(files.Commit(error)) << c.what;
            }
        }
        EXPECT_THAT(error, HasSubstr(c.says)) << c.what;
        EXPECT_EQ(Read(first), "old drawing") << c.what;
        EXPECT_EQ(Names(dir), before) << c.what;
    }
}

// A file name of 254 bytes (the limit is 255) is written; the temporary name stays short.
TEST(OutputFiles, WritesNamesNearTheLimit) {
    std::string dir = fs::path(TempPath("x")).parent_path().string();
    std::string name = std::string(250, 'n') + ".dxf";
    std::string error;
    ASSERT_TRUE(drawingio::WriteFileAtomically(dir + "/" + name, "drawing", error)) << error;
    EXPECT_EQ(Names(dir), std::vector<std::string>{name});
}

// A run that writes into a folder removes our temporary files of runs that are gone or that are
// older than a day, and nothing else: not a live run's, not a link, not another program's.
TEST(OutputFiles, ClearsTemporaryFilesOfKilledRuns) {
    std::string dir = fs::path(TempPath("x")).parent_path().string();
    std::string dead = ".mensor-" + std::to_string(DeadPid()) + "-0123abcd.tmp";
    std::string live = ".mensor-" + std::to_string(getppid()) + "-0123abcd.tmp";
    std::string liveButOld = ".mensor-" + std::to_string(getppid()) + "-fedcba98.tmp";
    std::string link = ".mensor-" + std::to_string(DeadPid()) + "-00000000.tmp";
    std::string earlier = ".out.dxf.part" + std::to_string(DeadPid());  // as earlier versions named them
    std::string undotted = "out.part" + std::to_string(DeadPid());       // not a name of ours
    for (const std::string& n : {dead, live, liveButOld, earlier, std::string(".mensor-1-xyz.tmp"),
                                 std::string(".out.dxf.part1"), std::string("keep.tmp"),
                                 undotted})
        Put(dir + "/" + n, "left over");
    fs::create_symlink(dir + "/keep.tmp", dir + "/" + link);
    struct utimbuf twoDaysAgo {time(nullptr) - 2 * 86400, time(nullptr) - 2 * 86400};
    utime((dir + "/" + liveButOld).c_str(), &twoDaysAgo);

    std::string error;
    ASSERT_TRUE(drawingio::WriteFileAtomically(dir + "/out.dxf", "drawing", error)) << error;
    std::vector<std::string> expected = {".mensor-1-xyz.tmp", link, live, ".out.dxf.part1", "keep.tmp", "out.dxf",
                                         undotted};
    std::sort(expected.begin(), expected.end());
    EXPECT_EQ(Names(dir), expected);
    long pid = 0;
    EXPECT_TRUE(drawingio::IsTemporaryFileName(live, &pid));
    EXPECT_EQ(pid, getppid());
}

// Content given as pieces is written one piece after another, empty pieces and all.
TEST(OutputFiles, WritesPiecesInOrder) {
    std::string path = TempPath("pieces.dxf");
    std::string owned = "  0\nLINE\n";
    std::string error;
    drawingio::OutputFiles files;
    ASSERT_TRUE(files.Add(path, {std::string_view("  0\nSECTION\n"), std::string_view(), owned,
                                 std::string_view("  0\nEOF\n")},
                          error))
        << error;
    ASSERT_TRUE(files.Commit(error)) << error;
    EXPECT_EQ(Read(path), "  0\nSECTION\n  0\nLINE\n  0\nEOF\n");
}

namespace {

// A rename that fails at one call of a set (counted from 1) with the given cause, or that ends
// the process there as a kill would.
int failAt = 0, renameCalls = 0, failCause = EPERM;
bool dieInstead = false;
int FailingRename(const char* from, const char* to) {
    if (++renameCalls == failAt) {
        if (dieInstead) _exit(0);
        errno = failCause;
        return -1;
    }
    return ::rename(from, to);
}

// Writes the set {a.dxf, b.svg, c.json} of dir with texts ending in tag.
bool WriteSet(const std::string& dir, const std::string& tag, drawingio::OutputFiles::RenameCall rename,
              std::string& error) {
    drawingio::OutputFiles files(rename);
    return files.Add(dir + "/a.dxf", "drawing " + tag, error) && files.Add(dir + "/b.svg", "picture " + tag, error) &&
           files.Add(dir + "/c.json", "report " + tag, error) && files.Commit(error);
}

}  // namespace

// A rename that fails at any place in a set (a file another user owns in a sticky folder) puts
// back what was renamed before it: the old files where there were some, nothing where there
// was none; nothing of ours is left in the folder.
TEST(OutputFiles, AFailingRenamePutsTheSetBack) {
    for (int at = 1; at <= 3; ++at) {
        std::string dir = fs::path(TempPath("x")).parent_path().string();
        Put(dir + "/a.dxf", "old drawing");
        Put(dir + "/c.json", "old report");  // b.svg is new
        std::vector<std::string> before = Names(dir);
        failAt = at;
        renameCalls = 0;
        dieInstead = false;
        std::string error;
        EXPECT_FALSE(WriteSet(dir, "new", &FailingRename, error)) << at;
        EXPECT_THAT(error, HasSubstr(std::string(at == 1 ? "a.dxf" : at == 2 ? "b.svg" : "c.json") +
                                     ": cannot be written (Operation not permitted)"));
        EXPECT_EQ(Read(dir + "/a.dxf"), "old drawing") << at;
        EXPECT_EQ(Read(dir + "/c.json"), "old report") << at;
        EXPECT_EQ(Names(dir), before) << at;
    }
}

// A run killed between the renames of its set leaves a journal; the next run that writes into
// the folder completes that set, so the drawing, picture and report belong together again.
TEST(OutputFiles, TheNextRunCompletesASetCutShort) {
    for (int at = 1; at <= 3; ++at) {
        std::string dir = fs::path(TempPath("x")).parent_path().string();
        Put(dir + "/a.dxf", "old drawing");
        Put(dir + "/b.svg", "old picture");
        pid_t child = fork();
        if (child == 0) {
            failAt = at;
            renameCalls = 0;
            dieInstead = true;
            std::string error;
            WriteSet(dir, "new", &FailingRename, error);
            _exit(1);
        }
        int status = 0;
        waitpid(child, &status, 0);
        ASSERT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << "the set was not cut short at " << at;
        EXPECT_EQ(Read(dir + "/a.dxf"), at > 1 ? "drawing new" : "old drawing") << at;

        std::string error;
        ASSERT_TRUE(drawingio::WriteFileAtomically(dir + "/other.txt", "other", error)) << error;
        EXPECT_EQ(Read(dir + "/a.dxf"), "drawing new") << at;
        EXPECT_EQ(Read(dir + "/b.svg"), "picture new") << at;
        EXPECT_EQ(Read(dir + "/c.json"), "report new") << at;
        EXPECT_EQ(Names(dir), (std::vector<std::string>{"a.dxf", "b.svg", "c.json", "other.txt"})) << at;
    }
}

// A file written since the killed run is not overwritten by its leftover set.
TEST(OutputFiles, ALeftoverSetLeavesAFileWrittenSince) {
    std::string dir = fs::path(TempPath("x")).parent_path().string();
    Put(dir + "/b.svg", "old picture");
    pid_t child = fork();
    if (child == 0) {
        failAt = 2;
        renameCalls = 0;
        dieInstead = true;
        std::string error;
        WriteSet(dir, "new", &FailingRename, error);
        _exit(1);
    }
    waitpid(child, nullptr, 0);
    fs::remove(dir + "/b.svg");
    Put(dir + "/b.svg", "written since");
    std::string error;
    ASSERT_TRUE(drawingio::WriteFileAtomically(dir + "/other.txt", "other", error)) << error;
    EXPECT_EQ(Read(dir + "/b.svg"), "written since");
    EXPECT_EQ(Read(dir + "/c.json"), "report new");
    EXPECT_EQ(Names(dir), (std::vector<std::string>{"a.dxf", "b.svg", "c.json", "other.txt"}));
}

namespace {
// A rename that takes a while, longer at some calls than at others.
int SlowRename(const char* from, const char* to) {
    static unsigned seed = static_cast<unsigned>(getpid());
    usleep(5000 + rand_r(&seed) % 20000);
    return ::rename(from, to);
}
}  // namespace

// Two runs writing one set at once take turns: the files left come whole from one of them.
TEST(OutputFiles, TwoRunsWritingOneSetTakeTurns) {
    std::string dir = fs::path(TempPath("x")).parent_path().string();
    for (int round = 0; round < 12; ++round) {
        pid_t writers[2];
        for (int w = 0; w < 2; ++w) {
            writers[w] = fork();
            if (writers[w] == 0) {
                std::string error;
                _exit(WriteSet(dir, w == 0 ? "A" : "B", &SlowRename, error) ? 0 : 1);
            }
        }
        for (pid_t w : writers) {
            int status = 0;
            waitpid(w, &status, 0);
            EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
        }
        const std::string tag = Read(dir + "/a.dxf").substr(8);
        EXPECT_EQ(Read(dir + "/b.svg"), "picture " + tag) << round;
        EXPECT_EQ(Read(dir + "/c.json"), "report " + tag) << round;
        EXPECT_EQ(Names(dir), (std::vector<std::string>{"a.dxf", "b.svg", "c.json"})) << round;
    }
}

// Outputs that are not regular files are written through and stay what they are: a pipe, a
// link into /proc/self/fd (as /dev/stdout is); the regular members of the set are replaced.
TEST(OutputFiles, WritesThroughWhatIsNoRegularFile) {
    std::string dir = fs::path(TempPath("x")).parent_path().string();
    std::string fifo = dir + "/pipe.svg";
    ASSERT_EQ(mkfifo(fifo.c_str(), 0600), 0);
    int pipeEnds[2];
    ASSERT_EQ(pipe(pipeEnds), 0);
    std::string link = dir + "/out.json";
    fs::create_symlink("/proc/self/fd/" + std::to_string(pipeEnds[1]), link);
    pid_t reader = fork();
    if (reader == 0) {
        std::ifstream in(fifo);
        std::string got((std::istreambuf_iterator<char>(in)), {});
        _exit(got == "picture" ? 0 : 1);
    }
    std::string error;
    drawingio::OutputFiles files;
    ASSERT_TRUE(files.Add(dir + "/a.dxf", "drawing", error)) << error;
    ASSERT_TRUE(files.Add(fifo, "picture", error)) << error;
    ASSERT_TRUE(files.Add(link, "report", error)) << error;
    ASSERT_TRUE(files.Commit(error)) << error;
    int status = 0;
    waitpid(reader, &status, 0);
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << "the pipe's reader got something else";
    close(pipeEnds[1]);
    char got[16] = {};
    EXPECT_EQ(read(pipeEnds[0], got, sizeof got), 6);
    EXPECT_STREQ(got, "report");
    close(pipeEnds[0]);
    struct stat st {};
    ASSERT_EQ(stat(fifo.c_str(), &st), 0);
    EXPECT_TRUE(S_ISFIFO(st.st_mode));
    EXPECT_TRUE(fs::is_symlink(link));
    EXPECT_EQ(Read(dir + "/a.dxf"), "drawing");
    for (const char* through : {"-", "/dev/null", "/dev/stdout", "/proc/self/fd/1"})
        EXPECT_TRUE(drawingio::IsWrittenThrough(through)) << through;
    EXPECT_FALSE(drawingio::IsWrittenThrough(dir + "/a.dxf"));
}
