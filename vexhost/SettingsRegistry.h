// The plug-in's settings key as vexhost sees it: the option names, reading and writing single
// values, .reg export and import, and the overlay that shows a run's --set values to the
// plug-in without writing them to the user's store.
#pragma once

#include <cstdint>
#include <string>
#include <utility>
#include <vector>

namespace vexhost {

inline constexpr const char* kSettingsKeyText = "SOFTWARE\\Strelvax\\VEX\\Mensor";

// The command's option names, in the order the plug-in loads them.
const std::vector<std::string>& SettingNames();
bool IsSettingName(const std::string& name);
// The default text of an option of the plug-in's table; empty for another name.
std::string SettingDefault(const std::string& name);

// The largest distance a real-valued option may hold (in millimetres on paper, as the
// dialog shows them); the plug-in takes its default for a stored value beyond it.
inline constexpr double kMostSettingDistance = 1e6;
// Empty when text is a value the option may hold; else one line saying what was expected.
// Whole-number and real options must begin with a number in their range.
std::string CheckSettingText(const std::string& name, const std::string& text);

// True when the settings store can be read or does not exist yet; else false with one line
// naming the store and why it cannot be read.
bool SettingsStoreReadable(std::string& error);

// The value the plug-in reads for the placement of its callout texts ("0": as placed).
inline constexpr const char* kPlacementSettingName = "mIsArrangeDim";
// The values the plug-in reads for its completion after the method ("0": the method alone)
// and for hole tables ("0" never, "1" every view with holes, anything else: auto).
inline constexpr const char* kCompleteSettingName = "mIsCompleteDim";
inline constexpr const char* kHoleTableSettingName = "mHoleTableDim";

struct SettingValue {
    std::string name;
    std::string text;
};

enum class Lookup { Found, Missing, Failed };

// Every value of the key, in the order the values were first written; none when the key does
// not exist yet.
bool ListSettingValues(std::vector<SettingValue>& values, std::string& error);
Lookup GetSettingValue(const std::string& name, std::string& text, std::string& error);
bool SetSettingValue(const std::string& name, const std::string& text, std::string& error);
bool ExportSettings(const std::string& path, std::string& error);
// Imports the settings key's values from a .reg file, all or nothing: a file that is not a
// .reg export, names another key, or holds a name that is not an option changes nothing, and
// error has one line per fault.
bool ImportSettings(const std::string& path, std::string& error, uint64_t maxBytes);
// Removes any value of the settings key, an option or not (a stray one left by an old import).
Lookup DeleteSettingValue(const std::string& name, std::string& error);

// name with control characters and backslashes written as \xHH and \\, as `reg delete
// --escaped` reads it; UnescapeName is its inverse (false on a malformed escape).
std::string EscapeName(const std::string& name);
bool UnescapeName(const std::string& escaped, std::string& name);

// While begun, reads of the settings key see the overrides and writes under it stay out of
// the store; End (or the destructor) puts everything back as it was.
class SettingsOverlay {
public:
    SettingsOverlay() = default;
    ~SettingsOverlay();
    SettingsOverlay(const SettingsOverlay&) = delete;
    SettingsOverlay& operator=(const SettingsOverlay&) = delete;

    // With hideStore the store is not read at all: the plug-in sees the overrides and its
    // defaults.
    bool Begin(const std::vector<std::pair<std::string, std::string>>& overrides, std::string& error,
               bool hideStore = false);
    void End();

private:
    bool active_ = false;
};

}  // namespace vexhost
