// Persistence of the options under HKEY_CURRENT_USER\SOFTWARE\Strelvax\VEX\Mensor, one REG_SZ
// value per option. Every access opens and closes the key; a value that cannot be read is
// created with its default by the first read.
#pragma once

#include <string>

inline constexpr const wchar_t* kSettingsSubKey = L"Mensor";

std::wstring SettingsKeyPath(const std::wstring& subKey);

// 0 on success, -1 on failure. "/" in the path is read as "\".
int RegReadString(const std::wstring& path, const std::wstring& valueName, std::wstring& text);
int RegWriteString(const std::wstring& path, const std::wstring& valueName, const std::wstring& text);
// As RegWriteString, but leaves a value that exists and can be read as it is (checked and
// written in one step): what a default write does.
int RegWriteDefaultString(const std::wstring& path, const std::wstring& valueName, const std::wstring& text);

// On false, text is left unchanged.
bool GetSetting(const std::wstring& subKey, const std::wstring& valueName, std::wstring& text);
bool SetSetting(const std::wstring& subKey, const std::wstring& valueName, const std::wstring& text);
// Writes a default: only where the value is missing or too long to be read.
bool SetDefaultSetting(const std::wstring& subKey, const std::wstring& valueName, const std::wstring& text);

// The stored text, or the default (which is then written back) when it cannot be read.
// While one lives, the writes of this process to the store join one transaction, committed when
// the outermost one ends: a load in another process sees all of them or none.
class SettingsTransaction {
public:
    SettingsTransaction();
    ~SettingsTransaction();
    SettingsTransaction(const SettingsTransaction&) = delete;
    SettingsTransaction& operator=(const SettingsTransaction&) = delete;
};

std::wstring ReadOrDefault(const std::wstring& valueName, const std::wstring& defaultText);

// Fills every field of gDimSettings, in load order, from one snapshot of the store.
void LoadSettings();
