// Text conversions for DXF and SVG. Hangul and CJK characters are about as wide as they are
// tall, Latin letters and digits a little over half that; the writers use the estimate to make
// room for a text (leader shoulders, the picture's margin).
#include "drawingio/TextCodec.h"

#include <cstdint>
#include <cstdio>
#include <cwctype>

namespace drawingio {

// Carries text between wide strings and file bytes; the functions share no state. EncodeDxfText
// escapes what a group value cannot hold plainly and passes other non-ASCII characters to
// Utf8FromWide or writes them as \U+ codes. DecodeDxfText first widens the bytes with
// WideFromUtf8, then undoes the codes in one pass. The two are not exact inverses: line breaks
// come back as spaces and all three diameter signs as Ø. Malformed input raises no error:
// Utf8FromWide puts U+FFFD for surrogates and values beyond U+10FFFF, WideFromUtf8 keeps stray
// bytes as characters. TextWidth stands apart and sums estimated character widths.
std::string Utf8FromWide(std::wstring_view text) {
    std::string out;
    out.reserve(text.size());
    for (wchar_t wc : text) {
        uint32_t c = static_cast<uint32_t>(wc);
        if (c > 0x10FFFF || (c >= 0xD800 && c <= 0xDFFF)) c = 0xFFFD;
        if (c < 0x80) {
            out += static_cast<char>(c);
        } else if (c < 0x800) {
            out += static_cast<char>(0xC0 | (c >> 6));
            out += static_cast<char>(0x80 | (c & 0x3F));
        } else if (c < 0x10000) {
            out += static_cast<char>(0xE0 | (c >> 12));
            out += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
            out += static_cast<char>(0x80 | (c & 0x3F));
        } else {
            out += static_cast<char>(0xF0 | (c >> 18));
            out += static_cast<char>(0x80 | ((c >> 12) & 0x3F));
            out += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
            out += static_cast<char>(0x80 | (c & 0x3F));
        }
    }
    return out;
}

// Reads a lead byte, then folds in six bits from each continuation byte: C3 98 gives 3, then 3 *
// 64 + 0x18 = 0xD8, which is Ø. A failed sequence uses up only its first byte, so reading resumes
// at the very next one.
std::wstring WideFromUtf8(std::string_view text) {
    std::wstring out;
    out.reserve(text.size());
    size_t i = 0;
    while (i < text.size()) {
        unsigned char c = static_cast<unsigned char>(text[i]);
        // C0 and C1 could only start overlong forms, and F5 upwards lies beyond U+10FFFF, so these
        // count as no lead byte.
        size_t extra = (c >= 0xC2 && c < 0xE0) ? 1 : (c >= 0xE0 && c < 0xF0) ? 2
                                                     : (c >= 0xF0 && c < 0xF5) ? 3 : 0;
        // A sequence cut off by the end of the text fails here, before the loop could read past
        // it.
        bool ok = extra > 0 && i + extra < text.size();
        uint32_t v = c & (extra == 1 ? 0x1Fu : extra == 2 ? 0x0Fu : 0x07u);
        for (size_t k = 1; ok && k <= extra; ++k) {
            unsigned char cc = static_cast<unsigned char>(text[i + k]);
            if ((cc & 0xC0) != 0x80) ok = false;
            else v = (v << 6) | (cc & 0x3Fu);
        }
        if (!ok) {  // ASCII, or a byte that starts no valid sequence: taken as Latin-1
            out += static_cast<wchar_t>(c);
            ++i;
            continue;
        }
        out += static_cast<wchar_t>(v);
        i += extra + 1;
    }
    return out;
}

std::string EncodeDxfText(std::wstring_view text, bool utf8, bool mtext) {
    std::string out;
    for (wchar_t wc : text) {
        uint32_t c = static_cast<uint32_t>(wc);
        // Tested before the encoding is looked at, so the sign goes out as %%c in UTF-8 files too.
        if (c == 0xD8 || c == 0x2300 || c == 0x2205) {  // the diameter sign, as every reader knows it
            out += "%%c";
            continue;
        }
        // Must come before the control character test below, which would drop line breaks and run
        // the words together.
        if (c == '\n' || c == '\r') {
            out += mtext ? "\\P" : " ";
            continue;
        }
        if (c < 0x20) continue;  // control characters cannot stand in a group value
        if (c < 0x80) {
            if (mtext && (c == '\\' || c == '{' || c == '}')) out += '\\';
            out += static_cast<char>(c);
            continue;
        }
        if (utf8) {
            out += Utf8FromWide(std::wstring_view(&wc, 1));
        } else {
            char buf[16];
            // The code has room for exactly four hex digits, the number DecodeDxfText reads back,
            // so anything above U+FFFF is replaced: é becomes \U+00E9.
            std::snprintf(buf, sizeof buf, "\\U+%04X", c > 0xFFFF ? 0xFFFDu : c);
            out += buf;
        }
    }
    return out;
}

std::wstring DecodeDxfText(std::string_view text, bool utf8, bool mtext) {
    // Files before R2007 written by our tools hold ASCII with escapes; UTF-8 bytes in them
    // (as some writers leave) are read as UTF-8 too.
    (void)utf8;
    std::wstring raw = WideFromUtf8(text);
    std::wstring out;
    auto hex = [](wchar_t h) -> int {
        if (h >= L'0' && h <= L'9') return h - L'0';
        if (h >= L'a' && h <= L'f') return h - L'a' + 10;
        if (h >= L'A' && h <= L'F') return h - L'A' + 10;
        return -1;
    };
    for (size_t i = 0; i < raw.size(); ++i) {
        wchar_t c = raw[i];
        // An unknown letter after %% matches nothing here, and the characters are kept as written.
        if (c == L'%' && i + 2 < raw.size() && raw[i + 1] == L'%') {
            wchar_t k = static_cast<wchar_t>(towlower(raw[i + 2]));
            if (k == L'c') { out += L'Ø'; i += 2; continue; }
            if (k == L'd') { out += L'°'; i += 2; continue; }
            if (k == L'p') { out += L'±'; i += 2; continue; }
            if (k == L'%') { out += L'%'; i += 2; continue; }
        }
        if (c == L'\\' && i + 1 < raw.size()) {
            wchar_t k = raw[i + 1];
            if ((k == L'U' || k == L'u') && i + 6 < raw.size() + 1 && raw[i + 2] == L'+') {
                int v = 0, n = 0;
                while (n < 4 && i + 3 + static_cast<size_t>(n) < raw.size() &&
                       hex(raw[i + 3 + static_cast<size_t>(n)]) >= 0)
                    v = v * 16 + hex(raw[i + 3 + static_cast<size_t>(n++)]);
                // With fewer than four digits the backslash is not taken as a character code and
                // the text stays. For \U+00E9, v ends at 14 * 16 + 9 = 233; i stops on the last
                // digit and the loop steps past it.
                if (n == 4) {
                    out += static_cast<wchar_t>(v);
                    i += 6;
                    continue;
                }
            }
            if (mtext) {
                if (k == L'P' || k == L'p') { out += L' '; ++i; continue; }
                // Taking the escaped character along with its backslash keeps it from the brace
                // test below, which drops bare grouping braces.
                if (k == L'\\' || k == L'{' || k == L'}') { out += k; ++i; continue; }
                if (k == L'~') { out += L' '; ++i; continue; }
                // \f...; \H...; \C...; and the like run to the next semicolon.
                if (std::wstring_view(L"fFHhCcTtQqWwAapS").find(k) != std::wstring_view::npos) {
                    // In \H2.5;AB this jumps to the semicolon, leaving AB. Without a semicolon the
                    // backslash and what follows stay as text.
                    size_t semi = raw.find(L';', i + 2);
                    if (semi != std::wstring::npos) { i = semi; continue; }
                }
                if (std::wstring_view(L"LlOoKkNn").find(k) != std::wstring_view::npos) { ++i; continue; }
            }
        }
        if (mtext && (c == L'{' || c == L'}')) continue;
        out += c;
    }
    return out;
}

// Widths scale with height and add up along one line; empty text gives 0. At height 10, "A-1"
// gives 6.2 + 3.5 + 6.2 = 15.9, and a Hangul syllable alone gives 10.
double TextWidth(std::wstring_view text, double height) {
    double w = 0.0;
    for (wchar_t c : text) {
        uint32_t u = static_cast<uint32_t>(c);
        if (u >= 0x1100 && (u <= 0x11FF || (u >= 0x2E80 && u <= 0xA4CF) ||
                            (u >= 0xAC00 && u <= 0xD7A3) || (u >= 0xF900 && u <= 0xFAFF) ||
                            (u >= 0xFF00 && u <= 0xFF60)))
            w += 1.0 * height;
        else if (c == L'.' || c == L',' || c == L'-' || c == L'\'' || c == L' ' || c == L'/')
            w += 0.35 * height;
        else
            w += 0.62 * height;
    }
    return w;
}

}  // namespace drawingio
