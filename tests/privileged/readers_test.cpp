// SPDX-License-Identifier: GPL-3.0-or-later
#include "privileged/readers.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <optional>
#include <sstream>
#include <string>

#include "model/home.h"
#include "support/fixture.h"

namespace vastrel {
namespace {

namespace fs = std::filesystem;
using test::TempDir;

// MemTotal as the kernel reports it, read here independently of the code under test.
std::int64_t kernelMemTotal() {
    // If this can't be opened, the first extraction fails, the loop body never runs and the
    // function returns 0.
    std::ifstream in("/proc/meminfo");
    std::string key;
    // Reading stops at the first line with the wanted key. For the others, the rest of the line,
    // such as the unit, is skipped so that the next extraction starts on a key.
    std::int64_t kibibytes = 0;
    while (in >> key >> kibibytes && key != "MemTotal:") in.ignore(1 << 10, '\n');
    // The kernel's kB is 1024 bytes, so 16318252 kB comes out as 16709890048.
    return kibibytes * 1024;
}

// What stands at the path handed to memoryInfo: a regular file, nothing at all, or a directory
// where a file is expected.
enum class Source { file, missing, folder };

struct MemoryCase {
    // Also the test's name suffix, so it has to be unique and made of letters, digits or
    // underscores.
    const char* name;
    Source source;
    // A std::string because the Garbage case holds a NUL byte, kept by passing the length 12
    // explicitly.
    std::string content;
    std::optional<std::int64_t> totalKiB;  // none: the machine's physical memory
    // 0 wherever the available figure is absent, unreadable or above the total, and wherever the
    // total itself has to come from the machine.
    std::int64_t usedKiB;
};

void PrintTo(const MemoryCase& c, std::ostream* os) { *os << c.name; }

class MemoryInfoFromFile : public ::testing::TestWithParam<MemoryCase> {};

TEST_P(MemoryInfoFromFile, UsesTotalLessAvailable) {
    const MemoryCase& c = GetParam();
    TempDir dir;
    const fs::path meminfo = dir / "meminfo";
    // The temporary stream closes at the end of the statement, so the content is on disk before
    // memoryInfo reads it.
    if (c.source == Source::file) std::ofstream(meminfo, std::ios::binary) << c.content;
    if (c.source == Source::folder) test::makeFolder(meminfo);
    const MemoryInfo memory = memoryInfo(meminfo);
    EXPECT_EQ(memory.total, c.totalKiB ? *c.totalKiB * 1024 : kernelMemTotal());
    EXPECT_EQ(memory.used, c.usedKiB * 1024);
}

// Used is 16318252 - 9876543 = 6441709 KiB here; taking MemFree for the available figure would
// give a different result.
const std::string kTypical =
    "MemTotal:       16318252 kB\n"
    "MemFree:         1203884 kB\n"
    "MemAvailable:    9876543 kB\n"
    "Buffers:          402212 kB\n"
    "Cached:          7736100 kB\n"
    "SwapTotal:       2097148 kB\n"
    "HugePages_Total:       0\n";

// clang-format off
INSTANTIATE_TEST_SUITE_P(
    Files, MemoryInfoFromFile,
    ::testing::Values(
        MemoryCase{"Typical", Source::file, kTypical, 16318252, 16318252 - 9876543},
        MemoryCase{"FieldsInAnyOrder", Source::file, "SwapTotal: 999 kB\nMemAvailable: 250 kB\nMemTotalX: 1 kB\n"
                   "MemTotal: 1000 kB\n", 1000, 750},
        MemoryCase{"WithoutMemAvailable", Source::file, "MemTotal: 1000 kB\nMemFree: 400 kB\n", 1000, 0},
        MemoryCase{"AvailableAboveTotal", Source::file, "MemTotal: 1000 kB\nMemAvailable: 1200 kB\n", 1000, 0},
        MemoryCase{"MissingFile", Source::missing, "", std::nullopt, 0},
        MemoryCase{"Folder", Source::folder, "", std::nullopt, 0},
        MemoryCase{"Empty", Source::file, "", std::nullopt, 0},
        MemoryCase{"Garbage", Source::file, std::string("\x7f" "ELF\0\1:\xff\n::\n", 12), std::nullopt, 0},
        MemoryCase{"UnreadableTotal", Source::file, "MemTotal: lots kB\nMemAvailable: 5 kB\n", std::nullopt, 0},
        MemoryCase{"TotalInAnotherUnit", Source::file, "MemTotal: 1000 MB\nMemAvailable: 5 kB\n", std::nullopt, 0},
        MemoryCase{"TotalTooLarge", Source::file, "MemTotal: 99999999999999999999 kB\nMemAvailable: 5 kB\n",
                   std::nullopt, 0},
        MemoryCase{"UnreadableAvailable", Source::file, "MemTotal: 1000 kB\nMemAvailable: -5 kB\n", 1000, 0}),
    [](const auto& info) { return std::string(info.param.name); });
// clang-format on

TEST(MemoryInfo, MachineFiguresAreConsistent) {
    const MemoryInfo memory = memoryInfo();
    EXPECT_EQ(memory.total, kernelMemTotal());
    // A reader that missed MemAvailable would report 0 used, as in the WithoutMemAvailable case,
    // and fail here.
    EXPECT_GT(memory.used, 0);
    EXPECT_LT(memory.used, memory.total);
}

TEST(DiskInfo, AgreesWithDf) {
    TempDir dir;
    // With -B1 the figures are bytes, so they compare with DiskInfo unscaled. Two header words
    // come before the two numbers.
    std::istringstream df(test::shellOutput("df -B1 --output=size,avail '" + dir.path().string() + "'"));
    std::string header1, header2;
    std::int64_t size = 0, avail = 0;
    ASSERT_TRUE(df >> header1 >> header2 >> size >> avail);
    const DiskInfo disk = diskInfo(dir.path());
    EXPECT_EQ(disk.total, size);
    // Others may write to the same file system between the two readings.
    EXPECT_NEAR(double(disk.free), double(avail), 256.0 * 1024 * 1024);
    // The tolerance above would accept 0 on a volume with less than 256 MiB available.
    EXPECT_GT(disk.free, 0);
}

TEST(DiskInfo, MissingFolderGivesZeros) {
    TempDir dir;
    // The parent folder exists, so this also shows that its volume isn't reported in place of the
    // absent one.
    const DiskInfo disk = diskInfo(dir / "absent");
    EXPECT_EQ(disk.total, 0);
    EXPECT_EQ(disk.free, 0);
}

TEST(DiskInfo, DefaultIsTheHomeVolume) {
    const DiskInfo home = diskInfo(realHomeURL());
    // Without this, two failed lookups would both give 0 and the comparison below would pass. Only
    // totals are compared, since free space can change between calls.
    ASSERT_GT(home.total, 0);
    EXPECT_EQ(diskInfo().total, home.total);
}

}  // namespace
}  // namespace vastrel
