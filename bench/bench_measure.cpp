// vastrel-bench-measure [--runs N] ROOT...: times Scanner::measure against `du -s` on the same
// roots, both with a warm cache, and prints the medians and their ratio.

#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>

#include <algorithm>
#include <charconv>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "engine/measure.h"
#include "model/format_bytes.h"

extern char** environ;

namespace vastrel::bench {

namespace {

struct Timings {
    std::vector<double> seconds;  // sorted

    double median() const {
        const size_t n = seconds.size();
        return n % 2 == 1 ? seconds[n / 2] : (seconds[n / 2 - 1] + seconds[n / 2]) / 2;
    }
};

// One untimed call to warm the cache, then `runs` timed ones.
Timings timeRuns(int runs, const std::function<void()>& work) {
    work();
    Timings t;
    for (int i = 0; i < runs; ++i) {
        const auto start = std::chrono::steady_clock::now();
        work();
        t.seconds.push_back(std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count());
    }
    std::sort(t.seconds.begin(), t.seconds.end());
    return t;
}

// Runs `du -s ROOT...` with its output discarded; exits on failure, since its time would then mean nothing.
void runDu(const std::vector<std::string>& roots) {
    std::vector<char*> argv{const_cast<char*>("du"), const_cast<char*>("-s")};
    for (const std::string& r : roots) argv.push_back(const_cast<char*>(r.c_str()));
    argv.push_back(nullptr);
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, 1, "/dev/null", O_WRONLY, 0);
    pid_t pid = 0;
    const int error = posix_spawnp(&pid, "du", &actions, nullptr, argv.data(), environ);
    posix_spawn_file_actions_destroy(&actions);
    int status = 0;
    if (error != 0) {
        std::fprintf(stderr, "vastrel-bench-measure: cannot run du: %s\n", std::strerror(error));
        std::exit(1);
    }
    if (::waitpid(pid, &status, 0) != pid || !WIFEXITED(status) || WEXITSTATUS(status) != 0) {
        std::fprintf(stderr, "vastrel-bench-measure: du -s failed\n");
        std::exit(1);
    }
}

void report(const char* label, const Timings& t) {
    std::printf("%-9s %.3f s median of %zu (min %.3f, max %.3f)\n", label, t.median(), t.seconds.size(),
                t.seconds.front(), t.seconds.back());
}

int run(int argc, char** argv) {
    int runs = 7;
    std::vector<std::string> roots;
    for (int i = 1; i < argc; ++i) {
        const std::string arg = argv[i];
        if (arg == "--runs" && i + 1 < argc) {
            const std::string_view n = argv[++i];
            if (std::from_chars(n.data(), n.data() + n.size(), runs).ptr != n.data() + n.size()) runs = 0;
        } else if (arg.starts_with("-")) {
            runs = 0;
            break;
        } else {
            roots.push_back(arg);
        }
    }
    if (runs < 1 || roots.empty()) {
        std::fprintf(stderr, "Usage: vastrel-bench-measure [--runs N] ROOT...\n");
        return 2;
    }

    const std::vector<std::filesystem::path> paths(roots.begin(), roots.end());
    Measurement result;
    const Timings measured = timeRuns(runs, [&] { result = Scanner::measure(paths, {}); });
    const Timings du = timeRuns(runs, [&] { runDu(roots); });

    std::printf("result:   %s (%lld bytes), %lld items\n", formatBytes(result.bytes).c_str(),
                static_cast<long long>(result.bytes), static_cast<long long>(result.items));
    report("measure:", measured);
    report("du -s:", du);
    std::printf("ratio measure/du: %.2f\n", measured.median() / du.median());
    return 0;
}

}  // namespace

}  // namespace vastrel::bench

int main(int argc, char** argv) { return vastrel::bench::run(argc, argv); }
