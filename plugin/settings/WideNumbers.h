// The runtime's wide-text to number conversions: the leading decimal number after blanks and an
// optional sign, 0 when there is none. Out-of-range values saturate instead of overflowing.
#pragma once

#include <cstdint>

int32_t WideToInt(const wchar_t* text);     // _wtoi
double WideToDouble(const wchar_t* text);   // _wtof
