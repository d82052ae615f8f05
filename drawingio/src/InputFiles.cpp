/*
 * Loads a whole regular file into memory under a byte limit, turning each failure into a message
 * that starts with the path. The descriptor is checked after opening, so type and size belong to
 * the very file that is then read. The limit is tested against the reported size first and again
 * for each block. On failure the caller gets false and empty bytes; on success error is left
 * untouched.
 */
#include "drawingio/InputFiles.h"

#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace drawingio {

namespace {

// Expects regular files and directories to have been dealt with by the caller; both would come out
// as "not a file".
const char* KindOf(mode_t mode) {
    if (S_ISFIFO(mode)) return "a pipe";
    if (S_ISCHR(mode)) return "a character device";
    if (S_ISBLK(mode)) return "a block device";
    if (S_ISSOCK(mode)) return "a socket";
    return "not a file";
}

// Whole mebibytes only, so the limit is never shown rounded: 67108864 gives "64 MiB", 1500000
// gives "1500000 bytes".
std::string Mebibytes(uint64_t bytes) {
    const uint64_t mib = bytes >> 20;
    return (mib << 20) == bytes ? std::to_string(mib) + " MiB" : std::to_string(bytes) + " bytes";
}

}  // namespace

bool ReadInputFile(const std::string& path, uint64_t maxBytes, std::string& bytes, std::string& error) {
    bytes.clear();
    auto failed = [&](const std::string& what) {
        error = path + ": " + what;
        return false;
    };
    // Opened without waiting: a pipe with no writer would block the open itself.
    const int fd = open(path.c_str(), O_RDONLY | O_NONBLOCK | O_NOCTTY | O_CLOEXEC);
    if (fd < 0) return failed(std::string("cannot be opened (") + std::strerror(errno) + ")");
    struct stat st {};
    if (fstat(fd, &st) != 0) {
        // Saved before close, which may overwrite errno.
        const int cause = errno;
        close(fd);
        return failed(std::string("cannot be read (") + std::strerror(cause) + ")");
    }
    if (!S_ISREG(st.st_mode)) {
        close(fd);
        if (S_ISDIR(st.st_mode)) return failed(std::string("cannot be read (") + std::strerror(EISDIR) + ")");
        return failed(std::string("cannot be read (") + KindOf(st.st_mode) + ", not a regular file)");
    }
    const std::string tooLarge = "is larger than the input limit of " + Mebibytes(maxBytes) + " (--max-input-mib)";
    if (static_cast<uint64_t>(st.st_size) > maxBytes) {
        close(fd);
        return failed(tooLarge);
    }
    // Non-blocking mode was needed only for the open; the reads below should wait for data.
    fcntl(fd, F_SETFL, fcntl(fd, F_GETFL) & ~O_NONBLOCK);
    if (st.st_size > 0) bytes.reserve(static_cast<size_t>(st.st_size));
    char buffer[1 << 16];
    while (true) {
        const ssize_t n = read(fd, buffer, sizeof buffer);
        if (n == 0) break;
        if (n < 0) {
            // A signal interrupted the read before any data arrived, so it is simply tried again.
            if (errno == EINTR) continue;
            const int cause = errno;
            close(fd);
            bytes.clear();
            return failed(std::string("cannot be read (") + std::strerror(cause) + ")");
        }
        // A file that grows while it is read stops at the limit too.
        if (bytes.size() + static_cast<size_t>(n) > maxBytes) {
            close(fd);
            bytes.clear();
            return failed(tooLarge);
        }
        bytes.append(buffer, static_cast<size_t>(n));
    }
    close(fd);
    return true;
}

}  // namespace drawingio
