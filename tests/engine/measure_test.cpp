// SPDX-License-Identifier: GPL-3.0-or-later
#include "engine/measure.h"

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <map>
#include <set>
#include <sstream>

#include "support/fixture.h"

namespace vastrel {
namespace {

using test::TempDir;

// Checks the byte and item totals of Scanner::measure and Scanner::measureCategory against real
// files made in a temporary folder. Each tree row says what to build, what to measure, what to
// leave out and which entries should count. The test body derives the expected Measurement from
// lstat, so the table holds no block sizes. Paths in a row are relative and are resolved with
// test::under once the folder exists. A second table covers the category kinds, with closures that
// build the kind and its expected result from the same folder.
struct Case {
    const char* name;
    std::vector<std::string> tree;
    std::vector<std::string> roots;
    std::vector<std::string> excluding;
    std::vector<std::string> counted;  // the entries, folders included, whose removal frees the result
    // Items whose bytes stay, since the file has a link outside the roots.
    std::vector<std::string> linkedElsewhere = {};
};

// GoogleTest finds this overload by argument lookup when it describes a parameter; without it a
// failing row would be shown as raw bytes.
void PrintTo(const Case& c, std::ostream* os) { *os << c.name; }

// The rows run in a suite called Trees/Measure, so the plain TEST(Measure, ...) further down,
// which does not use this fixture, does not clash with it.
class Measure : public ::testing::TestWithParam<Case> {};

// What removing the roots whole frees: each counted entry once by inode, items for files only; a file
// with a link elsewhere is an item that frees nothing, remembered with the links that were met.
TEST_P(Measure, CountsWhatRemovingTheRootsFrees) {
    const Case& c = GetParam();
    TempDir dir;
    test::buildTree(dir.path(), c.tree);
    Measurement expected;
    std::set<ino_t> inodes;
    for (const fs::path& p : test::under(dir.path(), c.counted)) {
        struct stat st;
        ASSERT_EQ(::lstat(p.c_str(), &st), 0) << p;
        // Folders add their own blocks to the bytes but no item, so EmptyFolder expects zero items
        // and whatever the folder itself occupies.
        if (!S_ISDIR(st.st_mode)) expected.items += 1;
        // st_blocks is in units of 512 bytes whatever the file system's block size. The insert
        // fails on a second name for the same inode, so r/a and r/b linked together add two items
        // but their blocks once.
        if (inodes.insert(st.st_ino).second) expected.bytes += st.st_blocks * 512;
    }
    std::map<ino_t, LinkedFile> partly;
    for (const fs::path& p : test::under(dir.path(), c.linkedElsewhere)) {
        struct stat st;
        ASSERT_EQ(::lstat(p.c_str(), &st), 0) << p;
        expected.items += 1;
        LinkedFile& f = partly[st.st_ino];
        // The right side is built before the assignment, so it reads the old count: r/a stores
        // seen 1, then r/b stores seen 2. In HardLinkElsewhereFreesNothing the file has 3 links,
        // r/a, r/b and other/c, so it is expected as 2 of 3 and its bytes stay out of
        // expected.bytes.
        f = {st.st_dev, st.st_ino, std::uint32_t(st.st_nlink), f.seen + 1, st.st_blocks * 512};
    }
    std::vector<LinkedFile> files;
    for (const auto& [inode, f] : partly) files.push_back(f);
    expected.partlyLinked = PartlyLinked(files);
    EXPECT_EQ(Scanner::measure(test::under(dir.path(), c.roots), test::under(dir.path(), c.excluding)), expected);
}

const std::vector<std::string> kSmall{"f r/a.txt 3000", "f r/.hidden 5000", "f r/sub/b.txt 70000"};

// clang-format off
INSTANTIATE_TEST_SUITE_P(
    Trees, Measure,
    ::testing::Values(
        Case{"NoRoots", {}, {}, {}, {}},
        Case{"MissingRoot", {}, {"nothing"}, {}, {}},
        Case{"FileRoot", {"f file 10000"}, {"file"}, {}, {"file"}},
        Case{"EmptyFolder", {"d r"}, {"r"}, {}, {"r"}},
        Case{"OnlyEmptySubfolders", {"d r/a/b", "d r/c"}, {"r"}, {}, {"r", "r/a", "r/a/b", "r/c"}},
        Case{"HiddenEntriesCount", kSmall, {"r"}, {}, {"r", "r/sub", "r/a.txt", "r/.hidden", "r/sub/b.txt"}},
        // What is excluded stays, and so do the folders holding it.
        Case{"ExcludedSubfolder", kSmall, {"r"}, {"r/sub"}, {"r/a.txt", "r/.hidden"}},
        Case{"ExcludedFile", kSmall, {"r"}, {"r/a.txt"}, {"r/sub", "r/.hidden", "r/sub/b.txt"}},
        Case{"ExcludedDeepFileKeepsEveryHolder", {"f r/a/b/c 100", "f r/a/b/d 200", "f r/a/e/f 300"}, {"r"},
             {"r/a/b/c"}, {"r/a/b/d", "r/a/e", "r/a/e/f"}},
        Case{"RootAsExclusionStillCounts", kSmall, {"r"}, {"r"}, {"r", "r/sub", "r/a.txt", "r/.hidden", "r/sub/b.txt"}},
        Case{"ExclusionIsStandardised", kSmall, {"r"}, {"r/x/../sub/"}, {"r/a.txt", "r/.hidden"}},
        Case{"RootIsStandardised", kSmall, {"r/./sub/.."}, {"r/sub"}, {"r/a.txt", "r/.hidden"}},
        // What is excluded counts for nothing even when it is not there, and its holders stay.
        Case{"ExclusionIsNotAPrefixMatch", kSmall, {"r"}, {"r/su", "r/sub/b"}, {"r/a.txt", "r/.hidden", "r/sub/b.txt"}},
        Case{"ProtectedNamesArePruned",
             {"f r/Music/song 9000", "f r/music/x 4000", "f r/deep/Music/y 100", "f r/com.apple.Photos/z 100",
              "f r/Photos+Library.photoslibrary/db 100", "f r/com.apple.photos/kept 100"},
             {"r"}, {}, {"r/music", "r/music/x", "r/com.apple.photos", "r/com.apple.photos/kept"}},
        Case{"ProtectedRootIsWalked", {"f Music/a 100"}, {"Music"}, {}, {"Music", "Music/a"}},
        Case{"LinkToFolderCountsAsItself", {"f big/1 90000", "f big/2 90000", "l ../big r/link"}, {"r"}, {},
             {"r", "r/link"}},
        Case{"RootLinkCountsAsItself", {"f big/1 90000", "l big link"}, {"link"}, {}, {"link"}},
        Case{"DanglingLinkCounts", {"l nowhere r/dead"}, {"r"}, {}, {"r", "r/dead"}},
        Case{"HardLinksInsideCountOnce", {"f r/a 8000", "h r/a r/b", "h r/a r/sub/c"}, {"r"}, {},
             {"r", "r/sub", "r/a", "r/b", "r/sub/c"}},
        Case{"HardLinkElsewhereFreesNothing", {"f r/a 8000", "h r/a r/b", "h r/a other/c", "f r/d 3000"}, {"r"}, {},
             {"r", "r/d"}, {"r/a", "r/b"}},
        Case{"HardLinksInTwoRootsCountOnce", {"f r1/a 8000", "h r1/a r2/b"}, {"r1", "r2"}, {},
             {"r1", "r2", "r1/a", "r2/b"}},
        Case{"PipesCount", {"p r/pipe"}, {"r"}, {}, {"r", "r/pipe"}},
        Case{"RootsInOrderSkippingMissing", {"f r1/a 100", "f r2/b 20000"}, {"r1", "missing", "r2"}, {},
             {"r1", "r2", "r1/a", "r2/b"}}),
    [](const auto& info) { return std::string(info.param.name); });
// clang-format on

TEST(Measure, FileOfTenThousandBytesIsItsBlocks) {
    TempDir dir;
    test::writeFile(dir / "f", 10000);
    struct stat st;
    ASSERT_EQ(::stat((dir / "f").c_str(), &st), 0);
    const Measurement m = Scanner::measure({dir / "f"}, {});
    EXPECT_EQ(m.items, 1);
    EXPECT_EQ(m.bytes, st.st_blocks * 512);
    // 10000 bytes need three blocks of 4096, since two hold only 8192, which makes 12288. With
    // another block size only the comparison with st_blocks applies.
    if (st.st_blksize == 4096) {
        EXPECT_EQ(m.bytes, 12288);
    }
}

struct KindCase {
    const char* name;
    std::function<CleanKind(const TempDir&)> kind;
    std::function<Measurement(const TempDir&)> expected;
};

void PrintTo(const KindCase& c, std::ostream* os) { *os << c.name; }

class MeasureCategory : public ::testing::TestWithParam<KindCase> {};

TEST_P(MeasureCategory, FollowsTheKind) {
    TempDir dir;
    // On 4096-byte blocks 3000 bytes take one block and 9000 take three, so measuring the wrong
    // folder changes the bytes even though both folders hold five files.
    for (int i = 0; i < 5; ++i) {
        test::writeFile(dir / ("one/" + std::to_string(i)), 3000);
        test::writeFile(dir / ("two/" + std::to_string(i)), 9000);
    }
    CleanCategory c{.id = "x", .kind = GetParam().kind(dir)};
    EXPECT_EQ(Scanner::measureCategory(c), GetParam().expected(dir));
}

INSTANTIATE_TEST_SUITE_P(
    Kinds, MeasureCategory,
    ::testing::Values(KindCase{"ContentsWalksItsFolders",
                               [](const TempDir& d) {
                                   // Folder two stands in both lists, yet the expected result
                                   // counts its five files just like those of one.
                                   return ContentsKind{{d / "one", d / "two"}, {d / "two"}};
                               },
                               [](const TempDir& d) {
                                   // The folders themselves stay.
                                   const Measurement whole = Scanner::measure({d / "one", d / "two"}, {});
                                   // Nothing stays behind in the plain measurement, so whole.bytes
                                   // includes the blocks of one and two themselves; taking them
                                   // off leaves the ten files, five in each folder.
                                   return Measurement{
                                       whole.bytes - test::allocated(d / "one") - test::allocated(d / "two"), 10};
                               }},
                      KindCase{"EntriesCountFoundItems",
                               [](const TempDir& d) {
                                   // The closure keeps a reference to d, so the kind must not
                                   // outlive the test's TempDir.
                                   return EntriesKind{{}, [&d] { return std::vector<fs::path>{d / "one", d / "two"}; }};
                               },
                               [](const TempDir& d) {
                                   // The bytes are those of both folders whole, but the items are
                                   // the two paths found, not the ten files inside.
                                   return Measurement{Scanner::measure({d / "one", d / "two"}, {}).bytes, 2};
                               }},
                      KindCase{"EntriesFindingNothing",
                               [](const TempDir&) {
                                   return EntriesKind{{}, [] { return std::vector<fs::path>{}; }};
                               },
                               [](const TempDir&) { return Measurement{}; }},
                      KindCase{"CustomUsesItsClosure",
                               [](const TempDir&) {
                                   // No files could give these figures, as 1234 is no multiple of
                                   // 512, so the result must come from the closure.
                                   return CustomKind{{}, [] { return Measurement{1234, 7}; }, {}};
                               },
                               [](const TempDir&) {
                                   return Measurement{1234, 7};
                               }}),
    [](const auto& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace vastrel
