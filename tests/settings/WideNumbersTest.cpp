// The wide-text number readers on their own: blanks, signs, the leading number only, and
// saturation instead of overflow.
#include "settings/WideNumbers.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

namespace {

// Integer readings, one row per text.
TEST(WideNumbers, IntegerReadings) {
    struct Case {
        const wchar_t* text;
        int32_t expected;
    };
    const Case cases[] = {
        {L"", 0},           {L"42", 42},         {L" \t\r\n\v\f-12abc", -12}, {L"+7", 7},
        {L"+-1", 0},        {L"- 1", 0},         {L"0x10", 0},               {L"1e5", 1},
        {L"3.9", 3},        {L"00012", 12},      {L"２", 0},                  {L"2147483647", INT32_MAX},
        {L"2147483648", INT32_MAX},              {L"-2147483648", INT32_MIN}, {L"-2147483649", INT32_MIN},
        {L"99999999999999999999999", INT32_MAX},
    };
    for (const Case& c : cases) EXPECT_EQ(WideToInt(c.text), c.expected) << "\"" << c.text << "\"";
    EXPECT_EQ(WideToInt(nullptr), 0);
}

// Real readings: decimal numbers only, the rest of the text ignored, overflow to infinity.
TEST(WideNumbers, RealReadings) {
    struct Case {
        const wchar_t* text;
        double expected;
    };
    const Case cases[] = {
        {L"", 0.0},       {L"8", 8.0},        {L"  -2.5e+1mm", -25.0}, {L".25", 0.25},   {L"5.", 5.0},
        {L".", 0.0},      {L"-.", 0.0},       {L"1e", 1.0},            {L"1e+", 1.0},    {L"1E2", 100.0},
        {L"0x1p3", 0.0},  {L"inf", 0.0},      {L"nan", 0.0},           {L"1,5", 1.0},    {L"1e999", HUGE_VAL},
        {L"-1e999", -HUGE_VAL},               {L"1e-999", 0.0},
    };
    for (const Case& c : cases) EXPECT_EQ(WideToDouble(c.text), c.expected) << "\"" << c.text << "\"";
    EXPECT_EQ(WideToDouble(nullptr), 0.0);
}

}  // namespace
