// The presentation for people: the running dialogs are shown on a page served on 127.0.0.1
// and every click, selection and keystroke on the page is handed back to the dialog code on
// the thread that called DoModal. The page's address carries a random token that every request
// must present; others are refused with 403. A dialog opened over another is shown over it and
// is the only one that takes input, as in the host.
#pragma once

#include "dialogkit/Dialog.h"

#include <chrono>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

namespace dk {

struct BrowserOptions {
    int port = 0;  // 0: any free port
    // The dialogs are closed with Cancel when the page sends nothing for this long.
    std::chrono::milliseconds idleTimeout{std::chrono::minutes(10)};
    // A page of the caller's own served at "/" in place of the dialog page, which then lives at
    // "/dialogs" (for the caller's page to show over itself). Empty: the dialog page at "/".
    std::string page;
    // When the caller's page tells it is still open in its own way: the last time it did (now
    // while it waits on a request). The dialogs' idle time counts from the later of that and
    // the dialogs' own last action.
    std::function<std::chrono::steady_clock::time_point()> pageAlive;
};

// A request to one of the caller's routes, after the token, Host and Origin checks passed.
struct WebRequest {
    std::string method;
    std::string path;
    std::map<std::string, std::string> params;  // query parameters, the token included
    std::string body;
};

struct WebResponse {
    int status = 200;
    std::string contentType = "application/json";
    std::string body;
    std::map<std::string, std::string> headers;
};

// Runs on a server thread; several may run at once.
using WebHandler = std::function<WebResponse(const WebRequest&)>;

class BrowserPresenter : public Presenter {
public:
    explicit BrowserPresenter(BrowserOptions options = {});
    ~BrowserPresenter() override;
    BrowserPresenter(const BrowserPresenter&) = delete;
    BrowserPresenter& operator=(const BrowserPresenter&) = delete;

    // Adds a route of the caller's ("GET" or "POST", an exact path) to the same server, under
    // the same refusals as the dialogs' own. Only before Start.
    void AddRoute(const std::string& method, const std::string& path, WebHandler handler);

    // Binds 127.0.0.1 and starts serving. False, with a reason, when that fails.
    bool Start(std::string& error);
    // http://127.0.0.1:PORT/?t=TOKEN
    std::string Address() const;
    int Port() const;
    const std::string& Token() const;

    void RunModal(Dialog& dialog) override;

    // True once the idle timeout closed the dialogs.
    bool TimedOut() const;
    struct Closed {
        int templateId;
        int result;
    };
    // The dialogs that have ended, in the order they ended (an inner dialog before its parent).
    const std::vector<Closed>& ClosedDialogs() const;
    // Tells the page the session is over with a closing text, lets the answers still owed go
    // out, and stops serving.
    void Finish(const std::wstring& message);

private:
    struct Impl;
    std::unique_ptr<Impl> impl_;
};

}  // namespace dk
