// UTF-8 conversion for the page; wide characters are taken as code points (UTF-32), with
// UTF-16 surrogate pairs joined where wchar_t is 16 bits wide.
#include "Utf8.h"

namespace dk {

namespace {
// Converts between wide strings and UTF-8 one code point at a time, putting U+FFFD in place of
// what it cannot convert. ToUtf8 joins surrogate pairs and checks the range before Append, which
// relies on that and picks one to four bytes by size alone: U+D55C becomes ED 95 9C. FromUtf8
// decodes and checks each sequence, then hands the code point to AppendWide, which splits it again
// where wchar_t has 16 bits.
void Append(std::string& out, char32_t c) {
    if (c < 0x80) {
        out.push_back(char(c));
    } else if (c < 0x800) {
        out.push_back(char(0xC0 | (c >> 6)));
        out.push_back(char(0x80 | (c & 0x3F)));
    } else if (c < 0x10000) {
        out.push_back(char(0xE0 | (c >> 12)));
        out.push_back(char(0x80 | ((c >> 6) & 0x3F)));
        out.push_back(char(0x80 | (c & 0x3F)));
    } else {
        out.push_back(char(0xF0 | (c >> 18)));
        out.push_back(char(0x80 | ((c >> 12) & 0x3F)));
        out.push_back(char(0x80 | ((c >> 6) & 0x3F)));
        out.push_back(char(0x80 | (c & 0x3F)));
    }
}

// Expects a code point already checked by the caller. With 16-bit wchar_t, U+1F600 less 0x10000 is
// 0xF600; its upper bits 0x3D give D83D and its lower ten bits 0x200 give DE00.
void AppendWide(std::wstring& out, char32_t c) {
    if constexpr (sizeof(wchar_t) == 2) {
        if (c >= 0x10000) {
            c -= 0x10000;
            out.push_back(wchar_t(0xD800 + (c >> 10)));
            out.push_back(wchar_t(0xDC00 + (c & 0x3FF)));
            return;
        }
    }
    out.push_back(wchar_t(c));
}
}  // namespace

std::string ToUtf8(const std::wstring& text) {
    std::string out;
    out.reserve(text.size());
    for (size_t i = 0; i < text.size(); ++i) {
        char32_t c = char32_t(text[i]);
        // A high surrogate is joined only when a low one follows: D83D DE00 gives 0x10000 + 0xF400
        // + 0x200 = U+1F600, and the extra step of i skips the second half. Otherwise it stays as
        // it is and is replaced below.
        if (c >= 0xD800 && c < 0xDC00 && i + 1 < text.size()) {
            char32_t low = char32_t(text[i + 1]);
            if (low >= 0xDC00 && low < 0xE000) {
                c = 0x10000 + ((c - 0xD800) << 10) + (low - 0xDC00);
                ++i;
            }
        }
        if (c > 0x10FFFF || (c >= 0xD800 && c < 0xE000)) c = 0xFFFD;
        Append(out, c);
    }
    return out;
}

std::wstring FromUtf8(const std::string& text) {
    std::wstring out;
    size_t i = 0;
    while (i < text.size()) {
        unsigned char lead = static_cast<unsigned char>(text[i]);
        // The lead byte's high bits give the number of continuation bytes; 99 marks a byte that
        // cannot start a sequence, such as a stray continuation byte.
        size_t extra = lead < 0x80 ? 0 : (lead >> 5) == 0x6 ? 1 : (lead >> 4) == 0xE ? 2 : (lead >> 3) == 0x1E ? 3 : 99;
        char32_t c = extra == 0 ? lead : extra == 1 ? (lead & 0x1F) : extra == 2 ? (lead & 0x0F) : (lead & 0x07);
        // The last byte needed is at i + extra, so a sequence cut off by the end of the text fails
        // here before anything past it is read.
        bool ok = extra != 99 && i + extra < text.size();
        for (size_t k = 1; ok && k <= extra; ++k) {
            unsigned char next = static_cast<unsigned char>(text[i + k]);
            if ((next & 0xC0) != 0x80) ok = false;
            c = (c << 6) | (next & 0x3F);
        }
        if (!ok || c > 0x10FFFF || (c >= 0xD800 && c < 0xE000)) {
            AppendWide(out, 0xFFFD);
            // Only the lead byte is skipped, so decoding resumes at the very next byte and a valid
            // character after a broken sequence is kept. A text ending in E2 82 gives two U+FFFD,
            // one for each byte.
            ++i;
            continue;
        }
        AppendWide(out, c);
        i += extra + 1;
    }
    return out;
}

}  // namespace dk
