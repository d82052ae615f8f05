// Opens a page served on 127.0.0.1 in the desktop's browser without putting its address on a
// command line, where every local user could read the token from the process list: the
// address goes into a private file (mode 0600, in the user's runtime directory) that redirects
// to it, and xdg-open is given that file. The file is removed when the launcher goes.
#pragma once

#include <string>
#include <sys/types.h>

namespace dk {

class PageLauncher {
public:
    PageLauncher() = default;
    ~PageLauncher();
    PageLauncher(const PageLauncher&) = delete;
    PageLauncher& operator=(const PageLauncher&) = delete;

    // False, with a reason, when there is no xdg-open or the file cannot be made privately.
    bool Open(const std::string& address, std::string& error);
    // The redirect file while it exists.
    const std::string& RedirectFile() const { return file_; }

private:
    std::string file_;
    std::string madeDir_;  // a private directory made for the file, removed with it
    pid_t browser_ = -1;
};

// The directory for private files of this session: $XDG_RUNTIME_DIR when it is an absolute
// directory of this user's that nobody else may enter, else a new 0700 directory under the
// temporary directory (made is then set to it).
bool PrivateRuntimeDir(std::string& dir, std::string& made, std::string& error);

}  // namespace dk
