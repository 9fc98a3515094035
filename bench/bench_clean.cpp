// SPDX-License-Identifier: GPL-3.0-or-later
// vastrel-bench-clean [--runs N] [--cli VASTREL] SOURCE WORK: copies the tree SOURCE into WORK before
// every run (untimed), then times Scanner::deleteAll of one copy (and the same removal counting what
// goes, as the window watches it) against `rm -rf` of another, the
// two taking turns, and prints the medians and their ratio. With --cli, also times
// `VASTREL clean --yes dotcache` of a copy shown as the home folder's .cache, in a mount namespace
// of its own (root only), so that nothing of the real home is touched.

#include <pwd.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <filesystem>

#include "engine/delete.h"
#include "engine/rooted_removal.h"
#include "timing.h"

namespace vastrel::bench {

namespace {

namespace fs = std::filesystem;

struct Contender {
    const char* label;
    std::function<void()> run;
    Timings times;
};

int run(int argc, char** argv) {
    int runs = 5;
    std::string cli;
    std::vector<char*> rest{argv[0]};
    for (int i = 1; i < argc; ++i) {
        if (std::strcmp(argv[i], "--cli") == 0 && i + 1 < argc)
            cli = argv[++i];
        else
            rest.push_back(argv[i]);
    }
    std::vector<std::string> args;
    if (!parseRunsAndArgs(int(rest.size()), rest.data(), runs, args) || args.size() != 2) {
        std::fprintf(stderr, "Usage: vastrel-bench-clean [--runs N] [--cli VASTREL] SOURCE WORK\n");
        return 2;
    }
    const fs::path work = fs::absolute(args[1]);
    const std::string copy = (work / "copy").string();
    const fs::path home = work / "home";
    fs::create_directories(home / ".cache");
    auto prepare = [&] {
        runTool({"rm", "-rf", copy});
        runTool({"cp", "-a", args[0], copy});
        runTool({"sync"});  // the copy's writes must not be flushed during the timed removal
    };

    CleanOutcome outcome;
    std::vector<Contender> contenders{
        {"deleteAll:", [&] { outcome = Scanner::deleteAll({copy}); }, {}},
        {"rm -rf:", [&] { runTool({"rm", "-rf", copy}); }, {}},
        // As the window removes: every entry counted as it goes, for the progress it shows.
        {"counted:", [&] {
             RemovalProgress progress;
             RootedRemoval removal({"/"});
             removal.reportTo(&progress);
             outcome = removal.removeAll(std::vector<fs::path>{copy});
         }, {}},
    };
    const passwd* user = ::getpwuid(::getuid());
    const std::string userHome = user && user->pw_dir ? user->pw_dir : "/root";
    if (!cli.empty()) {
        const std::string script = "mount --bind \"$1\" \"$2/.cache\" && mount --rbind \"$2\" \"$3\" && exec \"$4\" clean --yes dotcache";
        contenders.push_back({"vastrel clean:", [&, script] {
                                  runTool({"unshare", "-m", "--propagation", "private", "sh", "-c", script, "sh", copy,
                                           home.string(), userHome, cli});
                              },
                              {}});
    }
    for (int r = 0; r < runs; ++r)
        for (Contender& c : contenders) {
            c.times.seconds.push_back(timeRuns(1, c.run, prepare).seconds.front());
            if ((std::string(c.label) == "deleteAll:" || std::string(c.label) == "counted:") && (outcome.deleted != 1 || fs::exists(copy))) {
                std::fprintf(stderr, "vastrel-bench-clean: deleteAll left the copy in place\n");
                return 1;
            }
            if (std::string(c.label) == "vastrel clean:" && !fs::is_empty(copy)) {
                std::fprintf(stderr, "vastrel-bench-clean: the clean left something in the copy\n");
                return 1;
            }
        }
    runTool({"rm", "-rf", copy});
    const double rm = [&] {
        std::sort(contenders[1].times.seconds.begin(), contenders[1].times.seconds.end());
        return contenders[1].times.median();
    }();
    for (Contender& c : contenders) {
        std::sort(c.times.seconds.begin(), c.times.seconds.end());
        report(c.label, c.times);
        std::printf("          %.2f x rm -rf\n", c.times.median() / rm);
    }
    return 0;
}

}  // namespace

}  // namespace vastrel::bench

int main(int argc, char** argv) { return vastrel::bench::run(argc, argv); }
