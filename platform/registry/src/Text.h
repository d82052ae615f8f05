// Text forms the registry store moves between: the caller's wide strings (32-bit wchar_t here),
// UTF-8 in the database, UTF-16LE in REG_SZ data, and the case-folded form Windows compares
// key and value names by.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>

namespace vexreg::detail {

// Lone surrogates are kept (as three-byte forms) so that any name round-trips.
std::string ToUtf8(const std::wstring& text);
std::wstring FromUtf8(const std::string& text);

// UTF-16LE bytes of text, with a terminating NUL when asked.
std::string ToUtf16Bytes(const std::wstring& text, bool withNul);
// The text of UTF-16LE data up to its first NUL and never past size bytes.
std::wstring FromUtf16Bytes(const uint8_t* data, size_t size);

// Upper-cased, the way the registry matches names regardless of case.
std::string FoldName(const std::wstring& name);

}  // namespace vexreg::detail
