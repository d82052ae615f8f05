// The SQLite database behind HKEY_CURRENT_USER and the run overlay.
//
// One file per user. The file is marked with its own application id so that a file of anybody
// else is recognised and never written; a new or empty file becomes a registry on its first
// write. Every write is one transaction (BEGIN IMMEDIATE, so two processes queue behind the
// busy timeout instead of failing), and WAL keeps a crash from leaving half a write behind.
// Values remember the order in which they were first written. The connection to the file last
// used stays open between key accesses, so an access costs a stat and a query, not an open.
#include "Store.h"

#include "RegistryStore.h"
#include "Text.h"

#include <sqlite3.h>

#include <cstdlib>
#include <filesystem>
#include <pwd.h>
#include <sys/stat.h>
#include <fcntl.h>
#include <cstdio>
#include <unistd.h>

namespace vexreg {

// The environment is read at each call, so a changed VEX_REGISTRY takes effect at the next
// OpenStore. An empty result means no place was found; Database::Open turns it into an error.
std::string StorePath() {
    if (const char* env = std::getenv("VEX_REGISTRY"); env && *env) return env;
    if (const char* xdg = std::getenv("XDG_CONFIG_HOME"); xdg && *xdg == '/')
        return std::string(xdg) + "/mensor/registry.db";
    std::string home;
    if (const char* h = std::getenv("HOME"); h && *h) {
        home = h;
    } else if (const passwd* pw = getpwuid(getuid()); pw && pw->pw_dir) {
        home = pw->pw_dir;
    }
    if (home.empty()) return {};
    return home + "/.config/mensor/registry.db";
}

}  // namespace vexreg

namespace vexreg::detail {

namespace {

constexpr int64_t kApplicationId = 0x4D4E5352;  // "MNSR"
// A file with another version counts as foreign in Identify and is refused, not converted. The
// number must agree with user_version in kSchema, which is written there by hand.
constexpr int64_t kSchemaVersion = 1;
constexpr int kBusyTimeoutMs = 10000;

// A prepared statement that is always finalised.
class Statement {
public:
    // A failed prepare is only noted in ok_. Bind then does nothing and Step returns SQLITE_ERROR,
    // so callers can go by the result of Step alone.
    Statement(sqlite3* db, const char* sql) { ok_ = sqlite3_prepare_v2(db, sql, -1, &stmt_, nullptr) == SQLITE_OK; }
    // A statement prepared once per connection and kept in slot; reset, not finalised, after use.
    Statement(sqlite3* db, const char* sql, sqlite3_stmt*& slot) : kept_(true) {
        if (slot == nullptr && sqlite3_prepare_v2(db, sql, -1, &slot, nullptr) != SQLITE_OK) slot = nullptr;
        stmt_ = slot;
        ok_ = stmt_ != nullptr;
    }
    ~Statement() {
        if (!kept_) {
            sqlite3_finalize(stmt_);
        } else if (stmt_) {
            // SQLite refuses to bind to a statement that was stepped and not reset, so the next
            // use of the slot depends on this.
            sqlite3_reset(stmt_);
            sqlite3_clear_bindings(stmt_);
        }
    }
    Statement(const Statement&) = delete;
    Statement& operator=(const Statement&) = delete;

    bool ok() const { return ok_; }
    void Bind(int i, int64_t v) { if (ok_) ok_ = sqlite3_bind_int64(stmt_, i, v) == SQLITE_OK; }
    void Bind(int i, const std::string& text) {
        // SQLITE_TRANSIENT makes SQLite copy the text, needed because callers bind temporaries
        // such as ToUtf8(name) that are gone before Step runs.
        if (ok_) ok_ = sqlite3_bind_text(stmt_, i, text.data(), static_cast<int>(text.size()), SQLITE_TRANSIENT) == SQLITE_OK;
    }
    void BindBlob(int i, const std::string& data) {
        // An empty string has a non-null data pointer, so it is stored as a blob of no bytes and
        // not as NULL, which the data column forbids.
        if (ok_) ok_ = sqlite3_bind_blob(stmt_, i, data.data(), static_cast<int>(data.size()), SQLITE_TRANSIENT) == SQLITE_OK;
    }
    // SQLITE_ROW, SQLITE_DONE or an error code.
    int Step() { return ok_ ? sqlite3_step(stmt_) : SQLITE_ERROR; }
    int64_t Int(int col) { return sqlite3_column_int64(stmt_, col); }
    std::string Text(int col) {
        const auto* p = sqlite3_column_text(stmt_, col);
        return p ? std::string(reinterpret_cast<const char*>(p), sqlite3_column_bytes(stmt_, col)) : std::string();
    }
    std::string Blob(int col) {
        // SQLite gives a null pointer for a blob of no bytes, which becomes an empty string here.
        const auto* p = static_cast<const char*>(sqlite3_column_blob(stmt_, col));
        return p ? std::string(p, sqlite3_column_bytes(stmt_, col)) : std::string();
    }

private:
    sqlite3_stmt* stmt_ = nullptr;
    bool ok_ = false;
    bool kept_ = false;
};

// result: the integer in the first column of the first row; the step's code on failure.
int QueryInt(sqlite3* db, const char* sql, int64_t& result) {
    Statement st(db, sql);
    if (!st.ok()) return sqlite3_errcode(db) != SQLITE_OK ? sqlite3_errcode(db) : SQLITE_ERROR;
    int rc = st.Step();
    if (rc == SQLITE_ROW) {
        result = st.Int(0);
        return SQLITE_OK;
    }
    return rc == SQLITE_DONE ? SQLITE_ERROR : rc;
}

// The connection's last error in words; SQLite says "not an error" where a statement failed
// without setting one, so the extended code's text is taken there.
std::string ErrorOf(sqlite3* db) {
    const int code = sqlite3_extended_errcode(db);
    if (code == SQLITE_OK) return "the file cannot be read (is its folder or the file itself read-only?)";
    return sqlite3_errmsg(db);
}

bool FolderWritable(const std::string& path) {
    std::string dir = std::filesystem::path(path).parent_path().string();
    if (dir.empty()) dir = ".";
    return faccessat(AT_FDCWD, dir.c_str(), W_OK | X_OK, AT_EACCESS) == 0;
}

// path as the path of a file: URI (%, ? and # escaped).
std::string UriPath(const std::string& path) {
    std::string out;
    for (unsigned char c : path) {
        if (c == '%' || c == '?' || c == '#' || c < 0x20) {
            char hex[4];
            std::snprintf(hex, sizeof hex, "%%%02X", c);
            out += hex;
        } else {
            out += static_cast<char>(c);
        }
    }
    return out;
}

// What the file holds: ours, empty, somebody else's, or unreadable.
enum class Identity { Ours, Empty, Foreign, Unreadable };

Identity Identify(sqlite3* db) {
    int64_t appId = 0;
    int rc = QueryInt(db, "PRAGMA application_id", appId);
    // The low byte is the primary code, so extended codes match as well. A file that is no
    // database is foreign, whereas a lock or read failure is Unreadable.
    if ((rc & 0xFF) == SQLITE_NOTADB) return Identity::Foreign;
    if (rc != SQLITE_OK) return Identity::Unreadable;
    if (appId == kApplicationId) {
        int64_t version = 0;
        if (QueryInt(db, "PRAGMA user_version", version) != SQLITE_OK) return Identity::Unreadable;
        return version == kSchemaVersion ? Identity::Ours : Identity::Foreign;
    }
    if (appId != 0) return Identity::Foreign;
    // 0 is the application id of a database that never set one, so the schema entries decide: none
    // means the file may become a registry, one or more means it belongs to somebody else.
    int64_t objects = 0;
    if (QueryInt(db, "SELECT count(*) FROM sqlite_master", objects) != SQLITE_OK) return Identity::Unreadable;
    return objects == 0 ? Identity::Empty : Identity::Foreign;
}

// Identify in one read snapshot: read as separate statements, a file that another process is
// making a registry at that moment could look empty to the first and foreign to the second.
Identity IdentifyInSnapshot(sqlite3* db) {
    // Plain BEGIN takes no lock yet; the snapshot starts with the first read in Identify. The
    // COMMIT has only reads to end, so its result is not needed.
    if (sqlite3_exec(db, "BEGIN", nullptr, nullptr, nullptr) != SQLITE_OK) return Identity::Unreadable;
    Identity identity = Identify(db);
    sqlite3_exec(db, "COMMIT", nullptr, nullptr, nullptr);
    return identity;
}

// Row 1 with the empty path is the root key, so CreateKey finds it for a path without parts. The
// primary key (key, fold) allows one value per folded name and is the conflict target of the
// upserts. Initialise runs the script in one transaction, so the tables and the marks appear
// together.
constexpr const char* kSchema =
    "CREATE TABLE keys(id INTEGER PRIMARY KEY, path TEXT NOT NULL, fold TEXT NOT NULL UNIQUE);"
    "CREATE TABLE vals(key INTEGER NOT NULL REFERENCES keys(id), name TEXT NOT NULL,"
    " fold TEXT NOT NULL, type INTEGER NOT NULL, data BLOB NOT NULL, seq INTEGER NOT NULL,"
    " PRIMARY KEY(key, fold));"
    "INSERT INTO keys(id, path, fold) VALUES(1, '', '');"
    "PRAGMA application_id = 1296978770;"
    "PRAGMA user_version = 1;";
// The script is plain text and cannot use the constant; this ties the decimal number in it to
// kApplicationId.
static_assert(kApplicationId == 1296978770);

// Device and inode tell a replaced file from the original although the path is the same. A path
// that no longer exists is not the same file either.
bool SameFile(const std::string& path, uint64_t device, uint64_t inode) {
    struct stat st {};
    return stat(path.c_str(), &st) == 0 && st.st_dev == device && st.st_ino == inode;
}

// One open connection, to the store last used, saves the open, the check of the file and the
// WAL recovery on every key access; it is dropped when the file changes or the process forks.
std::shared_ptr<Database>& CachedStore() {
    static std::shared_ptr<Database> cached;
    return cached;
}

}  // namespace

bool JoinKeyPath(const KeyPath& base, const wchar_t* sub, KeyPath& out) {
    out = base;
    if (sub == nullptr || *sub == 0) return true;
    std::wstring rest(sub);
    if (rest.back() == L'\\') rest.pop_back();
    size_t start = 0;
    while (true) {
        size_t end = rest.find(L'\\', start);
        std::wstring part = rest.substr(start, end == std::wstring::npos ? std::wstring::npos : end - start);
        // out may already hold the earlier parts here, so a caller must not use it after false.
        if (part.empty()) return false;
        // The separator goes only between parts. CreateKey joins the parts the same way, and its
        // last fold must equal out.fold for its FindKey to succeed.
        if (!out.parts.empty()) {
            out.display += L'\\';
            out.fold += '\\';
        }
        out.display += part;
        out.fold += FoldName(part);
        out.parts.push_back(std::move(part));
        if (end == std::wstring::npos) break;
        start = end + 1;
    }
    return true;
}

Database::~Database() {
    // A forked child must not touch the connection its parent opened: leave it be.
    if (pid_ != static_cast<long>(getpid())) return;
    if (inTransaction_) Rollback();
    // When the file has been removed or replaced, the side files at its path belong to somebody
    // else now; keep closing from deleting them by name.
    if (!SameFile(path_, device_, inode_)) {
        int persist = 1;
        sqlite3_file_control(db_, "main", SQLITE_FCNTL_PERSIST_WAL, &persist);
    }
    // setValue_ is a kept statement, which ~Statement only resets, so it is finalised here before
    // the connection closes.
    sqlite3_finalize(setValue_);
    sqlite3_close_v2(db_);
}

std::shared_ptr<Database> Database::Open(const std::string& path, bool create, OpenStatus& status,
                                         std::string& message) {
    namespace fs = std::filesystem;
    if (path.empty()) {
        status = OpenStatus::CannotOpen;
        message = "no registry store: neither VEX_REGISTRY nor a home directory is set";
        return nullptr;
    }
    std::shared_ptr<Database>& cached = CachedStore();
    struct stat st {};
    const bool exists = stat(path.c_str(), &st) == 0;
    if (exists && !S_ISREG(st.st_mode)) {
        cached.reset();
        status = OpenStatus::CannotOpen;
        message = "cannot open registry store " + path + ": it is " +
                  (S_ISDIR(st.st_mode) ? "a directory" : "not a regular file");
        return nullptr;
    }
    if (cached && (cached->pid_ != static_cast<long>(getpid()) || !exists || cached->path_ != path ||
                   cached->device_ != st.st_dev || cached->inode_ != st.st_ino))
        cached.reset();
    if (!exists) {
        if (!create) {
            status = OpenStatus::Missing;
            message = "registry store " + path + " does not exist yet";
            return nullptr;
        }
        std::error_code ec;
        fs::path parent = fs::path(path).parent_path();
        if (!parent.empty()) fs::create_directories(parent, ec);
    }
    if (cached) {
        if (cached->StillEmpty() && create && !cached->Initialise()) {
            status = OpenStatus::NotRegistry;
            message = "cannot make " + path + " a registry store: " + cached->LastError();
            return nullptr;
        }
        status = OpenStatus::Ok;
        return cached;
    }

    sqlite3* raw = nullptr;
    int flags = SQLITE_OPEN_READWRITE | (create ? SQLITE_OPEN_CREATE : 0);
    int rc = sqlite3_open_v2(path.c_str(), &raw, flags, nullptr);
    std::shared_ptr<Database> db(new Database(raw));
    db->path_ = path;
    db->pid_ = static_cast<long>(getpid());
    if (rc != SQLITE_OK) {
        status = OpenStatus::CannotOpen;
        message = "cannot open registry store " + path + ": " + (raw ? sqlite3_errmsg(raw) : "out of memory");
        return nullptr;
    }
    if (stat(path.c_str(), &st) == 0) {
        db->device_ = st.st_dev;
        db->inode_ = st.st_ino;
    }
    sqlite3_busy_timeout(raw, kBusyTimeoutMs);

    Identity identity = IdentifyInSnapshot(raw);
    if (identity == Identity::Unreadable && !FolderWritable(path)) {
        // A store in a folder this user cannot write (WAL's side files cannot be made there):
        // nobody writes it, so it is read as it lies.
        sqlite3* frozen = nullptr;
        const std::string uri = "file:" + UriPath(path) + "?immutable=1";
        if (sqlite3_open_v2(uri.c_str(), &frozen, SQLITE_OPEN_READONLY | SQLITE_OPEN_URI, nullptr) == SQLITE_OK &&
            IdentifyInSnapshot(frozen) == Identity::Ours) {
            db.reset(new Database(frozen));
            db->path_ = path;
            db->pid_ = static_cast<long>(getpid());
            db->device_ = st.st_dev;
            db->inode_ = st.st_ino;
            db->readOnly_ = true;
            raw = frozen;
            identity = Identity::Ours;
        } else {
            sqlite3_close_v2(frozen);
        }
    }
    switch (identity) {
    case Identity::Ours: break;
    case Identity::Foreign:
        status = OpenStatus::NotRegistry;
        message = path + " is not a registry store; it is left as it is";
        return nullptr;
    case Identity::Unreadable:
        status = OpenStatus::CannotOpen;
        message = "cannot read registry store " + path + ": " + ErrorOf(raw);
        return nullptr;
    case Identity::Empty:
        if (!create) {
            db->empty_ = true;
        } else if (!db->Initialise()) {
            status = OpenStatus::NotRegistry;
            message = "cannot make " + path + " a registry store: " + db->LastError();
            return nullptr;
        }
        break;
    }
    // Per connection only; a lost power cut may drop the last commit but never half of one.
    db->Exec("PRAGMA synchronous = NORMAL");
    status = OpenStatus::Ok;
    cached = db;
    return db;
}

bool Database::Initialise() {
    if (!Exec("BEGIN IMMEDIATE")) return false;
    // Another process may have made it a registry (or something else) while we waited.
    Identity now = Identify(db_);
    if (now == Identity::Ours) {
        empty_ = false;
        return Exec("COMMIT");
    }
    if (now != Identity::Empty || !Exec(kSchema) || !Exec("COMMIT")) {
        Exec("ROLLBACK");
        return false;
    }
    // The journal mode cannot be changed to WAL inside a transaction, hence after COMMIT. It is
    // kept in the file and serves later connections too; if the switch fails, the store works on
    // with its rollback journal.
    Exec("PRAGMA journal_mode = WAL");
    empty_ = false;
    return true;
}

bool Database::StillEmpty() {
    // Asks again only while empty_ is set, so a normal access pays nothing. IdentifyInSnapshot
    // issues its own BEGIN, which would fail inside a running transaction, hence the
    // inTransaction_ test.
    if (empty_ && !inTransaction_ && IdentifyInSnapshot(db_) == Identity::Ours) empty_ = false;
    return empty_;
}

bool Database::Exec(const char* sql) { return sqlite3_exec(db_, sql, nullptr, nullptr, nullptr) == SQLITE_OK; }

std::string Database::LastError() const { return sqlite3_errmsg(db_); }

bool Database::Begin() { return BeginSnapshot(true); }

bool Database::BeginSnapshot(bool write) {
    if (inTransaction_) return false;
    // empty_ must be refreshed before BEGIN, as StillEmpty does not look again inside a
    // transaction.
    StillEmpty();
    if (!Exec(write ? "BEGIN IMMEDIATE" : "BEGIN")) return false;
    inTransaction_ = true;
    nextSeq_ = 0;
    return true;
}

bool Database::Commit() {
    if (!inTransaction_) return false;
    bool ok = Exec("COMMIT");
    // A failed COMMIT can leave the transaction open, so it is rolled back; in both cases the
    // object is ready for a new one.
    if (!ok) Exec("ROLLBACK");
    inTransaction_ = false;
    nextSeq_ = 0;
    return ok;
}

void Database::Rollback() {
    if (!inTransaction_) return;
    Exec("ROLLBACK");
    inTransaction_ = false;
    nextSeq_ = 0;
}

// Within a transaction the table is asked once: with a highest seq of 7 the calls return 8, 9, 10
// and so on. An empty table starts at 1. Numbers drawn for values that turn out to be rewrites
// leave gaps, which do not matter as only the order counts.
bool Database::NextSeq(int64_t& seq) {
    if (inTransaction_ && nextSeq_ > 0) {
        seq = nextSeq_++;
        return true;
    }
    int64_t top = 0;
    if (QueryInt(db_, "SELECT coalesce(max(seq), 0) FROM vals", top) != SQLITE_OK) return false;
    seq = top + 1;
    if (inTransaction_) nextSeq_ = seq + 1;
    return true;
}

bool Database::FindKey(const std::string& fold, int64_t& id, bool& found) {
    found = false;
    if (StillEmpty()) return true;
    Statement st(db_, "SELECT id FROM keys WHERE fold = ?1");
    st.Bind(1, fold);
    int rc = st.Step();
    if (rc == SQLITE_ROW) {
        id = st.Int(0);
        found = true;
        return true;
    }
    return rc == SQLITE_DONE;
}

bool Database::CreateKey(const KeyPath& path, int64_t& id, bool& created) {
    if (empty_) return false;
    // With a transaction already open the statements join it and its owner commits or rolls back;
    // otherwise this call is a transaction of its own. SetValue and SetDefaultValue work the same
    // way.
    const bool own = !inTransaction_;
    if (own && !Exec("BEGIN IMMEDIATE")) return false;
    bool ok = true;
    created = false;
    std::wstring display;
    std::string fold;
    // Each ancestor gets a row as well: A\B\C inserts A, A\B and A\B\C. A row that exists keeps
    // its spelling.
    for (size_t i = 0; ok && i < path.parts.size(); ++i) {
        if (i > 0) {
            display += L'\\';
            fold += '\\';
        }
        display += path.parts[i];
        fold += FoldName(path.parts[i]);
        Statement st(db_, "INSERT INTO keys(path, fold) VALUES(?1, ?2) ON CONFLICT(fold) DO NOTHING");
        st.Bind(1, ToUtf8(display));
        st.Bind(2, fold);
        ok = st.Step() == SQLITE_DONE;
        // Only the last part decides; DO NOTHING reports 0 changes when the key was already there.
        if (ok && i + 1 == path.parts.size()) created = sqlite3_changes(db_) > 0;
    }
    bool found = false;
    ok = ok && FindKey(path.fold, id, found) && found;
    if (own) {
        if (ok) ok = Exec("COMMIT");
        if (!ok) Exec("ROLLBACK");
    }
    return ok;
}

bool Database::GetValue(int64_t key, const std::string& nameFold, StoredValue& value, bool& found) {
    found = false;
    if (StillEmpty()) return true;
    Statement st(db_, "SELECT name, type, data, seq FROM vals WHERE key = ?1 AND fold = ?2");
    st.Bind(1, key);
    st.Bind(2, nameFold);
    int rc = st.Step();
    if (rc == SQLITE_ROW) {
        value.name = st.Text(0);
        value.type = static_cast<uint32_t>(st.Int(1));
        value.data = st.Blob(2);
        value.seq = st.Int(3);
        found = true;
        return true;
    }
    return rc == SQLITE_DONE;
}

bool Database::SetValue(int64_t key, const std::wstring& name, uint32_t type, const std::string& data) {
    if (empty_) return false;
    const bool own = !inTransaction_;
    if (own && !Exec("BEGIN IMMEDIATE")) return false;
    // On a rewrite the name keeps its first spelling and the value its place in the order.
    int64_t seq = 0;
    bool ok = NextSeq(seq);
    if (ok) {
        // The prepared statement is kept in setValue_, so a long list of values compiles the SQL
        // once. The inner block resets it before COMMIT.
        Statement st(db_,
                     "INSERT INTO vals(key, name, fold, type, data, seq) VALUES(?1, ?2, ?3, ?4, ?5, ?6)"
                     " ON CONFLICT(key, fold) DO UPDATE SET type = excluded.type, data = excluded.data",
                     setValue_);
        st.Bind(1, key);
        st.Bind(2, ToUtf8(name));
        st.Bind(3, FoldName(name));
        st.Bind(4, static_cast<int64_t>(type));
        st.BindBlob(5, data);
        st.Bind(6, seq);
        ok = st.Step() == SQLITE_DONE;
    }
    if (own) {
        if (ok) ok = Exec("COMMIT");
        if (!ok) Exec("ROLLBACK");
    }
    return ok;
}

bool Database::SetDefaultValue(int64_t key, const std::wstring& name, uint32_t type,
                               const std::string& data, uint32_t keepUpTo, bool& written) {
    written = false;
    if (empty_) return false;
    const bool own = !inTransaction_;
    if (own && !Exec("BEGIN IMMEDIATE")) return false;
    int64_t seq = 0;
    bool ok = NextSeq(seq);
    if (ok) {
        // With keepUpTo 512, a missing value is inserted, one of 600 bytes is replaced and one of
        // 512 is kept. Keeping is no error: Step returns SQLITE_DONE with 0 changes, so written
        // stays false.
        Statement st(db_,
                     "INSERT INTO vals(key, name, fold, type, data, seq) VALUES(?1, ?2, ?3, ?4, ?5, ?6)"
                     " ON CONFLICT(key, fold) DO UPDATE SET type = excluded.type, data = excluded.data"
                     " WHERE length(vals.data) > ?7");
        st.Bind(1, key);
        st.Bind(2, ToUtf8(name));
        st.Bind(3, FoldName(name));
        st.Bind(4, static_cast<int64_t>(type));
        st.BindBlob(5, data);
        st.Bind(6, seq);
        st.Bind(7, static_cast<int64_t>(keepUpTo));
        ok = st.Step() == SQLITE_DONE;
        written = ok && sqlite3_changes(db_) > 0;
    }
    if (own) {
        if (ok) ok = Exec("COMMIT");
        if (!ok) Exec("ROLLBACK");
    }
    return ok;
}

bool Database::DeleteValue(int64_t key, const std::string& nameFold, bool& found) {
    found = false;
    if (StillEmpty()) return true;
    Statement st(db_, "DELETE FROM vals WHERE key = ?1 AND fold = ?2");
    st.Bind(1, key);
    st.Bind(2, nameFold);
    bool ok = st.Step() == SQLITE_DONE;
    found = ok && sqlite3_changes(db_) > 0;
    return ok;
}

bool Database::ListValues(int64_t key, std::vector<StoredValue>& values) {
    values.clear();
    if (StillEmpty()) return true;
    Statement st(db_, "SELECT name, type, data, seq FROM vals WHERE key = ?1 ORDER BY seq");
    st.Bind(1, key);
    int rc;
    while ((rc = st.Step()) == SQLITE_ROW) {
        StoredValue v;
        v.name = st.Text(0);
        v.type = static_cast<uint32_t>(st.Int(1));
        v.data = st.Blob(2);
        v.seq = st.Int(3);
        values.push_back(std::move(v));
    }
    // The loop also ends on an error; values then holds the rows read so far and the result is
    // false.
    return rc == SQLITE_DONE;
}

std::shared_ptr<Database> OpenStore(bool create, OpenStatus& status, std::string& message) {
    if (TheOverlay().active && TheOverlay().hidesStore) {
        status = OpenStatus::Missing;
        message = "the run reads no store";
        return nullptr;
    }
    return Database::Open(vexreg::StorePath(), create, status, message);
}

bool Overlay::HasKey(const std::string& fold) const {
    if (fold.empty()) return true;
    auto it = keys.lower_bound(fold);
    if (it == keys.end()) return false;
    if (it->first == fold) return true;
    return it->first.size() > fold.size() && it->first.compare(0, fold.size(), fold) == 0 &&
           it->first[fold.size()] == '\\';
}

// The pointer leads into the overlay, so it must not outlive BeginRunOverlay or EndRunOverlay,
// which replace the whole object.
const StoredValue* Overlay::Find(const std::string& keyFold, const std::string& nameFold) const {
    auto key = keys.find(keyFold);
    if (key == keys.end()) return nullptr;
    auto value = key->second.values.find(nameFold);
    return value == key->second.values.end() ? nullptr : &value->second;
}

void Overlay::Touch(const KeyPath& key) {
    auto& entry = keys[key.fold];
    if (entry.display.empty()) entry.display = key.display;
}

void Overlay::Set(const KeyPath& key, const std::wstring& name, uint32_t type, const std::string& data) {
    Touch(key);
    auto& values = keys[key.fold].values;
    // As in Database::SetValue, a rewrite keeps the first spelling and seq; only type and data
    // change.
    auto [it, inserted] = values.try_emplace(FoldName(name));
    if (inserted) {
        it->second.name = ToUtf8(name);
        it->second.seq = nextSeq++;
    }
    it->second.type = type;
    it->second.data = data;
}

// The overlay is shared by the whole process and has no lock of its own, so RegistryLock must be
// held around its use.
Overlay& TheOverlay() {
    static Overlay overlay;
    return overlay;
}

// Recursive, so a function that holds it can call another that locks it again on the same thread.
std::recursive_mutex& RegistryLock() {
    static std::recursive_mutex lock;
    return lock;
}

}  // namespace vexreg::detail
