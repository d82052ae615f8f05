// Items of the in-memory drawing filed by id. The host hands out ids in sequence, so an id is
// looked up in a plain table indexed by it; an id far beyond the ones filed (or negative) goes
// to a hash map instead, so a stray large id never grows the table. Items live in a deque: a
// reference stays valid until its item is erased, as it did in a node-based map.
#pragma once

#include <cstddef>
#include <cstdint>
#include <deque>
#include <stdexcept>
#include <unordered_map>
#include <vector>

namespace vex {

template <typename T>
class IdTable {
public:
    T* Find(int32_t id) {
        const uint32_t slot = SlotOf(id);
        return slot == kNone ? nullptr : &items_[slot];
    }
    const T* Find(int32_t id) const { return const_cast<IdTable*>(this)->Find(id); }

    T& At(int32_t id) {
        if (T* item = Find(id)) return *item;
        throw std::out_of_range("no item filed under this id");
    }
    const T& At(int32_t id) const { return const_cast<IdTable*>(this)->At(id); }

    // The item of the id, a default one filed first when there is none.
    T& operator[](int32_t id) {
        if (T* item = Find(id)) return *item;
        uint32_t slot;
        if (!freeSlots_.empty()) {
            slot = freeSlots_.back();
            freeSlots_.pop_back();
        } else {
            slot = static_cast<uint32_t>(items_.size());
            items_.emplace_back();
        }
        if (Dense(id)) {
            const auto at = static_cast<size_t>(id);
            if (at >= denseSlot_.size()) denseSlot_.resize(at + 1, kNone);
            denseSlot_[at] = slot;
        } else {
            otherSlot_[id] = slot;
        }
        return items_[slot];
    }

    // False when nothing was filed under the id.
    bool Erase(int32_t id) {
        uint32_t slot = kNone;
        if (id >= 0 && static_cast<size_t>(id) < denseSlot_.size() && denseSlot_[id] != kNone) {
            slot = denseSlot_[static_cast<size_t>(id)];
            denseSlot_[static_cast<size_t>(id)] = kNone;
        } else if (auto it = otherSlot_.find(id); it != otherSlot_.end()) {
            slot = it->second;
            otherSlot_.erase(it);
        }
        if (slot == kNone) return false;
        items_[slot] = T{};  // gives back what the item held
        freeSlots_.push_back(slot);
        return true;
    }

    size_t Size() const { return items_.size() - freeSlots_.size(); }

private:
    static constexpr uint32_t kNone = UINT32_MAX;

    uint32_t SlotOf(int32_t id) const {
        if (id >= 0 && static_cast<size_t>(id) < denseSlot_.size()) {
            const uint32_t slot = denseSlot_[static_cast<size_t>(id)];
            if (slot != kNone || otherSlot_.empty()) return slot;
        }
        if (otherSlot_.empty()) return kNone;
        auto it = otherSlot_.find(id);
        return it == otherSlot_.end() ? kNone : it->second;
    }

    // The plain table grows by steps of at most its own size: ids handed out in sequence
    // (shared with other tables, so with gaps) stay in it, a far jump does not.
    bool Dense(int32_t id) const {
        if (id < 0) return false;
        return static_cast<size_t>(id) <= 2 * denseSlot_.size() + 4096;
    }

    std::vector<uint32_t> denseSlot_;                  // by id; kNone where nothing is filed
    std::unordered_map<int32_t, uint32_t> otherSlot_;  // ids outside the plain table
    std::deque<T> items_;
    std::vector<uint32_t> freeSlots_;                  // slots of erased items, filled again first
};

}  // namespace vex
