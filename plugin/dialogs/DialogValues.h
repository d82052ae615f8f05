// How the settings dialogs read and write the stored options: straight through the settings
// store, one value at a time, with the read-with-default rule (a value that cannot be read is
// written with its default and shown as that). Results of writes are ignored.
#pragma once

#include <string>

// The default text of an option, as the record's load uses it; empty for an unknown name.
std::wstring DefaultTextOf(const std::wstring& valueName);

// The stored text, or the default, which is then written.
std::wstring ReadDialogValue(const std::wstring& subKey, const std::wstring& valueName);
void WriteDialogValue(const std::wstring& subKey, const std::wstring& valueName, const std::wstring& text);

// "1" without regard to case, as check boxes read their flags.
bool IsOneText(const std::wstring& text);
// The leading decimal integer, 0 when there is none.
int TextToInt(const std::wstring& text);
// The integer as "%d" prints it.
std::wstring IntText(int value);
// "1" or "0".
std::wstring FlagText(int flag);
