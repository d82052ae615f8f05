// Circles drawn another way. A polyline or a flattened SPLINE of 12 or more vertices, all within
// a small tolerance of one distance from a centre, is that circle when closed and that arc when
// open (RoundPolylines, before chaining, so that such an arc joins the outline it belongs to).
// After chaining, a closed chain of 12 or more loose lines on one circle is that circle, an open
// one that arc, and a closed chain of arcs on one centre and radius (two half circles) is that
// circle (RoundChains). The circle takes the place of the first piece. Inside a chain that is not
// round as a whole, a run of 11 or more lines whose 12 or more vertices lie on one circle (a
// fillet or a rounded corner exported as short lines) becomes that arc; so does a shorter run of
// 3 to 10 such lines between two lines that run on along the circle's tangents at its two ends
// (a corner rounded with a coarse polygon, as offset() or hull() of 16- to 40-gons writes it);
// where a side comes off half a step from the tangent (a hull of polygons with no vertex at the
// tangent point), the arc is the fillet of the two sides, and their ends move onto its feet.
#include "Geometry.h"
#include "drawingio/DrawingUnits.h"
#include "Reading.h"

#include <algorithm>
#include <functional>
#include <cmath>
#include <numbers>
#include <cstdio>

namespace drawingio::reading {

namespace {

constexpr size_t kMinVertices = 12;
constexpr double kRoundTolerance = 0.005;  // of the radius: vertices this close are on the circle
// A closed loop inside another outline (a hole) whose vertices lie within this of one radius,
// going round once, is that hole drawn with noisy vertices or in pieces of nearby circles.
constexpr double kHoleRoundTolerance = 0.02;

struct Fit {
    Vec2 centre;
    double radius = 0;
};

// The least-squares circle through the points (Kåsa), solved about their mean for accuracy.
bool FitCircle(const std::vector<Vec2>& pts, Fit& fit) {
    double mx = 0, my = 0;
    for (Vec2 p : pts) mx += p.x, my += p.y;
    mx /= static_cast<double>(pts.size());
    my /= static_cast<double>(pts.size());
    double suu = 0, svv = 0, suv = 0, suuu = 0, svvv = 0, suvv = 0, svuu = 0;
    for (Vec2 p : pts) {
        double u = p.x - mx, v = p.y - my;
        suu += u * u, svv += v * v, suv += u * v;
        suuu += u * u * u, svvv += v * v * v, suvv += u * v * v, svuu += v * u * u;
    }
    double det = suu * svv - suv * suv;
    if (!(std::fabs(det) > 1e-300)) return false;
    double bu = 0.5 * (suuu + suvv), bv = 0.5 * (svvv + svuu);
    double uc = (bu * svv - bv * suv) / det, vc = (bv * suu - bu * suv) / det;
    fit.centre = {uc + mx, vc + my};
    double sum = 0;
    for (Vec2 p : pts) sum += Dist(p, fit.centre);
    fit.radius = sum / static_cast<double>(pts.size());
    return std::isfinite(fit.radius) && fit.radius > 0;
}

// The vertices of a chain of lines all lie on one circle and go round it one way, each step
// turning less than a half turn; turned is the signed total angle.
bool RoundPolygon(const std::vector<Vec2>& pts, Fit& fit, double& turned, double tolerance = kRoundTolerance) {
    if (!FitCircle(pts, fit)) return false;
    for (Vec2 p : pts)
        if (std::fabs(Dist(p, fit.centre) - fit.radius) > tolerance * fit.radius) return false;
    turned = 0;
    int sign = 0;
    for (size_t i = 1; i < pts.size(); ++i) {
        double a0 = std::atan2(pts[i - 1].y - fit.centre.y, pts[i - 1].x - fit.centre.x);
        double a1 = std::atan2(pts[i].y - fit.centre.y, pts[i].x - fit.centre.x);
        double d = std::remainder(a1 - a0, 2 * std::numbers::pi);
        if (std::fabs(d) < 1e-9 || std::fabs(d) > std::numbers::pi / 2) return false;
        int s = d > 0 ? 1 : -1;
        if (sign != 0 && s != sign) return false;
        sign = s;
        turned += d;
    }
    return true;
}

// A run inside a chain is held to what an exporter's regular polygon gives (vertices on the
// circle to a ten-thousandth, equal steps), so that other curves drawn as lines (tooth flanks),
// whose short stretches are nearly round too, stay as drawn; splines and ellipses flattened here
// are never taken apart into arcs.
constexpr double kRunTolerance = 1e-4;  // of the radius
constexpr double kRunStepSpread = 0.005;  // steps may differ from the first by this part of it

// The signed angle from a to b seen from the centre.
double StepAngle(Vec2 a, Vec2 b, Vec2 centre) {
    double from = std::atan2(a.y - centre.y, a.x - centre.x);
    return std::remainder(std::atan2(b.y - centre.y, b.x - centre.x) - from, 2 * std::numbers::pi);
}

// Whether vertex p continues a run on fit from prev with steps of step (radians, signed).
bool ContinuesRound(Vec2 prev, Vec2 p, const Fit& fit, double step, double turned) {
    if (std::fabs(Dist(p, fit.centre) - fit.radius) > kRunTolerance * fit.radius) return false;
    double d = StepAngle(prev, p, fit.centre);
    return std::fabs(d - step) <= kRunStepSpread * std::fabs(step) &&
           std::fabs(turned + d) < 2 * std::numbers::pi - 1e-6;
}

// Pieces [from, to) are lines whose vertices lie on one circle in equal steps; step is the first.
bool RunRound(const std::vector<Piece>& ps, size_t from, size_t to, Fit& fit, double& turned,
              double& step) {
    std::vector<Vec2> pts{ps[from].a};
    for (size_t k = from; k < to; ++k) {
        if (ps[k].arc || ps[k].flattened) return false;
        pts.push_back(ps[k].b);
    }
    if (!RoundPolygon(pts, fit, turned) || std::fabs(turned) >= 2 * std::numbers::pi - 1e-6) return false;
    for (Vec2 p : pts)
        if (std::fabs(Dist(p, fit.centre) - fit.radius) > kRunTolerance * fit.radius) return false;
    step = StepAngle(pts[0], pts[1], fit.centre);
    for (size_t k = 2; k < pts.size(); ++k)
        if (std::fabs(StepAngle(pts[k - 1], pts[k], fit.centre) - step) > kRunStepSpread * std::fabs(step))
            return false;
    return true;
}

// A run of fewer lines is a rounded corner only between two lines that leave it along the
// circle's tangent at its ends, or at most half a step off it and on to a far end off the
// circle (the sides of a hull of polygons whose vertices miss the tangent point). The next side
// of a polygon on the same circle also turns half a step away, but ends on the circle, so a
// hexagon's or a decagon's sides never pass.
constexpr size_t kMinCornerLines = 3;
constexpr double kCornerTangent = 1e-3;  // sine of the angle between a side and the tangent

enum class Side { None, Tangent, HalfStep };

// How the line piece side leaves (or, before the run, enters) the circle at point at, the run
// turning by step (radians, signed) a vertex.
Side CornerSide(const Piece& side, Vec2 at, bool entering, const Fit& fit, double step) {
    if (side.arc || side.flattened || Dist(side.a, side.b) <= kJoin) return Side::None;
    Vec2 radial = Unit(fit.centre, at);
    Vec2 tangent = step > 0 ? Vec2{-radial.y, radial.x} : Vec2{radial.y, -radial.x};
    Vec2 dir = Unit(side.a, side.b);
    if (!(Dot(dir, tangent) > 0)) return Side::None;
    double off = std::fabs(Cross(dir, tangent));
    if (off <= kCornerTangent) return Side::Tangent;
    Vec2 far = entering ? side.a : side.b;
    if (off <= std::sin(std::fabs(step) / 2) + kCornerTangent &&
        Dist(far, fit.centre) > fit.radius * (1 + kRunTolerance))
        return Side::HalfStep;
    return Side::None;
}

struct Corner {
    size_t lines = 0;  // 0: none
    Fit fit;
    double turned = 0;
    bool built = false;  // the arc is the fillet of the two sides: centre and ends below
    Vec2 from, to;       // where the side before ends and the side after starts
};

// The fillet of radius r between the side before (ending near the run) and the side after: the
// point r from both lines on the run's side, and its feet on them. False when the sides are
// nearly parallel or a foot would not lie near the run's end on its side.
bool BuildFillet(const Piece& before, const Piece& after, Vec2 runFrom, Vec2 runTo, double chord,
                 Corner& c) {
    Vec2 db = Unit(before.a, before.b), da = Unit(after.a, after.b);
    double det = Cross(db, da);
    if (std::fabs(det) < 0.05) return false;
    double r = c.fit.radius;
    double sb = Cross(db, {c.fit.centre.x - before.a.x, c.fit.centre.y - before.a.y}) > 0 ? 1 : -1;
    double sa = Cross(da, {c.fit.centre.x - after.a.x, c.fit.centre.y - after.a.y}) > 0 ? 1 : -1;
    // Cross(d, centre) = s r + Cross(d, point on the line), for both lines.
    double kb = sb * r + Cross(db, before.a), ka = sa * r + Cross(da, after.a);
    Vec2 centre{(kb * da.x - ka * db.x) / det, (kb * da.y - ka * db.y) / det};
    Vec2 from{before.a.x + db.x * Dot({centre.x - before.a.x, centre.y - before.a.y}, db),
              before.a.y + db.y * Dot({centre.x - before.a.x, centre.y - before.a.y}, db)};
    Vec2 to{after.a.x + da.x * Dot({centre.x - after.a.x, centre.y - after.a.y}, da),
            after.a.y + da.y * Dot({centre.x - after.a.x, centre.y - after.a.y}, da)};
    if (Dist(from, runFrom) > chord || Dist(to, runTo) > chord || Dist(centre, c.fit.centre) > chord)
        return false;
    if (Dot({from.x - before.a.x, from.y - before.a.y}, db) <= kJoin ||
        Dot({after.b.x - to.x, after.b.y - to.y}, da) <= kJoin)
        return false;
    c.fit.centre = centre;
    c.from = from, c.to = to;
    c.built = true;
    return true;
}

// The longest run of kMinCornerLines to kMinVertices - 2 lines from piece i on one circle whose
// neighbouring pieces are lines along its tangents (or half a step off them); none when there
// is none. A closed chain's pieces wrap round.
Corner CornerRun(const std::vector<Piece>& ps, size_t i, bool closed) {
    Corner found;
    if (i == 0 && !closed) return found;
    size_t before = i == 0 ? ps.size() - 1 : i - 1;
    // The run ends before the piece after it, which is neither the run's nor, from the chain's
    // start, the piece before it.
    size_t last = closed ? (i == 0 ? ps.size() - 1 : ps.size()) : ps.size() - 1;
    for (size_t n = kMinCornerLines; n <= kMinVertices - 2 && i + n <= last; ++n) {
        Corner c;
        double step = 0;
        if (!RunRound(ps, i, i + n, c.fit, c.turned, step)) break;
        const Piece& after = ps[(i + n) % ps.size()];
        // The sides are sides: longer than two of the corner's lines (on a dense polyline of a
        // smooth curve every short stretch lies between lines leaving it along its tangents).
        const double line = Dist(ps[i].a, ps[i].b);
        if (Dist(ps[before].a, ps[before].b) <= 2 * line || Dist(after.a, after.b) <= 2 * line) continue;
        Side in = CornerSide(ps[before], ps[i].a, true, c.fit, step);
        Side out = CornerSide(after, ps[i + n - 1].b, false, c.fit, step);
        if (in == Side::None || out == Side::None) continue;
        c.lines = n;
        if ((in == Side::HalfStep || out == Side::HalfStep) &&
            !BuildFillet(ps[before], after, ps[i].a, ps[i + n - 1].b, Dist(ps[i].a, ps[i].b), c))
            continue;
        found = c;
    }
    return found;
}

// Four significant digits; within 1/20000 of zero is 0, so a centre exported as -4.883e-08
// reads (0, 0).
std::string Number(double v) {
    if (std::fabs(v) < 5e-5) v = 0;
    char buf[32];
    std::snprintf(buf, sizeof buf, "%.4g", v);
    return buf;
}

struct Tally {
    int count = 0;
    size_t fewest = SIZE_MAX, most = 0;
    double smallest = INFINITY, largest = 0;
    std::string where;
    void Add(size_t pieces, const Fit& f) {
        if (count++ == 0) where = "(" + Number(f.centre.x) + ", " + Number(f.centre.y) + ")";
        fewest = std::min(fewest, pieces), most = std::max(most, pieces);
        smallest = std::min(smallest, 2 * f.radius), largest = std::max(largest, 2 * f.radius);
    }
    std::string Range(double a, double b, const char* prefix) const {
        return Number(a) == Number(b) ? prefix + Number(a) : prefix + Number(a) + " to " + prefix + Number(b);
    }
};

// Sizes within kOneSizeStep millimetres of the next (a step and a half of the hundredths a
// callout shows), and all within kOneSize of the smallest, are one size (see OneSize).
constexpr double kOneSizeStep = 0.015;
constexpr double kOneSize = 0.005;

// Fitted radii that differ by less than 1/10000 (the rounding of the exported vertices: six
// digits in OpenSCAD's files) are one size, their mean, so that six equal holes are called out
// as 6-Ø11.29 and not as 2-Ø11.29 and 4-Ø11.29.
void OneSizeForNearlyEqualRadii(std::vector<double*> radii) {
    std::sort(radii.begin(), radii.end(), [](const double* a, const double* b) { return *a < *b; });
    for (size_t i = 0; i < radii.size();) {
        size_t j = i + 1;
        double sum = *radii[i];
        while (j < radii.size() && *radii[j] - *radii[i] <= 1e-4 * *radii[i]) sum += *radii[j++];
        for (size_t k = i; k < j; ++k) *radii[k] = sum / static_cast<double>(j - i);
        i = j;
    }
}

// The runs of lines on one circle inside the chain, each made one arc piece; a closed chain is
// first turned to start at its longest piece, so that no run is cut in two by its start.
void RoundRuns(Chain& chain, Tally& tally, std::vector<size_t>& arcsMade) {
    const size_t need = kMinVertices - 1;
    if (chain.pieces.size() < kMinCornerLines + 2) return;
    // Any run needs kMinCornerLines lines in a row (a closed chain's last ones lead on to its
    // first): a pocket of lines and arcs has none, and is passed over before anything is copied.
    size_t row = 0, longest = 0;
    for (size_t k = 0; k < chain.pieces.size() * (chain.closed ? 2 : 1) && longest < kMinCornerLines; ++k) {
        const Piece& p = chain.pieces[k % chain.pieces.size()];
        row = p.arc || p.flattened ? 0 : row + 1;
        longest = std::max(longest, row);
    }
    if (longest < kMinCornerLines) return;
    std::vector<Piece> ps = chain.pieces;  // the chain keeps its start unless a run is found
    if (chain.closed) {
        auto longest = std::max_element(ps.begin(), ps.end(), [](const Piece& a, const Piece& b) {
            return !a.arc && (b.arc || Dist(a.a, a.b) < Dist(b.a, b.b));
        });
        std::rotate(ps.begin(), longest, ps.end());
    }
    std::vector<Piece> out;
    bool changed = false;
    // The arcs made: runs (their place in out, their lines in ps, their step) and corners.
    struct Run {
        size_t at, from, to;
        double step;
        Fit fit;
    };
    std::vector<Run> runs;
    std::vector<size_t> corners, cornerLines;
    for (size_t i = 0; i < ps.size();) {
        Fit fit;
        double turned = 0, step = 0;
        size_t end = i + need;
        if (end > ps.size() || !RunRound(ps, i, end, fit, turned, step)) {
            Corner corner = CornerRun(ps, i, chain.closed);
            // A fillet built on the sides moves their ends onto its feet: the side before is the
            // last piece out (or, from the chain's start, its last piece), the side after the
            // next piece (or the first one out, a line kept as drawn).
            size_t after = (i + corner.lines) % ps.size();
            if (corner.built && ((after < i && (out.empty() || out.front().arc ||
                                                 Dist(out.front().a, ps[0].a) > kJoin)) ||
                                 (i > 0 && out.back().arc)))
                corner.lines = 0;
            if (corner.lines == 0) {
                out.push_back(ps[i++]);
                continue;
            }
            Piece arc;
            arc.arc = true;
            arc.kind = VEX_FIG_ARC;
            arc.a = corner.built ? corner.from : ps[i].a;
            arc.b = corner.built ? corner.to : ps[i + corner.lines - 1].b;
            arc.centre = corner.fit.centre;
            arc.radius = corner.fit.radius;
            arc.clockwise = corner.turned < 0;
            if (corner.built) {
                (i == 0 ? ps.back() : out.back()).b = corner.from;
                (after < i ? out.front() : ps[after]).a = corner.to;
            }
            out.push_back(arc);
            cornerLines.push_back(corner.lines);
            corners.push_back(out.size() - 1);
            changed = true;
            i += corner.lines;
            continue;
        }
        // Grow vertex by vertex against the fit so far, refitting the whole run each time it
        // doubles and once at the end, so that a long run costs little more than its length.
        size_t verified = end;
        Fit kept = fit;
        double keptTurn = turned;
        while (end < ps.size() && !ps[end].arc && !ps[end].flattened &&
               ContinuesRound(ps[end].a, ps[end].b, fit, step, turned)) {
            turned += StepAngle(ps[end].a, ps[end].b, fit.centre);
            ++end;
            if (end - i >= 2 * (verified - i) || end == ps.size() || ps[end].arc || ps[end].flattened) {
                Fit f;
                double t = 0, st = 0;
                if (!RunRound(ps, i, end, f, t, st)) break;
                verified = end, kept = f, keptTurn = t, fit = f, turned = t;
            }
        }
        if (end != verified) {
            Fit f;
            double t = 0, st = 0;
            if (RunRound(ps, i, end, f, t, st)) verified = end, kept = f, keptTurn = t;
        }
        Piece arc;
        arc.arc = true;
        arc.kind = VEX_FIG_ARC;
        arc.a = ps[i].a;
        arc.b = ps[verified - 1].b;
        arc.centre = kept.centre;
        arc.radius = kept.radius;
        arc.clockwise = keptTurn < 0;
        out.push_back(arc);
        runs.push_back({out.size() - 1, i, verified, std::fabs(step), kept});
        changed = true;
        i = verified;
    }
    // Three or more runs in a row, each leaving the last along its tangent on another radius, are
    // stretches of one free-form curve (a dense polyline of a scanned or styled outline), not fillets: their lines
    // stay as drawn.
    std::vector<bool> freeForm(out.size(), false);
    for (size_t k = 0; k < runs.size();) {
        size_t m = k + 1;
        bool changes = false;  // the radius changes somewhere along the runs
        // Runs follow each other directly or across a line or two that left one circle for the next.
        while (m < runs.size() && runs[m].at <= runs[m - 1].at + 3 &&
               std::none_of(out.begin() + static_cast<long>(runs[m - 1].at) + 1, out.begin() + static_cast<long>(runs[m].at),
                            [](const Piece& q) { return q.arc; })) {
            const size_t between = runs[m].at - runs[m - 1].at;
            const Piece& a = out[runs[m - 1].at];
            const Piece& b = out[runs[m].at];
            Vec2 ta = Unit(a.centre, a.b), tb = Unit(b.centre, b.a);
            Vec2 da = a.clockwise ? Vec2{ta.y, -ta.x} : Vec2{-ta.y, ta.x};
            Vec2 db = b.clockwise ? Vec2{tb.y, -tb.x} : Vec2{-tb.y, tb.x};
            double turn = std::atan2(std::fabs(Cross(da, db)), Dot(da, db));
            if (turn > 2 * static_cast<double>(between) * std::max(runs[m - 1].step, runs[m].step)) break;
            // A free-form curve's radius changes along its runs (and stays a while where its
            // curvature turns back); runs of one circle alone are one arc.
            changes = changes || std::fabs(a.radius - b.radius) > 1e-3 * std::max(a.radius, b.radius);
            ++m;
        }
        if (m - k >= 3 && changes)
            for (size_t j = k; j < m; ++j) freeForm[runs[j].at] = Dist(out[runs[j].at].a, ps[runs[j].from].a) <= kJoin;
        k = m;
    }
    if (changed) {
        std::vector<Piece> kept;
        kept.reserve(out.size());
        size_t next = 0;
        for (size_t k = 0; k < out.size(); ++k) {
            const bool run = next < runs.size() && runs[next].at == k;
            if (run && freeForm[k]) {
                kept.insert(kept.end(), ps.begin() + static_cast<long>(runs[next].from),
                            ps.begin() + static_cast<long>(runs[next].to));
            } else {
                auto corner = std::find(corners.begin(), corners.end(), k);
                if (run || corner != corners.end()) {
                    arcsMade.push_back(kept.size());
                    tally.Add(run ? runs[next].to - runs[next].from
                                  : cornerLines[static_cast<size_t>(corner - corners.begin())],
                              Fit{out[k].centre, out[k].radius});
                }
                kept.push_back(out[k]);
            }
            if (run) ++next;
        }
        changed = !arcsMade.empty();
        if (changed) chain.pieces = std::move(kept);
    }
    if (!changed) arcsMade.clear();
}

// One size of a group read as one: its value as the callout shows it (a diameter or a radius,
// in drawing units), its centre, and how to set it.
struct Sized {
    double value = 0;
    Vec2 centre;
    std::function<void(double)> set;
};

// Whether two of sizes[from, to) lie about one centre. By x, each is compared only with those
// within kJoin of it: a plate of thousands of equal corners is one run.
bool AnyConcentric(const std::vector<Sized>& sizes, size_t from, size_t to) {
    std::vector<Vec2> centres;
    centres.reserve(to - from);
    for (size_t k = from; k < to; ++k) centres.push_back(sizes[k].centre);
    std::sort(centres.begin(), centres.end(), [](Vec2 a, Vec2 b) { return a.x < b.x; });
    for (size_t a = 0; a < centres.size(); ++a)
        for (size_t b = a + 1; b < centres.size() && centres[b].x - centres[a].x <= kJoin; ++b)
            if (Dist(centres[a], centres[b]) <= kJoin) return true;
    return false;
}

// Runs of sizes that differ only by rounding noise, each made one size, their mean: each within
// kOneSizeStep of the next and all within kOneSize of the smallest, no two about one centre (a ring, a thin step, an arc drawn twice). Returns how
// many were set, and the range they spanned.
int OneSize(std::vector<Sized> sizes, double millimetresPerUnit, double& smallest, double& largest, Vec2& first) {
    std::sort(sizes.begin(), sizes.end(), [](const Sized& a, const Sized& b) { return a.value < b.value; });
    const double step = kOneSizeStep / millimetresPerUnit;
    int merged = 0;
    for (size_t i = 0; i < sizes.size();) {
        size_t j = i + 1;
        while (j < sizes.size() && sizes[j].value - sizes[j - 1].value <= step &&
               sizes[j].value <= sizes[i].value * (1 + kOneSize))
            ++j;
        const double lo = sizes[i].value, hi = sizes[j - 1].value;
        if (j - i >= 2 && hi - lo > 1e-9 * hi && !AnyConcentric(sizes, i, j)) {
            double sum = 0;
            for (size_t k = i; k < j; ++k) sum += sizes[k].value;
            for (size_t k = i; k < j; ++k) sizes[k].set(sum / static_cast<double>(j - i));
            if (merged == 0) first = sizes[i].centre, smallest = lo;
            smallest = std::min(smallest, lo);
            largest = std::max(largest, hi);
            merged += static_cast<int>(j - i);
        }
        i = j;
    }
    return merged;
}

// Holes and corner radii whose sizes differ only by rounding noise are one size: M3 holes drawn
// at Ø2.992 to Ø3.003, polygons fitted at Ø23.0003 and Ø23.0087, corners rounded R5.985 to R6
// make one callout each, not Ø2.99 beside Ø3.00. Circles are taken only inside a closed outline
// (holes of a part, not round parts of a sheet); arcs are the chains' own.
void OneSizeForCloseCircles(Reading& r) {
    // The closed outlines as polygons (arcs by their ends) with their boxes.
    struct Outline {
        std::vector<Vec2> pts;
        Vec2 lo{INFINITY, INFINITY}, hi{-INFINITY, -INFINITY};
    };
    std::vector<Outline> outlines;
    for (const Chain& chain : r.chains) {
        if (!chain.closed) continue;
        Outline o;
        for (const Piece& p : chain.pieces)
            for (Vec2 q : {p.a, p.b}) {
                o.pts.push_back(q);
                o.lo = {std::min(o.lo.x, q.x), std::min(o.lo.y, q.y)};
                o.hi = {std::max(o.hi.x, q.x), std::max(o.hi.y, q.y)};
            }
        outlines.push_back(std::move(o));
    }
    auto held = [&](const Shape& c) {
        Vec2 q = c.centre;
        for (const Outline& o : outlines) {
            if (q.x <= o.lo.x || q.x >= o.hi.x || q.y <= o.lo.y || q.y >= o.hi.y) continue;
            if (o.hi.x - o.lo.x <= 2 * c.radius || o.hi.y - o.lo.y <= 2 * c.radius) continue;
            bool inside = false;
            for (size_t i = 0, j = o.pts.size() - 1; i < o.pts.size(); j = i++) {
                Vec2 a = o.pts[i], b = o.pts[j];
                if ((a.y > q.y) != (b.y > q.y) && q.x < (b.x - a.x) * (q.y - a.y) / (b.y - a.y) + a.x) inside = !inside;
            }
            if (inside) return true;
        }
        return false;
    };
    // Millimetres as the part shows them (ezdxf's metres under a plate drawn in millimetres).
    double larger = 0;
    for (const Outline& o : outlines) larger = std::max({larger, o.hi.x - o.lo.x, o.hi.y - o.lo.y});
    const double mm = PartMillimetresPerUnit(r.drawing, larger);
    std::vector<Sized> circles, arcs;
    for (size_t i = 0; i < r.entries.size(); ++i) {
        const Entry& e = r.entries[i];
        if (e.role != Role::FreeCircle || e.centre || e.shape->kind != ShapeKind::Circle || !(e.shape->radius > 0)) continue;
        if (outlines.empty() || !held(*e.shape)) continue;
        circles.push_back({2 * e.shape->radius, e.shape->centre, [&r, i](double d) {
                               Shape s = *r.entries[i].shape;
                               s.radius = d / 2;
                               r.made.push_back(s);
                               r.entries[i].shape = &r.made.back();
                           }});
    }
    for (Chain& chain : r.chains)
        for (Piece& p : chain.pieces)
            if (p.arc && p.radius > 0)
                // The host takes an arc's radius from its centre and start: its ends move along
                // their radii (by a few thousandths), so its sweep and its tangents stay.
                arcs.push_back({p.radius, p.centre, [&p](double v) {
                                    auto onto = [&](Vec2 q) {
                                        double d = Dist(p.centre, q);
                                        return d > 0 ? Vec2{p.centre.x + (q.x - p.centre.x) * v / d,
                                                            p.centre.y + (q.y - p.centre.y) * v / d}
                                                     : q;
                                    };
                                    p.a = onto(p.a);
                                    p.b = onto(p.b);
                                    p.radius = v;
                                }});
    Vec2 at;
    double lo = 0, hi = 0;
    const int holes = OneSize(std::move(circles), mm, lo, hi, at);
    if (holes > 0)
        AddNote(r.summary.notes, "circles-one-size",
                std::to_string(holes) + " holes whose diameters differ by rounding noise (\xC3\x98" + Number(lo) +
                    " to \xC3\x98" + Number(hi) + ") read as one size each, their mean",
                "(" + Number(at.x) + ", " + Number(at.y) + ")");
    const int corners = OneSize(std::move(arcs), mm, lo, hi, at);
    if (corners > 0)
        AddNote(r.summary.notes, "arcs-one-size",
                std::to_string(corners) + " arcs whose radii differ by rounding noise (R" + Number(lo) + " to R" +
                    Number(hi) + ") read as one size each, their mean",
                "(" + Number(at.x) + ", " + Number(at.y) + ")");
}

}  // namespace

void RoundPolylines(Reading& r) {
    Tally polygons, arcPolygons, splineCircles, splineArcs;
    int flattened = 0;
    std::string flattenedWhere;
    std::vector<double*> fitted;
    for (size_t i = 0; i < r.entries.size(); ++i) {
        Entry& head = r.entries[i];
        if (head.role != Role::Contour || !head.shape->polylinePiece) continue;
        size_t end = r.GroupEnd(i);
        bool spline = head.shape->fromSpline;
        bool closed = head.shape->closedPolyline;
        std::vector<Vec2> pts;
        bool lines = true;
        for (size_t j = i; j < end && lines; ++j) {
            const Shape& s = *r.entries[j].shape;
            lines = s.kind == ShapeKind::Line && (j == i || Dist(s.a, pts.back()) <= kJoin);
            if (j == i) pts.push_back(s.a);
            pts.push_back(s.b);
        }
        size_t pieces = end - i;
        Fit fit;
        double turned = 0;
        bool round = lines && pieces >= (closed ? kMinVertices : kMinVertices - 1) &&
                     RoundPolygon(pts, fit, turned);
        if (round && closed && std::fabs(std::fabs(turned) - 2 * std::numbers::pi) < 1e-6) {
            Shape s = *head.shape;
            s.kind = ShapeKind::Circle;
            s.polylinePiece = s.closedPolyline = false;
            s.centre = fit.centre;
            s.radius = fit.radius;
            r.made.push_back(s);
            head.shape = &r.made.back();
            head.role = Role::FreeCircle;
            fitted.push_back(&r.made.back().radius);
            (spline ? splineCircles : polygons).Add(pieces, fit);
        } else if (round && !closed && std::fabs(turned) < 2 * std::numbers::pi - 1e-6) {
            Shape s = *head.shape;
            s.kind = ShapeKind::Arc;
            s.polylinePiece = false;
            s.centre = fit.centre;
            s.radius = fit.radius;
            s.a = pts.front();
            s.b = pts.back();
            if (turned < 0) std::swap(s.a, s.b);  // arcs run counter-clockwise
            s.start = std::atan2(s.a.y - s.centre.y, s.a.x - s.centre.x);
            s.end = std::atan2(s.b.y - s.centre.y, s.b.x - s.centre.x);
            r.made.push_back(s);
            head.shape = &r.made.back();
            fitted.push_back(&r.made.back().radius);
            (spline ? splineArcs : arcPolygons).Add(pieces, fit);
        } else {
            if (spline && flattened++ == 0)
                flattenedWhere = "(" + Number(pts.front().x) + ", " + Number(pts.front().y) + ")";
            i = end - 1;
            continue;
        }
        for (size_t j = i + 1; j < end; ++j) r.entries[j].role = Role::Left;
        i = end - 1;
    }
    OneSizeForNearlyEqualRadii(fitted);
    auto plural = [](int n, const char* one, const char* many) { return n == 1 ? one : many; };
    if (polygons.count > 0)
        AddNote(r.summary.notes, "polygon-circle",
                std::to_string(polygons.count) + plural(polygons.count, " closed polyline", " closed polylines") +
                    " of " + polygons.Range(double(polygons.fewest), double(polygons.most), "") +
                    " vertices on one circle read as " + plural(polygons.count, "circle ", "circles ") +
                    polygons.Range(polygons.smallest, polygons.largest, "\xC3\x98"),
                polygons.where);
    if (arcPolygons.count > 0)
        AddNote(r.summary.notes, "polygon-arc",
                std::to_string(arcPolygons.count) + plural(arcPolygons.count, " open polyline", " open polylines") +
                    " on one circle read as " + plural(arcPolygons.count, "an arc", "arcs"),
                arcPolygons.where);
    if (splineCircles.count > 0)
        AddNote(r.summary.notes, "spline-circle",
                std::to_string(splineCircles.count) + plural(splineCircles.count, " spline", " splines") +
                    " read as " + plural(splineCircles.count, "circle ", "circles ") +
                    splineCircles.Range(splineCircles.smallest, splineCircles.largest, "\xC3\x98"),
                splineCircles.where);
    if (splineArcs.count > 0)
        AddNote(r.summary.notes, "spline-arc",
                std::to_string(splineArcs.count) + plural(splineArcs.count, " spline", " splines") +
                    " read as " + plural(splineArcs.count, "an arc", "arcs"),
                splineArcs.where);
    if (flattened > 0)
        AddNote(r.summary.notes, "spline-flattened",
                std::to_string(flattened) + plural(flattened, " spline", " splines") +
                    " read as " + plural(flattened, "a polyline", "polylines") +
                    " through " + plural(flattened, "its", "their") +
                    " points, within 1/1000 of " + plural(flattened, "its", "each one's") + " size",
                flattenedWhere);
}

// A closed chain as a polygon (arcs by their ends and quarter points) with its box.
struct Holder {
    std::vector<Vec2> pts;
    Vec2 lo{INFINITY, INFINITY}, hi{-INFINITY, -INFINITY};
    bool Contains(Vec2 q) const {
        if (q.x <= lo.x || q.x >= hi.x || q.y <= lo.y || q.y >= hi.y) return false;
        bool inside = false;
        for (size_t i = 0, j = pts.size() - 1; i < pts.size(); j = i++) {
            Vec2 a = pts[i], b = pts[j];
            if ((a.y > q.y) != (b.y > q.y) && q.x < (b.x - a.x) * (q.y - a.y) / (b.y - a.y) + a.x) inside = !inside;
        }
        return inside;
    }
};

// The vertices of a closed chain in order, an arc's quarter points among them.
std::vector<Vec2> LoopPoints(const Chain& chain) {
    std::vector<Vec2> pts;
    for (const Piece& p : chain.pieces) {
        pts.push_back(p.a);
        if (!p.arc) continue;
        double a0 = std::atan2(p.a.y - p.centre.y, p.a.x - p.centre.x);
        double sweep = StepAngle(p.a, p.b, p.centre);
        if (p.clockwise ? sweep > 0 : sweep < 0) sweep += p.clockwise ? -2 * std::numbers::pi : 2 * std::numbers::pi;
        for (int k = 1; k < 4; ++k) {
            double t = a0 + sweep * k / 4;
            pts.push_back({p.centre.x + p.radius * std::cos(t), p.centre.y + p.radius * std::sin(t)});
        }
    }
    return pts;
}

std::vector<Holder> Holders(const std::vector<Chain>& chains) {
    std::vector<Holder> out;
    for (const Chain& chain : chains) {
        if (!chain.closed || chain.pieces.size() < 2) continue;
        Holder h;
        h.pts = LoopPoints(chain);
        for (Vec2 q : h.pts) h.lo = {std::min(h.lo.x, q.x), std::min(h.lo.y, q.y)}, h.hi = {std::max(h.hi.x, q.x), std::max(h.hi.y, q.y)};
        out.push_back(std::move(h));
    }
    return out;
}

// Whether the circle lies inside one of the closed outlines, clear of its sides: a hole.
bool InsideOutline(const Fit& fit, const std::vector<Holder>& holders) {
    return std::any_of(holders.begin(), holders.end(), [&](const Holder& h) {
        return h.hi.x - h.lo.x > 2.2 * fit.radius && h.hi.y - h.lo.y > 2.2 * fit.radius && h.Contains(fit.centre);
    });
}

// A closed loop of kFewestHoleSides to kMinVertices - 1 lines inside a larger outline whose
// vertices lie on one circle in equal steps is a small hole written with few sides (OpenSCAD
// gives a Ø1.7 hole eleven); fewer sides make shapes of their own (a square, a hexagon's nut
// trap) and stay as drawn.
constexpr size_t kFewestHoleSides = 7;
constexpr double kSideStepSpread = 0.02;  // of the first step

bool CoarseHole(const Chain& chain, const std::vector<Holder>& holders, Fit& fit) {
    const std::vector<Piece>& ps = chain.pieces;
    if (!chain.closed || ps.size() < kFewestHoleSides || ps.size() >= kMinVertices) return false;
    std::vector<Vec2> pts{ps.front().a};
    for (const Piece& p : ps) {
        if (p.arc || p.flattened) return false;
        pts.push_back(p.b);
    }
    double turned = 0;
    if (!RoundPolygon(pts, fit, turned) || std::fabs(std::fabs(turned) - 2 * std::numbers::pi) > 1e-6)
        return false;
    const double step = StepAngle(pts[0], pts[1], fit.centre);
    for (size_t k = 1; k + 1 < pts.size(); ++k)
        if (std::fabs(StepAngle(pts[k], pts[k + 1], fit.centre) - step) > kSideStepSpread * std::fabs(step))
            return false;
    return InsideOutline(fit, holders);
}

// A closed chain of at least kMinVertices vertices (lines, or pieces of nearby circles) inside
// a larger outline, all within kHoleRoundTolerance of one circle and going round it once: a
// hole drawn with noisy vertices (traced, or of several spline pieces), not a row of radii.
bool NoisyHole(const Chain& chain, const std::vector<Holder>& holders, Fit& fit) {
    if (chain.pieces.size() < 4) return false;
    std::vector<Vec2> pts = LoopPoints(chain);
    if (pts.size() < kMinVertices) return false;
    std::vector<Vec2> round = pts;
    round.push_back(pts.front());
    double turned = 0;
    if (!RoundPolygon(round, fit, turned, kHoleRoundTolerance)) return false;
    if (std::fabs(std::fabs(turned) - 2 * std::numbers::pi) > 1e-6) return false;
    const bool arcs = std::any_of(chain.pieces.begin(), chain.pieces.end(),
                                  [](const Piece& p) { return p.arc; });
    if (arcs) {
        // Arcs joined by short lines (a hole exported in pieces): round all the way when each
        // line keeps to the circle in its middle too, as a square's sides between rounded
        // corners on one circle do not.
        for (const Piece& p : chain.pieces) {
            Vec2 mid{(p.a.x + p.b.x) / 2, (p.a.y + p.b.y) / 2};
            double off = std::fabs(Dist(mid, fit.centre) - fit.radius);
            if (!p.arc && off > kHoleRoundTolerance * fit.radius) return false;
        }
    } else {
        // Round all the way: no step longer than half again the mean one (a square whose
        // rounded corners all lie on one circle has its vertices in four clusters).
        const double most = 1.5 * 2 * std::numbers::pi / static_cast<double>(pts.size());
        for (size_t i = 0; i < pts.size(); ++i)
            if (std::fabs(StepAngle(pts[i], pts[(i + 1) % pts.size()], fit.centre)) > most) return false;
    }
    return InsideOutline(fit, holders);
}

// Open chains of arcs on one centre and radius (within 1/10000 of it) that together go all the
// way round, overlapping or missing each other by at most a thousandth of the radius, are that
// circle: a hole drawn as two half arcs that overlap a hair, or as six arcs a little too long,
// is one hole, not 2-R10 or 6-R10. Returns how many circles were made.
int RingsOfLooseArcs(Reading& r) {
    std::vector<size_t> open;
    for (size_t c = 0; c < r.chains.size(); ++c) {
        const Chain& chain = r.chains[c];
        if (!chain.closed && !chain.pieces.empty() &&
            std::all_of(chain.pieces.begin(), chain.pieces.end(), [](const Piece& p) { return p.arc && p.radius > 0; }))
            open.push_back(c);
    }
    if (open.size() < 1) return 0;
    std::sort(open.begin(), open.end(), [&](size_t a, size_t b) {
        return r.chains[a].pieces.front().radius < r.chains[b].pieces.front().radius;
    });
    std::vector<bool> gone(r.chains.size(), false);
    int made = 0;
    for (size_t i = 0; i < open.size(); ++i) {
        const size_t ci = open[i];
        if (gone[ci]) continue;
        const Piece& ref = r.chains[ci].pieces.front();
        const double tol = 1e-4 * ref.radius;
        auto same = [&](const Piece& p) {
            return Dist(p.centre, ref.centre) <= tol && std::fabs(p.radius - ref.radius) <= tol;
        };
        std::vector<size_t> ring;
        for (size_t j = i; j < open.size() && r.chains[open[j]].pieces.front().radius <= ref.radius + tol; ++j) {
            const Chain& chain = r.chains[open[j]];
            if (!gone[open[j]] && std::all_of(chain.pieces.begin(), chain.pieces.end(), same)) ring.push_back(open[j]);
        }
        // The counter-clockwise sweeps [start, start + length) the arcs cover.
        constexpr double kTurn = 2 * std::numbers::pi;
        std::vector<std::pair<double, double>> sweeps;
        for (size_t c : ring)
            for (const Piece& p : r.chains[c].pieces) {
                Vec2 from = p.clockwise ? p.b : p.a, to = p.clockwise ? p.a : p.b;
                double s0 = std::atan2(from.y - ref.centre.y, from.x - ref.centre.x);
                double s1 = std::atan2(to.y - ref.centre.y, to.x - ref.centre.x);
                double length = std::fmod(s1 - s0 + 2 * kTurn, kTurn);
                if (length <= 0) length = kTurn;
                s0 = std::fmod(s0 + kTurn, kTurn);
                sweeps.push_back({s0, length});
            }
        if (sweeps.size() < 2) continue;
        std::sort(sweeps.begin(), sweeps.end());
        const double gap = 1e-3;  // radians: a thousandth of the radius along the circle
        const double begin = sweeps.front().first;
        double reached = begin + sweeps.front().second;
        bool whole = true;
        for (int round = 0; round < 2 && whole; ++round)
            for (size_t k = 0; k < sweeps.size() && reached < begin + kTurn - gap; ++k) {
                double start = sweeps[k].first + round * kTurn;
                if (start > reached + gap) {
                    whole = false;
                    break;
                }
                reached = std::max(reached, start + sweeps[k].second);
            }
        if (!whole || reached < begin + kTurn - gap) continue;
        double cx = 0, cy = 0, radius = 0;
        size_t pieces = 0;
        for (size_t c : ring)
            for (const Piece& p : r.chains[c].pieces) cx += p.centre.x, cy += p.centre.y, radius += p.radius, ++pieces;
        size_t firstChain = *std::min_element(ring.begin(), ring.end(), [&](size_t a, size_t b) {
            return r.chains[a].order < r.chains[b].order;
        });
        Entry& first = r.entries[r.chains[firstChain].order];
        Shape s = *first.shape;
        s.kind = ShapeKind::Circle;
        s.polylinePiece = s.closedPolyline = false;
        s.centre = {cx / static_cast<double>(pieces), cy / static_cast<double>(pieces)};
        s.radius = radius / static_cast<double>(pieces);
        r.made.push_back(s);
        first.shape = &r.made.back();
        first.role = Role::FreeCircle;
        for (size_t c : ring) gone[c] = true;
        ++made;
    }
    if (made > 0) {
        std::vector<Chain> kept;
        kept.reserve(r.chains.size());
        for (size_t c = 0; c < r.chains.size(); ++c)
            if (!gone[c]) kept.push_back(std::move(r.chains[c]));
        r.chains = std::move(kept);
    }
    return made;
}

// Free circles that another one draws again (the same centre and radius within 1/10000 of it,
// as two copies of a hole's spline pieces make) are read once. Returns how many were left out.
int CirclesDrawnTwice(Reading& r) {
    std::vector<size_t> circles;
    for (size_t i = 0; i < r.entries.size(); ++i) {
        const Entry& e = r.entries[i];
        if (e.role == Role::FreeCircle && !e.centre && e.shape->kind == ShapeKind::Circle && e.shape->radius > 0)
            circles.push_back(i);
    }
    auto shape = [&](size_t i) -> const Shape& { return *r.entries[i].shape; };
    std::sort(circles.begin(), circles.end(), [&](size_t a, size_t b) {
        return shape(a).centre.x < shape(b).centre.x || (shape(a).centre.x == shape(b).centre.x && a < b);
    });
    int left = 0;
    for (size_t k = 0; k < circles.size(); ++k) {
        const Shape& a = shape(circles[k]);
        if (r.entries[circles[k]].role != Role::FreeCircle) continue;
        const double tol = 1e-4 * a.radius;
        for (size_t m = k + 1; m < circles.size() && shape(circles[m]).centre.x - a.centre.x <= tol; ++m) {
            Entry& b = r.entries[circles[m]];
            if (b.role != Role::FreeCircle) continue;
            if (Dist(b.shape->centre, a.centre) <= tol && std::fabs(b.shape->radius - a.radius) <= tol) {
                b.role = Role::Left;
                ++left;
            }
        }
    }
    return left;
}

void RoundChains(Reading& r) {
    const int looseRings = RingsOfLooseArcs(r);
    if (looseRings > 0)
        AddNote(r.summary.notes, "arcs-circle",
                std::to_string(looseRings) + " circle" + (looseRings == 1 ? "" : "s") +
                    " drawn as arcs on one centre that overlap or miss each other by a hair read as circle" +
                    (looseRings == 1 ? "" : "s"));
    Tally polygons, arcPolygons, arcRings, arcRuns, noisyHoles;
    const std::vector<Holder> holders = Holders(r.chains);
    std::vector<Chain> kept;
    kept.reserve(r.chains.size());
    std::vector<double*> fitted;
    std::vector<std::pair<size_t, size_t>> fittedArcs;  // (chain in kept, piece)
    for (Chain& chain : r.chains) {
        const std::vector<Piece>& ps = chain.pieces;
        bool allLines = std::all_of(ps.begin(), ps.end(), [](const Piece& p) { return !p.arc; });
        bool allArcs = std::all_of(ps.begin(), ps.end(), [](const Piece& p) { return p.arc; });
        Fit fit;
        bool circle = false, lineCircle = false;
        if (allLines && ps.size() >= (chain.closed ? kMinVertices : kMinVertices - 1)) {
            std::vector<Vec2> pts;
            pts.reserve(ps.size() + 1);
            pts.push_back(ps.front().a);
            for (const Piece& p : ps) pts.push_back(p.b);
            double turned = 0;
            if (chain.closed) pts.pop_back();  // the last vertex is the first
            std::vector<Vec2> round = pts;
            if (chain.closed) round.push_back(pts.front());
            if (RoundPolygon(round, fit, turned)) {
                if (chain.closed && std::fabs(std::fabs(turned) - 2 * std::numbers::pi) < 1e-6) {
                    circle = lineCircle = true;
                    polygons.Add(ps.size(), fit);
                } else if (!chain.closed && std::fabs(turned) < 2 * std::numbers::pi - 1e-6) {
                    Piece arc;
                    arc.arc = true;
                    arc.kind = VEX_FIG_ARC;
                    arc.a = pts.front();
                    arc.b = pts.back();
                    arc.centre = fit.centre;
                    arc.radius = fit.radius;
                    arc.clockwise = turned < 0;
                    chain.pieces = {arc};
                    arcPolygons.Add(ps.size(), fit);
                    fittedArcs.emplace_back(kept.size(), 0);
                }
            }
        } else if (allArcs && chain.closed && ps.size() >= 2) {
            fit.centre = ps.front().centre;
            fit.radius = ps.front().radius;
            double tol = std::max(kJoin, 1e-4 * fit.radius);
            circle = std::all_of(ps.begin(), ps.end(), [&](const Piece& p) {
                return Dist(p.centre, fit.centre) <= tol && std::fabs(p.radius - fit.radius) <= tol &&
                       p.clockwise == ps.front().clockwise;
            });
            if (circle) arcRings.Add(ps.size(), fit);
        }
        if (!circle && CoarseHole(chain, holders, fit)) {
            circle = lineCircle = true;
            polygons.Add(ps.size(), fit);
        }
        if (!circle && chain.closed && NoisyHole(chain, holders, fit)) {
            circle = lineCircle = true;
            noisyHoles.Add(ps.size(), fit);
        }
        if (!circle) {
            if (chain.pieces.size() > 1) {
                std::vector<size_t> arcs;
                RoundRuns(chain, arcRuns, arcs);
                for (size_t a : arcs) fittedArcs.emplace_back(kept.size(), a);
            }
            kept.push_back(std::move(chain));
            continue;
        }
        Entry& first = r.entries[chain.order];
        Shape s = *first.shape;
        s.kind = ShapeKind::Circle;
        s.polylinePiece = s.closedPolyline = false;
        s.centre = fit.centre;
        s.radius = fit.radius;
        r.made.push_back(s);
        first.shape = &r.made.back();
        first.role = Role::FreeCircle;
        if (lineCircle) fitted.push_back(&r.made.back().radius);
    }
    r.chains = std::move(kept);
    for (auto [c, p] : fittedArcs) fitted.push_back(&r.chains[c].pieces[p].radius);
    OneSizeForNearlyEqualRadii(fitted);
    if (polygons.count > 0)
        AddNote(r.summary.notes, "polygon-circle",
                std::to_string(polygons.count) + " closed loop" + (polygons.count == 1 ? "" : "s") +
                    " of " + polygons.Range(double(polygons.fewest), double(polygons.most), "") +
                    " loose lines read as circle" + (polygons.count == 1 ? " " : "s ") +
                    polygons.Range(polygons.smallest, polygons.largest, "\xC3\x98"),
                polygons.where);
    if (arcPolygons.count > 0)
        AddNote(r.summary.notes, "polygon-arc",
                std::to_string(arcPolygons.count) + " open run" + (arcPolygons.count == 1 ? "" : "s") +
                    " of loose lines on one circle read as arc" + (arcPolygons.count == 1 ? "" : "s"),
                arcPolygons.where);
    if (arcRuns.count > 0)
        AddNote(r.summary.notes, "polygon-fillet",
                std::to_string(arcRuns.count) + " run" + (arcRuns.count == 1 ? "" : "s") + " of " +
                    arcRuns.Range(double(arcRuns.fewest), double(arcRuns.most), "") +
                    " loose lines on one circle inside an outline read as arc" +
                    (arcRuns.count == 1 ? " " : "s ") +
                    arcRuns.Range(arcRuns.smallest / 2, arcRuns.largest / 2, "R"),
                arcRuns.where);
    if (noisyHoles.count > 0)
        AddNote(r.summary.notes, "noisy-circle",
                std::to_string(noisyHoles.count) + " closed loop" + (noisyHoles.count == 1 ? "" : "s") +
                    " inside an outline whose vertices lie within 2 % of one circle read as hole" +
                    (noisyHoles.count == 1 ? " " : "s ") +
                    noisyHoles.Range(noisyHoles.smallest, noisyHoles.largest, "\xC3\x98"),
                noisyHoles.where);
    if (arcRings.count > 0)
        AddNote(r.summary.notes, "arcs-circle",
                std::to_string(arcRings.count) + " ring" + (arcRings.count == 1 ? "" : "s") +
                    " of arcs on one centre read as circle" + (arcRings.count == 1 ? "" : "s"),
                arcRings.where);
    const int twice = CirclesDrawnTwice(r);
    if (twice > 0)
        AddNote(r.summary.notes, "circle-drawn-twice",
                std::to_string(twice) + (twice == 1 ? " circle" : " circles") +
                    " drawn again over another of the same centre and radius read once");
    OneSizeForCloseCircles(r);
}

}  // namespace drawingio::reading
