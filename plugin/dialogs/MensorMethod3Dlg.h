// Detail dialog of the serial method: the 18 placement values, the 18 directions in which the
// chains of serial dimensions run, and the switch to dimensions at absolute positions.
#pragma once

#include "dialogs/MethodDetailDlg.h"

class MensorMethod3Dlg : public MethodDetailDlg {
public:
    MensorMethod3Dlg();
};
