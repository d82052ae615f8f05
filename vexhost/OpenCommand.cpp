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

// Between the server threads and the session's thread.
class Mailbox {
public:
    explicit Mailbox(std::chrono::milliseconds idle) : idle_(idle) {}

    void Touch() {
        std::lock_guard<std::mutex> lock(mutex_);
        lastRequest_ = Clock::now();
    }

    // Server thread: runs job on the session's thread and waits for its answer.
    dk::WebResponse Ask(std::function<dk::WebResponse()> job) {
        auto task = std::make_shared<std::packaged_task<dk::WebResponse()>>(std::move(job));
        std::future<dk::WebResponse> answer = task->get_future();
        {
            std::lock_guard<std::mutex> lock(mutex_);
            lastRequest_ = Clock::now();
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

    // Session thread: the next job, or nothing when the page has been silent too long.
    std::function<void()> Next() {
        std::unique_lock<std::mutex> lock(mutex_);
        while (jobs_.empty()) {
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
        }
    }

    void Publish(std::string state, std::string picture) {
        std::lock_guard<std::mutex> lock(mutex_);
        state_ = std::move(state);
        if (!picture.empty()) picture_ = std::move(picture);
    }
    std::string State() {
        std::lock_guard<std::mutex> lock(mutex_);
        return state_;
    }
    std::string PictureJson() {
        std::lock_guard<std::mutex> lock(mutex_);
        return picture_;
    }

    static dk::WebResponse Closed() {
        return dk::WebResponse{503, "application/json", R"({"phase":"closed"})", {}};
    }

private:
    std::mutex mutex_;
    std::condition_variable cv_;
    std::deque<std::function<void()>> jobs_;
    Clock::time_point lastRequest_ = Clock::now();
    std::chrono::milliseconds idle_;
    bool closed_ = false;
    std::string state_ = "{}";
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
        session.Window(vex::Box{w[0].get<double>(), w[1].get<double>(), w[2].get<double>(), w[3].get<double>()});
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
    dk::BrowserPresenter presenter(browserOptions);

    bool quit = false;
    std::string lastError;
    auto publish = [&] {
        Json state = session.State();
        if (!lastError.empty()) state["error"] = lastError;
        std::string picture;
        drawingio::SvgFrame frame;
        std::string pictureError;
        const std::string& svg = session.Picture(frame, pictureError);
        if (!pictureError.empty()) state["error"] = pictureError;
        state["frame"] = {frame.left, frame.top, frame.width, frame.height};
        picture = Json{{"drawingVersion", session.DrawingVersion()},
                       {"frame", {frame.left, frame.top, frame.width, frame.height}},
                       {"svg", svg}}
                      .dump(-1, ' ', false, Json::error_handler_t::replace);
        mailbox.Publish(state.dump(-1, ' ', false, Json::error_handler_t::replace), std::move(picture));
    };

    presenter.AddRoute("GET", "/api/state", [&mailbox](const dk::WebRequest&) {
        mailbox.Touch();
        return dk::WebResponse{200, "application/json", mailbox.State(), {}};
    });
    presenter.AddRoute("GET", "/api/drawing", [&mailbox](const dk::WebRequest&) {
        mailbox.Touch();
        return dk::WebResponse{200, "application/json", mailbox.PictureJson(), {}};
    });
    presenter.AddRoute("POST", "/api/input", [&](const dk::WebRequest& req) {
        Json input = Json::parse(req.body, nullptr, false);
        if (input.is_discarded() || !input.is_object())
            return dk::WebResponse{400, "text/plain", "bad input\n", {}};
        return mailbox.Ask([&, input]() {
            lastError.clear();
            if (!Apply(session, input, quit, lastError))
                return dk::WebResponse{400, "text/plain", "bad input\n", {}};
            publish();
            return dk::WebResponse{200, "application/json", mailbox.State(), {}};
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

    publish();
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
