// vexhost's access to the settings key, over the registry store. Names and texts are UTF-8 on
// the command line and UTF-16 in the store.
#include "SettingsRegistry.h"

#include "RegistryStore.h"
#include "TextUtf8.h"

#include <filesystem>

namespace vexhost {

namespace {

std::wstring KeyPath() { return FromUtf8(kSettingsKeyText); }

// A store file that was never written holds no key at all: reading it lists nothing and finds
// no value, as for a user who has never run the command.
bool StoreExists() {
    std::error_code ec;
    return std::filesystem::exists(vexreg::StorePath(), ec);
}

bool Check(const vexreg::Result& result, std::string& error) {
    if (!result.ok) error = result.message;
    return result.ok;
}

}  // namespace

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

bool SetSettingValue(const std::string& name, const std::string& text, std::string& error) {
    return Check(vexreg::SetValue(KeyPath(), FromUtf8(name), FromUtf8(text)), error);
}

bool ExportSettings(const std::string& path, std::string& error) {
    return Check(vexreg::ExportRegFile(KeyPath(), path), error);
}

bool ImportSettings(const std::string& path, std::string& error) {
    if (Check(vexreg::ImportRegFile(path), error)) return true;
    if (error.find(path) == std::string::npos) error = path + ": " + error;
    return false;
}

SettingsOverlay::~SettingsOverlay() { End(); }

bool SettingsOverlay::Begin(const std::vector<std::pair<std::string, std::string>>& overrides,
                            std::string& error) {
    std::vector<std::pair<std::wstring, std::wstring>> values;
    for (const auto& [name, text] : overrides) {
        if (!IsSettingName(name)) {
            error = "unknown setting \"" + name + "\"";
            return false;
        }
        values.emplace_back(FromUtf8(name), FromUtf8(text));
    }
    vexreg::BeginRunOverlay(KeyPath(), values);
    active_ = true;
    return true;
}

void SettingsOverlay::End() {
    if (active_) vexreg::EndRunOverlay();
    active_ = false;
}

}  // namespace vexhost
