// The options in the registry: the first load writes every default in load order, each kind's
// text converts as the option texts always have, the 126-character read limit, "/" paths,
// existing values left alone, and a store that is not a registry giving the defaults.
#include "settings/DimSettings.h"
#include "settings/SettingsStore.h"
#include "support/HostFixture.h"

#include "RegistryStore.h"

#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <limits>

namespace {

constexpr const wchar_t* kKey = L"SOFTWARE\\Strelvax\\VEX\\Mensor";
using Values = std::vector<std::pair<std::wstring, std::wstring>>;

// Every value name and default text, in load order.
Values DefaultTexts() {
    return {
#define MENSOR_SETTING(kind, name, text) {L"" #name, text},
#include "settings/SettingsFields.def"
#undef MENSOR_SETTING
    };
}

// The names of the fields in which two records differ.
std::vector<std::string> DifferingFields(const DimSettings& a, const DimSettings& b) {
    std::vector<std::string> names;
#define MENSOR_SETTING(kind, name, text) \
    if (!(a.name == b.name)) names.push_back(#name);
#include "settings/SettingsFields.def"
#undef MENSOR_SETTING
    return names;
}

std::string FileBytes(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return std::string((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
}

// The store file with its write-ahead log, where a write shows before it reaches the file.
std::string StoreBytes(const std::string& path) { return FileBytes(path) + "|wal|" + FileBytes(path + "-wal"); }

class SettingsStoreTest : public ::testing::Test {
protected:
    void SetUp() override {
        path_ = UsePrivateRegistry();
        gDimSettings = DimSettings{};
    }
    void TearDown() override {
        EXPECT_EQ(vexreg::OpenKeyCount(), 0) << "a registry key was left open";
        std::error_code ec;
        for (const char* suffix : {"", "-wal", "-shm"}) std::filesystem::remove(path_ + suffix, ec);
    }
    static void Store(const std::wstring& name, const std::wstring& text) {
        ASSERT_TRUE(SetSetting(kSettingsSubKey, name, text));
    }
    std::string path_;
};

// The first load on an empty store creates the key and writes all defaults in load order.
TEST_F(SettingsStoreTest, FirstLoadWritesEveryDefaultInOrder) {
    LoadSettings();
    auto list = vexreg::ListValues(kKey);
    ASSERT_TRUE(list.ok) << list.message;
    EXPECT_EQ(list.values.size(), static_cast<size_t>(kSettingsValueCount));
    EXPECT_EQ(list.values, DefaultTexts());
    EXPECT_EQ(gDimSettings.Method, 1);
    EXPECT_EQ(gDimSettings.mDimHeight, 8.0);
    EXPECT_EQ(gDimSettings.mLayer, L"7");

    DimSettings defaults = gDimSettings;
    SetDefaultSettings();
    EXPECT_EQ(DifferingFields(gDimSettings, defaults), std::vector<std::string>{});
}

// Each kind's conversion of the stored text, one row per case.
TEST_F(SettingsStoreTest, ConvertsStoredTextsByKind) {
    using S = const DimSettings&;
    struct Case {
        const wchar_t* name;
        const wchar_t* text;
        std::function<double(S)> field;
        double expected;
    };
    const auto method = [](S s) { return double(s.Method); };
    const auto front = [](S s) { return double(s.m_ProjFrontSide); };
    const auto right = [](S s) { return double(s.m_ProjRightSide); };
    const auto hole = [](S s) { return double(s.mIsHoleDim); };
    const auto curLayer = [](S s) { return double(s.mIsCurLayer); };
    const auto origin = [](S s) { return double(s.mIsMethod4OriginPt); };
    const auto height = [](S s) { return s.mDimHeight; };
    const auto decimals = [](S s) { return double(s.m_DecimalPlace); };
    const double kMax = std::numeric_limits<int32_t>::max(), kMin = std::numeric_limits<int32_t>::min();
    const Case cases[] = {
        {L"Method", L"3", method, 4},
        {L"Method", L"0", method, 1},
        {L"Method", L"word", method, 1},
        {L"Method", L"-1", method, 0},
        {L"Method", L"7", method, 8},
        {L"Method", L"  2", method, 3},
        {L"Method", L"2147483647", method, kMax},  // no overflow past the largest integer
        {L"m_ProjFrontSide", L"0", front, 1},
        {L"m_ProjFrontSide", L"1", front, 0},
        {L"m_ProjFrontSide", L"", front, 0},
        {L"m_ProjFrontSide", L" 0", front, 0},
        {L"m_ProjFrontSide", L"00", front, 0},
        {L"m_ProjRightSide", L"0", right, 1},
        {L"m_ProjRightSide", L"2", right, 0},
        {L"mIsHoleDim", L"1", hole, 1},
        {L"mIsHoleDim", L"yes", hole, 0},
        {L"mIsHoleDim", L" 1", hole, 0},
        {L"mIsHoleDim", L"1 ", hole, 0},
        {L"mIsHoleDim", L"01", hole, 0},
        {L"mIsHoleDim", L"2", hole, 0},
        {L"mIsCurLayer", L"1", curLayer, 1},
        {L"mIsCurLayer", L"0", curLayer, 0},
        {L"mIsCurLayer", L"true", curLayer, 0},
        {L"mIsMethod4OriginPt", L"1", origin, 1},
        {L"mIsMethod4OriginPt", L"", origin, 0},
        {L"mDimHeight", L"8.5mm", height, 8.5},
        {L"mDimHeight", L"mm", height, 0},
        {L"mDimHeight", L" -2.5e1x", height, -25},
        {L"mDimHeight", L".5", height, 0.5},
        {L"mDimHeight", L"7.", height, 7},
        {L"mDimHeight", L"1e", height, 1},
        {L"mDimHeight", L"0x10", height, 0},
        {L"mDimHeight", L"inf", height, 0},
        {L"mDimHeight", L"1e999", height, 8},  // beyond any drawing: the default
        {L"mDimHeight", L"1e300", height, 8},
        {L"mDimHeight", L"-1e7", height, 8},
        {L"mDimHeight", L"1e6", height, 1e6},
        {L"m_DecimalPlace", L"+3", decimals, 3},
        {L"m_DecimalPlace", L"3.9", decimals, 3},
        {L"m_DecimalPlace", L"+-3", decimals, 0},
        {L"m_DecimalPlace", L"99999999999", decimals, kMax},
        {L"m_DecimalPlace", L"-99999999999", decimals, kMin},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::wstring(c.name) + L"=\"" + c.text + L"\"");
        Store(c.name, c.text);
        LoadSettings();
        EXPECT_EQ(c.field(gDimSettings), c.expected);
    }
    Store(L"mLayer", L" 레이어 7 ");
    LoadSettings();
    EXPECT_EQ(gDimSettings.mLayer, L" 레이어 7 ");
}

// 126 UTF-16 units are the longest readable text; one more counts as missing and is replaced.
TEST_F(SettingsStoreTest, ReadsAtMost126Characters) {
    struct Case {
        std::wstring text;
        bool readable;
    };
    const Case cases[] = {
        {std::wstring(126, L'x'), true},
        {std::wstring(127, L'x'), false},
        {std::wstring(63, L'\U0001F600'), true},  // surrogate pairs: 126 units
        {std::wstring(64, L'\U0001F600'), false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text.size());
        Store(L"mLayer", c.text);
        std::wstring text = L"unchanged";
        EXPECT_EQ(GetSetting(kSettingsSubKey, L"mLayer", text), c.readable);
        EXPECT_EQ(text, c.readable ? c.text : L"unchanged");
        LoadSettings();
        EXPECT_EQ(gDimSettings.mLayer, c.readable ? c.text : L"7");
        EXPECT_EQ(vexreg::GetValue(kKey, L"mLayer").text, c.readable ? c.text : L"7");
    }
}

// "/" and "\" reach the same key, in writes and reads alike; value names ignore case.
TEST_F(SettingsStoreTest, SlashPathsReachTheSameKey) {
    ASSERT_EQ(RegWriteString(L"SOFTWARE/Strelvax/VEX/Mensor", L"mLayer", L"slash"), 0);
    std::wstring text;
    ASSERT_EQ(RegReadString(L"SOFTWARE\\Strelvax\\VEX\\Mensor", L"mLayer", text), 0);
    EXPECT_EQ(text, L"slash");
    ASSERT_EQ(RegWriteString(L"SOFTWARE\\Strelvax/VEX\\Mensor", L"MLAYER", L"mixed"), 0);
    ASSERT_EQ(RegReadString(L"SOFTWARE/Strelvax/VEX/Mensor", L"mlayer", text), 0);
    EXPECT_EQ(text, L"mixed");
    EXPECT_EQ(vexreg::ListValues(kKey).values, (Values{{L"mLayer", L"mixed"}}));
    EXPECT_EQ(SettingsKeyPath(L"Mensor"), kKey);
    EXPECT_EQ(RegReadString(L"SOFTWARE/Strelvax/VEX/Nothing", L"mLayer", text), -1);
}

// A load never rewrites a value that exists, even one that converts to 0; the rest are added.
TEST_F(SettingsStoreTest, LoadKeepsExistingValues) {
    Store(L"mDimHeight", L"abc");
    Store(L"Method", L"junk");
    LoadSettings();
    EXPECT_EQ(gDimSettings.mDimHeight, 0.0);
    EXPECT_EQ(gDimSettings.Method, 1);
    auto after = vexreg::ListValues(kKey).values;
    ASSERT_EQ(after.size(), static_cast<size_t>(kSettingsValueCount));
    EXPECT_EQ(after[0], (std::pair<std::wstring, std::wstring>{L"mDimHeight", L"abc"}));
    EXPECT_EQ(after[1], (std::pair<std::wstring, std::wstring>{L"Method", L"junk"}));

    const std::string bytes = StoreBytes(path_);
    LoadSettings();
    EXPECT_EQ(vexreg::ListValues(kKey).values, after);
    EXPECT_EQ(StoreBytes(path_), bytes) << "a load of a complete store wrote something";
}

// A store file that is not a registry gives the defaults, and keeps every byte.
TEST_F(SettingsStoreTest, ForeignStoreGivesDefaultsAndStaysUntouched) {
    {
        std::ofstream out(path_, std::ios::binary);
        out << "VEX drawing notes, not a registry\n";
    }
    const std::string before = FileBytes(path_);
    gDimSettings.Method = 99;
    gDimSettings.mLayer = L"stale";
    LoadSettings();
    DimSettings loaded = gDimSettings;
    SetDefaultSettings();
    EXPECT_EQ(DifferingFields(loaded, gDimSettings), std::vector<std::string>{});
    EXPECT_FALSE(SetSetting(kSettingsSubKey, L"Method", L"2"));
    std::wstring text = L"kept";
    EXPECT_FALSE(GetSetting(kSettingsSubKey, L"Method", text));
    EXPECT_EQ(text, L"kept");
    EXPECT_EQ(FileBytes(path_), before);
}

// Settings read during a run overlay see its values, and the load's default writes stay out
// of the store file.
TEST_F(SettingsStoreTest, LoadDuringOverlayLeavesTheStoreAlone) {
    Store(L"mDimGap", L"4");
    const std::string before = StoreBytes(path_);
    vexreg::BeginRunOverlay(kKey, {{L"Method", L"2"}});
    LoadSettings();
    vexreg::EndRunOverlay();
    EXPECT_EQ(gDimSettings.Method, 3);
    EXPECT_EQ(gDimSettings.mDimGap, 4.0);
    EXPECT_EQ(StoreBytes(path_), before);
    EXPECT_EQ(vexreg::ListValues(kKey).values, (Values{{L"mDimGap", L"4"}}));
}

}  // namespace
