// The options in the registry: one REG_SZ value per option under
// HKEY_CURRENT_USER\SOFTWARE\Strelvax\VEX\Mensor, read into gDimSettings by LoadSettings.
//
// Every access opens the key and closes it again; nothing is cached, so another process's
// writes and the dialogs' immediate writes are seen at the next read. A load reads all values
// in one snapshot of the store, and a default is written only where a value is missing, so a
// value another process writes at that moment is never replaced. A read takes at most 255
// bytes, so the longest readable text is 126 UTF-16 units plus its NUL; anything longer counts
// as missing and is replaced by its default. wchar_t is 32-bit here while REG_SZ is UTF-16, so
// texts are converted at this boundary.
#include "settings/SettingsStore.h"

#include <cmath>

#include "settings/DimSettings.h"
#include "settings/WideNumbers.h"

#include "WinRegistry.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <vector>

namespace {

constexpr uint32_t kReadBufferBytes = 255;

std::wstring BackslashPath(std::wstring path) {
    std::replace(path.begin(), path.end(), L'/', L'\\');
    return path;
}

// text as UTF-16LE with its terminating NUL.
std::vector<uint8_t> Utf16WithNul(const std::wstring& text) {
    std::vector<uint8_t> out;
    out.reserve(2 * (text.size() + 1));
    auto unit = [&out](uint32_t u) {
        out.push_back(static_cast<uint8_t>(u & 0xFF));
        out.push_back(static_cast<uint8_t>(u >> 8));
    };
    for (wchar_t w : text) {
        auto c = static_cast<uint32_t>(w);
        if (c > 0x10FFFF) c = 0xFFFD;
        if (c >= 0x10000) {
            c -= 0x10000;
            unit(0xD800 | (c >> 10));
            unit(0xDC00 | (c & 0x3FF));
        } else {
            unit(c);
        }
    }
    unit(0);
    return out;
}

// The UTF-16LE text in data up to its first NUL, never past size bytes.
std::wstring TextUpToNul(const uint8_t* data, uint32_t size) {
    std::wstring text;
    const uint32_t units = size / 2;
    for (uint32_t i = 0; i < units; ++i) {
        uint32_t u = data[2 * i] | (uint32_t{data[2 * i + 1]} << 8);
        if (u == 0) break;
        if (u >= 0xD800 && u < 0xDC00 && i + 1 < units) {
            uint32_t lo = data[2 * i + 2] | (uint32_t{data[2 * i + 3]} << 8);
            if (lo >= 0xDC00 && lo < 0xE000) {
                u = 0x10000 + ((u - 0xD800) << 10) + (lo - 0xDC00);
                ++i;
            }
        }
        text += static_cast<wchar_t>(u);
    }
    return text;
}

wchar_t AsciiLower(wchar_t c) { return (c >= L'A' && c <= L'Z') ? static_cast<wchar_t>(c - L'A' + L'a') : c; }

// The whole text against the true-text, without regard to case.
bool IsTrueText(const std::wstring& text, const wchar_t* trueText) {
    const std::wstring expected(trueText);
    return text.size() == expected.size() &&
           std::equal(text.begin(), text.end(), expected.begin(),
                      [](wchar_t a, wchar_t b) { return AsciiLower(a) == AsciiLower(b); });
}

int32_t LoadInteger(const wchar_t* name, const wchar_t* defaultText) {
    return WideToInt(ReadOrDefault(name, defaultText).c_str());
}

bool LoadBoolean(const wchar_t* name, const wchar_t* defaultText, const wchar_t* trueText) {
    return IsTrueText(ReadOrDefault(name, defaultText), trueText);
}

int32_t LoadFlag(const wchar_t* name, const wchar_t* defaultText) {
    return IsTrueText(ReadOrDefault(name, defaultText), L"1") ? 1 : 0;
}

// A distance beyond this (a stored 1e300) would put dimensions where no drawing reaches:
// such a value is read as the option's default.
constexpr double kMostStoredDistance = 1e6;

double LoadReal(const wchar_t* name, const wchar_t* defaultText) {
    const double value = WideToDouble(ReadOrDefault(name, defaultText).c_str());
    if (std::isfinite(value) && std::fabs(value) <= kMostStoredDistance) return value;
    return WideToDouble(defaultText);
}

}  // namespace

SettingsTransaction::SettingsTransaction() { RegBeginSnapshot(); }

SettingsTransaction::~SettingsTransaction() { RegEndSnapshot(); }

std::wstring SettingsKeyPath(const std::wstring& subKey) { return L"SOFTWARE\\Strelvax\\VEX\\" + subKey; }

int RegReadString(const std::wstring& path, const std::wstring& valueName, std::wstring& text) {
    HKEY key = nullptr;
    if (RegOpenKeyExW(HKEY_CURRENT_USER, BackslashPath(path).c_str(), 0, KEY_READ, &key) != ERROR_SUCCESS)
        return -1;
    uint8_t buffer[kReadBufferBytes] = {};
    uint32_t size = kReadBufferBytes;
    // The type is not asked for: whatever the value holds is read as text.
    const LSTATUS rc = RegQueryValueExW(key, valueName.c_str(), nullptr, nullptr, buffer, &size);
    RegCloseKey(key);
    if (rc != ERROR_SUCCESS) return -1;
    text = TextUpToNul(buffer, std::min(size, kReadBufferBytes));
    return 0;
}

int RegWriteString(const std::wstring& path, const std::wstring& valueName, const std::wstring& text) {
    HKEY key = nullptr;
    if (RegCreateKeyExW(HKEY_CURRENT_USER, BackslashPath(path).c_str(), 0, nullptr, REG_OPTION_NON_VOLATILE,
                        KEY_ALL_ACCESS, nullptr, &key, nullptr) != ERROR_SUCCESS)
        return -1;
    const std::vector<uint8_t> data = Utf16WithNul(text);
    LSTATUS rc = ERROR_INVALID_PARAMETER;
    if (data.size() <= UINT32_MAX)
        rc = RegSetValueExW(key, valueName.c_str(), 0, REG_SZ, data.data(), static_cast<uint32_t>(data.size()));
    RegCloseKey(key);
    return rc == ERROR_SUCCESS ? 0 : -1;
}

int RegWriteDefaultString(const std::wstring& path, const std::wstring& valueName, const std::wstring& text) {
    HKEY key = nullptr;
    if (RegCreateKeyExW(HKEY_CURRENT_USER, BackslashPath(path).c_str(), 0, nullptr, REG_OPTION_NON_VOLATILE,
                        KEY_ALL_ACCESS, nullptr, &key, nullptr) != ERROR_SUCCESS)
        return -1;
    const std::vector<uint8_t> data = Utf16WithNul(text);
    LSTATUS rc = ERROR_INVALID_PARAMETER;
    if (data.size() <= UINT32_MAX)
        rc = RegSetDefaultValueW(key, valueName.c_str(), REG_SZ, data.data(), static_cast<uint32_t>(data.size()),
                                 kReadBufferBytes);
    RegCloseKey(key);
    return rc == ERROR_SUCCESS ? 0 : -1;
}

bool GetSetting(const std::wstring& subKey, const std::wstring& valueName, std::wstring& text) {
    return RegReadString(SettingsKeyPath(subKey), valueName, text) == 0;
}

bool SetSetting(const std::wstring& subKey, const std::wstring& valueName, const std::wstring& text) {
    return RegWriteString(SettingsKeyPath(subKey), valueName, text) == 0;
}

bool SetDefaultSetting(const std::wstring& subKey, const std::wstring& valueName, const std::wstring& text) {
    return RegWriteDefaultString(SettingsKeyPath(subKey), valueName, text) == 0;
}

namespace {

// A load first reads every value without writing; only when a value is missing does it load
// again, writing the defaults that fill the gaps. So a start that finds every value takes no
// write lock on the store.
struct LoadPass {
    bool writeDefaults = true;
    bool missing = false;
};
LoadPass* gLoadPass = nullptr;

}  // namespace

std::wstring ReadOrDefault(const std::wstring& valueName, const std::wstring& defaultText) {
    std::wstring text;
    if (GetSetting(kSettingsSubKey, valueName, text)) return text;
    if (gLoadPass && !gLoadPass->writeDefaults) {
        gLoadPass->missing = true;
        return defaultText;
    }
    // A registry that cannot be written still gives the default, on every load. A value another
    // process wrote since the read is kept: a default only fills a gap.
    SetDefaultSetting(kSettingsSubKey, valueName, defaultText);
    return defaultText;
}

namespace {

// The reads of one load see one state of the store, never half of another process's import.
class StoreSnapshot {
public:
    explicit StoreSnapshot(bool forWrites) { forWrites ? RegBeginSnapshot() : RegBeginReadSnapshot(); }
    ~StoreSnapshot() { RegEndSnapshot(); }
    StoreSnapshot(const StoreSnapshot&) = delete;
    StoreSnapshot& operator=(const StoreSnapshot&) = delete;
};

void LoadEveryValue() {
    DimSettings& s = gDimSettings;
#define MENSOR_LOAD_INT(name, text) s.name = LoadInteger(L"" #name, text);
#define MENSOR_LOAD_BOOL(name, text) s.name = LoadBoolean(L"" #name, text, L"1");
#define MENSOR_LOAD_BOOL0(name, text) s.name = LoadBoolean(L"" #name, text, L"0");
#define MENSOR_LOAD_FLAG(name, text) s.name = LoadFlag(L"" #name, text);
#define MENSOR_LOAD_REAL(name, text) s.name = LoadReal(L"" #name, text);
#define MENSOR_LOAD_TEXT(name, text) s.name = ReadOrDefault(L"" #name, text);
#define MENSOR_SETTING(kind, name, text) MENSOR_LOAD_##kind(name, text)
#include "settings/SettingsFields.def"
#undef MENSOR_SETTING
#undef MENSOR_LOAD_INT
#undef MENSOR_LOAD_BOOL
#undef MENSOR_LOAD_BOOL0
#undef MENSOR_LOAD_FLAG
#undef MENSOR_LOAD_REAL
#undef MENSOR_LOAD_TEXT
    // The record holds the stored method plus one; the largest stored number stays the largest.
    if (s.Method < INT32_MAX) s.Method += 1;
}

}  // namespace

void LoadSettings() {
    LoadPass reading{false};
    {
        StoreSnapshot snapshot(false);
        gLoadPass = &reading;
        LoadEveryValue();
        gLoadPass = nullptr;
    }
    if (!reading.missing) return;
    StoreSnapshot snapshot(true);
    LoadEveryValue();
}
