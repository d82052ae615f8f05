// Ordering a side's lines. Each line is drawn as the host draws it (the dimension line, the two
// extension lines half a text height past it, the text above a level line and left of an
// upright one, centred between the arrows when it fits there with a gap on either side, else
// past the far end); an order costs ten for every text another dimension's lines run through
// and one for every extension line that crosses another dimension's line between its ends.
// It starts from the nested order (shortest nearest the view) and exchanges two lines while
// that lowers the cost.
#include "layout/LineOrder.h"

#include "layout/MadeDims.h"
#include "layout/TextArrangement.h"
#include "settings/DimSettings.h"

#include <algorithm>
#include <cmath>
#include <numeric>

namespace {

constexpr int kTextHit = 10;
constexpr int kCrossing = 1;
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

Picture PictureOf(const DimLineData& d, double h) {
    Picture p;
    const double gap = 0.25 * h, past = 0.5 * h;
    const bool across = std::fabs(d.angle) < 45.0;
    const double length = across ? std::fabs(d.x2 - d.x1) : std::fabs(d.y2 - d.y1);
    const double w = TextWidthOf(ShownValue(length, gDimSettings.m_DecimalPlace), h);
    const bool fits = w + 2 * gap + 2 * h <= length;
    const double outside = (length < 2.2 * h ? 2 * h : 0.0) + gap;
    if (across) {
        const double y = d.y1 + d.offset;
        p.line[0] = {d.x1, y};
        p.line[1] = {d.x2, y};
        p.ext[0][0] = {d.x1, d.y1};
        p.ext[0][1] = {d.x1, y + (y >= d.y1 ? past : -past)};
        p.ext[1][0] = {d.x2, d.y2};
        p.ext[1][1] = {d.x2, y + (y >= d.y2 ? past : -past)};
        const double mid = (d.x1 + d.x2) / 2;
        const double x0 = fits ? mid - w / 2 : std::max(d.x1, d.x2) + outside;
        p.text = {x0, y + gap, x0 + w, y + gap + h};
    } else {
        const double x = d.x1 - d.offset;
        p.line[0] = {x, d.y1};
        p.line[1] = {x, d.y2};
        p.ext[0][0] = {d.x1, d.y1};
        p.ext[0][1] = {x + (x >= d.x1 ? past : -past), d.y1};
        p.ext[1][0] = {d.x2, d.y2};
        p.ext[1][1] = {x + (x >= d.x2 ? past : -past), d.y2};
        const double mid = (d.y1 + d.y2) / 2;
        const double y0 = fits ? mid - w / 2 : std::max(d.y1, d.y2) + outside;
        p.text = {x - gap - h, y0, x - gap, y0 + w};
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

int PairCost(const Picture& a, const Picture& b) {
    int cost = 0;
    for (const Picture* p : {&a, &b}) {
        const Picture& q = p == &a ? b : a;
        if (Through(q.line[0], q.line[1], p->text)) cost += kTextHit;
        for (const auto& e : q.ext)
            if (Through(e[0], e[1], p->text)) cost += kTextHit;
        for (const auto& e : q.ext)
            if (Crosses(e[0], e[1], p->line[0], p->line[1])) cost += kCrossing;
    }
    return cost;
}

}  // namespace

std::vector<DimLineData> OrderSideLines(const std::vector<SideLine>& dims, Side side, const double box[4],
                                        const std::vector<double>& distances) {
    const size_t n = std::min(dims.size(), distances.size());
    std::vector<double> at(distances.begin(), distances.begin() + static_cast<long>(n));
    std::sort(at.begin(), at.end());
    // The nested order: the shortest nearest the view.
    std::vector<size_t> order(n);
    std::iota(order.begin(), order.end(), 0);
    auto span = [&](size_t i) {
        const DimLineData& d = dims[i].data;
        return Horizontal(side) ? std::fabs(d.x2 - d.x1) : std::fabs(d.y2 - d.y1);
    };
    std::stable_sort(order.begin(), order.end(), [&](size_t a, size_t b) { return span(a) < span(b); });
    // slot[k]: the dimension on distance k.
    std::vector<size_t> slot = order;
    const double h = TextHeightOfHost();
    auto picture = [&](size_t k) { return PictureOf(AtDistance(dims[slot[k]].data, side, box, at[k]), h); };
    if (n > 1 && n <= kMostOrdered) {
        std::vector<Picture> pics(n);
        for (size_t k = 0; k < n; ++k) pics[k] = picture(k);
        auto costOf = [&](size_t k) {
            int c = 0;
            for (size_t j = 0; j < n; ++j)
                if (j != k) c += PairCost(pics[k], pics[j]);
            return c;
        };
        for (int pass = 0; pass < 50; ++pass) {
            bool better = false;
            for (size_t a = 0; a < n; ++a)
                for (size_t b = a + 1; b < n; ++b) {
                    const int before = costOf(a) + costOf(b) - PairCost(pics[a], pics[b]);
                    std::swap(slot[a], slot[b]);
                    const Picture pa = pics[a], pb = pics[b];
                    pics[a] = picture(a);
                    pics[b] = picture(b);
                    const int after = costOf(a) + costOf(b) - PairCost(pics[a], pics[b]);
                    if (after < before) {
                        better = true;
                    } else {
                        std::swap(slot[a], slot[b]);
                        pics[a] = pa;
                        pics[b] = pb;
                    }
                }
            if (!better) break;
        }
    }
    std::vector<DimLineData> out(dims.size());
    for (size_t i = 0; i < dims.size(); ++i) out[i] = dims[i].data;
    for (size_t k = 0; k < n; ++k) out[slot[k]] = AtDistance(dims[slot[k]].data, side, box, at[k]);
    return out;
}
