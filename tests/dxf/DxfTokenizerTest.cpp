// The group-code tokenizer on every form of code line writers produce or damage gives: padded,
// signed, CR LF and lone CR line ends, long and overflowing codes, and codes that are none. Each
// pair keeps its line and its byte span, whichever way its code line was read.
#include "drawingio/DxfTokenizer.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

struct Token {
    int code;
    std::string value;
    int line;
    size_t begin, end;
    bool operator==(const Token& o) const {
        return code == o.code && value == o.value && line == o.line && begin == o.begin && end == o.end;
    }
};

struct TokenCase {
    const char* what;
    std::string text;
    std::vector<Token> tokens;
    const char* error;  // a part of the error after the tokens; empty: none
};

TEST(DxfTokenizer, ReadsEveryFormOfCodeLine) {
    const TokenCase cases[] = {
        {"plain", "0\nA\n10\nB\n", {{0, "A", 1, 0, 4}, {10, "B", 3, 4, 9}}, ""},
        {"padded", "  0\nA\n\t10 \t\nB\n", {{0, "A", 1, 0, 6}, {10, "B", 3, 6, 14}}, ""},
        {"CR LF", "  0\r\nA\r\n 10 \r\nB\r\n", {{0, "A", 1, 0, 8}, {10, "B", 3, 8, 17}}, ""},
        {"blanks and CRs after the code", "5 \r\t\r\nA\n", {{5, "A", 1, 0, 8}}, ""},
        {"negative", "-5\nA\n", {{-5, "A", 1, 0, 5}}, ""},
        {"nine digits", "123456789\nA\n", {{123456789, "A", 1, 0, 12}}, ""},
        {"ten digits", "1234567890\nA\n", {{1234567890, "A", 1, 0, 13}}, ""},
        {"lone CRs", "0\rA\r10\rB\r", {{0, "A", 1, 0, 4}, {10, "B", 3, 4, 9}}, ""},
        {"no line end at the end", "0\nA", {{0, "A", 1, 0, 3}}, ""},
        {"overflowing", "0\nA\n99999999999\nB\n", {{0, "A", 1, 0, 4}}, "line 3: group code expected, found \"99999999999\""},
        {"plus sign", "+5\nA\n", {}, "line 1: group code expected, found \"+5\""},
        {"minus apart", "- 5\nA\n", {}, "line 1: group code expected, found \"- 5\""},
        {"letters after", "5x\nA\n", {}, "line 1: group code expected, found \"5x\""},
        {"CR inside", "0\r\rA\n", {}, "line 1: group code expected"},
        {"value missing", "0\nA\n7\n", {{0, "A", 1, 0, 4}}, "line 3: the file ends after group code 7"},
        {"value missing, no line end", "7", {}, "line 1: the file ends after group code 7"},
        {"empty", "", {}, ""},
    };
    for (const TokenCase& c : cases) {
        drawingio::DxfTokenizer tok(c.text);
        std::vector<Token> got;
        drawingio::DxfPair p;
        while (tok.Next(p)) got.push_back({p.code, std::string(p.value), p.line, p.begin, p.end});
        EXPECT_EQ(got, c.tokens) << c.what;
        if (*c.error) EXPECT_NE(tok.Error().find(c.error), std::string::npos) << c.what << ": " << tok.Error();
        else EXPECT_EQ(tok.Error(), "") << c.what;
    }
}

}  // namespace
