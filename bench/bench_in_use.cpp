// SPDX-License-Identifier: GPL-3.0-or-later
// vastrel-bench-in-use [--runs N] [PROCESSES [FILES]]: starts PROCESSES sleeping processes of this
// user (400 by default), each holding FILES files open (20 by default) in a temporary folder, then
// times what a scan reads from /proc to tell what is in use: the lock table and every own process's
// name, working folder and open files. Prints the median and how many processes it read; the
// figure to hold is under 50 ms for 400 processes.

#include <fcntl.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "engine/in_use.h"
#include "timing.h"

namespace vastrel::bench {

namespace {

std::vector<pid_t> startSleepers(int count, int files, const std::filesystem::path& folder) {
    std::vector<pid_t> pids;
    for (int i = 0; i < count; ++i) {
        const pid_t pid = ::fork();
        if (pid < 0) break;
        if (pid == 0) {
            if (::chdir(folder.c_str()) != 0) ::_exit(1);
            for (int f = 0; f < files; ++f) {
                const std::string name = "f" + std::to_string(f);
                if (::open(name.c_str(), O_RDONLY) < 0) ::_exit(1);
            }
            for (;;) ::pause();
        }
        pids.push_back(pid);
    }
    return pids;
}

}  // namespace

}  // namespace vastrel::bench

int main(int argc, char** argv) {
    using namespace vastrel;
    int runs = 20;
    std::vector<std::string> args;
    if (!bench::parseRunsAndArgs(argc, argv, runs, args) || args.size() > 2) {
        std::fprintf(stderr, "usage: vastrel-bench-in-use [--runs N] [PROCESSES [FILES]]\n");
        return 2;
    }
    const int count = args.empty() ? 400 : std::atoi(args[0].c_str());
    const int files = args.size() < 2 ? 20 : std::atoi(args[1].c_str());
    char pattern[] = "/tmp/vastrel-in-use-XXXXXX";
    if (::mkdtemp(pattern) == nullptr) return 1;
    const std::filesystem::path folder = pattern;
    for (int f = 0; f < files; ++f)
        ::close(::open((folder / ("f" + std::to_string(f))).c_str(), O_CREAT | O_WRONLY, 0600));
    const std::vector<pid_t> pids = bench::startSleepers(count, files, folder);
    ::usleep(200000);  // let every sleeper open its files
    const bench::Timings t = bench::timeRuns(runs, [] { const Scanner::InUseCheck check; });
    const std::size_t read = platform::processesOf(::getuid(), ::getpid()).size();
    for (const pid_t pid : pids) ::kill(pid, SIGKILL);
    for (const pid_t pid : pids) ::waitpid(pid, nullptr, 0);
    std::filesystem::remove_all(folder);
    bench::report("in-use check (locks and processes)", t);
    std::printf("%zu processes of this user read, %d started with %d open files each\n", read, int(pids.size()), files);
    return 0;
}
