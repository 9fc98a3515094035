// SPDX-License-Identifier: GPL-3.0-or-later
// vastrel-bench-measure [--runs N] [--cold] ROOT...: times Scanner::measure, walked sequentially and
// by the shared walkers, against `du -s` and, when installed, `ncdu -0 -o /dev/null` and `gdu -n -p`,
// on the same roots. The tools take turns run after run, so a busy moment of the machine spreads
// over all of them. With a warm cache by default; --cold drops the page, dentry and inode caches
// before every run (root only). Prints medians, entries per second and ratios to `du -s`, the peak
// resident memory of one measure, and whether its figure is what `du -sB1` counts for the roots.

#include <fcntl.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <functional>

#include "engine/measure.h"
#include "engine/tree_walk.h"
#include "model/format_bytes.h"
#include "timing.h"
#include "platform/open_folder.h"

namespace vastrel::bench {

namespace {

// Every entry below a root, folders included, as the walkers see them: what "entries" counts.
class EntryCounter final : public TreeVisitor {
public:
    bool enterDirectory(int, std::string_view, const std::string&) override {
        ++entries;
        return true;
    }
    void visitEntry(int, std::string_view, const std::string&, const platform::EntryStat*) override { ++entries; }
    long long entries = 0;
};

long long countEntries(const std::vector<std::string>& roots) {
    EntryCounter counter;
    for (const std::string& root : roots)
        walkTree(platform::openFolder(AT_FDCWD, root.c_str(), platform::OpenFlags::noLink).fd, root, counter);
    return counter.entries;
}

bool installed(const char* tool) {
    const std::string command = std::string("command -v ") + tool + " >/dev/null 2>&1";
    return std::system(command.c_str()) == 0;
}

void dropCaches() {
    ::sync();
    const int fd = ::open("/proc/sys/vm/drop_caches", O_WRONLY | O_CLOEXEC);
    if (fd < 0 || ::write(fd, "3", 1) != 1) {
        std::fprintf(stderr, "--cold: cannot drop the caches: %s (run as root)\n", std::strerror(errno));
        std::exit(1);
    }
    ::close(fd);
}

// Peak resident memory, in kB, of one measure by the shared walkers in a child of its own, so that
// nothing the benchmark holds counts. Must run before this process starts any walker thread.
long peakKilobytes(const std::vector<std::filesystem::path>& paths) {
    const pid_t child = ::fork();
    if (child == 0) {
        Scanner::measure(paths, {});
        ::_exit(0);
    }
    int status = 0;
    rusage usage{};
    if (child < 0 || ::wait4(child, &status, 0, &usage) != child) return -1;
    return usage.ru_maxrss;
}

// What du counts for the roots, hard links once and folders with their own blocks.
long long duBytes(const std::vector<std::string>& roots) {
    std::string command = "du -csB1";
    for (const std::string& root : roots) command += " '" + root + "'";
    command += " | tail -n 1";
    FILE* out = ::popen(command.c_str(), "r");
    long long bytes = -1;
    if (out == nullptr || std::fscanf(out, "%lld", &bytes) != 1) bytes = -1;
    if (out) ::pclose(out);
    return bytes;
}

struct Contender {
    std::string label;
    std::function<void()> run;
    Timings times;
};

int run(int argc, char** argv) {
    int runs = 5;
    bool cold = false;
    std::vector<std::string> args;
    for (int i = 0; i < argc; ++i)
        if (std::strcmp(argv[i], "--cold") == 0) cold = true; else args.push_back(argv[i]);
    std::vector<char*> rest;
    for (std::string& a : args) rest.push_back(a.data());
    std::vector<std::string> roots;
    if (!parseRunsAndArgs(int(rest.size()), rest.data(), runs, roots)) {
        std::fprintf(stderr, "Usage: vastrel-bench-measure [--runs N] [--cold] ROOT...\n");
        return 2;
    }

    const std::vector<std::filesystem::path> paths(roots.begin(), roots.end());
    const long peak = peakKilobytes(paths);
    auto tool = [&](std::vector<std::string> argv) {
        argv.insert(argv.end(), roots.begin(), roots.end());
        return [argv] { runTool(argv); };
    };
    Measurement sequential, parallel;
    std::vector<Contender> contenders{
        {"measure, 1 walker", [&] { sequential = Scanner::measure(paths, {}, WalkPool::sequential()); }, {}},
        {"measure, " + std::to_string(WalkPool::shared().size()) + " walkers",
         [&] { parallel = Scanner::measure(paths, {}); }, {}},
        {"du -s", tool({"du", "-s"}), {}},
    };
    if (installed("ncdu")) contenders.push_back({"ncdu -0 -o /dev/null", tool({"ncdu", "-0", "-o", "/dev/null"}), {}});
    if (installed("gdu")) contenders.push_back({"gdu -n -p", tool({"gdu", "-n", "-p"}), {}});

    const long long entries = countEntries(roots);  // also warms the cache
    for (int r = 0; r < runs; ++r)
        for (Contender& c : contenders) {
            const Timings one = timeRuns(1, c.run, cold ? std::function<void()>(dropCaches) : nullptr);
            c.times.seconds.push_back(one.seconds.front());
        }
    if (sequential != parallel) {
        std::fprintf(stderr, "vastrel-bench-measure: the walks disagree\n");
        return 1;
    }

    std::printf("result:   %s (%lld bytes), %lld items; %lld entries with the folders; %s cache\n",
                formatBytes(parallel.bytes).c_str(), static_cast<long long>(parallel.bytes),
                static_cast<long long>(parallel.items), entries, cold ? "cold" : "warm");
    const long long duFigure = duBytes(roots);
    std::printf("du -sB1:  %lld bytes, %s; peak memory of one measure %.1f MB\n", duFigure,
                duFigure == parallel.bytes ? "the same figure" : "a different figure", double(peak) / 1024);
    double du = 0;
    for (Contender& c : contenders) {
        std::sort(c.times.seconds.begin(), c.times.seconds.end());
        if (c.label == "du -s") du = c.times.median();
    }
    for (const Contender& c : contenders) {
        const double m = c.times.median();
        std::printf("%-22s %7.3f s median of %zu (min %.3f, max %.3f)  %5.2f M entries/s  %.2f x du\n",
                    c.label.c_str(), m, c.times.seconds.size(), c.times.seconds.front(), c.times.seconds.back(),
                    double(entries) / m / 1e6, m / du);
    }
    return 0;
}

}  // namespace

}  // namespace vastrel::bench

int main(int argc, char** argv) { return vastrel::bench::run(argc, argv); }
