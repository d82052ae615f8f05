// Reading and arming the failure plan of VEXHOST_FAIL_CALLS.
#include "HostFailures.h"

#include <dlfcn.h>

#include <algorithm>
#include <cctype>
#include <cerrno>
#include <cstdlib>

namespace vexhost {

namespace {

// Empty pieces are kept: an empty text gives one empty piece, and "3," gives "3" and an empty one.
// ParseHostFailures relies on this to refuse a missing number.
std::vector<std::string> Split(const std::string& text, char by) {
    std::vector<std::string> parts;
    size_t start = 0;
    while (true) {
        const size_t at = text.find(by, start);
        parts.push_back(text.substr(start, at == std::string::npos ? std::string::npos : at - start));
        if (at == std::string::npos) return parts;
        start = at + 1;
    }
}

// A call of the stand-in VexLib: the host library exports every one under its C name.
bool IsVexLibCall(const std::string& name) {
    if (name.size() < 4 || name.compare(0, 3, "Vex") != 0) return false;
    for (char c : name)
        if (!std::isalnum(static_cast<unsigned char>(c))) return false;
    // RTLD_DEFAULT searches the libraries already loaded into the process, so the host library
    // must be loaded, with its symbols visible, for a name to be found.
    return dlsym(RTLD_DEFAULT, name.c_str()) != nullptr;
}

bool ParseOrdinal(const std::string& text, int& n) {
    // strtol alone would also take leading blanks, a sign or trailing text, so digits are tested
    // first. The upper limit below keeps the cast to int in range.
    if (text.empty() || !std::all_of(text.begin(), text.end(), [](char c) { return c >= '0' && c <= '9'; }))
        return false;
    errno = 0;
    const long v = std::strtol(text.c_str(), nullptr, 10);
    if (errno != 0 || v < 1 || v > 1000000000) return false;
    n = static_cast<int>(v);
    return true;
}

}  // namespace

// plan is cleared first; on false it holds the entries read before the faulty one.
bool ParseHostFailures(const std::string& text, std::vector<HostFailure>& plan, std::string& error) {
    plan.clear();
    for (const std::string& entry : Split(text, ';')) {
        // Lets a trailing ';' pass; an empty text gives an empty plan.
        if (entry.empty()) continue;
        const size_t colon = entry.find(':');
        HostFailure f;
        f.call = entry.substr(0, colon);
        if (!IsVexLibCall(f.call)) {
            error = std::string(kFailCallsVariable) + ": \"" + f.call + "\" is no VexLib call";
            return false;
        }
        // Without a colon this is empty, and Split then yields one empty piece that ParseOrdinal
        // refuses, so a bare name is an error and does not mean every call.
        const std::string when = colon == std::string::npos ? "" : entry.substr(colon + 1);
        if (when == "*") {
            f.always = true;
        } else {
            for (const std::string& n : Split(when, ',')) {
                int ordinal = 0;
                if (!ParseOrdinal(n, ordinal)) {
                    error = std::string(kFailCallsVariable) + ": expected " + f.call +
                            ":* or " + f.call + ":N[,N...] with N from 1, found \"" + entry + "\"";
                    return false;
                }
                f.nth.push_back(ordinal);
            }
        }
        plan.push_back(f);
    }
    return true;
}

void ArmHostFailures(vex::Host& host, const std::vector<HostFailure>& plan) {
    for (const HostFailure& f : plan) {
        if (f.always) host.FailEveryCall(f.call);
        for (int n : f.nth) host.FailCall(f.call, n);
    }
}

std::vector<std::string> HostFailureNotes(const vex::Host& host, const std::vector<HostFailure>& plan) {
    std::vector<std::string> notes;
    for (const HostFailure& f : plan) {
        const int32_t calls = host.CallCount(f.call);
        int32_t failed = f.always ? calls : 0;
        // A planned ordinal counts as failed only if the run got that far: with 3 and 7 planned
        // and 5 calls made, 1 failed.
        if (!f.always)
            for (int n : f.nth) failed += n <= calls ? 1 : 0;
        notes.push_back(std::string(kFailCallsVariable) + ": " + f.call + " called " +
                        std::to_string(calls) + " time(s), " + std::to_string(failed) + " failed");
    }
    return notes;
}

}  // namespace vexhost
