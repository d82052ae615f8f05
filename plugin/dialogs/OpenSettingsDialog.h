// Opens the main settings dialog modally with the plug-in's own resources current; after OK the
// dialog's values are saved and the settings record is reloaded.
#pragma once

void OpenSettingsDialog();
