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
#include <numbers>
#include <string_view>
#include <utility>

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

std::string ShownMeasuredText(const DxfDrawing& d, const std::string& text, char separator) {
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
    shown = SuppressZeros(shown, Zeros(d));
    if (const size_t point = shown.find('.'); point != std::string::npos) shown[point] = separator;
    return text.substr(0, begin) + shown + text.substr(end);
}

AngleSector AngleOfLines(Vec2 vertex, Vec2 ray1, Vec2 end1, Vec2 ray2, Vec2 end2, Vec2 arcPoint) {
    AngleSector out;
    Vec2 u1{end1.x - ray1.x, end1.y - ray1.y}, u2{end2.x - ray2.x, end2.y - ray2.y};
    const double l1 = std::hypot(u1.x, u1.y), l2 = std::hypot(u2.x, u2.y);
    if (!(l1 > 0) || !(l2 > 0) || !std::isfinite(l1) || !std::isfinite(l2)) return out;
    u1 = {u1.x / l1, u1.y / l1};
    u2 = {u2.x / l2, u2.y / l2};
    if (ray1.x != vertex.x || ray1.y != vertex.y || ray2.x != vertex.x || ray2.y != vertex.y) {
        const double cross = u1.x * u2.y - u1.y * u2.x;
        if (std::fabs(cross) < 1e-12) return out;  // parallel lines make no angle
        const double t = ((ray2.x - ray1.x) * u2.y - (ray2.y - ray1.y) * u2.x) / cross;
        vertex = {ray1.x + u1.x * t, ray1.y + u1.y * t};
    }
    const double radius = std::hypot(arcPoint.x - vertex.x, arcPoint.y - vertex.y);
    if (!(radius > 0) || !std::isfinite(radius)) return out;
    const double twoPi = 2 * std::numbers::pi;
    auto angleOf = [](Vec2 d) { return std::atan2(d.y, d.x); };
    auto ccwFrom = [&](double a, double b) { return std::fmod(b - a + 2 * twoPi, twoPi); };
    const double at = angleOf({arcPoint.x - vertex.x, arcPoint.y - vertex.y});
    for (double s1 : {1.0, -1.0})
        for (double s2 : {1.0, -1.0}) {
            double a = angleOf({u1.x * s1, u1.y * s1}), b = angleOf({u2.x * s2, u2.y * s2});
            if (ccwFrom(a, b) > std::numbers::pi) std::swap(a, b);
            const double w = ccwFrom(a, b);
            if (!out.found && w > 0 && ccwFrom(a, at) <= w + 1e-12) out = {true, vertex, radius, a, w};
        }
    return out;
}

}  // namespace drawingio
