// JSON texts the command hands the host as a segment's application data, which vexhost adds
// to its report: numbers, strings and points.
#pragma once

#include <cmath>
#include <cstdint>
#include <cwchar>
#include <string>

inline std::wstring JsonNumber(double v) {
    if (!std::isfinite(v)) return L"null";
    if (v == 0.0) return L"0";  // not "-0"
    wchar_t text[40];
    std::swprintf(text, 40, L"%.17g", v);
    return text;
}

inline std::wstring JsonString(const std::wstring& s) {
    std::wstring out = L"\"";
    for (wchar_t c : s) {
        if (c == L'"' || c == L'\\') {
            out += L'\\';
            out += c;
        } else if (static_cast<uint32_t>(c) < 0x20) {
            wchar_t esc[8];
            std::swprintf(esc, 8, L"\\u%04x", static_cast<unsigned>(c));
            out += esc;
        } else {
            out += c;
        }
    }
    return out + L"\"";
}

inline std::wstring JsonPoint(double x, double y) { return L"[" + JsonNumber(x) + L", " + JsonNumber(y) + L"]"; }

// The application the command's data on a segment is kept under.
inline constexpr wchar_t kPluginApplication[] = L"MENSOR";
