// Escaping of printed text: a small UTF-8 decoder that lets valid printable sequences through.
#include "TerminalText.h"

#include <cstdio>

namespace vexhost {

namespace {

// The length of the valid UTF-8 sequence at text[at] and its code point; 0 when invalid.
size_t DecodeAt(const std::string& text, size_t at, char32_t& cp) {
    auto byte = [&](size_t i) { return static_cast<unsigned char>(text[i]); };
    unsigned char b = byte(at);
    // The high bits of the lead byte give the length; a stray continuation byte such as 0x85
    // matches no pattern and gets 0.
    size_t length = b < 0x80 ? 1 : (b >> 5) == 0x6 ? 2 : (b >> 4) == 0xE ? 3 : (b >> 3) == 0x1E ? 4 : 0;
    // A sequence cut off by the end of the text is invalid, and this test keeps the loop below
    // from reading past the end.
    if (length == 0 || at + length > text.size()) return 0;
    cp = length == 1 ? b : length == 2 ? (b & 0x1F) : length == 3 ? (b & 0x0F) : (b & 0x07);
    for (size_t i = 1; i < length; ++i) {
        if ((byte(at + i) & 0xC0) != 0x80) return 0;
        cp = (cp << 6) | (byte(at + i) & 0x3F);
    }
    // Indexed by length, the smallest code point that needs that many bytes. C0 8A would decode to
    // 0x0A, below 0x80, and is refused, so a line feed can't slip through in an overlong form.
    static constexpr char32_t kLeast[] = {0, 0, 0x80, 0x800, 0x10000};
    if (cp < kLeast[length] || cp > 0x10FFFF || (cp >= 0xD800 && cp <= 0xDFFF)) return 0;
    return length;
}

bool NeedsEscape(char32_t cp) {
    return cp < 0x20 || cp == 0x7F || (cp >= 0x80 && cp <= 0x9F) || cp == 0x2028 ||
           cp == 0x2029 || (cp >= 0x202A && cp <= 0x202E) || (cp >= 0x2066 && cp <= 0x2069);
}

}  // namespace

std::string EscapeForTerminal(const std::string& text, bool keepNewlines) {
    std::string out;
    out.reserve(text.size());
    char buf[16];
    for (size_t at = 0; at < text.size();) {
        char32_t cp = 0;
        size_t length = DecodeAt(text, at, cp);
        if (length == 0) {
            std::snprintf(buf, sizeof buf, "\\x%02X", static_cast<unsigned char>(text[at]));
            out += buf;
            // Skips one byte, not the length its lead byte claimed, so a valid character right
            // after a broken one is still decoded.
            ++at;
            continue;
        }
        if (!NeedsEscape(cp) || (keepNewlines && cp == '\n')) out.append(text, at, length);
        else if (cp == '\n') out += "\\n";
        else if (cp == '\r') out += "\\r";
        else if (cp == '\t') out += "\\t";
        else if (cp < 0x100) {
            // Takes the remaining controls below 0x100. U+0085, stored as C2 85, is written \x85
            // from its code point, not from its two bytes.
            std::snprintf(buf, sizeof buf, "\\x%02X", static_cast<unsigned>(cp));
            out += buf;
        } else {
            std::snprintf(buf, sizeof buf, "\\u{%04X}", static_cast<unsigned>(cp));
            out += buf;
        }
        at += length;
    }
    return out;
}

}  // namespace vexhost
