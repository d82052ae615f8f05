// BoundedInt at its limits: not a number, infinities, values past the type and past the bounds
// given, negatives, and the largest doubles below a 64-bit type's limits.
#include "figure/BoundedInt.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <limits>

namespace {

// NaN compares false with every number, so range checks alone may not catch it; the cases below
// expect the lower bound for it.
constexpr double kNan = std::numeric_limits<double>::quiet_NaN();
constexpr double kInf = std::numeric_limits<double>::infinity();

TEST(BoundedIntTest, IntAtItsLimits) {
    constexpr int lo = std::numeric_limits<int>::lowest(), hi = std::numeric_limits<int>::max();
    const struct {
        double v;
        int expected;
    } cases[] = {
        {kNan, lo},  {kInf, hi},         {-kInf, lo},         {1e300, hi},         {-1e300, lo},
        {6.7e9, hi}, {2147483647.0, hi}, {2147483646.9, 2147483646}, {-2147483648.0, lo},
        {-2147483647.5, -2147483647},   {2.9, 2},             {-2.9, -2},          {-0.0, 0},
    };
    for (const auto& c : cases) EXPECT_EQ(BoundedInt<int>(c.v), c.expected) << c.v;
}

TEST(BoundedIntTest, BoundsGiven) {
    const struct {
        double v;
        int expected;
    } cases[] = {{kNan, 4}, {kInf, 48}, {-kInf, 4}, {3.9, 4}, {4.0, 4}, {47.9, 47}, {48.0, 48}, {1e12, 48}};
    for (const auto& c : cases) EXPECT_EQ(BoundedInt(c.v, 4, 48), c.expected) << c.v;
    // The quotient is 4444444440, above the int maximum of 2147483647, so the bound has to apply
    // before any conversion to int.
    EXPECT_EQ(BoundedInt(std::ceil(6666666660.0 / 1.5), 0, 120), 120);
    // Fractions are cut toward zero: rounding down would give -6.
    EXPECT_EQ(BoundedInt(-5.5, -120, 120), -5);
}

TEST(BoundedIntTest, SixtyFourBitAndUnsigned) {
    constexpr int64_t lo = std::numeric_limits<int64_t>::lowest(), hi = std::numeric_limits<int64_t>::max();
    // 2^63 is the double hi rounds to; the double below it fits.
    EXPECT_EQ(BoundedInt<int64_t>(9223372036854775808.0), hi);
    // Doubles just below 2^63 lie 1024 apart, so this neighbour is 9223372036854775808 - 1024 and
    // must come back exact, not clamped to hi.
    EXPECT_EQ(BoundedInt<int64_t>(std::nextafter(9223372036854775808.0, 0.0)), int64_t{9223372036854774784});
    EXPECT_EQ(BoundedInt<int64_t>(-9223372036854775808.0), lo);
    EXPECT_EQ(BoundedInt<int64_t>(kNan), lo);
    // A negative input stops at 0 instead of wrapping round to 4294967295.
    EXPECT_EQ(BoundedInt<uint32_t>(-1.0), 0u);
    EXPECT_EQ(BoundedInt<uint32_t>(-kInf), 0u);
    EXPECT_EQ(BoundedInt<uint32_t>(4294967296.0), 4294967295u);
    EXPECT_EQ(BoundedInt<uint32_t>(kNan), 0u);
    // Compiles only while BoundedInt works in a constant expression, where an out-of-range
    // double-to-int cast is an error.
    static_assert(BoundedInt<int>(1e10) == std::numeric_limits<int>::max());
}

}  // namespace
