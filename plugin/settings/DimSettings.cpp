// The process-wide settings record.
#include "settings/DimSettings.h"

DimSettings gDimSettings;
