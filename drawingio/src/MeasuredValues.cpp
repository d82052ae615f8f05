// A drawing's own dimensions show their measured value the way the drawing says: decimals from
// $DIMDEC and zeros suppressed after $DIMZIN (4: no leading zero, 8: no trailing zeros), or
// the dimension style's DIMDEC and DIMZIN where the header gives none, as LibreCAD draws them.
// A dimension's block keeps the value as its writer printed it; the picture shows it again by
// the drawing's rule.
#include "drawingio/DxfDrawing.h"
#include "drawingio/AsciiCase.h"

#include <cctype>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <string_view>

namespace drawingio {

namespace {

const DimStyleEntry* CurrentStyle(const DxfDrawing& d) {
    for (const DimStyleEntry& s : d.dimstyles)
        if (!d.dimstyleVar.empty() && AsciiUpper(s.name) == AsciiUpper(d.dimstyleVar)) return &s;
    for (const DimStyleEntry& s : d.dimstyles)
        if (AsciiUpper(s.name) == "STANDARD") return &s;
    return nullptr;
}

int Decimals(const DxfDrawing& d) {
    if (d.dimdec >= 0) return d.dimdec;
    const DimStyleEntry* s = CurrentStyle(d);
    return s && s->decimals >= 0 && s->decimals <= 8 ? s->decimals : -1;
}

int Zeros(const DxfDrawing& d) {
    if (d.dimzin >= 0) return d.dimzin;
    const DimStyleEntry* s = CurrentStyle(d);
    return s && s->zeros >= 0 ? s->zeros : 0;
}

// "80.0000" with trailing zeros suppressed is "80"; "0.50" with the leading zero suppressed ".50".
std::string SuppressZeros(std::string number, int zeros) {
    if ((zeros & 8) && number.find('.') != std::string::npos) {
        while (number.back() == '0') number.pop_back();
        if (number.back() == '.') number.pop_back();
    }
    if (zeros & 4) {
        size_t digits = number.empty() || number[0] != '-' ? 0 : 1;
        if (number.size() > digits + 1 && number[digits] == '0' && number[digits + 1] == '.')
            number.erase(digits, 1);
    }
    return number;
}

}  // namespace

std::string MeasuredValueText(const DxfDrawing& d, double value) {
    const int decimals = Decimals(d);
    char buf[64];
    std::snprintf(buf, sizeof buf, "%.*f", decimals >= 0 ? decimals : 2, value);
    return SuppressZeros(buf, Zeros(d));
}

std::string ShownMeasuredText(const DxfDrawing& d, const std::string& text) {
    // The value is the one decimal number of the text, after a short prefix ("R", "%%c") and
    // MTEXT format codes ("{", "\A1;") and before nothing but blanks and "}"; a text of any
    // other form is left as it is.
    size_t begin = 0, prefix = 0;
    while (begin < text.size() && !std::isdigit(static_cast<unsigned char>(text[begin]))) {
        if (text[begin] == '\\' && begin + 1 < text.size() &&
            std::string_view("AfFHCTQWp").find(text[begin + 1]) != std::string_view::npos) {
            const size_t semicolon = text.find(';', begin);
            if (semicolon == std::string::npos) return text;
            begin = semicolon + 1;
        } else {
            if (text[begin] != '{') ++prefix;
            ++begin;
        }
    }
    if (begin == text.size() || prefix > 8) return text;
    if (begin > 0 && (text[begin - 1] == '.' || text[begin - 1] == '-')) return text;
    size_t end = begin;
    while (end < text.size() && std::isdigit(static_cast<unsigned char>(text[end]))) ++end;
    if (end >= text.size() || text[end] != '.') return text;
    ++end;
    while (end < text.size() && std::isdigit(static_cast<unsigned char>(text[end]))) ++end;
    for (size_t i = end; i < text.size(); ++i)
        if (text[i] != ' ' && text[i] != '}') return text;
    const std::string number = text.substr(begin, end - begin);
    const int decimals = Decimals(d);
    std::string shown = number;
    if (decimals >= 0) {
        char* stop = nullptr;
        const double value = std::strtod(number.c_str(), &stop);
        if (!std::isfinite(value)) return text;
        char buf[64];
        std::snprintf(buf, sizeof buf, "%.*f", decimals, value);
        shown = buf;
    }
    return text.substr(0, begin) + SuppressZeros(shown, Zeros(d)) + text.substr(end);
}

}  // namespace drawingio
