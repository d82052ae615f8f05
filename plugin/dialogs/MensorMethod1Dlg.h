// Detail dialog of the overall method: on which side of each view its horizontal and vertical
// dimensions go first, for a single view and for both views of the four two-view
// configurations (the 18 placement values of the method).
#pragma once

#include "dialogs/MethodDetailDlg.h"

class MensorMethod1Dlg : public MethodDetailDlg {
public:
    MensorMethod1Dlg();
};
