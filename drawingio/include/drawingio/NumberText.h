// Numbers as the SVG picture writes them: fixed with four decimals, trailing zeros and a
// trailing point dropped, "-0" written "0" ("12.5", "-3.1416", "7"). Appended straight into
// the output, without printf's locale and format parsing; the text is exactly what
// snprintf("%.4f") into a 32-byte buffer, then trimmed, gives.
#pragma once

#include <string>

namespace drawingio {

void AppendDecimal4(std::string& out, double value);

inline std::string Decimal4(double value) {
    std::string s;
    AppendDecimal4(s, value);
    return s;
}

}  // namespace drawingio
