// `vexhost open`: a drawing open in the browser. The page is served by the dialogs' browser
// presentation (the same server, token and refusals as `vexhost settings`), whose dialog page
// the drawing page shows over itself when 설정 opens the settings dialog. The page's inputs are
// queued to this thread, which owns the host and the session, and each answer is the session's
// state after the input; the state and the picture are published for the page to read at any
// time, also while a dialog holds this thread.
#include "Commands.h"
#include "OpenPage.h"
#include "OpenSession.h"
#include "TerminalText.h"

#include "dialogkit/BrowserPresenter.h"
#include "dialogkit/PageLauncher.h"

#include <algorithm>
#include <chrono>
#include <cmath>
#include <condition_variable>
#include <deque>
#include <fstream>
#include <functional>
#include <future>
#include <iostream>
#include <memory>
#include <mutex>
#include <sstream>

namespace vexhost {

namespace {

using Clock = std::chrono::steady_clock;
using Json = nlohmann::ordered_json;

constexpr int kExitTimedOut = 3;
// --timeout bounds, as for `vexhost settings`: the idle wait is counted in milliseconds, and a
// week is as long as anyone leaves a page open.
constexpr double kShortestTimeout = 0.001;
constexpr double kLongestTimeout = 7.0 * 24 * 60 * 60;

struct OpenArguments {
    DimensionOptions run;  // the drawing, the outputs and the run options the page leaves alone
    int port = 0;
    bool noOpen = false;
    double timeout = 600.0;
};

// How long a page that was just answered on its waiting request may take to send the next one
// before its silence counts.
constexpr auto kAnswerGrace = std::chrono::seconds(2);
// The longest a page's waiting request is held before it is answered with the state as it is.
constexpr auto kLongestWait = std::chrono::seconds(10);

// Between the server threads and the session's thread.
class Mailbox {
public:
    explicit Mailbox(std::chrono::milliseconds idle) : idle_(idle) {}

    void Touch() {
        std::lock_guard<std::mutex> lock(mutex_);
        lastRequest_ = std::max(lastRequest_, Clock::now());
    }

    // The last sign of life of a page: now while one waits on a request.
    Clock::time_point LastSignOfLife() {
        std::lock_guard<std::mutex> lock(mutex_);
        return waiting_ > 0 ? Clock::now() : lastRequest_;
    }

    // Server thread: runs job on the session's thread and waits for its answer.
    dk::WebResponse Ask(std::function<dk::WebResponse()> job) {
        auto task = std::make_shared<std::packaged_task<dk::WebResponse()>>(std::move(job));
        std::future<dk::WebResponse> answer = task->get_future();
        {
            std::lock_guard<std::mutex> lock(mutex_);
            lastRequest_ = std::max(lastRequest_, Clock::now());
            if (closed_) return Closed();
            jobs_.push_back([task] { (*task)(); });
            cv_.notify_all();
        }
        try {
            return answer.get();
        } catch (const std::future_error&) {  // the session ended before it got to the job
            return Closed();
        }
    }

    // Session thread: the next job, or nothing when the pages have been silent too long.
    std::function<void()> Next() {
        std::unique_lock<std::mutex> lock(mutex_);
        while (jobs_.empty()) {
            if (waiting_ > 0) {
                cv_.wait(lock);
                continue;
            }
            Clock::time_point deadline = lastRequest_ + idle_;
            if (Clock::now() >= deadline) return nullptr;
            cv_.wait_until(lock, deadline);
        }
        std::function<void()> job = std::move(jobs_.front());
        jobs_.pop_front();
        return job;
    }

    // Session thread: no further job is taken; those still queued are answered as closed.
    void Close() {
        std::deque<std::function<void()>> dropped;
        {
            std::lock_guard<std::mutex> lock(mutex_);
            closed_ = true;
            dropped.swap(jobs_);
            published_.notify_all();
        }
    }

    // Session thread: the state after an input; the pictures of the runs drawn anew (by run
    // number), and the numbers of the runs there are.
    void Publish(std::string state, uint64_t version, const Json& pictures, const std::vector<std::string>& runs) {
        std::lock_guard<std::mutex> lock(mutex_);
        state_ = std::move(state);
        version_ = version;
        for (auto it = pictures_.begin(); it != pictures_.end();)
            it = std::find(runs.begin(), runs.end(), it.key()) == runs.end() ? pictures_.erase(it) : std::next(it);
        for (auto it = pictures.begin(); it != pictures.end(); ++it) pictures_[it.key()] = it.value();
        published_.notify_all();
    }
    void SetPicture(std::string picture) {
        std::lock_guard<std::mutex> lock(mutex_);
        picture_ = std::move(picture);
    }
    std::string State() {
        std::lock_guard<std::mutex> lock(mutex_);
        return state_;
    }
    // The state once its version passes since, or as it is after a while; the page waits on it,
    // and is alive while it does.
    dk::WebResponse WaitForState(uint64_t since) {
        std::unique_lock<std::mutex> lock(mutex_);
        if (closed_) return Closed();
        ++waiting_;
        published_.wait_for(lock, kLongestWait, [&] { return version_ > since || closed_; });
        --waiting_;
        lastRequest_ = std::max(lastRequest_, Clock::now() + kAnswerGrace);
        cv_.notify_all();
        if (closed_) return Closed();
        return dk::WebResponse{200, "application/json", state_, {}};
    }
    std::string PictureJson() {
        std::lock_guard<std::mutex> lock(mutex_);
        return picture_;
    }
    // The runs' pictures the page does not have in the drawing it names ("3:2,4:1": run 3 as
    // drawn the second time, run 4 the first).
    std::string RunPictures(const std::string& seen) {
        std::lock_guard<std::mutex> lock(mutex_);
        Json out = Json::object();
        for (auto it = pictures_.begin(); it != pictures_.end(); ++it) {
            std::string mine = it.key() + ":" + std::to_string(it.value().value("drawn", uint64_t(0)));
            if (("," + seen + ",").find("," + mine + ",") == std::string::npos) out[it.key()] = it.value();
        }
        return out.dump(-1, ' ', false, Json::error_handler_t::replace);
    }

    static dk::WebResponse Closed() {
        return dk::WebResponse{503, "application/json", R"({"phase":"closed"})", {}};
    }

private:
    std::mutex mutex_;
    std::condition_variable cv_;
    std::condition_variable published_;
    std::deque<std::function<void()>> jobs_;
    Clock::time_point lastRequest_ = Clock::now();
    int waiting_ = 0;
    std::chrono::milliseconds idle_;
    bool closed_ = false;
    std::string state_ = "{}";
    uint64_t version_ = 0;
    Json pictures_ = Json::object();
    std::string picture_ = "{}";
};

bool ReadFile(const std::string& path, std::string& out) {
    std::ifstream in(path, std::ios::binary);
    if (!in) return false;
    std::ostringstream text;
    text << in.rdbuf();
    out = text.str();
    return true;
}

std::string FileName(const std::string& path) {
    size_t slash = path.find_last_of('/');
    return slash == std::string::npos ? path : path.substr(slash + 1);
}

bool Finite(const Json& v) { return v.is_number() && std::isfinite(v.get<double>()); }

// The page's input, checked; false when it is not one the session knows.
bool Apply(OpenSession& session, const Json& input, bool& quit, std::string& error) {
    std::string action = input.value("action", std::string());
    if (action == "start") {
        session.Start();
    } else if (action == "window") {
        const Json& w = input.contains("window") ? input["window"] : Json();
        if (!w.is_array() || w.size() != 4 || !Finite(w[0]) || !Finite(w[1]) || !Finite(w[2]) || !Finite(w[3]))
            return false;
        std::string mode = input.value("mode", std::string("ask"));
        if (mode != "ask" && mode != "replace" && mode != "add") return false;
        // A group picked from a refusal's list starts the command again.
        if (session.Phase() == CommandPhase::Idle) session.Start();
        session.Window(vex::Box{w[0].get<double>(), w[1].get<double>(), w[2].get<double>(), w[3].get<double>()},
                       mode == "replace" ? PickMode::Replace : mode == "add" ? PickMode::Add : PickMode::Ask);
    } else if (action == "point") {
        const Json& p = input.contains("point") ? input["point"] : Json();
        if (!p.is_array() || p.size() != 2 || !Finite(p[0]) || !Finite(p[1])) return false;
        session.Point(vex::Point{p[0].get<double>(), p[1].get<double>()});
    } else if (action == "confirm") {
        session.Confirm();
    } else if (action == "settings") {
        // At a point prompt the confirm code is an answer (origin), not the settings dialog.
        if (session.Phase() != CommandPhase::Point) session.Confirm();
    } else if (action == "cancel") {
        session.Cancel();
    } else if (action == "undo") {
        session.Undo();
    } else if (action == "clear") {
        session.Clear();
    } else if (action == "save") {
        if (!session.Save(error)) return true;
    } else if (action == "quit") {
        quit = true;
    } else {
        return false;
    }
    return true;
}

int RunOpen(const OpenArguments& args) {
    const DimensionOptions& options = args.run;

    OpenSession session;
    std::string error;
    if (!session.Load(options, error)) {
        std::cerr << EscapeForTerminal(error) << "\n";
        return kExitBadInput;
    }

    auto idle = std::chrono::milliseconds(static_cast<int64_t>(std::llround(args.timeout * 1000.0)));
    Mailbox mailbox(idle);
    dk::BrowserOptions browserOptions;
    browserOptions.port = args.port;
    browserOptions.idleTimeout = idle;
    browserOptions.page = OpenPageHtml();
    // The settings dialog shown over the drawing stays while the drawing's page is alive.
    browserOptions.pageAlive = [&mailbox] { return mailbox.LastSignOfLife(); };
    dk::BrowserPresenter presenter(browserOptions);

    bool quit = false;
    std::string lastError;
    // The drawing alone is drawn once (and again only when a run replaces earlier work of ours
    // that it holds); each input then sends the state, and the pictures of the runs it drew anew.
    uint64_t pictureSent = 0;
    auto drawingPicture = [&] {
        drawingio::SvgFrame frame;
        std::string pictureError;
        const std::string& svg = session.Picture(frame, pictureError);
        if (!pictureError.empty()) lastError = pictureError;
        if (session.PictureVersion() == pictureSent) return;
        pictureSent = session.PictureVersion();
        mailbox.SetPicture(Json{{"drawingVersion", pictureSent},
                                {"frame", {frame.left, frame.top, frame.width, frame.height}},
                                {"svg", svg}}
                               .dump(-1, ' ', false, Json::error_handler_t::replace));
    };
    drawingPicture();
    std::vector<std::pair<int, uint64_t>> published;
    auto publish = [&](Json* answer) {
        drawingPicture();
        Json state = session.State();
        if (!lastError.empty()) state["error"] = lastError;
        const drawingio::SvgFrame& frame = session.RunsFrame();
        state["frame"] = {frame.left, frame.top, frame.width, frame.height};
        Json pictures = session.RunPictures(published);
        published.clear();
        std::vector<std::string> runs;
        for (const Json& run : state["runs"]) {
            published.emplace_back(run["number"].get<int>(), run["drawn"].get<uint64_t>());
            runs.push_back(std::to_string(run["number"].get<int>()));
        }
        if (answer) {
            *answer = state;
            (*answer)["pictures"] = pictures;
        }
        mailbox.Publish(state.dump(-1, ' ', false, Json::error_handler_t::replace), session.Version(), pictures, runs);
    };

    presenter.AddRoute("GET", "/api/state", [&mailbox](const dk::WebRequest&) {
        mailbox.Touch();
        return dk::WebResponse{200, "application/json", mailbox.State(), {}};
    });
    // The page waits here for the next change; while it does, it is open.
    presenter.AddRoute("GET", "/api/wait", [&mailbox](const dk::WebRequest& req) {
        auto since = req.params.find("since");
        uint64_t version = since == req.params.end() ? 0 : std::strtoull(since->second.c_str(), nullptr, 10);
        return mailbox.WaitForState(version);
    });
    presenter.AddRoute("GET", "/api/drawing", [&mailbox](const dk::WebRequest&) {
        mailbox.Touch();
        return dk::WebResponse{200, "application/json", mailbox.PictureJson(), {}};
    });
    presenter.AddRoute("GET", "/api/dimensions", [&mailbox](const dk::WebRequest& req) {
        mailbox.Touch();
        auto seen = req.params.find("seen");
        return dk::WebResponse{200, "application/json", mailbox.RunPictures(seen == req.params.end() ? "" : seen->second), {}};
    });
    presenter.AddRoute("POST", "/api/input", [&](const dk::WebRequest& req) {
        Json input = Json::parse(req.body, nullptr, false);
        if (input.is_discarded() || !input.is_object())
            return dk::WebResponse{400, "text/plain", "bad input\n", {}};
        return mailbox.Ask([&, input]() {
            lastError.clear();
            if (!Apply(session, input, quit, lastError))
                return dk::WebResponse{400, "text/plain", "bad input\n", {}};
            Json answer;
            publish(&answer);
            return dk::WebResponse{200, "application/json", answer.dump(-1, ' ', false, Json::error_handler_t::replace), {}};
        });
    });
    for (const std::string kind : {"dxf", "svg"}) {
        presenter.AddRoute("GET", "/download/" + kind, [&mailbox, &session, kind](const dk::WebRequest&) {
            mailbox.Touch();
            // The paths are set once by a save on the session's thread; ask it for them.
            dk::WebResponse paths = mailbox.Ask([&session, kind] {
                return dk::WebResponse{200, "text/plain", kind == "dxf" ? session.SavedDxf() : session.SavedSvg(), {}};
            });
            std::string bytes;
            if (paths.status != 200 || paths.body.empty() || !ReadFile(paths.body, bytes))
                return dk::WebResponse{404, "text/plain", "not saved yet\n", {}};
            return dk::WebResponse{200, kind == "dxf" ? "application/dxf" : "image/svg+xml", std::move(bytes),
                                   {{"Content-Disposition", "attachment; filename=\"" + FileName(paths.body) + "\""}}};
        });
    }

    publish(nullptr);
    if (!presenter.Start(error)) {
        std::cerr << "vexhost: " << EscapeForTerminal(error) << "\n";
        return kExitBadInput;
    }
    dk::PresenterScope presenterScope(presenter);
    std::string dxfOut = options.outputDxf.empty() ? OutputBeside(options.drawing, ".dxf") : options.outputDxf;
    std::cout << "The drawing is open at " << presenter.Address() << "\n"
              << "(치수 or Enter on that page starts the command; 저장 writes " << dxfOut << " and its SVG)"
              << std::endl;
    // The browser gets a private file that redirects to the address: the token stays off
    // every command line.
    dk::PageLauncher launcher;
    if (!args.noOpen) {
        std::string why;
        if (!launcher.Open(presenter.Address(), why) && why != "xdg-open is not installed")
            std::cerr << "vexhost: cannot open a browser: " << why << "\n";
    }

    bool timedOut = false;
    while (!quit) {
        std::function<void()> job = mailbox.Next();
        if (!job) {
            timedOut = true;
            break;
        }
        job();
        if (presenter.TimedOut()) {  // a settings dialog was left unanswered
            timedOut = true;
            break;
        }
    }
    mailbox.Close();
    session.Cancel();
    int code = kExitDone;
    if (timedOut) {
        presenter.Finish(L"응답이 없어 도면을 닫았습니다.");
        std::cerr << "vexhost: the page sent nothing for " << args.timeout << " seconds; the drawing was closed"
                  << (session.SavedDxf().empty() ? " without saving" : "") << "\n";
        code = kExitTimedOut;
    } else {
        presenter.Finish(L"도면을 닫았습니다. 이 창은 닫으셔도 됩니다.");
    }
    if (!session.SavedDxf().empty())
        std::cout << "Saved " << session.SavedDxf() << " and " << session.SavedSvg() << "\n";
    return code;
}

}  // namespace

void SetupOpenCommand(CLI::App& app, CommandStatus& status) {
    auto args = std::make_shared<OpenArguments>();
    CLI::App* sub = app.add_subcommand(
        "open", "Open a drawing in the browser: pick with the mouse, answer the prompts, see the dimensions, save");
    sub->add_option("drawing", args->run.drawing, "The drawing (.json scene or .dxf)")->required();
    sub->add_option("--port", args->port, "Serve the page on this port of 127.0.0.1 (default: any free port)")
        ->check(CLI::Range(1, 65535));
    sub->add_flag("--no-open", args->noOpen, "Only print the page's address; do not start a browser");
    sub->add_option("--timeout", args->timeout,
                    "Close the drawing and exit with 3 when the page sends nothing for this many seconds")
        ->check(CLI::Range(kShortestTimeout, kLongestTimeout))
        ->capture_default_str();
    sub->add_option("-o,--output", args->run.outputDxf,
                    "Where 저장 writes the dimensioned DXF (default: NAME-dimensioned.dxf beside the drawing)");
    sub->add_option("--svg", args->run.outputSvg,
                    "Where 저장 writes the picture (default: NAME-dimensioned.svg beside the drawing)");
    // The run options of `vexhost dimension` that are not the page's to give, with its checks.
    AddRunOptions(*sub, args->run);
    sub->callback([args, &status] { status.exitCode = RunOpen(*args); });
}

}  // namespace vexhost
