// The modal dialog: its controls' live state, data exchange, the message map and the modal
// run through the current presenter.
#include "dialogkit/Dialog.h"

#include <algorithm>

namespace dk {

namespace {
// Not owned: an installed presenter has to outlive its scope.
Presenter* gPresenter = nullptr;

// The kinds that carry a checked state. Push buttons are not among them, so CheckDlgButton ignores
// them and IsDlgButtonChecked reports 0.
bool IsButtonKind(ControlKind kind) {
    return kind == ControlKind::CheckBox || kind == ControlKind::RadioButton;
}
}  // namespace

Presenter* CurrentPresenter() { return gPresenter; }

// The old pointer is saved in the initialiser, before the body replaces it. Scopes have to end in
// reverse order of their start, as local objects do, or a stale presenter would come back.
PresenterScope::PresenterScope(Presenter& presenter) : previous_(gPresenter) { gPresenter = &presenter; }

PresenterScope::~PresenterScope() { gPresenter = previous_; }

// ---- ComboBox -------------------------------------------------------------------------------

ControlState* ComboBox::State() const {
    // The control is looked up anew on each call instead of keeping a pointer. After DoModal
    // clears the controls, the handle therefore counts as detached while its dialog object still
    // exists.
    if (dialog_ == nullptr) return nullptr;
    ControlState* state = dialog_->Control(id_);
    if (state == nullptr || state->tmpl.kind != ControlKind::DropDownList) return nullptr;
    return state;
}

bool ComboBox::IsAttached() const { return State() != nullptr; }

// Appends without sorting and leaves the selection alone, so earlier indexes stay valid.
int ComboBox::AddString(const std::wstring& item) {
    ControlState* state = State();
    if (state == nullptr) return -1;
    state->items.push_back(item);
    return static_cast<int>(state->items.size()) - 1;
}

int ComboBox::SetCurSel(int index) {
    ControlState* state = State();
    if (state == nullptr) return -1;
    // An index outside the list also clears the current selection, so passing -1 is the way to
    // deselect. No event is reported, unlike with UserSelect.
    if (index < 0 || index >= static_cast<int>(state->items.size())) {
        state->selection = -1;
        return -1;
    }
    state->selection = index;
    return index;
}

int ComboBox::GetCurSel() const {
    ControlState* state = State();
    return state == nullptr ? -1 : state->selection;
}

int ComboBox::GetCount() const {
    ControlState* state = State();
    // -1 tells a detached handle from an empty list, which gives 0.
    return state == nullptr ? -1 : static_cast<int>(state->items.size());
}

std::wstring ComboBox::GetLBText(int index) const {
    ControlState* state = State();
    if (state == nullptr || index < 0 || index >= static_cast<int>(state->items.size())) return {};
    return state->items[static_cast<size_t>(index)];
}

// Items and selection go together, so no index is left pointing past the end.
void ComboBox::ResetContent() {
    if (ControlState* state = State()) {
        state->items.clear();
        state->selection = -1;
    }
}

// ---- DataExchange ---------------------------------------------------------------------------

void DataExchange::Check(int id, int& value) {
    if (saving_)
        value = dialog_.IsDlgButtonChecked(id);
    else
        dialog_.CheckDlgButton(id, value);
}

void DataExchange::Text(int id, std::wstring& value) {
    // A missing control reads as empty text, so saving then empties the member. When loading,
    // SetDlgItemText may run a text-changed handler at once, before the items later in the
    // exchange have been loaded.
    if (saving_) {
        value = dialog_.GetDlgItemText(id);
    } else if (dialog_.GetDlgItemText(id) != value) {
        // Only a real change reaches the control, so loading equal text reports nothing.
        dialog_.SetDlgItemText(id, value);
    }
}

// The value is a position among the group's radio buttons, not an id: with the second of three
// checked, saving gives 1. Loading -1, or an index past the end, clears the whole group. No events
// are reported.
void DataExchange::Radio(int firstId, int& index) {
    std::vector<ControlState*> group = dialog_.RadioGroupOf(firstId);
    if (saving_) {
        index = -1;
        for (size_t i = 0; i < group.size(); ++i)
            if (group[i]->checked) index = static_cast<int>(i);
    } else {
        for (size_t i = 0; i < group.size(); ++i) group[i]->checked = static_cast<int>(i) == index;
    }
}

// Ties the handle in both directions of the exchange and moves no data. Until the first exchange
// has run, the handle is detached and its calls do nothing.
void DataExchange::Control(int id, ComboBox& combo) {
    combo.dialog_ = &dialog_;
    combo.id_ = id;
}

// ---- Dialog ---------------------------------------------------------------------------------

Dialog::Dialog(int templateId) : templateId_(templateId) {}

Dialog::~Dialog() = default;

// Finds the template, builds the controls, initialises, hands over to the presenter and tears
// down. The template is looked up in the module current at the time of the call and copied. A
// second call on a dialog that is already open returns -1.
int Dialog::DoModal() {
    const ResourceModule* module = CurrentResources();
    const DialogTemplate* found = module == nullptr ? nullptr : module->FindDialog(templateId_);
    Presenter* presenter = CurrentPresenter();
    if (found == nullptr || presenter == nullptr || open_) return -1;

    template_ = *found;
    CreateControls();
    // Must come before OnInitDialog, because UpdateData and EndDialog do nothing on a dialog that
    // is not open.
    open_ = true;
    ended_ = false;
    result_ = -1;
    OnInitDialog();
    // Initialisation may already have ended the dialog; then it is not shown and that result
    // counts.
    if (!ended_) presenter->RunModal(*this);
    if (!ended_) EndDialog(IDCANCEL);  // the presentation went away without an answer
    open_ = false;
    // Pointers obtained from Control or PictureBitmap end here. Answers survive in the members the
    // exchange filled and in result_.
    controls_.clear();
    return result_;
}

// Only marks the end: the calling handler runs on, and DoModal returns after the presenter does.
// The first result counts; later calls are ignored.
void Dialog::EndDialog(int result) {
    if (!open_ || ended_) return;
    ended_ = true;
    result_ = result;
}

bool Dialog::UpdateData(bool save) {
    if (!open_) return false;
    DataExchange dx(*this, save);
    DoDataExchange(dx);
    return true;
}

// Combo handles are tied during this exchange, so an override that fills lists has to call the
// base first.
bool Dialog::OnInitDialog() {
    UpdateData(false);
    return true;
}

void Dialog::DoDataExchange(DataExchange&) {}

void Dialog::OnOK() {
    // Members are saved before the dialog ends, so they are current when DoModal returns.
    if (UpdateData(true)) EndDialog(IDOK);
}

void Dialog::OnCancel() { EndDialog(IDCANCEL); }

// Entries stay for the life of the object, across several DoModal calls. Report runs just the
// first match, so a second handler for the same event and control is not reached.
void Dialog::On(Notify event, int id, std::function<void()> handler) {
    messageMap_.push_back(Entry{event, id, std::move(handler)});
}

// Runs the handler synchronously, inside the call that caused the event. A handler bound to the
// click of IDOK or IDCANCEL replaces OnOK or OnCancel, because of the return after it.
void Dialog::Report(Notify event, int id) {
    for (const Entry& entry : messageMap_) {
        if (entry.event == event && entry.id == id) {
            std::function<void()> handler = entry.handler;  // the map may not move under it
            handler();
            return;
        }
    }
    if (event == Notify::Clicked && id == IDOK) OnOK();
    if (event == Notify::Clicked && id == IDCANCEL) OnCancel();
}

void Dialog::CreateControls() {
    controls_.clear();
    controls_.reserve(template_.controls.size());
    // Pictures are numbered from 1 in tab order; a control without an image resource keeps 0.
    uint64_t serial = 0;
    for (const ControlTemplate& t : template_.controls) {
        ControlState state;
        state.tmpl = t;
        state.text = t.text;
        if (t.kind == ControlKind::Picture && t.bitmap != 0) {
            // Each picture gets a copy of its own, so replacing it leaves the module's bitmap
            // alone.
            state.image = LoadBitmap(t.bitmap);
            state.imageSerial = ++serial;
        }
        controls_.push_back(std::move(state));
    }
}

ControlState* Dialog::Control(int id) {
    // Many labels may share kNoId, so it does not address a control.
    if (id == kNoId) return nullptr;
    for (ControlState& c : controls_)
        if (c.tmpl.id == id) return &c;
    return nullptr;
}

// The cast is sound because the other overload only searches and changes nothing.
const ControlState* Dialog::Control(int id) const { return const_cast<Dialog*>(this)->Control(id); }

void Dialog::CheckDlgButton(int id, int check) {
    ControlState* c = Control(id);
    if (c != nullptr && IsButtonKind(c->tmpl.kind)) c->checked = check != 0;
}

int Dialog::IsDlgButtonChecked(int id) const {
    const ControlState* c = Control(id);
    return c != nullptr && IsButtonKind(c->tmpl.kind) && c->checked ? 1 : 0;
}

// Goes by id range, not by group flags. A checkId outside the range leaves all radio buttons in it
// cleared.
void Dialog::CheckRadioButton(int firstId, int lastId, int checkId) {
    for (ControlState& c : controls_)
        if (c.tmpl.kind == ControlKind::RadioButton && c.tmpl.id >= firstId && c.tmpl.id <= lastId)
            c.checked = c.tmpl.id == checkId;
}

void Dialog::SetDlgItemText(int id, const std::wstring& text) {
    ControlState* c = Control(id);
    if (c == nullptr) return;
    c->text = text;
    // The text is stored first, so the handler reads the new one. A handler that sets the text of
    // its own edit box comes back here and needs a condition of its own to stop.
    if (c->tmpl.kind == ControlKind::Edit && open_) Report(Notify::TextChanged, id);
}

std::wstring Dialog::GetDlgItemText(int id) const {
    const ControlState* c = Control(id);
    return c == nullptr ? std::wstring() : c->text;
}

void Dialog::EnableControl(int id, bool enable) {
    if (ControlState* c = Control(id)) c->enabled = enable;
}

bool Dialog::IsControlEnabled(int id) const {
    const ControlState* c = Control(id);
    return c != nullptr && c->enabled;
}

void Dialog::SetPictureBitmap(int id, std::unique_ptr<Bitmap> image) {
    ControlState* c = Control(id);
    // The image was handed over by value, so it is deleted here when the control cannot show it.
    if (c == nullptr || c->tmpl.kind != ControlKind::Picture) return;
    c->image = std::move(image);
    // One more than the highest serial in the dialog, so a number is not reused: with pictures at
    // 1 and 2, replacing the first gives it 3.
    uint64_t newest = 0;
    for (const ControlState& other : controls_) newest = std::max(newest, other.imageSerial);
    c->imageSerial = newest + 1;
}

const Bitmap* Dialog::PictureBitmap(int id) const {
    const ControlState* c = Control(id);
    return c == nullptr ? nullptr : c->image.get();
}

std::wstring Dialog::SelectedItemText(int id) const {
    const ControlState* c = Control(id);
    if (c == nullptr || c->selection < 0 || c->selection >= static_cast<int>(c->items.size())) return {};
    return c->items[static_cast<size_t>(c->selection)];
}

// Collects the radio buttons of the group around a control, in tab order; empty when the id is
// unknown. Any member's id gives the same group.
std::vector<ControlState*> Dialog::RadioGroupOf(int id) {
    std::vector<ControlState*> group;
    size_t at = controls_.size();
    for (size_t i = 0; i < controls_.size(); ++i)
        if (controls_[i].tmpl.id == id) at = i;
    if (at == controls_.size()) return group;
    // Walks back to the nearest control with the group flag, or to the first control when none has
    // it. A flagged control of any kind starts a group and so ends the one before.
    size_t first = at;
    while (first > 0 && (controls_[first].tmpl.style & kGroupStart) == 0) --first;
    for (size_t i = first; i < controls_.size(); ++i) {
        if (i > first && (controls_[i].tmpl.style & kGroupStart) != 0) break;
        if (controls_[i].tmpl.kind == ControlKind::RadioButton) group.push_back(&controls_[i]);
    }
    return group;
}

void Dialog::ApplyAutoRadio(int id) {
    for (ControlState* c : RadioGroupOf(id)) c->checked = c->tmpl.id == id;
}

bool Dialog::UserClick(int id) {
    ControlState* c = Control(id);
    if (!open_ || ended_ || c == nullptr || !c->enabled) return false;
    // Without this style the click leaves the state as it was, and a handler has to change it.
    bool autoToggle = (c->tmpl.style & kAutoToggle) != 0;
    switch (c->tmpl.kind) {
    case ControlKind::PushButton: break;
    case ControlKind::CheckBox:
        if (autoToggle) c->checked = !c->checked;
        break;
    case ControlKind::RadioButton:
        if (autoToggle) ApplyAutoRadio(id);
        break;
    default: return false;
    }
    // Comes after the state change, so the handler sees the new check mark.
    Report(Notify::Clicked, id);
    return true;
}

bool Dialog::UserSelect(int id, int index) {
    ControlState* c = Control(id);
    if (!open_ || ended_ || c == nullptr || !c->enabled || c->tmpl.kind != ControlKind::DropDownList) return false;
    if (index < 0 || index >= static_cast<int>(c->items.size())) return false;
    // Choosing the item that is already selected is reported as a change too.
    c->selection = index;
    Report(Notify::SelectionChanged, id);
    return true;
}

// Takes the first item with this text; the index overload checks that the dialog is open and the
// list enabled.
bool Dialog::UserSelect(int id, const std::wstring& itemText) {
    const ControlState* c = Control(id);
    if (c == nullptr) return false;
    for (size_t i = 0; i < c->items.size(); ++i)
        if (c->items[i] == itemText) return UserSelect(id, static_cast<int>(i));
    return false;
}

bool Dialog::UserSetText(int id, const std::wstring& text) {
    ControlState* c = Control(id);
    if (!open_ || ended_ || c == nullptr || !c->enabled || c->tmpl.kind != ControlKind::Edit) return false;
    c->text = text;
    Report(Notify::TextChanged, id);
    return true;
}

// Typing "12" over "5" reports three changes, with the texts "", "1" and "12".
bool Dialog::UserType(int id, const std::wstring& text) {
    ControlState* c = Control(id);
    if (!open_ || ended_ || c == nullptr || !c->enabled || c->tmpl.kind != ControlKind::Edit) return false;
    if (!c->text.empty()) UserSetText(id, std::wstring());
    // Kept apart from the control's text, so what a handler writes into the box is overwritten by
    // the next key.
    std::wstring typed;
    for (wchar_t key : text) {
        // A handler may end the dialog in the middle of the text; the remaining keys are dropped
        // and the call still returns true.
        if (!open_ || ended_) break;
        typed.push_back(key);
        UserSetText(id, typed);
    }
    return true;
}

}  // namespace dk
