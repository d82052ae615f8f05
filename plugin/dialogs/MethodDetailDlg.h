// What the four detail dialogs have in common: drop-down lists each bound to one stored value,
// filled with their items, selected from the store when the dialog opens, written at once on
// every selection change and all written again after OK; and, in two of them, one check box
// whose flag is stored only after OK. Values are read and written in the order the lists were
// added.
#pragma once

#include "dialogkit/Dialog.h"

#include <string>
#include <vector>

enum class ListItems {
    UpDown,              // "위", "아래"
    LeftRight,           // "왼쪽", "오른쪽"
    UpDownDirection,     // "위->아래", "아래->위"
    LeftRightDirection,  // "왼쪽->오른쪽", "오른쪽->왼쪽"
    OriginCorner,        // "좌하", "우하", "우상", "좌상"
    HoleDecimals,        // "0" to "3"
};

class MethodDetailDlg : public dk::Dialog {
public:
    // Writes the check box's flag (when there is one), then every list's value.
    void SaveToRegistry();

protected:
    // checkId kNoId: no check box.
    MethodDetailDlg(int templateId, int checkId, std::wstring checkValueName);

    void AddList(int controlId, std::wstring valueName, ListItems items);
    // The 18 placement values of a method, in block order, with their lists' ids.
    void AddPlacementBlock(int method, const int (&controlIds)[18]);

    bool OnInitDialog() override;
    void DoDataExchange(dk::DataExchange& dx) override;
    // After the check box's flag was inverted by a click.
    virtual void OnCheckClicked() {}
    int CheckFlag() const { return checkFlag_; }

    std::wstring SettingsSubKey;

private:
    struct BoundList {
        int controlId;
        std::wstring valueName;
        ListItems items;
        dk::ComboBox control;
        int value = 0;
    };
    void InitFromRegistry();
    void OnListChanged(size_t index);

    std::vector<BoundList> lists_;
    int checkId_;
    std::wstring checkValueName_;
    int checkFlag_ = 0;
};
