// Binary DXF to ASCII text and back. A value's binary type follows from its group code, as in
// ASCII DXF: doubles (8 bytes), 16-, 32- and 64-bit integers, one-byte booleans (290-299),
// binary chunks (310-319, 1004: a length byte, then the bytes) and zero-terminated texts for
// everything else. All numbers are little-endian.
#include "drawingio/BinaryDxf.h"
#include "drawingio/DxfTokenizer.h"

#include <charconv>
#include <cmath>
#include <limits>
#include <cstdint>
#include <cstring>

namespace drawingio {

namespace {

// Translates DXF between binary and ASCII form by walking the groups in order and converting each
// value by the type its code implies. Both directions share TypeOfCode, so they agree on every
// value's layout. Reading goes through BinaryGroups, which finds the value's bytes for
// AsciiFromBinaryDxf to spell out; BinaryOffsetOfGroup repeats that walk to turn a group index
// back into a byte offset. Writing joins the ASCII pieces, tokenizes them and emits code and value
// pairs in the requested code width. The signature's length is given as 22 because its last byte
// is a zero, at which a plain C string would stop.
constexpr std::string_view kSignature{"AutoCAD Binary DXF\r\n\x1a\0", 22};

enum class ValueType { Text, Double, Int16, Int32, Int64, Bool, Chunk };

// The binary stream carries no type tag, so this table alone decides how many bytes a value takes.
// One wrong range makes the reader start the next group at the wrong byte and misread everything
// after it. Codes in no range, such as 0 to 9 or 100 to 109, are zero-terminated texts.
ValueType TypeOfCode(int code) {
    if (code >= 10 && code <= 59) return ValueType::Double;
    if (code >= 60 && code <= 79) return ValueType::Int16;
    if (code >= 90 && code <= 99) return ValueType::Int32;
    if (code >= 110 && code <= 149) return ValueType::Double;
    if (code >= 160 && code <= 169) return ValueType::Int64;
    if (code >= 170 && code <= 179) return ValueType::Int16;
    if (code >= 210 && code <= 239) return ValueType::Double;
    if (code >= 270 && code <= 289) return ValueType::Int16;
    if (code >= 290 && code <= 299) return ValueType::Bool;
    if (code >= 310 && code <= 319) return ValueType::Chunk;
    if (code >= 370 && code <= 389) return ValueType::Int16;
    if (code >= 400 && code <= 409) return ValueType::Int16;
    if (code >= 420 && code <= 429) return ValueType::Int32;
    if (code >= 440 && code <= 459) return ValueType::Int32;
    if (code >= 460 && code <= 469) return ValueType::Double;
    if (code == 1004) return ValueType::Chunk;
    if (code >= 1010 && code <= 1059) return ValueType::Double;
    if (code >= 1060 && code <= 1070) return ValueType::Int16;
    if (code == 1071) return ValueType::Int32;
    return ValueType::Text;
}

// Assembles the value byte by byte, so the result does not depend on the machine's byte order or
// on p being aligned. The caller must have checked that sizeof(T) bytes are there.
template <typename T>
T LittleEndian(const char* p) {
    using U = std::make_unsigned_t<T>;
    U v = 0;
    // The cast to unsigned char keeps a byte of 0x80 or more from being sign-extended over the
    // higher bytes. The bytes 34 12 give 0x1234.
    for (size_t i = 0; i < sizeof(T); ++i) v |= static_cast<U>(static_cast<unsigned char>(p[i])) << (8 * i);
    return static_cast<T>(v);
}

// The inverse of LittleEndian: the lowest byte goes out first, and a negative value goes out as
// its two's complement bits, so a 16-bit -1 becomes FF FF.
template <typename T>
void PutLittleEndian(std::string& out, T value) {
    using U = std::make_unsigned_t<T>;
    U v = static_cast<U>(value);
    for (size_t i = 0; i < sizeof(T); ++i) out += static_cast<char>((v >> (8 * i)) & 0xFF);
}

// Size of the fixed-width types. Text and Chunk give 0 because their length stands in the data;
// Next handles both before it asks for a size.
size_t ValueSize(ValueType type) {
    switch (type) {
    case ValueType::Double: return 8;
    case ValueType::Int16: return 2;
    case ValueType::Int32: return 4;
    case ValueType::Int64: return 8;
    case ValueType::Bool: return 1;
    case ValueType::Text:
    case ValueType::Chunk: return 0;
    }
    return 0;
}

// Walks the groups of binary data one at a time.
class BinaryGroups {
public:
    // Both the walk and its offsets count from the start of the file, signature included. The view
    // is not copied, so the data must outlive this object.
    BinaryGroups(std::string_view data, bool oneByteCodes) : d_(data), one_(oneByteCodes) {}

    size_t Offset() const { return pos_; }
    bool AtEnd() const { return pos_ >= d_.size(); }
    // Reads the code and finds the value's bytes [valueBegin, valueEnd); false when the data ends
    // inside the group.
    bool Next(int& code, ValueType& type, size_t& valueBegin, size_t& valueEnd) {
        // Works on a copy of the position, and pos_ moves only once the whole group is known to
        // fit. After a failure Offset() therefore still names the start of the truncated group,
        // which the error message relies on.
        size_t p = pos_;
        if (one_) {
            if (p >= d_.size()) return false;
            code = static_cast<unsigned char>(d_[p++]);
            // In the one-byte form 255 is an escape: the real code follows in two bytes. Code 1001
            // is stored as FF E9 03.
            if (code == 255) {
                if (p + 2 > d_.size()) return false;
                code = LittleEndian<uint16_t>(d_.data() + p);
                p += 2;
            }
        } else {
            if (p + 2 > d_.size()) return false;
            code = LittleEndian<uint16_t>(d_.data() + p);
            p += 2;
        }
        type = TypeOfCode(code);
        if (type == ValueType::Text) {
            const void* nul = p < d_.size() ? std::memchr(d_.data() + p, 0, d_.size() - p) : nullptr;
            if (!nul) return false;
            valueBegin = p;
            valueEnd = static_cast<size_t>(static_cast<const char*>(nul) - d_.data());
            // Steps over the terminating zero, which belongs to the group but not to the value.
            pos_ = valueEnd + 1;
            return true;
        }
        if (type == ValueType::Chunk) {
            if (p >= d_.size()) return false;
            // The length byte is read as unsigned, so a chunk can hold 0 to 255 bytes.
            size_t length = static_cast<unsigned char>(d_[p++]);
            if (p + length > d_.size()) return false;
            valueBegin = p;
            valueEnd = p + length;
            pos_ = valueEnd;
            return true;
        }
        size_t size = ValueSize(type);
        if (p + size > d_.size()) return false;
        valueBegin = p;
        valueEnd = p + size;
        pos_ = valueEnd;
        return true;
    }

private:
    std::string_view d_;
    bool one_;
    size_t pos_ = kSignature.size();
};

// R12 files store codes in one byte: the first group, 0 SECTION, then reads 00 'S'; in two
// bytes it reads 00 00 'S'.
bool OneByteCodes(std::string_view data) {
    // Data too short to hold both bytes counts as one-byte.
    return !(data.size() > kSignature.size() + 1 && data[kSignature.size()] == 0 &&
             data[kSignature.size() + 1] == 0);
}

// to_chars without a precision writes the shortest text that reads back to the same double, and
// takes no notice of the locale.
void AppendNumber(std::string& out, double v) {
    char buf[64];
    auto [ptr, ec] = std::to_chars(buf, buf + sizeof buf, v);
    out.append(buf, ec == std::errc() ? static_cast<size_t>(ptr - buf) : 0);
}

template <typename T>
void AppendInteger(std::string& out, T v) {
    char buf[32];
    auto [ptr, ec] = std::to_chars(buf, buf + sizeof buf, v);
    out.append(buf, ec == std::errc() ? static_cast<size_t>(ptr - buf) : 0);
}

// Code 0 becomes "  0" and code 62 becomes " 62"; codes of three or more digits, and negative
// ones, get no padding.
void AppendCode(std::string& out, int code) {
    // Right-aligned in three columns, as DXF writers put it.
    if (code >= 0 && code < 10) out += "  ";
    else if (code >= 10 && code < 100) out += ' ';
    AppendInteger(out, code);
    out += '\n';
}

int HexDigit(char c) {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    return -1;
}

// Mirrors how BinaryGroups::Next reads a code. In the one-byte form 255 itself must take the
// escaped path too, as a bare FF would be read as the escape.
void PutCode(std::string& out, int code, BinaryDxfForm form) {
    if (!form.oneByteCodes) {
        PutLittleEndian<uint16_t>(out, static_cast<uint16_t>(code));
    } else if (code >= 0 && code < 255) {
        out += static_cast<char>(code);
    } else {
        out += static_cast<char>(0xFF);
        PutLittleEndian<uint16_t>(out, static_cast<uint16_t>(code));
    }
}

// The integer of an integer group's text, kept to the group's width as a cast does (65535 in
// a 16-bit group is its bits, -1); a real there is cut toward zero and held within 64 bits.
template <typename T>
T IntegerOf(std::string_view text) {
    if (auto v = ParseInteger(text)) return static_cast<T>(*v);
    auto r = ParseReal(text);
    if (!r || std::isnan(*r)) return 0;
    // Converting a double outside the range of int64_t is undefined behaviour, so it is compared
    // first. The upper bound is 2^63 with >= because the largest int64_t has no exact double. A
    // text of "3.9" gives 3 and "-2.7" gives -2; text that is no number gives 0.
    constexpr double lo = -9223372036854775808.0, hi = 9223372036854775808.0;  // -2^63, 2^63
    const int64_t v = *r <= lo ? std::numeric_limits<int64_t>::min()
                      : *r >= hi ? std::numeric_limits<int64_t>::max()
                                 : static_cast<int64_t>(std::trunc(*r));
    return static_cast<T>(v);
}

}  // namespace

bool AsciiFromBinaryDxf(std::string_view data, AsciiOfBinary& out, std::string& error) {
    if (data.substr(0, kSignature.size()) != kSignature) {
        error = "byte 0: not a binary DXF file: its signature is incomplete";
        return false;
    }
    // Clears what an earlier call left, so the text and the broken-text counts describe this file
    // alone. With a bad signature out is left untouched; with a truncated file it holds the groups
    // converted before the cut.
    out = AsciiOfBinary{};
    out.form.oneByteCodes = OneByteCodes(data);
    // Each group grows from about 10 bytes to about 20 as text.
    out.text.reserve(data.size() * 2);
    BinaryGroups groups(data, out.form.oneByteCodes);
    size_t index = 0;
    while (!groups.AtEnd()) {
        const size_t at = groups.Offset();
        int code = 0;
        ValueType type = ValueType::Text;
        size_t b = 0, e = 0;
        if (!groups.Next(code, type, b, e)) {
            error = "byte " + std::to_string(at) + ": the file ends inside a group (truncated)";
            return false;
        }
        AppendCode(out.text, code);
        const char* v = data.data() + b;
        switch (type) {
        case ValueType::Text: {
            const size_t start = out.text.size();
            out.text.append(v, e - b);
            bool broken = false;
            // ASCII DXF is strictly one line for the code and one for the value, so a line break
            // inside a value would shift every pair after it. Each such character becomes one
            // blank, which keeps the text's length.
            for (size_t i = start; i < out.text.size(); ++i)
                if (out.text[i] == '\n' || out.text[i] == '\r') {
                    out.text[i] = ' ';
                    broken = true;
                }
            // Counts texts, not characters: a value with three line breaks adds one. The index of
            // the first is kept in the numbering BinaryOffsetOfGroup uses.
            if (broken && out.brokenTexts++ == 0) out.firstBrokenGroup = index;
            break;
        }
        case ValueType::Double: {
            const uint64_t bits = LittleEndian<uint64_t>(v);
            double d;
            std::memcpy(&d, &bits, 8);
            AppendNumber(out.text, d);
            break;
        }
        case ValueType::Int16: AppendInteger(out.text, LittleEndian<int16_t>(v)); break;
        case ValueType::Int32: AppendInteger(out.text, LittleEndian<int32_t>(v)); break;
        case ValueType::Int64: AppendInteger(out.text, LittleEndian<int64_t>(v)); break;
        case ValueType::Bool: AppendInteger(out.text, static_cast<unsigned char>(*v)); break;
        case ValueType::Chunk:
            for (size_t i = b; i < e; ++i) {
                static const char kHex[] = "0123456789ABCDEF";
                unsigned char c = static_cast<unsigned char>(data[i]);
                out.text += kHex[c >> 4];
                out.text += kHex[c & 15];
            }
            break;
        }
        out.text += '\n';
        ++index;
    }
    return true;
}

// The index counts groups from 0, as AsciiFromBinaryDxf does. Gives npos when the signature does
// not match, the index is past the last group, or the data breaks off before reaching it. Each
// call walks from the start, so its cost grows with the index.
size_t BinaryOffsetOfGroup(std::string_view data, size_t index) {
    if (data.substr(0, kSignature.size()) != kSignature) return std::string_view::npos;
    BinaryGroups groups(data, OneByteCodes(data));
    for (size_t i = 0; !groups.AtEnd(); ++i) {
        if (i == index) return groups.Offset();
        int code = 0;
        ValueType type = ValueType::Text;
        size_t b = 0, e = 0;
        if (!groups.Next(code, type, b, e)) break;
    }
    return std::string_view::npos;
}

// The pieces are joined first because a line may run across the boundary between two of them. The
// result starts with the signature, followed by the groups in the order of the text.
std::string BinaryFromAsciiDxf(const std::vector<std::string_view>& pieces, BinaryDxfForm form) {
    size_t total = 0;
    for (std::string_view p : pieces) total += p.size();
    std::string text;
    text.reserve(total);
    for (std::string_view p : pieces) text += p;
    std::string out;
    out.reserve(total * 2 / 3 + kSignature.size());
    out += kSignature;
    DxfTokenizer tok(text);
    DxfPair p;
    while (tok.Next(p)) {
        // Code 999 is a comment in ASCII DXF; these groups are dropped, so converting there and
        // back does not keep them.
        if (p.code == 999) continue;
        PutCode(out, p.code, form);
        switch (TypeOfCode(p.code)) {
        case ValueType::Text:
            out += p.value;
            out += '\0';
            break;
        case ValueType::Double: {
            // The text of a number reads back to its double exactly; one that reads as no number
            // (a writer's "nan") is kept as from_chars reads it.
            std::string_view t = TrimBlanks(p.value);
            // from_chars accepts a minus sign but no plus sign, so "+1.5" would otherwise be
            // stored as 0.
            if (!t.empty() && t.front() == '+') t.remove_prefix(1);
            double d = 0.0;
            std::from_chars(t.data(), t.data() + t.size(), d);
            uint64_t bits;
            std::memcpy(&bits, &d, 8);
            PutLittleEndian<uint64_t>(out, bits);
            break;
        }
        case ValueType::Int16: PutLittleEndian<int16_t>(out, IntegerOf<int16_t>(p.value)); break;
        case ValueType::Int32: PutLittleEndian<int32_t>(out, IntegerOf<int32_t>(p.value)); break;
        case ValueType::Int64: PutLittleEndian<int64_t>(out, IntegerOf<int64_t>(p.value)); break;
        // Writes 1 for any value other than 0. The text is read at 64 bits before the comparison,
        // since narrowing 256 to one byte first would turn it into 0.
        case ValueType::Bool: out += static_cast<char>(IntegerOf<int64_t>(p.value) != 0); break;
        case ValueType::Chunk: {
            // A chunk holds at most 255 bytes; longer hex text goes into further groups of the same
            // code, as binary writers split it.
            std::string_view hex = TrimBlanks(p.value);
            std::string bytes;
            // Takes the digits in pairs and stops at the first pair that is not hex; an odd last
            // digit is not used. "0A1B2" gives the bytes 0A 1B.
            for (size_t i = 0; i + 1 < hex.size(); i += 2) {
                int hi = HexDigit(hex[i]), lo = HexDigit(hex[i + 1]);
                if (hi < 0 || lo < 0) break;
                bytes += static_cast<char>(hi * 16 + lo);
            }
            size_t at = 0;
            // The body runs at least once, so an empty value still gets its length byte of 0,
            // without which the next group's code would be taken for the length. 600 bytes go out
            // as 255, 255 and 90; the code before the first part is already written, so it is
            // repeated only for the later ones.
            do {
                size_t n = std::min<size_t>(bytes.size() - at, 255);
                if (at > 0) PutCode(out, p.code, form);
                out += static_cast<char>(n);
                out.append(bytes, at, n);
                at += n;
            } while (at < bytes.size());
            break;
        }
        }
    }
    return out;
}

}  // namespace drawingio
