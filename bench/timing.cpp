// SPDX-License-Identifier: GPL-3.0-or-later
#include "timing.h"

#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>

#include <algorithm>
#include <charconv>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string_view>

// Measures work by the monotonic clock, runs outside tools to completion and prints the summary.
// The timings must be sorted and not empty before median or report reads them, since both pick
// values by position; timeRuns sorts its own, but a caller that gathers seconds itself must sort
// them.
extern char** environ;

namespace vastrel::bench {

// With an even count it averages the middle two: for 1, 2, 4 and 9 seconds, indexes 1 and 2 give
// 3.
double Timings::median() const {
    const size_t n = seconds.size();
    return n % 2 == 1 ? seconds[n / 2] : (seconds[n / 2 - 1] + seconds[n / 2]) / 2;
}

Timings timeRuns(int runs, const std::function<void()>& work, const std::function<void()>& prepare) {
    Timings t;
    for (int i = 0; i < runs; ++i) {
        if (prepare) prepare();
        const auto start = std::chrono::steady_clock::now();
        work();
        t.seconds.push_back(std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count());
    }
    std::sort(t.seconds.begin(), t.seconds.end());
    return t;
}

void runTool(const std::vector<std::string>& args) {
    std::vector<char*> argv;
    // The pointers borrow the strings in args, which outlive the spawned call; posix_spawnp wants
    // them non-const.
    for (const std::string& a : args) argv.push_back(const_cast<char*>(a.c_str()));
    argv.push_back(nullptr);
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, 1, "/dev/null", O_WRONLY, 0);
    pid_t pid = 0;
    const int error = posix_spawnp(&pid, argv[0], &actions, nullptr, argv.data(), environ);
    posix_spawn_file_actions_destroy(&actions);
    if (error != 0) {
        std::fprintf(stderr, "cannot run %s: %s\n", argv[0], std::strerror(error));
        std::exit(1);
    }
    int status = 0;
    // Death by a signal counts as failure too, not just a nonzero exit status.
    if (::waitpid(pid, &status, 0) != pid || !WIFEXITED(status) || WEXITSTATUS(status) != 0) {
        std::fprintf(stderr, "%s failed\n", argv[0]);
        std::exit(1);
    }
}

void report(const char* label, const Timings& t) {
    std::printf("%-9s %.3f s median of %zu (min %.3f, max %.3f)\n", label, t.median(), t.seconds.size(),
                t.seconds.front(), t.seconds.back());
}

bool parseRunsAndArgs(int argc, char** argv, int& runs, std::vector<std::string>& args) {
    for (int i = 1; i < argc; ++i) {
        const std::string arg = argv[i];
        // A trailing --runs with no value falls through to the dash branch and is refused.
        if (arg == "--runs" && i + 1 < argc) {
            const std::string_view n = argv[++i];
            // The number must use up the whole argument: "5x" stops at the x and is refused.
            if (std::from_chars(n.data(), n.data() + n.size(), runs).ptr != n.data() + n.size()) return false;
        } else if (arg.starts_with("-")) {
            return false;
        } else {
            args.push_back(arg);
        }
    }
    return runs >= 1 && !args.empty();
}

}  // namespace vastrel::bench
