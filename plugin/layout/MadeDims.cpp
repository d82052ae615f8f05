// The record of the run under way, and the shown value of a number with fixed decimals.
#include "layout/MadeDims.h"

#include <cstdio>

MadeDims* gMadeDims = nullptr;

std::wstring ShownValue(double value, int32_t decimals) {
    if (decimals < 0) decimals = 0;
    if (decimals > 8) decimals = 8;
    char text[64];
    std::snprintf(text, sizeof text, "%.*f", static_cast<int>(decimals), value);
    std::string s = text;
    if (!s.empty() && s[0] == '-' && s.find_first_not_of("-0.") == std::string::npos) s.erase(0, 1);
    return std::wstring(s.begin(), s.end());
}
