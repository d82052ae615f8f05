// Hole callouts: one host hole dimension per group of holes of the same kind, a leader from the
// largest circle of one hole to a free text position. While the dimension is made, every hole
// of the group carries the marker "_DORVAN" in its text, which tells the host which holes the
// callout stands for; the marker comes off again right after.
//
// Every hole record read from the host is released with VexHoleFreeHoleData, on every path.
// A text written back through VexHolAmendHoleData is the pass's own buffer (the host copies
// it); the host's own text pointer is put back into the record before the record is released,
// so the host frees exactly what it handed out and the pass frees what it made.
#include "features/FeatureDims.h"
#include "features/FeatureSlots.h"

#include "layout/LayerRule.h"
#include "layout/LinearDims.h"
#include "settings/DimSettings.h"
#include "VexLib.h"

#include <cmath>
#include <string>
#include <utility>

namespace {

constexpr wchar_t kHoleMarker[] = L"_DORVAN";
constexpr double kHoleLeaderAngle = 50.0;
constexpr double kCircleTolerance = 0.1;
constexpr int32_t kHoleDimType = 30;
constexpr int32_t kHoleSegmentCapacity = 20;

// A hole record that is released when it goes out of scope, whether the read worked or not.
class HoleRecord {
public:
    explicit HoleRecord(int32_t holeId) : ok_(VexHolGetHoleData(holeId, &data_) != -1) {}
    ~HoleRecord() { VexHoleFreeHoleData(&data_); }
    HoleRecord(const HoleRecord&) = delete;
    HoleRecord& operator=(const HoleRecord&) = delete;

    bool ok() const { return ok_; }
    HoleData& data() { return data_; }
    std::wstring Text() const { return data_.text ? std::wstring(data_.text) : std::wstring(); }

private:
    HoleData data_{};
    bool ok_ = false;
};

bool EndsWithMarker(const std::wstring& text) {
    constexpr size_t length = std::size(kHoleMarker) - 1;
    return text.size() >= length && text.compare(text.size() - length, length, kHoleMarker) == 0;
}

// Writes the record back with its text replaced by newText, then restores the host's pointer.
bool AmendWithText(int32_t holeId, HoleRecord& record, std::wstring& newText) {
    wchar_t* hostText = record.data().text;
    record.data().text = newText.data();
    const bool ok = VexHolAmendHoleData(holeId, &record.data()) != -1;
    record.data().text = hostText;
    return ok;
}

// Reads every hole of the group, rewrites its text in place with edit and writes it back. One
// buffer serves every hole of the group.
template <typename Edit>
bool RewriteHoleTexts(const VxStFigHoleNode& group, Edit edit) {
    std::wstring text;
    for (uint32_t id : group.mHoleIds) {
        const int32_t holeId = static_cast<int32_t>(id);
        HoleRecord record(holeId);
        if (!record.ok()) return false;
        if (record.data().text) text.assign(record.data().text);
        else text.clear();
        edit(text);
        if (!AmendWithText(holeId, record, text)) return false;
    }
    return true;
}

std::vector<double> SortedStepRadii(const HoleData& data) {
    std::vector<double> radii;
    for (int32_t s = 0; s < data.machiningCount && data.machining; ++s)
        radii.push_back(data.machining[s].diameter * 0.5);
    for (size_t i = 0; i + 1 < radii.size(); ++i)
        for (size_t j = i; j < radii.size(); ++j)
            if (radii[j] < radii[i]) std::swap(radii[i], radii[j]);
    return radii;
}

bool InsideBox(const VxStFigDimPosition& frame, FigPoint p) {
    return p.x >= frame.MinX() && p.x <= frame.MaxX() && p.y >= frame.MinY() &&
           p.y <= frame.MaxY();
}

// The hole text the callout shows: the group's count and the first hole's text.
std::wstring HoleCalloutText(const VxStFigHoleNode& group) {
    std::wstring text;
    if (!group.mHoleIds.empty()) {
        HoleRecord record(static_cast<int32_t>(group.mHoleIds.front()));
        if (record.ok()) text = record.Text();
    }
    if (group.mHoleIds.size() > 1) text = std::to_wstring(group.mHoleIds.size()) + L"-" + text;
    return text;
}

void RecordHoleCallout(const VxStFigHoleNode& group, int32_t dimension, int32_t segment,
                       const DimHoleData& data, FigPoint centre, double r, bool slotFound) {
    if (!gMadeDims) return;
    MadeCallout made;
    made.kind = CalloutKind::Hole;
    made.dimension = dimension;
    made.segment = segment;
    made.hole = data;
    made.count = group.mHoleIds.size();
    made.text = HoleCalloutText(group);
    made.holeCentre = centre;
    made.holeRadius = r;
    made.holeGroup = &group;
    made.slotFound = slotFound;
    RecordCallout(made);
}

}  // namespace

bool AddHoleMarker(const VxStFigHoleNode& group) {
    return RewriteHoleTexts(group, [](std::wstring& text) {
        if (text.find(kHoleMarker) == std::wstring::npos) text += kHoleMarker;
    });
}

bool RemoveHoleMarker(const VxStFigHoleNode& group) {
    return RewriteHoleTexts(group, [](std::wstring& text) {
        if (EndsWithMarker(text)) text.resize(text.size() - (std::size(kHoleMarker) - 1));
    });
}

HoleCircle FindHoleCircle(int32_t holeId) {
    HoleCircle circle;
    double largest = 0.0;
    {
        HoleRecord record(holeId);
        if (!record.ok() || record.data().status != 0) return circle;
        const std::vector<double> radii = SortedStepRadii(record.data());
        if (radii.empty()) return circle;
        largest = radii.back();
    }

    HostIdPair pairs[kHoleSegmentCapacity] = {};
    const int32_t n = VexHolGetHoleSegmentId(holeId, pairs, kHoleSegmentCapacity);
    if (n == -1) return circle;
    const int32_t count = n < kHoleSegmentCapacity ? n : kHoleSegmentCapacity;
    for (int32_t p = 0; p < count; ++p) {
        for (int32_t e = VexSgmGetHeadElementId(pairs[p].id); e != -1;
             e = VexElmGetNextElementId(e)) {
            VexFigure figure{};
            if (VexFigGetFigure(HostIdPair{pairs[p].ownerId, e}, &figure) != 0) continue;
            if (figure.kind == VEX_FIG_CIRCLE &&
                std::fabs(largest - figure.u.circle.r) < kCircleTolerance) {
                circle.found = true;
                circle.ownerId = pairs[p].ownerId;
                circle.elementId = e;
                return circle;
            }
        }
    }
    return circle;
}

int32_t HoleDims(VxStFigHoleStack& holes, VxStFigDimPosition& frame) {
    int32_t last = 0;
    for (const auto& group : holes.mNodes) {
        SlotChoice choice = PlaceLeaderText(frame, group->mCenterX, group->mCenterY,
                                            gDimSettings.m_HoleDim_Arrange, kHoleLeaderAngle);
        const bool slotFound = choice.found;
        if (!choice.found) {
            // With the texts arranged at the end every group gets its callout all the same.
            if (!ArrangingRecord() || group->mCenterX.empty() || group->mCenterY.empty()) continue;
            choice.found = true;
            choice.member = 0;
            choice.position = WaitingPlace(frame, {group->mCenterX[0], group->mCenterY[0]});
        }
        AddHoleMarker(*group);

        const size_t i = static_cast<size_t>(choice.member);
        const FigPoint centre{group->mCenterX[i], group->mCenterY[i]};
        const FigPoint p = choice.position;
        if (InsideBox(frame, centre)) {
            const int32_t segment = NewFeatureSegment();
            // Without a drawn circle the block keeps the ids 0, which name no element.
            const HoleCircle circle =
                i < group->mCenterHoleIds.size()
                    ? FindHoleCircle(static_cast<int32_t>(group->mCenterHoleIds[i]))
                    : HoleCircle{};
            // A group whose steps could not be read starts its leader at the centre.
            const double r = group->mRadii.empty() ? 0.0 : group->mRadii.back();
            const double theta = DirectionAngle(centre, p);
            const double length = HostDistance(centre, p);

            DimHoleData data{};
            data.type = kHoleDimType;
            data.startX = centre.x + r * std::cos(theta);
            data.startY = centre.y + r * std::sin(theta);
            data.element = circle.elementId;
            data.owner = circle.ownerId;
            data.textX = centre.x + length * std::cos(theta);
            data.textY = centre.y + length * std::sin(theta);
            const int32_t dimension = VexDimCreateHoleDim(segment, &data);
            if (dimension == -1) {
                RemoveHoleMarker(*group);
                return 0;
            }
            ApplyLayerRule(dimension);
            last = dimension;
            RemoveHoleMarker(*group);
            RecordHoleCallout(*group, dimension, segment, data, centre, r, slotFound);
            continue;
        }
        RemoveHoleMarker(*group);
    }
    return last;
}
