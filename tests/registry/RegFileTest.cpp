// .reg export and import: the Registry Editor 5.00 text form, a round trip of awkward texts,
// other encodings accepted, and files that are not .reg exports refused without any change.
#include "RegistryTestSupport.h"

namespace {

using Values = std::vector<std::pair<std::wstring, std::wstring>>;

std::string RegPath(const std::string& store, const char* name) { return store + "." + name + ".reg"; }

// UTF-16LE without a NUL, to look for lines inside an exported file.
std::string Utf16(const std::wstring& text) {
    std::string out = Utf16Sz(text);
    return out.substr(0, out.size() - 2);
}

class RegFileTest : public RegistryTest {
protected:
    void TearDown() override {
        std::error_code ec;
        for (const auto& f : files_) std::filesystem::remove(f, ec);
        RegistryTest::TearDown();
    }
    std::string File(const char* name) {
        files_.push_back(RegPath(path_, name));
        return files_.back();
    }
    std::vector<std::string> files_;
};

// Korean, quotes, backslashes, an empty text and a line break come back exactly, in order.
TEST_F(RegFileTest, ExportImportRoundTrip) {
    const Values values = {
        {L"Method", L"3"},
        {L"mLayer", L"레이어 \"7\" C:\\dims\\"},
        {L"빈값", L""},
        {L"two\"lines", L"first\r\nsecond"},
        {L"mDimHeight", L"8.5 mm"},
    };
    for (const auto& [name, text] : values) ASSERT_TRUE(vexreg::SetValue(kMensorKey, name, text).ok);
    const std::string file = File("export");
    auto exported = vexreg::ExportRegFile(kMensorKey, file);
    ASSERT_TRUE(exported.ok) << exported.message;

    const std::string bytes = FileBytes(file);
    ASSERT_GE(bytes.size(), 2u);
    EXPECT_EQ(bytes.substr(0, 2), "\xFF\xFE");
    EXPECT_EQ(bytes.find(Utf16(L"Windows Registry Editor Version 5.00\r\n\r\n"
                               L"[HKEY_CURRENT_USER\\SOFTWARE\\Strelvax\\VEX\\Mensor]\r\n"
                               L"\"Method\"=\"3\"\r\n")),
              2u);
    EXPECT_NE(bytes.find(Utf16(L"\r\n\"mLayer\"=\"레이어 \\\"7\\\" C:\\\\dims\\\\\"\r\n")), std::string::npos);
    EXPECT_NE(bytes.find(Utf16(L"\r\n\"two\\\"lines\"=hex(1):")), std::string::npos);
    EXPECT_EQ(bytes.substr(bytes.size() - 8), Utf16(L"\r\n\r\n"));

    RemoveStore(path_);
    auto imported = vexreg::ImportRegFile(file);
    ASSERT_TRUE(imported.ok) << imported.message;
    EXPECT_EQ(vexreg::ListValues(kMensorKey).values, values);
}

// UTF-8 without a BOM, LF line ends, comments, blank lines and "@" for the unnamed value.
TEST_F(RegFileTest, ImportAcceptsUtf8AndLf) {
    const std::string file = File("utf8");
    WriteBytes(file,
               "Windows Registry Editor Version 5.00\n\n"
               "; written by hand\n"
               "[HKEY_CURRENT_USER\\SOFTWARE\\Strelvax\\VEX\\Mensor]\n"
               "\"mLayer\"=\"\xEB\xA0\x88\xEC\x9D\xB4\xEC\x96\xB4\"\n"
               "\"Method\" = \"2\"\n"
               "@=\"unnamed\"\n");
    auto imported = vexreg::ImportRegFile(file);
    ASSERT_TRUE(imported.ok) << imported.message;
    EXPECT_EQ(vexreg::ListValues(kMensorKey).values,
              (Values{{L"mLayer", L"레이어"}, {L"Method", L"2"}, {L"", L"unnamed"}}));
}

// A file that is not such a file changes nothing, even when its first lines were good, and
// the reason names the line.
TEST_F(RegFileTest, RejectedImportChangesNothing) {
    ASSERT_TRUE(vexreg::SetValue(kMensorKey, L"Method", L"1").ok);
    const std::string storeBefore = StoreBytes(path_);
    const std::string head =
        "Windows Registry Editor Version 5.00\r\n\r\n[HKEY_CURRENT_USER\\SOFTWARE\\Strelvax\\VEX\\Mensor]\r\n"
        "\"Method\"=\"3\"\r\n";
    struct Case {
        std::string content;
        std::string reason;
    };
    const Case cases[] = {
        {"REGEDIT4\r\n\r\n", "line 1: expected \"Windows Registry Editor Version 5.00\""},
        {"", "line 1:"},
        {head + "Method=3\r\n", "line 5: expected \"name\"=\"text\""},
        {head + "\"mLayer\"=\"7\r\n", "line 5: expected \"name\"=\"text\""},
        {head + "\"mLayer\"=\"7\" trailing\r\n", "line 5: expected \"name\"=\"text\""},
        {head + "\"mLayer\"=\"a\\tb\"\r\n", "line 5: expected \"name\"=\"text\""},
        {head + "\"mDimGap\"=dword:00000006\r\n", "line 5: value \"mDimGap\" is not a string"},
        {head + "\"mDimGap\"=hex(2):36,00,00,00\r\n", "line 5: value \"mDimGap\" is not a string"},
        {head + "\"mDimGap\"=-\r\n", "line 5: deleting values"},
        {head + "[HKEY_LOCAL_MACHINE\\SOFTWARE\\x]\r\n", "line 5: only keys under HKEY_CURRENT_USER"},
        {head + "[-HKEY_CURRENT_USER\\SOFTWARE\\x]\r\n", "line 5: deleting keys"},
        {head + "[HKEY_CURRENT_USER\\SOFTWARE\r\n", "line 5: expected \"[key]\""},
        {"Windows Registry Editor Version 5.00\r\n\r\n\"Method\"=\"3\"\r\n", "line 3: value outside"},
    };
    const std::string file = File("bad");
    for (const Case& c : cases) {
        SCOPED_TRACE(c.content);
        WriteBytes(file, c.content);
        auto imported = vexreg::ImportRegFile(file);
        EXPECT_FALSE(imported.ok);
        EXPECT_NE(imported.message.find(c.reason), std::string::npos) << imported.message;
        EXPECT_EQ(StoreBytes(path_), storeBefore);
        EXPECT_EQ(vexreg::GetValue(kMensorKey, L"Method").text, L"1");
    }
    EXPECT_FALSE(vexreg::ImportRegFile(path_ + ".absent.reg").ok);
}

// Export replaces an older file whole and reports a place it cannot write.
TEST_F(RegFileTest, ExportReplacesTheFileAndReportsFailures) {
    ASSERT_TRUE(vexreg::SetValue(kMensorKey, L"Method", L"1").ok);
    const std::string file = File("replace");
    WriteBytes(file, std::string(10000, 'x'));
    ASSERT_TRUE(vexreg::ExportRegFile(kMensorKey, file).ok);
    EXPECT_LT(FileBytes(file).size(), 1000u);
    EXPECT_FALSE(vexreg::ExportRegFile(kMensorKey, "/nonexistent-dir/out.reg").ok);
}

}  // namespace
