// The Windows-like registry calls over the store. A handle carries its key path and its own
// connection to the store file named by the environment when the key was opened, so switching
// VEX_REGISTRY between two opens switches the store. Unknown and closed handles are refused
// rather than followed.
#include "WinRegistry.h"

#include "RegistryStore.h"
#include "Store.h"
#include "Text.h"

#include <cstring>
#include <set>

using vexreg::detail::Database;
using vexreg::detail::KeyPath;
using vexreg::detail::OpenStatus;
using vexreg::detail::StoredValue;

// Every HKEY except HKEY_CURRENT_USER points at one of these. The path is kept beside the id
// because the overlay is searched by folded path and the store by id.
struct RegKeyHandle {
    KeyPath path;
    std::shared_ptr<Database> db;  // null while the store file does not exist
    // Also 0 for the root key when FindKey does not find it. Reads then stop at the overlay, and
    // writes outside it return ERROR_CANTWRITE.
    int64_t keyId = 0;             // 0 when the key exists only in the run overlay
    // The mask as the caller passed it. Only the kKeySetValue bit is ever tested, by the calls
    // that write or delete values.
    uint32_t access = 0;
};

namespace {

// A mask of 0x0003 has this bit and may write; 0x0001 lacks it and gets ERROR_ACCESS_DENIED.
constexpr uint32_t kKeySetValue = 0x0002;

// The handles given out and not yet closed. Callers hold RegistryLock, since the set has no lock
// of its own.
std::set<RegKeyHandle*>& LiveHandles() {
    static std::set<RegKeyHandle*> handles;
    return handles;
}

// The path of an open key, or of HKEY_CURRENT_USER itself; false for a handle we never gave.
bool BasePath(HKEY key, KeyPath& path) {
    if (key == HKEY_CURRENT_USER) {
        path = KeyPath{};
        return true;
    }
    // Membership compares pointer values only, so this must come before key is dereferenced: a
    // closed handle points at freed memory.
    if (LiveHandles().count(key) == 0) return false;
    path = key->path;
    return true;
}

// The connection a snapshot runs on, while one is open.
std::shared_ptr<Database>& SnapshotStore() {
    // Null outside a snapshot, and also inside one that began when there was no store file.
    static std::shared_ptr<Database> store;
    return store;
}

// Begins not yet matched by an end. Two begins make it 2; the first end brings it to 1 and does
// nothing more, the second brings it to 0 and commits.
int& SnapshotDepth() {
    static int depth = 0;
    return depth;
}

// Ownership passes from the unique_ptr to the live set here; from then on RegCloseKey is what
// frees the handle.
HKEY Register(std::unique_ptr<RegKeyHandle> handle) {
    HKEY raw = handle.release();
    LiveHandles().insert(raw);
    return raw;
}

// Opens path without creating anything in the store file; with the overlay active a key the
// store lacks may still exist in memory, or be made there when create is set.
LSTATUS OpenWithoutWriting(const KeyPath& path, bool create, uint32_t access, HKEY* result,
                           uint32_t* disposition) {
    OpenStatus status;
    std::string message;
    auto db = vexreg::detail::OpenStore(false, status, message);
    // A missing file is not an error yet: the root key, or a key in the overlay, can still be
    // opened without a store.
    if (!db && status != OpenStatus::Missing) return ERROR_CANTOPEN;
    auto& overlay = vexreg::detail::TheOverlay();
    int64_t id = 0;
    bool found = false;
    if (db && !db->FindKey(path.fold, id, found)) return ERROR_CANTOPEN;
    // The root always exists. HasKey also accepts a parent, so an overlay holding only A\B makes A
    // exist too.
    bool existed = found || path.parts.empty() || (overlay.active && overlay.HasKey(path.fold));
    if (!existed) {
        if (!create || !overlay.active) return ERROR_FILE_NOT_FOUND;
        overlay.Touch(path);
    }
    auto handle = std::make_unique<RegKeyHandle>();
    handle->path = path;
    handle->db = std::move(db);
    // The id counts only when FindKey reported a hit; otherwise 0 marks the handle as having no
    // stored key.
    handle->keyId = found ? id : 0;
    handle->access = access;
    if (disposition) *disposition = existed ? REG_OPENED_EXISTING_KEY : REG_CREATED_NEW_KEY;
    *result = Register(std::move(handle));
    return ERROR_SUCCESS;
}

// The path of RegCreateKeyExW while the overlay is inactive. Opening with create set may make the
// store file itself, and an existing key is opened rather than refused.
LSTATUS CreateInStore(const KeyPath& path, uint32_t access, HKEY* result, uint32_t* disposition) {
    OpenStatus status;
    std::string message;
    auto db = vexreg::detail::OpenStore(true, status, message);
    if (!db) return ERROR_CANTOPEN;
    int64_t id = 0;
    bool created = false;
    if (!db->CreateKey(path, id, created)) return ERROR_CANTWRITE;
    auto handle = std::make_unique<RegKeyHandle>();
    handle->path = path;
    handle->db = std::move(db);
    handle->keyId = id;
    handle->access = access;
    if (disposition) *disposition = created ? REG_CREATED_NEW_KEY : REG_OPENED_EXISTING_KEY;
    *result = Register(std::move(handle));
    return ERROR_SUCCESS;
}

// The value as a read through this handle sees it: the overlay's, else the store's.
LSTATUS FindValue(RegKeyHandle& handle, const wchar_t* valueName, StoredValue& value) {
    // A null name and an empty one both mean the key's unnamed value.
    const std::string nameFold = vexreg::detail::FoldName(valueName ? valueName : L"");
    const auto& overlay = vexreg::detail::TheOverlay();
    if (overlay.active) {
        if (const StoredValue* v = overlay.Find(handle.path.fold, nameFold)) {
            value = *v;
            return ERROR_SUCCESS;
        }
    }
    // Without a store or a stored key there is nothing behind the overlay, so the value is simply
    // not found.
    if (!handle.db || handle.keyId == 0) return ERROR_FILE_NOT_FOUND;
    bool found = false;
    if (!handle.db->GetValue(handle.keyId, nameFold, value, found)) return ERROR_CANTOPEN;
    return found ? ERROR_SUCCESS : ERROR_FILE_NOT_FOUND;
}

}  // namespace

extern "C" {

LSTATUS RegOpenKeyExW(HKEY key, const wchar_t* subKey, uint32_t, uint32_t access, HKEY* result) {
    // The lock is recursive because RegQueryValueExW calls this function while already holding it.
    std::lock_guard lock(vexreg::detail::RegistryLock());
    if (!result) return ERROR_INVALID_PARAMETER;
    *result = nullptr;
    KeyPath base, path;
    if (!BasePath(key, base)) return ERROR_INVALID_HANDLE;
    if (!vexreg::detail::JoinKeyPath(base, subKey, path)) return ERROR_INVALID_PARAMETER;
    return OpenWithoutWriting(path, false, access, result, nullptr);
}

// The unnamed parameters are accepted and ignored. An active overlay sends creation to memory, so
// the store file is left alone during a run.
LSTATUS RegCreateKeyExW(HKEY key, const wchar_t* subKey, uint32_t, wchar_t*, uint32_t,
                        uint32_t access, void*, HKEY* result, uint32_t* disposition) {
    std::lock_guard lock(vexreg::detail::RegistryLock());
    if (!result) return ERROR_INVALID_PARAMETER;
    *result = nullptr;
    KeyPath base, path;
    if (!BasePath(key, base)) return ERROR_INVALID_HANDLE;
    if (!vexreg::detail::JoinKeyPath(base, subKey, path)) return ERROR_INVALID_PARAMETER;
    if (vexreg::detail::TheOverlay().active) return OpenWithoutWriting(path, true, access, result, disposition);
    return CreateInStore(path, access, result, disposition);
}

// Size protocol: for a 10-byte value, a null data returns success with size 10; a 4-byte buffer
// gets ERROR_MORE_DATA, size 10 and no bytes copied. The type is filled in either way.
LSTATUS RegQueryValueExW(HKEY key, const wchar_t* valueName, uint32_t*, uint32_t* type,
                         uint8_t* data, uint32_t* size) {
    std::lock_guard lock(vexreg::detail::RegistryLock());
    if (data && !size) return ERROR_INVALID_PARAMETER;
    HKEY opened = nullptr;
    if (key == HKEY_CURRENT_USER) {
        // The root has no handle object to read from, so a temporary one is opened here and closed
        // before returning.
        LSTATUS rc = RegOpenKeyExW(key, nullptr, 0, KEY_READ, &opened);
        if (rc != ERROR_SUCCESS) return rc;
        key = opened;
    } else if (LiveHandles().count(key) == 0) {
        return ERROR_INVALID_HANDLE;
    }
    StoredValue value;
    LSTATUS rc = FindValue(*key, valueName, value);
    if (rc == ERROR_SUCCESS) {
        if (type) *type = value.type;
        const auto need = static_cast<uint32_t>(value.data.size());
        if (size) {
            if (data && *size < need) {
                rc = ERROR_MORE_DATA;
            } else if (data && need > 0) {
                std::memcpy(data, value.data.data(), need);
            }
            *size = need;
        }
    }
    if (opened) RegCloseKey(opened);
    return rc;
}

LSTATUS RegSetValueExW(HKEY key, const wchar_t* valueName, uint32_t, uint32_t type,
                       const uint8_t* data, uint32_t size) {
    std::lock_guard lock(vexreg::detail::RegistryLock());
    if (!data && size > 0) return ERROR_INVALID_PARAMETER;
    HKEY opened = nullptr;
    if (key == HKEY_CURRENT_USER) {
        // Creates rather than opens, so that a first write directly under the root can make the
        // store.
        LSTATUS rc = RegCreateKeyExW(key, nullptr, 0, nullptr, REG_OPTION_NON_VOLATILE, KEY_ALL_ACCESS,
                                     nullptr, &opened, nullptr);
        if (rc != ERROR_SUCCESS) return rc;
        key = opened;
    } else if (LiveHandles().count(key) == 0) {
        return ERROR_INVALID_HANDLE;
    }
    LSTATUS rc = ERROR_SUCCESS;
    const std::wstring name = valueName ? valueName : L"";
    // The bytes are stored exactly as given; no terminating NUL is added or checked.
    const std::string bytes = data ? std::string(reinterpret_cast<const char*>(data), size) : std::string();
    auto& overlay = vexreg::detail::TheOverlay();
    // Tested before the overlay, so a handle without write access is refused during a run as well.
    if ((key->access & kKeySetValue) == 0) {
        rc = ERROR_ACCESS_DENIED;
    } else if (overlay.active) {
        overlay.Set(key->path, name, type, bytes);
    } else if (!key->db || key->keyId == 0 || !key->db->SetValue(key->keyId, name, type, bytes)) {
        rc = ERROR_CANTWRITE;
    }
    if (opened) RegCloseKey(opened);
    return rc;
}

// Writes only if the value is absent or longer than readableBytes. With readableBytes 4, a stored
// 4-byte value stays and a 5-byte one is replaced. Keeping and writing both return success.
// HKEY_CURRENT_USER itself is not accepted here.
LSTATUS RegSetDefaultValueW(HKEY key, const wchar_t* valueName, uint32_t type, const uint8_t* data,
                            uint32_t size, uint32_t readableBytes) {
    std::lock_guard lock(vexreg::detail::RegistryLock());
    if (!data && size > 0) return ERROR_INVALID_PARAMETER;
    if (LiveHandles().count(key) == 0) return ERROR_INVALID_HANDLE;
    if ((key->access & kKeySetValue) == 0) return ERROR_ACCESS_DENIED;
    const std::wstring name = valueName ? valueName : L"";
    const std::string bytes = data ? std::string(reinterpret_cast<const char*>(data), size) : std::string();
    auto& overlay = vexreg::detail::TheOverlay();
    if (overlay.active) {
        StoredValue existing;
        // FindValue looks through to the store, so a short enough stored value also keeps the
        // default out of the overlay.
        LSTATUS found = FindValue(*key, valueName, existing);
        if (found == ERROR_FILE_NOT_FOUND || (found == ERROR_SUCCESS && existing.data.size() > readableBytes))
            overlay.Set(key->path, name, type, bytes);
        return found == ERROR_CANTOPEN ? ERROR_CANTOPEN : ERROR_SUCCESS;
    }
    bool written = false;
    if (!key->db || key->keyId == 0 || !key->db->SetDefaultValue(key->keyId, name, type, bytes, readableBytes, written))
        return ERROR_CANTWRITE;
    return ERROR_SUCCESS;
}

LSTATUS RegDeleteValueW(HKEY key, const wchar_t* valueName) {
    std::lock_guard lock(vexreg::detail::RegistryLock());
    if (LiveHandles().count(key) == 0) return ERROR_INVALID_HANDLE;
    if ((key->access & kKeySetValue) == 0) return ERROR_ACCESS_DENIED;
    // The overlay can add or override values but has no mark for a deleted one, so deletion is
    // refused during a run.
    if (vexreg::detail::TheOverlay().active) return ERROR_ACCESS_DENIED;
    if (!key->db || key->keyId == 0) return ERROR_FILE_NOT_FOUND;
    bool found = false;
    if (!key->db->DeleteValue(key->keyId, vexreg::detail::FoldName(valueName ? valueName : L""), found))
        return ERROR_CANTWRITE;
    return found ? ERROR_SUCCESS : ERROR_FILE_NOT_FOUND;
}

namespace {

LSTATUS BeginSnapshot(bool forWrites) {
    std::lock_guard lock(vexreg::detail::RegistryLock());
    auto& snapshot = SnapshotStore();
    // A snapshot begun inside another joins it; the outermost end commits.
    if (SnapshotDepth()++ > 0) return ERROR_SUCCESS;
    OpenStatus status;
    std::string message;
    // The run overlay keeps every write in memory: then the store is only read.
    const bool write = forWrites && !vexreg::detail::TheOverlay().active;
    std::shared_ptr<Database> db;
    if (write) db = vexreg::detail::OpenStore(true, status, message);
    // Reached for a read snapshot, or when opening for writing failed; this second try creates
    // nothing.
    if (!db) db = vexreg::detail::OpenStore(false, status, message);
    // No store file means nothing to hold still: the snapshot stays null and the matching end
    // returns success.
    if (!db) return status == OpenStatus::Missing ? ERROR_SUCCESS : ERROR_CANTOPEN;
    // A store that cannot be written is still read in one snapshot.
    if (!(write && db->BeginSnapshot(true)) && !db->BeginSnapshot(false)) return ERROR_CANTOPEN;
    // Kept only once the transaction has begun, so RegEndSnapshot never commits one that failed to
    // start.
    snapshot = std::move(db);
    return ERROR_SUCCESS;
}

}  // namespace

// Success does not promise the write lock: with the overlay active, or a store that refuses it,
// this is a read snapshot.
LSTATUS RegBeginSnapshot(void) { return BeginSnapshot(true); }

LSTATUS RegBeginReadSnapshot(void) { return BeginSnapshot(false); }

LSTATUS RegEndSnapshot(void) {
    std::lock_guard lock(vexreg::detail::RegistryLock());
    auto& snapshot = SnapshotStore();
    // An end without a begin is ignored and leaves the depth at 0. The decrement happens in this
    // condition, so the order of the tests matters.
    if (SnapshotDepth() == 0 || --SnapshotDepth() > 0 || !snapshot) return ERROR_SUCCESS;
    // If the transaction has already ended there is nothing to commit, and that counts as success.
    const bool ok = !snapshot->InTransaction() || snapshot->Commit();
    // Let go even when the commit failed, so the next outermost begin starts afresh.
    snapshot.reset();
    return ok ? ERROR_SUCCESS : ERROR_CANTWRITE;
}

LSTATUS RegCloseKey(HKEY key) {
    std::lock_guard lock(vexreg::detail::RegistryLock());
    // The root is not in the live set, so closing it does nothing and it stays usable.
    if (key == HKEY_CURRENT_USER) return ERROR_SUCCESS;
    auto& live = LiveHandles();
    auto it = live.find(key);
    if (it == live.end()) return ERROR_INVALID_HANDLE;
    live.erase(it);
    delete key;
    return ERROR_SUCCESS;
}

}  // extern "C"

// Counts handles callers have yet to close. The temporary ones opened for the root are never seen,
// because their calls hold the lock until they are closed.
int vexreg::OpenKeyCount() {
    std::lock_guard lock(vexreg::detail::RegistryLock());
    return static_cast<int>(LiveHandles().size());
}
