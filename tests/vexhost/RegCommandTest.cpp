// `vexhost reg`: values listed in first-written order, read and written as UTF-8 text, and
// carried from one store to another through a .reg file; a bad import changes nothing.
#include "VexhostRunner.h"

#include "RegistryStore.h"

#include <algorithm>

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

// An export to a name of 254 bytes is written (its temporary name is short), and one that
// cannot be written says why.
TEST_F(RegCommand, ExportToLongNamesAndSaysWhyItCannot) {
    Set("Method", "2");
    std::string name = std::string(250, 'r') + ".reg";
    VexhostResult ex = RunVexhost({"reg", "export", PathIn(name)});
    ASSERT_EQ(ex.exitCode, 0) << ex.err;
    EXPECT_FALSE(ReadText(PathIn(name)).empty());
    VexhostResult missing = RunVexhost({"reg", "export", PathIn("no/such/folder.reg")});
    EXPECT_EQ(missing.exitCode, 1);
    EXPECT_NE(missing.err.find("folder.reg: No such file or directory"), std::string::npos) << missing.err;
    for (const auto& e : std::filesystem::directory_iterator(dir_))
        EXPECT_EQ(e.path().filename().string().find(".mensor-"), std::string::npos) << e.path();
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

// An import is all or nothing: a file naming another key, an option name the command does not
// know, or a value name with a control character (which no export could write back) imports
// nothing, and every fault is named on a line of its own with the file and its line.
TEST_F(RegCommand, ImportRefusesForeignKeysAndUnknownNames) {
    Set("Method", "1");
    const std::string before = RegList();
    const std::string head = "Windows Registry Editor Version 5.00\r\n\r\n";
    const std::string mensor = "[HKEY_CURRENT_USER\\SOFTWARE\\Strelvax\\VEX\\Mensor]\r\n";
    struct Case {
        const char* file;
        std::string text;
        std::vector<std::string> faults;  // each expected on stderr
    };
    const Case cases[] = {
        {"foreign.reg", head + "[HKEY_CURRENT_USER\\Software\\Other]\r\n\"Method\"=\"3\"\r\n",
         {"line 3: key HKEY_CURRENT_USER\\Software\\Other is not the settings key"}},
        {"unknown.reg", head + mensor + "\"Method\"=\"3\"\r\n\"mNoSuchOption\"=\"1\"\r\n\"Colour\"=\"red\"\r\n",
         {"line 5: unknown setting \"mNoSuchOption\"", "line 6: unknown setting \"Colour\""}},
        {"both.reg", head + mensor + "\"Method\"=\"2\"\r\n[HKEY_CURRENT_USER\\SOFTWARE\\Strelvax\\VEX\\Other]\r\n",
         {"line 5: key HKEY_CURRENT_USER\\SOFTWARE\\Strelvax\\VEX\\Other"}},
        {"control.reg", head + mensor + "\"Method\"=\"3\"\r\n\"Met\x01hod\"=\"1\"\r\n",
         {"line 5: value name holds a control character"}},
        {"nul.reg", head + mensor + std::string("\"Me\0thod\"=\"1\"\r\n", 15), {"line 4: value name holds a control"}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.file);
        VexhostResult r = RunVexhost({"reg", "import", WriteFile(c.file, c.text)});
        EXPECT_EQ(r.exitCode, 1);
        for (const auto& fault : c.faults) EXPECT_NE(r.err.find(std::string(c.file) + ": " + fault), std::string::npos) << r.err;
        EXPECT_NE(r.err.find("nothing was imported"), std::string::npos) << r.err;
        EXPECT_EQ(std::count(r.err.begin(), r.err.end(), '\n'), static_cast<long>(c.faults.size() + 1)) << r.err;
        EXPECT_EQ(RegList(), before);
    }
    // The key's name is compared as the registry compares it, without regard to case.
    VexhostResult ok = RunVexhost(
        {"reg", "import", WriteFile("case.reg", head + "[hkey_current_user\\software\\strelvax\\vex\\MENSOR]\r\n\"method\"=\"3\"\r\n")});
    EXPECT_EQ(ok.exitCode, 0) << ok.err;
    EXPECT_EQ(RegList(), "Method=3\n");
}

// A stray value name with a control character, left by an older import, stops `reg export`
// with the way out, and `reg delete --escaped` removes it; delete also removes a plain value
// and fails on one that is not there.
TEST_F(RegCommand, DeleteRemovesStrayNames) {
    Set("Method", "2");
    Set("mLayer", "5");
    ASSERT_TRUE(vexreg::SetValue(L"SOFTWARE\\Strelvax\\VEX\\Mensor", std::wstring(L"bad\x01na\0me", 9), L"x").ok);
    VexhostResult ex = RunVexhost({"reg", "export", PathIn("out.reg")});
    EXPECT_EQ(ex.exitCode, 1);
    EXPECT_NE(ex.err.find("vexhost reg delete --escaped 'bad\\x01na\\x00me'"), std::string::npos) << ex.err;

    VexhostResult del = RunVexhost({"reg", "delete", "--escaped", "bad\\x01na\\x00me"});
    EXPECT_EQ(del.exitCode, 0) << del.err;
    EXPECT_EQ(RegList(), "Method=2\nmLayer=5\n");
    EXPECT_EQ(RunVexhost({"reg", "export", PathIn("out.reg")}).exitCode, 0);

    EXPECT_EQ(RunVexhost({"reg", "delete", "mlayer"}).exitCode, 0);
    EXPECT_EQ(RegList(), "Method=2\n");
    VexhostResult missing = RunVexhost({"reg", "delete", "mLayer"});
    EXPECT_EQ(missing.exitCode, 1);
    EXPECT_NE(missing.err.find("mLayer: no such value"), std::string::npos) << missing.err;
    EXPECT_EQ(RunVexhost({"reg", "delete", "--escaped", "bad\\q"}).exitCode, 1);
}

// A store that exists but cannot be read (a file that is no store, a directory) is not taken
// for the defaults: dimension stops and says which store and why, unless --default-settings
// asks for the defaults, when the report's notes say so; reg names the same cause.
TEST_F(RegCommand, AnUnreadableStoreIsToldNotTakenForTheDefaults) {
    WriteFile("garbage.db", std::string(4096, 'x'));
    std::filesystem::create_directory(PathIn("folder.db"));
    const std::string plate = ExamplePath("plain-plate.json");
    const std::string before = getenv("VEX_REGISTRY");
    for (const char* store : {"garbage.db", "folder.db"}) {
        setenv("VEX_REGISTRY", PathIn(store).c_str(), 1);
        const std::string cause = std::string(store) == "garbage.db" ? "is not a registry store" : "it is a directory";
        VexhostResult refused = RunVexhost({"dimension", plate, "--report", PathIn("r.json")});
        EXPECT_EQ(refused.exitCode, 1) << store;
        EXPECT_NE(refused.err.find(PathIn(store)), std::string::npos) << refused.err;
        EXPECT_NE(refused.err.find(cause), std::string::npos) << refused.err;
        EXPECT_FALSE(std::filesystem::exists(PathIn("r.json")));

        VexhostResult asked = RunVexhost({"dimension", plate, "--default-settings", "--set", "m_DecimalPlace=3"});
        ASSERT_EQ(asked.exitCode, 0) << asked.err;
        nlohmann::json report = nlohmann::json::parse(asked.out);
        bool noted = false;
        for (const auto& note : report["notes"])
            noted = noted || (note["code"] == "settings-store-unreadable" &&
                              note["text"].get<std::string>().find(cause) != std::string::npos);
        EXPECT_TRUE(noted) << report["notes"].dump();
        EXPECT_EQ(report["dimensions"][0]["decimals"], 3);

        for (std::vector<std::string> args : {std::vector<std::string>{"reg", "list"},
                                              std::vector<std::string>{"reg", "get", "Method"},
                                              std::vector<std::string>{"reg", "set", "Method", "1"}}) {
            VexhostResult reg = RunVexhost(args);
            EXPECT_EQ(reg.exitCode, 1) << args[1];
            EXPECT_NE(reg.err.find(cause), std::string::npos) << args[1] << ": " << reg.err;
            EXPECT_EQ(reg.err.find("not an error"), std::string::npos) << reg.err;
        }
    }
    setenv("VEX_REGISTRY", before.c_str(), 1);
    // The store that can be read is read, with --default-settings not at all.
    ASSERT_EQ(RunVexhost({"reg", "set", "m_DecimalPlace", "4"}).exitCode, 0);
    nlohmann::json stored = Dimension({plate});
    EXPECT_EQ(stored["dimensions"][0]["decimals"], 4);
    nlohmann::json defaults = Dimension({plate, "--default-settings"});
    EXPECT_EQ(defaults["dimensions"][0]["decimals"], 2);
}
