// Direction angles of vectors and the measured-coordinate lists.
#include "figure/Geometry.h"

#include <gtest/gtest.h>

namespace {

struct DirectionCase {
    FigPoint a, b;
    double expected;
};

// Every quadrant and every axis direction lands in [0, 2*pi), and a null vector gives 0.
TEST(DirectionAngle, CoversTheFullTurn) {
    const double pi = Pi();
    const DirectionCase cases[] = {
        {{0, 0}, {0, 0}, 0.0},          {{0, 0}, {5, 0}, 0.0},
        {{0, 0}, {0, 5}, pi / 2},       {{0, 0}, {-5, 0}, pi},
        {{0, 0}, {0, -5}, 3 * pi / 2},  {{1, 1}, {2, 2}, pi / 4},
        {{1, 1}, {0, 2}, 3 * pi / 4},   {{1, 1}, {0, 0}, 5 * pi / 4},
        {{1, 1}, {2, 0}, 7 * pi / 4},   {{3, 7}, {3, 7.5}, pi / 2},
    };
    for (const auto& c : cases) {
        const double got = DirectionAngle(c.a, c.b);
        EXPECT_NEAR(got, c.expected, 1e-12) << c.a.x << "," << c.a.y << " -> " << c.b.x << ","
                                            << c.b.y;
        EXPECT_GE(got, 0.0);
        EXPECT_LT(got, 2 * pi);
    }
}

// Membership holds within 1e-6 and not at 1e-6 or beyond.
TEST(CoordinateList, MatchesWithinTolerance) {
    CoordinateList list;
    EXPECT_FALSE(list.Contains(0.0));
    list.Append(10.0);
    list.Append(-3.5);
    EXPECT_TRUE(list.Contains(10.0000009));
    EXPECT_TRUE(list.Contains(-3.4999995));
    EXPECT_FALSE(list.Contains(10.000002));
    EXPECT_FALSE(list.Contains(0.0));
}

}  // namespace
