// `vexhost batch`: dimensions many drawings with the same settings, several at a time. The host
// and the plug-in are process-wide and single-threaded, so every drawing runs in a vexhost
// process of its own (`vexhost dimension` on it); this process only starts them, collects what
// they say, shows progress on a terminal and sums up. One drawing failing does not stop the
// others; the exit code is 1 when any failed.
#include "BatchList.h"
#include "Commands.h"
#include "DimensionOptions.h"
#include "Drawing.h"
#include "TerminalText.h"
#include "drawingio/AsciiCase.h"

#include <nlohmann/json.hpp>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <fstream>
#include <optional>
#include <cerrno>
#include <cctype>
#include <csignal>
#include <cstring>
#include <fcntl.h>
#include <filesystem>
#include <iostream>
#include <set>
#include <memory>
#include <poll.h>
#include <spawn.h>
#include <string>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>
#include <vector>

extern char** environ;

namespace vexhost {

namespace {

namespace fs = std::filesystem;

struct BatchArguments {
    std::vector<std::string> inputs;
    std::string filesFrom;  // a list of paths, one a line; "-" standard input
    std::string out;
    unsigned jobs = 0;
    std::optional<Shard> shard;
    bool skipDone = false;  // leave out drawings whose outputs are newer than they are
    bool json = false;      // a JSON line per drawing on stdout
    DimensionOptions run;   // checked here, passed on to every `vexhost dimension`
};

struct Job {
    std::string input;
    std::string name;  // output base name
    pid_t pid = -1;
    int pipe = -1;
    std::string output;  // what the child printed
    int exitCode = -1;
    std::string reason;  // why it failed
    bool skipped = false;  // its outputs were up to date
    std::chrono::steady_clock::time_point started;
    double milliseconds = 0.0;
};

std::vector<std::string> OutputPaths(const BatchArguments& a, const Job& job) {
    fs::path out(a.out);
    return {(out / (job.name + ".dxf")).string(), (out / (job.name + ".svg")).string(),
            (out / (job.name + ".json")).string()};
}

// The count of dimensions in the drawing's report, or null when there is none to read.
nlohmann::json DimensionsMade(const BatchArguments& a, const Job& job) {
    std::ifstream in(fs::path(a.out) / (job.name + ".json"), std::ios::binary);
    if (!in) return nullptr;
    nlohmann::json report = nlohmann::json::parse(in, nullptr, false);
    if (report.is_discarded() || !report.is_object() || !report.contains("dimensions") ||
        !report["dimensions"].is_array())
        return nullptr;
    return report["dimensions"].size();
}

// {"name", "input", "status": "done" | "failed" | "skipped", "dimensions", "milliseconds"}
// and, for a failure, "reason": one line, written as the drawing is finished.
void PrintJsonLine(const BatchArguments& a, const Job& job) {
    nlohmann::ordered_json line;
    line["name"] = job.name;
    line["input"] = job.input;
    line["status"] = job.skipped ? "skipped" : job.exitCode == 0 ? "done" : "failed";
    line["dimensions"] = job.exitCode == 0 ? DimensionsMade(a, job) : nlohmann::json(nullptr);
    line["milliseconds"] = std::round(job.milliseconds * 1000.0) / 1000.0;
    if (job.exitCode != 0) line["reason"] = job.reason;
    std::cout << line.dump(-1, ' ', false, nlohmann::json::error_handler_t::replace) << "\n"
              << std::flush;
}

bool KnownDrawing(const fs::path& p) {
    std::string ext = drawingio::AsciiLower(p.extension().string());
    for (const std::string& known : DrawingExtensions())
        if (ext == known) return true;
    return false;
}

// Directories give their drawings (not their subdirectories'), sorted by name; files stand as
// given, known extension or not, so that a wrong one is reported rather than skipped.
std::vector<std::string> CollectInputs(const std::vector<std::string>& inputs) {
    std::vector<std::string> out;
    for (const std::string& in : inputs) {
        std::error_code ec;
        if (fs::is_directory(in, ec)) {
            std::vector<std::string> found;
            for (const auto& entry : fs::directory_iterator(in, ec))
                if (entry.is_regular_file(ec) && KnownDrawing(entry.path()))
                    found.push_back(entry.path().string());
            std::sort(found.begin(), found.end());
            out.insert(out.end(), found.begin(), found.end());
        } else {
            out.push_back(in);
        }
    }
    return out;
}

// NAME from NAME.EXT. A name an earlier drawing already has (in any case: the out folder may
// not tell them apart), or whose outputs would replace a drawing of the batch lying in the out
// folder, becomes NAME.EXT, then NAME.EXT-2, NAME.EXT-3, ..., so that every drawing has outputs
// of its own: a.dxf, a.json and a.json.dxf write a.*, a.json.* and a.json.dxf.*; x/a.dxf,
// y/a.dxf and z/a.dxf write a.*, a.dxf.* and a.dxf-2.*.
void NameOutputs(std::vector<Job>& jobs, const std::string& out) {
    std::set<std::string> inputsInOut;  // lower-case file names
    std::error_code ec;
    for (const Job& job : jobs) {
        fs::path p(job.input), dir = p.parent_path().empty() ? fs::path(".") : p.parent_path();
        if (fs::equivalent(dir, out, ec)) inputsInOut.insert(drawingio::AsciiLower(p.filename().string()));
    }
    std::set<std::string> taken;
    auto free = [&](const std::string& name) {
        std::string key = drawingio::AsciiLower(name);
        if (taken.count(key) > 0) return false;
        for (const char* ext : {".dxf", ".svg", ".json"})
            if (inputsInOut.count(key + ext) > 0) return false;
        return true;
    };
    for (Job& job : jobs) {
        fs::path p(job.input);
        std::string name = p.stem().string();
        if (!free(name)) name = p.filename().string();
        std::string base = name;
        for (int n = 2; !free(name); ++n) name = base + "-" + std::to_string(n);
        taken.insert(drawingio::AsciiLower(name));
        job.name = name;
    }
}

std::string LastLine(const std::string& text) {
    std::string t = text;
    while (!t.empty() && (t.back() == '\n' || t.back() == '\r')) t.pop_back();
    size_t nl = t.find_last_of('\n');
    return nl == std::string::npos ? t : t.substr(nl + 1);
}

std::vector<std::string> ChildArguments(const BatchArguments& a, const Job& job) {
    fs::path out(a.out);
    std::vector<std::string> v = {"vexhost", "dimension",
                                  "--report", (out / (job.name + ".json")).string(),
                                  "-o", (out / (job.name + ".dxf")).string(),
                                  "--svg", (out / (job.name + ".svg")).string()};
    std::vector<std::string> run = ArgumentsOf(a.run);
    v.insert(v.end(), run.begin(), run.end());
    // The drawing last, after "--", so that a name beginning with "-" is not taken for an option.
    v.insert(v.end(), {"--", job.input});
    return v;
}

bool Start(const BatchArguments& a, Job& job) {
    int fds[2];
    if (pipe(fds) != 0) {
        job.reason = std::string("cannot start: ") + std::strerror(errno);
        return false;
    }
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addclose(&actions, fds[0]);
    posix_spawn_file_actions_adddup2(&actions, fds[1], STDOUT_FILENO);
    posix_spawn_file_actions_adddup2(&actions, fds[1], STDERR_FILENO);
    posix_spawn_file_actions_addclose(&actions, fds[1]);
    posix_spawn_file_actions_addopen(&actions, STDIN_FILENO, "/dev/null", O_RDONLY, 0);
    std::vector<std::string> args = ChildArguments(a, job);
    std::vector<char*> argv;
    for (auto& s : args) argv.push_back(s.data());
    argv.push_back(nullptr);
    int rc = posix_spawn(&job.pid, "/proc/self/exe", &actions, nullptr, argv.data(), environ);
    posix_spawn_file_actions_destroy(&actions);
    close(fds[1]);
    if (rc != 0) {
        close(fds[0]);
        job.reason = std::string("cannot start: ") + std::strerror(rc);
        return false;
    }
    job.pipe = fds[0];
    job.started = std::chrono::steady_clock::now();
    return true;
}

// Reads what is there from the running jobs' pipes; a closed pipe means the job ended.
void Drain(std::vector<Job*>& running, int timeoutMs) {
    std::vector<pollfd> fds;
    for (Job* j : running) fds.push_back({j->pipe, POLLIN, 0});
    if (poll(fds.data(), fds.size(), timeoutMs) <= 0) return;
    for (size_t i = 0; i < fds.size(); ++i) {
        if (!(fds[i].revents & (POLLIN | POLLHUP | POLLERR))) continue;
        char buf[4096];
        ssize_t n = read(running[i]->pipe, buf, sizeof buf);
        if (n > 0) {
            running[i]->output.append(buf, static_cast<size_t>(n));
        } else if (n == 0 || errno != EINTR) {
            close(running[i]->pipe);
            running[i]->pipe = -1;
        }
    }
}

// The remarks a run that succeeded printed ("vexhost: ..." lines), without the prefix.
std::vector<std::string> Remarks(const std::string& output) {
    std::vector<std::string> remarks;
    const std::string prefix = "vexhost: ";
    size_t at = 0;
    while (at < output.size()) {
        size_t end = output.find('\n', at);
        if (end == std::string::npos) end = output.size();
        if (output.compare(at, prefix.size(), prefix) == 0)
            remarks.push_back(output.substr(at + prefix.size(), end - at - prefix.size()));
        at = end + 1;
    }
    return remarks;
}

void Reap(Job& job) {
    int status = 0;
    while (waitpid(job.pid, &status, 0) < 0 && errno == EINTR) {}
    if (WIFEXITED(status)) job.exitCode = WEXITSTATUS(status);
    else job.exitCode = 128 + (WIFSIGNALED(status) ? WTERMSIG(status) : 0);
    if (job.exitCode != 0) {
        job.reason = LastLine(job.output);
        if (job.reason.empty())
            job.reason = WIFSIGNALED(status) ? std::string("ended by signal ") + strsignal(WTERMSIG(status))
                                             : "exit " + std::to_string(job.exitCode);
    }
}

int RunBatch(const BatchArguments& a) {
    std::error_code ec, made;
    fs::create_directories(a.out, made);
    if (!fs::is_directory(a.out, ec)) {
        std::cerr << EscapeForTerminal(a.out) << ": cannot be made a directory ("
                  << (made ? made.message() : std::strerror(ENOTDIR)) << ")\n";
        return kExitBadInput;
    }
    std::vector<std::string> inputs = a.inputs;
    if (!a.filesFrom.empty()) {
        std::vector<std::string> listed;
        if (a.filesFrom == "-") {
            listed = ReadPathList(std::cin);
        } else {
            std::ifstream list(a.filesFrom);
            if (!list) {
                std::cerr << EscapeForTerminal(a.filesFrom) << ": cannot read the list of drawings ("
                          << std::strerror(errno) << ")\n";
                return kExitBadInput;
            }
            listed = ReadPathList(list);
        }
        inputs.insert(inputs.end(), listed.begin(), listed.end());
    }
    std::vector<Job> jobs;
    for (const std::string& in : CollectInputs(inputs)) {
        Job job;
        job.input = in;
        jobs.push_back(std::move(job));
    }
    if (jobs.empty()) {
        std::string kinds;
        for (const std::string& e : DrawingExtensions()) kinds += (kinds.empty() ? "" : ", ") + e;
        std::cerr << "batch: no drawings found (" << kinds << ")\n";
        return kExitBadInput;
    }
    // Named over the whole list, so that every shard gives a drawing the same outputs.
    NameOutputs(jobs, a.out);
    if (a.shard) {
        std::vector<Job> share;
        for (size_t i : ShardPositions(jobs.size(), *a.shard)) share.push_back(std::move(jobs[i]));
        jobs = std::move(share);
    }
    unsigned width = a.jobs > 0 ? a.jobs : std::max(1u, std::thread::hardware_concurrency());
    bool terminal = isatty(STDERR_FILENO);
    size_t next = 0, done = 0, failed = 0, skipped = 0;
    std::vector<Job*> running;
    auto progress = [&](const Job* last) {
        if (!terminal) return;
        std::cerr << "\r\033[K[" << done << "/" << jobs.size() << "] " << failed << " failed, "
                  << running.size() << " running" << (last ? ": " + EscapeForTerminal(last->name) : "")
                  << std::flush;
    };
    while (done < jobs.size()) {
        while (running.size() < width && next < jobs.size()) {
            Job& job = jobs[next++];
            if (a.skipDone && OutputsUpToDate(job.input, OutputPaths(a, job))) {
                job.skipped = true;
                job.exitCode = kExitDone;
                ++done;
                ++skipped;
                if (a.json) PrintJsonLine(a, job);
                continue;
            }
            // An output that would overwrite one of the inputs is refused.
            fs::path report = fs::path(a.out) / (job.name + ".json");
            fs::path drawing = fs::path(a.out) / (job.name + ".dxf");
            if (fs::equivalent(report, job.input, ec) || fs::equivalent(drawing, job.input, ec)) {
                job.exitCode = kExitBadInput;
                job.reason = job.input + ": its output would overwrite it (choose another --out)";
                ++done;
                ++failed;
                if (a.json) PrintJsonLine(a, job);
                continue;
            }
            if (Start(a, job)) running.push_back(&job);
            else {
                job.exitCode = kExitBadInput;
                ++done;
                ++failed;
                if (a.json) PrintJsonLine(a, job);
            }
        }
        progress(nullptr);
        if (running.empty()) continue;
        Drain(running, 200);
        for (size_t i = 0; i < running.size();) {
            Job* j = running[i];
            if (j->pipe >= 0) {
                ++i;
                continue;
            }
            Reap(*j);
            j->milliseconds = std::chrono::duration<double, std::milli>(
                                  std::chrono::steady_clock::now() - j->started)
                                  .count();
            ++done;
            if (j->exitCode != 0) ++failed;
            if (a.json) PrintJsonLine(a, *j);
            running.erase(running.begin() + static_cast<long>(i));
            progress(j);
        }
    }
    if (terminal) std::cerr << "\r\033[K";
    for (const Job& j : jobs)
        if (j.exitCode == 0)
            for (const std::string& remark : Remarks(j.output))
                std::cerr << "note: "
                          << EscapeForTerminal(remark.rfind(j.input, 0) == 0 ? remark
                                                                              : j.input + ": " + remark)
                          << "\n";
    for (const Job& j : jobs)
        if (j.name != fs::path(j.input).stem().string())
            std::cerr << "note: " << EscapeForTerminal(j.input) << ": written as "
                      << EscapeForTerminal(j.name) << ".* (another drawing has its name)\n";
    for (const Job& j : jobs)
        if (j.exitCode != 0)
            std::cerr << "failed: "
                      << EscapeForTerminal(j.reason.rfind(EscapeForTerminal(j.input), 0) == 0 ||
                                                   j.reason.rfind(j.input, 0) == 0
                                               ? j.reason
                                               : j.input + ": " + j.reason)
                      << "\n";
    std::cerr << "batch: " << jobs.size() << " drawing(s), " << jobs.size() - failed - skipped
              << " done, " << (skipped > 0 ? std::to_string(skipped) + " skipped (up to date), " : "")
              << failed << " failed; written to " << EscapeForTerminal(a.out) << "\n";
    return failed > 0 ? kExitBadInput : kExitDone;
}

}  // namespace

void SetupBatchCommand(CLI::App& app, CommandStatus& status) {
    auto args = std::make_shared<BatchArguments>();
    CLI::App* sub = app.add_subcommand(
        "batch", "Dimension every drawing with the same settings, several at once; writes "
                 "NAME.dxf, NAME.svg and NAME.json into --out");
    sub->add_option("drawings", args->inputs, "Drawings (.json, .dxf) or directories of them");
    sub->add_option("--files-from", args->filesFrom,
                    "Also the drawings (or directories) listed in this file, one a line; - reads "
                    "standard input");
    sub->add_option("--out", args->out, "Directory for the outputs")->required();
    sub->add_option("-j,--jobs", args->jobs, "Drawings at once (default: one per core)")
        ->check(CLI::Range(1u, 1024u));
    sub->add_option_function<std::string>(
           "--shard",
           [args](const std::string& text) {
               Shard shard;
               ParseShard(text, shard);
               args->shard = shard;
           },
           "Take only every N-th drawing of the list, from the K-th on (K from 0 to N-1), so that "
           "N machines share one list")
        ->check(CLI::Validator(
            [](std::string& text) {
                Shard shard;
                return ParseShard(text, shard)
                           ? std::string()
                           : "expected K/N with 0 <= K < N, found \"" + text + "\"";
            },
            "K/N"));
    sub->add_flag("--skip-done", args->skipDone,
                  "Leave out drawings whose outputs exist and are newer than the drawing");
    sub->add_flag("--json", args->json,
                  "Print a JSON line per drawing on stdout (name, status, dimensions, milliseconds)");
    AddDimensionOptions(*sub, args->run);
    sub->callback([args, &status] {
        if (args->inputs.empty() && args->filesFrom.empty())
            throw CLI::ValidationError("batch", "give the drawings (or directories), or --files-from LIST");
        status.exitCode = RunBatch(*args);
    });
}

}  // namespace vexhost
