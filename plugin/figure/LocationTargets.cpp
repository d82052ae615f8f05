// Collecting the centres to locate. A hole's record is read once for its text and its codes; its
// centre and radius are those of the largest circle that draws it. Free circles are read from
// the contour segments; circles about one centre (a ring's two edges) are one target.
#include "figure/LocationTargets.h"

#include "figure/HoleCollection.h"
#include "layout/MadeDims.h"
#include "settings/DimSettings.h"
#include "VexLib.h"

#include <algorithm>
#include <map>
#include <utility>

namespace {

constexpr int32_t kHoleAttribute = 0;
constexpr int32_t kCentreLineAttribute = 5;

// Reads a hole's text and the decimals its machining codes call for; the record goes back to
// the host at once.
struct HoleFacts {
    bool read = false;
    std::wstring text;
    int32_t decimals = -1;  // none of its codes lies in a range
};

HoleFacts ReadHoleFacts(int32_t holeId, const int32_t decimalByCode[10]) {
    HoleFacts facts;
    HoleData data{};
    if (VexHolGetHoleData(holeId, &data) == -1) {
        VexHoleFreeHoleData(&data);
        return facts;
    }
    facts.read = true;
    if (data.text) facts.text = data.text;
    for (int32_t i = 0; data.machining && i < data.machiningCount; ++i) {
        const int32_t range = MachiningCodeRange(data.machining[i].code);
        if (range >= 0) facts.decimals = std::max(facts.decimals, decimalByCode[range]);
    }
    VexHoleFreeHoleData(&data);
    return facts;
}

// The largest circle of a segment's elements, or none.
bool LargestCircle(int32_t segment, int32_t owner, LocationTarget& target) {
    bool found = false;
    for (int32_t e = VexSgmGetHeadElementId(segment); e != -1; e = VexElmGetNextElementId(e)) {
        VexFigure f{};
        if (VexFigGetFigure(HostIdPair{owner, e}, &f) != 0 || f.kind != VEX_FIG_CIRCLE) continue;
        if (found && f.u.circle.r <= target.radius) continue;
        found = true;
        target.centre = {f.u.circle.cx, f.u.circle.cy};
        target.radius = f.u.circle.r;
        target.elementId = e;
        target.ownerId = owner;
    }
    return found;
}

std::wstring CircleSize(double radius) {
    return L"\u00D8" + ShownValue(2.0 * radius, gDimSettings.m_DecimalPlace);
}

bool IsRoundOutline(const VxStFigDimCoord& coord, int32_t element, int32_t owner) {
    const RoundOutlineRecord& r = coord.mRoundOutline;
    return r.present && r.elementId == element && r.ownerId == owner;
}

// Circles about one centre are one target: the largest draws it, the sizes read smallest first.
struct Gathered {
    LocationTarget target;
    std::vector<std::pair<double, std::wstring>> sizes;  // radius, size text
};

}  // namespace

std::vector<LocationTarget> CollectLocationTargets(const VxStFigAreaNode& view,
                                                   const VxStFigDimCoord& coord,
                                                   const int32_t decimalByCode[10]) {
    std::vector<Gathered> gathered;
    // By centre, rounded to the coordinate tolerance's grid; neighbours are looked at too.
    std::map<std::pair<long long, long long>, size_t> byCentre;
    auto cell = [](FigPoint p) {
        return std::make_pair(static_cast<long long>(std::floor(p.x / (4 * kCoordTolerance))),
                              static_cast<long long>(std::floor(p.y / (4 * kCoordTolerance))));
    };
    auto offer = [&](const LocationTarget& t) {
        const auto c = cell(t.centre);
        for (long long dx = -1; dx <= 1; ++dx)
            for (long long dy = -1; dy <= 1; ++dy) {
                auto at = byCentre.find({c.first + dx, c.second + dy});
                if (at == byCentre.end()) continue;
                Gathered& g = gathered[at->second];
                if (!SameCoord(g.target.centre.x, t.centre.x) || !SameCoord(g.target.centre.y, t.centre.y))
                    continue;
                g.sizes.emplace_back(t.radius, t.size);
                if (t.radius > g.target.radius || (t.hole && !g.target.hole)) {
                    const bool hole = g.target.hole || t.hole;
                    const int32_t decimals = std::max(g.target.decimals, t.decimals);
                    g.target = t;
                    g.target.hole = hole;
                    g.target.decimals = decimals;
                } else {
                    g.target.hole = g.target.hole || t.hole;
                    g.target.decimals = std::max(g.target.decimals, t.decimals);
                }
                return;
            }
        byCentre.emplace(c, gathered.size());
        gathered.push_back(Gathered{t, {{t.radius, t.size}}});
    };

    for (size_t i = 0; i < view.mSegmentIds.size() && i < view.mOwnerIds.size(); ++i) {
        const int32_t s = static_cast<int32_t>(view.mSegmentIds[i]);
        const int32_t o = static_cast<int32_t>(view.mOwnerIds[i]);
        if (VexSgmGetType(s) != 0 || VexSgmHasAttribute(s, kCentreLineAttribute) > 0) continue;
        if (VexSgmHasAttribute(s, kHoleAttribute) > 0) {
            LocationTarget t;
            if (!LargestCircle(s, o, t)) continue;
            t.hole = true;
            const int32_t holeId = VexHolGetHoleId(HostIdPair{o, s});
            const HoleFacts facts = holeId == -1 ? HoleFacts{} : ReadHoleFacts(holeId, decimalByCode);
            t.size = facts.read && !facts.text.empty() ? facts.text : CircleSize(t.radius);
            t.decimals = facts.decimals >= 0 ? facts.decimals : gDimSettings.m_DecimalPlace;
            offer(t);
            continue;
        }
        for (int32_t e = VexSgmGetHeadElementId(s); e != -1; e = VexElmGetNextElementId(e)) {
            VexFigure f{};
            if (VexFigGetFigure(HostIdPair{o, e}, &f) != 0 || f.kind != VEX_FIG_CIRCLE) continue;
            if (IsRoundOutline(coord, e, o)) continue;
            LocationTarget t;
            t.centre = {f.u.circle.cx, f.u.circle.cy};
            t.radius = f.u.circle.r;
            t.elementId = e;
            t.ownerId = o;
            t.size = CircleSize(t.radius);
            t.decimals = gDimSettings.m_DecimalPlace;
            offer(t);
        }
    }

    std::vector<LocationTarget> out;
    out.reserve(gathered.size());
    for (Gathered& g : gathered) {
        if (g.sizes.size() > 1) {
            std::stable_sort(g.sizes.begin(), g.sizes.end(),
                             [](const auto& a, const auto& b) { return a.first < b.first; });
            std::wstring size;
            for (const auto& [r, text] : g.sizes) {
                (void)r;
                if (!size.empty() && size.find(text) != std::wstring::npos) continue;
                if (!size.empty()) size += L" / ";
                size += text;
            }
            g.target.size = size;
        }
        out.push_back(std::move(g.target));
    }
    return out;
}
