// The registry store as the vexhost program sees it: where the store file is, values listed,
// read and written as text, .reg files exported and imported, and the run overlay that lets
// one run see values of its own without touching the user's store. Errors come back as
// values; nothing here throws.
#pragma once

#include <string>
#include <utility>
#include <vector>

namespace vexreg {

struct Result {
    bool ok = true;
    std::string message;  // English, empty when ok
};

struct ValueList {
    bool ok = true;
    std::string message;
    // (name, text) in the order the values were first written; empty when the key is absent.
    std::vector<std::pair<std::wstring, std::wstring>> values;
};

struct ValueText {
    bool ok = true;      // false: the store could not be read (message says why)
    bool found = false;  // the value exists
    std::string message;
    std::wstring text;
};

// The store file for this process right now: $VEX_REGISTRY, else
// $XDG_CONFIG_HOME/mensor/registry.db, else ~/.config/mensor/registry.db.
std::string StorePath();

// From now on reads see the store's current values with the overrides applied to keyPath (as
// REG_SZ text), and every write of every key stays in memory: the store file is not changed
// until EndRunOverlay, which drops all of it. A second Begin replaces the first. With hideStore
// the store is not read either: reads see the overrides alone.
void BeginRunOverlay(const std::wstring& keyPath,
                     const std::vector<std::pair<std::wstring, std::wstring>>& overrides, bool hideStore = false);
void EndRunOverlay();
// True when the store can be read, or does not exist yet; else false with message naming the
// store and the cause (a file that is no store, a directory, no rights to it).
bool StoreReadable(std::string& message);
bool RunOverlayActive();

// keyPath is "\"-separated under HKEY_CURRENT_USER, e.g. L"SOFTWARE\\Strelvax\\VEX\\Mensor".
ValueList ListValues(const std::wstring& keyPath);
ValueText GetValue(const std::wstring& keyPath, const std::wstring& name);
// Writes a REG_SZ value, creating the key and the keys above it.
Result SetValue(const std::wstring& keyPath, const std::wstring& name, const std::wstring& text);

// Writes the key as a Registry Editor 5.00 file (UTF-16LE with BOM, CRLF), through a temporary
// file renamed into place.
Result ExportRegFile(const std::wstring& keyPath, const std::string& filePath);
// Reads a Registry Editor 5.00 file (UTF-16LE with BOM, or UTF-8, CRLF or LF) of string values
// under HKEY_CURRENT_USER and writes all of them in one transaction; a file that does not
// parse changes nothing and the message names the line and the fault. Value names holding a
// control character (or NUL) are refused: no export could write them back.
Result ImportRegFile(const std::string& filePath);

// The same file parsed and checked but not written, for callers that check it further first.
struct RegFileKey {
    std::wstring path;  // below HKEY_CURRENT_USER, as written
    size_t line = 0;
};
struct RegFileValue {
    std::wstring keyPath;
    std::wstring name;
    std::wstring text;
    size_t line = 0;
};
struct RegFileContent {
    bool ok = true;
    std::string message;  // "FILE: line N: fault" when not ok
    std::vector<RegFileKey> keys;
    std::vector<RegFileValue> values;
};
RegFileContent ReadRegFile(const std::string& filePath);
// The same for a file's bytes already read; filePath only names it in messages.
RegFileContent ReadRegText(const std::string& bytes, const std::string& filePath);
// The two key paths name the same key (the registry compares names without regard to case).
bool SameKeyPath(const std::wstring& a, const std::wstring& b);

// Writes the values (name, text) under keyPath, all of them or none, in one transaction.
Result SetValues(const std::wstring& keyPath, const std::vector<std::pair<std::wstring, std::wstring>>& values);
// Removes one value; found is false when there was none of that name.
ValueText DeleteValue(const std::wstring& keyPath, const std::wstring& name);

// Keys opened through the C API and not yet closed, in this process.
int OpenKeyCount();

}  // namespace vexreg
