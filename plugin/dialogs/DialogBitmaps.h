// The pictures of the settings dialogs, drawn in code: a small part dimensioned by each method
// and the arrangements of one or two views, the first view (the one with the hole) tinted.
#pragma once

#include "dialogkit/Resources.h"

// method 1 overall, 2 step, 3 serial, 4 axis-coordinate; 250 x 249 pixels (serial 249 x 249).
dk::Bitmap DrawMethodPicture(int method);
// configuration 1 first view above, 2 below, 3 on the left, 4 on the right; 178 x 178 pixels.
dk::Bitmap DrawConfigurationPicture(int configuration);
// One view; 178 x 178 pixels.
dk::Bitmap DrawSingleViewPicture();
