// Conversion between the host's wide texts and the UTF-8 of the command line, the scene files
// and the report. wchar_t holds one code point here, as it does on Linux.
#pragma once

#include <string>

namespace vexhost {

std::string ToUtf8(const std::wstring& text);
// Invalid sequences become U+FFFD, so that any file still reads as some text.
std::wstring FromUtf8(const std::string& text);

}  // namespace vexhost
