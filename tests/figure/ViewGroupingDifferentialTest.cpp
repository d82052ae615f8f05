// The indexed grouping of picked segments into views against the plain loop over the insertion
// rules (every segment tested against every view so far), on a few thousand random picks of
// outlines that share edges and corners, nest, cross as plus signs and chain into each other,
// with holes, free circles, lone lines, centre lines and segments without extent among them.
// Both must give the same views in the same order with the same boxes and segments.
#include "FigureTestSupport.h"
#include "figure/VxStFigArea.h"
#include "support/HostFixture.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <random>
#include <vector>

namespace {

// ---- the plain loop, as the rules state it ----

ExtentBox Rounded(const VxStFigAreaNode& n) {
    const auto round = [](double v) {
        return v > 0.0 ? std::trunc(v * 1000000.0 + 0.5) / 1000000.0
                       : std::trunc(v * 1000000.0 - 0.5) / 1000000.0;
    };
    return {round(n.mBox[0].x), round(n.mBox[0].y), round(n.mBox[3].x), round(n.mBox[3].y)};
}

bool Overlap(const ExtentBox& a, const ExtentBox& b) {
    return a.minX <= b.maxX && b.minX <= a.maxX && a.minY <= b.maxY && b.minY <= a.maxY;
}

void AppendIds(VxStFigAreaNode& to, const VxStFigAreaNode& from) {
    to.mSegmentIds.insert(to.mSegmentIds.end(), from.mSegmentIds.begin(), from.mSegmentIds.end());
    to.mOwnerIds.insert(to.mOwnerIds.end(), from.mOwnerIds.begin(), from.mOwnerIds.end());
}

// A corner of either box inside the other.
bool Touch(const ExtentBox& a, const ExtentBox& b) {
    const auto in = [](double x, double y, const ExtentBox& c) {
        return c.minX <= x && x <= c.maxX && c.minY <= y && y <= c.maxY;
    };
    const auto anyIn = [&](const ExtentBox& k, const ExtentBox& c) {
        return in(k.minX, k.minY, c) || in(k.maxX, k.minY, c) || in(k.minX, k.maxY, c) ||
               in(k.maxX, k.maxY, c);
    };
    return anyIn(b, a) || anyIn(a, b);
}

void PlainInsertCentreLine(VxStFigAreaStack& stack, std::unique_ptr<VxStFigAreaNode> node) {
    const ExtentBox own = Rounded(*node);
    for (const auto& s : stack.mNodes)
        if (Touch(own, Rounded(*s))) return;
    for (const auto& s : stack.mNodes) {
        if (!s->mOnlyCentreLines && Overlap(own, Rounded(*s))) {
            AppendIds(*s, *node);
            return;
        }
    }
    node->mOnlyCentreLines = true;
    stack.mNodes.push_front(std::move(node));
}

// The loop over the insertion rules, each walking the whole list.
void PlainGroupIntoViews(VxStFigAreaStack& stack, const std::vector<HostIdPair>& pairs) {
    for (const HostIdPair& pair : pairs) {
        ExtentBox box;
        const bool outline = SegmentExtent(pair, box);
        const ExtentBox initial;
        const bool nothing = SameCoord(box.minX, initial.minX) && SameCoord(box.minY, initial.minY) &&
                             SameCoord(box.maxX, initial.maxX) && SameCoord(box.maxY, initial.maxY);
        if (!outline && nothing) continue;
        auto node = std::make_unique<VxStFigAreaNode>(box, pair);
        const bool centreLine = VexSgmGetType(pair.id) == 0 && VexSgmHasAttribute(pair.id, 0) <= 0 &&
                                VexSgmHasAttribute(pair.id, 5) > 0;
        if (outline)
            InsertOutlineArea(stack, std::move(node));
        else if (centreLine)
            PlainInsertCentreLine(stack, std::move(node));
        else
            InsertOtherArea(stack, std::move(node));
    }
}

// ---- random picks ----

class ViewGroupingDifferential : public HostTest {
protected:
    std::mt19937 rng_{181226};
    int Pick(int n) { return std::uniform_int_distribution<int>(0, n - 1)(rng_); }
    // Coarse positions, so that boxes share edges and corners, with nudges that the rounding
    // to six decimals keeps or removes.
    double At() {
        static const double nudges[] = {0.0, 0.0, 0.0, 4e-7, -4e-7, 6e-7, 2e-6};
        return 5.0 * Pick(12) + nudges[Pick(7)];
    }
    vex::SegmentSpec Random() {
        double x0 = At(), y0 = At();
        double x1 = x0 + 5.0 * (1 + Pick(4)) + (Pick(5) == 0 ? 4e-7 : 0.0);
        double y1 = y0 + 5.0 * (1 + Pick(4));
        vex::SegmentSpec s;
        switch (Pick(9)) {
        case 0:
        case 1:
        case 2:  // an outline
            s.closed = true;
            s.elements = {vex::LineFigure({x0, y0}, {x1, y0}), vex::LineFigure({x1, y0}, {x1, y1}),
                          vex::LineFigure({x1, y1}, {x0, y1}), vex::LineFigure({x0, y1}, {x0, y0})};
            break;
        case 3:  // a hole
            s.attributes = {vex::kHoleAttribute};
            s.elements = {vex::CircleFigure({x0, y0}, 1.0 + Pick(6))};
            break;
        case 4:  // a free circle
            s.elements = {vex::CircleFigure({x0, y0}, 1.0 + Pick(6))};
            break;
        case 5:  // a lone line
            s.elements = {vex::LineFigure({x0, y0}, Pick(2) ? vex::Point{x1, y0} : vex::Point{x1, y1})};
            break;
        case 6:
        case 7:  // a centre line, often drawn past where outlines end
            s.attributes = {vex::kCentreLineAttribute};
            s.elements = {Pick(2) ? vex::LineFigure({x0 - 3, y0}, {x1 + 3, y0})
                                  : vex::LineFigure({x0, y0 - 3}, {x0, y1 + 3})};
            break;
        default:  // no extent: another segment type, only a fillet, or nothing at all
            if (Pick(3) == 0) s.type = 4, s.elements = {vex::LineFigure({x0, y0}, {x1, y1})};
            else if (Pick(2) == 0) s.elements = {vex::FilletFigure({x0, y0}, {x0 + 1, y0}, {x0, y0 + 1}, false)};
            break;
        }
        return s;
    }
};

void ExpectSameViews(const VxStFigAreaStack& fast, const VxStFigAreaStack& plain) {
    ASSERT_EQ(fast.mNodes.size(), plain.mNodes.size());
    auto p = plain.mNodes.begin();
    for (const auto& f : fast.mNodes) {
        const VxStFigAreaNode& q = **p++;
        for (int k = 0; k < 4; ++k) {
            EXPECT_EQ(f->mBox[k].x, q.mBox[k].x);
            EXPECT_EQ(f->mBox[k].y, q.mBox[k].y);
        }
        EXPECT_EQ(f->mSegmentIds, q.mSegmentIds);
        EXPECT_EQ(f->mOwnerIds, q.mOwnerIds);
        EXPECT_EQ(f->mOnlyCentreLines, q.mOnlyCentreLines);
    }
}

TEST_F(ViewGroupingDifferential, IndexedGroupingMatchesThePlainLoop) {
    for (int drawing = 0; drawing < 3000; ++drawing) {
        SCOPED_TRACE(testing::Message() << "drawing " << drawing);
        vex::ResetHost();
        host().SetCallLog(false);
        std::vector<HostIdPair> pairs;
        const int segments = 1 + Pick(drawing % 10 == 0 ? 120 : 25);
        for (int k = 0; k < segments; ++k) {
            vex::SegmentSpec spec = Random();
            pairs.push_back(HostIdPair{spec.owner, host().AddSegment(spec)});
        }
        VxStFigAreaStack fast, plain;
        GroupIntoViews(fast, pairs.data(), static_cast<int32_t>(pairs.size()));
        PlainGroupIntoViews(plain, pairs);
        ExpectSameViews(fast, plain);
        if (HasFailure()) return;
    }
}

}  // namespace
