// Wide-text to number conversions with the meaning the option texts have always had: skip
// leading blanks, take an optional sign and the longest decimal number that follows, ignore the
// rest, and give 0 when no digit comes. Values too large for the type saturate.
#include "settings/WideNumbers.h"

#include <cmath>
#include <cstdlib>
#include <locale.h>
#include <string>

namespace {

bool IsBlank(wchar_t c) {
    return c == L' ' || c == L'\t' || c == L'\n' || c == L'\v' || c == L'\f' || c == L'\r';
}

bool IsDigit(wchar_t c) { return c >= L'0' && c <= L'9'; }

// strtod in the "C" locale, whatever locale the host process has set.
locale_t NumericLocale() {
    static locale_t loc = newlocale(LC_NUMERIC_MASK, "C", static_cast<locale_t>(0));
    return loc;
}

}  // namespace

int32_t WideToInt(const wchar_t* text) {
    if (text == nullptr) return 0;
    const wchar_t* p = text;
    while (IsBlank(*p)) ++p;
    bool negative = false;
    if (*p == L'+' || *p == L'-') negative = *p++ == L'-';
    constexpr int64_t kCap = int64_t{INT32_MAX} + 1;  // enough to tell both limits apart
    int64_t value = 0;
    for (; IsDigit(*p); ++p) {
        value = value * 10 + (*p - L'0');
        if (value > kCap) value = kCap;
    }
    if (negative) value = -value;
    if (value > INT32_MAX) return INT32_MAX;
    if (value < INT32_MIN) return INT32_MIN;
    return static_cast<int32_t>(value);
}

double WideToDouble(const wchar_t* text) {
    if (text == nullptr) return 0.0;
    const wchar_t* p = text;
    while (IsBlank(*p)) ++p;
    // Copy out the decimal number only, so strtod never sees hex, "inf" or "nan".
    std::string number;
    if (*p == L'+' || *p == L'-') number += static_cast<char>(*p++);
    size_t digits = 0;
    for (; IsDigit(*p); ++p, ++digits) number += static_cast<char>(*p);
    if (*p == L'.') {
        number += '.';
        for (++p; IsDigit(*p); ++p, ++digits) number += static_cast<char>(*p);
    }
    if (digits == 0) return 0.0;
    if (*p == L'e' || *p == L'E') {
        const wchar_t* q = p + 1;
        std::string exponent = "e";
        if (*q == L'+' || *q == L'-') exponent += static_cast<char>(*q++);
        if (IsDigit(*q)) {
            for (; IsDigit(*q); ++q) exponent += static_cast<char>(*q);
            number += exponent;
        }
    }
    // Overflow gives +-HUGE_VAL (infinity), underflow the nearest representable value.
    locale_t loc = NumericLocale();
    if (loc != static_cast<locale_t>(0)) return strtod_l(number.c_str(), nullptr, loc);
    return std::strtod(number.c_str(), nullptr);
}
