// SPDX-License-Identifier: GPL-3.0-or-later
#include "engine/run_command.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <optional>
#include <sstream>
#include <system_error>
#include <thread>

#include "macos/simctl_path.h"
#include "support/fixture.h"

namespace vastrel {
namespace {

namespace fs = std::filesystem;
using Scanner::CommandResult;
using Scanner::runCommand;
using test::TempDir;
using test::writeScript;

// Lists the descriptors open in the shell itself, using built-ins only so nothing else opens any.
constexpr const char* kListDescriptors =
    "i=0; while [ $i -lt 256 ]; do [ -L /proc/$$/fd/$i ] && echo $i; i=$((i + 1)); done";

// True when the process has no child left, not even a zombie.
bool noChildren() { return ::waitpid(-1, nullptr, WNOHANG) == -1 && errno == ECHILD; }

TEST(RunCommand, CollectsLargeErrorOutputWrittenBeforeOutputEnds) {
    TempDir dir;
    // 10 MB on standard error while standard output is still open: reading one stream to its end first
    // would leave the child blocked on a full pipe.
    const std::string tool = writeScript(dir / "noisy",
                                         "printf start\n"
                                         "head -c 10485760 /dev/zero | tr '\\0' e >&2\n"
                                         "head -c 1048576 /dev/zero | tr '\\0' o\n");
    const CommandResult result = runCommand(tool, {});
    EXPECT_EQ(result.status, 0);
    // "start" has 5 bytes, as printf adds no newline, and 1 MiB of "o" follows. Asserting the size
    // first stops a short result here instead of printing a megabyte of text.
    ASSERT_EQ(result.output.size(), 5u + 1048576u);
    EXPECT_EQ(result.output, "start" + std::string(1048576, 'o'));
    ASSERT_EQ(result.errorOutput.size(), 10485760u);
    // Searching for a first wrong byte avoids building a second 10 MB string and printing both
    // when they differ.
    EXPECT_EQ(result.errorOutput.find_first_not_of('e'), std::string::npos);
}

// Whether the process `pid` is gone, or a zombie left for whoever adopted it.
bool dead(pid_t pid) {
    std::ifstream stat("/proc/" + std::to_string(pid) + "/stat");
    std::string number, name, state;
    // The file begins with the number, the name in parentheses and the state. A process that is
    // gone has no such file, so the first read fails and counts as dead. Reading word by word
    // relies on a name without spaces, as "sleep" has.
    return !(stat >> number >> name >> state) || state == "Z";
}

bool deadSoon(pid_t pid) {
    // Waits up to 100 × 20 ms, 2 seconds in all. A signalled process needs a moment to end, so a
    // single look right after the run could still find it alive.
    for (int i = 0; i < 100 && !dead(pid); ++i) std::this_thread::sleep_for(std::chrono::milliseconds(20));
    return dead(pid);
}

// A tool that hangs, and a child of it holding the pipes open, end when the time runs out or when
// the runs are asked to stop (an interrupt): on SIGTERM, or on SIGKILL a second later when they
// ignore it. Unlimited runs stop too.
TEST(RunCommand, StopsAHangingToolAndWhatItStartedWithinASecond) {
    using namespace std::chrono_literals;
    // Prints, starts a child that holds the pipes too, and hangs.
    const std::string holding = "printf partial\nsleep 30 &\necho $! > \"$1\"\nsleep 30\n";
    // The same with the pipes closed: nothing is left to read, but it still runs.
    const std::string closing =
        "printf partial\nsleep 30 >/dev/null 2>&1 &\necho $! > \"$1\"\nexec >/dev/null 2>&1\nsleep 30\n";
    // Each row fixes how the run ends. A status of 128 + SIGTERM means the tool ended on the first
    // signal, 128 + SIGKILL that it had to be forced. With "trap '' TERM" the shell ignores
    // SIGTERM, and the sleeps it starts inherit that, so in these rows only SIGKILL ends them.
    const struct {
        const char* name;
        std::string script;
        // Zero stands for a run without a time limit.
        std::chrono::milliseconds limit;
        std::optional<std::chrono::milliseconds> stopAfter;  // stopToolRuns from another thread
        int status;
        bool timedOut, stopped;
    } cases[] = {
        {"time runs out", holding, 300ms, std::nullopt, 128 + SIGTERM, true, false},
        {"time runs out, SIGTERM ignored", "trap '' TERM\n" + holding, 300ms, std::nullopt, 128 + SIGKILL, true, false},
        {"time runs out, pipes closed", closing, 300ms, std::nullopt, 128 + SIGTERM, true, false},
        {"stopped while limited", holding, 60s, 300ms, 128 + SIGTERM, false, true},
        {"stopped, SIGTERM ignored", "trap '' TERM\n" + holding, 60s, 300ms, 128 + SIGKILL, false, true},
        {"stopped while unlimited", holding, 0ms, 300ms, 128 + SIGTERM, false, true},
        {"stopped while unlimited, pipes closed", closing, 0ms, 300ms, 128 + SIGTERM, false, true},
    };
    for (const auto& c : cases) {
        TempDir dir;
        const std::string tool = writeScript(dir / "hang", c.script);
        const auto started = std::chrono::steady_clock::now();
        // Stays empty in rows without a stop. Otherwise it joins by itself at the end of the row,
        // before the temporary folder declared above it is removed.
        std::jthread stopper;
        if (c.stopAfter)
            stopper = std::jthread([after = *c.stopAfter] {
                std::this_thread::sleep_for(after);
                Scanner::stopToolRuns();
            });
        // The script writes the process number of its background sleep to the path it gets as $1,
        // which is how the test finds that grandchild later.
        const CommandResult result = runCommand(tool, {(dir / "child").string()}, c.limit);
        const auto took = std::chrono::steady_clock::now() - started;
        // A stop stays in force until it is lifted, so without this call the next row's tool would
        // not start at all.
        Scanner::allowToolRuns();
        // The limit or the stop, then at most the second's grace and some slack for a loaded machine.
        EXPECT_LT(took, 300ms + 1s + 2s) << c.name;
        EXPECT_EQ(result.status, c.status) << c.name;
        EXPECT_EQ(result.timedOut, c.timedOut) << c.name;
        EXPECT_EQ(result.stopped, c.stopped) << c.name;
        // What the tool printed before it was ended is still returned.
        EXPECT_EQ(result.output, "partial") << c.name;
        std::ifstream in(dir / "child");
        pid_t grandchild = 0;
        // This has to be an assertion: if the read failed, the number would be 0, and kill with 0
        // would signal the test's own process group.
        ASSERT_TRUE(in >> grandchild) << c.name;
        // An unlimited run shares our group, so only the tool itself is stopped; the rest end here.
        if (c.limit.count() > 0)
            EXPECT_TRUE(deadSoon(grandchild)) << c.name;
        else
            ::kill(grandchild, SIGKILL);
        // The grandchild is not a child of this process, so this checks that the tool itself was
        // waited for and left no zombie.
        EXPECT_TRUE(noChildren()) << c.name;
    }

    TempDir dir;
    // After all the stops above, a run that ends well within its limit must start normally and not
    // be marked as timed out.
    const CommandResult quick = runCommand(writeScript(dir / "quick", "echo done\n"), {}, std::chrono::seconds(10));
    EXPECT_FALSE(quick.timedOut);
    EXPECT_EQ(quick.output, "done\n");
}

// Once runs are asked to stop, no tool starts (it might ask for a password first), until they are
// allowed again.
TEST(RunCommand, StartsNothingWhileStopped) {
    TempDir dir;
    const std::string tool = writeScript(dir / "tool", "touch '" + (dir / "ran").string() + "'\necho ran\n");
    // No run is in progress here, so this shows that the request also holds for runs that begin
    // later, not just for those it interrupts.
    Scanner::stopToolRuns();
    const CommandResult stopped = runCommand(tool, {}, std::chrono::seconds(10));
    Scanner::allowToolRuns();
    EXPECT_TRUE(stopped.stopped);
    // A caller that looks at the status alone must not mistake a tool that never started for one
    // that succeeded.
    EXPECT_NE(stopped.status, 0);
    EXPECT_FALSE(fs::exists(dir / "ran"));
    // The same script runs once the stop is lifted, so its earlier silence came from the stop and
    // not from the script.
    EXPECT_EQ(runCommand(tool, {}).output, "ran\n");
}

TEST(RunCommand, PassesEachArgumentAsOneWord) {
    TempDir dir;
    // Prints the tool's own path, the number of arguments and then each argument on a line, so a
    // split, dropped or expanded argument changes the text.
    const std::string tool = writeScript(dir / "args", "printf '%s\\n' \"$0\" \"$#\" \"$@\"\n");
    // A shell would split, drop, expand or interpret these words if the command were pasted
    // together as one line.
    const std::vector<std::string> arguments{"two words", "", "*", "$HOME", "'quoted'", "a;b|c", "line\nbreak"};
    // The count must be 7, with the empty string included and "line\nbreak" still one argument
    // even though it prints as two lines.
    std::string expected = tool + "\n7\n";
    for (const std::string& a : arguments) expected += a + "\n";
    const CommandResult result = runCommand(tool, arguments);
    EXPECT_EQ(result.status, 0);
    EXPECT_EQ(result.output, expected);
}

TEST(RunCommand, ReplacesInvalidUTF8InBothOutputs) {
    TempDir dir;
    // The shell's printf turns the octal escapes into raw bytes: \377 is 0xFF, which never occurs
    // in UTF-8, and \341\200 is the beginning of a three-byte character whose last byte is
    // missing.
    const std::string tool = writeScript(dir / "bytes", "printf 'ok\\377\\n'; printf '\\341\\200x' >&2\n");
    const CommandResult result = runCommand(tool, {});
    EXPECT_EQ(result.output, "ok\uFFFD\n");
    // The two bytes of the unfinished character become a single replacement, and the x that
    // interrupted it is kept.
    EXPECT_EQ(result.errorOutput, "\uFFFDx");
}

TEST(RunCommand, InheritsEnvironmentWorkingFolderAndInput) {
    TempDir dir;
    const std::string tool = writeScript(dir / "probe", "pwd; printf '%s\\n' \"$VASTREL_PROBE\"; cat\n");
    std::ofstream(dir / "input") << "typed input\n";
    // Standard input, working folder and environment belong to the whole process, so they are
    // changed in a child to leave the other tests alone.
    const std::string result = test::runInChild([&] {
        const int input = ::open((dir / "input").c_str(), O_RDONLY);
        if (input < 0 || ::dup2(input, STDIN_FILENO) < 0 || ::chdir(dir.path().c_str()) != 0)
            return std::string("setup failed");
        ::setenv("VASTREL_PROBE", "probe value", 1);
        // The script answers with one piece for each thing inherited: pwd shows the folder, printf
        // the variable, and cat copies the input until it ends.
        return runCommand(tool, {}).output;
    });
    EXPECT_EQ(result, dir.path().string() + "\nprobe value\ntyped input\n");
}

TEST(RunCommand, ChildGetsOnlyTheStandardStreams) {
    // Descriptors this process left inheritable, and the runner's own pipes, must not reach the tool.
    const int inheritable = ::open("/dev/null", O_RDONLY);
    // Neither this pipe nor the descriptor above is opened with close-on-exec, so both would
    // survive an ordinary fork and exec into the tool.
    int loosePipe[2];
    ASSERT_GE(inheritable, 0);
    ASSERT_EQ(::pipe(loosePipe), 0);
    const CommandResult result = runCommand("/bin/sh", {"-c", kListDescriptors});
    ::close(inheritable);
    ::close(loosePipe[0]);
    ::close(loosePipe[1]);
    EXPECT_EQ(result.status, 0);
    // The listing covers numbers 0 to 255, so a leaked descriptor would show up as an extra line.
    EXPECT_EQ(result.output, "0\n1\n2\n");
}

struct ClosedCase {
    const char* name;
    // Standard descriptor numbers closed before the tool is started.
    std::vector<int> closed;
};

// GoogleTest finds this overload through the argument's namespace and shows the case's name in
// messages instead of dumping the structure's bytes.
void PrintTo(const ClosedCase& c, std::ostream* os) { *os << c.name; }

class RunCommandWithClosedStreams : public ::testing::TestWithParam<ClosedCase> {};

// New descriptors take the lowest free numbers, so with a standard stream closed, the runner's own
// pipes would land on 0, 1 or 2. Connecting them to the tool could then overwrite one end with
// another, or close a stream that had just been set up.
TEST_P(RunCommandWithClosedStreams, KeepsPipesOffTheStandardNumbers) {
    // The listing comes first, as readlink is a separate program. $$ still names the shell, so the
    // link read is the shell's own input.
    const std::string script = std::string(kListDescriptors) + "; readlink /proc/$$/fd/0; echo err >&2";
    // Closing the standard streams in the test process itself would cut off its own reporting,
    // hence the child.
    const std::string result = test::runInChild([&] {
        for (int fd : GetParam().closed) ::close(fd);
        const CommandResult r = runCommand("/bin/sh", {"-c", script});
        std::ostringstream report;
        report << r.status << "|" << r.output << "|" << r.errorOutput << "|";
        // The runner must not leave anything behind on the numbers this process had closed.
        for (int fd : GetParam().closed) report << (::fcntl(fd, F_GETFD) == -1 ? "closed " : "open ");
        return report.str();
    });
    std::string stillClosed;
    // One word for each closed number, so closing {1, 2} gives "closed closed ".
    for (size_t i = 0; i < GetParam().closed.size(); ++i) stillClosed += "closed ";
    // The tool must see all three streams whichever were closed here; a closed input reaches it as
    // /dev/null.
    EXPECT_EQ(result, "0|0\n1\n2\n/dev/null\n|err\n|" + stillClosed);
}

INSTANTIATE_TEST_SUITE_P(Streams, RunCommandWithClosedStreams,
                         ::testing::Values(ClosedCase{"InputClosed", {0}}, ClosedCase{"AllThreeClosed", {0, 1, 2}},
                                           ClosedCase{"OutputAndErrorClosed", {1, 2}}),
                         [](const auto& info) { return std::string(info.param.name); });

struct TerminationCase {
    const char* name;
    // Last line of the script. "$$" is the shell's own number, so the kill endings make the tool
    // end itself by a signal.
    const char* ending;
    std::int32_t status;
};

void PrintTo(const TerminationCase& c, std::ostream* os) { *os << c.name; }

class RunCommandTermination : public ::testing::TestWithParam<TerminationCase> {};

TEST_P(RunCommandTermination, ReturnsStatusWithBothOutputs) {
    TempDir dir;
    // Both streams are written before the ending, so even a tool killed by SIGKILL must have its
    // text returned, with a status of 128 + 9 = 137.
    const std::string tool = writeScript(dir / "tool", std::string("echo out; echo err >&2\n") + GetParam().ending);
    const CommandResult result = runCommand(tool, {});
    EXPECT_EQ(result, (CommandResult{GetParam().status, "out\n", "err\n"}));
}

// A child killed by a signal reports 128 + the signal's number, as shells do.
INSTANTIATE_TEST_SUITE_P(Endings, RunCommandTermination,
                         ::testing::Values(TerminationCase{"Success", "exit 0", 0},
                                           TerminationCase{"NonZeroExit", "exit 3", 3},
                                           TerminationCase{"Exit255", "exit 255", 255},
                                           TerminationCase{"Killed", "kill -KILL $$", 128 + SIGKILL},
                                           TerminationCase{"Terminated", "kill -TERM $$", 128 + SIGTERM}),
                         [](const auto& info) { return std::string(info.param.name); });

struct LaunchCase {
    const char* name;
    // "." names the folder itself, which exists but cannot be executed.
    const char* tool;                 // relative to the temporary folder
    std::optional<std::string> body;  // file content; none: nothing is created
    mode_t mode;
    // The errno value the thrown system_error must carry.
    int error;
};

void PrintTo(const LaunchCase& c, std::ostream* os) { *os << c.name; }

class RunCommandLaunchFailure : public ::testing::TestWithParam<LaunchCase> {};

TEST_P(RunCommandLaunchFailure, ThrowsTheLaunchErrorAndRunsNothing) {
    const LaunchCase& c = GetParam();
    TempDir dir;
    const fs::path marker = dir / "ran";
    const fs::path tool = dir / c.tool;
    if (c.body) {
        fs::create_directories(tool.parent_path());
        // The touch line reveals any execution. It matters most for the file without an
        // interpreter line: starting it fails with ENOEXEC, but a runner that fell back to a
        // shell, as some launch functions do, would run it and leave the marker. The temporary
        // stream closes at the end of the statement, because executing a file still open for
        // writing can fail.
        std::ofstream(tool) << *c.body << "touch '" << marker.string() << "'\n";
        ::chmod(tool.c_str(), c.mode);
    }
    try {
        runCommand(tool.string(), {"argument"});
        // Reached only when the call returned, which would mean the failed launch was reported as
        // an ordinary result.
        ADD_FAILURE() << "no exception";
    } catch (const std::system_error& e) {
        // A missing interpreter gives ENOENT just like a missing tool, although the script itself
        // exists.
        EXPECT_EQ(e.code().value(), c.error) << e.what();
    }
    EXPECT_FALSE(fs::exists(marker));
    // The attempt may have created a process before the error was known; that one has to be waited
    // for too.
    EXPECT_TRUE(noChildren()) << "a failed start left a child behind";
}

INSTANTIATE_TEST_SUITE_P(Tools, RunCommandLaunchFailure,
                         ::testing::Values(LaunchCase{"MissingFile", "nothing", std::nullopt, 0, ENOENT},
                                           LaunchCase{"MissingFolder", "no/such/tool", std::nullopt, 0, ENOENT},
                                           LaunchCase{"NotExecutable", "plain", "#!/bin/sh\n", 0644, EACCES},
                                           LaunchCase{"Folder", ".", std::nullopt, 0, EACCES},
                                           LaunchCase{"NoInterpreterLine", "text", "", 0755, ENOEXEC},
                                           LaunchCase{"MissingInterpreter", "orphan", "#!/nonexistent/sh\n", 0755,
                                                      ENOENT}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(RunCommand, RunsConcurrentlyWithoutMixingResults) {
    TempDir dir;
    // Writing 500 lines to each stream keeps the runs overlapping, and the second argument becomes
    // the exit status, so output, error output and status can all be traced to one run.
    const std::string tool = writeScript(dir / "echoer",
                                         "i=0; while [ $i -lt 500 ]; do echo \"$1\"; echo \"err $1\" >&2; "
                                         "i=$((i + 1)); done; exit $2\n");
    constexpr int kThreads = 4, kRuns = 20;
    // Sized before the threads start, so each thread appends only to its own inner vector and no
    // lock is needed.
    std::vector<std::vector<CommandResult>> results(kThreads);
    {
        // The inner block ends the life of this vector, which joins the threads, so the results
        // are complete before they are read below.
        std::vector<std::jthread> threads;
        for (int t = 0; t < kThreads; ++t)
            threads.emplace_back([&, t] {
                for (int i = 0; i < kRuns; ++i)
                    results[t].push_back(runCommand(tool, {std::to_string(t * 100 + i), std::to_string(t + i)}));
            });
    }
    for (int t = 0; t < kThreads; ++t) {
        ASSERT_EQ(results[t].size(), size_t(kRuns));
        for (int i = 0; i < kRuns; ++i) {
            // The number identifies thread and run: thread 2, run 5 prints 205 and exits with 7.
            // With fewer than 100 runs per thread no two share a number, and the largest status, 3
            // + 19 = 22, fits an exit code.
            const std::string tag = std::to_string(t * 100 + i);
            std::string out, err;
            for (int n = 0; n < 500; ++n) {
                out += tag + "\n";
                err += "err " + tag + "\n";
            }
            EXPECT_EQ(results[t][i], (CommandResult{t + i, out, err})) << "thread " << t << " run " << i;
        }
    }
}

struct DecodeCase {
    const char* name;
    // A string object instead of a C string, so the case with an embedded zero byte can give its
    // length.
    std::string bytes;
    std::string text;
};

void PrintTo(const DecodeCase& c, std::ostream* os) { *os << c.name; }

class ToValidUTF8 : public ::testing::TestWithParam<DecodeCase> {};

// A sequence that starts well and breaks off gives one replacement: E2 82 at the end becomes one.
// A byte that cannot continue what came before is judged anew: C0 can never start a character, so
// C0 AF gives two. ED A0 80 gives three, because A0 is not allowed after ED and then neither it
// nor 80 can start a character.
TEST_P(ToValidUTF8, ReplacesEachMaximalIllFormedSequence) {
    EXPECT_EQ(Scanner::toValidUTF8(GetParam().bytes), GetParam().text);
}

// Short enough that the table shows at a glance how many replacements each input must give.
const std::string R = "\uFFFD";

// clang-format off
INSTANTIATE_TEST_SUITE_P(
    Sequences, ToValidUTF8,
    ::testing::Values(
        DecodeCase{"Empty", "", ""},
        DecodeCase{"Ascii", "plain text\n", "plain text\n"},
        DecodeCase{"EmbeddedNul", std::string("a\0b", 3), std::string("a\0b", 3)},
        DecodeCase{"ValidTwoThreeFourBytes", "\xC3\xA9 \xE2\x82\xAC \xF0\x9F\x98\x80", "é € 😀"},
        DecodeCase{"Boundaries", "\xC2\x80\xED\x9F\xBF\xEE\x80\x80\xEF\xBF\xBF\xF4\x8F\xBF\xBF",
                   "\u0080\uD7FF\uE000\uFFFF\U0010FFFF"},
        DecodeCase{"StrayContinuationBytes", "a\x80\xBF" "b", "a" + R + R + "b"},
        DecodeCase{"LeadAtEnd", "a\xC3", "a" + R},
        DecodeCase{"TruncatedThreeByteAtEnd", "\xE2\x82", R},
        DecodeCase{"TruncatedFourByteAtEnd", "\xF0\x9F\x98", R},
        DecodeCase{"TruncatedBeforeAscii", "\xE2\x82" "A", R + "A"},
        DecodeCase{"TruncatedBeforeNewLead", "\xF0\x9F\xC3\xA9", R + "é"},
        DecodeCase{"OverlongTwoByte", "\xC0\xAF\xC1\xBF", R + R + R + R},
        DecodeCase{"OverlongThreeByte", "\xE0\x80\xAF", R + R + R},
        DecodeCase{"OverlongFourByte", "\xF0\x8F\xBF\xBF", R + R + R + R},
        DecodeCase{"Surrogates", "\xED\xA0\x80\xED\xBF\xBF", R + R + R + R + R + R},
        DecodeCase{"AboveLastCodePoint", "\xF4\x90\x80\x80", R + R + R + R},
        DecodeCase{"LeadsThatNeverStart", "\xF5\x80\xF8\xFE\xFF", R + R + R + R + R},
        DecodeCase{"MixedMaximalSubparts", "a\xF1\x80\x80\xE1\x80\xC2" "b\x80" "c\x80\xBF" "d",
                   "a" + R + R + R + "b" + R + "c" + R + R + "d"}),
    [](const auto& info) { return std::string(info.param.name); });
// clang-format on

struct SimctlCase {
    const char* name;
    std::optional<std::string> xcodeSelect;  // script body, "@" standing for the temporary folder; none: missing
    std::vector<std::string> tree;           // "x PATH" executable file, "f PATH" plain file, "d PATH" folder
    std::string expected;                    // relative to the temporary folder
};

void PrintTo(const SimctlCase& c, std::ostream* os) { *os << c.name; }

class LocateSimctl : public ::testing::TestWithParam<SimctlCase> {};

// The folder printed by xcode-select wins if it holds an executable simctl, and spaces, tabs and
// newlines around it are dropped. When the tool is missing, fails or names a folder without a
// usable simctl, the candidates are tried in order. If none can be executed, the first is returned
// all the same.
TEST_P(LocateSimctl, FollowsTheDeveloperFolderThenTheCandidates) {
    const SimctlCase& c = GetParam();
    TempDir dir;
    std::string xcodeSelect = (dir / "xcode-select").string();
    // Without a body nothing is written, and the path handed to locateSimctl below names a file
    // that does not exist.
    if (c.xcodeSelect) {
        std::string body = *c.xcodeSelect;
        // Each pass replaces the first "@" left and searches again from the start, so the loop
        // ends only if the temporary folder's own path contains no "@".
        for (size_t at; (at = body.find('@')) != std::string::npos;) body.replace(at, 1, dir.path().string());
        writeScript(xcodeSelect, body);
    }
    for (const std::string& line : c.tree) {
        // Skips the kind letter and the space after it: "x A/simctl" gives A/simctl.
        const fs::path path = dir / line.substr(2);
        // A folder normally has execute permission too, so a check of permission alone would
        // accept a folder named simctl.
        if (line[0] == 'd') {
            test::makeFolder(path);
        } else {
            writeScript(path, "", line[0] == 'x' ? 0755 : 0644);
        }
    }
    // Both candidates are passed in each case, whether or not the case created them.
    const std::vector<std::string> candidates{(dir / "A/simctl").string(), (dir / "B/simctl").string()};
    EXPECT_EQ(Scanner::locateSimctl(xcodeSelect, candidates), (dir / c.expected).string());
}

// clang-format off
INSTANTIATE_TEST_SUITE_P(
    Installs, LocateSimctl,
    ::testing::Values(
        SimctlCase{"DeveloperFolderTrimmedAndPreferred", "printf ' \\t@/Dev \\n\\n'",
                   {"x Dev/usr/bin/simctl", "x A/simctl"}, "Dev/usr/bin/simctl"},
        SimctlCase{"FailedXcodeSelectIgnored", "echo @/Dev; exit 1", {"x Dev/usr/bin/simctl", "x A/simctl"}, "A/simctl"},
        SimctlCase{"DeveloperFolderWithoutSimctl", "echo @/Dev", {"d Dev/usr/bin", "x B/simctl"}, "B/simctl"},
        SimctlCase{"SimctlNotExecutable", "echo @/Dev", {"f Dev/usr/bin/simctl", "x A/simctl"}, "A/simctl"},
        SimctlCase{"SimctlIsAFolder", "echo @/Dev", {"d Dev/usr/bin/simctl", "x A/simctl"}, "A/simctl"},
        SimctlCase{"MissingXcodeSelect", std::nullopt, {"x A/simctl", "x B/simctl"}, "A/simctl"},
        SimctlCase{"FirstCandidateNotExecutable", std::nullopt, {"f A/simctl", "x B/simctl"}, "B/simctl"},
        SimctlCase{"NothingExecutableGivesFirstCandidate", "exit 1", {"f A/simctl", "d B/simctl"}, "A/simctl"}),
    [](const auto& info) { return std::string(info.param.name); });
// clang-format on

TEST(SimctlPath, WithoutXcodeIsTheXcodeAppPathAndFixed) {
    // On a machine with Xcode the result would depend on the installation, so the fixed fallback
    // can only be checked where neither path exists.
    if (fs::exists("/usr/bin/xcode-select") || fs::exists("/Applications")) GTEST_SKIP() << "Xcode may be installed";
    const std::string& path = Scanner::simctlPath();
    EXPECT_EQ(path, "/Applications/Xcode.app/Contents/Developer/usr/bin/simctl");
    // The same address on a second call shows that one stored string is handed out, so callers may
    // keep the reference.
    EXPECT_EQ(&Scanner::simctlPath(), &path);
}

}  // namespace
}  // namespace vastrel
