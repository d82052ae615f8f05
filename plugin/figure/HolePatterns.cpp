// Bolt circles, grids and symmetric pairs among a view's groups of equal holes and circles.
// Positions compare within a hundred-thousandth of the group's extent (exported drawings write
// six digits), directions within a ten-thousandth of a radian.
#include "figure/HolePatterns.h"

#include <algorithm>
#include <cmath>
#include <optional>

namespace {

constexpr double kPositionTolerance = 1e-5;
constexpr double kAngleTolerance = 1e-4;

struct Group {
    std::vector<FigPoint> centres;
    double tol = 0.0;  // positions
};

Group GroupOf(const std::vector<double>& xs, const std::vector<double>& ys) {
    Group g;
    for (size_t i = 0; i < xs.size() && i < ys.size(); ++i) g.centres.push_back({xs[i], ys[i]});
    double x0 = INFINITY, y0 = INFINITY, x1 = -INFINITY, y1 = -INFINITY;
    for (const FigPoint& p : g.centres) x0 = std::min(x0, p.x), y0 = std::min(y0, p.y), x1 = std::max(x1, p.x), y1 = std::max(y1, p.y);
    g.tol = kPositionTolerance * std::max({x1 - x0, y1 - y0, 1.0});
    return g;
}

bool AllFinite(const std::vector<FigPoint>& ps) {
    return std::all_of(ps.begin(), ps.end(), [](FigPoint p) { return std::isfinite(p.x) && std::isfinite(p.y); });
}

// The distinct values, ascending, each the first of a run of values within tol.
std::vector<double> Levels(std::vector<double> v, double tol) {
    std::sort(v.begin(), v.end());
    std::vector<double> out;
    for (double x : v)
        if (out.empty() || x - out.back() > tol) out.push_back(x);
    return out;
}

size_t LevelOf(const std::vector<double>& levels, double v, double tol) {
    for (size_t i = 0; i < levels.size(); ++i)
        if (std::fabs(v - levels[i]) <= tol) return i;
    return levels.size();
}

bool EvenlySpaced(const std::vector<double>& levels, double tol) {
    for (size_t i = 2; i < levels.size(); ++i)
        if (std::fabs((levels[i] - levels[i - 1]) - (levels[1] - levels[0])) > tol) return false;
    return true;
}

// Members on every crossing of a few columns and rows at equal pitches (a row or a column of
// three or more counts).
std::optional<HolePattern> GridOf(const Group& g) {
    const size_t n = g.centres.size();
    if (n < 3) return std::nullopt;
    std::vector<double> xs, ys;
    for (const FigPoint& p : g.centres) xs.push_back(p.x), ys.push_back(p.y);
    const std::vector<double> cols = Levels(xs, g.tol), rows = Levels(ys, g.tol);
    if (cols.size() * rows.size() != n || (cols.size() < 2 && rows.size() < 2)) return std::nullopt;
    if ((cols.size() == 1 || rows.size() == 1) && n < 3) return std::nullopt;
    if (!EvenlySpaced(cols, g.tol) || !EvenlySpaced(rows, g.tol)) return std::nullopt;
    std::vector<char> seen(n, 0);
    for (const FigPoint& p : g.centres) {
        const size_t i = LevelOf(cols, p.x, g.tol), j = LevelOf(rows, p.y, g.tol);
        if (i == cols.size() || j == rows.size() || seen[j * cols.size() + i]) return std::nullopt;
        seen[j * cols.size() + i] = 1;
    }
    HolePattern p;
    p.kind = HolePatternKind::Grid;
    p.centre = {cols[0], rows[0]};
    p.columns = static_cast<int>(cols.size());
    p.rows = static_cast<int>(rows.size());
    p.pitch = {cols.size() > 1 ? cols[1] - cols[0] : 0.0, rows.size() > 1 ? rows[1] - rows[0] : 0.0};
    // The first member as the group has it at the lowest, leftmost crossing.
    for (const FigPoint& c : g.centres)
        if (LevelOf(cols, c.x, g.tol) == 0 && LevelOf(rows, c.y, g.tol) == 0) p.centre = c;
    if (cols.size() > 1) p.spans.push_back({p.centre, {p.centre.x + p.pitch.x, p.centre.y}, p.columns - 1});
    if (rows.size() > 1) p.spans.push_back({p.centre, {p.centre.x, p.centre.y + p.pitch.y}, p.rows - 1});
    return p;
}

// Three or more members at one distance from their middle, at equal angles all round.
std::optional<HolePattern> CircleOf(const Group& g) {
    const size_t n = g.centres.size();
    if (n < 3) return std::nullopt;
    FigPoint c{};
    for (const FigPoint& p : g.centres) c.x += p.x / static_cast<double>(n), c.y += p.y / static_cast<double>(n);
    double r = 0.0;
    for (const FigPoint& p : g.centres) r += std::hypot(p.x - c.x, p.y - c.y) / static_cast<double>(n);
    if (!(r > g.tol)) return std::nullopt;
    std::vector<double> angles;
    for (const FigPoint& p : g.centres) {
        if (std::fabs(std::hypot(p.x - c.x, p.y - c.y) - r) > g.tol) return std::nullopt;
        angles.push_back(std::atan2(p.y - c.y, p.x - c.x));
    }
    std::sort(angles.begin(), angles.end());
    const double step = 2 * Pi() / static_cast<double>(n);
    for (size_t i = 0; i < n; ++i) {
        const double gap = i + 1 < n ? angles[i + 1] - angles[i] : angles[0] + 2 * Pi() - angles[i];
        if (std::fabs(gap - step) > kAngleTolerance) return std::nullopt;
    }
    HolePattern p;
    p.kind = HolePatternKind::Circle;
    p.centre = c;
    p.pitchDiameter = 2 * r;
    return p;
}

// Two members level or upright whose middle stands on the view's centre line across them (a
// drawn centre line, else the middle of the view's box).
std::optional<HolePattern> PairOf(const Group& g, const VxStFigDimCoord& coord) {
    if (g.centres.size() != 2) return std::nullopt;
    const FigPoint a = g.centres[0], b = g.centres[1];
    const FigPoint mid{(a.x + b.x) / 2, (a.y + b.y) / 2};
    const bool level = std::fabs(a.y - b.y) <= g.tol && std::fabs(a.x - b.x) > g.tol;
    const bool upright = std::fabs(a.x - b.x) <= g.tol && std::fabs(a.y - b.y) > g.tol;
    if (!level && !upright) return std::nullopt;
    const double viewTol = kPositionTolerance * std::max({coord.MaxX() - coord.MinX(), coord.MaxY() - coord.MinY(), 1.0});
    double line = level ? (coord.MinX() + coord.MaxX()) / 2 : (coord.MinY() + coord.MaxY()) / 2;
    const CenterLineRecord& drawn = coord.mCenterLine;
    if (drawn.present && (level ? drawn.angle == 90.0 : drawn.angle == 0.0)) line = level ? drawn.point.x : drawn.point.y;
    if (std::fabs((level ? mid.x : mid.y) - line) > viewTol) return std::nullopt;
    HolePattern p;
    p.kind = HolePatternKind::Pair;
    p.centre = mid;
    p.spans.push_back({a, b, 1});
    return p;
}

std::optional<HolePattern> PatternOf(const Group& g, const VxStFigDimCoord& coord) {
    if (g.centres.size() < 2 || !AllFinite(g.centres)) return std::nullopt;
    const std::optional<HolePattern> circle = CircleOf(g);
    // On a round part equal holes on a circle are its bolt circle; elsewhere holes on the
    // corners of a square are a grid, located along the part's edges.
    if (circle && coord.mRoundOutline.present) return circle;
    if (auto grid = GridOf(g)) return grid;
    if (circle) return circle;
    return PairOf(g, coord);
}

}  // namespace

std::vector<HolePattern> FindHolePatterns(const VxStFigHoleStack& holes, const VxStFigDiameterStack& circles,
                                          const VxStFigDimCoord& coord) {
    std::vector<HolePattern> found;
    for (const auto& node : holes.mNodes) {
        // Every hole of the group must have its centre: the callout counts them all.
        if (node->mCenterX.size() != node->mHoleIds.size()) continue;
        const Group g = GroupOf(node->mCenterX, node->mCenterY);
        if (auto p = PatternOf(g, coord)) {
            p->members = g.centres;
            p->holes = node.get();
            found.push_back(*p);
        }
    }
    for (const auto& node : circles.mNodes) {
        const Group g = GroupOf(node->mCenterX, node->mCenterY);
        if (auto p = PatternOf(g, coord)) {
            p->members = g.centres;
            p->circles = node.get();
            found.push_back(*p);
        }
    }
    return found;
}
