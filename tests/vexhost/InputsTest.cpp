// What vexhost reads: only regular files, never more than the input limit, every error naming
// the file; a pipe without a writer or a device behind a drawing's name ends at once.
#include "VexhostRunner.h"

#include <gmock/gmock.h>

#include <fstream>
#include <sys/stat.h>

using ::testing::HasSubstr;
namespace fs = std::filesystem;

class Inputs : public VexhostTest {};

TEST_F(Inputs, OnlyRegularFilesWithinTheLimitAreRead) {
    ASSERT_EQ(mkfifo(PathIn("pipe.dxf").c_str(), 0600), 0);
    ASSERT_EQ(mkfifo(PathIn("pipe.json").c_str(), 0600), 0);
    ASSERT_EQ(mkfifo(PathIn("pipe.reg").c_str(), 0600), 0);
    fs::create_symlink("/dev/zero", PathIn("zero.dxf"));
    fs::create_symlink("/dev/zero", PathIn("zero.json"));
    fs::create_directory(PathIn("folder.json"));
    // A drawing of a little over 1 MiB: a comment group repeated before the real drawing.
    std::string big;
    while (big.size() <= (1u << 20)) big += "999\npadding padding padding padding padding padding\n";
    big += ReadText(ExamplePath("plain-plate.dxf"));
    WriteFile("big.dxf", big);
    const struct {
        std::vector<std::string> args;
        std::string says;
    } cases[] = {
        {{"dimension", PathIn("pipe.dxf")}, PathIn("pipe.dxf") + ": cannot be read (a pipe, not a regular file)"},
        {{"dimension", PathIn("pipe.json")}, PathIn("pipe.json") + ": cannot be read (a pipe"},
        {{"dimension", PathIn("zero.dxf")}, PathIn("zero.dxf") + ": cannot be read (a character device"},
        {{"dimension", PathIn("zero.json")}, PathIn("zero.json") + ": cannot be read (a character device"},
        {{"dimension", PathIn("folder.json")}, PathIn("folder.json") + ": cannot be read (Is a directory)"},
        {{"dimension", PathIn("big.dxf"), "--max-input-mib", "1"},
         PathIn("big.dxf") + ": is larger than the input limit of 1 MiB (--max-input-mib)"},
        {{"reg", "import", PathIn("zero.dxf")}, PathIn("zero.dxf") + ": cannot be read (a character device"},
        {{"reg", "import", PathIn("pipe.reg")}, PathIn("pipe.reg") + ": cannot be read (a pipe"},
        {{"reg", "import", PathIn("big.dxf"), "--max-input-mib", "1"}, "larger than the input limit of 1 MiB"},
    };
    for (const auto& c : cases) {
        VexhostResult r = RunVexhost(c.args);
        EXPECT_EQ(r.exitCode, 1) << c.args[1] << " " << c.args.back() << "\n" << r.err;
        EXPECT_THAT(r.err, HasSubstr(c.says)) << c.args.back();
    }
    VexhostResult ok = RunVexhost({"dimension", PathIn("big.dxf"), "--max-input-mib", "2"});
    EXPECT_EQ(ok.exitCode, 0) << ok.err;
}
