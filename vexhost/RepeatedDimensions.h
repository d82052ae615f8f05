// Linear dimensions a pick made that say nothing: one of no length ("0.00", a view that is a
// single line) or one measuring the same span along the same axis as another of the same pick
// (a width above and below, a step measured twice). vexhost takes them out after each pick.
#pragma once

#include "VexHost.h"
#include "drawingio/Notes.h"

#include <cstdint>
#include <string>
#include <unordered_set>

namespace vexhost {

// Deletes, among the linear dimensions not in earlier, each of no length and each whose two
// coordinates along its axis another of them (made before it) has too, unless keepRepeated;
// one note each, with where. Returns how many were taken out.
int LeaveOutEmptyAndRepeated(vex::Host& host, const std::unordered_set<int32_t>& earlier, bool keepRepeated,
                             drawingio::Notes& notes, const std::string& where);

}  // namespace vexhost
