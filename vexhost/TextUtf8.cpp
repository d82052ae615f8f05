// UTF-8 for the command line, the scene files and the report. Encoding is the drawing writers'
// own; decoding is done here by hand because invalid bytes become U+FFFD (the DXF reader takes
// them as Latin-1 instead), and the standard converters are deprecated.
#include "TextUtf8.h"

#include "drawingio/TextCodec.h"

#include <cstdint>

namespace vexhost {

namespace {

constexpr char32_t kReplacement = 0xFFFD;

}  // namespace

std::string ToUtf8(const std::wstring& text) { return drawingio::Utf8FromWide(text); }

std::wstring FromUtf8(const std::string& text) {
    // Overlong forms are not text; neither are surrogates.
    static constexpr char32_t kMinimum[] = {0, 0x80, 0x800, 0x10000};
    std::wstring out;
    out.reserve(text.size());
    size_t i = 0;
    while (i < text.size()) {
        unsigned char lead = static_cast<unsigned char>(text[i]);
        int extra = lead < 0x80 ? 0 : (lead >> 5) == 0x6 ? 1 : (lead >> 4) == 0xE ? 2
                  : (lead >> 3) == 0x1E ? 3 : -1;
        if (extra < 0) {
            out += static_cast<wchar_t>(kReplacement);
            ++i;
            continue;
        }
        char32_t c = extra == 0 ? lead : (lead & (0x3F >> extra));
        size_t used = 1;
        bool valid = true;
        for (int k = 1; k <= extra; ++k) {
            if (i + used >= text.size() ||
                (static_cast<unsigned char>(text[i + used]) & 0xC0) != 0x80) {
                valid = false;
                break;
            }
            c = (c << 6) | (static_cast<unsigned char>(text[i + used]) & 0x3F);
            ++used;
        }
        if (valid && (c < kMinimum[extra] || c > 0x10FFFF || (c >= 0xD800 && c <= 0xDFFF)))
            valid = false;
        out += static_cast<wchar_t>(valid ? c : kReplacement);
        i += used;
    }
    return out;
}

}  // namespace vexhost
