// `vexhost reg`: values listed in first-written order, read and written as UTF-8 text, and
// carried from one store to another through a .reg file; a bad import changes nothing.
#include "VexhostRunner.h"

#include "RegistryStore.h"

namespace {

class RegCommand : public VexhostTest {
protected:
    void Set(const std::string& name, const std::string& text) {
        VexhostResult r = RunVexhost({"reg", "set", name, text});
        ASSERT_EQ(r.exitCode, 0) << r.err;
    }
};

}  // namespace

// list shows NAME=TEXT in the order values were first written, not by name; a rewrite keeps
// the place; get shows the text alone; an empty store lists nothing.
TEST_F(RegCommand, ListKeepsFirstWrittenOrder) {
    EXPECT_EQ(RegList(), "");
    Set("mLayer", "12");
    Set("Method", "3");
    Set("mDimHeight", "8.5 mm");
    Set("mLayer", "층 3");
    EXPECT_EQ(RegList(), "mLayer=층 3\nMethod=3\nmDimHeight=8.5 mm\n");
    VexhostResult get = RunVexhost({"reg", "get", "mLayer"});
    EXPECT_EQ(get.exitCode, 0);
    EXPECT_EQ(get.out, "층 3\n");
    vexreg::ValueText stored = vexreg::GetValue(L"SOFTWARE\\Strelvax\\VEX\\Mensor", L"mLayer");
    EXPECT_TRUE(stored.found);
    EXPECT_EQ(stored.text, L"층 3");
}

// A value that is not there is a failure of get (exit 1); an empty text is a value.
TEST_F(RegCommand, GetOfMissingValueFails) {
    VexhostResult r = RunVexhost({"reg", "get", "mIsHoleDim"});
    EXPECT_EQ(r.exitCode, 1);
    EXPECT_NE(r.err.find("mIsHoleDim"), std::string::npos) << r.err;
    Set("mIsHoleDim", "");
    r = RunVexhost({"reg", "get", "mIsHoleDim"});
    EXPECT_EQ(r.exitCode, 0) << r.err;
    EXPECT_EQ(r.out, "\n");
}

// Export then import into an empty store gives the same values in the same order.
TEST_F(RegCommand, ExportImportRoundTrip) {
    Set("Method", "2");
    Set("mLayer", "도면층");
    Set("mIsCurLayer", "0");
    std::string before = RegList();
    std::string file = PathIn("settings.reg");
    VexhostResult ex = RunVexhost({"reg", "export", file});
    ASSERT_EQ(ex.exitCode, 0) << ex.err;

    UseNewRegistry();
    EXPECT_EQ(RegList(), "");
    VexhostResult im = RunVexhost({"reg", "import", file});
    ASSERT_EQ(im.exitCode, 0) << im.err;
    EXPECT_EQ(RegList(), before);
}

// A file that is not a .reg export is refused with exit 1 and a reason, and the store keeps
// every value it had.
TEST_F(RegCommand, ImportOfNonRegFileChangesNothing) {
    Set("Method", "1");
    std::string before = RegList();
    const std::pair<const char*, const char*> files[] = {
        {"scene.json", "{\"segments\": []}"},
        {"half.reg", "Windows Registry Editor Version 5.00\r\n\r\n"
                     "[HKEY_CURRENT_USER\\SOFTWARE\\Strelvax\\VEX\\Mensor]\r\n"
                     "\"Method\"=\"3\"\r\n\"mLayer\"=unquoted\r\n"},
    };
    for (const auto& [name, text] : files) {
        SCOPED_TRACE(name);
        VexhostResult r = RunVexhost({"reg", "import", WriteFile(name, text)});
        EXPECT_EQ(r.exitCode, 1);
        EXPECT_NE(r.err.find(name), std::string::npos) << r.err;
        EXPECT_EQ(RegList(), before);
    }
    VexhostResult missing = RunVexhost({"reg", "import", PathIn("absent.reg")});
    EXPECT_EQ(missing.exitCode, 1);
    EXPECT_EQ(RegList(), before);
}
