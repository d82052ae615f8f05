// Group-code tokenizer for ASCII DXF: walks a file held in memory pair by pair (a code line and
// a value line), keeping the byte offsets of every pair so that writers can splice new groups
// into the text without touching the rest, and the line numbers for error messages.
#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace drawingio {

struct DxfPair {
    int code = 0;
    std::string_view value;  // the value line without its line end
    int line = 0;            // 1-based line of the code
    size_t begin = 0;        // offset of the code line
    size_t end = 0;          // offset just past the value line's end
};

class DxfTokenizer {
public:
    explicit DxfTokenizer(std::string_view text) : text_(text) {}

    // The next pair; false at the end of the text or on an error (see Error()).
    bool Next(DxfPair& pair);
    // Looks at the next pair without consuming it.
    bool Peek(DxfPair& pair);
    bool AtEnd() const { return !peeked_ && pos_ >= text_.size(); }
    // Empty while no error occurred.
    const std::string& Error() const { return error_; }
    int Line() const { return line_; }

private:
    bool ReadLine(std::string_view& line);
    bool ShortCodeLine(int& code);

    std::string_view text_;
    size_t pos_ = 0;
    int line_ = 0;
    std::string error_;
    bool peeked_ = false;
    DxfPair peek_{};
};

// Number parsing that accepts the blanks DXF writers put around values.
std::optional<double> ParseReal(std::string_view text);
std::optional<int64_t> ParseInteger(std::string_view text);
std::string_view TrimBlanks(std::string_view text);

// Whether the text starts like a binary DXF file.
bool IsBinaryDxf(std::string_view text);

}  // namespace drawingio
