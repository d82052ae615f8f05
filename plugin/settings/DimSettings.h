// The one in-memory record of the command's options. Each field carries the name of the
// registry value it is loaded from; the list, kinds and defaults live in SettingsFields.def.
// Only LoadSettings writes the record; everything else reads the fields directly.
#pragma once

#include <cstdint>
#include <string>

#define MENSOR_FIELD_INT int32_t
#define MENSOR_FIELD_BOOL bool
#define MENSOR_FIELD_BOOL0 bool
#define MENSOR_FIELD_FLAG int32_t
#define MENSOR_FIELD_REAL double
#define MENSOR_FIELD_TEXT std::wstring

struct DimSettings {
#define MENSOR_SETTING(kind, name, defaultText) MENSOR_FIELD_##kind name{};
#include "settings/SettingsFields.def"
#undef MENSOR_SETTING
};

// Number of registry values behind the record.
inline constexpr int kSettingsValueCount = 134;

// The process-wide record, valid after the first LoadSettings.
extern DimSettings gDimSettings;
