// The host's look-up tables and kept extents against the plain ways of doing the same: the id
// table against a map, the area search against extents taken afresh on every search, an arc's
// extent against its quarter points worked out each time, and hole records against their holes.
#include "IdTable.h"
#include "VexHost.h"

#include <gtest/gtest.h>

#include <cmath>
#include <map>
#include <numbers>
#include <optional>
#include <random>
#include <set>
#include <string>
#include <vector>

using namespace vex;

namespace {

struct Item {
    int32_t value = 0;
    std::vector<int32_t> held;  // what an erased item must give back
};

// Random filings, look-ups and erasures, with ids in sequence, with gaps, far off and negative.
TEST(HostIndex, IdTableAnswersAsAMapDoes) {
    std::mt19937 rng(11);
    IdTable<Item> table;
    std::map<int32_t, int32_t> reference;
    std::vector<int32_t> used;
    int32_t next = 1;
    const auto anId = [&]() -> int32_t {
        switch (rng() % 6) {
        case 0: return -static_cast<int32_t>(rng() % 50);
        case 1: return static_cast<int32_t>(1000000 + rng() % 1000000);
        case 2: return used.empty() ? next : used[rng() % used.size()];
        default: return next += 1 + static_cast<int32_t>(rng() % 3);
        }
    };
    for (int step = 0; step < 20000; ++step) {
        const int32_t id = anId();
        switch (rng() % 4) {
        case 0:
        case 1: {
            const int32_t value = static_cast<int32_t>(rng());
            Item& item = table[id];
            if (reference.count(id) == 0) {
                EXPECT_EQ(item.value, 0) << id;
                EXPECT_TRUE(item.held.empty()) << id;
            }
            item.value = value;
            item.held.assign(1 + rng() % 3, value);
            reference[id] = value;
            used.push_back(id);
            break;
        }
        case 2:
            EXPECT_EQ(table.Erase(id), reference.erase(id) > 0) << id;
            break;
        default: {
            const Item* found = table.Find(id);
            const auto it = reference.find(id);
            ASSERT_EQ(found != nullptr, it != reference.end()) << id;
            if (found) {
                EXPECT_EQ(found->value, it->second) << id;
            }
            break;
        }
        }
        ASSERT_EQ(table.Size(), reference.size());
    }
    for (const auto& [id, value] : reference) {
        ASSERT_NE(table.Find(id), nullptr) << id;
        EXPECT_EQ(table.At(id).value, value);
    }
    EXPECT_THROW(table.At(-1000), std::out_of_range);
}

// An arc's extent reaches the quarter points its sweep holds, each taken afresh.
std::optional<Box> PlainExtent(const std::vector<VexFigure>& figures) {
    std::optional<Box> box;
    const auto extend = [&](double x, double y) {
        if (!box) {
            box = Box{x, y, x, y};
            return;
        }
        box->minX = std::min(box->minX, x);
        box->minY = std::min(box->minY, y);
        box->maxX = std::max(box->maxX, x);
        box->maxY = std::max(box->maxY, y);
    };
    const double turn = 2.0 * std::numbers::pi;
    const auto normalised = [&](double a) {
        a = std::fmod(a, turn);
        return a < 0.0 ? a + turn : a;
    };
    for (const VexFigure& f : figures) {
        if (f.kind == VEX_FIG_LINE) {
            extend(f.u.line.x1, f.u.line.y1);
            extend(f.u.line.x2, f.u.line.y2);
        } else if (f.kind == VEX_FIG_CIRCLE) {
            extend(f.u.circle.cx - f.u.circle.r, f.u.circle.cy - f.u.circle.r);
            extend(f.u.circle.cx + f.u.circle.r, f.u.circle.cy + f.u.circle.r);
        } else {
            const auto& a = f.u.arc;
            extend(a.sx, a.sy);
            extend(a.ex, a.ey);
            double s = std::atan2(a.sy - a.cy, a.sx - a.cx);
            double e = std::atan2(a.ey - a.cy, a.ex - a.cx);
            if (f.direction == VEX_ARC_CLOCKWISE) std::swap(s, e);
            double sweep = normalised(e - s);
            if (sweep < 1e-12) sweep = turn;
            for (int q = 0; q < 4; ++q) {
                const double ang = q * std::numbers::pi / 2.0;
                const double rel = normalised(ang - s);
                if (rel <= sweep + 1e-9 || rel >= turn - 1e-9)
                    extend(a.cx + a.r * std::cos(ang), a.cy + a.r * std::sin(ang));
            }
        }
    }
    return box;
}

struct Visit {
    int32_t segment;
    const VexFigure* figure;
};
int32_t Collect(int32_t, int32_t segment, const VexFigure* figure, void* context) {
    static_cast<std::vector<Visit>*>(context)->push_back({segment, figure});
    return 1;
}

bool Meets(const Box& b, const double (&area)[4]) {
    return b.minX <= area[2] && area[0] <= b.maxX && b.minY <= area[3] && area[1] <= b.maxY;
}

// Random parts of lines, circles, arcs and fillets of any sweep and direction, some losing
// elements after they were drawn (before the first search and between searches), some dimension
// segments among them: every search hands over exactly the elements of the part segments whose
// extent, taken afresh, meets the area, in the drawing's order.
TEST(HostIndex, AreaSearchAgreesWithExtentsTakenAfresh) {
    ResetHost();
    Host& host = TheHost();
    std::mt19937 rng(5);
    std::uniform_real_distribution<double> place(-100.0, 100.0), size(0.5, 20.0),
        angle(-7.0, 7.0);
    std::vector<int32_t> parts;
    std::vector<std::vector<VexFigure>> drawn;
    for (int s = 0; s < 400; ++s) {
        if (s % 25 == 0) VexSgmCreateSegment(1, 0);
        SegmentSpec spec;
        const int n = 1 + static_cast<int>(rng() % 4);
        for (int i = 0; i < n; ++i) {
            const Point c{place(rng), place(rng)};
            const double r = size(rng), a1 = angle(rng);
            const double a2 = rng() % 5 == 0 ? a1 : angle(rng);  // some a full turn
            const Point from{c.x + r * std::cos(a1), c.y + r * std::sin(a1)};
            const Point to{c.x + r * std::cos(a2), c.y + r * std::sin(a2)};
            switch (rng() % 4) {
            case 0: spec.elements.push_back(LineFigure(from, to)); break;
            case 1: spec.elements.push_back(CircleFigure(c, r)); break;
            case 2: spec.elements.push_back(ArcFigure(c, from, to, rng() % 2 == 0)); break;
            default: spec.elements.push_back(FilletFigure(c, from, to, rng() % 2 == 0)); break;
            }
        }
        parts.push_back(host.AddSegment(spec));
        drawn.push_back(spec.elements);
    }
    const auto dropSome = [&](int every) {
        for (size_t p = 0; p < parts.size(); p += every) {
            const auto& elements = host.FindSegment(parts[p])->elements;
            if (elements.size() < 2) continue;
            const size_t at = rng() % elements.size();
            ASSERT_EQ(VexElmDeleteElement(elements[at]), 0);
            drawn[p].erase(drawn[p].begin() + static_cast<long>(at));
        }
    };
    dropSome(7);
    for (int round = 0; round < 3; ++round) {
        for (size_t p = 0; p < parts.size(); ++p) {
            const auto kept = host.SegmentExtentOf(parts[p]);
            const auto plain = PlainExtent(drawn[p]);
            ASSERT_EQ(kept.has_value(), plain.has_value());
            EXPECT_EQ(kept->minX, plain->minX) << p;
            EXPECT_EQ(kept->minY, plain->minY) << p;
            EXPECT_EQ(kept->maxX, plain->maxX) << p;
            EXPECT_EQ(kept->maxY, plain->maxY) << p;
        }
        for (int search = 0; search < 200; ++search) {
            const double x = place(rng), y = place(rng);
            const double area[4] = {x, y, x + size(rng) * 3.0, y + size(rng) * 3.0};
            std::vector<Visit> seen;
            const int32_t handed = VexSgmSearchArea(area, Collect, &seen);
            std::vector<int32_t> expected;
            for (size_t p = 0; p < parts.size(); ++p) {
                const auto box = PlainExtent(drawn[p]);
                if (!box || !Meets(*box, area)) continue;
                for (size_t e = 0; e < drawn[p].size(); ++e) expected.push_back(parts[p]);
            }
            ASSERT_EQ(handed, static_cast<int32_t>(expected.size()));
            ASSERT_EQ(seen.size(), expected.size());
            for (size_t i = 0; i < seen.size(); ++i) EXPECT_EQ(seen[i].segment, expected[i]) << i;
        }
        dropSome(3 + round);
    }
}

// Records read several at once and released in any order keep their own text and steps; a
// record read after a longer one was released shows exactly its own text; a record released
// twice, or one the host never handed out, changes nothing.
TEST(HostIndex, HoleRecordsReleasedInAnyOrderKeepTheirOwnContents) {
    ResetHost();
    Host& host = TheHost();
    const std::wstring longText(200, L'x');
    const int32_t a = host.AddHole({0, longText, {{101, 6.6}, {401, 5.0}}, {}, ""});
    const int32_t b = host.AddHole({1, L"M6", {}, {}, ""});
    const int32_t c = host.AddHole({0, L"Ø3", {{101, 3.0}}, {}, ""});
    std::mt19937 rng(3);
    const std::vector<int32_t> holes = {a, b, c};
    std::vector<std::pair<int32_t, HoleData>> open;
    for (int step = 0; step < 3000; ++step) {
        if (open.size() < 4 && (open.empty() || rng() % 2 == 0)) {
            const int32_t hole = holes[rng() % holes.size()];
            HoleData record{};
            ASSERT_EQ(VexHolGetHoleData(hole, &record), 0);
            open.emplace_back(hole, record);
        } else {
            const size_t at = rng() % open.size();
            HoleData copy = open[at].second;
            VexHoleFreeHoleData(&open[at].second);
            EXPECT_EQ(open[at].second.hostBlock, 0);
            VexHoleFreeHoleData(&open[at].second);  // released already: nothing happens
            copy.text = nullptr;
            copy.machining = nullptr;
            VexHoleFreeHoleData(&copy);  // the same block again through a copy: nothing either
            open.erase(open.begin() + static_cast<long>(at));
        }
        ASSERT_EQ(host.OutstandingBlocks(), static_cast<int32_t>(open.size()));
        std::set<int32_t> blocks;
        for (const auto& [hole, record] : open) {
            const Hole& h = *host.FindHole(hole);
            EXPECT_TRUE(blocks.insert(record.hostBlock).second);
            ASSERT_NE(record.text, nullptr);
            EXPECT_EQ(std::wstring(record.text), h.text);
            EXPECT_EQ(record.status, h.status);
            ASSERT_EQ(record.machiningCount, static_cast<int32_t>(h.steps.size()));
            EXPECT_EQ(record.machining == nullptr, h.steps.empty());
            for (size_t s = 0; s < h.steps.size(); ++s) {
                EXPECT_EQ(record.machining[s].code, h.steps[s].code);
                EXPECT_EQ(record.machining[s].diameter, h.steps[s].diameter);
                EXPECT_EQ(record.machining[s].hostReserved[0], 0);
            }
        }
    }
    for (auto& [hole, record] : open) VexHoleFreeHoleData(&record);
    EXPECT_EQ(host.OutstandingBlocks(), 0);
}

}  // namespace
