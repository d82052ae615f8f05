// The serial method's detail dialog: the absolute-position check box, then the placement and
// the direction lists in the block order of the values.
#include "dialogs/MensorMethod3Dlg.h"

#include "dialogs/DialogIds.h"

namespace {

const int kPlacementLists[18] = {12056, 12057, 12058, 12059, 12060, 12061, 12062, 12063, 12064,
                                 12065, 12066, 12067, 12068, 12069, 12070, 12071, 12072, 12073};
constexpr int kFirstDirectionList = 12074;  // 12074..12091 in block order

}  // namespace

MensorMethod3Dlg::MensorMethod3Dlg()
    : MethodDetailDlg(ids::kMethod3Dialog, ids::kAbsolutePositionCheck, L"mIsAbsolutePosition") {
    AddPlacementBlock(3, kPlacementLists);
    int id = kFirstDirectionList;
    AddList(id++, L"m_Method3_UpDown_Dir_0", ListItems::UpDownDirection);
    AddList(id++, L"m_Method3_LeftRight_Dir_0", ListItems::LeftRightDirection);
    for (int configuration = 1; configuration <= 4; ++configuration) {
        const std::wstring c = std::to_wstring(configuration);
        AddList(id++, L"m_Method3_UpDown1_Dir_" + c, ListItems::UpDownDirection);
        AddList(id++, L"m_Method3_LeftRight1_Dir_" + c, ListItems::LeftRightDirection);
        AddList(id++, L"m_Method3_UpDown2_Dir_" + c, ListItems::UpDownDirection);
        AddList(id++, L"m_Method3_LeftRight2_Dir_" + c, ListItems::LeftRightDirection);
    }
}
