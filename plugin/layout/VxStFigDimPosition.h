// The placement frame of one view: eight strips of candidate text positions around the view's
// box, each slot with a used flag. Methods mark the lanes their dimension lines take; the
// feature passes look for free slots and mark the ones they take.
#pragma once

#include "figure/Geometry.h"
#include "VexLib.h"

#include <cstdint>
#include <string>

struct DimSlot {
    FigPoint pos;
    bool used = false;
};

// Entry k stands for slot k, the stretch between pos k and pos k + 1 (k = 0..18); entry 19's
// flag is only set as the neighbour of slot 18.
struct DimSlotStrip {
    static constexpr int kEntries = 20;
    static constexpr int kSlots = 19;
    DimSlot entries[kEntries];
};

// A dimension read back from the host.
struct DimEntry {
    int32_t elementId = 0;
    DimLineData data{};
};

class VxStFigDimPosition {
public:
    virtual ~VxStFigDimPosition() = default;

    void Init(const FigPoint box[4], double firstGap, double lineGap);
    void MarkUpLane(double x1, double x2, double offset);
    void MarkDownLane(double x1, double x2, double offset);
    void MarkLeftBand(FigPoint p1, FigPoint p2);
    void MarkRightBand(FigPoint p1, FigPoint p2);
    // entries[1..count]; side is "Up", "Down", "Left" or "Right".
    void MarkSide(const std::wstring& side, int32_t count, const DimEntry* entries);
    // The slots a text of the current character height centred on the point covers.
    void MarkLeftTextBand(FigPoint p);
    void MarkRightTextBand(FigPoint p);

    double MinX() const { return mBox[0].x; }
    double MaxX() const { return mBox[1].x; }
    double MinY() const { return mBox[0].y; }
    double MaxY() const { return mBox[2].y; }

    double mFirstGap = 0.0;
    double mLineGap = 0.0;
    FigPoint mBox[4];
    DimSlotStrip mDownLeft, mDownRight;
    DimSlotStrip mUpLeft, mUpRight;
    DimSlotStrip mLeftUpper, mLeftLower;
    DimSlotStrip mRightUpper, mRightLower;
};
