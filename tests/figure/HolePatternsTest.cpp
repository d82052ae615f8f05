// Patterns among a view's groups of equal circles: grids and rows at equal pitches with the
// spans that locate them, bolt circles, pairs about the centre line, and the groups that are
// none of these.
#include "figure/HolePatterns.h"
#include "support/HostFixture.h"

#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <optional>
#include <vector>

namespace {

constexpr double kPi = 3.14159265358979323846;

class HolePatternsTest : public HostTest {
protected:
    // One group of equal circles at the points, in a 100 x 60 view.
    std::vector<HolePattern> Find(const std::vector<vex::Point>& centres, bool round = false,
                                  std::optional<double> uprightCentreLine = std::nullopt) {
        VxStFigDiameterStack circles;
        for (const vex::Point& c : centres) {
            vex::SegmentSpec spec;
            spec.elements = {vex::CircleFigure(c, 2.0)};
            const int32_t seg = host().AddSegment(spec);
            AddDiameter(circles, std::make_unique<VxStFigDiameterNode>(host().FindSegment(seg)->elements[0], 1));
        }
        VxStFigDimCoord coord;
        coord.mBox[0] = {0, 0}, coord.mBox[1] = {100, 0}, coord.mBox[2] = {0, 60}, coord.mBox[3] = {100, 60};
        coord.mRoundOutline.present = round;
        if (uprightCentreLine) {
            coord.mCenterLine.present = true;
            coord.mCenterLine.angle = 90.0;
            coord.mCenterLine.point = {*uprightCentreLine, 0};
        }
        VxStFigHoleStack holes;
        std::vector<HolePattern> found = FindHolePatterns(holes, circles, coord);
        for (const HolePattern& p : found) EXPECT_EQ(p.circles, circles.mNodes.front().get());
        return found;
    }
};

std::vector<vex::Point> OnCircle(vex::Point c, double r, int n, double first = 0.0) {
    std::vector<vex::Point> out;
    for (int k = 0; k < n; ++k) out.push_back({c.x + r * std::cos(first + 2 * kPi * k / n), c.y + r * std::sin(first + 2 * kPi * k / n)});
    return out;
}

TEST_F(HolePatternsTest, GridsAndRowsLocatedByOneMemberAndTheirPitches) {
    // Listed out of order: the first member is the lowest, leftmost crossing all the same.
    const auto grid = Find({{50, 40}, {10, 25}, {30, 25}, {50, 25}, {10, 40}, {30, 40}});
    ASSERT_EQ(grid.size(), 1u);
    EXPECT_EQ(grid[0].kind, HolePatternKind::Grid);
    EXPECT_EQ(grid[0].columns, 3);
    EXPECT_EQ(grid[0].rows, 2);
    EXPECT_DOUBLE_EQ(grid[0].centre.x, 10);
    EXPECT_DOUBLE_EQ(grid[0].centre.y, 25);
    ASSERT_EQ(grid[0].spans.size(), 2u);
    EXPECT_DOUBLE_EQ(grid[0].spans[0].b.x, 30);
    EXPECT_EQ(grid[0].spans[0].pitches, 2);
    EXPECT_DOUBLE_EQ(grid[0].spans[1].b.y, 40);
    EXPECT_EQ(grid[0].spans[1].pitches, 1);
    EXPECT_EQ(grid[0].members.size(), 6u);

    const auto row = Find({{10, 30}, {25, 30}, {40, 30}, {55, 30}});
    ASSERT_EQ(row.size(), 1u);
    EXPECT_EQ(row[0].kind, HolePatternKind::Grid);
    EXPECT_EQ(row[0].columns, 4);
    EXPECT_EQ(row[0].rows, 1);
    ASSERT_EQ(row[0].spans.size(), 1u);
    EXPECT_EQ(row[0].spans[0].pitches, 3);
}

TEST_F(HolePatternsTest, BoltCircles) {
    const auto five = Find(OnCircle({50, 30}, 20, 5, 0.3));
    ASSERT_EQ(five.size(), 1u);
    EXPECT_EQ(five[0].kind, HolePatternKind::Circle);
    EXPECT_NEAR(five[0].pitchDiameter, 40, 1e-9);
    EXPECT_NEAR(five[0].centre.x, 50, 1e-9);
    EXPECT_NEAR(five[0].centre.y, 30, 1e-9);
    // Four on a square: a grid on a square plate, a bolt circle on a round one.
    const auto square = OnCircle({50, 30}, 20, 4, kPi / 4);
    EXPECT_EQ(Find(square).at(0).kind, HolePatternKind::Grid);
    EXPECT_EQ(Find(square, true).at(0).kind, HolePatternKind::Circle);
    // On a diamond they stand in no grid.
    EXPECT_EQ(Find(OnCircle({50, 30}, 20, 4)).at(0).kind, HolePatternKind::Circle);
}

TEST_F(HolePatternsTest, PairsAboutTheCentreLine) {
    const auto pair = Find({{20, 10}, {80, 10}});
    ASSERT_EQ(pair.size(), 1u);
    EXPECT_EQ(pair[0].kind, HolePatternKind::Pair);
    EXPECT_DOUBLE_EQ(pair[0].centre.x, 50);
    ASSERT_EQ(pair[0].spans.size(), 1u);
    EXPECT_DOUBLE_EQ(pair[0].spans[0].a.x, 20);
    EXPECT_DOUBLE_EQ(pair[0].spans[0].b.x, 80);
    // About a centre line drawn off the box's middle, and not about the middle then.
    EXPECT_EQ(Find({{20, 10}, {60, 10}}, false, 40.0).size(), 1u);
    EXPECT_TRUE(Find({{20, 10}, {80, 10}}, false, 40.0).empty());
}

TEST_F(HolePatternsTest, GroupsThatAreNoPattern) {
    const struct {
        const char* what;
        std::vector<vex::Point> centres;
    } cases[] = {
        {"a pair off the middle", {{20, 10}, {70, 10}}},
        {"a pair neither level nor upright", {{20, 10}, {80, 50}}},
        {"uneven pitches", {{10, 30}, {25, 30}, {45, 30}}},
        {"a grid with a crossing missing", {{10, 10}, {30, 10}, {50, 10}, {10, 30}, {30, 30}}},
        {"on a circle, spaced unequally", {{70, 30}, {50, 50}, {30, 30}}},
        {"one circle", {{50, 30}}},
    };
    for (const auto& c : cases) EXPECT_TRUE(Find(c.centres).empty()) << c.what;
}

}  // namespace
