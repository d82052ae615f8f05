// Binary DXF: the groups of an ASCII DXF file, each code and value stored in binary after a
// 22-byte signature. The reader reads a binary file as its ASCII text (the same groups, two lines
// each), so everything that works on the text (the splice of the writer, line numbers in notes)
// works alike for both; the writer's output goes back to binary when its input was binary.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

namespace drawingio {

// How a binary file stores its group codes: one byte, 255 introducing a code of two bytes (R12
// and earlier), or two bytes little-endian (R13 on).
struct BinaryDxfForm {
    bool oneByteCodes = false;
};

// The ASCII text of a binary DXF and what converting it changed.
struct AsciiOfBinary {
    std::string text;  // two lines a group, LF line ends
    BinaryDxfForm form;
    // Text values that held a line break, which no ASCII value can hold: each break became a
    // blank. The first such group, counted from 0.
    size_t brokenTexts = 0;
    size_t firstBrokenGroup = 0;
};

// Converts binary DXF data (starting with its signature) into ASCII text: each value is
// written so that it reads back to exactly what the file holds (numbers as the shortest text
// of the same double, binary chunks as hex digits, texts byte for byte). False with
// "byte N: ..." when the data ends inside a group or lacks the signature.
bool AsciiFromBinaryDxf(std::string_view data, AsciiOfBinary& out, std::string& error);

// Where group `index` (counted from 0) starts in binary data; npos past the last group.
size_t BinaryOffsetOfGroup(std::string_view data, size_t index);

// The binary file of an ASCII DXF text (pieces written one after another, whole groups), in the
// given form. Values are encoded by their group code's type; comments (999) are left out, as
// binary DXF has none.
std::string BinaryFromAsciiDxf(const std::vector<std::string_view>& pieces, BinaryDxfForm form);

}  // namespace drawingio
