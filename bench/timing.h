// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <functional>
#include <string>
#include <vector>

namespace vastrel::bench {

struct Timings {
    std::vector<double> seconds;  // sorted

    double median() const;
};

// Times `work` once per run; `prepare`, if given, runs untimed before each run.
Timings timeRuns(int runs, const std::function<void()>& work, const std::function<void()>& prepare = {});

// Runs a system tool (looked up in PATH) with its standard output discarded; exits the program
// when the tool fails, since its time would then mean nothing.
void runTool(const std::vector<std::string>& argv);

void report(const char* label, const Timings& t);

// Reads "[--runs N] ARG..." into `runs` and `args`; false on bad usage.
bool parseRunsAndArgs(int argc, char** argv, int& runs, std::vector<std::string>& args);

}  // namespace vastrel::bench
