// Placeholder until the settings dialogs land: the confirm code opens nothing yet.
#include "dialogs/OpenSettingsDialog.h"

void OpenSettingsDialog() {}
