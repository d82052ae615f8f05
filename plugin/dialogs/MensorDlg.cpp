// The main settings dialog: message map, opening from the store, immediate writes and the
// save after OK.
#include "dialogs/MensorDlg.h"

#include "dialogs/DialogIds.h"
#include "dialogs/DialogValues.h"
#include "dialogs/MensorApp.h"
#include "dialogs/MensorMethod1Dlg.h"
#include "dialogs/MensorMethod2Dlg.h"
#include "dialogs/MensorMethod3Dlg.h"
#include "dialogs/MensorMethod4Dlg.h"
#include "settings/SettingsStore.h"

namespace {

// The position of an item is the number stored for it: "2" in the store selects the third item.
// Reordering the texts would change the meaning of values already saved. The hole list and the
// circle list share these items.
const wchar_t* const kArrangeItems[3] = {L"자동배치", L"상단배치 우선", L"하단배치 우선"};

// A side value as the run reads it: the first side (0) exactly when the text is "0". Any other
// text, " 0", "00", "" or a word among them, is the second side; a number other than 0 stays
// itself, so OK stores it back unchanged.
int SideValue(const std::wstring& text) {
    // The comparison is on the text, not the number, because TextToInt gives 0 for "00" and for ""
    // as well, and those must not count as the first side.
    if (text == L"0") return 0;
    const int value = TextToInt(text);
    // Examples: "00" and "abc" both give 0 here and become 1, so OK stores "1" in their place; "5"
    // stays 5, checks the second radio button and is stored as "5" again.
    return value == 0 ? 1 : value;
}

}  // namespace

// All reactions to the controls are registered here as handlers that capture this, so they are
// valid only as long as this very object. Values are not read until OnInitDialog.
MensorDlg::MensorDlg() : dk::Dialog(ids::kMainDialog), SettingsSubKey(kSettingsSubKey) {
    using dk::Notify;
    const int methodRadios[4] = {ids::kMethodOverall, ids::kMethodStep, ids::kMethodSerial, ids::kMethodAxis};
    for (int method = 0; method < 4; ++method) {
        // A local copy for the handler to capture by value; the handler runs long after this loop
        // and the array are gone.
        int radio = methodRadios[method];
        On(Notify::Clicked, radio, [this, method, radio] { OnMethodClicked(method, radio); });
    }

    // Check boxes keep their flag in step with the box; only OK stores them.
    struct FlagBox {
        // A box id paired with a pointer to the int member that holds its flag, so one handler
        // body serves all the boxes in the table.
        int id;
        int MensorDlg::*flag;
    };
    // The current-layer box is not in this table because its click must also enable or disable the
    // layer controls.
    const FlagBox boxes[12] = {
        {ids::kHoleDimCheck, &MensorDlg::mIsHoleDim},
        {ids::kFilletDimCheck, &MensorDlg::mIsFilletDim},
        {ids::kChamferDimCheck, &MensorDlg::mIsChamferDim},
        {ids::kCircleDimCheck, &MensorDlg::mIsCircleDim},
        {ids::kArcDimCheck, &MensorDlg::mIsArcDim},
        {ids::kLinePointCheck, &MensorDlg::mIsNonDimLinePoint},
        {ids::kBetweenArcCheck, &MensorDlg::mIsNonDimBetweenArc},
        {ids::kHoleCenterCheck, &MensorDlg::mIsNonDimHoleCenter},
        {ids::kCircleCenterCheck, &MensorDlg::mIsNonDimCircleCenter},
        {ids::kArcCenterCheck, &MensorDlg::mIsNonDimArcCenter},
        {ids::kGapDimCheck, &MensorDlg::mIsNonDimGapDimType3},
        {ids::kCenterLineCheck, &MensorDlg::mIsNonDimCenterLine},
    };
    for (const FlagBox& box : boxes) {
        int MensorDlg::*flag = box.flag;
        // The flag is inverted without asking the box for its state. That works because
        // InitFromRegistry sets flag and box together, so both start equal and each click turns
        // both.
        On(Notify::Clicked, box.id, [this, flag] { this->*flag = this->*flag != 0 ? 0 : 1; });
    }
    // The flag must be inverted before UpdateLayerControls, which decides from mIsCurLayer.
    On(Notify::Clicked, ids::kCurLayerCheck, [this] {
        mIsCurLayer = mIsCurLayer != 0 ? 0 : 1;
        UpdateLayerControls();
    });

    // The lists store a new selection at once. Nothing here puts the old value back, so the choice
    // stays stored even when the dialog is then cancelled.
    On(Notify::SelectionChanged, ids::kHoleArrangeList,
       [this] { OnListChanged(mHoleArrangeList, m_HoleDim_Arrange, L"m_HoleDim_Arrange"); });
    On(Notify::SelectionChanged, ids::kCircleArrangeList,
       [this] { OnListChanged(mCircleArrangeList, m_CircleDim_Arrange, L"m_CircleDim_Arrange"); });
    On(Notify::SelectionChanged, ids::kDecimalPlaceList,
       [this] { OnListChanged(mDecimalPlaceList, m_DecimalPlace, L"m_DecimalPlace"); });

    // Shared by the four side buttons: sets the member, checks its button within the group
    // first..last and stores the number at once. The handlers capture this lambda by value, since
    // the local is gone when the constructor returns.
    auto side = [this](int& member, int value, int first, int last, int radio, const wchar_t* name) {
        member = value;
        CheckRadioButton(first, last, radio);
        WriteDialogValue(SettingsSubKey, name, IntText(member));
    };
    On(Notify::Clicked, ids::kFrontSideFirstAbove, [this, side] {
        side(m_ProjFrontSide, 0, ids::kFrontSideFirstAbove, ids::kFrontSideFirstBelow, ids::kFrontSideFirstAbove,
             L"m_ProjFrontSide");
    });
    On(Notify::Clicked, ids::kFrontSideFirstBelow, [this, side] {
        side(m_ProjFrontSide, 1, ids::kFrontSideFirstAbove, ids::kFrontSideFirstBelow, ids::kFrontSideFirstBelow,
             L"m_ProjFrontSide");
    });
    On(Notify::Clicked, ids::kRightSideFirstLeft, [this, side] {
        side(m_ProjRightSide, 0, ids::kRightSideFirstLeft, ids::kRightSideFirstRight, ids::kRightSideFirstLeft,
             L"m_ProjRightSide");
    });
    On(Notify::Clicked, ids::kRightSideFirstRight, [this, side] {
        side(m_ProjRightSide, 1, ids::kRightSideFirstLeft, ids::kRightSideFirstRight, ids::kRightSideFirstRight,
             L"m_ProjRightSide");
    });

    // Typing in these three edits is stored at each change. The layer edit has no such handler, so
    // a changed layer name reaches the store only through SaveToRegistry.
    On(Notify::TextChanged, ids::kGapEdit, [this] { OnEditChanged(mNonDimGapDimType3, L"mNonDimGapDimType3"); });
    On(Notify::TextChanged, ids::kDimHeightEdit, [this] { OnEditChanged(mDimHeight, L"mDimHeight"); });
    On(Notify::TextChanged, ids::kDimGapEdit, [this] { OnEditChanged(mDimGap, L"mDimGap"); });

    On(Notify::Clicked, ids::kMethod1Details, [this] { OpenDetailDialog<MensorMethod1Dlg>(); });
    On(Notify::Clicked, ids::kMethod2Details, [this] { OpenDetailDialog<MensorMethod2Dlg>(); });
    On(Notify::Clicked, ids::kMethod3Details, [this] { OpenDetailDialog<MensorMethod3Dlg>(); });
    On(Notify::Clicked, ids::kMethod4Details, [this] { OpenDetailDialog<MensorMethod4Dlg>(); });
}

// Ties the controls to the members. The combo boxes can be filled only after their Control lines
// have run.
void MensorDlg::DoDataExchange(dk::DataExchange& dx) {
    dk::Dialog::DoDataExchange(dx);
    dx.Control(ids::kDecimalPlaceList, mDecimalPlaceList);
    dx.Control(ids::kHoleArrangeList, mHoleArrangeList);
    dx.Control(ids::kCircleArrangeList, mCircleArrangeList);
    dx.Check(ids::kHoleDimCheck, mIsHoleDim);
    dx.Check(ids::kFilletDimCheck, mIsFilletDim);
    dx.Check(ids::kChamferDimCheck, mIsChamferDim);
    dx.Check(ids::kCircleDimCheck, mIsCircleDim);
    dx.Check(ids::kArcDimCheck, mIsArcDim);
    dx.Check(ids::kLinePointCheck, mIsNonDimLinePoint);
    dx.Check(ids::kBetweenArcCheck, mIsNonDimBetweenArc);
    dx.Check(ids::kHoleCenterCheck, mIsNonDimHoleCenter);
    dx.Check(ids::kCircleCenterCheck, mIsNonDimCircleCenter);
    dx.Check(ids::kArcCenterCheck, mIsNonDimArcCenter);
    dx.Check(ids::kGapDimCheck, mIsNonDimGapDimType3);
    dx.Check(ids::kCenterLineCheck, mIsNonDimCenterLine);
    dx.Check(ids::kCurLayerCheck, mIsCurLayer);
    dx.Text(ids::kGapEdit, mNonDimGapDimType3);
    dx.Text(ids::kDimHeightEdit, mDimHeight);
    dx.Text(ids::kDimGapEdit, mDimGap);
    dx.Text(ids::kLayerEdit, mLayer);
    // The radio groups go to members of their own, so an exchange cannot overwrite mMethod or the
    // two side values. A stored side of 5, which no button stands for, therefore survives it.
    dx.Radio(ids::kMethodOverall, mMethodRadio);
    dx.Radio(ids::kFrontSideFirstAbove, mFrontSideRadio);
    dx.Radio(ids::kRightSideFirstLeft, mRightSideRadio);
}

bool MensorDlg::OnInitDialog() {
    dk::Dialog::OnInitDialog();
    // Items "0" to "6" in ascending order make the selected index equal to the number of decimals.
    for (int i = 0; i <= 6; ++i) mDecimalPlaceList.AddString(std::to_wstring(i));
    for (const wchar_t* item : kArrangeItems) mHoleArrangeList.AddString(item);
    for (const wchar_t* item : kArrangeItems) mCircleArrangeList.AddString(item);
    // The lists must be filled by now, because this selects items by index. The two updates after
    // it depend on mIsCurLayer and mMethod, which are read here.
    InitFromRegistry();
    UpdateLayerControls();
    UpdateMethodPicture();
    return true;
}

void MensorDlg::InitFromRegistry() {
    auto read = [this](const wchar_t* name) { return ReadDialogValue(SettingsSubKey, name); };
    // Any text other than "1" clears the flag: a stored "2" shows an unchecked box, and OK then
    // writes "0".
    auto flag = [this, &read](const wchar_t* name, int& member, int box) {
        member = IsOneText(read(name)) ? 1 : 0;
        CheckDlgButton(box, member);
    };
    // The member keeps a number that has no item. With "9" stored for the decimals the list shows
    // no selection, and OK writes "9" back unless the user picks an item.
    auto list = [&read](const wchar_t* name, int& member, dk::ComboBox& control) {
        member = TextToInt(read(name));
        control.SetCurSel(member);  // outside the items: no selection
    };
    auto text = [this, &read](const wchar_t* name, std::wstring& member, int edit) {
        member = read(name);
        SetDlgItemText(edit, member);
    };

    mMethod = TextToInt(read(L"Method"));
    // Any number other than 0, 1 and 2 checks the axis-coordinate button; mMethod itself keeps the
    // number that was read.
    int methodRadio = mMethod == 0   ? ids::kMethodOverall
                      : mMethod == 1 ? ids::kMethodStep
                      : mMethod == 2 ? ids::kMethodSerial
                                     : ids::kMethodAxis;
    CheckRadioButton(ids::kMethodOverall, ids::kMethodAxis, methodRadio);
    flag(L"mIsHoleDim", mIsHoleDim, ids::kHoleDimCheck);
    flag(L"mIsFilletDim", mIsFilletDim, ids::kFilletDimCheck);
    flag(L"mIsChamferDim", mIsChamferDim, ids::kChamferDimCheck);
    flag(L"mIsCircleDim", mIsCircleDim, ids::kCircleDimCheck);
    flag(L"mIsArcDim", mIsArcDim, ids::kArcDimCheck);
    list(L"m_HoleDim_Arrange", m_HoleDim_Arrange, mHoleArrangeList);
    list(L"m_CircleDim_Arrange", m_CircleDim_Arrange, mCircleArrangeList);
    list(L"m_DecimalPlace", m_DecimalPlace, mDecimalPlaceList);
    m_ProjFrontSide = SideValue(read(L"m_ProjFrontSide"));
    CheckRadioButton(ids::kFrontSideFirstAbove, ids::kFrontSideFirstBelow,
                     m_ProjFrontSide == 0 ? ids::kFrontSideFirstAbove : ids::kFrontSideFirstBelow);
    m_ProjRightSide = SideValue(read(L"m_ProjRightSide"));
    CheckRadioButton(ids::kRightSideFirstLeft, ids::kRightSideFirstRight,
                     m_ProjRightSide == 0 ? ids::kRightSideFirstLeft : ids::kRightSideFirstRight);
    flag(L"mIsNonDimLinePoint", mIsNonDimLinePoint, ids::kLinePointCheck);
    flag(L"mIsNonDimBetweenArc", mIsNonDimBetweenArc, ids::kBetweenArcCheck);
    flag(L"mIsNonDimHoleCenter", mIsNonDimHoleCenter, ids::kHoleCenterCheck);
    flag(L"mIsNonDimCircleCenter", mIsNonDimCircleCenter, ids::kCircleCenterCheck);
    flag(L"mIsNonDimArcCenter", mIsNonDimArcCenter, ids::kArcCenterCheck);
    flag(L"mIsNonDimGapDimType3", mIsNonDimGapDimType3, ids::kGapDimCheck);
    text(L"mNonDimGapDimType3", mNonDimGapDimType3, ids::kGapEdit);
    flag(L"mIsNonDimCenterLine", mIsNonDimCenterLine, ids::kCenterLineCheck);
    text(L"mDimHeight", mDimHeight, ids::kDimHeightEdit);
    text(L"mDimGap", mDimGap, ids::kDimGapEdit);
    flag(L"mIsCurLayer", mIsCurLayer, ids::kCurLayerCheck);
    text(L"mLayer", mLayer, ids::kLayerEdit);
}

// Only the controls are disabled. mLayer keeps its text, and SaveToRegistry writes it whatever the
// state of the box.
void MensorDlg::UpdateLayerControls() {
    // The layer name matters only when dimensions do not stay on the current layer.
    bool enable = mIsCurLayer == 0;
    EnableControl(ids::kLayerLabel, enable);
    EnableControl(ids::kLayerEdit, enable);
}

void MensorDlg::UpdateMethodPicture() {
    int bitmap = mMethod == 1   ? ids::kBitmapStep
                 : mMethod == 2 ? ids::kBitmapSerial
                 : mMethod == 3 ? ids::kBitmapAxis
                                : ids::kBitmapOverall;
    // The bitmap is one of the plug-in's own, so the plug-in's resources must be current here;
    // OpenSettingsDialog holds them current while the dialog runs.
    SetPictureBitmap(ids::kMethodPicture, dk::LoadBitmap(bitmap));
}

void MensorDlg::OnMethodClicked(int method, int radioId) {
    mMethod = method;
    CheckRadioButton(ids::kMethodOverall, ids::kMethodAxis, radioId);
    WriteDialogValue(SettingsSubKey, L"Method", IntText(mMethod));
    UpdateMethodPicture();
}

void MensorDlg::OnListChanged(dk::ComboBox& list, int& member, const wchar_t* valueName) {
    member = list.GetCurSel();
    WriteDialogValue(SettingsSubKey, valueName, IntText(member));
}

// The member is passed by reference on purpose: UpdateData first brings the edit's new text into
// it, and the write then sees that text. A copy would store the text from before the change.
void MensorDlg::OnEditChanged(const std::wstring& member, const wchar_t* valueName) {
    UpdateData(true);
    WriteDialogValue(SettingsSubKey, valueName, member);
}

// Works for any dialog class with a default constructor, DoModal and SaveToRegistry.
template <class Detail>
void MensorDlg::OpenDetailDialog() {
    // Declared before the dialog and so destroyed after it, which keeps the plug-in's resources
    // current for the dialog's whole life.
    MensorModuleState moduleState;
    Detail detail;
    if (detail.DoModal() == dk::IDOK) {
        // Covers only the writes after OK; what the detail dialog stored while it was open lies
        // outside it. The settings record is not reloaded here, but only after OK in the main
        // dialog.
        SettingsTransaction oneSave;
        detail.SaveToRegistry();
    }
}

// Writes the members without looking at the controls, so they must be up to date when it is
// called. The caller supplies the SettingsTransaction that makes the writes one save, and reloads
// the record afterwards.
void MensorDlg::SaveToRegistry() {
    auto write = [this](const wchar_t* name, const std::wstring& text) { WriteDialogValue(SettingsSubKey, name, text); };
    write(L"Method", IntText(mMethod));
    write(L"mIsHoleDim", FlagText(mIsHoleDim));
    write(L"mIsFilletDim", FlagText(mIsFilletDim));
    write(L"mIsChamferDim", FlagText(mIsChamferDim));
    write(L"mIsCircleDim", FlagText(mIsCircleDim));
    write(L"mIsArcDim", FlagText(mIsArcDim));
    // List numbers go back as they are held, including one that matched no item. Values already
    // stored at a change are simply written again.
    write(L"m_HoleDim_Arrange", IntText(m_HoleDim_Arrange));
    write(L"m_CircleDim_Arrange", IntText(m_CircleDim_Arrange));
    write(L"m_DecimalPlace", IntText(m_DecimalPlace));
    write(L"m_ProjFrontSide", IntText(m_ProjFrontSide));
    write(L"m_ProjRightSide", IntText(m_ProjRightSide));
    write(L"mIsNonDimLinePoint", FlagText(mIsNonDimLinePoint));
    write(L"mIsNonDimBetweenArc", FlagText(mIsNonDimBetweenArc));
    write(L"mIsNonDimHoleCenter", FlagText(mIsNonDimHoleCenter));
    write(L"mIsNonDimCircleCenter", FlagText(mIsNonDimCircleCenter));
    write(L"mIsNonDimArcCenter", FlagText(mIsNonDimArcCenter));
    write(L"mIsNonDimGapDimType3", FlagText(mIsNonDimGapDimType3));
    write(L"mNonDimGapDimType3", mNonDimGapDimType3);
    write(L"mIsNonDimCenterLine", FlagText(mIsNonDimCenterLine));
    write(L"mDimHeight", mDimHeight);
    write(L"mDimGap", mDimGap);
    write(L"mIsCurLayer", FlagText(mIsCurLayer));
    write(L"mLayer", mLayer);
}
