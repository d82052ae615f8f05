// Ordering a side's lines. Each line is drawn as the host draws it (the dimension line, the two
// extension lines half a text height past it, the text above a level line and left of an
// upright one, centred between the arrows when it fits there with a gap on either side, else
// past the far end, the dimension line drawn on under it, or two arrow lengths past both ends
// when the arrows point in from outside); an order costs most for two on one line whose lines
// or texts overlap (a line may hold several that lie apart), then for every text another
// dimension's lines run through, then for every extension line that crosses another
// dimension's line between its ends (not where the two share it), and least for lines further
// out than needed.
// It starts from the nested order (shortest nearest the view), then moves a dimension to
// another line (one beyond the last too) or exchanges the lines of two while that lowers the
// cost; the lines left empty are closed up.
#include "layout/LineOrder.h"

#include "layout/MadeDims.h"
#include "layout/TextArrangement.h"
#include "settings/DimSettings.h"

#include <algorithm>
#include <cmath>
#include <numeric>

namespace {

constexpr int kTextHit = 1000;
constexpr int kCrossing = 100;
constexpr int kOverlap = 10000;
constexpr int kOutward = 1;  // for each line further out
// Sides with more lines than this keep the nested order: the exchanges cost their square.
constexpr size_t kMostOrdered = 40;

struct Rect {
    double x0, y0, x1, y1;
};

struct Picture {
    FigPoint line[2];
    FigPoint ext[2][2];
    Rect text;
};

double TextHeightOfHost() {
    double scale = 1.0;
    if (VexEnvGetScale(&scale) == -1 || !(scale > 0.0) || !std::isfinite(scale)) scale = 1.0;
    const double h = VexDimGetCurrentCharHeight() / scale;
    return h > 0.0 && std::isfinite(h) ? h : 2.5;
}

bool Horizontal(Side side) { return side == Side::Up || side == Side::Down; }

// The line's data at a distance from the box on its side.
DimLineData AtDistance(DimLineData d, Side side, const double box[4], double distance) {
    switch (side) {
    case Side::Up: d.offset = box[3] + distance - d.y1; break;
    case Side::Down: d.offset = box[1] - distance - d.y1; break;
    case Side::Left: d.offset = d.x1 - (box[0] - distance); break;
    case Side::Right: d.offset = d.x1 - (box[2] + distance); break;
    }
    return d;
}

// The width the host draws a dimension's text with, and tells by whether it fits between the
// arrows.
double FitWidth(const std::wstring& text, double h) {
    double w = 0.0;
    for (wchar_t c : text) w += (c == L'.' || c == L',' || c == L'-' || c == L' ') ? 0.35 * h : 0.62 * h;
    return w;
}

Picture PictureOf(const DimLineData& d, double h) {
    Picture p;
    const double gap = 0.25 * h, past = 0.5 * h;
    // A line along a text's edge runs by it, not through it.
    const double edge = 0.05 * h;
    const bool across = std::fabs(d.angle) < 45.0;
    const double length = across ? std::fabs(d.x2 - d.x1) : std::fabs(d.y2 - d.y1);
    const std::wstring shown = ShownValue(length, gDimSettings.m_DecimalPlace);
    const double w = FitWidth(shown, h);
    const bool fits = w + 2 * gap + 2 * h <= length;
    // Too short for its arrows inside, the line runs on two arrow lengths past each end; a text
    // standing past the far end with the arrows inside has the line drawn on under it.
    const bool arrowsOutside = length < 2.2 * h;
    const double outside = (arrowsOutside ? 2 * h : 0.0) + gap;
    const double lo = across ? std::min(d.x1, d.x2) : std::min(d.y1, d.y2);
    const double hi = across ? std::max(d.x1, d.x2) : std::max(d.y1, d.y2);
    const double start = fits ? (lo + hi - w) / 2 : hi + outside;
    const double lineLo = arrowsOutside ? lo - 2 * h : lo;
    const double lineHi = arrowsOutside ? hi + 2 * h : (fits ? hi : start + w + gap);
    if (across) {
        const double y = d.y1 + d.offset;
        p.line[0] = {lineLo, y};
        p.line[1] = {lineHi, y};
        p.ext[0][0] = {d.x1, d.y1};
        p.ext[0][1] = {d.x1, y + (y >= d.y1 ? past : -past)};
        p.ext[1][0] = {d.x2, d.y2};
        p.ext[1][1] = {d.x2, y + (y >= d.y2 ? past : -past)};
        p.text = {start + edge, y + gap + edge, start + w - edge, y + gap + h - edge};
    } else {
        const double x = d.x1 - d.offset;
        p.line[0] = {x, lineLo};
        p.line[1] = {x, lineHi};
        p.ext[0][0] = {d.x1, d.y1};
        p.ext[0][1] = {x + (x >= d.x1 ? past : -past), d.y1};
        p.ext[1][0] = {d.x2, d.y2};
        p.ext[1][1] = {x + (x >= d.x2 ? past : -past), d.y2};
        p.text = {x - gap - h + edge, start + edge, x - gap - edge, start + w - edge};
    }
    return p;
}

// An axis-parallel segment through the inside of a rectangle.
bool Through(FigPoint a, FigPoint b, const Rect& r) {
    const double x0 = std::min(a.x, b.x), x1 = std::max(a.x, b.x);
    const double y0 = std::min(a.y, b.y), y1 = std::max(a.y, b.y);
    return x0 < r.x1 && x1 > r.x0 && y0 < r.y1 && y1 > r.y0;
}

// Whether an upright (level) extension segment crosses a level (upright) line strictly between
// its ends.
bool Crosses(FigPoint e0, FigPoint e1, FigPoint l0, FigPoint l1) {
    const double tol = 1e-9;
    if (std::fabs(l0.y - l1.y) < tol) {  // a level line, an upright extension
        const double x = e0.x;
        return x > std::min(l0.x, l1.x) + tol && x < std::max(l0.x, l1.x) - tol &&
               l0.y > std::min(e0.y, e1.y) && l0.y < std::max(e0.y, e1.y);
    }
    const double y = e0.y;
    return y > std::min(l0.y, l1.y) + tol && y < std::max(l0.y, l1.y) - tol && l0.x > std::min(e0.x, e1.x) &&
           l0.x < std::max(e0.x, e1.x);
}

// Two dimensions on one line whose extents overlap.
bool SameLineOverlap(const Picture& a, const Picture& b) {
    const double tol = 1e-9;
    const bool level = std::fabs(a.line[0].y - a.line[1].y) < tol;
    if (level) {
        if (std::fabs(a.line[0].y - b.line[0].y) > tol) return false;
        return std::max(std::min(a.line[0].x, a.line[1].x), std::min(b.line[0].x, b.line[1].x)) + tol <
               std::min(std::max(a.line[0].x, a.line[1].x), std::max(b.line[0].x, b.line[1].x));
    }
    if (std::fabs(a.line[0].x - b.line[0].x) > tol) return false;
    return std::max(std::min(a.line[0].y, a.line[1].y), std::min(b.line[0].y, b.line[1].y)) + tol <
           std::min(std::max(a.line[0].y, a.line[1].y), std::max(b.line[0].y, b.line[1].y));
}

// Two dimensions measured from one point (a baseline's datum edge) share the extension line
// there: the one through the other's arrow is no crossing.
bool SharedExtension(const FigPoint (&e)[2], const Picture& p) {
    const double tol = 1e-9;
    const bool upright = std::fabs(e[0].x - e[1].x) < tol;
    for (const auto& own : p.ext)
        if (upright ? std::fabs(own[0].x - e[0].x) < tol : std::fabs(own[0].y - e[0].y) < tol) return true;
    return false;
}

bool TextsOverlap(const Rect& a, const Rect& b) {
    return a.x0 < b.x1 && b.x0 < a.x1 && a.y0 < b.y1 && b.y0 < a.y1;
}

int PairCost(const Picture& a, const Picture& b) {
    int cost = SameLineOverlap(a, b) || TextsOverlap(a.text, b.text) ? kOverlap : 0;
    for (const Picture* p : {&a, &b}) {
        const Picture& q = p == &a ? b : a;
        if (Through(q.line[0], q.line[1], p->text)) cost += kTextHit;
        for (const auto& e : q.ext)
            if (Through(e[0], e[1], p->text)) cost += kTextHit;
        for (const auto& e : q.ext)
            if (!SharedExtension(e, *p) && Crosses(e[0], e[1], p->line[0], p->line[1])) cost += kCrossing;
    }
    return cost;
}

}  // namespace

std::vector<DimLineData> OrderSideLines(const std::vector<SideLine>& dims, Side side, const double box[4],
                                        const std::vector<double>& distances) {
    const size_t n = std::min(dims.size(), distances.size());
    std::vector<DimLineData> out(dims.size());
    for (size_t i = 0; i < dims.size(); ++i) out[i] = dims[i].data;
    if (n == 0) return out;
    // The lines there are, each of which may hold dimensions that lie apart, and as many more
    // beyond the last, a gap apart, as there are dimensions.
    std::vector<double> lines(distances.begin(), distances.begin() + static_cast<long>(n));
    std::sort(lines.begin(), lines.end());
    lines.erase(std::unique(lines.begin(), lines.end(), [](double a, double b) { return std::fabs(a - b) < 1e-9; }),
                lines.end());
    const size_t given = lines.size();
    const double gap = given > 1 ? lines[given - 1] - lines[given - 2] : 2.5 * TextHeightOfHost();
    for (size_t k = 1; k <= n; ++k) lines.push_back(lines[given - 1] + gap * static_cast<double>(k));
    auto extent = [&](size_t i, double& lo, double& hi) {
        const DimLineData& d = dims[i].data;
        lo = Horizontal(side) ? std::min(d.x1, d.x2) : std::min(d.y1, d.y2);
        hi = Horizontal(side) ? std::max(d.x1, d.x2) : std::max(d.y1, d.y2);
    };
    // The nested order: shortest first, each on the innermost line where it overlaps none there.
    std::vector<size_t> order(n);
    std::iota(order.begin(), order.end(), 0);
    std::stable_sort(order.begin(), order.end(), [&](size_t a, size_t b) {
        double alo, ahi, blo, bhi;
        extent(a, alo, ahi);
        extent(b, blo, bhi);
        return ahi - alo < bhi - blo;
    });
    std::vector<size_t> lineOf(n, 0);
    std::vector<std::vector<size_t>> on(lines.size());
    for (size_t i : order) {
        double lo, hi;
        extent(i, lo, hi);
        size_t chosen = lines.size() - 1;
        for (size_t k = 0; k < lines.size(); ++k) {
            bool clear = true;
            for (size_t j : on[k]) {
                double olo, ohi;
                extent(j, olo, ohi);
                clear = clear && (hi <= olo + 1e-9 || ohi <= lo + 1e-9);
            }
            if (clear) {
                chosen = k;
                break;
            }
        }
        lineOf[i] = chosen;
        on[chosen].push_back(i);
    }
    const double h = TextHeightOfHost();
    auto picture = [&](size_t i) { return PictureOf(AtDistance(dims[i].data, side, box, lines[lineOf[i]]), h); };
    if (n > 1 && n <= kMostOrdered) {
        std::vector<Picture> pics(n);
        for (size_t i = 0; i < n; ++i) pics[i] = picture(i);
        // The cost one dimension takes part in, the pair with `except` left out.
        auto costOf = [&](size_t i, size_t except) {
            int c = kOutward * static_cast<int>(lineOf[i]);
            for (size_t j = 0; j < n; ++j)
                if (j != i && j != except) c += PairCost(pics[i], pics[j]);
            return c;
        };
        for (int pass = 0; pass < 50; ++pass) {
            bool better = false;
            for (size_t a = 0; a < n; ++a) {
                // To another line.
                for (size_t k = 0; k < lines.size(); ++k) {
                    if (k == lineOf[a]) continue;
                    const int before = costOf(a, n);
                    const size_t was = lineOf[a];
                    const Picture pa = pics[a];
                    lineOf[a] = k;
                    pics[a] = picture(a);
                    if (costOf(a, n) < before) {
                        better = true;
                    } else {
                        lineOf[a] = was;
                        pics[a] = pa;
                    }
                }
                // Exchanged with another.
                for (size_t b = a + 1; b < n; ++b) {
                    if (lineOf[a] == lineOf[b]) continue;
                    const int before = costOf(a, b) + costOf(b, a) + PairCost(pics[a], pics[b]);
                    std::swap(lineOf[a], lineOf[b]);
                    const Picture pa = pics[a], pb = pics[b];
                    pics[a] = picture(a);
                    pics[b] = picture(b);
                    if (costOf(a, b) + costOf(b, a) + PairCost(pics[a], pics[b]) < before) {
                        better = true;
                    } else {
                        std::swap(lineOf[a], lineOf[b]);
                        pics[a] = pa;
                        pics[b] = pb;
                    }
                }
            }
            if (!better) break;
        }
    }
    // Empty lines closed up: the used ones, in order, take the first distances.
    std::vector<size_t> used(lineOf.begin(), lineOf.end());
    std::sort(used.begin(), used.end());
    used.erase(std::unique(used.begin(), used.end()), used.end());
    for (size_t i = 0; i < n; ++i) {
        const size_t rank = static_cast<size_t>(std::lower_bound(used.begin(), used.end(), lineOf[i]) - used.begin());
        out[i] = AtDistance(dims[i].data, side, box, lines[rank]);
    }
    return out;
}
