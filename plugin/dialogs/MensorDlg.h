// The main settings dialog: the dimensioning method, the feature dimensions, the coordinate
// points to leave out, spacing, decimals, layer and where the first view lies in two-view
// picks; its buttons open the detail dialog of each method. It works on the stored options,
// not on the settings record: it reads them when it opens, writes some at once when they
// change, and writes all 23 in SaveToRegistry after OK.
#pragma once

#include "dialogkit/Dialog.h"

#include <string>

class MensorDlg : public dk::Dialog {
public:
    MensorDlg();

    // Writes the 23 values of the dialog, in load order.
    void SaveToRegistry();

protected:
    bool OnInitDialog() override;
    void DoDataExchange(dk::DataExchange& dx) override;

private:
    void InitFromRegistry();
    void UpdateLayerControls();
    void UpdateMethodPicture();
    void OnMethodClicked(int method, int radioId);
    void OnListChanged(dk::ComboBox& list, int& member, const wchar_t* valueName);
    void OnEditChanged(const std::wstring& member, const wchar_t* valueName);
    template <class Detail>
    void OpenDetailDialog();

    std::wstring SettingsSubKey;

    int mMethod = 0;  // as stored: 0 overall, 1 step, 2 serial, 3 axis-coordinate

    int mIsHoleDim = 0;
    int mIsFilletDim = 0;
    int mIsChamferDim = 0;
    int mIsCircleDim = 0;
    int mIsArcDim = 0;
    int mIsNonDimLinePoint = 0;
    int mIsNonDimBetweenArc = 0;
    int mIsNonDimHoleCenter = 0;
    int mIsNonDimCircleCenter = 0;
    int mIsNonDimArcCenter = 0;
    int mIsNonDimGapDimType3 = 0;
    int mIsNonDimCenterLine = 0;
    int mIsCurLayer = 0;

    int m_HoleDim_Arrange = 0;
    int m_CircleDim_Arrange = 0;
    int m_DecimalPlace = 0;
    dk::ComboBox mHoleArrangeList;
    dk::ComboBox mCircleArrangeList;
    dk::ComboBox mDecimalPlaceList;

    int m_ProjFrontSide = 0;
    int m_ProjRightSide = 0;

    std::wstring mNonDimGapDimType3;
    std::wstring mDimHeight;
    std::wstring mDimGap;
    std::wstring mLayer;

    // The radio groups as the data exchange sees them; never saved.
    int mMethodRadio = -1;
    int mFrontSideRadio = -1;
    int mRightSideRadio = -1;
};
