// The shared behaviour of the detail dialogs.
#include "dialogs/MethodDetailDlg.h"

#include "dialogs/DialogValues.h"
#include "settings/SettingsStore.h"

namespace {

// Derived dialogs register their lists in the constructor, and that one table then drives
// everything else: binding the controls, filling them, selecting from the store and writing back.
// A list's value is the zero-based position of its chosen item, stored as integer text. The store
// is read once, when the dialog opens; after that the values held in memory are what gets saved.
std::vector<std::wstring> ItemsOf(ListItems items) {
    switch (items) {
    case ListItems::UpDown: return {L"위", L"아래"};
    case ListItems::LeftRight: return {L"왼쪽", L"오른쪽"};
    case ListItems::UpDownDirection: return {L"위->아래", L"아래->위"};
    case ListItems::LeftRightDirection: return {L"왼쪽->오른쪽", L"오른쪽->왼쪽"};
    // The order is part of the stored format: a saved 2 selects 우상, so reordering the items
    // changes what existing settings mean.
    case ListItems::OriginCorner: return {L"좌하", L"우하", L"우상", L"좌상"};
    case ListItems::HoleDecimals: return {L"0", L"1", L"2", L"3"};
    }
    return {};
}

}  // namespace

MethodDetailDlg::MethodDetailDlg(int templateId, int checkId, std::wstring checkValueName)
    : dk::Dialog(templateId), SettingsSubKey(kSettingsSubKey), checkId_(checkId),
      checkValueName_(std::move(checkValueName)) {
    if (checkId_ != dk::kNoId) {
        // The flag is inverted from memory, not read back from the control, so both must start out
        // equal; InitFromRegistry sets them together.
        On(dk::Notify::Clicked, checkId_, [this] {
            checkFlag_ = checkFlag_ != 0 ? 0 : 1;
            OnCheckClicked();
        });
    }
}

void MethodDetailDlg::AddList(int controlId, std::wstring valueName, ListItems items) {
    size_t index = lists_.size();
    lists_.push_back(BoundList{controlId, std::move(valueName), items, {}, 0});
    // The handler captures the index because later additions can reallocate lists_ and would leave
    // a reference dangling.
    On(dk::Notify::SelectionChanged, controlId, [this, index] { OnListChanged(index); });
}

void MethodDetailDlg::AddPlacementBlock(int method, const int (&controlIds)[18]) {
    const std::wstring prefix = L"m_Method" + std::to_wstring(method) + L"_";
    AddList(controlIds[0], prefix + L"UpDown_0", ListItems::UpDown);
    AddList(controlIds[1], prefix + L"LeftRight_0", ListItems::LeftRight);
    for (int configuration = 1; configuration <= 4; ++configuration) {
        const std::wstring c = std::to_wstring(configuration);
        // Two ids precede the groups of four: configuration 1 takes 2 to 5, configuration 4 takes
        // 14 to 17.
        int at = 2 + 4 * (configuration - 1);
        AddList(controlIds[at], prefix + L"UpDown1_" + c, ListItems::UpDown);
        AddList(controlIds[at + 1], prefix + L"LeftRight1_" + c, ListItems::LeftRight);
        AddList(controlIds[at + 2], prefix + L"UpDown2_" + c, ListItems::UpDown);
        AddList(controlIds[at + 3], prefix + L"LeftRight2_" + c, ListItems::LeftRight);
    }
}

void MethodDetailDlg::DoDataExchange(dk::DataExchange& dx) {
    dk::Dialog::DoDataExchange(dx);
    for (BoundList& list : lists_) dx.Control(list.controlId, list.control);
    if (checkId_ != dk::kNoId) dx.Check(checkId_, checkFlag_);
}

bool MethodDetailDlg::OnInitDialog() {
    dk::Dialog::OnInitDialog();
    for (BoundList& list : lists_)
        for (const std::wstring& item : ItemsOf(list.items)) list.control.AddString(item);
    // Selection comes after filling, since an index needs its item to exist.
    InitFromRegistry();
    return true;
}

void MethodDetailDlg::InitFromRegistry() {
    if (checkId_ != dk::kNoId) {
        checkFlag_ = IsOneText(ReadDialogValue(SettingsSubKey, checkValueName_)) ? 1 : 0;
        CheckDlgButton(checkId_, checkFlag_);
    }
    for (BoundList& list : lists_) {
        list.value = TextToInt(ReadDialogValue(SettingsSubKey, list.valueName));
        list.control.SetCurSel(list.value);  // outside the items: no selection
    }
}

void MethodDetailDlg::OnListChanged(size_t index) {
    BoundList& list = lists_[index];
    list.value = list.control.GetCurSel();
    // Cancelling the dialog therefore does not undo a list change.
    WriteDialogValue(SettingsSubKey, list.valueName, IntText(list.value));
}

void MethodDetailDlg::SaveToRegistry() {
    if (checkId_ != dk::kNoId) WriteDialogValue(SettingsSubKey, checkValueName_, FlagText(checkFlag_));
    // A value that matched no item is still written back as the number read, unless the user chose
    // another.
    for (const BoundList& list : lists_) WriteDialogValue(SettingsSubKey, list.valueName, IntText(list.value));
}
