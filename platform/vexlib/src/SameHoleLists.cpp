// Same-hole lists: fresh copies for short ones, shared read-only pages for long ones.
#include "SameHoleLists.h"

#include <sys/mman.h>
#include <unistd.h>

#include <algorithm>
#include <cstdlib>
#include <cstring>

namespace vex {

namespace {

// Rounds up by integer division: with a page of 4096, 5000 bytes give 8192 and 4096 stay 4096.
// When sysconf fails, 4096 is taken as the page size.
size_t PageRounded(size_t bytes) {
    const long page = sysconf(_SC_PAGESIZE);
    const size_t p = page > 0 ? static_cast<size_t>(page) : 4096;
    return (bytes + p - 1) / p * p;
}

}  // namespace

SameHoleLists::~SameHoleLists() {
    // A shared block can stand here several times, once per holder, so it is skipped and unmapped
    // just once from shared_ below, which also covers shared lists nobody holds.
    for (void* block : handedOut_)
        if (shared_.find(block) == shared_.end()) std::free(block);
    for (const auto& [block, s] : shared_) munmap(block, s.bytes);
}

int32_t* SameHoleLists::HandOut(const std::string& key, const std::vector<int32_t>& ids) {
    if (ids.size() >= kSharedSameHoleList) {
        auto known = sharedOfKey_.find(key);
        if (known != sharedOfKey_.end()) {
            // Each hand-out adds one holder and one entry in handedOut_; GiveBack takes away one
            // of each, so the two must change together.
            ++shared_.at(known->second).holders;
            handedOut_.push_back(known->second);
            return static_cast<int32_t*>(known->second);
        }
        const size_t bytes = PageRounded(ids.size() * sizeof(int32_t));
        void* block = mmap(nullptr, bytes, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
        if (block != MAP_FAILED) {
            std::memcpy(block, ids.data(), ids.size() * sizeof(int32_t));
            // The ids are copied in before this call, since the pages refuse writes afterwards.
            if (mprotect(block, bytes, PROT_READ) == 0) {
                shared_[block] = Shared{bytes, 1, true};
                sharedOfKey_[key] = block;
                handedOut_.push_back(block);
                return static_cast<int32_t*>(block);
            }
            munmap(block, bytes);
        }
        // Without a shared list the caller still gets its own copy.
    }
    // Room for at least one id is asked for, so an empty list still gets a real block and null
    // means only that memory ran out.
    auto* block = static_cast<int32_t*>(std::malloc(std::max<size_t>(1, ids.size()) * sizeof(int32_t)));
    if (!block) return nullptr;
    std::copy(ids.begin(), ids.end(), block);
    handedOut_.push_back(block);
    return block;
}

bool SameHoleLists::GiveBack(void* block) {
    // Searched from the back: lists are given back soon after they are handed out.
    auto it = std::find(handedOut_.rbegin(), handedOut_.rend(), block);
    if (it == handedOut_.rend()) return false;
    // Turns the reverse iterator into the forward one for the same entry, so a block held several
    // times loses one entry only.
    handedOut_.erase(std::next(it).base());
    Release(block);
    return true;
}

void SameHoleLists::Changed(const std::string& key) {
    auto known = sharedOfKey_.find(key);
    if (known == sharedOfKey_.end()) return;
    void* block = known->second;
    sharedOfKey_.erase(known);
    Shared& s = shared_.at(block);
    s.current = false;
    // With holders left, the old pages stay mapped for them, and the last Release unmaps them.
    if (s.holders == 0) {
        munmap(block, s.bytes);
        shared_.erase(block);
    }
}

void SameHoleLists::Release(void* block) {
    auto s = shared_.find(block);
    if (s == shared_.end()) {
        std::free(block);
        return;
    }
    --s->second.holders;
    // A list that is still its group's answer stays mapped without holders, ready for the next
    // HandOut.
    if (s->second.holders == 0 && !s->second.current) {
        munmap(block, s->second.bytes);
        shared_.erase(s);
    }
}

}  // namespace vex
