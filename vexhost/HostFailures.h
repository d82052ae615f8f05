// A failure plan for the host calls of one run, for trying the plug-in's failure paths on real
// drawings: which VexLib calls fail (answer -1, or do nothing) and at which of their calls. It
// comes from the test-only environment variable VEXHOST_FAIL_CALLS, for example
// "VexDimCreateHoleDim:1;VexHolSearchSameHole:*;VexFigGetFigure:3,7": the first hole
// dimension, every same-hole search and the third and seventh figure read fail. Calls are
// counted from the start of the command, after the drawing and the plug-in are loaded.
#pragma once

#include "VexHost.h"

#include <string>
#include <vector>

namespace vexhost {

inline constexpr const char* kFailCallsVariable = "VEXHOST_FAIL_CALLS";

struct HostFailure {
    std::string call;       // a VexLib function, e.g. "VexDimCreateHoleDim"
    bool always = false;    // every call fails
    std::vector<int> nth;   // else these calls (1-based) fail
};

// Entries separated by ';', each NAME:* or NAME:N[,N...] with N from 1; NAME must be a VexLib
// call. False with a line naming the fault otherwise.
bool ParseHostFailures(const std::string& text, std::vector<HostFailure>& plan, std::string& error);

// Arms the plan on the host; calls are counted from here.
void ArmHostFailures(vex::Host& host, const std::vector<HostFailure>& plan);

// One line per planned call: how often it was called and how many of its calls failed.
std::vector<std::string> HostFailureNotes(const vex::Host& host, const std::vector<HostFailure>& plan);

}  // namespace vexhost
