// The plug-in's entry point, the command's host callbacks and the process-wide pick state.
#pragma once

#include "VexLib.h"

#include <cstdint>

extern "C" int32_t Startup(void);

inline constexpr int32_t kSelectionCapacity = 9999;

// Entries 1..SelectionCount hold (owner id, segment id as returned by the projection change).
extern HostIdPair SelectionTable[kSelectionCapacity + 1];
extern int32_t SelectionCount;
extern double FirstReferencePoint[2];
extern double SecondReferencePoint[2];
extern bool TwoViewPick;

// Dimensions the current selection: views, analysis, frames, the method and feature passes.
void DimensioningRun();
