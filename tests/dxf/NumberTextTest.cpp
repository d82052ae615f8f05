// The picture's number text against the printf text it replaces: "%.4f" into a 32-byte buffer,
// trailing zeros and point dropped, "-0" as "0". Ties of the fifth decimal (n/32), values that
// round across a power of ten, values too long for the buffer, and a hundred thousand
// random values of every scale must all read the same.
#include "drawingio/NumberText.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <cstring>
#include <limits>
#include <random>
#include <string>

namespace {

std::string PrintfDecimal4(double v) {
    char buf[32];
    std::snprintf(buf, sizeof buf, "%.4f", v);
    std::string s = buf;
    while (s.size() > 1 && s.back() == '0') s.pop_back();
    if (s.back() == '.') s.pop_back();
    if (s == "-0") s = "0";
    return s;
}

TEST(NumberText, ReadsAsPrintfOnChosenValues) {
    const double inf = std::numeric_limits<double>::infinity();
    const double cases[] = {0.0, -0.0, 1.0, -1.0, 7.0, 12.5, -3.14159265, 0.00004, -0.00004,
                            0.00005, 0.00015, 0.00025, 1.00005, 4503599627370495.5, 123456789012.34565, 0.03125, 0.09375, -0.03125, 2.5 / 32, 9.99995,
                            99999.99995, 0.99995, -0.99995, 1e-300, 123456789.12345, 1e15,
                            999999999999999.9, 1e15, -1e15, 1e16, 1e20, 1e25, 1e26, 1.5e26, -1e26, 1e27, 1e100, -1e300,
                            std::numeric_limits<double>::max(), -std::numeric_limits<double>::max(),
                            std::numeric_limits<double>::denorm_min(), inf, -inf,
                            std::nan(""), -std::nan("")};
    for (double v : cases) EXPECT_EQ(drawingio::Decimal4(v), PrintfDecimal4(v)) << v;
    for (int n = -640; n <= 640; ++n) EXPECT_EQ(drawingio::Decimal4(n / 32.0), PrintfDecimal4(n / 32.0)) << n;
}

TEST(NumberText, ReadsAsPrintfOnRandomValues) {
    std::mt19937_64 random(20261218);
    std::uniform_real_distribution<double> mantissa(-10.0, 10.0);
    std::uniform_int_distribution<int> exponent(-8, 30);
    std::uniform_int_distribution<uint64_t> bits;
    const double inf = std::numeric_limits<double>::infinity();
    for (int i = 0; i < 100000; ++i) {
        double v = mantissa(random) * std::pow(10.0, exponent(random));
        ASSERT_EQ(drawingio::Decimal4(v), PrintfDecimal4(v)) << v;
        // A value a few units of the last place from a rounding boundary.
        double w = std::round(v * 1e4) / 1e4 + 0.00005;
        for (double near : {w, std::nextafter(w, -inf), std::nextafter(w, inf)})
            ASSERT_EQ(drawingio::Decimal4(near), PrintfDecimal4(near)) << near;
        double x;
        uint64_t b = bits(random);
        std::memcpy(&x, &b, sizeof x);
        ASSERT_EQ(drawingio::Decimal4(x), PrintfDecimal4(x)) << b;
    }
}

TEST(NumberText, AppendsToWhatIsThere) {
    std::string s = "x=";
    drawingio::AppendDecimal4(s, 2.50004);
    drawingio::AppendDecimal4(s, -0.00001);
    EXPECT_EQ(s, "x=2.50");
}

}  // namespace
