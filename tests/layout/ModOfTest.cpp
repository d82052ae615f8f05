// The quick remainder the arrangement turns its angles with must give std::fmod's result to the
// last bit: on the sums the arrangement makes (differences of two directions plus two turns,
// quarter turns less a direction plus two turns), on the edges of each step (just below, at and
// just above one, two and four turns), on zeros of either sign and on what it leaves to fmod.
#include "layout/LeaderGeometry.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <limits>
#include <random>
#include <vector>

namespace {

bool SameBits(double a, double b) { return std::memcmp(&a, &b, sizeof a) == 0; }

TEST(ModOf, GivesWhatFmodGivesToTheLastBit) {
    const double pi = 3.14159265358979323846;
    const double full = 2 * pi;
    std::vector<double> xs;
    std::mt19937 rng(103);
    std::uniform_real_distribution<double> direction(-pi, pi), any(0.0, 4.5 * full);
    for (int k = 0; k < 4000; ++k) {
        const double s = direction(rng), e = direction(rng);
        xs.push_back(e - s + 4 * pi);
        xs.push_back((k % 4) * pi / 2 - s + 4 * pi);
        xs.push_back(any(rng));
    }
    for (const double step : {full, 2 * full, 4 * full}) {
        double below = step, above = step;
        for (int k = 0; k < 8; ++k) {
            below = std::nextafter(below, 0.0);
            above = std::nextafter(above, 1e300);
            xs.push_back(below);
            xs.push_back(above);
        }
        xs.push_back(step);
    }
    for (const double x : {0.0, -0.0, -1.0, 1e300, std::numeric_limits<double>::infinity(),
                           std::numeric_limits<double>::quiet_NaN(), std::numeric_limits<double>::denorm_min()})
        xs.push_back(x);
    for (const double y : {full, 1.0, 0.1, 1e-300}) {
        for (const double x : xs) {
            const double quick = leaders::ModOf(x, y), plain = std::fmod(x, y);
            if (std::isnan(plain)) {
                EXPECT_TRUE(std::isnan(quick)) << x;
                continue;
            }
            ASSERT_TRUE(SameBits(quick, plain)) << x << " mod " << y << ": " << quick << " against " << plain;
        }
    }
}

}  // namespace
