// SPDX-License-Identifier: GPL-3.0-or-later
#include "engine/running_browsers.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <optional>

#include "platform/processes.h"
#include "support/fixture.h"

// POSIX leaves it to the program to declare this variable; posix_spawn below takes it to give the
// fake browser this process's environment.
extern char** environ;

namespace vastrel::platform {
// GoogleTest finds the printer by looking in the namespace of the printed type, so it has to stand
// in ProcessInfo's namespace and not in the test's.
void PrintTo(const ProcessInfo& p, std::ostream* os) {
    *os << "{" << p.pid << " <- " << p.parent << ", uid " << p.user << ", \"" << p.executable << "\"}";
}
}  // namespace vastrel::platform

namespace vastrel {
namespace {

namespace fs = std::filesystem;
using platform::ProcessInfo;
using test::TempDir;

// The user is the same throughout, as the cases below vary only numbers, parents and names.
ProcessInfo process(pid_t pid, pid_t parent, std::string executable) { return {pid, parent, 1000, executable}; }

struct NamesCase {
    const char* name;
    std::vector<ProcessInfo> processes;
    // One entry for each application instance, so a name may occur twice.
    std::vector<std::string> expected;
};

void PrintTo(const NamesCase& c, std::ostream* os) { *os << c.name; }

class BrowserNamesAmong : public ::testing::TestWithParam<NamesCase> {};

// A browser process below one of the same browser is a helper: 101 belongs to 100, while 102 and
// 103 belong to 101, so four chrome processes give one "Chrome". A browser started by a different
// browser counts on its own, as does one whose parent is not in the list. Names come in order of
// process number, whatever the order of the input.
TEST_P(BrowserNamesAmong, GivesOneNamePerRunningApplication) {
    EXPECT_EQ(Scanner::browserNamesAmong(GetParam().processes), GetParam().expected);
}

// clang-format off
INSTANTIATE_TEST_SUITE_P(
    Processes, BrowserNamesAmong,
    ::testing::Values(
        NamesCase{"NoProcesses", {}, {}},
        NamesCase{"NoBrowsers", {process(1, 0, "systemd"), process(50, 1, "bash")}, {}},
        NamesCase{"ChromeHelpersCollapse",
                  {process(50, 1, "bash"), process(100, 50, "chrome"), process(101, 100, "chrome"),
                   process(102, 101, "chrome"), process(103, 101, "chrome"), process(104, 1, "chrome_crashpad_handler")},
                  {"Chrome"}},
        NamesCase{"TwoSeparateInstances", {process(100, 50, "chrome"), process(200, 60, "chrome")}, {"Chrome", "Chrome"}},
        NamesCase{"FirefoxByExecutableAndProcessName",
                  {process(300, 1, "firefox-esr"), process(301, 300, "Web Content"), process(302, 300, "firefox-esr"),
                   process(303, 300, "Isolated Web Co")},
                  {"Firefox"}},
        NamesCase{"LauncherAndBinaryAreOneFirefox", {process(10, 1, "firefox"), process(11, 10, "firefox-bin")},
                  {"Firefox"}},
        NamesCase{"BrowserStartedFromAnotherBrowser", {process(10, 1, "firefox"), process(20, 10, "chrome")},
                  {"Firefox", "Chrome"}},
        NamesCase{"ParentNotListed", {process(700, 699, "msedge")}, {"Edge"}},
        NamesCase{"OrderedByProcessId",
                  {process(500, 1, "vivaldi-bin"), process(40, 1, "opera"), process(300, 1, "msedge"),
                   process(200, 1, "brave"), process(250, 1, "google-chrome")},
                  {"Opera", "Brave", "Chrome", "Edge", "Vivaldi"}},
        NamesCase{"NamesMatchExactly",
                  {process(1, 0, "Chrome"), process(2, 0, "chromium"), process(3, 0, "safari"), process(4, 0, "arc"),
                   process(5, 0, "firefox "), process(6, 0, "chrome.exe"), process(7, 0, "firefox-esr-x")},
                  {}}),
    [](const auto& info) { return std::string(info.param.name); });
// clang-format on

// A fake /proc entry: its stat line, its status text and, optionally, where its exe link points.
struct FakeProcess {
    // Folder name below the fake root; some cases use names that are not numbers and must be
    // passed over.
    std::string entry;
    // Without a value the file is not created, as when a process ends while its entry is being
    // read.
    std::optional<std::string> stat;
    std::optional<std::string> status;
    std::optional<std::string> exe;
};

void buildProc(const fs::path& root, const std::vector<FakeProcess>& processes) {
    for (const FakeProcess& p : processes) {
        test::makeFolder(root / p.entry);
        if (p.stat) std::ofstream(root / p.entry / "stat") << *p.stat;
        if (p.status) std::ofstream(root / p.entry / "status") << *p.status;
        // The target need not exist, since a link can be read without being followed.
        if (p.exe) test::makeLink(*p.exe, root / p.entry / "exe");
    }
}

// The Uid line lists the real, effective, saved and file system ids. PPid is 1 whatever the stat
// line says, so a reader that took the parent from here would get process 123 wrong, whose parent
// is 77.
std::string status(const std::string& uid) {
    return "Name:\tx\nUmask:\t0022\nState:\tS (sleeping)\nPPid:\t1\nTracerPid:\t0\nUid:\t" + uid + "\t" + uid + "\t" +
           uid + "\t" + uid + "\nGid:\t0\t0\t0\t0\n";
}

TEST(RunningProcesses, ReadsProcessEntries) {
    TempDir dir;
    // Continues a stat line after the parent's number; a reader has to cope with these fields but
    // needs none of them.
    const std::string tail = " 1 1 0 -1 4194560 100 0 0 0 0 0 0 0 20 0 1 0 12 1000 100\n";
    buildProc(dir.path(),
              {
                  {"1", "1 (systemd) S 0" + tail, status("0"), "/usr/lib/systemd/systemd"},
                  {"2", "2 (kthreadd) S 0" + tail, status("0"), std::nullopt},
                  {"77", "77 (firefox-esr) S 1" + tail, status("1000"), "/usr/lib/firefox-esr/firefox-esr (deleted)"},
                  {"123", "123 (Web Content) S 77" + tail, status("1000"), std::nullopt},
                  {"130", "130 (a) b) (c) R 123" + tail, status("1000"), std::nullopt},
                  {"1024", "1024 (sh) S 130" + tail, "Uid:\t33\t0\t0\t0\n", "/usr/bin/dash"},
                  {"400", std::nullopt, status("0"), "/usr/bin/gone"},
                  {"401", "401 no name S 1" + tail, status("0"), std::nullopt},
                  {"402", "402 (cut) S", status("0"), std::nullopt},
                  {"403", "403 (x) S 1" + tail, "Name:\tx\n", std::nullopt},
                  {"12ab", "12 (fake) S 1" + tail, status("0"), std::nullopt},
                  {"net", std::nullopt, std::nullopt, std::nullopt},
              });
    // A second way to entry 1, which would list systemd twice if names that are not numbers were
    // accepted.
    test::makeLink("1", dir / "self");
    // Names come from the exe link when there is one, without its " (deleted)" ending, so 1024 is
    // dash and not sh. Otherwise the text up to the last parenthesis counts, which gives "a) b)
    // (c". For 1024 the first id, 33, is taken. Entries lacking a stat file, a name in
    // parentheses, a parent or a Uid line are left out. The order is numeric: as text, 1024 would
    // come before 123.
    const std::vector<ProcessInfo> expected{
        {1, 0, 0, "systemd"},           {2, 0, 0, "kthreadd"},        {77, 1, 1000, "firefox-esr"},
        {123, 77, 1000, "Web Content"}, {130, 123, 1000, "a) b) (c"}, {1024, 130, 33, "dash"},
    };
    EXPECT_EQ(platform::runningProcesses(dir.path()), expected);
}

TEST(RunningProcesses, MissingRootGivesNothing) {
    TempDir dir;
    // A root that cannot be read gives an empty list, not an exception.
    EXPECT_TRUE(platform::runningProcesses(dir / "absent").empty());
}

TEST(RunningProcesses, ListsThisProcessWithItsParent) {
    const std::vector<ProcessInfo> processes = platform::runningProcesses();
    EXPECT_TRUE(std::ranges::is_sorted(processes, {}, &ProcessInfo::pid));
    const auto self = std::ranges::find(processes, ::getpid(), &ProcessInfo::pid);
    ASSERT_NE(self, processes.end());
    // The real /proc is compared with what the system calls report about this very process.
    EXPECT_EQ(*self, (ProcessInfo{::getpid(), ::getppid(), ::getuid(),
                                  fs::read_symlink("/proc/self/exe").filename().string()}));
}

// A copy of the shell named like a browser, which forks a helper of itself and reports once both exist.
class FakeBrowser {
public:
    explicit FakeBrowser(const fs::path& executable) {
        int input[2], output[2];
        // Close-on-exec matters with two instances alive: if the second inherited the first one's
        // write end, closing ours would never give the first its end of input. The checks here are
        // EXPECT because a constructor cannot use ASSERT, which returns.
        EXPECT_EQ(::pipe2(input, O_CLOEXEC), 0);
        EXPECT_EQ(::pipe2(output, O_CLOEXEC), 0);
        posix_spawn_file_actions_t actions;
        posix_spawn_file_actions_init(&actions);
        // The copies made by dup2 do not carry close-on-exec, so the child keeps exactly these two
        // pipe ends.
        posix_spawn_file_actions_adddup2(&actions, input[0], STDIN_FILENO);
        posix_spawn_file_actions_adddup2(&actions, output[1], STDOUT_FILENO);
        // The helper waits on a copy of our pipe: a background list's own input would be /dev/null.
        const std::string script = "exec 3<&0; { read line <&3; } & echo ready; wait";
        // argv points into these strings, so they must stay unchanged until posix_spawn has
        // returned.
        std::vector<std::string> words{executable.string(), "-c", script};
        std::vector<char*> argv;
        for (std::string& w : words) argv.push_back(w.data());
        argv.push_back(nullptr);
        EXPECT_EQ(::posix_spawn(&pid_, executable.c_str(), &actions, nullptr, argv.data(), environ), 0);
        posix_spawn_file_actions_destroy(&actions);
        ::close(input[0]);
        ::close(output[1]);
        release_ = input[1];
        output_ = output[0];
        char ready[6] = {};
        // "ready" and its newline make 6 bytes. The shell prints them after it has forked the
        // helper, so once this read returns both processes exist.
        EXPECT_EQ(::read(output_, ready, sizeof ready), 6);
    }
    ~FakeBrowser() {
        // End of input lets the helper and then the shell finish on their own.
        ::close(release_);
        char rest[64];
        // The helper shares the shell's output, so the end of this stream comes only when both
        // have let go of it. After that the wait collects the shell and leaves no zombie to be
        // counted.
        while (::read(output_, rest, sizeof rest) > 0) {
        }
        ::close(output_);
        ::waitpid(pid_, nullptr, 0);
    }
    pid_t pid() const { return pid_; }

private:
    pid_t pid_ = 0;
    int release_ = -1;
    int output_ = -1;
};

TEST(RunningBrowserNames, CountsEachStartedInstanceOnceDespiteHelpers) {
    TempDir dir;
    const fs::path firefox = dir / "firefox";
    // The process list takes the name from the executable, so a copy of the shell under this file
    // name passes for a browser. The read in the script is built in, so the helper keeps running
    // the same file.
    fs::copy_file("/bin/dash", firefox);
    fs::permissions(firefox, fs::perms::owner_all | fs::perms::group_exec | fs::perms::others_exec);
    const auto firefoxes = [] { return std::ranges::count(Scanner::runningBrowserNames(), std::string("Firefox")); };
    // A real Firefox may be running on the machine, so the checks compare with this number and not
    // with zero.
    const auto before = firefoxes();
    {
        FakeBrowser first(firefox), second(firefox);
        const std::vector<ProcessInfo> processes = platform::runningProcesses();
        for (pid_t instance : {first.pid(), second.pid()}) {
            // Proves that the helpers are really there. Without this, a count of two could simply
            // mean that no helper had been started.
            EXPECT_TRUE(std::ranges::any_of(
                processes, [&](const ProcessInfo& p) { return p.parent == instance && p.executable == "firefox"; }))
                << "no helper of " << instance;
        }
        // Four processes named firefox are running at this point, two shells and two helpers, yet
        // only two instances may be added.
        EXPECT_EQ(firefoxes(), before + 2);
    }
    // The destructors have waited for both instances, so the count can be compared at once without
    // a delay.
    EXPECT_EQ(firefoxes(), before);
}

}  // namespace
}  // namespace vastrel
