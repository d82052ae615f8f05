// Wide text of the dialogs to and from the UTF-8 of the page.
#pragma once

#include <string>

namespace dk {

std::string ToUtf8(const std::wstring& text);
// Invalid sequences become U+FFFD.
std::wstring FromUtf8(const std::string& text);

}  // namespace dk
