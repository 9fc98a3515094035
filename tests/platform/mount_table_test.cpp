#include "platform/mount_table.h"

#include <gtest/gtest.h>

#include <fstream>
#include <string>
#include <vector>

#include "support/fixture.h"

namespace vastrel::platform {

void PrintTo(const MountEntry& m, std::ostream* os) {
    *os << "{" << m.mountId << ", " << m.device << ", " << ::testing::PrintToString(m.point) << "}";
}

namespace {

using namespace std::string_literals;
using Mounts = std::vector<MountEntry>;

struct TableCase {
    const char* name;
    std::string text;
    Mounts mounts;
};

void PrintTo(const TableCase& c, std::ostream* os) { *os << c.name; }

class ParseMountTable : public ::testing::TestWithParam<TableCase> {};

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
    std::ofstream(dir / "mountinfo") << "25 1 8:1 / / rw - ext4 /dev/sda1 rw\n40 25 8:17 / /media/USB rw";
    EXPECT_EQ(readMountTable(dir / "mountinfo"), (Mounts{{"25", "8:1", "/"}, {"40", "8:17", "/media/USB"}}));
    EXPECT_TRUE(readMountTable(dir / "absent").empty());
    EXPECT_TRUE(readMountTable(dir.path()).empty());
}

}  // namespace
}  // namespace vastrel::platform
