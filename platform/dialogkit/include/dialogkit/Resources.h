// Resources of a module as the dialog framework sees them: dialog templates (caption, size in
// dialog units, font, controls in tab order) and bitmaps, looked up by id in the module that is
// current. A library that shows dialogs inside a host makes its own module current for as long
// as the dialog runs, with a ResourceScope.
#pragma once

#include <cstdint>
#include <memory>
#include <map>
#include <string>
#include <vector>

namespace dk {

// Control id of labels and frames that no code addresses.
inline constexpr int kNoId = -1;

enum class ControlKind { PushButton, RadioButton, CheckBox, DropDownList, Edit, Label, Picture, GroupBox };
const char* ControlKindName(ControlKind kind);  // "button", "radio", ...

// Window styles the framework acts on.
enum ControlStyle : uint32_t {
    kStyleNone = 0,
    kGroupStart = 1u << 0,     // first control of a group (radio buttons group up to the next)
    kDefaultButton = 1u << 1,  // the push button Enter presses
    kAutoToggle = 1u << 2,     // check box or radio button that changes its own state when clicked
    kNoTyping = 1u << 3,       // drop-down list: choose an item, no text of one's own
    kAutoHScroll = 1u << 4,    // edit box scrolls horizontally instead of stopping at its width
    kTabStop = 1u << 5,
};

// Dialog units: a quarter of the font's average character width across, an eighth of its
// height down.
struct DluRect {
    int x = 0, y = 0, width = 0, height = 0;
};

struct ControlTemplate {
    int id = kNoId;
    ControlKind kind = ControlKind::Label;
    std::wstring text;
    DluRect rect;
    uint32_t style = kStyleNone;
    int bitmap = 0;  // pictures: the bitmap resource shown from creation on, 0 for none
};

enum DialogStyle : uint32_t {
    kModalFrame = 1u << 0,
    kCaption = 1u << 1,
    kSystemMenu = 1u << 2,
};

struct DialogTemplate {
    int id = 0;
    std::wstring caption;
    int width = 0, height = 0;  // dialog units
    std::wstring fontName;
    int fontPoints = 8;
    uint32_t style = kModalFrame | kCaption | kSystemMenu;
    std::vector<ControlTemplate> controls;  // tab order

    const ControlTemplate* Find(int controlId) const;
};

// A device-independent bitmap, 0xRRGGBB per pixel, rows from the top.
struct Bitmap {
    int width = 0, height = 0;
    std::vector<uint32_t> pixels;

    Bitmap() = default;
    Bitmap(int w, int h, uint32_t fill = 0xFFFFFF) : width(w), height(h), pixels(size_t(w) * size_t(h), fill) {}
    uint32_t At(int x, int y) const { return pixels[size_t(y) * size_t(width) + size_t(x)]; }
};

// Font metrics that turn dialog units into pixels at 96 dots per inch.
struct BaseUnits {
    int x = 6;   // average character width
    int y = 13;  // character height
    int PixelsX(int dlu) const { return (dlu * x + 2) / 4; }
    int PixelsY(int dlu) const { return (dlu * y + 4) / 8; }
};
BaseUnits BaseUnitsOf(const std::wstring& fontName, int points);

class ResourceModule {
public:
    explicit ResourceModule(std::string name) : name_(std::move(name)) {}
    const std::string& Name() const { return name_; }

    void AddDialog(DialogTemplate dialog);
    void AddBitmap(int id, Bitmap bitmap);
    const DialogTemplate* FindDialog(int id) const;
    const Bitmap* FindBitmap(int id) const;
    std::vector<int> DialogIds() const;
    std::vector<int> BitmapIds() const;

private:
    std::string name_;
    std::map<int, DialogTemplate> dialogs_;
    std::map<int, Bitmap> bitmaps_;
};

// The module whose resources templates and bitmaps are taken from; null outside every scope.
const ResourceModule* CurrentResources();

// Makes a module current until the scope ends, then restores the one before (scopes nest).
class ResourceScope {
public:
    explicit ResourceScope(const ResourceModule& module);
    ~ResourceScope();
    ResourceScope(const ResourceScope&) = delete;
    ResourceScope& operator=(const ResourceScope&) = delete;

private:
    const ResourceModule* previous_;
};

// A copy of a bitmap of the current module, owned by the caller; null when there is none.
std::unique_ptr<Bitmap> LoadBitmap(int id);

}  // namespace dk
