// Output files through temporary files of our own in the target folder, renamed into place
// when the whole set is written.
#include "drawingio/OutputFiles.h"

#include <algorithm>
#include <cctype>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <ctime>
#include <dirent.h>
#include <fcntl.h>
#include <filesystem>
#include <memory>
#include <random>
#include <signal.h>
#include <sys/file.h>
#include <sys/random.h>
#include <sys/stat.h>
#include <sys/vfs.h>
#include <unistd.h>

namespace drawingio {

namespace {

namespace fs = std::filesystem;

// Add builds names from these two as prefix, process id, "-", eight hex digits, suffix.
// IsTemporaryFileName takes the same form apart, so a change to one needs the other.
constexpr char kPrefix[] = ".mensor-";
constexpr char kSuffix[] = ".tmp";
constexpr time_t kStaleAfterSeconds = 24 * 60 * 60;

// A bare file name has an empty parent path and yields ".", so the temporary file still lands
// beside its target.
std::string Folder(const std::string& path) {
    fs::path dir = fs::path(path).parent_path();
    return dir.empty() ? std::string(".") : dir.string();
}

std::string Cause(int error) { return std::strerror(error); }

// A failed or short getrandom falls back to a generator seeded once per process. A repeated word
// does no harm, as Add opens with O_EXCL and tries another name.
uint32_t RandomWord() {
    uint32_t word = 0;
    if (getrandom(&word, sizeof word, 0) == static_cast<ssize_t>(sizeof word)) return word;
    static std::mt19937 fallback{std::random_device{}()};
    return fallback();
}

bool WriteAll(int fd, std::string_view content) {
    const char* at = content.data();
    size_t left = content.size();
    while (left > 0) {
        ssize_t n = write(fd, at, left);
        if (n < 0) {
            if (errno == EINTR) continue;
            return false;
        }
        at += n;
        left -= static_cast<size_t>(n);
    }
    return true;
}

// The same file for two outputs, also when named two ways (a/../b, a link to it).
std::string Identity(const std::string& path) {
    // weakly_canonical resolves links in the part of the path that exists, so an output not yet
    // written can be compared too. On an error the path is only tidied as text.
    std::error_code ec;
    fs::path p = fs::weakly_canonical(fs::absolute(path, ec), ec);
    return ec ? fs::path(path).lexically_normal().string() : p.string();
}

// A folder other machines may write into as well (NFS, SMB, a FUSE mount such as sshfs): there
// a process id says nothing about a temporary file another machine is writing, so only age
// makes one stale. Batch shards on several machines share one output folder this way.
bool SharedWithOtherMachines(int folder) {
    constexpr long kNfs = 0x6969, kSmb = 0x517B, kSmb2 = 0xFE534D42, kCifs = 0xFF534D42,
                   kFuse = 0x65735546, kCeph = 0x00C36400, kAfs = 0x5346414F;
    struct statfs fs {};
    // An unknown file system counts as shared, which leaves age as the one ground for removal.
    if (fstatfs(folder, &fs) != 0) return true;
    const long type = static_cast<long>(fs.f_type);
    for (long shared : {kNfs, kSmb, kSmb2, kCifs, kFuse, kCeph, kAfs})
        if (type == shared) return true;
    return false;
}

bool IsDirectory(const std::string& path) {
    struct stat st {};
    return stat(path.c_str(), &st) == 0 && S_ISDIR(st.st_mode);
}

}  // namespace

namespace {

constexpr const char* kSuffixes[] = {".tmp", ".old", ".set"};
constexpr char kJournalSuffix[] = ".set";
constexpr char kBackupSuffix[] = ".old";
constexpr char kJournalHeader[] = "mensor output set 1";

bool EndsWith(const std::string& s, const char* tail) {
    const size_t n = std::strlen(tail);
    return s.size() >= n && s.compare(s.size() - n, n, tail) == 0;
}

bool StartsWith(const std::string& s, const char* head) { return s.rfind(head, 0) == 0; }

std::string NewName(const std::string& dir, const char* suffix) {
    char name[sizeof kPrefix + 32];
    std::snprintf(name, sizeof name, "%s%ld-%08x%s", kPrefix, static_cast<long>(getpid()), RandomWord(), suffix);
    return dir + "/" + name;
}

// A file of ours created exclusively, never through a link planted at its name.
int CreateOwnFile(const std::string& dir, const char* suffix, std::string& path) {
    int fd = -1;
    for (int attempt = 0; attempt < 32 && fd < 0; ++attempt) {
        path = NewName(dir, suffix);
        fd = open(path.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0666);
        if (fd < 0 && errno != EEXIST) break;
    }
    return fd;
}

// Holds the lock file of a folder while a set is renamed into it, so that two runs writing one
// set take turns and the set comes whole from one of them. The lock file is removed when the
// lock is let go (a run that finds it locked waits, then takes a fresh one: the one it waited on
// is no longer at the name). A folder where the lock file cannot be made is not locked: what is
// written there fails anyway, with its own cause.
class FolderLock {
public:
    explicit FolderLock(const std::string& dir) : path_(dir + "/" + kOutputLockName) {
        for (int attempt = 0; attempt < 64; ++attempt) {
            fd_ = open(path_.c_str(), O_RDWR | O_CREAT | O_NOFOLLOW | O_CLOEXEC, 0600);
            if (fd_ < 0) return;
            struct stat held {}, named {};
            while (flock(fd_, LOCK_EX) != 0 && errno == EINTR) {
            }
            if (fstat(fd_, &held) == 0 && S_ISREG(held.st_mode) && lstat(path_.c_str(), &named) == 0 &&
                held.st_dev == named.st_dev && held.st_ino == named.st_ino)
                return;
            close(fd_);
            fd_ = -1;
        }
    }
    FolderLock(const FolderLock&) = delete;
    FolderLock& operator=(const FolderLock&) = delete;
    ~FolderLock() {
        if (fd_ < 0) return;
        unlink(path_.c_str());
        close(fd_);  // closing lets the lock go
    }

private:
    std::string path_;
    int fd_ = -1;
};

// The journal's fields are written with %, tab and line ends escaped, so any name fits a line.
std::string Escaped(const std::string& text) {
    std::string out;
    for (char c : text) {
        if (c == '%' || c == '\t' || c == '\n' || c == '\r') {
            char hex[4];
            std::snprintf(hex, sizeof hex, "%%%02X", static_cast<unsigned char>(c));
            out += hex;
        } else {
            out += c;
        }
    }
    return out;
}

std::string Unescaped(const std::string& text) {
    std::string out;
    for (size_t i = 0; i < text.size(); ++i) {
        if (text[i] == '%' && i + 2 < text.size() &&
            std::isxdigit(static_cast<unsigned char>(text[i + 1])) &&
            std::isxdigit(static_cast<unsigned char>(text[i + 2]))) {
            out += static_cast<char>(std::stoi(text.substr(i + 1, 2), nullptr, 16));
            i += 2;
        } else {
            out += text[i];
        }
    }
    return out;
}

std::vector<std::string> Fields(const std::string& line) {
    std::vector<std::string> fields;
    size_t at = 0;
    while (true) {
        size_t tab = line.find('\t', at);
        fields.push_back(Unescaped(line.substr(at, tab == std::string::npos ? std::string::npos : tab - at)));
        if (tab == std::string::npos) return fields;
        at = tab + 1;
    }
}

// One file of a set being renamed into place.
struct SetMember {
    std::string path, temp, backup;
    bool existed = false;       // a file (or link) stood at path before
    unsigned long long dev = 0, ino = 0;  // what stood there
};

bool Identify(const std::string& path, SetMember& m) {
    struct stat st {};
    if (lstat(path.c_str(), &st) != 0) return false;
    m.dev = static_cast<unsigned long long>(st.st_dev);
    m.ino = static_cast<unsigned long long>(st.st_ino);
    return true;
}

std::string JournalText(const std::vector<SetMember>& members, const std::vector<std::string>& journals) {
    std::string text = std::string(kJournalHeader) + "\n";
    for (const std::string& j : journals) text += "journal\t" + Escaped(j) + "\n";
    for (const SetMember& m : members)
        text += "file\t" + Escaped(m.path) + "\t" + Escaped(m.temp) + "\t" + Escaped(m.backup) + "\t" +
                (m.existed ? std::to_string(m.dev) + "\t" + std::to_string(m.ino) : std::string("-\t-")) + "\n";
    return text;
}

bool ReadWhole(const std::string& path, std::string& text) {
    int fd = open(path.c_str(), O_RDONLY | O_NOFOLLOW | O_CLOEXEC);
    if (fd < 0) return false;
    char buffer[4096];
    ssize_t n = 0;
    text.clear();
    while ((n = read(fd, buffer, sizeof buffer)) > 0 || (n < 0 && errno == EINTR))
        if (n > 0) text.append(buffer, static_cast<size_t>(n));
    close(fd);
    return n == 0;
}

// A set whose run was killed between its renames: every file still waiting in its temporary
// file is renamed into place, unless what stands at its name is no longer what stood there when
// the set began (somebody wrote it since); then the temporary file is dropped. The kept old
// files and the journals go.
void CompleteLeftoverSet(const std::string& journal) {
    std::string text;
    if (!ReadWhole(journal, text) || text.rfind(kJournalHeader, 0) != 0) {
        unlink(journal.c_str());
        return;
    }
    std::vector<std::string> journals{journal};
    std::vector<std::pair<SetMember, bool>> members;
    size_t at = 0;
    while (at < text.size()) {
        size_t end = text.find('\n', at);
        std::string line = text.substr(at, end == std::string::npos ? std::string::npos : end - at);
        at = end == std::string::npos ? text.size() : end + 1;
        std::vector<std::string> f = Fields(line);
        if (f.size() == 2 && f[0] == "journal") journals.push_back(f[1]);
        if (f.size() != 6 || f[0] != "file") continue;
        SetMember m;
        m.path = f[1];
        m.temp = f[2];
        m.backup = f[3];
        m.existed = f[4] != "-";
        if (m.existed) {
            m.dev = std::strtoull(f[4].c_str(), nullptr, 10);
            m.ino = std::strtoull(f[5].c_str(), nullptr, 10);
        }
        members.push_back({m, true});
    }
    for (auto& [m, unused] : members) {
        // Only our own names: a journal cannot be made to rename or remove anything else.
        if (!IsTemporaryFileName(fs::path(m.temp).filename().string()) ||
            (!m.backup.empty() && !IsTemporaryFileName(fs::path(m.backup).filename().string())))
            continue;
        struct stat tempStat {};
        if (lstat(m.temp.c_str(), &tempStat) == 0 && S_ISREG(tempStat.st_mode)) {
            SetMember now;
            const bool standing = Identify(m.path, now);
            const bool unchanged = m.existed ? standing && now.dev == m.dev && now.ino == m.ino : !standing;
            if (!(unchanged && rename(m.temp.c_str(), m.path.c_str()) == 0)) unlink(m.temp.c_str());
        }
        if (!m.backup.empty()) unlink(m.backup.c_str());
    }
    for (const std::string& j : journals)
        if (IsTemporaryFileName(fs::path(j).filename().string()) && EndsWith(j, kJournalSuffix))
            unlink(j.c_str());
}

bool Gone(long pid, bool shared) {
    return !shared && (pid <= 0 || pid > 0x7fffffff || (kill(static_cast<pid_t>(pid), 0) != 0 && errno == ESRCH));
}

// Keeps the file at path as backup: a hard link, or a copy where the file system has none.
bool KeepOld(const std::string& path, const std::string& dir, std::string& backup, int& cause) {
    for (int attempt = 0; attempt < 32; ++attempt) {
        backup = NewName(dir, kBackupSuffix);
        if (link(path.c_str(), backup.c_str()) == 0) return true;
        if (errno != EEXIST) break;
    }
    int in = open(path.c_str(), O_RDONLY | O_CLOEXEC);
    int out = in < 0 ? -1 : CreateOwnFile(dir, kBackupSuffix, backup);
    bool ok = in >= 0 && out >= 0;
    char buffer[65536];
    ssize_t n = 0;
    while (ok && ((n = read(in, buffer, sizeof buffer)) > 0 || (n < 0 && errno == EINTR)))
        if (n > 0) ok = WriteAll(out, std::string_view(buffer, static_cast<size_t>(n)));
    ok = ok && n == 0 && fsync(out) == 0;
    cause = errno;
    if (in >= 0) close(in);
    if (out >= 0) close(out);
    if (!ok) {
        if (out >= 0) unlink(backup.c_str());
        backup.clear();
    }
    return ok;
}

// Whether this user may put a file at path in dir (the folder is writable; in a folder with the
// sticky bit, such as /tmp, only the owner of a file there may replace it).
bool MayReplace(const std::string& path, const std::string& dir, int& cause) {
    if (faccessat(AT_FDCWD, dir.c_str(), W_OK | X_OK, AT_EACCESS) != 0) {
        cause = errno;
        return false;
    }
    struct stat folder {}, file {};
    if (geteuid() != 0 && stat(dir.c_str(), &folder) == 0 && (folder.st_mode & S_ISVTX) &&
        lstat(path.c_str(), &file) == 0 && file.st_uid != geteuid() && folder.st_uid != geteuid()) {
        cause = EPERM;
        return false;
    }
    return true;
}

// /dev/stdout, /dev/fd/N, /proc/self/fd/N: the descriptor itself, so that what the shell
// opened (a pipe, a file appended to) gets the text as it would from any program.
int OwnDescriptorOf(const std::string& path) {
    auto number = [](const std::string& digits) {
        if (digits.empty() || digits.size() > 6) return -1;
        for (char c : digits)
            if (c < '0' || c > '9') return -1;
        return std::atoi(digits.c_str());
    };
    if (path == "/dev/stdout") return 1;
    if (path == "/dev/stderr") return 2;
    if (StartsWith(path, "/dev/fd/")) return number(path.substr(8));
    if (StartsWith(path, "/proc/self/fd/")) return number(path.substr(14));
    const std::string mine = "/proc/" + std::to_string(getpid()) + "/fd/";
    if (StartsWith(path, mine.c_str())) return number(path.substr(mine.size()));
    return -1;
}

// The name as given and every link it leads through, until a name that is no link.
std::vector<std::string> LinkChain(const std::string& path) {
    std::vector<std::string> chain;
    std::error_code ec;
    std::string at = fs::absolute(path, ec).lexically_normal().string();
    for (int step = 0; step < 40 && !at.empty(); ++step) {
        chain.push_back(at);
        char target[4096];
        ssize_t n = readlink(at.c_str(), target, sizeof target - 1);
        if (n <= 0) break;
        target[n] = '\0';
        fs::path next(target);
        if (next.is_relative()) next = fs::path(at).parent_path() / next;
        at = next.lexically_normal().string();
    }
    return chain;
}

}  // namespace

bool IsTemporaryFileName(const std::string& name, long* pid) {
    const size_t prefix = sizeof kPrefix - 1, suffix = sizeof kSuffix - 1;
    bool ours = false;
    for (const char* s : kSuffixes) ours = ours || EndsWith(name, s);
    if (name.size() < prefix + 1 + 1 + 8 + suffix || name.compare(0, prefix, kPrefix) != 0 || !ours) return false;
    size_t at = prefix, digits = 0;
    long value = 0;
    while (at < name.size() && name[at] >= '0' && name[at] <= '9' && digits < 10) {
        value = value * 10 + (name[at] - '0');
        ++at;
        ++digits;
    }
    if (digits == 0 || at >= name.size() || name[at] != '-') return false;
    ++at;
    if (name.size() - suffix - at != 8) return false;
    for (size_t i = at; i < at + 8; ++i)
        if (!std::isxdigit(static_cast<unsigned char>(name[i]))) return false;
    if (pid) *pid = value;
    return true;
}

bool IsEarlierTemporaryFileName(const std::string& name, long* pid) {
    // ".NAME.partPID", as earlier versions named them beside NAME.
    size_t part = name.rfind(".part");
    // The name needs a leading dot and at least one character before the last ".part":
    // ".out.svg.part123" gives 123.
    if (name.size() < 2 || name[0] != '.' || part == std::string::npos || part < 2) return false;
    size_t at = part + 5, digits = name.size() - at;
    if (digits == 0 || digits > 10) return false;
    long value = 0;
    for (size_t i = at; i < name.size(); ++i) {
        if (name[i] < '0' || name[i] > '9') return false;
        value = value * 10 + (name[i] - '0');
    }
    if (pid) *pid = value;
    return true;
}

int RemoveStaleTemporaryFiles(const std::string& dir) {
    DIR* folder = opendir(dir.c_str());
    if (!folder) return 0;
    const time_t now = std::time(nullptr);
    const bool shared = SharedWithOtherMachines(dirfd(folder));
    struct Found {
        std::string name;
        long pid;
        bool old;
    };
    std::vector<Found> found;
    while (dirent* entry = readdir(folder)) {
        long pid = 0;
        std::string name = entry->d_name;
        if (!(IsTemporaryFileName(name, &pid) || IsEarlierTemporaryFileName(name, &pid)) || pid == getpid())
            continue;
        struct stat st {};
        if (fstatat(dirfd(folder), name.c_str(), &st, AT_SYMLINK_NOFOLLOW) != 0 || !S_ISREG(st.st_mode) ||
            st.st_uid != geteuid())
            continue;
        found.push_back({name, pid, now - st.st_mtime > kStaleAfterSeconds});
    }
    closedir(folder);
    // First the sets a killed run left half renamed, then what is left of them. The folder's
    // lock is taken while a set is completed (and so a lock file a killed run held goes).
    struct stat lockFile {};
    bool leftovers = lstat((dir + "/" + kOutputLockName).c_str(), &lockFile) == 0;
    for (const Found& f : found)
        leftovers = leftovers || (EndsWith(f.name, kJournalSuffix) && IsTemporaryFileName(f.name));
    if (leftovers) {
        FolderLock lock(dir);
        for (const Found& f : found)
            if (EndsWith(f.name, kJournalSuffix) && IsTemporaryFileName(f.name) && (Gone(f.pid, shared) || f.old))
                CompleteLeftoverSet(dir + "/" + f.name);
    }
    int removed = 0;
    for (const Found& f : found) {
        if (EndsWith(f.name, kJournalSuffix) && IsTemporaryFileName(f.name)) continue;
        if ((Gone(f.pid, shared) || f.old) && unlink((dir + "/" + f.name).c_str()) == 0) ++removed;
    }
    return removed;
}

bool IsWrittenThrough(const std::string& path) {
    if (path == "-") return true;
    struct stat st {};
    if (stat(path.c_str(), &st) == 0 && !S_ISREG(st.st_mode) && !S_ISDIR(st.st_mode)) return true;
    for (const std::string& name : LinkChain(path))
        if (StartsWith(name, "/dev/") || StartsWith(name, "/proc/")) return true;
    return false;
}

// Commit takes each renamed entry off the list, so this removes just the temporary files that did
// not reach their place.
OutputFiles::~OutputFiles() { Discard(); }

void OutputFiles::Discard() {
    for (const Pending& p : pending_) {
        if (!p.temp.empty()) unlink(p.temp.c_str());
        if (p.throughFd >= 0) close(p.throughFd);
    }
    pending_.clear();
}

bool OutputFiles::Add(const std::string& path, const std::string& content, std::string& error) {
    const std::string_view whole(content);
    return Add(path, std::vector<std::string_view>{whole}, error);
}

bool OutputFiles::AddThrough(const std::string& path, const std::vector<std::string_view>& pieces,
                             std::string& error) {
    int fd = -1;
    int own = path == "-" ? 1 : -1;
    for (const std::string& name : LinkChain(path))
        if (own < 0) own = OwnDescriptorOf(name);
    if (own >= 0) {
        fd = fcntl(own, F_DUPFD_CLOEXEC, 3);
    } else {
        struct stat st {};
        const bool regular = stat(path.c_str(), &st) == 0 && S_ISREG(st.st_mode);
        fd = open(path.c_str(), O_WRONLY | O_CLOEXEC | O_NOCTTY | (regular ? O_TRUNC : 0));
    }
    if (fd < 0) {
        error = path + ": cannot be written (" + Cause(errno) + ")";
        return false;
    }
    Pending p{path, {}, {}, fd};
    for (std::string_view piece : pieces) p.throughText.append(piece);
    pending_.push_back(std::move(p));
    return true;
}

bool OutputFiles::Add(const std::string& path, const std::vector<std::string_view>& pieces,
                      std::string& error) {
    // Two outputs to one file would leave one of them; a device such as /dev/null may take both.
    const bool through = IsWrittenThrough(path);
    const std::string id = path == "-" ? std::string("-") : Identity(path);
    for (const Pending& p : pending_)
        if ((!through || path == "-") && (p.path == "-" ? std::string("-") : Identity(p.path)) == id) {
            error = (path == "-" ? std::string("standard output") : path) + ": named for two outputs of one run";
            return false;
        }
    if (path != "-" && IsDirectory(path)) {
        error = path + ": cannot be written (" + Cause(EISDIR) + ")";
        return false;
    }
    if (through) return AddThrough(path, pieces, error);
    const std::string dir = Folder(path);
    bool cleaned = false;
    for (const std::string& d : cleanedFolders_) cleaned = cleaned || d == dir;
    if (!cleaned) {
        RemoveStaleTemporaryFiles(dir);
        cleanedFolders_.push_back(dir);
    }
    // A file that is replaced keeps its permissions; a new one gets what the umask leaves.
    struct stat old {};
    const bool replaces = stat(path.c_str(), &old) == 0 && S_ISREG(old.st_mode);
    std::string temp;
    int fd = CreateOwnFile(dir, kSuffix, temp);
    if (fd < 0) {
        error = path + ": cannot be written (" + Cause(errno) + ")";
        return false;
    }
    pending_.push_back({path, temp, {}, -1});
    bool ok = (!replaces || fchmod(fd, old.st_mode & 0777) == 0) && std::all_of(pieces.begin(), pieces.end(),
                                  [fd](std::string_view piece) { return WriteAll(fd, piece); }) &&
              (fsync(fd) == 0 || errno == EINVAL || errno == EROFS);
    int cause = errno;
    if (close(fd) != 0 && ok) {
        ok = false;
        cause = errno;
    }
    if (!ok) {
        unlink(temp.c_str());
        pending_.pop_back();
        error = path + ": cannot be written (" + Cause(cause) + ")";
        return false;
    }
    return true;
}

bool OutputFiles::Commit(std::string& error) {
    RenameCall renameFile = rename_ ? rename_ : &::rename;
    std::vector<SetMember> members;
    std::vector<std::string> folders;
    for (const Pending& p : pending_) {
        if (p.temp.empty()) continue;
        SetMember m;
        m.path = p.path;
        m.temp = p.temp;
        members.push_back(m);
        const std::string dir = Folder(p.path);
        if (std::find(folders.begin(), folders.end(), dir) == folders.end()) folders.push_back(dir);
    }
    auto fail = [&](const std::string& path, int cause) {
        error = path + ": cannot be written (" + Cause(cause) + ")";
        Discard();
        return false;
    };
    if (!members.empty()) {
        // Folders are locked in one order, so two runs writing into the same folders wait for
        // each other instead of each holding one.
        std::sort(folders.begin(), folders.end());
        std::vector<std::unique_ptr<FolderLock>> locks;
        if (members.size() > 1)
            for (const std::string& dir : folders) locks.push_back(std::make_unique<FolderLock>(dir));

        // What can make a rename fail once its temporary file exists in the same folder: a
        // directory put at the name meanwhile, a folder or a file this user may not replace.
        for (SetMember& m : members) {
            int cause = 0;
            if (IsDirectory(m.path)) return fail(m.path, EISDIR);
            if (!MayReplace(m.path, Folder(m.path), cause)) return fail(m.path, cause);
            m.existed = Identify(m.path, m);
        }
        std::vector<std::string> journals;
        std::vector<int> journalFds;
        auto dropKept = [&]() {
            for (const SetMember& m : members)
                if (!m.backup.empty()) unlink(m.backup.c_str());
            for (const std::string& j : journals) unlink(j.c_str());
        };
        for (const std::string& dir : folders) {
            std::string journal;
            int fd = CreateOwnFile(dir, kJournalSuffix, journal);
            if (fd < 0) {
                const int cause = errno;
                for (int open : journalFds) close(open);
                dropKept();
                return fail(dir, cause);
            }
            journals.push_back(journal);
            journalFds.push_back(fd);
        }
        for (SetMember& m : members) {
            int cause = 0;
            if (m.existed && !KeepOld(m.path, Folder(m.path), m.backup, cause)) {
                for (int open : journalFds) close(open);
                dropKept();
                return fail(m.path, cause);
            }
        }
        const std::string text = JournalText(members, journals);
        bool journaled = true;
        for (int fd : journalFds) {
            journaled = journaled && WriteAll(fd, text) && (fsync(fd) == 0 || errno == EINVAL || errno == EROFS);
            close(fd);
        }
        if (!journaled) {
            const int cause = errno;
            dropKept();
            return fail(journals.front(), cause);
        }
        for (size_t i = 0; i < members.size(); ++i) {
            if (renameFile(members[i].temp.c_str(), members[i].path.c_str()) == 0) continue;
            const int cause = errno;
            // Put back what was renamed already: the old file where there was one, nothing
            // where there was none.
            for (size_t j = 0; j < i; ++j) {
                if (members[j].existed) {
                    if (rename(members[j].backup.c_str(), members[j].path.c_str()) == 0) members[j].backup.clear();
                } else {
                    unlink(members[j].path.c_str());
                }
            }
            dropKept();
            return fail(members[i].path, cause);
        }
        dropKept();
        std::vector<Pending> rest;
        for (Pending& p : pending_)
            if (p.temp.empty()) rest.push_back(std::move(p));
        pending_ = std::move(rest);
    }
    return CommitThrough(error);
}

bool OutputFiles::CommitThrough(std::string& error) {
    bool ok = true;
    for (Pending& p : pending_) {
        if (ok && !WriteAll(p.throughFd, p.throughText)) {
            error = (p.path == "-" ? std::string("standard output") : p.path) + ": cannot be written (" +
                    Cause(errno) + ")";
            ok = false;
        }
        close(p.throughFd);
        p.throughFd = -1;
    }
    pending_.clear();
    return ok;
}

bool WriteFileAtomically(const std::string& path, const std::string& content, std::string& error) {
    OutputFiles files;
    // If either call fails, the destructor clears up what is left.
    return files.Add(path, content, error) && files.Commit(error);
}

}  // namespace drawingio
