// Text conversions for DXF and SVG. Hangul and CJK characters are about as wide as they are
// tall, Latin letters and digits a little over half that; the writers use the estimate to make
// room for a text (leader shoulders, the picture's margin).
#include "drawingio/TextCodec.h"

#include <algorithm>
#include <cctype>
#include <cerrno>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cwctype>
#include <iconv.h>
#include <map>
#include <memory>
#include <mutex>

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

// ---- code pages ----

struct TextDecoder::Converter {
    iconv_t cd = reinterpret_cast<iconv_t>(-1);
    ~Converter() {
        if (cd != reinterpret_cast<iconv_t>(-1)) iconv_close(cd);
    }
};

namespace {

// The iconv name of a $DWGCODEPAGE value: ANSI_1251 and DOS866 are Windows and DOS code pages
// (CP1251, CP866); ISO8859-5, MACINTOSH, BIG5, GB2312, KSC5601 and the like name themselves.
std::string IconvName(std::string_view codePage) {
    while (!codePage.empty() && codePage.back() == ' ') codePage.remove_suffix(1);
    std::string name;
    for (char c : codePage) name += static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    if (name.rfind("ANSI_", 0) == 0) return "CP" + name.substr(5);
    if (name.rfind("DOS", 0) == 0 && name.size() > 3 && std::isdigit(static_cast<unsigned char>(name[3])))
        return "CP" + name.substr(3);
    if (name == "KSC5601") return "CP949";
    if (name == "GB2312") return "CP936";
    if (name == "UTF8") return "UTF-8";
    return name;
}

bool MultiByte(const std::string& iconvName) {
    for (const char* n : {"CP932", "CP936", "CP949", "CP950", "CP1361", "BIG5", "GBK", "UHC", "JOHAB", "SHIFT_JIS", "SJIS"})
        if (iconvName == n) return true;
    return false;
}

// Whether bytes are UTF-8 throughout and hold at least one character beyond ASCII.
bool WhollyUtf8(std::string_view text) {
    bool beyond = false;
    for (size_t i = 0; i < text.size();) {
        unsigned char c = static_cast<unsigned char>(text[i]);
        if (c < 0x80) { ++i; continue; }
        size_t extra = (c >= 0xC2 && c < 0xE0) ? 1 : (c >= 0xE0 && c < 0xF0) ? 2 : (c >= 0xF0 && c < 0xF5) ? 3 : 0;
        if (extra == 0 || i + extra >= text.size()) return false;
        for (size_t k = 1; k <= extra; ++k)
            if ((static_cast<unsigned char>(text[i + k]) & 0xC0) != 0x80) return false;
        beyond = true;
        i += extra + 1;
    }
    return beyond;
}

bool HasHighBytes(std::string_view text) {
    for (char c : text)
        if (static_cast<unsigned char>(c) >= 0x80) return true;
    return false;
}

// Converts with cd; false when the bytes are not wholly valid in its code page. With lenient,
// a byte that reads as nothing becomes U+FFFD and the conversion goes on.
bool Convert(iconv_t cd, std::string_view bytes, std::wstring& out, bool lenient) {
    iconv(cd, nullptr, nullptr, nullptr, nullptr);
    std::string in(bytes);
    char* src = in.data();
    size_t left = in.size();
    std::vector<wchar_t> buf(in.size() + 4);
    while (left > 0) {
        char* dst = reinterpret_cast<char*>(buf.data());
        size_t room = buf.size() * sizeof(wchar_t);
        size_t r = iconv(cd, &src, &left, &dst, &room);
        out.append(buf.data(), static_cast<size_t>(reinterpret_cast<wchar_t*>(dst) - buf.data()));
        if (r != static_cast<size_t>(-1)) break;
        if (errno == E2BIG) continue;
        if (!lenient) return false;
        out += L'\uFFFD';
        ++src;
        --left;
        iconv(cd, nullptr, nullptr, nullptr, nullptr);
    }
    return true;
}

// The tables of single-byte code pages, made once per process by whichever decoder first needs
// one (a decoder is made for each drawing, and in some steps for each text).
struct SingleByteTable {
    bool known = true;
    std::wstring high;
};

std::mutex tablesLock;
std::map<std::string, SingleByteTable>& Tables() {
    static std::map<std::string, SingleByteTable> tables;
    return tables;
}

}  // namespace

TextDecoder::TextDecoder() = default;

TextDecoder::TextDecoder(bool utf8, std::string_view codePage) : utf8_(utf8) {
    if (utf8) return;
    std::string name = IconvName(codePage.empty() ? std::string_view("ANSI_1252") : codePage);
    if (name == "UTF-8") {
        utf8_ = true;
        return;
    }
    const std::string asked = name;
    if (!MultiByte(name)) {
        std::lock_guard<std::mutex> lock(tablesLock);
        auto it = Tables().find(asked);
        if (it != Tables().end()) {
            known_ = it->second.known;
            high_ = it->second.high;
            return;
        }
    }
    iconv_t cd = iconv_open("WCHAR_T", name.c_str());
    if (cd == reinterpret_cast<iconv_t>(-1)) {
        known_ = false;
        cd = iconv_open("WCHAR_T", "CP1252");
        name = "CP1252";
    }
    if (cd == reinterpret_cast<iconv_t>(-1)) {  // no converters at all: as UTF-8, bytes as Latin-1
        utf8_ = true;
        return;
    }
    auto converter = std::make_unique<Converter>();
    converter->cd = cd;
    singleByte_ = !MultiByte(name);
    if (!singleByte_) {
        multi_ = converter.release();
        return;
    }
    // A single-byte code page once for all: a byte it leaves undefined reads as Latin-1.
    high_.resize(128);
    for (int b = 0x80; b < 0x100; ++b) {
        char c = static_cast<char>(b);
        std::wstring one;
        if (!Convert(converter->cd, std::string_view(&c, 1), one, false) || one.size() != 1) one = std::wstring(1, static_cast<wchar_t>(b));
        high_[static_cast<size_t>(b - 0x80)] = one[0];
    }
    std::lock_guard<std::mutex> lock(tablesLock);
    Tables().emplace(asked, SingleByteTable{known_, high_});
}

bool TextDecoder::Knows(std::string_view codePage) {
    if (codePage.empty()) return true;
    iconv_t cd = iconv_open("WCHAR_T", IconvName(codePage).c_str());
    if (cd == reinterpret_cast<iconv_t>(-1)) return false;
    iconv_close(cd);
    return true;
}

TextDecoder::~TextDecoder() { delete multi_; }

TextDecoder::TextDecoder(TextDecoder&& o) noexcept
    : utf8_(o.utf8_), known_(o.known_), singleByte_(o.singleByte_), high_(std::move(o.high_)), multi_(o.multi_) {
    o.multi_ = nullptr;
}

TextDecoder& TextDecoder::operator=(TextDecoder&& o) noexcept {
    if (this != &o) {
        delete multi_;
        utf8_ = o.utf8_;
        known_ = o.known_;
        singleByte_ = o.singleByte_;
        high_ = std::move(o.high_);
        multi_ = o.multi_;
        o.multi_ = nullptr;
    }
    return *this;
}

std::wstring TextDecoder::Decode(std::string_view bytes) const {
    if (utf8_ || !HasHighBytes(bytes)) return WideFromUtf8(bytes);
    if (multi_) {
        std::wstring out;
        if (Convert(multi_->cd, bytes, out, false)) return out;
        if (WhollyUtf8(bytes)) return WideFromUtf8(bytes);
        out.clear();
        Convert(multi_->cd, bytes, out, true);
        return out;
    }
    if (WhollyUtf8(bytes)) return WideFromUtf8(bytes);
    std::wstring out;
    out.reserve(bytes.size());
    for (char c : bytes) {
        unsigned char u = static_cast<unsigned char>(c);
        out += u < 0x80 ? static_cast<wchar_t>(u) : high_[u - 0x80];
    }
    return out;
}

namespace {

int HexValue(wchar_t h) {
    if (h >= L'0' && h <= L'9') return h - L'0';
    if (h >= L'a' && h <= L'f') return h - L'a' + 10;
    if (h >= L'A' && h <= L'F') return h - L'A' + 10;
    return -1;
}

// The code pages of \M+N escapes: a double-byte character of an Asian code page.
const char* EscapeCodePage(wchar_t n) {
    switch (n) {
    case L'1': return "ANSI_932";
    case L'2': return "ANSI_950";
    case L'3': return "ANSI_949";
    case L'4': return "ANSI_1361";
    case L'5': return "ANSI_936";
    default: return nullptr;
    }
}

// Decodes bytes, then their escapes and (for MTEXT) formatting codes; each paragraph break
// starts a new line in lines, or is a blank when lines is null.
std::wstring DecodeEscapes(std::string_view text, const TextDecoder& decoder, bool mtext,
                           std::vector<std::wstring>* lines) {
    std::wstring raw = decoder.Decode(text);
    std::wstring out;
    for (size_t i = 0; i < raw.size(); ++i) {
        wchar_t c = raw[i];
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
                       HexValue(raw[i + 3 + static_cast<size_t>(n)]) >= 0)
                    v = v * 16 + HexValue(raw[i + 3 + static_cast<size_t>(n++)]);
                if (n == 4) {
                    out += static_cast<wchar_t>(v);
                    i += 6;
                    continue;
                }
            }
            if ((k == L'M' || k == L'm') && i + 7 < raw.size() && raw[i + 2] == L'+' && EscapeCodePage(raw[i + 3])) {
                int v = 0, n = 0;
                while (n < 4 && HexValue(raw[i + 4 + static_cast<size_t>(n)]) >= 0)
                    v = v * 16 + HexValue(raw[i + 4 + static_cast<size_t>(n++)]);
                if (n == 4) {
                    const char pair[2] = {static_cast<char>(v >> 8), static_cast<char>(v & 0xFF)};
                    std::wstring one = TextDecoder(false, EscapeCodePage(raw[i + 3])).Decode(std::string_view(pair, 2));
                    out += one;
                    i += 7;
                    continue;
                }
            }
            if (mtext) {
                if (k == L'P' || k == L'p') {
                    if (lines) {
                        lines->push_back(std::move(out));
                        out.clear();
                    } else {
                        out += L' ';
                    }
                    ++i;
                    continue;
                }
                if (k == L'\\' || k == L'{' || k == L'}') { out += k; ++i; continue; }
                // A no-break space: lines keep it as one (no line wraps there), a text a blank.
                if (k == L'~') { out += lines ? L'\u00A0' : L' '; ++i; continue; }
                // \f...; \H...; \C...; and the like run to the next semicolon.
                if (std::wstring_view(L"fFHhCcTtQqWwAapS").find(k) != std::wstring_view::npos) {
                    size_t semi = raw.find(L';', i + 2);
                    if (semi != std::wstring::npos) { i = semi; continue; }
                }
                if (std::wstring_view(L"LlOoKkNn").find(k) != std::wstring_view::npos) { ++i; continue; }
            }
        }
        if (mtext && (c == L'{' || c == L'}')) continue;
        out += c;
    }
    if (lines) lines->push_back(out);
    return out;
}

}  // namespace

std::wstring DecodeDxfText(std::string_view text, const TextDecoder& decoder, bool mtext) {
    return DecodeEscapes(text, decoder, mtext, nullptr);
}

std::wstring DecodeDxfText(std::string_view text, bool utf8, bool mtext) {
    // Files before R2007 written by our tools hold ASCII with escapes; UTF-8 bytes in them
    // (as some writers leave) are read as UTF-8 too.
    (void)utf8;
    return DecodeEscapes(text, TextDecoder(), mtext, nullptr);
}

std::vector<std::wstring> DecodeMtextLines(std::string_view text, const TextDecoder& decoder) {
    std::vector<std::wstring> lines;
    DecodeEscapes(text, decoder, true, &lines);
    return lines;
}

double TextWidth(std::wstring_view text, double height) {
    double w = 0.0;
    for (wchar_t c : text) {
        uint32_t u = static_cast<uint32_t>(c);
        if (u >= 0x1100 && (u <= 0x11FF || (u >= 0x2E80 && u <= 0xA4CF) ||
                            (u >= 0xAC00 && u <= 0xD7A3) || (u >= 0xF900 && u <= 0xFAFF) ||
                            (u >= 0xFF00 && u <= 0xFF60)))
            w += 1.0 * height;
        else if (c == L'.' || c == L',' || c == L'-' || c == L'\'' || c == L' ' || c == L'\u00A0' || c == L'/')
            w += 0.35 * height;
        else
            w += 0.62 * height;
    }
    return w;
}

std::vector<std::wstring> WrapMtextLines(const std::vector<std::wstring>& paragraphs, double width, double height,
                                         double widthFactor) {
    if (!(width > 0) || !(height > 0) || !std::isfinite(width)) width = HUGE_VAL;
    const auto wide = [&](std::wstring_view t) { return TextWidth(t, height) * widthFactor; };
    std::vector<std::wstring> lines;
    for (const std::wstring& paragraph : paragraphs) {
        std::wstring line;
        double lineWidth = 0.0;  // widths add up character by character
        size_t at = 0;
        while (at < paragraph.size()) {
            // The next word with the blanks before it.
            size_t start = paragraph.find_first_not_of(L' ', at);
            if (start == std::wstring::npos) start = paragraph.size();
            size_t end = paragraph.find(L' ', start);
            if (end == std::wstring::npos) end = paragraph.size();
            const std::wstring_view word(paragraph.data() + start, end - start);
            const std::wstring_view blanks(paragraph.data() + at, start - at);
            const double wordWidth = wide(word);
            if (!line.empty() && !word.empty() && lineWidth + wide(blanks) + wordWidth > width) {
                lines.push_back(std::move(line));
                line.assign(word);
                lineWidth = wordWidth;
            } else {
                line.append(blanks).append(word);
                lineWidth += wide(blanks) + wordWidth;
            }
            at = end;
        }
        lines.push_back(std::move(line));
    }
    for (std::wstring& line : lines) std::replace(line.begin(), line.end(), L'\u00A0', L' ');
    return lines;
}

}  // namespace drawingio
