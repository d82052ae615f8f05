// Text conversions between the host's wide strings, UTF-8, and the way DXF files store text:
// "%%c" for the diameter sign in TEXT and DIMENSION, "\U+XXXX" escapes for anything else
// outside ASCII in files before R2007 (which have no UTF-8), and MTEXT's formatting codes.
#pragma once

#include <string>
#include <string_view>

namespace drawingio {

std::string Utf8FromWide(std::wstring_view text);
std::wstring WideFromUtf8(std::string_view text);  // invalid bytes are taken as Latin-1

// Encodes a text for a DXF group: utf8 for R2007 and later files, mtext for MTEXT contents.
std::string EncodeDxfText(std::wstring_view text, bool utf8, bool mtext);
// The plain text a reader sees: escapes decoded, MTEXT formatting codes dropped.
std::wstring DecodeDxfText(std::string_view text, bool utf8, bool mtext);

// Width of a text of the given height as drawn in an ordinary sans-serif font (estimate).
double TextWidth(std::wstring_view text, double height);

}  // namespace drawingio
