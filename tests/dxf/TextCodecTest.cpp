// Texts of a drawing read in its code page: before R2007 a file stores them in the code page its
// header names, from R2007 on in UTF-8; escapes name characters of other code pages.
#include "drawingio/TextCodec.h"

#include <gtest/gtest.h>

// Each code page reads its own bytes; a wholly UTF-8 text reads as UTF-8 where the code page
// does not read it too; an unknown code page reads as ANSI_1252 and says so.
TEST(TextCodec, ReadsTheDrawingsCodePage) {
    struct Case {
        const char* what;
        bool utf8;             // R2007 or later
        const char* codePage;  // $DWGCODEPAGE
        std::string bytes;
        std::wstring text;
        bool known = true;
    };
    const Case cases[] = {
        {"Cyrillic in cp1251", false, "ANSI_1251", "\xCF\xEB\xE0\xF1\xF2\xE8\xED\xE0", L"Пластина"},
        {"Hangul in cp949", false, "ANSI_949", "\xC4\xA1\xBC\xF6", L"치수"},
        {"Japanese whose second byte is a backslash", false, "ANSI_932", "\x95\x5C", L"表"},
        {"DOS Cyrillic", false, "DOS866", "\x8F\xAB", L"Пл"},
        {"the euro sign of cp1252", false, "ANSI_1252", "\x80 5", L"€ 5"},
        {"no code page: cp1252", false, "", "\xD8" "10", L"Ø10"},
        {"UTF-8 left in a cp1252 file", false, "ANSI_1252", "\xC3\x98" "10", L"Ø10"},
        {"UTF-8 left in a cp1251 file", false, "ANSI_1251", "\xD0\x9F", L"П"},
        {"cp949 bytes that are also UTF-8 read as cp949", false, "ANSI_949", "\xC4\xA1", L"치"},
        {"UTF-8 in a cp949 file, not cp949", false, "ANSI_949", "\xEC\xB9\x98", L"치"},
        {"R2007: UTF-8 whatever the code page", true, "ANSI_1251", "\xD0\x9F", L"П"},
        {"an unknown code page", false, "ANSI_9999", "\xE9t\xE9", L"été", false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        drawingio::TextDecoder decoder(c.utf8, c.codePage);
        EXPECT_EQ(decoder.Decode(c.bytes), c.text);
        EXPECT_EQ(decoder.Known(), c.known);
    }
}

// Escapes read the same in every code page: \U+ a Unicode character, \M+N a double-byte
// character of an Asian code page (3: cp949); MTEXT paragraphs are lines of their own, an
// escaped backslash before P is no paragraph break.
TEST(TextCodec, ReadsEscapesAndParagraphs) {
    const drawingio::TextDecoder cp1251(false, "ANSI_1251");
    EXPECT_EQ(drawingio::DecodeDxfText("%%c10 \\U+BCF4\\U+B9C1", cp1251, false), L"Ø10 보링");
    EXPECT_EQ(drawingio::DecodeDxfText("\\M+3C4A1\\M+3BCF6", cp1251, false), L"치수");
    EXPECT_EQ(drawingio::DecodeMtextLines("{\\fArial;\\C1;\xCF\xEB}\\P2. \\\\P\\P", cp1251),
              (std::vector<std::wstring>{L"Пл", L"2. \\P", L""}));
    EXPECT_EQ(drawingio::DecodeDxfText("a\\Pb", cp1251, true), L"a b");
}
