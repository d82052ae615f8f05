// Conversions between the wide, UTF-8 and UTF-16 forms of registry names and values, and the
// case folding of names.
#include "Text.h"

#include <clocale>
#include <cwctype>
#include <locale.h>

namespace vexreg::detail {

namespace {

// Converts registry text between wide strings holding one code point per element, UTF-8 and
// UTF-16LE bytes, and folds names for matching regardless of case. FoldName upper-cases a name and
// passes it through ToUtf8, so folded names are UTF-8 strings. No function here reports an error:
// bytes that do not decode and values beyond the Unicode range come out as U+FFFD, while unpaired
// surrogates pass through.
constexpr char32_t kReplacement = 0xFFFD;

void AppendUtf8(std::string& out, char32_t c) {
    // Surrogates are not tested for, so they take the three-byte branch below. For an ordinary
    // character, 0x20AC gives E2 82 AC.
    if (c > 0x10FFFF) c = kReplacement;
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

// Full Unicode upper-casing regardless of the process locale; plain ASCII if C.UTF-8 is absent.
locale_t FoldLocale() {
    // Created once on first use and kept for the life of the process. A null result is kept too,
    // and FoldName tests for it.
    static locale_t loc = newlocale(LC_CTYPE_MASK, "C.UTF-8", static_cast<locale_t>(0));
    return loc;
}

}  // namespace

std::string ToUtf8(const std::wstring& text) {
    std::string out;
    out.reserve(text.size());
    for (wchar_t w : text) AppendUtf8(out, static_cast<char32_t>(static_cast<uint32_t>(w)));
    return out;
}

std::wstring FromUtf8(const std::string& text) {
    std::wstring out;
    out.reserve(text.size());
    size_t i = 0;
    const size_t n = text.size();
    while (i < n) {
        const auto b = static_cast<unsigned char>(text[i]);
        int extra = 0;
        char32_t c = 0;
        if (b < 0x80) { c = b; }
        else if ((b & 0xE0) == 0xC0) { c = b & 0x1F; extra = 1; }
        else if ((b & 0xF0) == 0xE0) { c = b & 0x0F; extra = 2; }
        else if ((b & 0xF8) == 0xF0) { c = b & 0x07; extra = 3; }
        else { out += static_cast<wchar_t>(kReplacement); ++i; continue; }
        bool ok = true;
        for (int k = 1; k <= extra; ++k) {
            if (i + k >= n) { ok = false; break; }
            const auto cb = static_cast<unsigned char>(text[i + k]);
            if ((cb & 0xC0) != 0x80) { ok = false; break; }
            c = (c << 6) | (cb & 0x3F);
        }
        // Only the lead byte is skipped, so the bytes after it are decoded afresh: E2 41 gives
        // U+FFFD and then "A".
        if (!ok) { out += static_cast<wchar_t>(kReplacement); ++i; continue; }
        out += static_cast<wchar_t>(c);
        i += extra + 1;
    }
    return out;
}

std::string ToUtf16Bytes(const std::wstring& text, bool withNul) {
    std::string out;
    out.reserve(2 * (text.size() + 1));
    auto unit = [&out](uint32_t u) {
        out += static_cast<char>(u & 0xFF);
        out += static_cast<char>((u >> 8) & 0xFF);
    };
    for (wchar_t w : text) {
        auto c = static_cast<uint32_t>(w);
        if (c > 0x10FFFF) c = kReplacement;
        if (c >= 0x10000) {
            // U+1F600 leaves 0xF600 here, which splits into D83D and DE00 and is stored as 3D D8
            // 00 DE.
            c -= 0x10000;
            unit(0xD800 | (c >> 10));
            unit(0xDC00 | (c & 0x3FF));
        } else {
            unit(c);
        }
    }
    if (withNul) unit(0);
    return out;
}

std::wstring FromUtf16Bytes(const uint8_t* data, size_t size) {
    std::wstring out;
    // An odd last byte is dropped by the division.
    const size_t units = size / 2;
    for (size_t i = 0; i < units; ++i) {
        uint32_t u = data[2 * i] | (static_cast<uint32_t>(data[2 * i + 1]) << 8);
        if (u == 0) break;
        // The bound on i + 1 keeps the look at the second half inside the data. A high surrogate
        // without its partner is kept as it is.
        if (u >= 0xD800 && u < 0xDC00 && i + 1 < units) {
            uint32_t lo = data[2 * i + 2] | (static_cast<uint32_t>(data[2 * i + 3]) << 8);
            if (lo >= 0xDC00 && lo < 0xE000) {
                u = 0x10000 + ((u - 0xD800) << 10) + (lo - 0xDC00);
                ++i;
            }
        }
        out += static_cast<wchar_t>(u);
    }
    return out;
}

std::string FoldName(const std::wstring& name) {
    std::wstring upper;
    upper.reserve(name.size());
    locale_t loc = FoldLocale();
    for (wchar_t w : name) {
        // The mapping is one character to one, so folding never changes the number of characters.
        if (loc != static_cast<locale_t>(0))
            upper += static_cast<wchar_t>(towupper_l(static_cast<wint_t>(w), loc));
        else
            upper += (w >= L'a' && w <= L'z') ? static_cast<wchar_t>(w - L'a' + L'A') : w;
    }
    return ToUtf8(upper);
}

}  // namespace vexreg::detail
