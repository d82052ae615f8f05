// What one dimensioning run made, in the order it made it: the linear dimensions (read back
// from the host when the texts are arranged), the ordinate points with their decimals, and
// every chamfer, radius, diameter and hole callout with the block it was created from and the
// text it shows. The arrangement step reads this record; the run owns it, and while no run is
// under way nothing is recorded.
#pragma once

#include "figure/Geometry.h"
#include "VexLib.h"

#include <cstdint>
#include <string>
#include <vector>

class VxStFigHoleNode;

// Note: the size callout of a slot, window or notch (a leader with a text of its own).
enum class CalloutKind { Chamfer, Radius, Diameter, Hole, Note };

struct MadeOrdinate {
    int32_t dimension = -1;
    DimPointData data{};
    int32_t decimals = 0;
};

struct MadeCallout {
    CalloutKind kind = CalloutKind::Chamfer;
    int32_t dimension = -1;
    int32_t segment = -1;
    int32_t view = 0;            // index of the view's frame in the run
    DimChamferData chamfer{};    // the creation block of its kind
    DimRadiusData radius{};
    DimHoleData hole{};
    std::wstring text;           // as the host shows it, count note included
    size_t count = 1;            // members of the group (the count note for several)
    VexFigure figure{};          // the measured element (hole callouts: the hole's circle)
    double holeRadius = 0.0;     // hole callouts: the leader starts on this circle
    FigPoint holeCentre;
    const VxStFigHoleNode* holeGroup = nullptr;  // hole callouts: the holes the marker goes on
    std::wstring noteAfter;      // shown after the value (a pattern's " EQ SP ..."), when any
    // Note callouts: the block, the text without the count, the feature's elements, and the
    // point the leader aims at: it starts where the line from there toward the text last leaves
    // the feature, between inner and outer from it (no ray from there when aimed is false).
    DimNoteData note{};
    std::wstring label;
    std::vector<VexFigure> outline;
    std::vector<double> turns;   // parallel to outline: an arc's start direction and sweep
    FigPoint aim;
    double inner = 0.0, outer = 0.0;
    bool aimed = false;
    double reach = 0.0;          // how far across the feature reaches
    bool slotFound = true;       // false: no free slot was left, the text waits for a place
};

struct MadeDims {
    std::vector<int32_t> linear;
    std::vector<MadeOrdinate> ordinates;
    std::vector<MadeCallout> callouts;
    int32_t currentView = 0;
    bool arrange = false;  // the texts are arranged at the end: a group without a slot waits
    bool complete = false; // the run completes the method's dimensions (its arrangement may
                           // try more to untangle crossed leaders)
};

// The record of the run under way, when it arranges.
inline MadeDims* ArrangingRecord();

// The record of the run under way, or nullptr.
extern MadeDims* gMadeDims;

// Makes the given record current for the lifetime of the guard.
class MadeDimsScope {
public:
    explicit MadeDimsScope(MadeDims& record) : previous_(gMadeDims) { gMadeDims = &record; }
    ~MadeDimsScope() { gMadeDims = previous_; }
    MadeDimsScope(const MadeDimsScope&) = delete;
    MadeDimsScope& operator=(const MadeDimsScope&) = delete;

private:
    MadeDims* previous_;
};

inline MadeDims* ArrangingRecord() { return gMadeDims && gMadeDims->arrange ? gMadeDims : nullptr; }

// Fixed decimals as the host shows them: "%.*f", with "-0.00" shown as "0.00".
std::wstring ShownValue(double value, int32_t decimals);
