// Circles drawn another way. A closed chain of 12 or more lines whose vertices all lie within a
// small tolerance of one distance from a centre is that circle (holes exported as polygons); the
// same chain open is that arc. A closed chain of arcs on one centre and radius (two half circles,
// a polyline of bulges) is that circle. The circle takes the place of the chain's first piece.
#include "Geometry.h"
#include "Reading.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

namespace drawingio::reading {

namespace {

constexpr double kPi = 3.14159265358979323846;
constexpr size_t kMinVertices = 12;
constexpr double kRoundTolerance = 0.005;  // of the radius: vertices this close are on the circle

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
bool RoundPolygon(const std::vector<Vec2>& pts, Fit& fit, double& turned) {
    if (!FitCircle(pts, fit)) return false;
    for (Vec2 p : pts)
        if (std::fabs(Dist(p, fit.centre) - fit.radius) > kRoundTolerance * fit.radius) return false;
    turned = 0;
    int sign = 0;
    for (size_t i = 1; i < pts.size(); ++i) {
        double a0 = std::atan2(pts[i - 1].y - fit.centre.y, pts[i - 1].x - fit.centre.x);
        double a1 = std::atan2(pts[i].y - fit.centre.y, pts[i].x - fit.centre.x);
        double d = std::remainder(a1 - a0, 2 * kPi);
        if (std::fabs(d) < 1e-9 || std::fabs(d) > kPi / 2) return false;
        int s = d > 0 ? 1 : -1;
        if (sign != 0 && s != sign) return false;
        sign = s;
        turned += d;
    }
    return true;
}

std::string Number(double v) {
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
        return a == b ? prefix + Number(a) : prefix + Number(a) + " to " + prefix + Number(b);
    }
};

}  // namespace

void CirclesFromOtherForms(Reading& r) {
    Tally polygons, arcPolygons, arcRings;
    std::vector<Chain> kept;
    kept.reserve(r.chains.size());
    for (Chain& chain : r.chains) {
        const std::vector<Piece>& ps = chain.pieces;
        bool allLines = std::all_of(ps.begin(), ps.end(), [](const Piece& p) { return !p.arc; });
        bool allArcs = std::all_of(ps.begin(), ps.end(), [](const Piece& p) { return p.arc; });
        Fit fit;
        bool circle = false;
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
                if (chain.closed && std::fabs(std::fabs(turned) - 2 * kPi) < 1e-6) {
                    circle = true;
                    polygons.Add(ps.size(), fit);
                } else if (!chain.closed && std::fabs(turned) < 2 * kPi - 1e-6) {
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
                }
            }
        } else if (allArcs && chain.closed && ps.size() >= 2) {
            fit.centre = ps.front().centre;
            fit.radius = ps.front().radius;
            double tol = std::max(kJoin, 1e-9 * fit.radius);
            circle = std::all_of(ps.begin(), ps.end(), [&](const Piece& p) {
                return Dist(p.centre, fit.centre) <= tol && std::fabs(p.radius - fit.radius) <= tol &&
                       p.clockwise == ps.front().clockwise;
            });
            if (circle) arcRings.Add(ps.size(), fit);
        }
        if (!circle) {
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
    }
    r.chains = std::move(kept);
    if (polygons.count > 0)
        AddNote(r.summary.notes, "polygon-circle",
                std::to_string(polygons.count) + " closed loop" + (polygons.count == 1 ? "" : "s") +
                    " of " + polygons.Range(double(polygons.fewest), double(polygons.most), "") +
                    " lines read as circle" + (polygons.count == 1 ? " " : "s ") +
                    polygons.Range(polygons.smallest, polygons.largest, "\xC3\x98"),
                polygons.where);
    if (arcPolygons.count > 0)
        AddNote(r.summary.notes, "polygon-arc",
                std::to_string(arcPolygons.count) + " open run" + (arcPolygons.count == 1 ? "" : "s") +
                    " of lines on one circle read as arc" + (arcPolygons.count == 1 ? "" : "s"),
                arcPolygons.where);
    if (arcRings.count > 0)
        AddNote(r.summary.notes, "arcs-circle",
                std::to_string(arcRings.count) + " ring" + (arcRings.count == 1 ? "" : "s") +
                    " of arcs on one centre read as circle" + (arcRings.count == 1 ? "" : "s"),
                arcRings.where);
}

}  // namespace drawingio::reading
