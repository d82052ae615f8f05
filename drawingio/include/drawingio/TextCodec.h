// Text conversions between the host's wide strings, UTF-8, and the way DXF files store text:
// "%%c" for the diameter sign in TEXT and DIMENSION, "\U+XXXX" escapes for anything else
// outside ASCII in files before R2007 (which have no UTF-8), and MTEXT's formatting codes.
#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace drawingio {

std::string Utf8FromWide(std::wstring_view text);
std::wstring WideFromUtf8(std::string_view text);  // invalid bytes are taken as Latin-1

// How a drawing's bytes read as characters: UTF-8 from R2007 on; before that the code page its
// header names ($DWGCODEPAGE: ANSI_1251, ANSI_949, DOS866, ...; ANSI_1252 when it names none or
// one we do not know). A text that is wholly valid UTF-8 is read as UTF-8 there too (writers
// that ignore the header leave such texts), except where the multi-byte code page (932, 936,
// 949, 950, 1361) reads the bytes as well.
class TextDecoder {
public:
    // UTF-8, bytes that start no valid sequence taken as Latin-1.
    TextDecoder();
    TextDecoder(bool utf8, std::string_view codePage);
    ~TextDecoder();
    TextDecoder(TextDecoder&&) noexcept;
    TextDecoder& operator=(TextDecoder&&) noexcept;
    TextDecoder(const TextDecoder&) = delete;
    TextDecoder& operator=(const TextDecoder&) = delete;

    std::wstring Decode(std::string_view bytes) const;
    // Whether the code page named is one we read (an empty name counts as known).
    bool Known() const { return known_; }
    static bool Knows(std::string_view codePage);

private:
    struct Converter;
    bool utf8_ = true;
    bool known_ = true;
    bool singleByte_ = true;
    std::wstring high_;  // a single-byte code page's characters 0x80 to 0xFF
    Converter* multi_ = nullptr;  // a multi-byte code page's converter
};

// Encodes a text for a DXF group: utf8 for R2007 and later files, mtext for MTEXT contents.
std::string EncodeDxfText(std::wstring_view text, bool utf8, bool mtext);
// The plain text a reader sees: bytes decoded, escapes (%%c, \U+XXXX, \M+NXXXX) decoded, MTEXT
// formatting codes dropped (paragraph breaks become blanks).
std::wstring DecodeDxfText(std::string_view text, const TextDecoder& decoder, bool mtext);
// The same, the bytes read as UTF-8 (invalid bytes as Latin-1).
std::wstring DecodeDxfText(std::string_view text, bool utf8, bool mtext);
// An MTEXT's paragraphs (split at \P), each decoded as DecodeDxfText decodes it, a no-break
// space (\~) kept as one (U+00A0).
std::vector<std::wstring> DecodeMtextLines(std::string_view text, const TextDecoder& decoder);

// Width of a text of the given height as drawn in an ordinary sans-serif font (estimate).
double TextWidth(std::wstring_view text, double height);
// An MTEXT's lines as CAD programs lay them out at its reference width: each paragraph broken at
// its blanks where it would run wider than width (a word wider than that stands on a line of its
// own, unbroken; no-break spaces join words and are blanks in the lines), measured as TextWidth
// measures at the height, times widthFactor; a width of 0 breaks nothing.
std::vector<std::wstring> WrapMtextLines(const std::vector<std::wstring>& paragraphs, double width, double height,
                                         double widthFactor = 1.0);

}  // namespace drawingio
