// The overall method's detail dialog: its lists, in the block order of the values.
#include "dialogs/MensorMethod1Dlg.h"

#include "dialogs/DialogIds.h"

namespace {
const int kPlacementLists[18] = {12036, 12037, 12023, 12024, 23010, 23011, 12025, 12026, 23012,
                                 23013, 12027, 12028, 23014, 23015, 12033, 12034, 23016, 23017};
}

MensorMethod1Dlg::MensorMethod1Dlg() : MethodDetailDlg(ids::kMethod1Dialog, dk::kNoId, L"") {
    AddPlacementBlock(1, kPlacementLists);
}
