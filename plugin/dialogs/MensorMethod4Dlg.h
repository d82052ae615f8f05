// Detail dialog of the axis-coordinate method: whether the ordinate origin is picked by the
// user, the decimals of hole positions by machining code, the 18 placement values and the nine
// origin corners. While the origin is picked, the origin lists and their labels are disabled.
#pragma once

#include "dialogs/MethodDetailDlg.h"

class MensorMethod4Dlg : public MethodDetailDlg {
public:
    MensorMethod4Dlg();

protected:
    bool OnInitDialog() override;
    void OnCheckClicked() override;

private:
    void UpdateOriginControls();
};
