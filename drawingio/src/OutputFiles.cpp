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
#include <random>
#include <signal.h>
#include <sys/random.h>
#include <sys/stat.h>
#include <sys/vfs.h>
#include <unistd.h>

namespace drawingio {

namespace {

namespace fs = std::filesystem;

constexpr char kPrefix[] = ".mensor-";
constexpr char kSuffix[] = ".tmp";
constexpr time_t kStaleAfterSeconds = 24 * 60 * 60;

std::string Folder(const std::string& path) {
    fs::path dir = fs::path(path).parent_path();
    return dir.empty() ? std::string(".") : dir.string();
}

std::string Cause(int error) { return std::strerror(error); }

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

bool IsTemporaryFileName(const std::string& name, long* pid) {
    const size_t prefix = sizeof kPrefix - 1, suffix = sizeof kSuffix - 1;
    if (name.size() < prefix + 1 + 1 + 8 + suffix || name.compare(0, prefix, kPrefix) != 0 ||
        name.compare(name.size() - suffix, suffix, kSuffix) != 0)
        return false;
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
    int removed = 0;
    const time_t now = std::time(nullptr);
    const bool shared = SharedWithOtherMachines(dirfd(folder));
    while (dirent* entry = readdir(folder)) {
        long pid = 0;
        std::string name = entry->d_name;
        if (!(IsTemporaryFileName(name, &pid) || IsEarlierTemporaryFileName(name, &pid)) || pid == getpid())
            continue;
        struct stat st {};
        if (fstatat(dirfd(folder), name.c_str(), &st, AT_SYMLINK_NOFOLLOW) != 0 ||
            !S_ISREG(st.st_mode) || st.st_uid != geteuid())
            continue;
        bool gone = !shared && (pid <= 0 || pid > 0x7fffffff ||
                                (kill(static_cast<pid_t>(pid), 0) != 0 && errno == ESRCH));
        bool old = now - st.st_mtime > kStaleAfterSeconds;
        if ((gone || old) && unlinkat(dirfd(folder), name.c_str(), 0) == 0) ++removed;
    }
    closedir(folder);
    return removed;
}

OutputFiles::~OutputFiles() { Discard(); }

void OutputFiles::Discard() {
    for (const Pending& p : pending_) unlink(p.temp.c_str());
    pending_.clear();
}

bool OutputFiles::Add(const std::string& path, const std::string& content, std::string& error) {
    const std::string_view whole(content);
    return Add(path, std::vector<std::string_view>{whole}, error);
}

bool OutputFiles::Add(const std::string& path, const std::vector<std::string_view>& pieces,
                      std::string& error) {
    const std::string id = Identity(path);
    for (const Pending& p : pending_)
        if (Identity(p.path) == id) {
            error = path + ": named for two outputs of one run";
            return false;
        }
    if (IsDirectory(path)) {
        error = path + ": cannot be written (" + Cause(EISDIR) + ")";
        return false;
    }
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
    int fd = -1;
    for (int attempt = 0; attempt < 32 && fd < 0; ++attempt) {
        char name[sizeof kPrefix + 32];
        std::snprintf(name, sizeof name, "%s%ld-%08x%s", kPrefix, static_cast<long>(getpid()),
                      RandomWord(), kSuffix);
        temp = dir + "/" + name;
        fd = open(temp.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0666);
        if (fd < 0 && errno != EEXIST) break;
    }
    if (fd < 0) {
        error = path + ": cannot be written (" + Cause(errno) + ")";
        return false;
    }
    pending_.push_back({path, temp});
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
    // What can make a rename fail once its temporary file exists in the same folder is a
    // directory put at the name meanwhile: look before the first rename.
    for (const Pending& p : pending_)
        if (IsDirectory(p.path)) {
            error = p.path + ": cannot be written (" + Cause(EISDIR) + ")";
            Discard();
            return false;
        }
    while (!pending_.empty()) {
        const Pending& p = pending_.front();
        if (rename(p.temp.c_str(), p.path.c_str()) != 0) {
            error = p.path + ": cannot be written (" + Cause(errno) + ")";
            Discard();
            return false;
        }
        pending_.erase(pending_.begin());
    }
    return true;
}

bool WriteFileAtomically(const std::string& path, const std::string& content, std::string& error) {
    OutputFiles files;
    return files.Add(path, content, error) && files.Commit(error);
}

}  // namespace drawingio
