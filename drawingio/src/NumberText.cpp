// The SVG's number text. std::to_chars with a precision rounds as printf does (to nearest,
// ties to even, on the exact binary value), and the 31-character cut is the one the picture
// has always had for values past 1e26, so every picture stays byte for byte the same.
#include "drawingio/NumberText.h"

#include <charconv>

namespace drawingio {

void AppendDecimal4(std::string& out, double value) {
    char buf[400];  // %.4f of the largest double is 309 digits and five more
    auto [end, ec] = std::to_chars(buf, buf + sizeof buf, value, std::chars_format::fixed, 4);
    size_t n = ec == std::errc() ? static_cast<size_t>(end - buf) : 0;
    if (n > 31) n = 31;
    // Trailing zeros, then a trailing point, go (also from a cut text); one character stays.
    while (n > 1 && buf[n - 1] == '0') --n;
    if (n > 1 && buf[n - 1] == '.') --n;
    if (n == 2 && buf[0] == '-' && buf[1] == '0') {
        out += '0';
        return;
    }
    out.append(buf, n);
}

}  // namespace drawingio
