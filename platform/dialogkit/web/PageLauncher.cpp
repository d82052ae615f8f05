// The private redirect file and the xdg-open that is given it.
#include "dialogkit/PageLauncher.h"

#include <fcntl.h>
#include <spawn.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <random>

// Opens the dialog page in the user's browser through a small redirect file, so that the arguments
// of xdg-open hold a file path and not the address. Open checks that xdg-open can be found, gets a
// directory from PrivateRuntimeDir, writes the file and starts the program without waiting for it.
// What was created is kept in file_, madeDir_ and browser_ for the destructor to clean up, so the
// launcher has to live until the browser has read the file. POSIX leaves the declaration of
// environ to the program; posix_spawnp passes it on to xdg-open.
extern char** environ;

namespace dk {

namespace {

bool OnPath(const std::string& program) {
    const char* path = std::getenv("PATH");
    if (path == nullptr) return false;
    std::string dirs = path;
    size_t start = 0;
    // Equality is let in for a PATH that ends in a colon: start then equals the size, substr gives
    // an empty string and the loop ends. For "/usr/bin:/bin" the colon is at 8, so the second
    // entry starts at 9.
    while (start <= dirs.size()) {
        size_t colon = dirs.find(':', start);
        std::string dir = dirs.substr(start, colon == std::string::npos ? std::string::npos : colon - start);
        // Empty entries are skipped, though a shell would take them as the current directory.
        if (!dir.empty() && access((dir + "/" + program).c_str(), X_OK) == 0) return true;
        if (colon == std::string::npos) break;
        start = colon + 1;
    }
    return false;
}

// Each digit carries 4 bits, so the 16 digits Open asks for give 64 bits. The range of
// random_device is a multiple of 16, so the remainder favours no digit.
std::string RandomHex(int digits) {
    std::random_device device;
    const char* hex = "0123456789abcdef";
    std::string out;
    for (int i = 0; i < digits; ++i) out.push_back(hex[device() % 16]);
    return out;
}

// The address is ours (digits, letters, ":/?=."), but keep anything else out of the markup.
std::string HtmlSafe(const std::string& text) {
    // One pass over the input, so the ampersands of the entities written here are not escaped
    // again: "a&b" becomes "a&amp;b". Single quotes pass through, which is why the result belongs
    // in double-quoted attributes or plain text.
    std::string out;
    for (char c : text) {
        if (c == '&') out += "&amp;";
        else if (c == '"') out += "&quot;";
        else if (c == '<') out += "&lt;";
        else if (c == '>') out += "&gt;";
        else out += c;
    }
    return out;
}

}  // namespace

bool PrivateRuntimeDir(std::string& dir, std::string& made, std::string& error) {
    // An empty made tells the caller that the directory was not created here and must not be
    // removed.
    made.clear();
    if (const char* runtime = std::getenv("XDG_RUNTIME_DIR"); runtime && *runtime == '/') {
        struct stat st {};
        // lstat does not follow a symbolic link, so a link fails the directory test. The mask 077
        // covers the group and other bits: mode 0700 leaves 0 and passes, 0755 leaves 055 and
        // falls through to the temporary directory.
        if (lstat(runtime, &st) == 0 && S_ISDIR(st.st_mode) && st.st_uid == getuid() && (st.st_mode & 077) == 0) {
            dir = runtime;
            return true;
        }
    }
    // mkdtemp needs the six X at the end and overwrites them in place, so the pattern must be a
    // writable string; afterwards it holds the real path. The directory is created with mode 0700.
    std::string pattern = (std::filesystem::temp_directory_path() / "mensor-XXXXXX").string();
    if (mkdtemp(pattern.data()) == nullptr) {
        error = std::string("cannot make a private directory: ") + std::strerror(errno);
        return false;
    }
    dir = made = pattern;
    return true;
}

bool PageLauncher::Open(const std::string& address, std::string& error) {
    if (!OnPath("xdg-open")) {
        error = "xdg-open is not installed";
        return false;
    }
    std::string dir;
    if (!PrivateRuntimeDir(dir, madeDir_, error)) return false;
    const std::string path = dir + "/mensor-page-" + RandomHex(16) + ".html";
    // O_EXCL makes an existing name an error instead of reusing that file, and 0600 keeps the
    // address readable by the owner only.
    int fd = open(path.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0600);
    if (fd < 0) {
        error = "cannot write " + path + ": " + std::strerror(errno);
        return false;
    }
    // Recorded before the write, so the destructor also removes a file that was left incomplete.
    file_ = path;
    const std::string target = HtmlSafe(address);
    const std::string page =
        "<!DOCTYPE html>\n<html><head><meta charset=\"utf-8\">\n"
        "<meta http-equiv=\"refresh\" content=\"0;url=" + target + "\">\n<title>Mensor</title></head>\n"
        "<body><p><a href=\"" + target + "\">" + target + "</a></p>\n"
        "<script>location.replace(document.querySelector('a').href);</script></body></html>\n";
    // A short write counts as a failure, because a cut-off page might not redirect.
    const bool written = write(fd, page.data(), page.size()) == static_cast<ssize_t>(page.size());
    close(fd);
    if (!written) {
        error = "cannot write " + path;
        return false;
    }

    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    // Only the child's output goes to /dev/null; this process keeps its own streams.
    posix_spawn_file_actions_addopen(&actions, STDOUT_FILENO, "/dev/null", O_WRONLY, 0);
    posix_spawn_file_actions_addopen(&actions, STDERR_FILENO, "/dev/null", O_WRONLY, 0);
    std::string program = "xdg-open";
    std::string argument = path;
    char* argv[] = {program.data(), argument.data(), nullptr};
    // posix_spawnp returns an error number and does not promise a valid pid on failure, so
    // browser_ is set to -1 for the test below and for the destructor. Success means the child was
    // started, not that a page appeared.
    if (posix_spawnp(&browser_, "xdg-open", &actions, nullptr, argv, environ) != 0) browser_ = -1;
    posix_spawn_file_actions_destroy(&actions);
    if (browser_ < 0) {
        error = "cannot start xdg-open";
        return false;
    }
    return true;
}

PageLauncher::~PageLauncher() {
    if (browser_ > 0) waitpid(browser_, nullptr, WNOHANG);
    std::error_code ec;
    // The file goes before its directory, since remove refuses a directory that is not empty. The
    // error code overload keeps a failed removal from throwing out of the destructor.
    if (!file_.empty()) std::filesystem::remove(file_, ec);
    if (!madeDir_.empty()) std::filesystem::remove(madeDir_, ec);
}

}  // namespace dk
