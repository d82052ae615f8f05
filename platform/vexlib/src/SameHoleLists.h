// The same-hole id lists the host hands out (VexHolSearchSameHole, given back by VexMemFree).
// A short list is a fresh copy each time. A long one is filled once per group of same holes
// and then handed out shared: its pages are made read-only, so a caller writing into it faults
// at once instead of changing the answer for the next one, and asking for every hole of a large
// group costs no copy of the group per hole. A shared list lives while handed out or while it
// is still its group's answer; a hole added to the group makes a new one.
#pragma once

#include "VexHost.h"

#include <cstddef>
#include <cstdint>
#include <string>
#include <unordered_map>
#include <vector>

namespace vex {

class SameHoleLists {
public:
    SameHoleLists() = default;
    SameHoleLists(const SameHoleLists&) = delete;
    SameHoleLists& operator=(const SameHoleLists&) = delete;
    ~SameHoleLists();

    // A list of the ids for the caller, or null when no memory was to be had.
    int32_t* HandOut(const std::string& key, const std::vector<int32_t>& ids);
    // False when the block was not handed out (or already given back).
    bool GiveBack(void* block);
    // The group's answer changed: its shared list, if any, is not handed out again.
    void Changed(const std::string& key);
    // Lists handed out and not given back.
    size_t Outstanding() const { return handedOut_.size(); }

private:
    struct Shared {
        size_t bytes = 0;
        size_t holders = 0;
        bool current = true;
    };
    void Release(void* block);

    std::vector<void*> handedOut_;  // once per hand-out, a shared block as often as it is held
    std::unordered_map<std::string, void*> sharedOfKey_;
    std::unordered_map<void*, Shared> shared_;
};

}  // namespace vex
