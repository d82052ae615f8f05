/*
 * Gives each test a fresh host, a store file of its own and a settings record filled with the
 * defaults. The record is built straight from SettingsFields.def, not by a load, so after SetUp
 * the store holds only the completion switch. TearDown deletes the store by the path SetUp kept.
 */
#include "support/HostFixture.h"

#include "layout/CompletionDims.h"
#include "settings/SettingsStore.h"

#include <cstdlib>
#include <cwchar>
#include <filesystem>
#include <random>

namespace {

// A flag is 1 only for exactly "1", so "01" gives 0; otherwise the leading number counts, and text
// without one gives 0.
void SetField(int32_t& field, const wchar_t* text, bool isFlag) {
    field = isFlag ? (std::wcscmp(text, L"1") == 0 ? 1 : 0)
                   : static_cast<int32_t>(std::wcstol(text, nullptr, 10));
}
// trueText carries the polarity: BOOL0 fields pass "0", so "0" reads as true and "1" as false.
void SetField(bool& field, const wchar_t* text, const wchar_t* trueText) {
    field = std::wcscmp(text, trueText) == 0;
}
void SetField(double& field, const wchar_t* text) { field = std::wcstod(text, nullptr); }
void SetField(std::wstring& field, const wchar_t* text) { field = text; }

}  // namespace

void SetDefaultSettings() {
    DimSettings& s = gDimSettings;
#define MENSOR_SET_INT(name, text) SetField(s.name, text, false);
#define MENSOR_SET_BOOL(name, text) SetField(s.name, text, L"1");
#define MENSOR_SET_BOOL0(name, text) SetField(s.name, text, L"0");
#define MENSOR_SET_FLAG(name, text) SetField(s.name, text, true);
#define MENSOR_SET_REAL(name, text) SetField(s.name, text);
#define MENSOR_SET_TEXT(name, text) SetField(s.name, text);
#define MENSOR_SETTING(kind, name, text) MENSOR_SET_##kind(name, text)
#include "settings/SettingsFields.def"
#undef MENSOR_SETTING
    // A default text of "0" thus gives Method 1.
    s.Method += 1;  // the record holds the stored method plus one
}

std::string UsePrivateRegistry() {
    static std::mt19937_64 rng{std::random_device{}()};
    auto dir = std::filesystem::temp_directory_path() / "mensor-tests";
    std::filesystem::create_directories(dir);
    auto path = dir / ("registry-" + std::to_string(rng()) + ".db");
    // The final 1 replaces an earlier path, so a second call moves on to a new store.
    setenv("VEX_REGISTRY", path.c_str(), 1);
    return path.string();
}

void RemovePrivateRegistry(const std::string& path) {
    std::error_code ignored;
    for (const char* suffix : {"", "-wal", "-shm", "-journal"})
        std::filesystem::remove(path + suffix, ignored);
}

void SetCompletion(bool on) { SetSetting(kSettingsSubKey, kCompleteSettingName, on ? L"1" : L"0"); }

void HostTest::TearDown() { RemovePrivateRegistry(registryPath_); }

void HostTest::SetUp() {
    vex::ResetHost();
    registryPath_ = UsePrivateRegistry();
    SetDefaultSettings();
    // Writes to the store, so it must follow UsePrivateRegistry.
    SetCompletion(false);
}

int32_t HostTest::AddRectangle(double x0, double y0, double x1, double y1, int32_t owner) {
    return AddPolygon({{x0, y0}, {x1, y0}, {x1, y1}, {x0, y1}}, owner);
}

int32_t HostTest::AddPolygon(const std::vector<vex::Point>& points, int32_t owner) {
    vex::SegmentSpec spec;
    spec.closed = true;
    spec.owner = owner;
    // The modulo closes the outline: with four points, i = 3 joins points[3] to points[0].
    for (size_t i = 0; i < points.size(); ++i)
        spec.elements.push_back(vex::LineFigure(points[i], points[(i + 1) % points.size()]));
    return host().AddSegment(spec);
}
