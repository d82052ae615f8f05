// The confirm code's settings dialog: run with the plug-in's resources current; after OK the
// dialog's values are stored and the settings record is loaded again from the store.
#include "dialogs/OpenSettingsDialog.h"

#include "dialogs/MensorApp.h"
#include "dialogs/MensorDlg.h"
#include "settings/SettingsStore.h"

void OpenSettingsDialog() {
    MensorModuleState moduleState;
    MensorDlg dialog;
    if (dialog.DoModal() == dk::IDOK) {
        {
            SettingsTransaction oneSave;  // a run starting meanwhile sees the old values or the new
            dialog.SaveToRegistry();
        }
        LoadSettings();
    }
}
