// Dashed lines drawn as many short LINEs: four or more loose lines on one straight line, each
// short (under 1/20 of the drawing's size), with gaps between them that are all about alike (each
// within half to twice the middle gap, and no longer than three middle dashes), are one dashed
// line: a hidden edge or an axis, not part geometry, unless their layer names a cut or an outline
// (CUT, OUTLINE, CONTOUR, KONTUR, PART). A dash meets nothing: a line whose end another piece
// shares (the top of a comb's tooth) is an edge.
#include "Geometry.h"
#include "Reading.h"

#include <algorithm>
#include <cctype>
#include <cmath>
#include <map>
#include <unordered_map>

namespace drawingio::reading {

namespace {

constexpr double kPi = 3.14159265358979323846;
constexpr size_t kMinDashes = 4;

bool PartLayer(const std::string& name) {
    std::string n = name;
    for (char& c : n) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    for (const char* w : {"CUT", "OUTLINE", "CONTOUR", "KONTUR", "PART"})
        if (n.find(w) != std::string::npos) return true;
    return false;
}

double Median(std::vector<double> v) {
    std::nth_element(v.begin(), v.begin() + static_cast<long>(v.size() / 2), v.end());
    return v[v.size() / 2];
}

}  // namespace

void LeaveOutDashes(Reading& r) {
    double lox = INFINITY, loy = INFINITY, hix = -INFINITY, hiy = -INFINITY;
    std::vector<size_t> lines;
    for (size_t i = 0; i < r.entries.size(); ++i) {
        const Entry& e = r.entries[i];
        if (e.role != Role::Contour || e.shape->polylinePiece) continue;
        const Shape& s = *e.shape;
        for (Vec2 p : {s.a, s.b}) {
            if (!std::isfinite(p.x) || !std::isfinite(p.y)) continue;
            lox = std::min(lox, p.x), loy = std::min(loy, p.y), hix = std::max(hix, p.x), hiy = std::max(hiy, p.y);
        }
        if (s.kind == ShapeKind::Line) lines.push_back(i);
    }
    if (lines.size() < kMinDashes) return;
    double size = std::hypot(hix - lox, hiy - loy);
    if (!(size > 0) || !std::isfinite(size)) return;
    double offTol = 1e-5 * size;

    // Short lines by their direction (half turn) and their distance from the origin across it.
    std::map<std::pair<int64_t, int64_t>, std::vector<size_t>> byLine;
    for (size_t i : lines) {
        const Shape& s = *r.entries[i].shape;
        double length = Dist(s.a, s.b);
        if (length <= kJoin || length >= 0.05 * size) continue;
        double angle = std::atan2(s.b.y - s.a.y, s.b.x - s.a.x);
        if (angle < 0) angle += kPi;
        if (angle >= kPi - 1e-9) angle = 0;
        double nx = -std::sin(angle), ny = std::cos(angle);
        double offset = s.a.x * nx + s.a.y * ny;
        if (std::fabs(offset) / offTol > 1e15) continue;
        byLine[{std::llround(angle * 1e5), std::llround(offset / offTol)}].push_back(i);
    }
    // End points shared with another piece, by their cells: made when a run is first found.
    std::unordered_map<CellKey, int, CellHash> endsAt;
    bool endsMade = false;
    auto free = [&](Vec2 p) {
        if (!endsMade) {
            endsMade = true;
            for (const Entry& e : r.entries) {
                if (e.role != Role::Contour ||
                    (e.shape->kind != ShapeKind::Line && e.shape->kind != ShapeKind::Arc))
                    continue;
                for (Vec2 q : {e.shape->a, e.shape->b}) ++endsAt[CellAt(q)];
            }
        }
        int n = 0;
        for (const CellKey& key : CellsAround(p)) {
            auto it = endsAt.find(key);
            if (it != endsAt.end()) n += it->second;
        }
        return n <= 1;
    };
    int runs = 0, dashes = 0;
    for (auto& [key, members] : byLine) {
        if (members.size() < kMinDashes) continue;
        double angle = static_cast<double>(key.first) / 1e5;
        Vec2 d{std::cos(angle), std::sin(angle)};
        struct Dash {
            double from, to;
            size_t entry;
        };
        std::vector<Dash> ds;
        for (size_t i : members) {
            const Shape& s = *r.entries[i].shape;
            double t0 = Dot(s.a, d), t1 = Dot(s.b, d);
            ds.push_back({std::min(t0, t1), std::max(t0, t1), i});
        }
        std::sort(ds.begin(), ds.end(), [](const Dash& a, const Dash& b) { return a.from < b.from; });
        // Runs of dashes with real gaps between them.
        size_t start = 0;
        for (size_t k = 1; k <= ds.size(); ++k) {
            bool breaks = k == ds.size() || ds[k].from - ds[k - 1].to <= kJoin;
            if (!breaks) continue;
            size_t n = k - start;
            if (n >= kMinDashes) {
                std::vector<double> gaps, lengths;
                for (size_t j = start; j < k; ++j) {
                    lengths.push_back(ds[j].to - ds[j].from);
                    if (j > start) gaps.push_back(ds[j].from - ds[j - 1].to);
                }
                double gap = Median(gaps), dash = Median(lengths);
                bool regular = gap <= 3 * dash && std::all_of(gaps.begin(), gaps.end(), [&](double g) {
                                   return g >= 0.5 * gap && g <= 2 * gap;
                               });
                for (size_t j = start; j < k && regular; ++j) {
                    const Shape& dashShape = *r.entries[ds[j].entry].shape;
                    regular = free(dashShape.a) && free(dashShape.b);
                }
                if (regular) {
                    bool part = false;
                    for (size_t j = start; j < k && !part; ++j)
                        part = PartLayer(r.drawing.Name(r.entries[ds[j].entry].shape->layer));
                    if (!part) {
                        for (size_t j = start; j < k; ++j) r.entries[ds[j].entry].role = Role::Left;
                        ++runs;
                        dashes += static_cast<int>(n);
                    }
                }
            }
            start = k;
        }
    }
    if (runs == 0) return;
    r.summary.leftOut += dashes;
    AddNote(r.summary.notes, "dashed-line",
            std::to_string(runs) + (runs == 1 ? " dashed line" : " dashed lines") + " of " +
                std::to_string(dashes) + " short lines left out: no part geometry");
}

}  // namespace drawingio::reading
