// Text that vexhost prints (errors, notes, names, batch lines) can carry bytes of a drawing or
// of a file name. Control characters in it would move the cursor, retitle the window or split
// one line into several, so everything printed goes through EscapeForTerminal first.
#pragma once

#include <string>

namespace vexhost {

// Control characters (C0, DEL, C1), the Unicode line separators and bidirectional overrides
// become \n, \r, \t, \xNN or \u{XXXX}; bytes that are not UTF-8 become \xNN. Other text,
// backslashes included, stays as it is, so escaping twice changes nothing. keepNewlines leaves
// line ends of a text of several lines.
std::string EscapeForTerminal(const std::string& text, bool keepNewlines = false);

}  // namespace vexhost
