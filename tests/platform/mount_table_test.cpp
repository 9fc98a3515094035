// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/mount_table.h"

#include <fcntl.h>
#include <gtest/gtest.h>

#include <fstream>
#include <string>
#include <vector>

#include "platform/directory.h"
#include "support/fixture.h"

namespace vastrel::platform {

// Stands in MountEntry's own namespace, outside the unnamed one, because gtest finds it by
// argument-dependent lookup. PrintToString shows tabs, newlines and other control bytes in the
// point as escapes.
void PrintTo(const MountEntry& m, std::ostream* os) {
    *os << "{" << m.mountId << ", " << m.device << ", " << ::testing::PrintToString(m.point) << "}";
}

namespace {

using namespace std::string_literals;
using Mounts = std::vector<MountEntry>;

// text is a std::string because one case holds a real NUL byte, at which a plain const char* would
// end.
struct TableCase {
    const char* name;
    std::string text;
    Mounts mounts;
};

void PrintTo(const TableCase& c, std::ostream* os) { *os << c.name; }

class ParseMountTable : public ::testing::TestWithParam<TableCase> {};

// Entries are compared in file order. A backslash with three octal digits becomes one byte: \040
// is 32, a space, and \134 is 92, a backslash. \400 would be 256, more than a byte holds, so it
// stays as written, as does \04 with a digit missing.
TEST_P(ParseMountTable, GivesIdDeviceAndDecodedPoint) {
    EXPECT_EQ(parseMountTable(GetParam().text), GetParam().mounts);
}

// clang-format off
INSTANTIATE_TEST_SUITE_P(
    Tables, ParseMountTable,
    ::testing::Values(
        TableCase{"KernelLines",
                  "25 1 8:1 / / rw,relatime shared:1 - ext4 /dev/sda1 rw\n"
                  "700 25 8:17 / /media/alice/USB rw,nosuid shared:400 - vfat /dev/sdb1 rw,uid=1000\n",
                  Mounts{{"25", "8:1", "/"}, {"700", "8:17", "/media/alice/USB"}}},
        TableCase{"EscapesDecoded",
                  "40 25 8:17 / /media/My\\040Disk\\011\\012\\134x rw - vfat /dev/sdb1 rw",
                  Mounts{{"40", "8:17", "/media/My Disk\t\n\\x"}}},
        TableCase{"BackslashWithoutThreeOctalDigitsStays",
                  "40 25 8:17 / /media/a\\04\\9\\ rw\n41 25 8:18 / /media/b\\400 rw\n",
                  Mounts{{"40", "8:17", "/media/a\\04\\9\\"}, {"41", "8:18", "/media/b\\400"}}},
        // The kernel writes these bytes as they are; they belong to the name, not between fields.
        TableCase{"CarriageReturnAndFormFeedStayInThePoint",
                  "40 25 8:17 / /media/USB\r\v\fx rw - vfat /dev/sdb1 rw\n",
                  Mounts{{"40", "8:17", "/media/USB\r\v\fx"}}},
        // A path cut at its NUL would name the folder above.
        TableCase{"PointWithANulIsLeftOut",
                  "40 25 8:17 / /media/USB\\000/x rw\n41 25 8:18 / /media/Card\0/x rw\n"
                  "42 25 8:19 / /media/Stick rw\n"s,
                  Mounts{{"42", "8:19", "/media/Stick"}}},
        TableCase{"ShortAndBlankLinesSkipped", "\n40 25 8:17 /\n   \n41\t25  8:18 / /media/b\n",
                  Mounts{{"41", "8:18", "/media/b"}}},
        TableCase{"Empty", "", Mounts{}}),
    [](const auto& info) { return std::string(info.param.name); });
// clang-format on

TEST(ReadMountTable, ReadsTheFileAndNothingWhenItIsMissing) {
    test::TempDir dir;
    // The second line ends without a newline and without the part after the dash, and must still
    // give an entry.
    std::ofstream(dir / "mountinfo") << "25 1 8:1 / / rw - ext4 /dev/sda1 rw\n40 25 8:17 / /media/USB rw";
    EXPECT_EQ(readMountTable(dir / "mountinfo"), (Mounts{{"25", "8:1", "/"}, {"40", "8:17", "/media/USB"}}));
    EXPECT_TRUE(readMountTable(dir / "absent").empty());
    // A folder exists but cannot be read as text, so this must end like the missing file, with an
    // empty table.
    EXPECT_TRUE(readMountTable(dir.path()).empty());
}

// The one mount check: statx's mount ids decide where the kernel gives them; without them the mount
// table does, so a bind mount that keeps its device number is still seen.
TEST(MountCheck, TakesMountIdsFirstAndTheTableOnlyWithoutThem) {
    test::TempDir dir;
    test::makeFolder(dir / "sub");
    EntryStat proc, root, sub, holder;
    ASSERT_TRUE(statEntry(AT_FDCWD, "/proc", proc) && statEntry(AT_FDCWD, "/", root) &&
                statEntry(AT_FDCWD, (dir / "sub").c_str(), sub) && statEntry(AT_FDCWD, dir.path().c_str(), holder));
    // The first three cases need real mount ids, so without them there is nothing to compare.
    if (!sub.hasMount) GTEST_SKIP() << "this kernel's statx gives no mount id";
    // Works on a copy, so the original entries keep their ids for the other cases. Clearing
    // hasMount imitates a kernel that gives none.
    const auto withoutId = [](EntryStat st) {
        st.hasMount = false;
        return st;
    };
    const std::string inside = (dir / "sub").string();
    // path is chosen apart from st to show which source decides. The third case pairs sub and its
    // holder with /proc, which the table lists as a mount, so false proves that the ids settled
    // it. The fourth passes holder twice, so the devices agree and only the table can give true.
    const struct {
        const char* name;
        EntryStat st, holder;
        std::string path;
        bool other;
    } cases[] = {
        {"a folder on its holder's mount", sub, holder, inside, false},
        {"another mount, by its id", proc, root, "/proc", true},
        {"the ids agree: the table is not asked", sub, holder, "/proc", false},
        {"no ids, the device agrees, the table names it", withoutId(holder), withoutId(holder), "/proc", true},
        {"no ids, the table does not name it", withoutId(sub), withoutId(holder), inside, false},
    };
    const MountCheck check;
    for (const auto& c : cases) {
        EXPECT_EQ(check.otherMount(c.st, c.holder, c.path), c.other) << c.name;
        const std::filesystem::path path(c.path);
        // The overload taking holder and name must agree with the one taking a full path. /proc
        // splits into / and proc, which also covers a holder that already ends in a slash.
        EXPECT_EQ(check.otherMount(c.st, c.holder, path.parent_path().native(), path.filename().native()), c.other)
            << c.name << " (holder and name)";
    }
    EXPECT_TRUE(check.mountedAtOrBelow("/"));
    EXPECT_TRUE(check.mountedAtOrBelow("/proc"));
    // /pro is a prefix of /proc as text but not as a path, so the match must end at a whole
    // component.
    EXPECT_FALSE(check.mountedAtOrBelow("/pro"));
    EXPECT_FALSE(check.mountedAtOrBelow(dir.path().native()));
}

}  // namespace
}  // namespace vastrel::platform
