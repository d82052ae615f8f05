// The inside of the registry store: key paths, the SQLite database that holds HKEY_CURRENT_USER
// for one user, and the in-memory overlay of a run. Shared by the C API and the vexhost API.
#pragma once

#include <cstdint>
#include <map>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

struct sqlite3;
struct sqlite3_stmt;

namespace vexreg::detail {

// A key below HKEY_CURRENT_USER: its components, joined by "\" as given and case-folded.
struct KeyPath {
    std::vector<std::wstring> parts;
    std::wstring display;
    std::string fold;
};

// base (already parsed) joined with sub; false when sub has an empty component inside or at
// its start (one trailing "\" is allowed and ignored).
bool JoinKeyPath(const KeyPath& base, const wchar_t* sub, KeyPath& out);

struct StoredValue {
    std::string name;  // UTF-8, as first written
    uint32_t type = 0;
    std::string data;  // raw bytes
    int64_t seq = 0;   // first-written order
};

enum class OpenStatus { Ok, Missing, CannotOpen, NotRegistry };

class Database {
public:
    ~Database();
    Database(const Database&) = delete;
    Database& operator=(const Database&) = delete;

    // create: make the file (and its directory) when missing and turn a new, empty file into a
    // registry. Without it an empty file reads as an empty registry and is left as it is.
    // The connection to the last store used is kept for the next open of the same file.
    static std::shared_ptr<Database> Open(const std::string& path, bool create, OpenStatus& status,
                                          std::string& message);

    bool FindKey(const std::string& fold, int64_t& id, bool& found);
    bool CreateKey(const KeyPath& path, int64_t& id, bool& created);
    bool GetValue(int64_t key, const std::string& nameFold, StoredValue& value, bool& found);
    bool SetValue(int64_t key, const std::wstring& name, uint32_t type, const std::string& data);
    // Writes the value only when the key has none of that name or one longer than keepUpTo
    // bytes, checked and written in one statement; written tells whether it did.
    bool SetDefaultValue(int64_t key, const std::wstring& name, uint32_t type, const std::string& data,
                         uint32_t keepUpTo, bool& written);
    bool DeleteValue(int64_t key, const std::string& nameFold, bool& found);
    bool ListValues(int64_t key, std::vector<StoredValue>& values);

    // An explicit transaction around several writes; the writes then join it.
    bool Begin();
    // A transaction whose reads all see the store as it was at its first read. write: take
    // the write lock at once, so that the writes that follow cannot fail on a stale snapshot.
    bool BeginSnapshot(bool write);
    bool InTransaction() const { return inTransaction_; }
    bool Commit();
    void Rollback();

    std::string LastError() const;

private:
    explicit Database(sqlite3* db) : db_(db) {}
    bool Exec(const char* sql);
    bool Initialise();
    // An empty file another process has made a registry since we looked is ours now.
    bool StillEmpty();
    bool NextSeq(int64_t& seq);

    sqlite3* db_ = nullptr;
    sqlite3_stmt* setValue_ = nullptr;  // prepared at the first write, kept for the next
    bool empty_ = false;
    bool readOnly_ = false;  // opened as it lies, in a folder this user cannot write
    bool inTransaction_ = false;
    // Inside a transaction the next first-written number is counted here instead of being
    // looked up for every value, which made a long import quadratic.
    int64_t nextSeq_ = 0;
    // Which file this connection is to, and in which process it was opened.
    std::string path_;
    uint64_t device_ = 0, inode_ = 0;
    long pid_ = 0;
};

// Opens the store named by the environment for this call; message explains a failure.
std::shared_ptr<Database> OpenStore(bool create, OpenStatus& status, std::string& message);

// The run overlay: values written during a run, by folded key path and folded value name.
struct OverlayKey {
    std::wstring display;
    std::map<std::string, StoredValue> values;
};

struct Overlay {
    bool active = false;
    bool hidesStore = false;  // reads see the overrides and the defaults only
    std::map<std::string, OverlayKey> keys;
    int64_t nextSeq = 1;

    bool HasKey(const std::string& fold) const;  // the key itself or a key below it
    const StoredValue* Find(const std::string& keyFold, const std::string& nameFold) const;
    void Set(const KeyPath& key, const std::wstring& name, uint32_t type, const std::string& data);
    void Touch(const KeyPath& key);
};

// What a read of the key sees: the store's values in first-written order with the overlay's
// applied, then the values that exist only in the overlay. keyExists tells a missing key from
// an empty one. False (with message) when the store cannot be read.
bool ReadKeyValues(const KeyPath& key, std::vector<StoredValue>& values, bool& keyExists,
                   std::string& message);

// One REG_SZ value to write.
struct TextWrite {
    KeyPath key;
    std::wstring name;
    std::wstring text;
};
// All of them or none, in one transaction (into the overlay while it is active).
bool WriteTexts(const std::vector<TextWrite>& writes, std::string& message);

// The process's overlay and the lock that guards it and the open-handle table.
Overlay& TheOverlay();
std::recursive_mutex& RegistryLock();

}  // namespace vexreg::detail
