// vexhost's access to the settings key, over the registry store. Names and texts are UTF-8 on
// the command line and UTF-16 in the store.
#include "SettingsRegistry.h"

#include "drawingio/InputFiles.h"

#include "RegistryStore.h"
#include "TextUtf8.h"
#include "drawingio/AsciiCase.h"

#include <algorithm>
#include <filesystem>
#include <map>

namespace vexhost {

namespace {

std::wstring KeyPath() { return FromUtf8(kSettingsKeyText); }

// A store file that was never written holds no key at all: reading it lists nothing and finds
// no value, as for a user who has never run the command.
bool StoreExists() {
    // With the error code, exists() does not throw; a path that cannot be examined counts as no
    // store.
    std::error_code ec;
    return std::filesystem::exists(vexreg::StorePath(), ec);
}

// The option of that name as the registry matches names, without regard to case; null when
// the command has no such option.
const std::string* OptionNamed(const std::string& name) {
    // Built once, on the first call. The map holds pointers into the list SettingNames() returns,
    // which is static and unchanging, so they stay valid. The caller gets the option's own
    // spelling back, not the one it asked with.
    static const std::map<std::string, const std::string*> byFold = [] {
        std::map<std::string, const std::string*> map;
        for (const std::string& option : SettingNames()) map[drawingio::AsciiLower(option)] = &option;
        return map;
    }();
    auto it = byFold.find(drawingio::AsciiLower(name));
    return it == byFold.end() ? nullptr : it->second;
}

// Works on unsigned bytes, so the bytes of UTF-8 letters (0x80 and up) pass unchanged. A line
// feed, 0x0A, becomes \x0a. Backslashes are left alone, so this form is for display; EscapeName
// gives the one that can be turned back.
std::string EscapeControls(const std::string& text) {
    std::string out;
    for (unsigned char c : text) {
        if (c < 0x20 || c == 0x7F) {
            static const char* hex = "0123456789abcdef";
            out += "\\x";
            out += hex[c >> 4];
            out += hex[c & 15];
        } else {
            out += static_cast<char>(c);
        }
    }
    return out;
}

// error is written only on failure, so a success leaves the caller's text alone.
bool Check(const vexreg::Result& result, std::string& error) {
    if (!result.ok) error = result.message;
    return result.ok;
}

}  // namespace

// values is emptied first, so a failure does not leave an earlier list behind. A missing store is
// a success with no values.
bool ListSettingValues(std::vector<SettingValue>& values, std::string& error) {
    values.clear();
    if (!StoreExists()) return true;
    vexreg::ValueList list = vexreg::ListValues(KeyPath());
    if (!list.ok) {
        error = list.message;
        return false;
    }
    for (const auto& [name, text] : list.values) values.push_back({ToUtf8(name), ToUtf8(text)});
    return true;
}

// text is set only with Found and error only with Failed; Missing covers both an absent store and
// an absent value.
Lookup GetSettingValue(const std::string& name, std::string& text, std::string& error) {
    if (!StoreExists()) return Lookup::Missing;
    vexreg::ValueText value = vexreg::GetValue(KeyPath(), FromUtf8(name));
    if (!value.ok) {
        error = value.message;
        return Lookup::Failed;
    }
    if (!value.found) return Lookup::Missing;
    text = ToUtf8(value.text);
    return Lookup::Found;
}

// Takes the name as given: unlike ImportSettings, it neither looks it up among the options nor
// changes its spelling.
bool SetSettingValue(const std::string& name, const std::string& text, std::string& error) {
    return Check(vexreg::SetValue(KeyPath(), FromUtf8(name), FromUtf8(text)), error);
}

bool ExportSettings(const std::string& path, std::string& error) {
    if (Check(vexreg::ExportRegFile(KeyPath(), path), error)) return true;
    // A name no .reg file can hold (an old import let it in): say how to remove it.
    std::vector<SettingValue> values;
    // The second listing gets its own error text, so if it fails too, or finds no such name, the
    // export's message is the one returned.
    std::string ignored;
    if (ListSettingValues(values, ignored)) {
        for (const auto& v : values) {
            const bool control = std::any_of(v.name.begin(), v.name.end(), [](char c) {
                // The cast matters where char is signed: bytes of UTF-8 letters would be negative
                // there and pass for control characters.
                return static_cast<unsigned char>(c) < 0x20 || c == 0x7F;
            });
            if (control) {
                // The first such name replaces the export's message. It is shown escaped, as the
                // suggested command takes it: a name holding a tab is written with \x09.
                error = "value name \"" + EscapeName(v.name) +
                        "\" holds a control character and cannot be exported; remove it with: vexhost reg "
                        "delete --escaped '" + EscapeName(v.name) + "'";
                break;
            }
        }
    }
    return false;
}

bool SettingsStoreReadable(std::string& error) { return vexreg::StoreReadable(error); }

bool ImportSettings(const std::string& path, std::string& error, uint64_t maxBytes) {
    std::string bytes;
    if (!drawingio::ReadInputFile(path, maxBytes, bytes, error)) {
        error += "\n" + path + ": nothing was imported";
        return false;
    }
    vexreg::RegFileContent content = vexreg::ReadRegText(bytes, path);
    if (!content.ok) {
        error = content.message;
        if (error.find(path) == std::string::npos) error = path + ": " + error;
        error += "\n" + path + ": nothing was imported";
        return false;
    }
    const std::wstring settingsKey = KeyPath();
    std::vector<std::string> faults;
    for (const auto& key : content.keys) {
        if (!vexreg::SameKeyPath(key.path, settingsKey))
            faults.push_back(path + ": line " + std::to_string(key.line) + ": key HKEY_CURRENT_USER\\" +
                             EscapeControls(ToUtf8(key.path)) + " is not the settings key HKEY_CURRENT_USER\\" +
                             kSettingsKeyText);
    }
    std::vector<std::pair<std::wstring, std::wstring>> values;
    values.reserve(content.values.size());
    for (const auto& v : content.values) {
        if (!vexreg::SameKeyPath(v.keyPath, settingsKey)) continue;  // its key is already named
        const std::string name = ToUtf8(v.name);
        const std::string* option = OptionNamed(name);
        if (option == nullptr) {
            faults.push_back(path + ": line " + std::to_string(v.line) + ": unknown setting \"" + EscapeName(name) +
                             "\"");
            continue;
        }
        values.emplace_back(FromUtf8(*option), v.text);
    }
    if (!faults.empty()) {
        constexpr size_t kShown = 20;
        error.clear();
        for (size_t i = 0; i < faults.size() && i < kShown; ++i) error += (i ? "\n" : "") + faults[i];
        if (faults.size() > kShown)
            error += "\n" + path + ": " + std::to_string(faults.size() - kShown) + " more faults";
        error += "\n" + path + ": nothing was imported";
        return false;
    }
    return Check(vexreg::SetValues(settingsKey, values), error);
}

Lookup DeleteSettingValue(const std::string& name, std::string& error) {
    if (!StoreExists()) return Lookup::Missing;
    vexreg::ValueText result = vexreg::DeleteValue(KeyPath(), FromUtf8(name));
    if (!result.ok) {
        error = result.message;
        return Lookup::Failed;
    }
    return result.found ? Lookup::Found : Lookup::Missing;
}

// Doubling the backslash makes the form reversible: a name that really contains the characters
// \x41 comes out as \\x41, which UnescapeName does not mistake for the letter A.
std::string EscapeName(const std::string& name) {
    std::string out;
    for (char c : name) {
        if (c == '\\')
            out += "\\\\";
        else
            out += EscapeControls(std::string(1, c));
    }
    return out;
}

bool UnescapeName(const std::string& escaped, std::string& name) {
    auto digit = [](char c) {
        if (c >= '0' && c <= '9') return c - '0';
        if (c >= 'a' && c <= 'f') return c - 'a' + 10;
        if (c >= 'A' && c <= 'F') return c - 'A' + 10;
        return -1;
    };
    name.clear();
    for (size_t i = 0; i < escaped.size(); ++i) {
        if (escaped[i] != '\\') {
            name += escaped[i];
            continue;
        }
        // The length tests come before the characters are looked at: \x needs three more
        // characters after the backslash, so "\x4" at the end is refused.
        if (i + 1 < escaped.size() && escaped[i + 1] == '\\') {
            name += '\\';
            ++i;
        } else if (i + 3 < escaped.size() && escaped[i + 1] == 'x' && digit(escaped[i + 2]) >= 0 &&
                   digit(escaped[i + 3]) >= 0) {
            // For \x41 this is 4 * 16 + 1 = 65, the letter A. The loop's own step then passes over
            // the fourth character.
            name += static_cast<char>(digit(escaped[i + 2]) * 16 + digit(escaped[i + 3]));
            i += 3;
        } else {
            return false;
        }
    }
    return true;
}

// Ends the overlay on every way out of the owner's scope; after an explicit End this does nothing.
SettingsOverlay::~SettingsOverlay() { End(); }

bool SettingsOverlay::Begin(const std::vector<std::pair<std::string, std::string>>& overrides,
                            std::string& error, bool hideStore) {
    std::vector<std::pair<std::wstring, std::wstring>> values;
    for (const auto& [name, text] : overrides) {
        if (!IsSettingName(name)) {
            error = "unknown setting \"" + name + "\"";
            return false;
        }
        values.emplace_back(FromUtf8(name), FromUtf8(text));
    }
    vexreg::BeginRunOverlay(KeyPath(), values, hideStore);
    active_ = true;
    return true;
}

void SettingsOverlay::End() {
    // Guarded by active_, so calling End twice, or without a successful Begin, does not end an
    // overlay this object did not start.
    if (active_) vexreg::EndRunOverlay();
    active_ = false;
}

}  // namespace vexhost
