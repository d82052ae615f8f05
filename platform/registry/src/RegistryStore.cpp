// The vexhost side of the registry store: the run overlay and values read and written as text.
#include "RegistryStore.h"

#include "Store.h"
#include "Text.h"

#include "WinRegistry.h"

#include <algorithm>

namespace vexreg {

namespace detail {

// Takes the store's values first and then lays the run overlay over them. A store that does not
// exist yet counts as one without keys, so true can come back with a message still set by
// OpenStore. Callers hold RegistryLock, as the overlay is shared by the whole process.
bool ReadKeyValues(const KeyPath& key, std::vector<StoredValue>& values, bool& keyExists,
                   std::string& message) {
    values.clear();
    keyExists = false;
    OpenStatus status;
    auto db = OpenStore(false, status, message);
    if (!db && status != OpenStatus::Missing) return false;
    int64_t id = 0;
    if (db && !db->FindKey(key.fold, id, keyExists)) {
        message = "cannot read registry store " + StorePath() + ": " + db->LastError();
        return false;
    }
    if (keyExists && !db->ListValues(id, values)) {
        message = "cannot read registry store " + StorePath() + ": " + db->LastError();
        return false;
    }
    const Overlay& overlay = TheOverlay();
    if (!overlay.active) return true;
    // HasKey is also true for a key that only has overlay keys below it, so such a parent exists
    // for the reader too.
    keyExists = keyExists || overlay.HasKey(key.fold);
    auto entry = overlay.keys.find(key.fold);
    if (entry == overlay.keys.end()) return true;
    std::vector<const StoredValue*> extra;
    for (const auto& item : entry->second.values) {
        const std::string& fold = item.first;  // a structured binding cannot be captured (clang, C++17)
        const StoredValue& value = item.second;
        // The overlay is keyed by folded name while the store's values carry their spelling, so
        // each is folded before comparing. A match replaces type and data only: the value keeps
        // the store's spelling and its place in the order.
        auto same = std::find_if(values.begin(), values.end(), [&](const StoredValue& v) {
            return FoldName(FromUtf8(v.name)) == fold;
        });
        if (same != values.end()) {
            same->type = value.type;
            same->data = value.data;
        } else {
            extra.push_back(&value);
        }
    }
    // Overlay values have sequence numbers of their own, not comparable with the store's. They are
    // therefore sorted among themselves and put behind all stored values.
    std::sort(extra.begin(), extra.end(), [](auto* a, auto* b) { return a->seq < b->seq; });
    for (const StoredValue* v : extra) values.push_back(*v);
    return true;
}

// With an overlay active everything goes to memory and cannot fail for want of a store. Otherwise
// the store is created if needed and all writes share one transaction, so the first failure undoes
// those before it.
bool WriteTexts(const std::vector<TextWrite>& writes, std::string& message) {
    Overlay& overlay = TheOverlay();
    if (overlay.active) {
        for (const auto& w : writes) overlay.Set(w.key, w.name, REG_SZ, ToUtf16Bytes(w.text, true));
        return true;
    }
    OpenStatus status;
    auto db = OpenStore(true, status, message);
    if (!db) return false;
    if (!db->Begin()) {
        message = "cannot write registry store " + StorePath() + ": " + db->LastError();
        return false;
    }
    // Writes come grouped by key: each key is made (or found) once per group.
    const std::string* lastKey = nullptr;
    int64_t id = 0;
    for (const auto& w : writes) {
        bool created = false;
        // lastKey points into writes, which does not change during the loop. Writes for keys A, A,
        // B call CreateKey twice, and the second write reuses id. Ungrouped writes would still
        // land correctly, at the cost of more lookups.
        const bool sameKey = lastKey != nullptr && *lastKey == w.key.fold;
        lastKey = &w.key.fold;
        if ((!sameKey && !db->CreateKey(w.key, id, created)) ||
            !db->SetValue(id, w.name, REG_SZ, ToUtf16Bytes(w.text, true))) {
            // The message is built before the rollback, because running another statement replaces
            // the connection's last error.
            message = "cannot write registry store " + StorePath() + ": " + db->LastError();
            db->Rollback();
            return false;
        }
    }
    // Commit rolls back by itself when it fails, so no Rollback follows here.
    if (!db->Commit()) {
        message = "cannot write registry store " + StorePath() + ": " + db->LastError();
        return false;
    }
    return true;
}

}  // namespace detail

namespace {

bool ParseKey(const std::wstring& keyPath, detail::KeyPath& key, std::string& message) {
    if (detail::JoinKeyPath(detail::KeyPath{}, keyPath.c_str(), key)) return true;
    message = "invalid key path \"" + detail::ToUtf8(keyPath) + "\"";
    return false;
}

std::wstring TextOf(const detail::StoredValue& v) {
    return detail::FromUtf16Bytes(reinterpret_cast<const uint8_t*>(v.data.data()), v.data.size());
}

// The values of a key, as ListValues and GetValue read them; a key that does not exist has none.
bool ReadValues(const std::wstring& keyPath, std::vector<detail::StoredValue>& values,
                std::string& message) {
    detail::KeyPath key;
    bool exists = false;
    if (!ParseKey(keyPath, key, message) || !detail::ReadKeyValues(key, values, exists, message))
        return false;
    // Clears the note that the store does not exist yet, so that a successful read returns an
    // empty message.
    message.clear();
    return true;
}

}  // namespace

void BeginRunOverlay(const std::wstring& keyPath,
                     const std::vector<std::pair<std::wstring, std::wstring>>& overrides, bool hideStore) {
    std::lock_guard lock(detail::RegistryLock());
    detail::Overlay& overlay = detail::TheOverlay();
    // Starting from a fresh overlay drops the values and written keys of an earlier run.
    overlay = detail::Overlay{};
    overlay.active = true;
    overlay.hidesStore = hideStore;
    detail::KeyPath key;
    // The overlay is already active at this point, so even with an invalid path the run's text
    // writes stay in memory; it just has no overrides.
    if (!detail::JoinKeyPath(detail::KeyPath{}, keyPath.c_str(), key)) return;
    // Makes the key exist for readers even when overrides is empty.
    overlay.Touch(key);
    for (const auto& [name, text] : overrides)
        overlay.Set(key, name, REG_SZ, detail::ToUtf16Bytes(text, true));
}

bool StoreReadable(std::string& message) {
    std::lock_guard lock(detail::RegistryLock());
    detail::OpenStatus status;
    // Goes to Database::Open directly, since OpenStore would report a store hidden by the overlay
    // as missing. With create false nothing is made on disk. A missing store returns true but
    // still fills message.
    auto db = detail::Database::Open(StorePath(), false, status, message);
    return db || status == detail::OpenStatus::Missing;
}

void EndRunOverlay() {
    std::lock_guard lock(detail::RegistryLock());
    detail::TheOverlay() = detail::Overlay{};
}

bool RunOverlayActive() {
    std::lock_guard lock(detail::RegistryLock());
    return detail::TheOverlay().active;
}

ValueList ListValues(const std::wstring& keyPath) {
    std::lock_guard lock(detail::RegistryLock());
    ValueList result;
    std::vector<detail::StoredValue> values;
    if (!ReadValues(keyPath, values, result.message)) {
        result.ok = false;
        return result;
    }
    for (const auto& v : values) result.values.emplace_back(detail::FromUtf8(v.name), TextOf(v));
    return result;
}

ValueText GetValue(const std::wstring& keyPath, const std::wstring& name) {
    std::lock_guard lock(detail::RegistryLock());
    ValueText result;
    std::vector<detail::StoredValue> values;
    if (!ReadValues(keyPath, values, result.message)) {
        result.ok = false;
        return result;
    }
    // Folded once, then compared with each folded name, so the lookup ignores case just as the
    // overlay merge does. ListValues and this share ReadValues and so see the same values.
    const std::string fold = detail::FoldName(name);
    for (const auto& v : values) {
        if (detail::FoldName(detail::FromUtf8(v.name)) == fold) {
            result.found = true;
            result.text = TextOf(v);
            break;
        }
    }
    return result;
}

Result SetValue(const std::wstring& keyPath, const std::wstring& name, const std::wstring& text) {
    std::lock_guard lock(detail::RegistryLock());
    Result result;
    detail::KeyPath key;
    if (!ParseKey(keyPath, key, result.message) ||
        !detail::WriteTexts({detail::TextWrite{key, name, text}}, result.message))
        result.ok = false;
    return result;
}

// The path is checked before anything is written. A name given twice is written twice in order, so
// the later text wins.
Result SetValues(const std::wstring& keyPath, const std::vector<std::pair<std::wstring, std::wstring>>& values) {
    std::lock_guard lock(detail::RegistryLock());
    Result result;
    detail::KeyPath key;
    if (!ParseKey(keyPath, key, result.message)) {
        result.ok = false;
        return result;
    }
    std::vector<detail::TextWrite> writes;
    writes.reserve(values.size());
    for (const auto& [name, text] : values) writes.push_back(detail::TextWrite{key, name, text});
    if (!detail::WriteTexts(writes, result.message)) result.ok = false;
    return result;
}

ValueText DeleteValue(const std::wstring& keyPath, const std::wstring& name) {
    std::lock_guard lock(detail::RegistryLock());
    ValueText result;
    detail::KeyPath key;
    if (!ParseKey(keyPath, key, result.message)) {
        result.ok = false;
        return result;
    }
    detail::OpenStatus status;
    auto db = detail::OpenStore(false, status, result.message);
    if (!db) {
        // No store means there is nothing to remove: that is a success with found left false, and
        // the message is cleared to match.
        result.ok = status == detail::OpenStatus::Missing;
        if (result.ok) result.message.clear();
        return result;
    }
    int64_t id = 0;
    // Stays false when the key is absent; the delete is then skipped and the result is ok with
    // found false.
    bool keyFound = false;
    // The whole name, NUL and all: the C call would stop at its first NUL.
    if (!db->FindKey(key.fold, id, keyFound) ||
        (keyFound && !db->DeleteValue(id, detail::FoldName(name), result.found))) {
        result.ok = false;
        result.message = "cannot write registry store " + StorePath() + ": " + db->LastError();
    }
    return result;
}

}  // namespace vexreg
