// The dialog templates of the settings: the main dialog and the four detail dialogs, as the
// plug-in's resources hold them.
#pragma once

#include "dialogkit/Resources.h"

dk::DialogTemplate MainDialogTemplate();
dk::DialogTemplate Method1DialogTemplate();
dk::DialogTemplate Method2DialogTemplate();
dk::DialogTemplate Method3DialogTemplate();
dk::DialogTemplate Method4DialogTemplate();
