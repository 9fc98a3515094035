// vastrel-bench-clean [--runs N] SOURCE WORK: copies the tree SOURCE into WORK before every run
// (untimed), then times Scanner::deleteAll of one copy against `rm -rf` of another, and prints
// the medians and their ratio.

#include <cstdio>
#include <filesystem>

#include "engine/delete.h"
#include "timing.h"

namespace vastrel::bench {

namespace {

int run(int argc, char** argv) {
    int runs = 5;
    std::vector<std::string> args;
    if (!parseRunsAndArgs(argc, argv, runs, args) || args.size() != 2) {
        std::fprintf(stderr, "Usage: vastrel-bench-clean [--runs N] SOURCE WORK\n");
        return 2;
    }
    const std::string copy = (std::filesystem::path(args[1]) / "copy").string();
    std::filesystem::remove_all(copy);
    auto prepare = [&] {
        runTool({"cp", "-a", args[0], copy});
        runTool({"sync"});  // the copy's writes must not be flushed during the timed removal
    };

    CleanOutcome outcome;
    const Timings removed = timeRuns(
        runs, [&] { outcome = Scanner::deleteAll({copy}); }, prepare);
    if (outcome.deleted != 1 || std::filesystem::exists(copy)) {
        std::fprintf(stderr, "vastrel-bench-clean: deleteAll left the copy in place\n");
        return 1;
    }
    const Timings rm = timeRuns(
        runs,
        [&] {
            runTool({"rm", "-rf", copy});
        },
        prepare);

    report("deleteAll:", removed);
    report("rm -rf:", rm);
    std::printf("ratio deleteAll/rm: %.2f\n", removed.median() / rm.median());
    return 0;
}

}  // namespace

}  // namespace vastrel::bench

int main(int argc, char** argv) { return vastrel::bench::run(argc, argv); }
