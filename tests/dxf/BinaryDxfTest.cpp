// Binary DXF: read as its ASCII text, written back in binary. The same drawing saved by ezdxf as
// ASCII and as binary (R12's one-byte group codes and the two-byte codes from R13 on) gives the
// same report and picture; the binary output keeps the input's groups byte for byte, and ezdxf
// reads in it what it reads in the ASCII output.
#include "DxfTestSupport.h"

#include "drawingio/BinaryDxf.h"
#include "drawingio/DxfWriter.h"

#include <gmock/gmock.h>
#include <nlohmann/json.hpp>

#include <array>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <sys/wait.h>

using ::testing::HasSubstr;
namespace fs = std::filesystem;

namespace {

const std::string kSignature("AutoCAD Binary DXF\r\n\x1a\0", 22);

std::string ReadAll(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    std::ostringstream s;
    s << in.rdbuf();
    return s.str();
}

std::string Binary(const std::string& ascii, bool oneByteCodes) {
    return drawingio::BinaryFromAsciiDxf({ascii}, drawingio::BinaryDxfForm{oneByteCodes});
}

}  // namespace

// Each value type takes its binary form from its group code, in both code widths, and reads
// back to the same text. (A file opens with 0 SECTION, whose first bytes tell the code width.)
TEST(BinaryDxf, EncodesEachValueByItsGroupCode) {
    struct Case {
        const char* group;       // one ASCII group
        std::string twoBytes;    // its binary form with two-byte codes
        std::string oneByte;     // and with R12's one-byte codes
    };
    using namespace std::string_literals;
    const Case cases[] = {
        {"  0\nLINE\n", "\0\0LINE\0"s, "\0LINE\0"s},
        {" 70\n-2\n", "\x46\0\xFE\xFF"s, "\x46\xFE\xFF"s},
        {" 10\n1.5\n", "\x0A\0\0\0\0\0\0\0\xF8\x3F"s, "\x0A\0\0\0\0\0\0\xF8\x3F"s},
        {" 20\n-0\n", "\x14\0\0\0\0\0\0\0\0\x80"s, "\x14\0\0\0\0\0\0\0\x80"s},
        {" 90\n65536\n", "\x5A\0\0\0\x01\0"s, "\x5A\0\0\x01\0"s},
        {"160\n-1\n", "\xA0\0\xFF\xFF\xFF\xFF\xFF\xFF\xFF\xFF"s, "\xA0\xFF\xFF\xFF\xFF\xFF\xFF\xFF\xFF"s},
        {"290\n1\n", "\x22\x01\x01"s, "\xFF\x22\x01\x01"s},
        {"310\n0A0B\n", "\x36\x01\x02\x0A\x0B"s, "\xFF\x36\x01\x02\x0A\x0B"s},
        {"1001\nMENSOR\n", "\xE9\x03MENSOR\0"s, "\xFF\xE9\x03MENSOR\0"s},
        {"1071\n7\n", "\x2F\x04\x07\0\0\0"s, "\xFF\x2F\x04\x07\0\0\0"s},
        {"  1\n\xD0\xF3\n", "\x01\0\xD0\xF3\0"s, "\x01\xD0\xF3\0"s},
    };
    for (const Case& c : cases) {
        for (bool one : {false, true}) {
            SCOPED_TRACE(std::string(c.group) + (one ? " (one-byte codes)" : ""));
            const std::string binary = Binary(std::string("  0\nSECTION\n") + c.group, one);
            EXPECT_EQ(binary, kSignature + (one ? "\0SECTION\0"s : "\0\0SECTION\0"s) + (one ? c.oneByte : c.twoBytes));
            drawingio::AsciiOfBinary back;
            std::string error;
            ASSERT_TRUE(drawingio::AsciiFromBinaryDxf(binary, back, error)) << error;
            EXPECT_EQ(back.text, std::string("  0\nSECTION\n") + c.group);
        }
    }
}

// The files ezdxf saved in binary come back byte for byte through their ASCII text: every double,
// handle, text in cp1251 and flag reads back to what the file holds.
TEST(BinaryDxf, FilesComeBackByteForByteThroughTheirText) {
    for (const char* name : {"cyrillic-plate-r12-binary.dxf", "cyrillic-plate-binary.dxf"}) {
        SCOPED_TRACE(name);
        const std::string data = ReadAll(SourcePath(std::string("tests/dxf/fixtures/") + name));
        ASSERT_EQ(data.substr(0, 22), kSignature);
        drawingio::AsciiOfBinary ascii;
        std::string error;
        ASSERT_TRUE(drawingio::AsciiFromBinaryDxf(data, ascii, error)) << error;
        EXPECT_EQ(ascii.form.oneByteCodes, std::string(name).find("r12") != std::string::npos);
        EXPECT_EQ(drawingio::BinaryFromAsciiDxf({ascii.text}, ascii.form), data);
    }
}

// A binary file cut short or broken in a group names the byte; a value the reader refuses names
// the line of the ASCII text and the byte of the group in the file.
TEST(BinaryDxf, RefusesABrokenFileNamingTheByte) {
    const std::string whole = Binary(R12Drawing(LineEntity(0, 0, 10, 0)), false);
    const std::string nan = Binary(R12Drawing("  0\nLINE\n  8\n0\n 10\nnan\n 20\n0\n 11\n1\n 21\n1\n"), false);
    // Where the NaN's group starts: after "0 LINE" and "8 0" of the last entity.
    const size_t lastLine = nan.rfind(std::string("\0\0LINE\0", 7));
    const size_t nanGroup = lastLine + 7 + 4;
    const struct {
        const char* what;
        std::string data;
        std::string message;
    } cases[] = {
        {"cut inside a double", whole.substr(0, whole.rfind(std::string("\x15\0", 2)) + 5),
         "the file ends inside a group (truncated)"},
        {"text without its end", kSignature + std::string("\0\0SECTION", 9), "byte 22: the file ends inside a group"},
        {"signature cut short", kSignature.substr(0, 20), "not a binary DXF file"},
        {"a value that is no number", nan, "(byte " + std::to_string(nanGroup) + "): number expected for group 10"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        drawingio::DxfDrawing d;
        std::string error;
        EXPECT_FALSE(drawingio::ReadDxfText(c.data, "part.dxf", d, error));
        EXPECT_THAT(error, HasSubstr("part.dxf: "));
        EXPECT_THAT(error, HasSubstr(c.message));
    }
}

// A text value holding a line break, which an ASCII value cannot hold, is read with a blank
// in its place and a note.
TEST(BinaryDxf, ReadsALineBreakInATextAsABlank) {
    std::string data = Binary(R12Drawing(LineEntity(0, 0, 10, 0) + "  0\nTEXT\n  8\n0\n 10\n0\n 20\n0\n 40\n2.5\n  1\nA#B\n"), false);
    data[data.find("A#B") + 1] = '\n';
    drawingio::DxfDrawing d;
    std::string error;
    ASSERT_TRUE(drawingio::ReadDxfText(data, "part.dxf", d, error)) << error;
    ASSERT_FALSE(d.notes.empty());
    EXPECT_EQ(d.notes.back().code, "text-line-break");
    EXPECT_NE(std::find(d.texts.begin(), d.texts.end(), "A B"), d.texts.end());
}

#ifdef VEXHOST_PATH

namespace {

struct VexhostRun {
    int code = -1;
    std::string report, svg, dxf;
};

// vexhost dimension on NAME.dxf in its own folder, so that the report names the same file: the
// report and the picture of a run, and the DXF of a second run (whose writer notes the report
// of the first does not hold).
VexhostRun Dimension(const std::string& source, const std::string& name) {
    const fs::path dir = fs::path(TempPath("x")).parent_path();
    fs::copy_file(source, dir / (name + ".dxf"));
    const std::string run = "cd '" + dir.string() + "' && VEX_REGISTRY=reg.db '" + VEXHOST_PATH + "' dimension " +
                            name + ".dxf ";
    VexhostRun r;
    int status = std::system((run + "--report r.json --svg p.svg 2>/dev/null").c_str());
    r.code = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    status = std::system((run + "-o out.dxf 2>/dev/null >/dev/null").c_str());
    if (!WIFEXITED(status) || WEXITSTATUS(status) != 0) r.code = -1;
    r.report = ReadAll((dir / "r.json").string());
    r.svg = ReadAll((dir / "p.svg").string());
    r.dxf = (dir / "out.dxf").string();
    return r;
}

}  // namespace

// The same drawing as ASCII and as binary gives the same report and picture byte for byte, its
// lines named alike; the binary one is written back in binary, its own groups first as they were,
// and ezdxf finds in it what it finds in the ASCII output.
TEST(BinaryDxf, GivesTheResultOfTheAsciiFormAndWritesBinary) {
    for (const char* name : {"cyrillic-plate-r12", "cyrillic-plate"}) {
        SCOPED_TRACE(name);
        const std::string fixtures = SourcePath("tests/dxf/fixtures/");
        const VexhostRun ascii = Dimension(fixtures + name + ".dxf", name);
        const VexhostRun binary = Dimension(fixtures + name + "-binary.dxf", name);
        ASSERT_EQ(ascii.code, 0);
        ASSERT_EQ(binary.code, 0);
        EXPECT_EQ(binary.report, ascii.report);
        EXPECT_EQ(binary.svg, ascii.svg);
        EXPECT_THAT(ascii.report, HasSubstr("\"kind\": \"hole\""));

        const std::string in = ReadAll(fixtures + name + "-binary.dxf");
        const std::string out = ReadAll(binary.dxf);
        ASSERT_EQ(out.substr(0, 22), kSignature);
        // Up to the first place the writer changed ($HANDSEED, or the first table that grows),
        // the output is the input.
        const size_t handseed = in.find("$HANDSEED");
        ASSERT_NE(handseed, std::string::npos);
        EXPECT_EQ(out.substr(0, handseed), in.substr(0, handseed));

        std::string seenAscii, seenBinary;
        ASSERT_EQ(RunPython(SourcePath("tests/dxf/read_with_ezdxf.py"), {ascii.dxf}, seenAscii), 0) << seenAscii;
        ASSERT_EQ(RunPython(SourcePath("tests/dxf/read_with_ezdxf.py"), {binary.dxf}, seenBinary), 0) << seenBinary;
        nlohmann::json a = nlohmann::json::parse(seenAscii), b = nlohmann::json::parse(seenBinary);
        EXPECT_EQ(b["errors"], 0);
        for (const char* field : {"version", "dimensions", "leaders", "texts", "mtexts", "entities", "handseed"})
            EXPECT_EQ(b[field], a[field]) << field;
    }
}

#endif
