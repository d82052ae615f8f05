// .reg files in the Registry Editor 5.00 text form: export of one key, import of string values.
//
// Strings are written as "name"="text" with \ and " escaped; a text holding a control
// character (a line break would end the line) is written as hex(1): the UTF-16LE bytes of the
// REG_SZ, which the Registry Editor reads back as the same string. Import parses the whole file
// before it writes anything, so a file with one bad line changes nothing.
#include "RegistryStore.h"

#include "Store.h"
#include "Text.h"

#include "WinRegistry.h"

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <fcntl.h>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <random>
#include <sys/random.h>
#include <unistd.h>

namespace vexreg {

namespace {

// ExportRegFile writes this line and ParseRegFile compares the first line with it exactly, case
// included, so changing it makes earlier exports unreadable.
constexpr const wchar_t* kHeader = L"Windows Registry Editor Version 5.00";
constexpr const wchar_t* kHive = L"HKEY_CURRENT_USER";

// Escapes just the two characters ParseQuoted accepts after a backslash, so a\b"c is written as
// "a\\b\"c". Control characters pass through unchanged, so callers must test with HasControl
// first.
std::wstring Quoted(const std::wstring& text) {
    std::wstring out = L"\"";
    for (wchar_t c : text) {
        if (c == L'\\' || c == L'"') out += L'\\';
        out += c;
    }
    return out + L"\"";
}

// Tab, line breaks and NUL all count, being below 0x20. Export uses this to choose between the
// quoted and the hex form, import to refuse names.
bool HasControl(const std::wstring& text) {
    for (wchar_t c : text)
        if (static_cast<uint32_t>(c) < 0x20) return true;
    return false;
}

// hex(1):xx,xx,... wrapped the way the Registry Editor continues long lines.
std::wstring HexString(const std::wstring& text, size_t lead) {
    const std::string bytes = detail::ToUtf16Bytes(text, true);
    std::wstring out = L"hex(1):";
    // lead is the width of the "name"= already on the line. For "a"= it is 4, so column starts at
    // 11; each byte with its comma adds 3, and the first line breaks after 22 bytes, at column 77.
    // Continuation lines start at 2 and hold 25 bytes.
    size_t column = lead + out.size();
    for (size_t i = 0; i < bytes.size(); ++i) {
        wchar_t buf[4];
        // Going through unsigned char keeps a byte such as FF from being sign-extended to eight
        // digits, which would not fit the buffer of two digits and a NUL.
        std::swprintf(buf, 4, L"%02x", static_cast<unsigned>(static_cast<unsigned char>(bytes[i])));
        out += buf;
        column += 2;
        // The last byte gets neither comma nor line break. A backslash after it would make the
        // import join the next value's line to this one.
        if (i + 1 < bytes.size()) {
            out += L',';
            ++column;
            if (column > 76) {
                out += L"\\\r\n  ";
                column = 2;
            }
        }
    }
    return out;
}

// Through a temporary file of a short random name in the target's folder, created exclusively
// and never through a symbolic link planted there, then renamed over the target.
bool WriteFileAtomically(const std::string& path, const std::string& bytes, std::string& message) {
    // Takes the cause as an argument because the close and unlink of the cleanup may overwrite
    // errno before the message is built.
    auto failed = [&](int cause) {
        message = "cannot write " + path + ": " + std::strerror(cause);
        return false;
    };
    std::filesystem::path dir = std::filesystem::path(path).parent_path();
    // The temporary file must share the target's folder, since rename cannot move a file across
    // file systems. A bare file name has no parent path, hence ".".
    std::string folder = dir.empty() ? std::string(".") : dir.string();
    std::string temp;
    int fd = -1;
    for (int attempt = 0; attempt < 32 && fd < 0; ++attempt) {
        uint32_t word = 0;
        if (getrandom(&word, sizeof word, 0) != static_cast<ssize_t>(sizeof word))
            word = static_cast<uint32_t>(std::random_device{}());
        char name[48];
        std::snprintf(name, sizeof name, ".mensor-%ld-%08x.tmp", static_cast<long>(getpid()), word);
        temp = folder + "/" + name;
        // O_EXCL makes an existing name fail with EEXIST, the one error for which another random
        // name is tried. The umask narrows 0666, and a replaced target ends up with this file's
        // mode, not its former one.
        fd = open(temp.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0666);
        if (fd < 0 && errno != EEXIST) break;
    }
    if (fd < 0) return failed(errno);
    const char* at = bytes.data();
    size_t left = bytes.size();
    while (left > 0) {
        // write may accept fewer bytes than asked, so the loop goes on from where it stopped; an
        // interrupted call is simply repeated.
        ssize_t n = write(fd, at, left);
        if (n < 0 && errno == EINTR) continue;
        if (n < 0) {
            int cause = errno;
            close(fd);
            unlink(temp.c_str());
            return failed(cause);
        }
        at += n;
        left -= static_cast<size_t>(n);
    }
    // close can still report a delayed write error, so it is checked first and the rename is
    // skipped when it fails. Until the rename succeeds, the old target is untouched.
    if (close(fd) != 0 || rename(temp.c_str(), path.c_str()) != 0) {
        int cause = errno;
        unlink(temp.c_str());
        return failed(cause);
    }
    return true;
}

// ----- reading -----

std::wstring DecodeFile(const std::string& bytes) {
    // The bytes FF FE select UTF-16LE; anything else is read as UTF-8, with or without its own
    // mark. The mark must go, or the header line would not match.
    if (bytes.size() >= 2 && static_cast<unsigned char>(bytes[0]) == 0xFF &&
        static_cast<unsigned char>(bytes[1]) == 0xFE) {
        // FromUtf16Bytes stops at a NUL; a NUL inside a text file is a fault we want to see.
        std::wstring out;
        // Each round decodes the units up to the next zero unit and then adds that NUL itself.
        // After the mark, 41 00 00 00 42 00 gives A, NUL, B: the first round ends at offset 4 and
        // the second starts at 6.
        for (size_t pos = 2; pos + 1 < bytes.size();) {
            size_t end = pos;
            while (end + 1 < bytes.size() && (bytes[end] != 0 || bytes[end + 1] != 0)) end += 2;
            out += detail::FromUtf16Bytes(reinterpret_cast<const uint8_t*>(bytes.data() + pos), end - pos);
            if (end + 1 < bytes.size()) out += L'\0';
            pos = end + 2;
        }
        return out;
    }
    size_t skip = bytes.compare(0, 3, "\xEF\xBB\xBF") == 0 ? 3 : 0;
    return detail::FromUtf8(bytes.substr(skip));
}

// Dropping the carriage return here is what lets CRLF and LF files parse alike, as lines are split
// at the line feed only.
std::wstring TrimRight(std::wstring s) {
    while (!s.empty() && (s.back() == L' ' || s.back() == L'\t' || s.back() == L'\r')) s.pop_back();
    return s;
}

// Returns the string's size when only blanks are left, so callers compare with the size before
// they index.
size_t SkipBlanks(const std::wstring& s, size_t i) {
    while (i < s.size() && (s[i] == L' ' || s[i] == L'\t')) ++i;
    return i;
}

// A quoted string at s[i] with \\ and \" escapes; i ends past the closing quote.
bool ParseQuoted(const std::wstring& s, size_t& i, std::wstring& out) {
    // On failure i and out may already have changed; callers give up on the file then and use
    // neither.
    if (i >= s.size() || s[i] != L'"') return false;
    out.clear();
    for (++i; i < s.size(); ++i) {
        wchar_t c = s[i];
        if (c == L'"') {
            ++i;
            return true;
        }
        if (c == L'\\') {
            // A backslash before any other character is refused, so an unescaped path like
            // "C:\temp" is reported instead of losing its backslash.
            if (i + 1 >= s.size() || (s[i + 1] != L'\\' && s[i + 1] != L'"')) return false;
            c = s[++i];
        }
        out += c;
    }
    return false;
}

int HexDigit(wchar_t c) {
    if (c >= L'0' && c <= L'9') return c - L'0';
    if (c >= L'a' && c <= L'f') return c - L'a' + 10;
    if (c >= L'A' && c <= L'F') return c - L'A' + 10;
    return -1;
}

// The bytes of "xx,xx,..." (continuations already joined); false on anything else.
bool ParseHexBytes(const std::wstring& s, std::string& bytes) {
    bytes.clear();
    size_t i = SkipBlanks(s, 0);
    // No bytes at all is valid: hex(1): with nothing after it gives an empty text.
    if (i == s.size()) return true;
    while (true) {
        // Blanks are skipped before each pair because joined continuation lines keep their indent.
        // After a comma another pair must follow, so "41," fails while "41,  00" gives two bytes.
        i = SkipBlanks(s, i);
        if (i + 1 >= s.size()) return false;
        int hi = HexDigit(s[i]), lo = HexDigit(s[i + 1]);
        if (hi < 0 || lo < 0) return false;
        bytes += static_cast<char>(hi * 16 + lo);
        i = SkipBlanks(s, i + 2);
        if (i == s.size()) return true;
        if (s[i] != L',') return false;
        ++i;
    }
}

std::string LineError(size_t line, const std::string& what) { return "line " + std::to_string(line) + ": " + what; }

// writes and writeLines grow together: writeLines[i] is the line on which writes[i] began. When
// error is set, the lists may hold the entries before the fault and must not be used.
struct ParsedFile {
    std::vector<detail::TextWrite> writes;
    std::vector<size_t> writeLines;
    std::vector<RegFileKey> keys;
    std::string error;
};

// One pass over the lines, with key holding the section that the following values belong to. It
// returns at the first fault and touches no store, which is what lets ImportRegFile refuse a file
// as a whole.
ParsedFile ParseRegFile(const std::wstring& content) {
    ParsedFile parsed;
    std::vector<std::wstring> lines;
    // The test is <= so that empty content still yields one empty line, which then fails the
    // header check. A final line feed yields an empty last line, skipped below as blank.
    for (size_t start = 0; start <= content.size();) {
        size_t end = content.find(L'\n', start);
        if (end == std::wstring::npos) end = content.size();
        lines.push_back(content.substr(start, end - start));
        start = end + 1;
    }
    if (lines.empty() || TrimRight(lines[0]) != kHeader) {
        parsed.error = LineError(1, "expected \"Windows Registry Editor Version 5.00\"");
        return parsed;
    }
    const std::string expected = "expected \"name\"=\"text\"";
    // A separate flag is needed because an empty key path is valid: it is what [HKEY_CURRENT_USER]
    // alone gives.
    bool inKey = false;
    detail::KeyPath key;
    for (size_t n = 1; n < lines.size(); ++n) {
        const size_t lineNo = n + 1;
        std::wstring line = TrimRight(lines[n]);
        size_t i = SkipBlanks(line, 0);
        if (i == line.size() || line[i] == L';') continue;
        if (line[i] == L'[') {
            // Only the last character is tested, so a ] inside a key name stays part of the name.
            // A lone [ fails here, which keeps the length below from wrapping under zero.
            if (line.back() != L']') {
                parsed.error = LineError(lineNo, "expected \"[key]\"");
                return parsed;
            }
            std::wstring path = line.substr(i + 1, line.size() - i - 2);
            if (!path.empty() && path[0] == L'-') {
                parsed.error = LineError(lineNo, "deleting keys is not supported");
                return parsed;
            }
            const std::wstring hive = kHive;
            // The hive is compared by its folded form, and the character after it must be a
            // backslash; otherwise HKEY_CURRENT_USERS would pass as the hive followed by an S.
            std::wstring head = path.substr(0, hive.size());
            if (detail::FoldName(head) != detail::FoldName(hive) ||
                (path.size() > hive.size() && path[hive.size()] != L'\\')) {
                parsed.error = LineError(lineNo, "only keys under HKEY_CURRENT_USER can be imported");
                return parsed;
            }
            std::wstring sub = path.size() > hive.size() ? path.substr(hive.size() + 1) : std::wstring();
            if (!detail::JoinKeyPath(detail::KeyPath{}, sub.c_str(), key)) {
                parsed.error = LineError(lineNo, "invalid key path");
                return parsed;
            }
            // A section is recorded even if no value follows. ImportRegFile passes on only the
            // writes, so an empty section creates no key there, but callers of ReadRegFile see it.
            parsed.keys.push_back(RegFileKey{key.display, lineNo});
            inKey = true;
            continue;
        }
        if (!inKey) {
            parsed.error = LineError(lineNo, "value outside a [key] section");
            return parsed;
        }
        std::wstring name;
        // @ stands for the value with the empty name, so name is left empty; ExportRegFile writes
        // such a value the same way.
        if (line[i] == L'@') {
            ++i;
        } else if (!ParseQuoted(line, i, name)) {
            parsed.error = LineError(lineNo, expected);
            return parsed;
        }
        if (HasControl(name)) {
            parsed.error = LineError(lineNo, "value name holds a control character");
            return parsed;
        }
        i = SkipBlanks(line, i);
        if (i >= line.size() || line[i] != L'=') {
            parsed.error = LineError(lineNo, expected);
            return parsed;
        }
        i = SkipBlanks(line, i + 1);
        std::wstring text;
        if (i < line.size() && line[i] == L'"') {
            if (!ParseQuoted(line, i, text) || SkipBlanks(line, i) != line.size()) {
                parsed.error = LineError(lineNo, expected);
                return parsed;
            }
        } else if (line.compare(i, 7, L"hex(1):") == 0) {
            std::wstring hex = line.substr(i + 7);
            // Advancing n here consumes the continuation lines, so the outer loop does not take
            // them for values. lineNo was fixed before, so a fault in the data names the line
            // where the value starts.
            while (!hex.empty() && hex.back() == L'\\') {
                hex.pop_back();
                if (++n >= lines.size()) break;
                hex += TrimRight(lines[n]);
            }
            std::string bytes;
            if (!ParseHexBytes(hex, bytes)) {
                parsed.error = LineError(lineNo, "malformed hex(1) data");
                return parsed;
            }
            // Decoding stops at the first NUL, which removes the terminator HexString wrote:
            // 41,00,00,00 becomes A.
            text = detail::FromUtf16Bytes(reinterpret_cast<const uint8_t*>(bytes.data()), bytes.size());
        } else if (i < line.size() && line[i] == L'-') {
            parsed.error = LineError(lineNo, "deleting values is not supported");
            return parsed;
        } else if (i < line.size() && (line.compare(i, 6, L"dword:") == 0 || line.compare(i, 3, L"hex") == 0)) {
            // hex(1): was taken above, so what still starts with hex is data of another type, such
            // as hex: or hex(2):.
            parsed.error = LineError(lineNo, "value \"" + detail::ToUtf8(name) +
                                                 "\" is not a string; only string values can be imported");
            return parsed;
        } else {
            parsed.error = LineError(lineNo, expected);
            return parsed;
        }
        // A name repeated under one key is kept twice, in file order; as the writes are applied in
        // that order, the last text wins.
        parsed.writes.push_back(detail::TextWrite{key, name, text});
        parsed.writeLines.push_back(lineNo);
    }
    return parsed;
}

// The file's bytes parsed; error set (with the file's name) when they do not parse.
ParsedFile ParseBytes(const std::string& bytes, const std::string& filePath) {
    ParsedFile parsed = ParseRegFile(DecodeFile(bytes));
    if (!parsed.error.empty()) parsed.error = filePath + ": " + parsed.error;
    return parsed;
}

// The file parsed; error set (with the file's name) when it cannot be read or does not parse.
ParsedFile ParseFile(const std::string& filePath) {
    ParsedFile parsed;
    std::ifstream in(filePath, std::ios::binary);
    if (!in) {
        parsed.error = "cannot read " + filePath;
        return parsed;
    }
    const std::string bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    if (in.bad()) {
        parsed.error = "cannot read " + filePath;
        return parsed;
    }
    return ParseBytes(bytes, filePath);
}

// Takes the parsed file by value so that its strings can be moved out. On an error only the
// message is handed on, and keys and values stay empty.
RegFileContent ContentOf(ParsedFile parsed) {
    RegFileContent content;
    if (!parsed.error.empty()) {
        content.ok = false;
        content.message = parsed.error;
        return content;
    }
    content.keys = std::move(parsed.keys);
    content.values.reserve(parsed.writes.size());
    for (size_t i = 0; i < parsed.writes.size(); ++i) {
        auto& w = parsed.writes[i];
        content.values.push_back(
            RegFileValue{w.key.display, std::move(w.name), std::move(w.text), parsed.writeLines[i]});
    }
    return content;
}

}  // namespace

// Reads through ReadKeyValues, so an active run overlay shows in the export. A key that does not
// exist gives a file with its section line and no values.
Result ExportRegFile(const std::wstring& keyPath, const std::string& filePath) {
    std::lock_guard lock(detail::RegistryLock());
    Result result;
    detail::KeyPath key;
    if (!detail::JoinKeyPath(detail::KeyPath{}, keyPath.c_str(), key)) {
        return Result{false, "invalid key path \"" + detail::ToUtf8(keyPath) + "\""};
    }
    std::vector<detail::StoredValue> values;
    bool exists = false;
    std::string message;
    if (!detail::ReadKeyValues(key, values, exists, message)) return Result{false, message};

    std::wstring text = std::wstring(kHeader) + L"\r\n\r\n[" + kHive;
    if (!key.display.empty()) text += L"\\" + key.display;
    text += L"]\r\n";
    for (const auto& v : values) {
        const std::wstring name = detail::FromUtf8(v.name);
        // Returning here leaves an existing target as it was, since the file is written only after
        // the whole text is built.
        if (HasControl(name))
            return Result{false, "value name \"" + v.name + "\" holds a control character and cannot be exported"};
        const std::wstring value =
            detail::FromUtf16Bytes(reinterpret_cast<const uint8_t*>(v.data.data()), v.data.size());
        std::wstring line = name.empty() ? L"@=" : Quoted(name) + L"=";
        line += HasControl(value) ? HexString(value, line.size()) : Quoted(value);
        text += line + L"\r\n";
    }
    text += L"\r\n";
    // The text is encoded without a terminating NUL, which DecodeFile would otherwise pass on as a
    // character of the file.
    const std::string bytes = "\xFF\xFE" + detail::ToUtf16Bytes(text, false);
    if (!WriteFileAtomically(filePath, bytes, message)) return Result{false, message};
    return result;
}

Result ImportRegFile(const std::string& filePath) {
    // Parsing needs no store, so it is done before the lock is taken, and a bad file never reaches
    // WriteTexts.
    ParsedFile parsed = ParseFile(filePath);
    if (!parsed.error.empty()) return Result{false, parsed.error};

    std::lock_guard lock(detail::RegistryLock());
    std::string message;
    if (!detail::WriteTexts(parsed.writes, message)) return Result{false, message};
    return Result{};
}

RegFileContent ReadRegFile(const std::string& filePath) { return ContentOf(ParseFile(filePath)); }

RegFileContent ReadRegText(const std::string& bytes, const std::string& filePath) {
    return ContentOf(ParseBytes(bytes, filePath));
}

// Both paths go through JoinKeyPath, which ignores one trailing backslash. An invalid path equals
// nothing, not even itself.
bool SameKeyPath(const std::wstring& a, const std::wstring& b) {
    detail::KeyPath ka, kb;
    return detail::JoinKeyPath(detail::KeyPath{}, a.c_str(), ka) &&
           detail::JoinKeyPath(detail::KeyPath{}, b.c_str(), kb) && ka.fold == kb.fold;
}

}  // namespace vexreg
