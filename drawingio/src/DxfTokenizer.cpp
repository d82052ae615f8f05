// The group-code tokenizer. Lines end with LF or CR LF (a lone CR is taken as a line end too,
// as old Mac writers produced); a code line holds an integer, possibly padded with blanks.
#include "drawingio/DxfTokenizer.h"

#include <charconv>
#include <cmath>
#include <cstring>

namespace drawingio {

std::string_view TrimBlanks(std::string_view text) {
    size_t b = 0, e = text.size();
    while (b < e && (text[b] == ' ' || text[b] == '\t')) ++b;
    while (e > b && (text[e - 1] == ' ' || text[e - 1] == '\t' || text[e - 1] == '\r')) --e;
    return text.substr(b, e - b);
}

std::optional<double> ParseReal(std::string_view text) {
    text = TrimBlanks(text);
    if (!text.empty() && text.front() == '+') text.remove_prefix(1);
    if (text.empty()) return std::nullopt;
    double v = 0.0;
    auto [ptr, ec] = std::from_chars(text.data(), text.data() + text.size(), v);
    if (ec != std::errc() || ptr != text.data() + text.size()) return std::nullopt;
    if (!std::isfinite(v)) return std::nullopt;
    return v;
}

std::optional<int64_t> ParseInteger(std::string_view text) {
    text = TrimBlanks(text);
    if (!text.empty() && text.front() == '+') text.remove_prefix(1);
    if (text.empty()) return std::nullopt;
    int64_t v = 0;
    auto [ptr, ec] = std::from_chars(text.data(), text.data() + text.size(), v);
    if (ec != std::errc() || ptr != text.data() + text.size()) return std::nullopt;
    return v;
}

bool IsBinaryDxf(std::string_view text) {
    return text.substr(0, 18) == "AutoCAD Binary DXF";
}

bool DxfTokenizer::ReadLine(std::string_view& line) {
    if (pos_ >= text_.size()) return false;
    const char* base = text_.data() + pos_;
    size_t left = text_.size() - pos_;
    const void* nl = std::memchr(base, '\n', left);
    size_t len = nl ? static_cast<size_t>(static_cast<const char*>(nl) - base) : left;
    // A lone CR ends a line only when the text has no LF at all after it on this line.
    if (!nl) {
        const void* cr = std::memchr(base, '\r', left);
        if (cr && static_cast<const char*>(cr) + 1 < base + left) {
            len = static_cast<size_t>(static_cast<const char*>(cr) - base);
            line = std::string_view(base, len);
            pos_ += len + 1;
            ++line_;
            return true;
        }
    }
    line = std::string_view(base, len);
    if (!line.empty() && line.back() == '\r') line.remove_suffix(1);
    pos_ += nl ? len + 1 : len;
    ++line_;
    return true;
}

// The common code line read in one pass: blanks, an optional minus, one to nine digits, blanks
// or CRs, then its LF. It reads as the whole-line path reads it (the line up to its LF, trimmed,
// an integer); anything else is left to that path.
bool DxfTokenizer::ShortCodeLine(int& code) {
    const char* s = text_.data();
    size_t n = text_.size(), i = pos_;
    while (i < n && (s[i] == ' ' || s[i] == '\t')) ++i;
    bool negative = i < n && s[i] == '-';
    if (negative) ++i;
    size_t first = i;
    int value = 0;
    while (i < n && i - first < 9 && s[i] >= '0' && s[i] <= '9') value = value * 10 + (s[i++] - '0');
    if (i == first) return false;
    while (i < n && (s[i] == ' ' || s[i] == '\t' || s[i] == '\r')) ++i;
    if (i >= n || s[i] != '\n') return false;
    code = negative ? -value : value;
    pos_ = i + 1;
    ++line_;
    return true;
}

bool DxfTokenizer::Peek(DxfPair& pair) {
    if (!peeked_) {
        if (!Next(peek_)) return false;
        peeked_ = true;
    }
    pair = peek_;
    return true;
}

bool DxfTokenizer::Next(DxfPair& pair) {
    if (peeked_) {
        peeked_ = false;
        pair = peek_;
        return true;
    }
    if (!error_.empty()) return false;
    size_t begin = pos_;
    int value = 0;
    int codeLineNo = 0;
    if (!ShortCodeLine(value)) {
        std::string_view codeLine;
        // Blank lines between pairs are tolerated at the very end of a file only.
        if (!ReadLine(codeLine)) return false;
        codeLineNo = line_;
        std::string_view code = TrimBlanks(codeLine);
        if (code.empty() && pos_ >= text_.size()) return false;
        auto [ptr, ec] = std::from_chars(code.data(), code.data() + code.size(), value);
        if (code.empty() || ec != std::errc() || ptr != code.data() + code.size()) {
            std::string shown(code.substr(0, 40));
            error_ = "line " + std::to_string(codeLineNo) + ": group code expected, found \"" +
                     shown + "\"";
            return false;
        }
    } else {
        codeLineNo = line_;
    }
    std::string_view valueLine;
    if (!ReadLine(valueLine)) {
        error_ = "line " + std::to_string(codeLineNo) + ": the file ends after group code " +
                 std::to_string(value) + " without its value (truncated)";
        return false;
    }
    pair.code = value;
    pair.value = valueLine;
    pair.line = codeLineNo;
    pair.begin = begin;
    pair.end = pos_;
    return true;
}

}  // namespace drawingio
