// vastrel-bench-measure [--runs N] ROOT...: times Scanner::measure against `du -s` on the same
// roots, both with a warm cache, and prints the medians and their ratio.

#include <cstdio>

#include "engine/measure.h"
#include "model/format_bytes.h"
#include "timing.h"

namespace vastrel::bench {

namespace {

int run(int argc, char** argv) {
    int runs = 7;
    std::vector<std::string> roots;
    if (!parseRunsAndArgs(argc, argv, runs, roots)) {
        std::fprintf(stderr, "Usage: vastrel-bench-measure [--runs N] ROOT...\n");
        return 2;
    }

    const std::vector<std::filesystem::path> paths(roots.begin(), roots.end());
    std::vector<std::string> du{"du", "-s"};
    du.insert(du.end(), roots.begin(), roots.end());
    Measurement result;
    auto measure = [&] { result = Scanner::measure(paths, {}); };
    measure();  // warm the cache
    const Timings measured = timeRuns(runs, measure);
    const Timings duTimes = timeRuns(runs, [&] { runTool(du); });

    std::printf("result:   %s (%lld bytes), %lld items\n", formatBytes(result.bytes).c_str(),
                static_cast<long long>(result.bytes), static_cast<long long>(result.items));
    report("measure:", measured);
    report("du -s:", duTimes);
    std::printf("ratio measure/du: %.2f\n", measured.median() / duTimes.median());
    return 0;
}

}  // namespace

}  // namespace vastrel::bench

int main(int argc, char** argv) { return vastrel::bench::run(argc, argv); }
