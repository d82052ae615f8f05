// The SVG's number text. A finite value below 1e15 is rounded exactly from its binary form (the
// significand times 10^4, shifted, ties to even), as printf rounds; anything else goes through
// std::to_chars, which rounds the same. The 31-character cut is the one the picture has always
// had for values past 1e26, so every picture stays byte for byte the same.
#include "drawingio/NumberText.h"

#include <charconv>
#include <cmath>
#include <cstdint>
#include <cstring>

namespace drawingio {

namespace {

// |value| × 10^4 rounded to the nearest integer, ties to even; false when |value| is 1e15 or
// more, or not finite.
bool ScaledRounded(double value, uint64_t& out) {
    if (!(std::fabs(value) < 1e15)) return false;
    uint64_t bits;
    std::memcpy(&bits, &value, sizeof bits);
    int biased = static_cast<int>((bits >> 52) & 0x7FF);
    uint64_t significand = bits & ((uint64_t{1} << 52) - 1);
    int exponent = -1074;
    if (biased != 0) {
        significand |= uint64_t{1} << 52;
        exponent = biased - 1075;
    }
    using u128 = unsigned __int128;
    u128 scaled = static_cast<u128>(significand) * 10000u;
    if (exponent >= 0) {
        out = static_cast<uint64_t>(scaled << exponent);  // below 1e19: fits
        return true;
    }
    int shift = -exponent;
    if (shift > 100) {  // scaled < 2^67: far below one half
        out = 0;
        return true;
    }
    u128 whole = scaled >> shift;
    u128 rest = scaled - (whole << shift);
    u128 half = u128{1} << (shift - 1);
    if (rest > half || (rest == half && (whole & 1u))) ++whole;
    out = static_cast<uint64_t>(whole);
    return true;
}

}  // namespace

void AppendDecimal4(std::string& out, double value) {
    uint64_t scaled = 0;
    if (ScaledRounded(value, scaled)) {
        // Digits from the right: the decimals that are not trailing zeros, the point when one
        // is left, the whole part, the sign ("-0" is written "0").
        char digits[32];
        char* end = digits + sizeof digits;
        char* p = end;
        uint64_t whole = scaled / 10000;
        uint32_t fraction = static_cast<uint32_t>(scaled % 10000);
        int places = 4;
        while (places > 0 && fraction % 10 == 0) {
            fraction /= 10;
            --places;
        }
        for (int i = 0; i < places; ++i, fraction /= 10) *--p = static_cast<char>('0' + fraction % 10);
        if (places > 0) *--p = '.';
        do {
            *--p = static_cast<char>('0' + whole % 10);
            whole /= 10;
        } while (whole != 0);
        if (std::signbit(value) && scaled != 0) *--p = '-';
        out.append(p, static_cast<size_t>(end - p));
        return;
    }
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
