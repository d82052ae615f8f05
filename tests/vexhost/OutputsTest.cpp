// What vexhost writes and prints: -o, --svg and --report appear together or leave the old files
// as they were; long names work; batch gives every drawing outputs of its own and takes names
// that begin with "-"; names and file bytes are printed with their control characters escaped.
#include "VexhostRunner.h"

#include "TerminalText.h"

#include <gmock/gmock.h>

#include <fstream>
#include <set>
#include <sstream>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

using ::testing::HasSubstr;
using ::testing::Not;
namespace fs = std::filesystem;

namespace {

std::vector<std::string> Names(const fs::path& dir) {
    std::vector<std::string> names;
    for (const auto& e : fs::directory_iterator(dir)) names.push_back(e.path().filename().string());
    std::sort(names.begin(), names.end());
    return names;
}

size_t Lines(const std::string& text) { return std::count(text.begin(), text.end(), '\n'); }

}  // namespace

TEST(TerminalText, EscapesControlsAndBrokenUtf8Only) {
    const struct { std::string in, out; } cases[] = {
        {"plain.dxf", "plain.dxf"},
        {"a\nb\tc\rd", "a\\nb\\tc\\rd"},
        {"\x1b]0;owned\x07", "\\x1B]0;owned\\x07"},
        {"\x7f", "\\x7F"},
        {"\xc2\x9b" "31m", "\\x9B31m"},                // C1 CSI written as UTF-8
        {"\x9b" "31m", "\\x9B31m"},                    // and as a lone byte
        {"\xe2\x80\xae" "fdp.exe", "\\u{202E}fdp.exe"},  // right-to-left override
        {"부품 Ø6.6", "부품 Ø6.6"},
        {"\xc0\xaf", "\\xC0\\xAF"},                    // overlong "/"
        {"C:\\drawings", "C:\\drawings"},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(vexhost::EscapeForTerminal(c.in), c.out) << c.in;
        EXPECT_EQ(vexhost::EscapeForTerminal(c.out), c.out) << "twice: " << c.in;
    }
    EXPECT_EQ(vexhost::EscapeForTerminal("one\ntwo\x1b\n", true), "one\ntwo\\x1B\n");
}

class Outputs : public VexhostTest {};

// A run whose outputs cannot all be written ends with exit 1 and an error naming the path and
// why; the DXF, SVG and report of the last run stay as they were, and no temporary file is left.
TEST_F(Outputs, AFailedRunLeavesEveryOldOutputAsItWas) {
    const struct { const char* what; const char* dxf; const char* svg; const char* report; const char* says; } cases[] = {
        {"svg is a folder", "out.dxf", "folder", "out.json", "folder: cannot be written (Is a directory)"},
        {"report folder missing", "out.dxf", "out.svg", "none/out.json",
         "none/out.json: cannot be written (No such file or directory)"},
        {"drawing is a folder", "folder", "out.svg", "out.json", "folder: cannot be written (Is a directory)"},
        {"two outputs one file", "out.dxf", "out.dxf", "out.json", "out.dxf: named for two outputs"},
    };
    fs::create_directory(dir_ / "folder");
    for (const char* name : {"out.dxf", "out.svg", "out.json"}) WriteFile(name, std::string("old ") + name);
    const std::vector<std::string> before = Names(dir_);
    for (const auto& c : cases) {
        VexhostResult r = RunVexhost({"dimension", ExamplePath("plain-plate.dxf"), "-o", PathIn(c.dxf),
                                      "--svg", PathIn(c.svg), "--report", PathIn(c.report)});
        EXPECT_EQ(r.exitCode, 1) << c.what;
        EXPECT_THAT(r.err, HasSubstr(c.says)) << c.what;
        EXPECT_EQ(r.out, "") << c.what;
        EXPECT_EQ(Names(dir_), before) << c.what;
        for (const char* name : {"out.dxf", "out.svg", "out.json"})
            EXPECT_EQ(ReadText(dir_ / name), std::string("old ") + name) << c.what;
    }
    // The same outputs that can be written are all replaced.
    VexhostResult ok = RunVexhost({"dimension", ExamplePath("plain-plate.dxf"), "-o", PathIn("out.dxf"),
                                   "--svg", PathIn("out.svg"), "--report", PathIn("out.json")});
    ASSERT_EQ(ok.exitCode, 0) << ok.err;
    EXPECT_EQ(Names(dir_), before);
    for (const char* name : {"out.dxf", "out.svg", "out.json"})
        EXPECT_NE(ReadText(dir_ / name), std::string("old ") + name);
}

// "-" is standard output for -o, --svg and --report; a device or a link into /proc is written
// through and stays what it was.
TEST_F(Outputs, StandardOutputAndDevicesAreWrittenThrough) {
    VexhostResult dxf = RunVexhost({"dimension", ExamplePath("plain-plate.json"), "-o", "-", "--report",
                                    PathIn("r.json")});
    ASSERT_EQ(dxf.exitCode, 0) << dxf.err;
    EXPECT_THAT(dxf.out, HasSubstr("DIMENSION"));
    EXPECT_THAT(dxf.out, HasSubstr("  0\nSECTION\n  2\nHEADER"));
    EXPECT_THAT(dxf.out, HasSubstr("  0\nEOF"));
    EXPECT_TRUE(fs::exists(PathIn("r.json")));

    VexhostResult report = RunVexhost({"dimension", ExamplePath("plain-plate.json"), "--report", "-"});
    ASSERT_EQ(report.exitCode, 0) << report.err;
    EXPECT_TRUE(nlohmann::json::parse(report.out, nullptr, false).is_object());

    fs::create_symlink("/proc/self/fd/1", PathIn("to-stdout.svg"));
    VexhostResult svg = RunVexhost({"dimension", ExamplePath("plain-plate.json"), "--svg", PathIn("to-stdout.svg"),
                                    "--report", PathIn("r2.json")});
    ASSERT_EQ(svg.exitCode, 0) << svg.err;
    EXPECT_THAT(svg.out, HasSubstr("<svg"));
    EXPECT_TRUE(fs::is_symlink(PathIn("to-stdout.svg")));

    // A pipe, as a device would be: written through, still a pipe. The test holds it open
    // (for reading and writing, so that nothing waits) and reads what came.
    ASSERT_EQ(mkfifo(PathIn("pipe.dxf").c_str(), 0600), 0);
    int pipe = open(PathIn("pipe.dxf").c_str(), O_RDWR | O_NONBLOCK);
    ASSERT_GE(pipe, 0);
    VexhostResult piped = RunVexhost({"dimension", ExamplePath("plain-plate.json"), "-o", PathIn("pipe.dxf"),
                                      "--report", PathIn("r3.json")});
    EXPECT_EQ(piped.exitCode, 0) << piped.err;
    std::string got(65536, '\0');
    ssize_t n = read(pipe, got.data(), got.size());
    close(pipe);
    got.resize(n > 0 ? static_cast<size_t>(n) : 0);
    EXPECT_THAT(got, HasSubstr("  0\nEOF"));
    EXPECT_TRUE(fs::is_fifo(PathIn("pipe.dxf")));

    VexhostResult both = RunVexhost({"dimension", ExamplePath("plain-plate.json"), "-o", "-"});
    EXPECT_EQ(both.exitCode, 2);
    EXPECT_THAT(both.err, HasSubstr("--report FILE"));
}

// Output names of 254 bytes (the file system allows 255) are written.
// A scene's drawing is written new, with the scene's text height as the header's dimension
// sizes (LibreCAD draws every dimension at those), and so with no note that LibreCAD draws
// them at another size.
TEST_F(Outputs, SceneDrawingCarriesItsTextHeightInTheHeader) {
    std::string scene = ReadText(ExamplePath("plain-plate.json"));
    size_t at = scene.find("\"textHeight\": 2.5");
    ASSERT_NE(at, std::string::npos);
    scene.replace(at, std::string("\"textHeight\": 2.5").size(), "\"textHeight\": 6");
    std::string path = WriteFile("big-text.json", scene);
    VexhostResult r = RunVexhost({"dimension", path, "-o", PathIn("big-text.dxf"), "--report", PathIn("r.json")});
    ASSERT_EQ(r.exitCode, 0) << r.err;
    EXPECT_EQ(r.err.find("LibreCAD"), std::string::npos) << r.err;
    std::string dxf = ReadText(PathIn("big-text.dxf"));
    for (const char* var : {"$DIMTXT", "$DIMASZ"}) {
        size_t v = dxf.find(std::string("\n") + var + "\n");
        ASSERT_NE(v, std::string::npos) << var;
        std::istringstream rest(dxf.substr(v + std::string(var).size() + 2));
        std::string code, value;
        rest >> code >> value;
        EXPECT_EQ(code, "40") << var;
        EXPECT_DOUBLE_EQ(std::stod(value), 6.0) << var;
    }
}

TEST_F(Outputs, NamesNearTheLimitAreWritten) {
    std::string stem(250, 'x');
    VexhostResult r = RunVexhost({"dimension", ExamplePath("plain-plate.json"), "-o", PathIn(stem + ".dxf"),
                                  "--svg", PathIn(stem + ".svg"), "--report", PathIn(stem.substr(1) + ".json")});
    ASSERT_EQ(r.exitCode, 0) << r.err;
    std::vector<std::string> expected{stem + ".dxf", stem + ".svg", stem.substr(1) + ".json"};
    std::sort(expected.begin(), expected.end());
    EXPECT_EQ(Names(dir_), expected);
}

// a.dxf, a.json, a.json.dxf and A.JSON.json (the same name to a folder that ignores case) each
// get outputs of their own, and the user is told which were renamed.
TEST_F(Outputs, BatchGivesEveryDrawingItsOwnOutputs) {
    fs::create_directory(dir_ / "in");
    fs::copy_file(ExamplePath("plain-plate.dxf"), dir_ / "in/a.dxf");
    fs::copy_file(ExamplePath("stepped-plate.json"), dir_ / "in/a.json");
    fs::copy_file(ExamplePath("two-views.dxf"), dir_ / "in/a.json.dxf");
    fs::copy_file(ExamplePath("two-views.json"), dir_ / "in/A.JSON.json");
    VexhostResult r = RunVexhost({"batch", PathIn("in"), "--out", PathIn("out"), "-j", "2"});
    ASSERT_EQ(r.exitCode, 0) << r.err;
    EXPECT_THAT(r.err, HasSubstr("4 drawing(s), 4 done, 0 failed"));
    std::vector<std::string> expected;
    for (const char* name : {"A.JSON", "a", "a.json-2", "a.json.dxf"})
        for (const char* ext : {".dxf", ".json", ".svg"}) expected.push_back(std::string(name) + ext);
    std::sort(expected.begin(), expected.end());
    EXPECT_EQ(Names(dir_ / "out"), expected);
    // Each report is its own drawing's: the two views and the stepped plate differ.
    std::set<std::string> reports;
    for (const char* name : {"A.JSON", "a", "a.json-2", "a.json.dxf"})
        reports.insert(ReadText(dir_ / "out" / (std::string(name) + ".json")));
    EXPECT_GE(reports.size(), 3u);
    EXPECT_THAT(r.err, HasSubstr("in/a.json: written as a.json-2.*"));
    EXPECT_THAT(r.err, HasSubstr("in/a.json.dxf: written as a.json.dxf.*"));
}

// A drawing named "-x.json" reaches its run as a drawing, not as an option; a name with a
// newline and an escape sequence prints on one line, escaped.
TEST_F(Outputs, BatchTakesAnyNameAndPrintsItEscaped) {
    fs::copy_file(ExamplePath("plain-plate.json"), dir_ / "-x.json");
    std::string hostile = "bad\n\x1b]0;owned\x07.dxf";
    WriteFile(hostile, "not a drawing\n");
    fs::current_path(dir_);
    VexhostResult r = RunVexhost({"batch", "--out", PathIn("out"), "--", "-x.json", hostile});
    EXPECT_EQ(r.exitCode, 1) << r.err;
    EXPECT_THAT(r.err, HasSubstr("2 drawing(s), 1 done, 1 failed"));
    EXPECT_TRUE(fs::exists(dir_ / "out/-x.dxf"));
    EXPECT_THAT(r.err, HasSubstr("failed: bad\\n\\x1B]0;owned\\x07.dxf: "));
    EXPECT_THAT(r.err, Not(HasSubstr("\x1b")));
    EXPECT_EQ(Lines(r.err), 2u) << r.err;
}

// The DXF reader's errors quote the file's bytes; what reaches the terminal is escaped, one line.
TEST_F(Outputs, ErrorsQuotingTheFileAreEscaped) {
    std::string drawing = WriteFile("title.dxf", "0\nSECTION\n2\nENTITIES\n0\nLINE\n8\n0\n10\n\x1b]0;owned\x07\n0\nENDSEC\n0\nEOF\n");
    VexhostResult r = RunVexhost({"dimension", drawing});
    EXPECT_EQ(r.exitCode, 1);
    EXPECT_THAT(r.err, HasSubstr("title.dxf: "));
    EXPECT_THAT(r.err, Not(HasSubstr("\x1b")));
    EXPECT_THAT(r.err, Not(HasSubstr("\x07")));
    EXPECT_EQ(Lines(r.err), 1u) << r.err;
    // The command line's own complaints quote what was typed, escaped as well.
    VexhostResult usage = RunVexhost({"dimension", drawing, "--window", "\x1b]0;owned\x07"});
    EXPECT_EQ(usage.exitCode, 2);
    EXPECT_THAT(usage.err, HasSubstr("\\x1B]0;owned\\x07"));
    EXPECT_THAT(usage.err, Not(HasSubstr("\x1b")));
}

// A batch into the folder of its drawings never writes over one of them: p.dxf's report would
// be p.json, another drawing, so both keep their extension.
TEST_F(Outputs, BatchIntoItsOwnFolderKeepsEveryDrawing) {
    fs::copy_file(ExamplePath("plain-plate.dxf"), dir_ / "p.dxf");
    fs::copy_file(ExamplePath("stepped-plate.json"), dir_ / "p.json");
    VexhostResult r = RunVexhost({"batch", dir_.string(), "--out", dir_.string()});
    ASSERT_EQ(r.exitCode, 0) << r.err;
    EXPECT_EQ(ReadText(dir_ / "p.dxf"), ReadText(ExamplePath("plain-plate.dxf")));
    EXPECT_EQ(ReadText(dir_ / "p.json"), ReadText(ExamplePath("stepped-plate.json")));
    for (const char* name : {"p.dxf", "p.json"})
        for (const char* ext : {".dxf", ".svg", ".json"})
            EXPECT_TRUE(fs::exists(dir_ / (std::string(name) + ext))) << name << ext;
}
