// The dialogs' reads and writes of single options.
#include "dialogs/DialogValues.h"

#include "settings/SettingsStore.h"
#include "settings/WideNumbers.h"

#include <cwctype>
#include <map>

// Hands single options to the dialogs as text and converts that text to flags and numbers and
// back. A read that fails stores the default before returning it, so merely opening a dialog can
// write to the settings.
std::wstring DefaultTextOf(const std::wstring& valueName) {
    // Built once, on the first call, by expanding the settings list with a macro that keeps the
    // name and default text and drops the kind.
    static const std::map<std::wstring, std::wstring> defaults = {
#define MENSOR_SETTING(kind, name, defaultText) {L## #name, defaultText},
#include "settings/SettingsFields.def"
#undef MENSOR_SETTING
    };
    auto it = defaults.find(valueName);
    return it == defaults.end() ? std::wstring() : it->second;
}

std::wstring ReadDialogValue(const std::wstring& subKey, const std::wstring& valueName) {
    std::wstring text;
    if (GetSetting(subKey, valueName, text)) return text;
    text = DefaultTextOf(valueName);
    SetDefaultSetting(subKey, valueName, text);
    return text;
}

void WriteDialogValue(const std::wstring& subKey, const std::wstring& valueName, const std::wstring& text) {
    SetSetting(subKey, valueName, text);
}

bool IsOneText(const std::wstring& text) { return text.size() == 1 && std::towlower(text[0]) == L'1'; }

int TextToInt(const std::wstring& text) { return WideToInt(text.c_str()); }

std::wstring IntText(int value) { return std::to_wstring(value); }

std::wstring FlagText(int flag) { return flag != 0 ? L"1" : L"0"; }
