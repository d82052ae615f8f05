// The UTF-8 conversion under scene texts, --set values and the report: Korean and other
// scripts round-trip, and broken input becomes U+FFFD without eating the text after it.
#include "TextUtf8.h"

#include <gtest/gtest.h>

// Every width of sequence survives the round trip.
TEST(TextUtf8, RoundTrip) {
    const std::wstring texts[] = {L"", L"plain", L"투영면은 2개까지", L"Ø10 ±0.1", L"\U0001F4D0"};
    for (const auto& text : texts) EXPECT_EQ(vexhost::FromUtf8(vexhost::ToUtf8(text)), text);
    EXPECT_EQ(vexhost::ToUtf8(L"층"), "\xEC\xB8\xB5");
}

// Broken sequences are replaced one for one and decoding goes on after them.
TEST(TextUtf8, InvalidInputBecomesReplacement) {
    const std::pair<std::string, std::wstring> cases[] = {
        {"a\xFF" "b", L"a\uFFFDb"},
        {"\xC0\xAF", L"\uFFFD"},               // overlong "/"
        {"\xE2\x82", L"\uFFFD"},               // cut short at the end
        {"\xE2\x82z", L"\uFFFDz"},             // cut short before a plain character
        {"\xED\xA0\x80", L"\uFFFD"},           // a surrogate
        {"\x80" "x", L"\uFFFDx"},              // a lone continuation byte
    };
    for (const auto& [bytes, expected] : cases) EXPECT_EQ(vexhost::FromUtf8(bytes), expected) << bytes;
}
