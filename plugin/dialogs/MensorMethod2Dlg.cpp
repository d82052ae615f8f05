// The step method's detail dialog: its lists, in the block order of the values.
#include "dialogs/MensorMethod2Dlg.h"

#include "dialogs/DialogIds.h"

namespace {
const int kPlacementLists[18] = {12038, 12039, 12040, 12041, 12042, 12043, 12044, 12045, 12046,
                                 12047, 12048, 12049, 12050, 12051, 12052, 12053, 12054, 12055};
}

MensorMethod2Dlg::MensorMethod2Dlg() : MethodDetailDlg(ids::kMethod2Dialog, dk::kNoId, L"") {
    AddPlacementBlock(2, kPlacementLists);
}
