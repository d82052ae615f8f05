// Resource modules, the current-module switch and bitmap loading.
#include "dialogkit/Resources.h"

namespace dk {

namespace {
// Keeps dialog templates and bitmaps by integer id and makes one module at a time the source for
// LoadBitmap. A ResourceScope points this variable at a module and puts the former value back when
// it is destroyed, so scopes can nest and must end in the reverse order of their creation. The
// pointer does not own the module, which therefore has to outlive its scope.
const ResourceModule* gCurrent = nullptr;
}

const char* ControlKindName(ControlKind kind) {
    switch (kind) {
    case ControlKind::PushButton: return "button";
    case ControlKind::RadioButton: return "radio";
    case ControlKind::CheckBox: return "check";
    case ControlKind::DropDownList: return "list";
    case ControlKind::Edit: return "edit";
    case ControlKind::Label: return "label";
    case ControlKind::Picture: return "picture";
    case ControlKind::GroupBox: return "group";
    }
    // A value without a case above ends here, so callers get a string and never a null pointer.
    return "unknown";
}

const ControlTemplate* DialogTemplate::Find(int controlId) const {
    // Asking for kNoId finds nothing, even if a control carries that id. For other ids the first
    // match wins.
    if (controlId == kNoId) return nullptr;
    for (const ControlTemplate& c : controls)
        if (c.id == controlId) return &c;
    return nullptr;
}

BaseUnits BaseUnitsOf(const std::wstring& fontName, int points) {
    // The shell dialog font at 8 points gives 6 x 13 pixels at 96 dpi; other sizes scale with
    // the point size, which is close enough for fonts the dialogs here do not use.
    (void)fontName;
    if (points <= 0) points = 8;
    BaseUnits units;
    // Adding 4 before dividing by 8 rounds to the nearest pixel: 9 points give (54 + 4) / 8 = 7
    // and (117 + 4) / 8 = 15.
    units.x = (6 * points + 4) / 8;
    units.y = (13 * points + 4) / 8;
    return units;
}

void ResourceModule::AddDialog(DialogTemplate dialog) {
    // The key is read before the template is moved from. A second dialog with the same id replaces
    // the first.
    int id = dialog.id;
    dialogs_[id] = std::move(dialog);
}

void ResourceModule::AddBitmap(int id, Bitmap bitmap) { bitmaps_[id] = std::move(bitmap); }

const DialogTemplate* ResourceModule::FindDialog(int id) const {
    auto it = dialogs_.find(id);
    return it == dialogs_.end() ? nullptr : &it->second;
}

const Bitmap* ResourceModule::FindBitmap(int id) const {
    auto it = bitmaps_.find(id);
    return it == bitmaps_.end() ? nullptr : &it->second;
}

std::vector<int> ResourceModule::DialogIds() const {
    std::vector<int> ids;
    for (const auto& [id, d] : dialogs_) ids.push_back(id);
    return ids;
}

std::vector<int> ResourceModule::BitmapIds() const {
    std::vector<int> ids;
    for (const auto& [id, b] : bitmaps_) ids.push_back(id);
    return ids;
}

const ResourceModule* CurrentResources() { return gCurrent; }

ResourceScope::ResourceScope(const ResourceModule& module) : previous_(gCurrent) { gCurrent = &module; }

ResourceScope::~ResourceScope() { gCurrent = previous_; }

std::unique_ptr<Bitmap> LoadBitmap(int id) {
    if (gCurrent == nullptr) return nullptr;
    const Bitmap* bitmap = gCurrent->FindBitmap(id);
    if (bitmap == nullptr) return nullptr;
    // The caller owns a separate Bitmap object, not a pointer into the module.
    return std::make_unique<Bitmap>(*bitmap);
}

}  // namespace dk
