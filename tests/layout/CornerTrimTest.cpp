// Lines cut back to the chamfers and fillets lying on them: a few outlines a draughtsman
// knows, then the quick trim (ends off a line's box passed over) against the plain test of
// every end on every line, on random segments whose ends sit on the lines, at their ends, a
// hair off them and far away, with lines cut back at both ends by the same amount.
#include "layout/CornerTrim.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <random>
#include <vector>

namespace {

// Checks TrimToCorners in two ways. Hand-worked outlines give the expected first line directly,
// while random drawings are trimmed twice from equal copies, once by TrimToCorners and once by the
// slow reference PlainTrim, and must agree byte for byte. Both tests build their figures with the
// same small makers, which zero a figure before filling it. Since cuts build on earlier ones, the
// order of the figures is part of the input.
VexFigure Line(double x1, double y1, double x2, double y2, int kind = VEX_FIG_LINE) {
    VexFigure f{};
    f.kind = kind;
    f.u.line.x1 = x1;
    f.u.line.y1 = y1;
    f.u.line.x2 = x2;
    f.u.line.y2 = y2;
    return f;
}

VexFigure Fillet(double cx, double cy, double sx, double sy, double ex, double ey, double r) {
    VexFigure f{};
    f.kind = VEX_FIG_FILLET;
    f.u.arc = {cx, cy, sx, sy, ex, ey, r};
    return f;
}

// Every end tested against every line, each against what is left of the line.
void PlainTrim(std::vector<VexFigure>& figures) {
    // Ends are gathered in figure order before a line is cut, and that order can decide the
    // result. On a line from 0 to 10, ends 4 then 6 move the start to 4 and then to 6, leaving 6
    // to 10; ends 6 then 4 leave 0 to 4.
    std::vector<FigPoint> ends;
    for (const VexFigure& f : figures) {
        if (f.kind == VEX_FIG_CHAMFER) {
            ends.push_back({f.u.line.x1, f.u.line.y1});
            ends.push_back({f.u.line.x2, f.u.line.y2});
        } else if (f.kind == VEX_FIG_FILLET || f.kind == VEX_FIG_ARC) {
            ends.push_back({f.u.arc.sx, f.u.arc.sy});
            ends.push_back({f.u.arc.ex, f.u.arc.ey});
        }
    }
    if (ends.empty()) return;
    for (VexFigure& f : figures) {
        if (f.kind != VEX_FIG_LINE) continue;
        FigPoint a{f.u.line.x1, f.u.line.y1}, b{f.u.line.x2, f.u.line.y2};
        for (const FigPoint& p : ends) {
            // Measured afresh for each end, because an earlier cut may have shortened the line.
            // The break still reaches the write-back below, so cuts already made are kept.
            const double length = std::hypot(a.x - b.x, a.y - b.y);
            if (length < 1e-9) break;
            const double da = std::hypot(p.x - a.x, p.y - a.y), db = std::hypot(p.x - b.x, p.y - b.y);
            // An end lies on the line when its distances to both line ends add up to the length.
            // At (9, 0.1) on a line from 0 to 10 they give about 9.0006 + 1.0050, some 0.0055 too
            // much, so it is passed over. An end already at a or b cuts nothing, which also makes
            // a repeated end harmless.
            if (da < 1e-6 || db < 1e-6 || std::fabs(da + db - length) > 1e-6) continue;
            // The nearer end of the line moves to p; at equal distances the start moves.
            if (db < da) b = p;
            else a = p;
        }
        f.u.line.x1 = a.x;
        f.u.line.y1 = a.y;
        f.u.line.x2 = b.x;
        f.u.line.y2 = b.y;
    }
}

TEST(CornerTrimTest, LinesEndWhereTheirChamferOrFilletBegins) {
    struct Case {
        const char* what;
        std::vector<VexFigure> figures;
        VexFigure line;  // the first figure as it must come out
    };
    const Case cases[] = {
        {"bottom edge run on to the corner under an R2 fillet",
         {Line(0, 0, 10, 0), Fillet(8, 2, 8, 0, 10, 2, 2)},
         Line(0, 0, 8, 0)},
        {"left end cut back at a C1 chamfer",
         {Line(0, 0, 10, 0), Line(0, 1, 1, 0, VEX_FIG_CHAMFER)},
         Line(1, 0, 10, 0)},
        {"fillet ending at the line's own end leaves it",
         {Line(0, 0, 8, 0), Fillet(8, 2, 8, 0, 10, 2, 2)},
         Line(0, 0, 8, 0)},
        {"chamfer end 0.1 off the line leaves it",
         {Line(0, 0, 10, 0), Line(9, 0.1, 10, 1, VEX_FIG_CHAMFER)},
         Line(0, 0, 10, 0)},
        {"edge between two C1 chamfers cut back at both ends",
         {Line(0, 0, 10, 0), Line(0, 1, 1, 0, VEX_FIG_CHAMFER), Line(9, 0, 10, 1, VEX_FIG_CHAMFER)},
         Line(1, 0, 9, 0)},
        {"edge between two R2 fillets cut back at both ends",
         {Line(0, 0, 10, 0), Fillet(2, 2, 0, 2, 2, 0, 2), Fillet(8, 2, 8, 0, 10, 2, 2)},
         Line(2, 0, 8, 0)},
        {"sloping edge cut back at a fillet on it",
         {Line(0, 0, 30, 40), Fillet(13, 28, 18, 24, 23, 32, 5)},
         Line(0, 0, 18, 24)},
    };
    for (const Case& c : cases) {
        std::vector<VexFigure> figures = c.figures;
        TrimToCorners(figures);
        EXPECT_DOUBLE_EQ(figures[0].u.line.x1, c.line.u.line.x1) << c.what;
        EXPECT_DOUBLE_EQ(figures[0].u.line.y1, c.line.u.line.y1) << c.what;
        EXPECT_DOUBLE_EQ(figures[0].u.line.x2, c.line.u.line.x2) << c.what;
        EXPECT_DOUBLE_EQ(figures[0].u.line.y2, c.line.u.line.y2) << c.what;
    }
}

TEST(CornerTrimTest, QuickTrimCutsAsThePlainOneOnRandomSegments) {
    // The fixed seed repeats the same rounds on each run, so a reported round can be replayed.
    std::mt19937_64 random(20261218);
    std::uniform_real_distribution<double> unit(0.0, 1.0);
    for (int round = 0; round < 4000; ++round) {
        // The tolerances are absolute, so size matters: 1e-6 is a thousandth of the smallest
        // scale, while at the largest, coordinates reach about 5e6, where neighbouring doubles are
        // roughly 1e-9 apart.
        const double scale = round % 3 == 0 ? 1e-3 : round % 3 == 1 ? 10.0 : 1e5;
        const double ox = (unit(random) - 0.5) * scale * 100, oy = (unit(random) - 0.5) * scale * 100;
        std::vector<FigPoint> corners;
        const int lineCount = 1 + static_cast<int>(unit(random) * 4);
        std::vector<VexFigure> figures;
        for (int k = 0; k < lineCount; ++k) {
            const FigPoint a{ox + unit(random) * scale, oy + unit(random) * scale};
            FigPoint b{ox + unit(random) * scale, oy + unit(random) * scale};
            if (k % 2 == 1) b.y = a.y;  // an axis-parallel edge now and then
            figures.push_back(Line(a.x, a.y, b.x, b.y));
            corners.push_back(a);
            corners.push_back(b);
        }
        // From 0 to 7 corner figures; with none, the lines must come out unchanged.
        const int endCount = static_cast<int>(unit(random) * 8);
        for (int k = 0; k < endCount; ++k) {
            // Picks among the lines alone, as lineCount leaves out the corners appended below. The
            // reference is last read on the next line, before push_back can move the storage.
            const VexFigure& on = figures[static_cast<size_t>(unit(random) * lineCount)];
            const FigPoint a{on.u.line.x1, on.u.line.y1}, b{on.u.line.x2, on.u.line.y2};
            const double t = unit(random);
            const double dx = b.x - a.x, dy = b.y - a.y, len = std::hypot(dx, dy);
            const double nx = len > 0 ? -dy / len : 0, ny = len > 0 ? dx / len : 0;
            // s is a fraction of the line's length, but off is a true distance, since the normal
            // has unit length, or is zero for a line without length.
            auto along = [&](double s, double off) { return FigPoint{a.x + s * dx + off * nx, a.y + s * dy + off * ny}; };
            auto endPoint = [&](int how) -> FigPoint {
                switch (how) {
                case 0: return along(t, 0.0);                        // on the line
                case 1: return along(t, (unit(random) - 0.5) * 4e-6);  // a hair off it
                case 2: return corners[static_cast<size_t>(unit(random) * corners.size())];  // an end
                case 3: return along(t * 3 - 1, 0.0);                  // on its run beyond the ends
                case 4: return along(0.5, 0.0);                       // its middle
                default: return {ox + unit(random) * scale, oy + unit(random) * scale};  // anywhere
                }
            };
            const FigPoint s = endPoint(static_cast<int>(unit(random) * 6));
            FigPoint e = endPoint(static_cast<int>(unit(random) * 6));
            if (k % 3 == 0) e = along(1.0 - t, 0.0);  // the same cut at the other end
            if (unit(random) < 0.5) figures.push_back(Line(s.x, s.y, e.x, e.y, VEX_FIG_CHAMFER));
            else figures.push_back(Fillet(s.x, s.y, s.x, s.y, e.x, e.y, 1.0));
        }
        std::vector<VexFigure> quick = figures, plain = figures;
        TrimToCorners(quick);
        PlainTrim(plain);
        // Comparing whole figures also shows that chamfers and fillets come through unaltered, and
        // allows no rounding difference in the cut lines.
        for (size_t i = 0; i < figures.size(); ++i)
            ASSERT_EQ(std::memcmp(&quick[i], &plain[i], sizeof(VexFigure)), 0) << "round " << round << " figure " << i;
    }
}

}  // namespace
