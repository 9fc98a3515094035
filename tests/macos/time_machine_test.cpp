// SPDX-License-Identifier: GPL-3.0-or-later
// Time Machine's local snapshots through a fake tmutil: the names it lists, the space they are
// thought to hold, and the one administrator command that deletes them.
#include "macos/time_machine.h"

#include <gtest/gtest.h>
#include <sys/statvfs.h>

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "support/fixture.h"

namespace vastrel {
namespace {

using test::RecordingAdmin;
using test::TempDir;

// A fake tmutil printing `lines` when asked for the local snapshots of "/".
void writeTmutil(const TempDir& dir, const std::vector<std::string>& lines, int status = 0) {
    // The fake answers only this exact pair of arguments and exits 7 on others, so a changed call
    // shows up as a failing tool. Quoting EOF keeps the shell from expanding anything in the
    // listed lines.
    std::string body = "[ \"$1 $2\" = \"listlocalsnapshots /\" ] || exit 7\ncat <<'EOF'\n";
    for (const std::string& line : lines) body += line + "\n";
    // The exit status comes after the listing, so a nonzero one gives a tool that prints good
    // names and still fails.
    test::writeScript(dir / "tmutil", body + "EOF\nexit " + std::to_string(status) + "\n");
}

// Names lose the prefix and, where present, the ".local" ending, but their dates are not checked:
// "com.apple.TimeMachine.odd" gives "odd". A nonzero exit discards even a well-formed name that
// was printed.
TEST(SnapshotNames, DateNamesFromTheListing) {
    const struct {
        const char* name;
        std::optional<std::vector<std::string>> listing;  // none: no tool at all
        int status;
        std::vector<std::string> names;
    } cases[] = {
        {"heading ignored, blanks trimmed",
         std::vector<std::string>{"Snapshots for disk /:", "\tcom.apple.TimeMachine.2024-01-15-123456.local  ", "",
                                  "com.apple.TimeMachine.2024-01-16-000001.local", "com.apple.TimeMachine.odd"},
         0,
         {"2024-01-15-123456", "2024-01-16-000001", "odd"}},
        {"failing tool", std::vector<std::string>{"com.apple.TimeMachine.2024-01-15-123456.local"}, 1, {}},
        {"missing tool", std::nullopt, 0, {}},
    };
    for (const auto& c : cases) {
        // A new directory for each case keeps an earlier script from standing in for the missing
        // tool.
        TempDir dir;
        if (c.listing) writeTmutil(dir, *c.listing, c.status);
        EXPECT_EQ(snapshotNames((dir / "tmutil").string()), c.names) << c.name;
    }
}

TEST(MeasureSnapshots, ReservedSpaceAndOneItemPerSnapshot) {
    TempDir dir;
    struct statvfs figures;
    ASSERT_EQ(::statvfs(dir.path().c_str(), &figures), 0);
    // Free blocks that ordinary users cannot have, in bytes: with 1000 free, 900 available and
    // 4096-byte fragments this is 409600.
    const auto reserved = static_cast<std::int64_t>((figures.f_bfree - figures.f_bavail) * figures.f_frsize);
    const std::vector<std::string> two{"com.apple.TimeMachine.2024-01-15-123456.local",
                                       "com.apple.TimeMachine.2024-01-16-000001.local"};
    const struct {
        const char* name;
        bool tool;
        // The space is read from the volume holding this path. A path that does not exist gives 0
        // bytes, yet the two snapshots still count as items.
        fs::path startup;
        Measurement expected;
    } cases[] = {
        {"readable volume", true, dir.path(), {reserved, 2}},
        {"unreadable volume", true, dir / "missing", {0, 2}},
        {"no snapshots", false, dir.path(), {0, 0}},
    };
    for (const auto& c : cases) {
        // The directory is shared because it is also the volume measured, so the last case's
        // script has to go. Removing a file that is not there is no error, which covers the first
        // pass.
        fs::remove(dir / "tmutil");
        if (c.tool) writeTmutil(dir, two);
        EXPECT_EQ(measureSnapshots((dir / "tmutil").string(), c.startup), c.expected) << c.name;
    }
}

// Listed names end up in a shell command, so only those shaped like 2024-01-15-123456 get through.
// In the first case two of four do: one has extra shell text, another a one-digit month.
TEST(DeleteSnapshots, OneCommandForTheDatedNamesOnly) {
    const std::string dated = "com.apple.TimeMachine.2024-01-15-123456.local";
    const std::string cancelled = "Cancelled: no administrator password was given.";
    const struct {
        const char* name;
        std::vector<std::string> listing;
        AdminResult answer;
        // Exactly what the administrator runner must receive; an empty list means it is never
        // called, so no password prompt appears.
        std::vector<std::string> commands;
        // The leading number is the count of snapshots deleted, 0 when the command is cancelled or
        // fails.
        CleanOutcome outcome;
    } cases[] = {
        {"dated names joined",
         {dated, "com.apple.TimeMachine.2024-01-15-123456; touch /tmp/pwned.local",
          "com.apple.TimeMachine.2024-01-16-000001.local", "com.apple.TimeMachine.2024-1-16-000001.local"},
         {"", false},
         {"/usr/bin/tmutil deletelocalsnapshots 2024-01-15-123456; /usr/bin/tmutil deletelocalsnapshots "
          "2024-01-16-000001"},
         {2, {}}},
        {"no dated name, no prompt",
         {"com.apple.TimeMachine.2024-01-15-123456.local\r", "com.apple.TimeMachine.20240115-123456.local"},
         {"", false},
         {},
         {0, {}}},
        {"no snapshots, no prompt", {"Snapshots for disk /:"}, {"", false}, {}, {0, {}}},
        // Checked in one pass: a regular expression recursing per character overflowed the stack here.
        {"a name of 100 000 digits",
         {"com.apple.TimeMachine." + std::string(100000, '1') + ".local"},
         {"", false},
         {},
         {0, {}}},
        {"cancelled",
         {dated},
         {std::nullopt, true},
         {"/usr/bin/tmutil deletelocalsnapshots 2024-01-15-123456"},
         {0, {cancelled}, {{"", cancelled}}}},
        {"failed",
         {dated},
         {"tmutil: snapshot busy", true},
         {"/usr/bin/tmutil deletelocalsnapshots 2024-01-15-123456"},
         {0, {"tmutil: snapshot busy"}, {{"", "tmutil: snapshot busy"}}}},
    };
    for (const auto& c : cases) {
        TempDir dir;
        writeTmutil(dir, c.listing);
        RecordingAdmin admin{c.answer};
        // The path passed in serves the listing alone; the expected deletion commands name
        // /usr/bin/tmutil instead.
        EXPECT_EQ(deleteSnapshots((dir / "tmutil").string(), admin.runner()), c.outcome) << c.name;
        EXPECT_EQ(admin.commands, c.commands) << c.name;
    }
}

}  // namespace
}  // namespace vastrel
