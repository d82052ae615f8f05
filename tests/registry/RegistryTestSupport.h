// Ground for the registry store's tests: a private store file per test, raw file reads to show
// a file is untouched, and small wrappers over the C API that return what a caller sees.
#pragma once

#include "RegistryStore.h"
#include "WinRegistry.h"
#include "support/HostFixture.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>

inline constexpr const wchar_t* kMensorKey = L"SOFTWARE\\Strelvax\\VEX\\Mensor";

inline std::string FileBytes(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return std::string((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
}

// The store file with its write-ahead log: a write changes one of the two even before the log
// is folded into the file.
inline std::string StoreBytes(const std::string& path) {
    return FileBytes(path) + "|wal|" + FileBytes(path + "-wal");
}

inline void WriteBytes(const std::string& path, const std::string& bytes) {
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
}

inline void RemoveStore(const std::string& path) {
    std::error_code ec;
    for (const char* suffix : {"", "-wal", "-shm", "-journal"}) std::filesystem::remove(path + suffix, ec);
}

// UTF-16LE bytes with the terminating NUL, as a REG_SZ holds them (ASCII and BMP text only).
inline std::string Utf16Sz(const std::wstring& text) {
    std::string out;
    for (wchar_t c : text) {
        out += static_cast<char>(c & 0xFF);
        out += static_cast<char>((c >> 8) & 0xFF);
    }
    out += std::string(2, '\0');
    return out;
}

// Writes a REG_SZ through the C API the way the settings store does: create, set, close.
inline LSTATUS PutSz(const std::wstring& keyPath, const std::wstring& name, const std::wstring& text) {
    HKEY key = nullptr;
    LSTATUS rc = RegCreateKeyExW(HKEY_CURRENT_USER, keyPath.c_str(), 0, nullptr, REG_OPTION_NON_VOLATILE,
                                 KEY_ALL_ACCESS, nullptr, &key, nullptr);
    if (rc != ERROR_SUCCESS) return rc;
    const std::string data = Utf16Sz(text);
    rc = RegSetValueExW(key, name.c_str(), 0, REG_SZ, reinterpret_cast<const uint8_t*>(data.data()),
                        static_cast<uint32_t>(data.size()));
    RegCloseKey(key);
    return rc;
}

// The raw bytes of a value through open, query, close; rc says how it went.
inline std::string GetRaw(const std::wstring& keyPath, const std::wstring& name, LSTATUS& rc) {
    HKEY key = nullptr;
    rc = RegOpenKeyExW(HKEY_CURRENT_USER, keyPath.c_str(), 0, KEY_READ, &key);
    if (rc != ERROR_SUCCESS) return {};
    uint8_t buffer[4096];
    uint32_t size = sizeof buffer;
    rc = RegQueryValueExW(key, name.c_str(), nullptr, nullptr, buffer, &size);
    RegCloseKey(key);
    return rc == ERROR_SUCCESS ? std::string(reinterpret_cast<char*>(buffer), size) : std::string();
}

class RegistryTest : public ::testing::Test {
protected:
    void SetUp() override { path_ = UsePrivateRegistry(); }
    void TearDown() override {
        vexreg::EndRunOverlay();
        EXPECT_EQ(vexreg::OpenKeyCount(), 0) << "a key was left open";
        RemoveStore(path_);
    }
    std::string path_;
};
