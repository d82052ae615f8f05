// Wall-clock times of the phases of one run (reading, building the host drawing, the pick,
// writing), for `--phase-times`: each Mark ends the phase that began at the previous one.
// A run without the option passes no PhaseTimes and pays nothing.
#pragma once

#include <chrono>
#include <cstdio>
#include <ostream>
#include <string>
#include <utility>
#include <vector>

namespace vexhost {

class PhaseTimes {
public:
    PhaseTimes() : last_(Clock::now()), start_(last_) {}

    void Mark(std::string phase) {
        Clock::time_point now = Clock::now();
        phases_.emplace_back(std::move(phase), Milliseconds(now - last_));
        last_ = now;
    }

    const std::vector<std::pair<std::string, double>>& Phases() const { return phases_; }
    double TotalMilliseconds() const { return Milliseconds(last_ - start_); }

private:
    using Clock = std::chrono::steady_clock;
    static double Milliseconds(Clock::duration d) {
        return std::chrono::duration<double, std::milli>(d).count();
    }
    std::vector<std::pair<std::string, double>> phases_;
    Clock::time_point last_;
    Clock::time_point start_;
};

// Marks a phase when a timer is given; nothing otherwise.
inline void MarkPhase(PhaseTimes* times, const char* phase) {
    if (times) times->Mark(phase);
}

// One line a phase, "vexhost: time PHASE MS ms", then the total.
inline void PrintPhaseTimes(const PhaseTimes& times, std::ostream& out) {
    char line[128];
    for (const auto& [phase, ms] : times.Phases()) {
        std::snprintf(line, sizeof line, "vexhost: time %-20s %9.2f ms\n", phase.c_str(), ms);
        out << line;
    }
    std::snprintf(line, sizeof line, "vexhost: time %-20s %9.2f ms\n", "total", times.TotalMilliseconds());
    out << line;
}

}  // namespace vexhost
