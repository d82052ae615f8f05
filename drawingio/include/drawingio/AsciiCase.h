// Case folding of the ASCII names drawings and command lines use (layer and linetype names,
// entity types, file extensions, option names). Bytes outside ASCII are left as they are, so a
// UTF-8 name folds its ASCII letters only.
#pragma once

#include <string>

namespace drawingio {

inline std::string AsciiUpper(std::string s) {
    for (char& c : s)
        if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
    return s;
}

inline std::string AsciiLower(std::string s) {
    for (char& c : s)
        if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
    return s;
}

}  // namespace drawingio
