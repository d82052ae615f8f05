// The Windows-like calls over the store: key and value naming, buffer sizes, access, handles,
// the store file chosen by the environment at each open, and first-written order.
#include "RegistryTestSupport.h"

#include <cstdlib>
#include <filesystem>
#include <unistd.h>

namespace {

using Values = std::vector<std::pair<std::wstring, std::wstring>>;

// A created key brings its parents; keys and values match regardless of case, "/" does not
// separate keys.
TEST_F(RegistryTest, CreatesParentsAndMatchesNamesWithoutCase) {
    uint32_t disposition = 0;
    HKEY key = nullptr;
    ASSERT_EQ(RegCreateKeyExW(HKEY_CURRENT_USER, kMensorKey, 0, nullptr, REG_OPTION_NON_VOLATILE,
                              KEY_ALL_ACCESS, nullptr, &key, &disposition),
              ERROR_SUCCESS);
    EXPECT_EQ(disposition, REG_CREATED_NEW_KEY);
    RegCloseKey(key);
    ASSERT_EQ(RegCreateKeyExW(HKEY_CURRENT_USER, L"software\\STRELVAX\\vex\\mensor", 0, nullptr,
                              REG_OPTION_NON_VOLATILE, KEY_ALL_ACCESS, nullptr, &key, &disposition),
              ERROR_SUCCESS);
    EXPECT_EQ(disposition, REG_OPENED_EXISTING_KEY);
    RegCloseKey(key);

    for (const wchar_t* parent : {L"SOFTWARE", L"SOFTWARE\\Strelvax", L"Software\\strelvax\\VEX"}) {
        ASSERT_EQ(RegOpenKeyExW(HKEY_CURRENT_USER, parent, 0, KEY_READ, &key), ERROR_SUCCESS) << parent;
        RegCloseKey(key);
    }
    // A key opened relative to an open key reaches the same key.
    HKEY software = nullptr;
    ASSERT_EQ(RegOpenKeyExW(HKEY_CURRENT_USER, L"SOFTWARE", 0, KEY_READ, &software), ERROR_SUCCESS);
    ASSERT_EQ(RegOpenKeyExW(software, L"Strelvax\\VEX\\Mensor", 0, KEY_READ, &key), ERROR_SUCCESS);
    RegCloseKey(key);
    RegCloseKey(software);

    EXPECT_EQ(RegOpenKeyExW(HKEY_CURRENT_USER, L"SOFTWARE/Strelvax/VEX/Mensor", 0, KEY_READ, &key),
              ERROR_FILE_NOT_FOUND);
    EXPECT_EQ(RegOpenKeyExW(HKEY_CURRENT_USER, L"SOFTWARE\\\\Strelvax", 0, KEY_READ, &key),
              ERROR_INVALID_PARAMETER);

    ASSERT_EQ(PutSz(kMensorKey, L"mDimHeight", L"8"), ERROR_SUCCESS);
    ASSERT_EQ(PutSz(kMensorKey, L"MDIMHEIGHT", L"9"), ERROR_SUCCESS);
    LSTATUS rc;
    EXPECT_EQ(GetRaw(kMensorKey, L"mdimheight", rc), Utf16Sz(L"9"));
    // One value, keeping the spelling it was first written with.
    EXPECT_EQ(vexreg::ListValues(kMensorKey).values, (Values{{L"mDimHeight", L"9"}}));
}

// The data size rules of the query: size only, a buffer too small, one exactly large enough.
TEST_F(RegistryTest, QueryReportsSizesAndRefusesSmallBuffers) {
    ASSERT_EQ(PutSz(kMensorKey, L"mLayer", L"abc"), ERROR_SUCCESS);
    HKEY key = nullptr;
    ASSERT_EQ(RegOpenKeyExW(HKEY_CURRENT_USER, kMensorKey, 0, KEY_READ, &key), ERROR_SUCCESS);

    uint32_t type = 0, size = 0;
    EXPECT_EQ(RegQueryValueExW(key, L"mLayer", nullptr, &type, nullptr, &size), ERROR_SUCCESS);
    EXPECT_EQ(type, REG_SZ);
    EXPECT_EQ(size, 8u);

    uint8_t buffer[8] = {0xAA, 0xAA, 0xAA, 0xAA, 0xAA, 0xAA, 0xAA, 0xAA};
    size = 7;
    EXPECT_EQ(RegQueryValueExW(key, L"mLayer", nullptr, nullptr, buffer, &size), ERROR_MORE_DATA);
    EXPECT_EQ(size, 8u);
    size = 8;
    EXPECT_EQ(RegQueryValueExW(key, L"mLayer", nullptr, nullptr, buffer, &size), ERROR_SUCCESS);
    EXPECT_EQ(std::string(reinterpret_cast<char*>(buffer), 8), Utf16Sz(L"abc"));

    EXPECT_EQ(RegQueryValueExW(key, L"missing", nullptr, nullptr, buffer, &size), ERROR_FILE_NOT_FOUND);
    EXPECT_EQ(RegQueryValueExW(key, L"mLayer", nullptr, nullptr, buffer, nullptr), ERROR_INVALID_PARAMETER);
    RegCloseKey(key);
}

// Reading never creates a key; a read-only handle cannot write; a closed handle is refused.
TEST_F(RegistryTest, AccessAndHandleRules) {
    HKEY key = nullptr;
    EXPECT_EQ(RegOpenKeyExW(HKEY_CURRENT_USER, kMensorKey, 0, KEY_READ, &key), ERROR_FILE_NOT_FOUND);
    EXPECT_FALSE(std::filesystem::exists(path_)) << "a read made the store file";

    ASSERT_EQ(PutSz(kMensorKey, L"Method", L"0"), ERROR_SUCCESS);
    ASSERT_EQ(RegOpenKeyExW(HKEY_CURRENT_USER, kMensorKey, 0, KEY_READ, &key), ERROR_SUCCESS);
    const std::string data = Utf16Sz(L"3");
    EXPECT_EQ(RegSetValueExW(key, L"Method", 0, REG_SZ, reinterpret_cast<const uint8_t*>(data.data()), 4),
              ERROR_ACCESS_DENIED);
    EXPECT_EQ(RegCloseKey(key), ERROR_SUCCESS);
    EXPECT_EQ(RegCloseKey(key), ERROR_INVALID_HANDLE);
    uint32_t size = 0;
    EXPECT_EQ(RegQueryValueExW(key, L"Method", nullptr, nullptr, nullptr, &size), ERROR_INVALID_HANDLE);
    LSTATUS rc;
    EXPECT_EQ(GetRaw(kMensorKey, L"Method", rc), Utf16Sz(L"0"));
}

// The store is the file VEX_REGISTRY names at the moment of each open; its directory is made.
TEST_F(RegistryTest, EachOpenFollowsTheEnvironment) {
    ASSERT_EQ(PutSz(kMensorKey, L"mLayer", L"first"), ERROR_SUCCESS);
    const auto other = std::filesystem::path(path_).parent_path() / ("sub-" + std::to_string(getpid())) / "r.db";
    setenv("VEX_REGISTRY", other.c_str(), 1);
    LSTATUS rc;
    GetRaw(kMensorKey, L"mLayer", rc);
    EXPECT_EQ(rc, ERROR_FILE_NOT_FOUND);
    ASSERT_EQ(PutSz(kMensorKey, L"mLayer", L"second"), ERROR_SUCCESS);
    EXPECT_TRUE(std::filesystem::exists(other));
    EXPECT_EQ(vexreg::StorePath(), other.string());

    setenv("VEX_REGISTRY", path_.c_str(), 1);
    EXPECT_EQ(GetRaw(kMensorKey, L"mLayer", rc), Utf16Sz(L"first"));
    RemoveStore(other.string());
    std::filesystem::remove(other.parent_path());
}

// Without VEX_REGISTRY the store lives under XDG_CONFIG_HOME, else under ~/.config.
TEST(RegistryStorePath, FallsBackToTheUsersConfigDirectory) {
    const char* saved = std::getenv("VEX_REGISTRY");
    const std::string keep = saved ? saved : "";
    const char* xdg = std::getenv("XDG_CONFIG_HOME");
    const std::string keepXdg = xdg ? xdg : "";
    const char* home = std::getenv("HOME");
    const std::string keepHome = home ? home : "";
    unsetenv("VEX_REGISTRY");
    setenv("XDG_CONFIG_HOME", "/x/config", 1);
    EXPECT_EQ(vexreg::StorePath(), "/x/config/mensor/registry.db");
    setenv("XDG_CONFIG_HOME", "relative/config", 1);  // not absolute: ignored
    setenv("HOME", "/x/home", 1);
    EXPECT_EQ(vexreg::StorePath(), "/x/home/.config/mensor/registry.db");
    unsetenv("XDG_CONFIG_HOME");
    if (!keepHome.empty()) setenv("HOME", keepHome.c_str(), 1);
    if (!keepXdg.empty()) setenv("XDG_CONFIG_HOME", keepXdg.c_str(), 1);
    if (!keep.empty()) setenv("VEX_REGISTRY", keep.c_str(), 1);
}

// Values list in the order they were first written; a rewrite keeps the place.
TEST_F(RegistryTest, ListsValuesInFirstWrittenOrder) {
    ASSERT_EQ(PutSz(kMensorKey, L"b", L"1"), ERROR_SUCCESS);
    ASSERT_EQ(PutSz(kMensorKey, L"a", L"2"), ERROR_SUCCESS);
    ASSERT_EQ(PutSz(L"SOFTWARE\\Other", L"x", L"elsewhere"), ERROR_SUCCESS);
    ASSERT_EQ(PutSz(kMensorKey, L"c", L"3"), ERROR_SUCCESS);
    ASSERT_EQ(PutSz(kMensorKey, L"b", L"4"), ERROR_SUCCESS);
    EXPECT_EQ(vexreg::ListValues(kMensorKey).values, (Values{{L"b", L"4"}, {L"a", L"2"}, {L"c", L"3"}}));

    auto missing = vexreg::ListValues(L"SOFTWARE\\Nothing");
    EXPECT_TRUE(missing.ok);
    EXPECT_TRUE(missing.values.empty());
    auto got = vexreg::GetValue(kMensorKey, L"A");
    EXPECT_TRUE(got.ok && got.found);
    EXPECT_EQ(got.text, L"2");
    EXPECT_FALSE(vexreg::GetValue(kMensorKey, L"z").found);
}

// Text through the vexhost API is UTF-16 in the store, non-BMP characters included.
TEST_F(RegistryTest, SetValueStoresUtf16Text) {
    const std::wstring text = L"치수 \U0001F600";
    ASSERT_TRUE(vexreg::SetValue(kMensorKey, L"mLayer", text).ok);
    LSTATUS rc;
    const std::string raw = GetRaw(kMensorKey, L"mLayer", rc);
    EXPECT_EQ(raw.size(), 2u * (5 + 1));  // two Hangul, a space, a surrogate pair, the NUL
    EXPECT_EQ(vexreg::GetValue(kMensorKey, L"mLayer").text, text);
}

}  // namespace
