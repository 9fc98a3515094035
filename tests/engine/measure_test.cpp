#include "engine/measure.h"

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <sstream>

#include "support/fixture.h"

namespace vastrel {
namespace {

using test::TempDir;

struct Case {
    const char* name;
    std::vector<std::string> tree;
    std::vector<std::string> roots;
    std::vector<std::string> excluding;
    std::vector<std::string> counted;  // the entries whose allocated sizes make up the result
};

void PrintTo(const Case& c, std::ostream* os) { *os << c.name; }

class Measure : public ::testing::TestWithParam<Case> {};

TEST_P(Measure, CountsAllocatedSizesOfNonFolderEntries) {
    const Case& c = GetParam();
    TempDir dir;
    test::buildTree(dir.path(), c.tree);
    Measurement expected;
    for (const fs::path& p : test::under(dir.path(), c.counted)) {
        expected.bytes += test::allocated(p);
        expected.items += 1;
    }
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
        Case{"EmptyFolder", {"d r"}, {"r"}, {}, {}},
        Case{"OnlyEmptySubfolders", {"d r/a/b", "d r/c"}, {"r"}, {}, {}},
        Case{"HiddenEntriesCount", kSmall, {"r"}, {}, {"r/a.txt", "r/.hidden", "r/sub/b.txt"}},
        Case{"ExcludedSubfolder", kSmall, {"r"}, {"r/sub"}, {"r/a.txt", "r/.hidden"}},
        Case{"ExcludedFile", kSmall, {"r"}, {"r/a.txt"}, {"r/.hidden", "r/sub/b.txt"}},
        Case{"RootAsExclusionStillCounts", kSmall, {"r"}, {"r"}, {"r/a.txt", "r/.hidden", "r/sub/b.txt"}},
        Case{"ExclusionIsStandardised", kSmall, {"r"}, {"r/x/../sub/"}, {"r/a.txt", "r/.hidden"}},
        Case{"RootIsStandardised", kSmall, {"r/./sub/.."}, {"r/sub"}, {"r/a.txt", "r/.hidden"}},
        Case{"ExclusionIsNotAPrefixMatch", kSmall, {"r"}, {"r/su", "r/sub/b"}, {"r/a.txt", "r/.hidden", "r/sub/b.txt"}},
        Case{"ProtectedNamesArePruned",
             {"f r/Music/song 9000", "f r/music/x 4000", "f r/deep/Music/y 100", "f r/com.apple.Photos/z 100",
              "f r/Photos+Library.photoslibrary/db 100", "f r/com.apple.photos/kept 100"},
             {"r"}, {}, {"r/music/x", "r/com.apple.photos/kept"}},
        Case{"ProtectedRootIsWalked", {"f Music/a 100"}, {"Music"}, {}, {"Music/a"}},
        Case{"LinkToFolderCountsAsItself", {"f big/1 90000", "f big/2 90000", "l ../big r/link"}, {"r"}, {},
             {"r/link"}},
        Case{"RootLinkCountsAsItself", {"f big/1 90000", "l big link"}, {"link"}, {}, {"link"}},
        Case{"DanglingLinkCounts", {"l nowhere r/dead"}, {"r"}, {}, {"r/dead"}},
        Case{"HardLinksCountInFull", {"f r/a 8000", "h r/a r/b"}, {"r"}, {}, {"r/a", "r/b"}},
        Case{"PipesCount", {"p r/pipe"}, {"r"}, {}, {"r/pipe"}},
        Case{"RootsInOrderSkippingMissing", {"f r1/a 100", "f r2/b 20000"}, {"r1", "missing", "r2"}, {},
             {"r1/a", "r2/b"}}),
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
                                   return ContentsKind{{d / "one", d / "two"}, {d / "two"}};
                               },
                               [](const TempDir& d) {
                                   return Scanner::measure({d / "one", d / "two"}, {});
                               }},
                      KindCase{"EntriesCountFoundItems",
                               [](const TempDir& d) {
                                   return EntriesKind{{}, [&d] { return std::vector<fs::path>{d / "one", d / "two"}; }};
                               },
                               [](const TempDir& d) {
                                   return Measurement{Scanner::measure({d / "one", d / "two"}, {}).bytes, 2};
                               }},
                      KindCase{"EntriesFindingNothing",
                               [](const TempDir&) {
                                   return EntriesKind{{}, [] { return std::vector<fs::path>{}; }};
                               },
                               [](const TempDir&) { return Measurement{}; }},
                      KindCase{"CustomUsesItsClosure",
                               [](const TempDir&) {
                                   return CustomKind{{}, [] { return Measurement{1234, 7}; }, {}};
                               },
                               [](const TempDir&) {
                                   return Measurement{1234, 7};
                               }}),
    [](const auto& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace vastrel
