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
        if (id >= 0 && static_cast<size_t>(id) < dense_.size()) {
            T* item = dense_[static_cast<size_t>(id)];
            if (item != nullptr || other_.empty()) return item;
        }
        if (other_.empty()) return nullptr;
        auto it = other_.find(id);
        return it == other_.end() ? nullptr : it->second;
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
        T* item;
        if (!free_.empty()) {
            item = free_.back();
            free_.pop_back();
        } else {
            item = &items_.emplace_back();
        }
        if (Dense(id)) {
            const auto at = static_cast<size_t>(id);
            if (at >= dense_.size()) dense_.resize(at + 1, nullptr);
            dense_[at] = item;
        } else {
            other_[id] = item;
        }
        return *item;
    }

    // False when nothing was filed under the id.
    bool Erase(int32_t id) {
        T* item = nullptr;
        if (id >= 0 && static_cast<size_t>(id) < dense_.size() && dense_[id] != nullptr) {
            item = dense_[static_cast<size_t>(id)];
            dense_[static_cast<size_t>(id)] = nullptr;
        } else if (auto it = other_.find(id); it != other_.end()) {
            item = it->second;
            other_.erase(it);
        }
        if (item == nullptr) return false;
        *item = T{};  // gives back what the item held
        free_.push_back(item);
        return true;
    }

    size_t Size() const { return items_.size() - free_.size(); }

private:
    // The plain table grows by steps of at most its own size: ids handed out in sequence
    // (shared with other tables, so with gaps) stay in it, a far jump does not.
    bool Dense(int32_t id) const {
        if (id < 0) return false;
        return static_cast<size_t>(id) <= 2 * dense_.size() + 4096;
    }

    // Each id points straight at its item: a look-up is one index, not a walk of the deque's
    // blocks (items never move in the deque, so the pointers hold).
    std::vector<T*> dense_;                  // by id; null where nothing is filed
    std::unordered_map<int32_t, T*> other_;  // ids outside the plain table
    std::deque<T> items_;
    std::vector<T*> free_;                   // erased items, filled again first
};

}  // namespace vex
