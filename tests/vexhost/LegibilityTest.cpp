// Whether the dimensioned drawings can be read, judged from the picture the host draws: no two
// texts on each other, no text on a dimension line, leader or the outline, no group without its
// callout, and no chamfer or radius leader across the outline (such a feature lies on the
// outline, so a place outside with a straight leader always exists) nor any leader through
// another feature's circle. Run over the examples, the corpus of real drawings when present,
// and generated crowded plates, arranged and as placed; the figures of both are printed.
#include "VexhostRunner.h"

#include "DimensionCommand.h"
#include "drawingio/DimensionGraphics.h"
#include "drawingio/TextCodec.h"
#include "VexHost.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <filesystem>

using nlohmann::json;

namespace {

struct Rect {
    double x0, y0, x1, y1;
};

struct Seg {
    drawingio::Vec2 a, b;
};

struct Legibility {
    int texts = 0;
    int callouts = 0;
    int overlappingPairs = 0;
    int textsOnLines = 0;
    int avoidableCrossings = 0;
    int leaderCrossings = 0;  // pairs of callouts whose leaders or shoulders cross
    int onTheDrawings = 0;  // our texts on the drawing's own texts, dimensions or frame lines
    bool saysUnplaced = false;
};

bool Overlap(const Rect& a, const Rect& b) {
    return a.x0 < b.x1 && b.x0 < a.x1 && a.y0 < b.y1 && b.y0 < a.y1;
}

bool SegmentHitsRect(drawingio::Vec2 a, drawingio::Vec2 b, const Rect& r) {
    double t0 = 0.0, t1 = 1.0;
    const double dx = b.x - a.x, dy = b.y - a.y;
    const double p[4] = {-dx, dx, -dy, dy};
    const double q[4] = {a.x - r.x0, r.x1 - a.x, a.y - r.y0, r.y1 - a.y};
    for (int i = 0; i < 4; ++i) {
        if (p[i] == 0.0) {
            if (q[i] < 0.0) return false;
            continue;
        }
        const double t = q[i] / p[i];
        if (p[i] < 0.0) t0 = std::max(t0, t);
        else t1 = std::min(t1, t);
        if (t0 > t1) return false;
    }
    return true;
}

double CrossZ(drawingio::Vec2 o, drawingio::Vec2 a, drawingio::Vec2 b) {
    return (a.x - o.x) * (b.y - o.y) - (a.y - o.y) * (b.x - o.x);
}

// The parameter along p-q where it properly crosses a-b, or -1.
double Crossing(drawingio::Vec2 p, drawingio::Vec2 q, drawingio::Vec2 a, drawingio::Vec2 b) {
    const double d1 = CrossZ(a, b, p), d2 = CrossZ(a, b, q);
    const double d3 = CrossZ(p, q, a), d4 = CrossZ(p, q, b);
    if (((d1 > 0 && d2 < 0) || (d1 < 0 && d2 > 0)) && ((d3 > 0 && d4 < 0) || (d3 < 0 && d4 > 0)))
        return d1 / (d1 - d2);
    return -1.0;
}

struct Circle {
    drawingio::Vec2 c;
    double r;
};

// The picked geometry as short straight pieces, and the full circles.
void Outline(const vex::Host& host, std::vector<Seg>& outline, std::vector<Circle>& circles) {
    const double pi = std::acos(-1.0);
    for (int32_t id : host.SegmentIds()) {
        const vex::Segment* s = host.FindSegment(id);
        if (!s || s->type == vex::kDimensionSegmentType) continue;
        if (std::find(s->attributes.begin(), s->attributes.end(), vex::kCentreLineAttribute) !=
            s->attributes.end())
            continue;
        // The host runs the lines next to a chamfer or fillet on to the sharp corner; the
        // picture ends them where the chamfer or fillet begins.
        std::vector<drawingio::Vec2> ends;
        for (int32_t e : s->elements) {
            const VexFigure* f = host.FindFigure(e);
            if (f && f->kind == VEX_FIG_CHAMFER) {
                ends.push_back({f->u.line.x1, f->u.line.y1});
                ends.push_back({f->u.line.x2, f->u.line.y2});
            } else if (f && (f->kind == VEX_FIG_FILLET || f->kind == VEX_FIG_ARC)) {
                ends.push_back({f->u.arc.sx, f->u.arc.sy});
                ends.push_back({f->u.arc.ex, f->u.arc.ey});
            }
        }
        for (int32_t e : s->elements) {
            const VexFigure* f = host.FindFigure(e);
            if (!f) continue;
            if (f->kind == VEX_FIG_LINE || f->kind == VEX_FIG_CHAMFER) {
                drawingio::Vec2 a{f->u.line.x1, f->u.line.y1}, b{f->u.line.x2, f->u.line.y2};
                const double length = std::hypot(b.x - a.x, b.y - a.y);
                for (const auto& p : ends) {
                    if (f->kind == VEX_FIG_CHAMFER) break;
                    const double da = std::hypot(p.x - a.x, p.y - a.y), db = std::hypot(p.x - b.x, p.y - b.y);
                    if (da < 1e-6 || db < 1e-6 || std::fabs(da + db - length) > 1e-6) continue;
                    (db < da ? b : a) = p;
                }
                outline.push_back({a, b});
            } else if (f->kind == VEX_FIG_CIRCLE) {
                circles.push_back({{f->u.circle.cx, f->u.circle.cy}, f->u.circle.r});
                const int n = 48;
                for (int k = 0; k < n; ++k) {
                    const double a0 = 2 * pi * k / n, a1 = 2 * pi * (k + 1) / n;
                    const double cx = f->u.circle.cx, cy = f->u.circle.cy, r = f->u.circle.r;
                    outline.push_back({{cx + r * std::cos(a0), cy + r * std::sin(a0)},
                                       {cx + r * std::cos(a1), cy + r * std::sin(a1)}});
                }
            } else if (f->kind == VEX_FIG_ARC || f->kind == VEX_FIG_FILLET) {
                double s0 = std::atan2(f->u.arc.sy - f->u.arc.cy, f->u.arc.sx - f->u.arc.cx);
                double e0 = std::atan2(f->u.arc.ey - f->u.arc.cy, f->u.arc.ex - f->u.arc.cx);
                if (f->direction == VEX_ARC_CLOCKWISE) std::swap(s0, e0);
                const double sweep = std::fmod(e0 - s0 + 4 * pi, 2 * pi);
                const int n = 24;
                for (int k = 0; k < n; ++k) {
                    const double a0 = s0 + sweep * k / n, a1 = s0 + sweep * (k + 1) / n;
                    const double cx = f->u.arc.cx, cy = f->u.arc.cy, r = f->u.arc.r;
                    outline.push_back({{cx + r * std::cos(a0), cy + r * std::sin(a0)},
                                       {cx + r * std::cos(a1), cy + r * std::sin(a1)}});
                }
            }
        }
    }
}

Rect LabelBox(const drawingio::DimLabel& l, double h) {
    const double w = drawingio::TextWidth(l.text, h);
    const bool upright = std::fabs(std::sin(l.rotation)) > 0.5;
    const double hx = (upright ? h : w) / 2, hy = (upright ? w : h) / 2;
    return {l.middle.x - hx, l.middle.y - hy, l.middle.x + hx, l.middle.y + hy};
}

Rect Grown(Rect r, double m) { return {r.x0 - m, r.y0 - m, r.x1 + m, r.y1 + m}; }

bool IsCallout(vex::DimensionKind k) {
    return k == vex::DimensionKind::Chamfer || k == vex::DimensionKind::Radius ||
           k == vex::DimensionKind::Diameter || k == vex::DimensionKind::Hole;
}

Legibility Judge(const vex::Host& host) {
    Legibility out;
    const drawingio::DimSizes z = drawingio::SizesOfHost(host);
    const std::vector<drawingio::DimGraphic> graphics = drawingio::DimensionGraphics(host);
    std::vector<Seg> outline;
    std::vector<Circle> circles;
    Outline(host, outline, circles);
    const double margin = 0.05 * z.text;

    // Every text: those of the dimensions and the drawn texts (a line the command drew has none).
    std::vector<Rect> boxes;
    std::vector<size_t> owner;
    for (size_t i = 0; i < graphics.size(); ++i) {
        if (graphics[i].form == drawingio::DimForm::Drawn && graphics[i].label.text.empty()) continue;
        boxes.push_back(LabelBox(graphics[i].label, z.text));
        owner.push_back(i);
    }
    out.texts = static_cast<int>(boxes.size());
    for (size_t i = 0; i < boxes.size(); ++i)
        for (size_t j = i + 1; j < boxes.size(); ++j)
            if (Overlap(Grown(boxes[i], margin), Grown(boxes[j], margin))) {
                ++out.overlappingPairs;
                if (std::getenv("LEGIBILITY_DEBUG"))
                    std::fprintf(stderr, "texts overlap: %ls and %ls\n", graphics[owner[i]].label.text.c_str(),
                                 graphics[owner[j]].label.text.c_str());
            }

    for (size_t k = 0; k < boxes.size(); ++k) {
        const size_t i = owner[k];
        // Shrunk a little: a text stands at a small gap from its own line, never on it.
        const Rect inner = Grown(boxes[k], -margin);
        bool hit = false;
        for (size_t j = 0; j < graphics.size() && !hit; ++j) {
            if (j == i) continue;
            for (const auto& l : graphics[j].lines)
                if (SegmentHitsRect(l[0], l[1], inner)) {
                    hit = true;
                    if (std::getenv("LEGIBILITY_DEBUG"))
                        std::fprintf(stderr, "  by %ls's line %g,%g %g,%g\n", graphics[j].label.text.c_str(), l[0].x, l[0].y, l[1].x, l[1].y);
                }
        }
        for (const Seg& s : outline)
            if (!hit && SegmentHitsRect(s.a, s.b, inner)) {
                hit = true;
                if (std::getenv("LEGIBILITY_DEBUG"))
                    std::fprintf(stderr, "  by the outline %g,%g %g,%g\n", s.a.x, s.a.y, s.b.x, s.b.y);
            }
        if (hit && std::getenv("LEGIBILITY_DEBUG"))
            std::fprintf(stderr, "text on a line: %ls at %g, %g\n", graphics[i].label.text.c_str(),
                         graphics[i].label.middle.x, graphics[i].label.middle.y);
        if (hit) ++out.textsOnLines;
    }

    // What the drawing showed before: its texts as their boxes (around the turned rectangle),
    // its lines and arcs as short pieces.
    std::vector<Rect> ownTexts;
    std::vector<Seg> ownLines;
    for (size_t i = 0; i < host.DrawnShapeCount(); ++i) {
        const VexFigure& f = host.DrawnShape(i);
        if (f.kind == VEX_FIG_TEXT) {
            const double x = f.u.v[0], y = f.u.v[1], w = f.u.v[2], h = f.u.v[3];
            const double c = std::cos(f.u.v[4]), s = std::sin(f.u.v[4]);
            const double xs[4] = {x, x + w * c, x - h * s, x + w * c - h * s};
            const double ys[4] = {y, y + w * s, y + h * c, y + w * s + h * c};
            ownTexts.push_back({*std::min_element(xs, xs + 4), *std::min_element(ys, ys + 4),
                                *std::max_element(xs, xs + 4), *std::max_element(ys, ys + 4)});
        } else if (f.kind == VEX_FIG_LINE) {
            ownLines.push_back({{f.u.line.x1, f.u.line.y1}, {f.u.line.x2, f.u.line.y2}});
        } else if (f.kind == VEX_FIG_CIRCLE || f.kind == VEX_FIG_ARC) {
            const double pi = std::acos(-1.0);
            double s0 = 0.0, sweep = 2 * pi;
            if (f.kind == VEX_FIG_ARC) {
                s0 = std::atan2(f.u.arc.sy - f.u.arc.cy, f.u.arc.sx - f.u.arc.cx);
                double e0 = std::atan2(f.u.arc.ey - f.u.arc.cy, f.u.arc.ex - f.u.arc.cx);
                if (f.direction == VEX_ARC_CLOCKWISE) std::swap(s0, e0);
                sweep = std::fmod(e0 - s0 + 4 * pi, 2 * pi);
            }
            const double cx = f.u.arc.cx, cy = f.u.arc.cy, r = f.kind == VEX_FIG_ARC ? f.u.arc.r : f.u.circle.r;
            for (int k = 0; k < 24; ++k) {
                const double a0 = s0 + sweep * k / 24, a1 = s0 + sweep * (k + 1) / 24;
                ownLines.push_back({{cx + r * std::cos(a0), cy + r * std::sin(a0)},
                                    {cx + r * std::cos(a1), cy + r * std::sin(a1)}});
            }
        }
    }
    for (const Rect& b : boxes) {
        const Rect inner = Grown(b, -margin);
        bool hit = false;
        for (const Rect& t : ownTexts) hit = hit || Overlap(inner, t);
        for (const Seg& l : ownLines) hit = hit || SegmentHitsRect(l.a, l.b, inner);
        if (hit) ++out.onTheDrawings;
    }

    for (const auto& g : graphics) {
        if (!IsCallout(g.kind)) continue;
        ++out.callouts;
        if (g.leader.size() < 2) continue;
        const drawingio::Vec2 from = g.leader[0], to = g.leader[1];
        const double length = std::hypot(to.x - from.x, to.y - from.y);
        if (length < 1e-9) continue;
        const double skip = 0.05 * z.text / length;
        bool avoidable = false;
        if (g.kind == vex::DimensionKind::Chamfer || g.kind == vex::DimensionKind::Radius)
            for (const Seg& s : outline)
                if (Crossing(from, to, s.a, s.b) > skip) avoidable = true;
        // Circles the leader starts on, and circles about the same centre, are its own.
        std::vector<drawingio::Vec2> own;
        for (const Circle& c : circles)
            if (std::fabs(std::hypot(from.x - c.c.x, from.y - c.c.y) - c.r) < 1e-3) own.push_back(c.c);
        for (const Circle& c : circles) {
            bool mine = false;
            for (const auto& o : own) mine = mine || std::hypot(o.x - c.c.x, o.y - c.c.y) < 1e-6;
            if (mine) continue;
            // The leader passes through the circle when its nearest point lies inside.
            const double t = std::clamp(((c.c.x - from.x) * (to.x - from.x) + (c.c.y - from.y) * (to.y - from.y)) /
                                            (length * length), 0.0, 1.0);
            const double d = std::hypot(from.x + t * (to.x - from.x) - c.c.x, from.y + t * (to.y - from.y) - c.c.y);
            if (d < c.r - 1e-6) avoidable = true;
        }
        if (avoidable) ++out.avoidableCrossings;
    }
    std::vector<const drawingio::DimGraphic*> led;
    for (const auto& g : graphics)
        if (IsCallout(g.kind) && g.leader.size() >= 2) led.push_back(&g);
    const auto cross = [](const drawingio::DimGraphic& a, const drawingio::DimGraphic& b) {
        for (size_t i = 0; i + 1 < a.leader.size(); ++i)
            for (size_t j = 0; j + 1 < b.leader.size(); ++j)
                if (Crossing(a.leader[i], a.leader[i + 1], b.leader[j], b.leader[j + 1]) >= 0.0) return true;
        return false;
    };
    for (size_t i = 0; i < led.size(); ++i)
        for (size_t j = i + 1; j < led.size(); ++j)
            if (cross(*led[i], *led[j])) {
                ++out.leaderCrossings;
                if (std::getenv("LEGIBILITY_DEBUG"))
                    std::fprintf(stderr, "leaders cross: %ls and %ls\n", led[i]->label.text.c_str(),
                                 led[j]->label.text.c_str());
            }
    for (const vex::Message& m : host.Messages())
        if (m.channel == vex::Channel::Error && m.text.find(L"빈 자리") != std::wstring::npos)
            out.saysUnplaced = true;
    return out;
}

class LegibilityTest : public VexhostTest {
protected:
    Legibility Run(const std::string& drawing, bool arranged) {
        vexhost::DimensionOptions options;
        options.drawing = drawing;
        options.arranged = arranged;
        options.complete = complete_;
        const vexhost::DimensionOutcome outcome = vexhost::RunDimensionCommand(options);
        EXPECT_EQ(outcome.exitCode, 0) << drawing << ": " << outcome.error;
        return Judge(vex::TheHost());
    }

    // Judges the drawing both ways, prints the figures and checks the arranged one. expected:
    // the number of callout groups the drawing has, or -1 where only the as-placed count is
    // known as a floor.
    // strictLeaders false: the leader figures must not grow, where a crowd of holes may leave
    // no place whose leader passes no other circle or leader (the check cannot tell);
    // leadersCrossed, when not -1, is the number of crossed leader pairs the drawing is known to
    // keep in place of the as-placed figure.
    std::pair<Legibility, Legibility> Check(const std::string& drawing, int expected = -1, bool strictLeaders = true,
                                            int leadersCrossed = -1) {
        const Legibility before = Run(drawing, false);
        const Legibility after = Run(drawing, true);
        // The arranged run gives every group but those of lettering its callout.
        const int groups = expected >= 0 ? expected : after.callouts;
        std::printf("%-40s texts %3d | before: overlaps %3d, on lines %3d, on the drawing's %2d, left out %2d,"
                    " crossing %2d, leaders crossed %2d | after: overlaps %3d, on lines %3d, on the drawing's %2d,"
                    " left out %2d, crossing %2d, leaders crossed %2d\n",
                    std::filesystem::path(drawing).filename().string().c_str(), after.texts,
                    before.overlappingPairs, before.textsOnLines, before.onTheDrawings,
                    std::max(0, groups - before.callouts), before.avoidableCrossings, before.leaderCrossings,
                    after.overlappingPairs, after.textsOnLines, after.onTheDrawings, groups - after.callouts,
                    after.avoidableCrossings, after.leaderCrossings);
        SCOPED_TRACE(drawing);
        EXPECT_EQ(after.overlappingPairs, 0);
        if (strictTexts_) EXPECT_EQ(after.textsOnLines, 0);
        EXPECT_EQ(after.onTheDrawings, 0);
        EXPECT_EQ(after.callouts, groups);
        EXPECT_FALSE(after.saysUnplaced);
        if (strictLeaders) {
            EXPECT_EQ(after.avoidableCrossings, 0);
            EXPECT_EQ(after.leaderCrossings, 0);
        } else {
            EXPECT_LE(after.avoidableCrossings, before.avoidableCrossings);
            EXPECT_LE(after.leaderCrossings, leadersCrossed >= 0 ? leadersCrossed : before.leaderCrossings);
        }
        return {before, after};
    }

    // The drawings made here test the arrangement of the methods' dimensions alone; the
    // examples and the corpus are judged as the user gets them, completed.
    bool complete_ = false;
    // Off where texts standing on the lines of crowded location dimensions are counted over
    // the whole corpus instead.
    bool strictTexts_ = true;
};

json Line(double x0, double y0, double x1, double y1) {
    return {{"kind", "line"}, {"from", {x0, y0}}, {"to", {x1, y1}}};
}

json Rectangle(double x0, double y0, double x1, double y1) {
    return {{"closed", true},
            {"elements", {Line(x0, y0, x1, y0), Line(x1, y0, x1, y1), Line(x1, y1, x0, y1), Line(x0, y1, x0, y0)}}};
}

json CircleSegment(double x, double y, double r, bool hole = false) {
    json seg = {{"elements", {{{"kind", "circle"}, {"center", {x, y}}, {"radius", r}}}}};
    if (hole) seg["attributes"] = {0};
    return seg;
}

}  // namespace

TEST_F(LegibilityTest, ExampleDrawings) {
    complete_ = true;
    for (const char* name : {"featured-plate.dxf", "featured-plate.json", "plain-plate.dxf",
                             "plain-plate.json", "stepped-plate.dxf", "stepped-plate.json",
                             "two-views.dxf", "two-views.json"})
        Check(ExamplePath(name));
}

// The corpus's leaders that cross the outline or a circle, and its pairs of crossed leaders.
// example017-parts (the disc lying in the ring's bore, its leaders across the circles around
// it) and nema23-slotted-plate (slots around the bore) add five crossings to the eleven of the
// first 56 drawings. The one pair of crossed leaders is example009's 4-R4.00 across 4-R20.00,
// as placed too.
constexpr int kCorpusCrossings = 16;
constexpr int kCorpusLeadersCrossed = 1;
// Texts left on lines: freecad-a3-gear's 16.60 from the left edge, a text too wide for its
// arrows standing past its far end where the next centre's extension line runs whatever the
// order of the lines (six holes on a pitch circle, each located in x and y), and one tag in
// polygon-many-holes' crowd of 21 circles.
constexpr int kCorpusTextsOnLines = 2;

TEST_F(LegibilityTest, CorpusOfRealDrawings) {
    const std::filesystem::path corpus = std::filesystem::path(MENSOR_SOURCE_DIR) / "tests" / "corpus";
    if (!std::filesystem::exists(corpus)) GTEST_SKIP() << "no corpus of real drawings yet";
    complete_ = true;
    strictTexts_ = false;
    int crossings = 0, leadersCrossed = 0, textsOnLines = 0;
    for (const auto& entry : std::filesystem::recursive_directory_iterator(corpus)) {
        if (entry.path().extension() != ".dxf") continue;
        const Legibility after = Check(entry.path().string(), -1, false).second;
        crossings += after.avoidableCrossings;
        leadersCrossed += after.leaderCrossings;
        textsOnLines += after.textsOnLines;
    }
    std::printf("corpus: avoidable crossings %d, leaders crossed %d, texts on lines %d\n", crossings,
                leadersCrossed, textsOnLines);
    // What the corpus leaves today; a change that brings more back fails here.
    EXPECT_LE(crossings, kCorpusCrossings);
    EXPECT_LE(leadersCrossed, kCorpusLeadersCrossed);
    EXPECT_LE(textsOnLines, kCorpusTextsOnLines);
}

// The host hands a pick its circles before its contours, as the DXF reader creates them.
json CirclesThenOutlines(const json& circles, const json& outlines) {
    json segments = circles;
    for (const json& o : outlines) segments.push_back(o);
    return segments;
}

// Seventeen circles of as many sizes: one diameter callout each, where the slots of a single
// view run out after a few.
TEST_F(LegibilityTest, PlateWithManyCirclesOfDistinctSizes) {
    json circles = json::array();
    int n = 0;
    for (int row = 0; row < 3; ++row)
        for (int col = 0; col < 6 && n < 17; ++col, ++n)
            circles.push_back(CircleSegment(10 + col * 16, 12 + row * 18, 1.5 + 0.25 * n));
    const json scene = {{"segments", CirclesThenOutlines(circles, json::array({Rectangle(0, 0, 100, 60)}))}};
    Check(WriteFile("many-circles.json", scene.dump()), 17);
}

// Holes, fillets and chamfers all on the right-hand side of a plate.
TEST_F(LegibilityTest, HolesFilletsAndChamfersOnOneSide) {
    // The lines next to a chamfer or fillet run on to the sharp corner, as the host holds them.
    json outline = {{"closed", true},
                    {"elements",
                     {Line(0, 0, 120, 0),
                      {{"kind", "chamfer"}, {"from", {115, 0}}, {"to", {120, 5}}},
                      Line(120, 0, 120, 30),
                      {{"kind", "fillet"}, {"center", {117, 27}}, {"start", {120, 27}}, {"end", {117, 30}}, {"direction", "ccw"}},
                      Line(120, 30, 105, 30),
                      Line(105, 30, 105, 40),
                      Line(105, 40, 120, 40),
                      {{"kind", "chamfer"}, {"from", {115, 40}}, {"to", {120, 45}}},
                      Line(120, 40, 120, 60),
                      {{"kind", "fillet"}, {"center", {116, 56}}, {"start", {120, 56}}, {"end", {116, 60}}, {"direction", "ccw"}},
                      Line(120, 60, 0, 60),
                      Line(0, 60, 0, 0)}}};
    json circles = json::array(), holeList = json::array();
    const double holes[4][3] = {{108, 10, 2.5}, {108, 20, 3.0}, {96, 35, 3.5}, {108, 50, 4.0}};
    for (const auto& h : holes) {
        holeList.push_back({{"text", "Ø" + std::to_string(static_cast<int>(2 * h[2]))},
                            {"steps", {{{"code", 101}, {"diameter", 2 * h[2]}}}},
                            {"segments", {circles.size()}}});
        circles.push_back(CircleSegment(h[0], h[1], h[2], true));
    }
    const json scene = {{"segments", CirclesThenOutlines(circles, json::array({outline}))}, {"holes", holeList}};
    Check(WriteFile("one-side.json", scene.dump()), 7);
}

// Two views ten apart, each with circles of its own sizes.
TEST_F(LegibilityTest, TwoViewsCloseTogether) {
    json circles = json::array();
    for (int k = 0; k < 5; ++k) circles.push_back(CircleSegment(8 + k * 11, 20, 1.5 + 0.5 * k));
    for (int k = 0; k < 4; ++k) circles.push_back(CircleSegment(85, 6 + k * 9.5, 1.0 + 0.4 * k));
    const json scene = {
        {"segments", CirclesThenOutlines(circles, json::array({Rectangle(0, 0, 60, 40), Rectangle(70, 0, 100, 40)}))}};
    Check(WriteFile("two-close-views.json", scene.dump()), 9);
}

// Engraved lettering: short arcs of many radii packed into a few text heights, beside the two
// R5 fillets of the plate's right-hand corners. Only the fillets get a callout.
TEST_F(LegibilityTest, EngravedLetteringGetsNoRadiusCallouts) {
    json letters = json::array();
    const double radii[4] = {1.0, 1.3, 1.6, 2.0};
    for (int letter = 0; letter < 6; ++letter)
        for (int k = 0; k < 4; ++k) {
            const double cx = 20 + letter * 7 + 0.5 * k, cy = 30 + k, r = radii[(letter + k) % 4];
            letters.push_back({{"elements",
                                {{{"kind", "arc"}, {"center", {cx, cy}}, {"start", {cx + r, cy}},
                                  {"end", {cx, cy + r}}, {"direction", "ccw"}}}}});
        }
    json outline = {{"closed", true},
                    {"elements",
                     {Line(0, 0, 100, 0), Line(100, 0, 100, 60),
                      {{"kind", "fillet"}, {"center", {95, 5}}, {"start", {95, 0}}, {"end", {100, 5}}, {"direction", "ccw"}},
                      {{"kind", "fillet"}, {"center", {95, 55}}, {"start", {100, 55}}, {"end", {95, 60}}, {"direction", "ccw"}},
                      Line(100, 60, 0, 60), Line(0, 60, 0, 0)}}};
    const json scene = {{"segments", CirclesThenOutlines(letters, json::array({outline}))}};
    const std::string path = WriteFile("engraved.json", scene.dump());
    Check(path, 1);
    int radius = 0;
    for (const vex::Dimension& d : vex::TheHost().Dimensions())
        if (d.kind == vex::DimensionKind::Radius) {
            ++radius;
            EXPECT_NEAR(d.value, 5.0, 1e-9);
        }
    EXPECT_EQ(radius, 1);
}

namespace {

// A drawing as a bare ENTITIES section, as small CAD exporters write it.
std::string BareDxf(const std::vector<std::string>& entities) {
    std::string out = "0\nSECTION\n2\nENTITIES\n";
    for (const std::string& e : entities) out += e;
    return out + "0\nENDSEC\n0\nEOF\n";
}

std::string DxfLine(double x0, double y0, double x1, double y1) {
    return "0\nLINE\n8\n0\n10\n" + std::to_string(x0) + "\n20\n" + std::to_string(y0) + "\n11\n" +
           std::to_string(x1) + "\n21\n" + std::to_string(y1) + "\n";
}

std::vector<std::string> DxfRectangle(double x0, double y0, double x1, double y1) {
    return {DxfLine(x0, y0, x1, y0), DxfLine(x1, y0, x1, y1), DxfLine(x1, y1, x0, y1), DxfLine(x0, y1, x0, y0)};
}

// A 100 x 60 plate with a Ø10 hole near its top right corner, whose diameter callout the
// frame puts just right of the plate, level with its middle.
std::vector<std::string> PlateWithHole() {
    std::vector<std::string> e = DxfRectangle(0, 0, 100, 60);
    e.push_back("0\nCIRCLE\n8\n0\n10\n80\n20\n45\n40\n5\n");
    return e;
}

const vex::Dimension* OnlyOf(vex::DimensionKind kind) {
    static vex::Dimension found;
    int n = 0;
    for (const vex::Dimension& d : vex::TheHost().Dimensions())
        if (d.kind == kind) {
            found = d;
            ++n;
        }
    return n == 1 ? &found : nullptr;
}

}  // namespace

// The drawing's own texts are obstacles: a note where the diameter callout would stand moves
// the callout off it, arranged; as placed it prints over the note.
TEST_F(LegibilityTest, CalloutsKeepClearOfTheDrawingsOwnTexts) {
    std::vector<std::string> e = PlateWithHole();
    e.push_back("0\nTEXT\n8\nNOTES\n10\n102\n20\n29.5\n40\n2.5\n1\nMATERIAL S45C\n");
    const std::string path = WriteFile("plate-with-note.dxf", BareDxf(e));
    const Legibility asPlaced = Run(path, false);
    EXPECT_EQ(asPlaced.onTheDrawings, 1);
    Check(path, 1);
    const vex::Dimension* d = OnlyOf(vex::DimensionKind::Diameter);
    ASSERT_NE(d, nullptr);
    EXPECT_NEAR(d->value, 10.0, 1e-9);
}

// On a sheet each part keeps its texts off its neighbours: the plate's callout does not run
// onto the block 6 to its right, and the block's height, which would stand inside the plate,
// goes to the block's far side; the values stay as they are.
TEST_F(LegibilityTest, PartsOfASheetKeepClearOfTheirNeighbours) {
    std::vector<std::string> e = PlateWithHole();
    for (const auto& l : DxfRectangle(106, 0, 140, 60)) e.push_back(l);
    for (const auto& l : DxfRectangle(0, -70, 40, -40)) e.push_back(l);
    const std::string path = WriteFile("tight-sheet.dxf", BareDxf(e));
    Check(path, 1);
    const vex::Host& host = vex::TheHost();
    const drawingio::DimSizes z = drawingio::SizesOfHost(host);
    const Rect plate{0, 0, 100, 60}, block{106, 0, 140, 60};
    int heights = 0;
    for (const vex::Dimension& d : host.Dimensions()) {
        const drawingio::DimGraphic g = drawingio::GraphicOf(host, d, z);
        const Rect box = LabelBox(g.label, z.text);
        SCOPED_TRACE(drawingio::Utf8FromWide(g.label.text));
        EXPECT_FALSE(Overlap(box, plate));
        EXPECT_FALSE(Overlap(box, block));
        if (d.kind != vex::DimensionKind::Linear || d.line.angle != 90.0) continue;
        ++heights;
        const double line = d.line.x1 - d.line.offset;
        if (d.line.x1 >= 106) {
            EXPECT_NEAR(line, 148.0, 1e-9);  // 8 right of the block
        }
        EXPECT_NEAR(d.value, d.line.y1 == -70 ? 30.0 : 60.0, 1e-9);
    }
    EXPECT_EQ(heights, 3);
}

// A linear dimension moves only as far as its text needs: a part 20 x 28 between two others,
// its height 8 to its left. With the left neighbour 10 away the line comes in to 6.125 from
// the part; 5 away there is no room on that side and it goes 8 right of the part; with both
// neighbours 5 away nothing beside the part is clear and it goes into the part, two text heights
// in from its edge, rather than stand on a neighbour.
TEST_F(LegibilityTest, LinearDimensionsMoveOnlyAsFarAsTheirTextsNeed) {
    struct Case {
        double left, right;  // the neighbours' distances
        double line;         // where the middle part's height line ends up
    } cases[] = {{10, 40, -6.125}, {5, 40, 28}, {5, 5, 5}};
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.left) + " / " + std::to_string(c.right));
        std::vector<std::string> e = DxfRectangle(-c.left - 20, 0, -c.left, 28);
        for (const auto& l : DxfRectangle(0, 0, 20, 28)) e.push_back(l);
        for (const auto& l : DxfRectangle(20 + c.right, 0, 40 + c.right, 28)) e.push_back(l);
        vexhost::DimensionOptions options;
        options.drawing = WriteFile("three-in-a-row.dxf", BareDxf(e));
        options.complete = false;
        ASSERT_EQ(vexhost::RunDimensionCommand(options).exitCode, 0);
        int found = 0;
        for (const vex::Dimension& d : vex::TheHost().Dimensions()) {
            if (d.kind != vex::DimensionKind::Linear || d.line.angle != 90.0 || d.line.x1 < 0 || d.line.x1 > 20) continue;
            ++found;
            EXPECT_NEAR(d.line.x1 - d.line.offset, c.line, 1e-9);
            EXPECT_NEAR(d.value, 28.0, 1e-9);
        }
        EXPECT_EQ(found, 1);
    }
}

// A callout's shoulder neither starts on an extension or dimension line of the overall
// dimensions nor runs along one: it keeps half a text height off them.
// The drawings are those where it did: a corner radius's leader met the width's extension line
// at the corner (blk1, block2, rounded-plate), a hole's at the hexagon's corner, a chamfer's
// at the shaft's end, the holes' along the plate's height, a fillet's on the flange.
TEST_F(LegibilityTest, ShouldersKeepOffExtensionLines) {
    const std::filesystem::path corpus = std::filesystem::path(MENSOR_SOURCE_DIR) / "tests" / "corpus";
    const auto distance = [](drawingio::Vec2 p, drawingio::Vec2 a, drawingio::Vec2 b) {
        const double dx = b.x - a.x, dy = b.y - a.y, l2 = dx * dx + dy * dy;
        const double t = l2 > 0 ? std::clamp(((p.x - a.x) * dx + (p.y - a.y) * dy) / l2, 0.0, 1.0) : 0.0;
        return std::hypot(p.x - a.x - t * dx, p.y - a.y - t * dy);
    };
    // Both segments are straight: their distance is the least from an end of one to the other,
    // or 0 when they cross.
    const auto apart = [&](drawingio::Vec2 a, drawingio::Vec2 b, drawingio::Vec2 c, drawingio::Vec2 d) {
        if (Crossing(a, b, c, d) >= 0.0) return 0.0;
        return std::min({distance(a, c, d), distance(b, c, d), distance(c, a, b), distance(d, a, b)});
    };
    for (const char* name : {"librecad/blk1.dxf", "librecad/block2.dxf", "mcad/rounded-plate.dxf",
                             "mcad/nema17-plate.dxf", "librecad/t-part.dxf", "own/hexagon.dxf",
                             "own/shaft-centre-line.dxf"}) {
        SCOPED_TRACE(name);
        vexhost::DimensionOptions options;
        options.drawing = (corpus / name).string();
        options.arranged = true;
        ASSERT_EQ(vexhost::RunDimensionCommand(options).exitCode, 0);
        const vex::Host& host = vex::TheHost();
        const drawingio::DimSizes z = drawingio::SizesOfHost(host);
        std::vector<drawingio::DimGraphic> linear, callouts;
        for (const drawingio::DimGraphic& g : drawingio::DimensionGraphics(host))
            (g.form == drawingio::DimForm::Linear ? linear : callouts).push_back(g);
        ASSERT_FALSE(linear.empty());
        ASSERT_FALSE(callouts.empty());
        for (const drawingio::DimGraphic& c : callouts) {
            if (c.leader.size() != 3) continue;
            SCOPED_TRACE(drawingio::Utf8FromWide(c.label.text));
            for (const drawingio::DimGraphic& l : linear)
                for (const auto& line : l.lines)
                    EXPECT_GE(apart(c.leader[1], c.leader[2], line[0], line[1]), 0.5 * z.text);
        }
    }
}

// No callout stands between a part and its dimension lines: over the plate whose holes and
// bore called out under the width line of the step and serial methods (nema17-plate), the
// plate whose counterbores did so below its width (featured-plate) and the gear whose bore did
// so under its serial widths, every callout text keeps out of the room from the measured points
// to each linear dimension's line.
TEST_F(LegibilityTest, CalloutsStandOutsideTheDimensions) {
    const std::filesystem::path source(MENSOR_SOURCE_DIR);
    struct Case {
        std::filesystem::path drawing;
        const char* method;
    } cases[] = {{source / "tests/corpus/mcad/nema17-plate.dxf", "1"},
                 {source / "tests/corpus/mcad/nema17-plate.dxf", "2"},
                 {source / "examples/featured-plate.dxf", "0"},
                 {source / "examples/featured-plate.dxf", "2"},
                 {source / "tests/corpus/mcad/involute-gear.dxf", "2"}};
    for (const Case& c : cases) {
        if (!std::filesystem::exists(c.drawing)) continue;
        SCOPED_TRACE(c.drawing.filename().string() + " Method=" + c.method);
        vexhost::DimensionOptions options;
        options.drawing = c.drawing.string();
        options.settings = {{"Method", c.method}};
        ASSERT_EQ(vexhost::RunDimensionCommand(options).exitCode, 0);
        const vex::Host& host = vex::TheHost();
        const drawingio::DimSizes z = drawingio::SizesOfHost(host);
        std::vector<Rect> rooms;
        std::vector<drawingio::DimGraphic> callouts;
        for (const vex::Dimension& d : host.Dimensions()) {
            if (IsCallout(d.kind)) {
                callouts.push_back(drawingio::GraphicOf(host, d, z));
                continue;
            }
            if (d.kind != vex::DimensionKind::Linear) continue;
            const DimLineData& l = d.line;
            if (std::fabs(l.angle) < 45.0) {
                const double y = l.y1 + l.offset;
                rooms.push_back({std::min(l.x1, l.x2), std::min({l.y1, l.y2, y}), std::max(l.x1, l.x2),
                                 std::max({l.y1, l.y2, y})});
            } else {
                const double x = l.x1 - l.offset;
                rooms.push_back({std::min({l.x1, l.x2, x}), std::min(l.y1, l.y2), std::max({l.x1, l.x2, x}),
                                 std::max(l.y1, l.y2)});
            }
        }
        ASSERT_FALSE(rooms.empty());
        ASSERT_FALSE(callouts.empty());
        for (const drawingio::DimGraphic& g : callouts) {
            SCOPED_TRACE(drawingio::Utf8FromWide(g.label.text));
            for (const Rect& r : rooms) EXPECT_FALSE(Overlap(LabelBox(g.label, z.text), r));
        }
    }
}

// A leader through a fan of ordinate extension lines reads worse than a longer one around it,
// and one running close along an extension line reads as that line: over the fan above
// example009's top view (axis-coordinate method) and the plate whose counterbore leader ran
// along its 60.0 ordinate's extension line, the callouts' leaders cross few of the dimensions'
// lines and run along none.
TEST_F(LegibilityTest, LeadersKeepOutOfFansOfExtensionLines) {
    const std::filesystem::path source(MENSOR_SOURCE_DIR);
    struct Case {
        std::filesystem::path drawing;
        int most;  // lines of dimensions crossed by all the callouts' leaders together
    } cases[] = {// 14 since the drawing's own angle and its dimensions' texts stand where CAD
                 // programs draw them, beside the views, and take a place a callout had
                 {source / "tests/corpus/openscad/example009.dxf", 14},
                 {source / "examples/featured-plate.dxf", 0}};
    const auto distance = [](drawingio::Vec2 p, drawingio::Vec2 a, drawingio::Vec2 b) {
        const double dx = b.x - a.x, dy = b.y - a.y, l2 = dx * dx + dy * dy;
        const double t = l2 > 0 ? std::clamp(((p.x - a.x) * dx + (p.y - a.y) * dy) / l2, 0.0, 1.0) : 0.0;
        return std::hypot(p.x - a.x - t * dx, p.y - a.y - t * dy);
    };
    for (const Case& c : cases) {
        if (!std::filesystem::exists(c.drawing)) continue;
        SCOPED_TRACE(c.drawing.filename().string());
        vexhost::DimensionOptions options;
        options.drawing = c.drawing.string();
        options.settings = {{"Method", "3"}, {"mIsNonDimHoleCenter", "0"}};
        ASSERT_EQ(vexhost::RunDimensionCommand(options).exitCode, 0);
        const vex::Host& host = vex::TheHost();
        const drawingio::DimSizes z = drawingio::SizesOfHost(host);
        std::vector<Seg> lines;
        std::vector<drawingio::DimGraphic> callouts;
        for (const drawingio::DimGraphic& g : drawingio::DimensionGraphics(host)) {
            if (IsCallout(g.kind)) callouts.push_back(g);
            else
                for (const auto& l : g.lines) lines.push_back({l[0], l[1]});
        }
        ASSERT_FALSE(lines.empty());
        ASSERT_FALSE(callouts.empty());
        int crossed = 0, along = 0;
        for (const drawingio::DimGraphic& g : callouts) {
            if (g.leader.size() < 2) continue;
            const drawingio::Vec2 a = g.leader[0], b = g.leader[1];
            const double length = std::hypot(b.x - a.x, b.y - a.y);
            if (length < 1e-9) continue;
            for (const Seg& l : lines) {
                const double t = Crossing(a, b, l.a, l.b);
                if (t >= 0.0) {
                    if (t * length > 0.05 * z.text) ++crossed;
                    continue;
                }
                const double ll = std::hypot(l.b.x - l.a.x, l.b.y - l.a.y);
                if (ll < 1e-9) continue;
                const double sine = std::fabs((b.x - a.x) * (l.b.y - l.a.y) - (b.y - a.y) * (l.b.x - l.a.x)) / (length * ll);
                const double apart = std::min({distance(a, l.a, l.b), distance(b, l.a, l.b), distance(l.a, a, b),
                                               distance(l.b, a, b)});
                if (sine < 0.5 && apart < 0.25 * z.text) ++along;
            }
        }
        std::printf("%-24s leaders across dimension lines: %d, along them: %d\n",
                    c.drawing.filename().string().c_str(), crossed, along);
        EXPECT_LE(crossed, c.most);
        EXPECT_EQ(along, 0);
    }
}

// A callout whose leader would cross the width's dimension line stands beyond another side
// where its leader crosses none: the gears' centre bore and example017's Ø204 disc.
TEST_F(LegibilityTest, LeadersCrossNoDimensionLineWhereAnotherSideIsFree) {
    const std::filesystem::path corpus = std::filesystem::path(MENSOR_SOURCE_DIR) / "tests" / "corpus";
    for (const char* name : {"mcad/gear-with-holes.dxf", "own/freecad-a3-gear.dxf",
                             "openscad-examples/example017-parts.dxf"}) {
        const std::filesystem::path drawing = corpus / name;
        if (!std::filesystem::exists(drawing)) continue;
        SCOPED_TRACE(name);
        vexhost::DimensionOptions options;
        options.drawing = drawing.string();
        options.complete = false;
        ASSERT_EQ(vexhost::RunDimensionCommand(options).exitCode, 0);
        const vex::Host& host = vex::TheHost();
        const drawingio::DimSizes z = drawingio::SizesOfHost(host);
        std::vector<Seg> lines;
        std::vector<drawingio::DimGraphic> callouts;
        for (const drawingio::DimGraphic& g : drawingio::DimensionGraphics(host)) {
            if (IsCallout(g.kind)) callouts.push_back(g);
            else if (g.kind == vex::DimensionKind::Linear)
                for (const auto& l : g.lines) lines.push_back({l[0], l[1]});
        }
        ASSERT_FALSE(lines.empty());
        ASSERT_FALSE(callouts.empty());
        int crossed = 0;
        for (const drawingio::DimGraphic& g : callouts) {
            if (g.leader.size() < 2) continue;
            const drawingio::Vec2 a = g.leader[0], b = g.leader[1];
            const double length = std::hypot(b.x - a.x, b.y - a.y);
            for (const Seg& l : lines) {
                const double t = Crossing(a, b, l.a, l.b);
                if (t >= 0.0 && t * length > 0.05 * z.text) ++crossed;
            }
        }
        EXPECT_EQ(crossed, 0);
    }
}

// The callouts of two circles about one centre do not stack on one side while the other side
// is empty: a washer's diameters, and a ring's, stand either side of the centre.
TEST_F(LegibilityTest, CalloutsOfOneCentreStandEitherSide) {
    const std::filesystem::path corpus = std::filesystem::path(MENSOR_SOURCE_DIR) / "tests" / "corpus";
    for (const char* name : {"mcad/washer-m10.dxf", "openscad/circle-small.dxf"}) {
        if (!std::filesystem::exists(corpus / name)) continue;
        SCOPED_TRACE(name);
        vexhost::DimensionOptions options;
        options.drawing = (corpus / name).string();
        ASSERT_EQ(vexhost::RunDimensionCommand(options).exitCode, 0);
        const vex::Host& host = vex::TheHost();
        std::vector<Seg> outline;
        std::vector<Circle> circles;
        Outline(host, outline, circles);
        ASSERT_EQ(circles.size(), 2u);
        ASSERT_LT(std::hypot(circles[0].c.x - circles[1].c.x, circles[0].c.y - circles[1].c.y), 1e-6);
        std::vector<double> sides;
        for (const drawingio::DimGraphic& g : drawingio::DimensionGraphics(host))
            if (IsCallout(g.kind)) sides.push_back(g.label.middle.x - circles[0].c.x);
        ASSERT_EQ(sides.size(), 2u);
        EXPECT_LT(sides[0] * sides[1], 0.0);
    }
}
