// The run overlay: reads see the store with the run's values on top, writes stay in memory,
// and the store file is not touched until the overlay ends, which forgets them.
#include "RegistryTestSupport.h"

namespace {

using Values = std::vector<std::pair<std::wstring, std::wstring>>;

// Overrides and writes during the run are seen by reads; the file does not change at all.
TEST_F(RegistryTest, OverlayKeepsTheStoreFileUnchanged) {
    ASSERT_TRUE(vexreg::SetValue(kMensorKey, L"Method", L"0").ok);
    ASSERT_TRUE(vexreg::SetValue(kMensorKey, L"mDimHeight", L"8").ok);
    const std::string before = StoreBytes(path_);

    vexreg::BeginRunOverlay(kMensorKey, {{L"method", L"3"}, {L"mLayer", L"5"}});
    EXPECT_TRUE(vexreg::RunOverlayActive());
    LSTATUS rc;
    EXPECT_EQ(GetRaw(kMensorKey, L"Method", rc), Utf16Sz(L"3"));
    EXPECT_EQ(GetRaw(kMensorKey, L"mDimHeight", rc), Utf16Sz(L"8"));
    // Writes through the C API, to this key and to a key the store does not have.
    ASSERT_EQ(PutSz(kMensorKey, L"mDimHeight", L"9"), ERROR_SUCCESS);
    ASSERT_EQ(PutSz(L"SOFTWARE\\Elsewhere", L"x", L"1"), ERROR_SUCCESS);
    EXPECT_EQ(GetRaw(kMensorKey, L"mDimHeight", rc), Utf16Sz(L"9"));
    EXPECT_EQ(GetRaw(L"SOFTWARE\\Elsewhere", L"x", rc), Utf16Sz(L"1"));
    EXPECT_EQ(vexreg::ListValues(kMensorKey).values,
              (Values{{L"Method", L"3"}, {L"mDimHeight", L"9"}, {L"mLayer", L"5"}}));
    EXPECT_EQ(StoreBytes(path_), before);

    vexreg::EndRunOverlay();
    EXPECT_EQ(StoreBytes(path_), before);
    EXPECT_EQ(vexreg::ListValues(kMensorKey).values, (Values{{L"Method", L"0"}, {L"mDimHeight", L"8"}}));
    GetRaw(L"SOFTWARE\\Elsewhere", L"x", rc);
    EXPECT_EQ(rc, ERROR_FILE_NOT_FOUND);
}

// With no store file yet, a run works in memory and still makes no file.
TEST_F(RegistryTest, OverlayOnAMissingStoreMakesNoFile) {
    vexreg::BeginRunOverlay(kMensorKey, {{L"Method", L"2"}});
    LSTATUS rc;
    EXPECT_EQ(GetRaw(kMensorKey, L"Method", rc), Utf16Sz(L"2"));
    ASSERT_EQ(PutSz(kMensorKey, L"mLayer", L"7"), ERROR_SUCCESS);
    EXPECT_EQ(GetRaw(kMensorKey, L"mLayer", rc), Utf16Sz(L"7"));
    vexreg::EndRunOverlay();
    EXPECT_FALSE(std::filesystem::exists(path_));
}

}  // namespace
