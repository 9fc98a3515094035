// SPDX-License-Identifier: GPL-3.0-or-later
#include "privileged/memory_purge.h"

#include <gtest/gtest.h>

#include <chrono>
#include <fstream>
#include <iterator>
#include <string>

#include "privileged/admin_runner.h"
#include "support/fixture.h"

namespace vastrel {
namespace {

namespace fs = std::filesystem;
using Scanner::CommandResult;
using test::TempDir;
using test::writeScript;

TEST(PurgeResult, ReadsSuccessCancelAndReason) {
    struct Case {
        CommandResult result;
        Prompt prompt;
        std::optional<std::string> expected;
    } cases[] = {
        {{0, "", "noise"}, Prompt::answered, std::nullopt},
        {{0, "", ""}, Prompt::dismissed, std::nullopt},
        {{1, "", "whatever"}, Prompt::dismissed, "Cancelled."},
        {{1, "", "\n  purge: not permitted \n"}, Prompt::answered, "purge: not permitted"},
        {{1, "", ""}, Prompt::answered, ""},
    };
    for (const Case& c : cases) EXPECT_EQ(readPurgeResult(c.result, c.prompt), c.expected) << c.result.errorOutput;
}

TEST(PurgeResult, OsascriptCancelsOnTheMarkerAnywhere) {
    EXPECT_TRUE(osascriptCancelled({1, "", "0:62: execution error: User canceled. (-128)"}));
    EXPECT_TRUE(osascriptCancelled({1, "", "-128"}));
    EXPECT_FALSE(osascriptCancelled({1, "", "execution error: no (-1743)"}));
    EXPECT_EQ(osascriptPurgeArguments(),
              (std::vector<std::string>{"-e", "do shell script \"/usr/sbin/purge\" with administrator privileges"}));
}

class PurgeMemory : public testing::Test {
protected:
    TempDir dir;
    fs::path log = dir / "args";
    int pressureRuns = 0;

    // A stand-in for pkexec that records its arguments and then behaves as `body` says.
    std::string pkexec(const std::string& body) {
        return writeScript(dir / "pkexec", "printf '%s\\n' \"$@\" > '" + log.string() + "'\n" + body);
    }
    std::optional<std::string> purge(const std::string& tool, Sandbox sandbox = Sandbox::outside) {
        return purgeMemory(sandbox, tool, [this] { ++pressureRuns; });
    }
    std::string logged() {
        std::ifstream in(log);
        return {std::istreambuf_iterator<char>(in), {}};
    }
};

TEST_F(PurgeMemory, RunsTheDropCachesCommandAsAdministrator) {
    EXPECT_EQ(purge(pkexec("exit 0")), std::nullopt);
    EXPECT_EQ(logged(), "/bin/sh\n-c\nsync; echo 3 > /proc/sys/vm/drop_caches\n");
    EXPECT_EQ(pressureRuns, 0);
}

TEST_F(PurgeMemory, NamesEveryFailureInWordsWithWhatPkexecPrintedAsTheDetail) {
    EXPECT_EQ(purge(pkexec("echo 'Request dismissed' >&2; exit 126")), "Cancelled.");
    EXPECT_EQ(purge(pkexec("echo ' No authentication agent found. ' >&2; exit 127")),
              std::string(kPkexecNoAgent) + "\nNo authentication agent found.");
    EXPECT_EQ(
        purge(pkexec("echo 'Error getting authority: Error initializing authority: Could not connect: No such "
                     "file or directory' >&2; exit 127")),
        std::string(kPkexecNoPolkit) +
            "\nError getting authority: Error initializing authority: Could not connect: No such file or directory");
    EXPECT_EQ(purge(pkexec("echo 'sh: 1: sync: not found' >&2; exit 127")), "sh: 1: sync: not found");
    EXPECT_EQ(purge(pkexec("exit 1")), "");
    // The same words as a category's clean without pkexec.
    EXPECT_EQ(purge((dir / "missing").string()), kPkexecNotStarted);
    EXPECT_EQ(purge(writeScript(dir / "not-runnable", "exit 0", 0644)), kPkexecNotStarted);
}

TEST_F(PurgeMemory, UsesMemoryPressureInsideTheSandbox) {
    EXPECT_EQ(purge(pkexec("exit 1"), Sandbox::inside), std::nullopt);
    EXPECT_EQ(pressureRuns, 1);
    EXPECT_FALSE(fs::exists(log));
}

// Memory figures scaled down 1024 times, so 16 GiB becomes 16 MiB and a block 256 KiB.
constexpr std::int64_t kTotal = 16 << 20;
constexpr std::size_t kBlock = 256 << 10;

struct PressureCase {
    const char* name;
    std::int64_t total;
    std::int64_t usedAtStart;
    std::int64_t usedPerBlock;  // what each block taken adds to the used figure
    int secondsPerReading;      // how far the clock moves at each reading
    int blocks;
};

void PrintTo(const PressureCase& c, std::ostream* os) { *os << c.name; }

class MemoryPressure : public testing::TestWithParam<PressureCase> {};

TEST_P(MemoryPressure, StopsAtTargetReserveOrTimeLimit) {
    const PressureCase& c = GetParam();
    int readings = 0;
    auto clock = std::chrono::steady_clock::time_point{};
    std::chrono::microseconds slept{0};
    const int taken = applyMemoryPressure(PressureHooks{
        // The first reading gives the total; each later one comes just before a block is taken.
        .readMemory =
            [&] {
                const int blocksSoFar = std::max(0, readings++ - 1);
                return MemoryInfo{c.total, c.usedAtStart + c.usedPerBlock * blocksSoFar};
            },
        .now =
            [&] {
                clock += std::chrono::seconds(c.secondsPerReading);
                return clock;
            },
        .sleep = [&](std::chrono::microseconds pause) { slept += pause; },
        .blockSize = kBlock,
    });
    EXPECT_EQ(taken, c.blocks);
    EXPECT_EQ(slept, std::chrono::microseconds(600'000));
}

INSTANTIATE_TEST_SUITE_P(
    Cases, MemoryPressure,
    testing::Values(
        // 70 % of 16 MiB is 11 744 051 bytes: 45 blocks of 256 KiB reach it, 44 do not.
        PressureCase{"target", kTotal, 0, 0, 0, 45},
        // 6 MiB available at first, 256 KiB less per block: below the 1 006 632-byte reserve after 21.
        PressureCase{"reserve", kTotal, 10 << 20, kBlock, 0, 21},
        // Less than the reserve available from the start: nothing is taken.
        PressureCase{"below reserve already", kTotal, kTotal - 1000, 0, 0, 0},
        // The clock moves a second per reading: blocks at 1 … 7 s, the 8-second limit stops the eighth.
        PressureCase{"time limit", kTotal, 0, 0, 1, 7}, PressureCase{"no memory figure", 0, 0, 0, 0, 0}),
    [](const auto& info) { return "case" + std::to_string(info.index); });

}  // namespace
}  // namespace vastrel
