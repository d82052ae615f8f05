// The axis-coordinate method's detail dialog: the origin check box, then the hole decimals,
// the placement lists and the origin lists, in the load order of the values.
#include "dialogs/MensorMethod4Dlg.h"

#include "dialogs/DialogIds.h"

namespace {

const int kPlacementLists[18] = {12092, 12093, 12095, 12096, 12097, 12098, 12099, 12100, 12101,
                                 12102, 12103, 12104, 12105, 12106, 12107, 12108, 12109, 12110};
constexpr int kFirstDecimalList = 12129;  // 12129..12138: m_DecimalPlace1..10
const int kOriginLists[9] = {12094, 12111, 12112, 12113, 12114, 12115, 12116, 12117, 12118};
constexpr int kFirstOriginLabel = 12120;  // 12120..12128, one per origin list

}  // namespace

MensorMethod4Dlg::MensorMethod4Dlg()
    : MethodDetailDlg(ids::kMethod4Dialog, ids::kPickOriginCheck, L"mIsMethod4OriginPt") {
    for (int i = 1; i <= 10; ++i)
        AddList(kFirstDecimalList + i - 1, L"m_DecimalPlace" + std::to_wstring(i), ListItems::HoleDecimals);
    AddPlacementBlock(4, kPlacementLists);
    AddList(kOriginLists[0], L"m_Method4_OriginPt_0", ListItems::OriginCorner);
    for (int configuration = 1; configuration <= 4; ++configuration) {
        const std::wstring c = std::to_wstring(configuration);
        AddList(kOriginLists[2 * configuration - 1], L"m_Method4_OriginPt1_" + c, ListItems::OriginCorner);
        AddList(kOriginLists[2 * configuration], L"m_Method4_OriginPt2_" + c, ListItems::OriginCorner);
    }
}

bool MensorMethod4Dlg::OnInitDialog() {
    MethodDetailDlg::OnInitDialog();
    UpdateOriginControls();
    return true;
}

void MensorMethod4Dlg::OnCheckClicked() { UpdateOriginControls(); }

void MensorMethod4Dlg::UpdateOriginControls() {
    // Picked origins replace the corners, so the corner choices are out of play.
    bool enable = CheckFlag() == 0;
    for (int i = 0; i < 9; ++i) {
        EnableControl(kFirstOriginLabel + i, enable);
        EnableControl(kOriginLists[i], enable);
    }
}
