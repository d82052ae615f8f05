// Modal dialogs built from a template of the current resource module. A dialog class derives
// from Dialog, overrides OnInitDialog and DoDataExchange, and binds handlers to the clicked,
// selection-changed and text-changed events of its controls. DoModal runs on the calling thread
// until a handler ends the dialog; what the user sees and does comes from the current Presenter
// (a script in tests, a browser page for people). A DoModal from a handler nests over the
// dialog that is running.
#pragma once

#include "dialogkit/Resources.h"

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace dk {

inline constexpr int IDOK = 1;
inline constexpr int IDCANCEL = 2;

enum class Notify { Clicked, SelectionChanged, TextChanged };

// The live state of one control, created from its template when the dialog opens.
struct ControlState {
    ControlTemplate tmpl;
    std::wstring text;  // caption, label or edit text
    bool checked = false;
    bool enabled = true;
    std::vector<std::wstring> items;  // drop-down lists
    int selection = -1;               // -1: no item selected
    std::unique_ptr<Bitmap> image;    // pictures: owned by the control
    uint64_t imageSerial = 0;         // changes whenever the image is replaced
};

class Dialog;

// A handle on a drop-down list of a running dialog, tied to its control by DataExchange.
class ComboBox {
public:
    bool IsAttached() const;
    int AddString(const std::wstring& item);  // index of the new item, -1 when not attached
    int SetCurSel(int index);                 // index, or -1 when it is outside (no selection)
    int GetCurSel() const;                    // -1 when no item is selected
    int GetCount() const;
    std::wstring GetLBText(int index) const;
    void ResetContent();
    int Id() const { return id_; }

private:
    friend class DataExchange;
    ControlState* State() const;
    Dialog* dialog_ = nullptr;
    int id_ = kNoId;
};

// One pass of data exchange between members and controls: to the controls when loading,
// from them when saving.
class DataExchange {
public:
    DataExchange(Dialog& dialog, bool saving) : dialog_(dialog), saving_(saving) {}
    bool Saving() const { return saving_; }

    void Check(int id, int& value);              // check box: 0 or 1
    void Text(int id, std::wstring& value);      // edit box or label text
    void Radio(int firstId, int& index);         // radio group from firstId: index, -1 for none
    void Control(int id, ComboBox& combo);       // ties the handle to the control

private:
    Dialog& dialog_;
    bool saving_;
};

// Shows a running dialog and feeds it the user's actions until it has ended.
class Presenter {
public:
    virtual ~Presenter() = default;
    // Called by DoModal after OnInitDialog; returns once the dialog has ended.
    virtual void RunModal(Dialog& dialog) = 0;
};

// The presenter that DoModal uses; null when none is installed.
Presenter* CurrentPresenter();

// Installs a presenter until the scope ends, then restores the one before.
class PresenterScope {
public:
    explicit PresenterScope(Presenter& presenter);
    ~PresenterScope();
    PresenterScope(const PresenterScope&) = delete;
    PresenterScope& operator=(const PresenterScope&) = delete;

private:
    Presenter* previous_;
};

class Dialog {
public:
    explicit Dialog(int templateId);
    virtual ~Dialog();
    Dialog(const Dialog&) = delete;
    Dialog& operator=(const Dialog&) = delete;

    // IDOK, IDCANCEL or what EndDialog was given; -1 when the template is not in the current
    // module or no presenter is installed (nothing was shown).
    int DoModal();
    void EndDialog(int result);
    // Runs DoDataExchange: from the controls into the members when save is true, else back.
    bool UpdateData(bool save = true);

    int TemplateId() const { return templateId_; }
    bool IsOpen() const { return open_; }
    bool HasEnded() const { return ended_; }
    // What EndDialog was given, -1 before the dialog has ended.
    int Result() const { return result_; }
    const DialogTemplate& Template() const { return template_; }
    const std::vector<ControlState>& Controls() const { return controls_; }
    ControlState* Control(int id);
    const ControlState* Control(int id) const;

    // ---- the program's side: no events, as with the platform's messages ----
    void CheckDlgButton(int id, int check);
    int IsDlgButtonChecked(int id) const;
    // Checks checkId and clears the other radio buttons whose ids lie in firstId..lastId.
    void CheckRadioButton(int firstId, int lastId, int checkId);
    // Edit boxes report the new text as a text change, even when it is the same.
    void SetDlgItemText(int id, const std::wstring& text);
    std::wstring GetDlgItemText(int id) const;
    void EnableControl(int id, bool enable);
    bool IsControlEnabled(int id) const;
    // The picture takes ownership; the image it showed before is deleted.
    void SetPictureBitmap(int id, std::unique_ptr<Bitmap> image);
    const Bitmap* PictureBitmap(int id) const;
    std::wstring SelectedItemText(int id) const;  // empty when nothing is selected

    // ---- the user's side: what a presenter does for the person (or the script) ----
    // Each returns false, and changes nothing, for a control that is missing, disabled, of
    // another kind, or when the dialog is not open.
    bool UserClick(int id);
    bool UserSelect(int id, int index);
    bool UserSelect(int id, const std::wstring& itemText);
    bool UserSetText(int id, const std::wstring& text);  // pasted: one change
    bool UserType(int id, const std::wstring& text);     // cleared, then typed key by key

protected:
    // The base ties members and controls (UpdateData(false)); true to let focus go first.
    virtual bool OnInitDialog();
    virtual void DoDataExchange(DataExchange& dx);
    // Defaults of the OK and Cancel buttons when no handler is bound to them.
    virtual void OnOK();
    virtual void OnCancel();
    // A message-map entry: handler runs when the control reports the event.
    void On(Notify event, int id, std::function<void()> handler);

private:
    friend class DataExchange;
    struct Entry {
        Notify event;
        int id;
        std::function<void()> handler;
    };
    void Report(Notify event, int id);
    void CreateControls();
    void ApplyAutoRadio(int id);
    std::vector<ControlState*> RadioGroupOf(int id);

    int templateId_;
    DialogTemplate template_;
    std::vector<ControlState> controls_;
    std::vector<Entry> messageMap_;
    bool open_ = false;
    bool ended_ = false;
    int result_ = -1;
};

}  // namespace dk
