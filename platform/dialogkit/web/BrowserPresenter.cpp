// The browser presentation. The HTTP server threads only queue the page's actions and hand out
// the last published picture of the dialogs; the dialogs themselves are touched only by the
// thread that runs DoModal, which takes the queued actions one at a time and publishes the
// dialogs' state each time it is about to wait again. An action's answer is the state after it
// was handled, or after a dialog it opened came up.
#include "dialogkit/BrowserPresenter.h"
#include "dialogkit/LocalServer.h"

#include "Page.h"
#include "Utf8.h"

#include <httplib.h>
#include <nlohmann/json.hpp>

#include <algorithm>
#include <condition_variable>
#include <deque>
#include <map>
#include <mutex>
#include <random>
#include <thread>

namespace dk {

namespace {

using Clock = std::chrono::steady_clock;
using nlohmann::json;

// Shows modal dialogs in a web page and turns the page's requests into input for them. Start binds
// a loopback port, launches the server thread and publishes a first state. RunModal then repeats
// Publish, NextAction and Apply until its dialog has ended, while request handlers wait in Submit
// or WaitForChange for a newer snapshot. Actions, the JSON snapshot and the bitmap bytes change
// hands under one mutex. AddRoute has to be called before Start, which registers the routes, and
// Finish publishes the closing state before it stops the server.
constexpr const char* kReloadPage =
    "<!DOCTYPE html>\n<html><head><meta charset=\"utf-8\"><title>403</title></head><body>403 forbidden\n"
    "<script>const t = sessionStorage.getItem(\"mensor-token\");"
    " if (t && !location.search) location.replace(\"/?t=\" + encodeURIComponent(t));</script></body></html>\n";

// One input from the page. Apply reads index only for "select" and text only for "text".
struct Action {
    uint64_t seq = 0;
    uint64_t serial = 0;  // the dialog it is meant for
    int id = kNoId;
    std::string kind;  // "click", "select", "text"
    int index = -1;
    std::wstring text;
};

// Each of the 32 hex digits holds four bits, 128 in all, and none of them needs escaping in an
// address.
std::string NewToken() {
    std::random_device device;
    std::string token;
    const char* hex = "0123456789abcdef";
    for (int i = 0; i < 32; ++i) token.push_back(hex[device() % 16]);
    return token;
}

// Shifting makes the byte order independent of the machine: 54 in four bytes becomes 36 00 00 00
// in hex.
void PutLE(std::string& out, uint32_t value, int bytes) {
    for (int i = 0; i < bytes; ++i) out.push_back(char((value >> (8 * i)) & 0xFF));
}

// A 24-bit bottom-up BMP, which every browser shows.
std::string EncodeBmp(const Bitmap& bitmap) {
    // BMP rows are padded to a multiple of four bytes: a width of 5 needs 15 bytes of pixels and
    // takes (15 + 3) & ~3 = 16.
    uint32_t rowBytes = (uint32_t(bitmap.width) * 3 + 3) & ~3u;
    uint32_t dataBytes = rowBytes * uint32_t(bitmap.height);
    std::string out;
    out.reserve(54 + dataBytes);
    out += "BM";
    PutLE(out, 54 + dataBytes, 4);
    PutLE(out, 0, 4);
    PutLE(out, 54, 4);
    PutLE(out, 40, 4);
    PutLE(out, uint32_t(bitmap.width), 4);
    // A positive height tells the reader that the bottom row comes first, which is why the loop
    // below starts at the last row.
    PutLE(out, uint32_t(bitmap.height), 4);
    PutLE(out, 1, 2);
    PutLE(out, 24, 2);
    PutLE(out, 0, 4);
    PutLE(out, dataBytes, 4);
    PutLE(out, 3780, 4);  // 96 dpi
    PutLE(out, 3780, 4);
    PutLE(out, 0, 4);
    PutLE(out, 0, 4);
    for (int y = bitmap.height - 1; y >= 0; --y) {
        for (int x = 0; x < bitmap.width; ++x) {
            uint32_t c = bitmap.At(x, y);
            // BMP stores blue, green, red, so the low byte of the pixel goes out first; the top
            // eight bits are dropped.
            out.push_back(char(c & 0xFF));
            out.push_back(char((c >> 8) & 0xFF));
            out.push_back(char((c >> 16) & 0xFF));
        }
        for (uint32_t pad = uint32_t(bitmap.width) * 3; pad < rowBytes; ++pad) out.push_back('\0');
    }
    return out;
}

}  // namespace

struct BrowserPresenter::Impl {
    BrowserOptions options;
    std::string token = NewToken();
    LocalServer server;
    std::thread serverThread;
    int port = 0;
    bool serving = false;

    // Shared with the server threads.
    std::mutex mutex;
    std::condition_variable actionCv;
    std::condition_variable publishCv;
    std::deque<Action> actions;
    uint64_t nextSeq = 1;
    uint64_t taken = 0;     // seq of the last action the dialog thread took
    uint64_t answered = 0;  // actions up to this seq have their answer published
    std::string snapshot = "{}";
    // Rises by one with each Publish. The page sends back the version it has as "since" to wait
    // for a newer one.
    uint64_t version = 0;
    bool closed = false;  // Finish was called: nothing is waited for any more
    std::map<std::string, std::string> images;  // bitmap path -> BMP bytes
    // Start of the idle period that NextAction measures. Queued actions renew it, but requests to
    // /state do not, so a page that only polls still times out.
    Clock::time_point lastAction = Clock::now();
    int inFlight = 0;

    // Dialog thread only.
    struct Shown {
        // Not owned. The entry exists only while RunModal is running for this dialog, which keeps
        // the pointer valid.
        Dialog* dialog;
        uint64_t serial;
    };
    std::vector<Shown> stack;
    // Serials are not reused, so a late action for a closed dialog cannot hit a newer one made
    // from the same template.
    uint64_t nextSerial = 1;
    bool timedOut = false;
    std::vector<BrowserPresenter::Closed> closedDialogs;
    std::string state = "open";
    std::wstring message;

    struct Route {
        std::string method;
        std::string path;
        WebHandler handler;
    };
    std::vector<Route> routes;

    // The name and port must match exactly, so a request that reaches the loopback port under some
    // other host name is refused.
    bool HostAllowed(const httplib::Request& req) const {
        std::string host = req.get_header_value("Host");
        return host == "127.0.0.1:" + std::to_string(port) || host == "localhost:" + std::to_string(port);
    }

    // A browser names the page that sent a request in Origin; only our own page may send one.
    bool OriginAllowed(const httplib::Request& req) const {
        // Browsers leave Origin out of ordinary page loads, so its absence is accepted here; the
        // host and token checks still apply.
        if (!req.has_header("Origin")) return true;
        std::string origin = req.get_header_value("Origin");
        return origin == "http://127.0.0.1:" + std::to_string(port) ||
               origin == "http://localhost:" + std::to_string(port);
    }

    static void Serve(const Route& route, const httplib::Request& req, httplib::Response& res) {
        WebRequest request{req.method, req.path, {}, req.body};
        // If a name is repeated, the last value visited is kept. The token parameter "t" is passed
        // to the handler too.
        for (const auto& [name, value] : req.params) request.params[name] = value;
        WebResponse response = route.handler(request);
        res.status = response.status;
        for (const auto& [name, value] : response.headers) res.set_header(name, value);
        res.set_content(std::move(response.body), response.contentType);
    }

    // Builds the key of the images map, which is also the address the bitmap route looks up:
    // dialog 3, control 1001, image 2 gives /bitmap/3/1001/2.bmp. A change here must still fit the
    // pattern in Routes.
    std::string ImagePath(uint64_t serial, const ControlState& c) const {
        return "/bitmap/" + std::to_string(serial) + "/" + std::to_string(c.tmpl.id) + "/" +
               std::to_string(c.imageSerial) + ".bmp";
    }

    json DialogJson(const Shown& shown, std::map<std::string, std::string>& newImages) const {
        const Dialog& d = *shown.dialog;
        const DialogTemplate& t = d.Template();
        BaseUnits units = BaseUnitsOf(t.fontName, t.fontPoints);
        json controls = json::array();
        int defaultButton = kNoId;
        for (const ControlState& c : d.Controls()) {
            const ControlTemplate& ct = c.tmpl;
            // If several buttons have the style, the last one wins; with none, the page gets
            // kNoId.
            if (ct.kind == ControlKind::PushButton && (ct.style & kDefaultButton) != 0) defaultButton = ct.id;
            json item = {
                {"id", ct.id},
                {"kind", ControlKindName(ct.kind)},
                {"text", ToUtf8(c.text)},
                {"px", {units.PixelsX(ct.rect.x), units.PixelsY(ct.rect.y), units.PixelsX(ct.rect.width),
                        units.PixelsY(ct.rect.height)}},
                {"group", (ct.style & kGroupStart) != 0},
                {"tabstop", (ct.style & kTabStop) != 0},
                {"default", (ct.style & kDefaultButton) != 0},
                {"checked", c.checked},
                {"enabled", c.enabled},
            };
            if (ct.kind == ControlKind::DropDownList) {
                json items = json::array();
                for (const std::wstring& s : c.items) items.push_back(ToUtf8(s));
                item["items"] = items;
                item["sel"] = c.selection;
            }
            if (ct.kind == ControlKind::Picture && c.image) {
                std::string path = ImagePath(shown.serial, c);
                // A bitmap published before is not encoded again. Reading the map without the lock
                // works because only this thread changes it, in Publish; new entries wait in
                // newImages until then.
                if (images.count(path) == 0) newImages[path] = EncodeBmp(*c.image);
                // The browser fetches images with requests of their own, which must pass the token
                // check as well. The map key stays without the query.
                item["image"] = path + "?t=" + token;
                item["imageSize"] = {c.image->width, c.image->height};
            }
            controls.push_back(item);
        }
        return json{
            {"serial", shown.serial},
            {"template", t.id},
            {"caption", ToUtf8(t.caption)},
            {"font", ToUtf8(t.fontName)},
            {"points", t.fontPoints},
            {"base", {units.x, units.y}},
            {"client", {units.PixelsX(t.width), units.PixelsY(t.height)}},
            {"defaultButton", defaultButton},
            {"controls", controls},
        };
    }

    // Dialog thread: publishes the dialogs as they are now and answers the actions taken.
    void Publish() {
        std::map<std::string, std::string> newImages;
        json dialogs = json::array();
        for (const Shown& shown : stack) dialogs.push_back(DialogJson(shown, newImages));
        // "idle" stands for an open session with no dialog up; a closing state set by Finish takes
        // precedence over it.
        std::string current = state == "open" && stack.empty() ? "idle" : state;
        // The dialogs are read and new bitmaps encoded before the lock is taken, so server threads
        // are held up for less time.
        std::lock_guard<std::mutex> lock(mutex);
        // The counter is raised only after the text is made, hence version + 1; both agree again
        // by the time the lock is released.
        json snap = {{"version", version + 1}, {"state", current}, {"message", ToUtf8(message)}, {"dialogs", dialogs}};
        snapshot = snap.dump();
        ++version;
        for (auto& [path, bytes] : newImages) images[path] = std::move(bytes);
        // This also answers an action that is still being applied. If action 5 opens a second
        // dialog, the nested RunModal publishes with taken at 5, and the Submit waiting for 5
        // returns although the click has not finished.
        answered = taken;
        publishCv.notify_all();
    }

    // Dialog thread: the next action, or false when the page has been silent too long.
    bool NextAction(Action& out) {
        std::unique_lock<std::mutex> lock(mutex);
        while (actions.empty()) {
            Clock::time_point last = lastAction;
            if (options.pageAlive) last = std::max(last, options.pageAlive());
            Clock::time_point deadline = last + options.idleTimeout;
            Clock::time_point now = Clock::now();
            if (now >= deadline) return false;
            // The caller's page says it is alive without waking this thread: look again soon.
            if (options.pageAlive) deadline = std::min(deadline, now + std::chrono::milliseconds(250));
            actionCv.wait_until(lock, deadline);
        }
        out = std::move(actions.front());
        actions.pop_front();
        taken = out.seq;
        return true;
    }

    // An action for a dialog that is not on top, or of an unknown kind, changes nothing. It still
    // counts as taken, so the next Publish releases its Submit.
    void Apply(const Action& action) {
        if (stack.empty() || stack.back().serial != action.serial) return;  // modal: top only
        Dialog& d = *stack.back().dialog;
        if (action.kind == "click")
            d.UserClick(action.id);
        else if (action.kind == "select")
            d.UserSelect(action.id, action.index);
        else if (action.kind == "text")
            d.UserSetText(action.id, action.text);
    }

    // Server thread: queues an action and waits for its answer.
    std::string Submit(Action action) {
        std::unique_lock<std::mutex> lock(mutex);
        // Numbering and queueing happen under the same lock, so actions are taken in seq order and
        // the single counter "answered" can cover all the earlier ones.
        action.seq = nextSeq++;
        uint64_t seq = action.seq;
        actions.push_back(std::move(action));
        lastAction = Clock::now();
        actionCv.notify_all();
        // After 20 seconds without an answer the latest snapshot is returned anyway, while the
        // action keeps its place in the queue or goes on being handled.
        publishCv.wait_for(lock, std::chrono::seconds(20), [&] { return answered >= seq || closed; });
        return snapshot;
    }

    std::string WaitForChange(uint64_t since) {
        std::unique_lock<std::mutex> lock(mutex);
        // With version at 4, a caller that has 3 gets the snapshot at once, and one that has 4
        // waits up to 15 seconds for the next Publish.
        publishCv.wait_for(lock, std::chrono::seconds(15), [&] { return version > since || closed; });
        return snapshot;
    }

    void Routes() {
        server.SetTrustedRequest([this](const httplib::Request& req) {
            return HostAllowed(req) && OriginAllowed(req) && req.get_param_value("t") == token;
        });
        server.set_pre_routing_handler([this](const httplib::Request& req, httplib::Response& res) {
            // On loopback, compressing costs far more than sending: Debian's cpp-httplib would
            // answer a browser in Brotli at its highest quality (seconds for a drawing of
            // megabytes). The request is the server's own, not a const object.
            const_cast<httplib::Request&>(req).headers.erase("Accept-Encoding");
            res.set_header("Cache-Control", "no-store");
            res.set_header("Referrer-Policy", "no-referrer");
            if (!HostAllowed(req) || !OriginAllowed(req) || req.get_param_value("t") != token) {
                res.status = 403;
                // A reload of the page, whose address no longer shows the token, finds it in
                // the tab's own storage; the answer itself holds no secret.
                if (req.path == "/" && HostAllowed(req))
                    res.set_content(kReloadPage, "text/html; charset=utf-8");
                else
                    res.set_content("403 forbidden\n", "text/plain");
                return httplib::Server::HandlerResponse::Handled;
            }
            return httplib::Server::HandlerResponse::Unhandled;
        });
        server.Get(options.page.empty() ? "/" : "/dialogs", [](const httplib::Request&, httplib::Response& res) {
            res.set_content(DialogPageHtml(), "text/html; charset=utf-8");
        });
        if (!options.page.empty())
            server.Get("/", [this](const httplib::Request&, httplib::Response& res) {
                res.set_content(options.page, "text/html; charset=utf-8");
            });
        for (const Route& route : routes) {
            auto handler = [&route](const httplib::Request& req, httplib::Response& res) { Serve(route, req, res); };
            if (route.method == "POST")
                server.Post(route.path, handler);
            else
                server.Get(route.path, handler);
        }
        server.Get("/state", [this](const httplib::Request& req, httplib::Response& res) {
            InFlight guard(*this);
            uint64_t since = 0;
            if (req.has_param("since")) since = std::strtoull(req.get_param_value("since").c_str(), nullptr, 10);
            res.set_content(WaitForChange(since), "application/json");
        });
        server.Post("/event", [this](const httplib::Request& req, httplib::Response& res) {
            InFlight guard(*this);
            json body = json::parse(req.body, nullptr, false);
            if (body.is_discarded() || !body.is_object() || !body.contains("serial") || !body.contains("id") ||
                !body.contains("kind")) {
                res.status = 400;
                res.set_content("bad action\n", "text/plain");
                return;
            }
            Action action;
            action.serial = body.value("serial", uint64_t(0));
            action.id = body.value("id", kNoId);
            action.kind = body.value("kind", std::string());
            action.index = body.value("index", -1);
            action.text = FromUtf8(body.value("text", std::string()));
            res.set_content(Submit(std::move(action)), "application/json");
        });
        server.Get(R"(/bitmap/(\d+)/(-?\d+)/(\d+)\.bmp)", [this](const httplib::Request& req, httplib::Response& res) {
            std::string path = req.path;
            std::lock_guard<std::mutex> lock(mutex);
            auto it = images.find(path);
            if (it == images.end()) {
                res.status = 404;
                return;
            }
            res.set_content(it->second, "image/bmp");
        });
    }

    // Counts a request from the start of its handler until its answer is set, early returns
    // included. The destructor notifies because Finish waits on publishCv for the count to reach
    // zero.
    struct InFlight {
        Impl& impl;
        explicit InFlight(Impl& i) : impl(i) {
            std::lock_guard<std::mutex> lock(impl.mutex);
            ++impl.inFlight;
        }
        ~InFlight() {
            std::lock_guard<std::mutex> lock(impl.mutex);
            --impl.inFlight;
            impl.publishCv.notify_all();
        }
    };

    void Stop() {
        // Finish and the destructor both come here, so the second call has to do nothing. The same
        // holds after a failed Start.
        if (!serving) return;
        server.stop();
        if (serverThread.joinable()) serverThread.join();
        serving = false;
    }
};

BrowserPresenter::BrowserPresenter(BrowserOptions options) : impl_(std::make_unique<Impl>()) {
    impl_->options = options;
}

BrowserPresenter::~BrowserPresenter() {
    {
        std::lock_guard<std::mutex> lock(impl_->mutex);
        // Wakes the handlers waiting in Submit and WaitForChange, which could otherwise delay the
        // join in Stop until their own timeouts ran out.
        impl_->closed = true;
        impl_->publishCv.notify_all();
    }
    impl_->Stop();
}

void BrowserPresenter::AddRoute(const std::string& method, const std::string& path, WebHandler handler) {
    impl_->routes.push_back(Impl::Route{method, path, std::move(handler)});
}

bool BrowserPresenter::Start(std::string& error) {
    Impl& d = *impl_;
    d.Routes();
    if (d.options.port > 0) {
        if (!d.server.bind_to_port("127.0.0.1", d.options.port)) {
            error = "cannot listen on 127.0.0.1:" + std::to_string(d.options.port);
            return false;
        }
        d.port = d.options.port;
    } else {
        // Without a configured port the system picks a free one. Its number must be stored before
        // the server listens, since the host and origin checks compare against it.
        d.port = d.server.bind_to_any_port("127.0.0.1");
        if (d.port <= 0) {
            error = "cannot listen on 127.0.0.1";
            return false;
        }
    }
    d.serving = true;
    d.lastAction = Clock::now();
    d.serverThread = std::thread([&d] { d.server.listen_after_bind(); });
    // Replaces the initial "{}" with a full snapshot in state "idle", for a page that asks before
    // the first dialog.
    d.Publish();
    return true;
}

std::string BrowserPresenter::Address() const {
    return "http://127.0.0.1:" + std::to_string(impl_->port) + "/?t=" + impl_->token;
}

int BrowserPresenter::Port() const { return impl_->port; }

const std::string& BrowserPresenter::Token() const { return impl_->token; }

bool BrowserPresenter::TimedOut() const { return impl_->timedOut; }

const std::vector<BrowserPresenter::Closed>& BrowserPresenter::ClosedDialogs() const { return impl_->closedDialogs; }

// Can be entered again on the same thread: a dialog opened while Apply runs gets its own loop on
// top of the stack, and the outer loop goes on once that one returns.
void BrowserPresenter::RunModal(Dialog& dialog) {
    Impl& d = *impl_;
    if (d.stack.empty()) {
        // The page may have been busy elsewhere before this dialog: its idle time starts now.
        std::lock_guard<std::mutex> lock(d.mutex);
        d.lastAction = Clock::now();
    }
    d.stack.push_back(Impl::Shown{&dialog, d.nextSerial++});
    while (!dialog.HasEnded()) {
        // timedOut is not cleared again, so after one timeout the enclosing dialogs and later ones
        // are cancelled too, without waiting for the page.
        if (d.timedOut) {
            dialog.EndDialog(IDCANCEL);
            break;
        }
        d.Publish();
        Action action;
        if (!d.NextAction(action)) {
            d.timedOut = true;
            continue;
        }
        d.Apply(action);
    }
    d.stack.pop_back();
    // Entries are in closing order, so a nested dialog comes before the one that opened it.
    d.closedDialogs.push_back(Closed{dialog.TemplateId(), dialog.Result()});
    // Publishing after the pop shows the page that the dialog is gone and answers the action that
    // closed it.
    d.Publish();
}

void BrowserPresenter::Finish(const std::wstring& message) {
    Impl& d = *impl_;
    d.state = d.timedOut ? "timeout" : "finished";
    d.message = message;
    d.Publish();
    {
        // Let the page's outstanding requests take the closing state before the server goes.
        std::unique_lock<std::mutex> lock(d.mutex);
        // Set only after the Publish above, so requests released by it return the closing snapshot
        // and not an older one.
        d.closed = true;
        d.publishCv.notify_all();
        // The wait gives up the mutex, which the InFlight destructors need to count down; after
        // two seconds it goes on regardless.
        d.publishCv.wait_for(lock, std::chrono::seconds(2), [&] { return d.inFlight == 0; });
    }
    // The answers just handed back may still be on their way out, and the server drops what
    // it is still writing when it stops.
    std::this_thread::sleep_for(std::chrono::milliseconds(200));
    d.Stop();
}

}  // namespace dk
