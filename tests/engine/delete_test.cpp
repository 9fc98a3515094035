// SPDX-License-Identifier: GPL-3.0-or-later
#include "engine/delete.h"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <cstdlib>

#include <algorithm>
#include <set>

#include "engine/measure.h"
#include "support/fixture.h"

namespace vastrel {
namespace {

using test::TempDir;

// Each test builds a small tree in a temporary folder, lets Scanner remove part of it, and
// compares both the reported outcome and the entries left on disk with what was expected. Two
// tables drive the common paths: one for emptying folders with exclusions, one for removing a
// plain list of items. The single tests after them cover listing order, errors, a finder asked
// again at clean time, and the count of entries and bytes freed. Whatever describes the state
// before a clean (targets, du, snapshot, measurement) has to be taken before it, because the clean
// destroys what it is read from.
std::set<std::string> keys(const std::map<std::string, std::string>& snapshot) {
    std::set<std::string> k;
    for (const auto& [path, what] : snapshot) k.insert(path);
    return k;
}

// All paths are relative to the fixture. A tree line starts with its kind: "f path size" for a
// file, "d path" for a folder, "l target path" for a link and "p path" for a pipe. `left` is
// compared with the whole snapshot, so it must name the folders that stay as well as the files.
struct TargetsCase {
    const char* name;
    std::vector<std::string> tree;
    std::vector<std::string> paths;
    std::vector<std::string> excluding;
    std::set<std::string> targets;
    std::set<std::string> left;  // everything in the fixture after cleaning
};

// GoogleTest finds this by argument-dependent lookup and prints the case name in its messages;
// without it the struct would be dumped as raw bytes.
void PrintTo(const TargetsCase& c, std::ostream* os) { *os << c.name; }

class ContentsClean : public ::testing::TestWithParam<TargetsCase> {};

// The targets are what a clean removes, and after the clean exactly `left` remains.
TEST_P(ContentsClean, RemovesTheTargetsAndLeavesTheRest) {
    const TargetsCase& c = GetParam();
    TempDir dir;
    test::buildTree(dir.path(), c.tree);
    const auto paths = test::under(dir.path(), c.paths);
    const auto excluding = test::under(dir.path(), c.excluding);

    // Listed before the clean, since afterwards the entries that make up the targets are gone.
    const std::vector<fs::path> targets = Scanner::contentsTargets(paths, excluding);
    const std::vector<std::string> found = test::relativePaths(dir.path(), targets);
    EXPECT_EQ(std::set<std::string>(found.begin(), found.end()), c.targets);
    // The set above folds equal paths into one, so a repeated target would pass there; the length
    // of the vector gives it away, five against four for example.
    EXPECT_EQ(targets.size(), c.targets.size()) << "a target listed twice";

    const CleanOutcome outcome = Scanner::cleanKind(ContentsKind{paths, excluding});
    // A target counts once whatever it holds: the first case has six files under A but four
    // targets (x, .y, z and zz), so `deleted` is 4.
    EXPECT_EQ(outcome.deleted, std::int64_t(c.targets.size()));
    EXPECT_EQ(outcome.failures, std::vector<CleanFailure>{});
    // The snapshot does not look through links. In the case where A/z links to ../out, A/z itself
    // is expected but no A/z/keep.
    EXPECT_EQ(keys(test::snapshot(dir.path())), c.left);
}

// Shared by several cases. It has a dot file, a folder nested two deep, and A/zz beside A/z, whose
// name a plain prefix test would confuse with it. Excluding A/z/q/deep keeps A/z and A/z/q as the
// way to it, while their other entries become targets one by one.
const std::vector<std::string> kA{"f A/x 100",       "f A/.y 100",       "f A/z/keep 100",
                                  "f A/z/other 100", "f A/z/q/deep 100", "f A/zz/file 100"};

// clang-format off
INSTANTIATE_TEST_SUITE_P(
    Trees, ContentsClean,
    ::testing::Values(
        TargetsCase{"EverythingInsideButNeverTheFolder", kA, {"A"}, {},
                    {"A/x", "A/.y", "A/z", "A/zz"}, {"A"}},
        TargetsCase{"ExcludedEntryStays", kA, {"A"}, {"A/z"},
                    {"A/x", "A/.y", "A/zz"}, {"A", "A/z", "A/z/keep", "A/z/other", "A/z/q", "A/z/q/deep"}},
        TargetsCase{"FolderOnTheWayToAnExclusionStaysAndIsEmptiedOtherwise", kA, {"A"}, {"A/z/keep"},
                    {"A/x", "A/.y", "A/z/other", "A/z/q", "A/zz"}, {"A", "A/z", "A/z/keep"}},
        TargetsCase{"DescentRepeatsLevelByLevel", kA, {"A"}, {"A/z/q/deep"},
                    {"A/x", "A/.y", "A/z/keep", "A/z/other", "A/zz"}, {"A", "A/z", "A/z/q", "A/z/q/deep"}},
        TargetsCase{"ExclusionIsNotAPrefixMatch", kA, {"A"}, {"A/zz/file"},
                    {"A/x", "A/.y", "A/z"}, {"A", "A/zz", "A/zz/file"}},
        TargetsCase{"ExclusionIsStandardised", kA, {"A"}, {"A/zz/../z/./keep/"},
                    {"A/x", "A/.y", "A/z/other", "A/z/q", "A/zz"}, {"A", "A/z", "A/z/keep"}},
        TargetsCase{"ExcludingTheFolderItselfChangesNothing", kA, {"A"}, {"A"},
                    {"A/x", "A/.y", "A/z", "A/zz"}, {"A"}},
        TargetsCase{"ProtectedNamesStayAtEveryLevelListed",
                    {"f A/Music/song 100", "f A/com.apple.Photos/p 100", "f A/music 100", "f A/z/Music/s 100",
                     "f A/z/keep 100"},
                    {"A"}, {"A/z/keep"},
                    {"A/music"},
                    {"A", "A/Music", "A/Music/song", "A/com.apple.Photos", "A/com.apple.Photos/p", "A/z",
                     "A/z/Music", "A/z/Music/s", "A/z/keep"}},
        TargetsCase{"LinksAreTargetsThemselves",
                    {"f out/keep 100", "l ../out A/dirlink", "l ../out/keep A/filelink", "l nowhere A/dead"},
                    {"A"}, {},
                    {"A/dirlink", "A/filelink", "A/dead"}, {"A", "out", "out/keep"}},
        TargetsCase{"NoDescentThroughALinkOnTheWayToAnExclusion",
                    {"f out/keep 100", "f out/other 100", "l ../out A/z"},
                    {"A"}, {"A/z/keep"},
                    {}, {"A", "A/z", "out", "out/keep", "out/other"}},
        TargetsCase{"FolderThatIsALinkContributesNothing",
                    {"f out/a 100", "l out A"},
                    {"A"}, {},
                    {}, {"A", "out", "out/a"}},
        TargetsCase{"MissingAndFileFoldersContributeNothing",
                    {"f file 100", "f B/b 100"},
                    {"missing", "file", "B"}, {},
                    {"B/b"}, {"file", "B"}},
        TargetsCase{"FoldersInOrderEachEmptied",
                    {"f A/a 100", "f B/b 100", "f C/c 100"},
                    {"A", "C"}, {},
                    {"A/a", "C/c"}, {"A", "B", "B/b", "C"}}),
    [](const auto& info) { return std::string(info.param.name); });
// clang-format on

TEST(ContentsTargets, KeepListingOrderWithinAFolder) {
    TempDir dir;
    // Enough entries that an order other than the folder's own would hardly match by chance.
    for (int i = 0; i < 40; ++i) test::writeFile(dir / ("A/f" + std::to_string(i)));
    std::vector<std::string> listed;
    // The standard leaves this order open, so the expectation is read from the same unchanged
    // folder instead of being written down.
    for (const auto& e : fs::directory_iterator(dir / "A")) listed.push_back(e.path().filename().string());
    std::vector<std::string> found;
    for (const fs::path& p : Scanner::contentsTargets({dir / "A"}, {})) found.push_back(p.filename().string());
    // Vectors are compared here, so the order counts, unlike in the table above where the targets
    // go into a set.
    EXPECT_EQ(found, listed);
}

// `outcome` gives the number deleted and then the last path component of each item that failed, in
// the order of `urls`. The detailed failures are left out of the table, because their full paths
// depend on the temporary folder.
struct DeleteCase {
    const char* name;
    std::vector<std::string> tree;
    std::vector<std::string> urls;
    CleanOutcome outcome;
    std::set<std::string> left;
};

void PrintTo(const DeleteCase& c, std::ostream* os) { *os << c.name; }

class DeleteAll : public ::testing::TestWithParam<DeleteCase> {};

TEST_P(DeleteAll, CountsWholeItemsAndNamesTheRest) {
    const DeleteCase& c = GetParam();
    TempDir dir;
    test::buildTree(dir.path(), c.tree);
    const CleanOutcome outcome = Scanner::deleteAll(test::under(dir.path(), c.urls));
    // The fields are compared one by one: the outcome in the case has no detailed failures, so
    // comparing it whole would fail wherever an item is missing.
    EXPECT_EQ(outcome.deleted, c.outcome.deleted);
    EXPECT_EQ(outcome.failed, c.outcome.failed);
    // Every item that stayed is reported in full with why; here they were all missing.
    std::vector<CleanFailure> expected;
    // Rebuilding the path from the name works because each failing item in the table lies directly
    // in A. "A/nothing/" is thus expected back as A/nothing, without its slash. A new case that
    // fails deeper down would need its folder here too.
    for (const std::string& name : c.outcome.failed)
        expected.push_back({(dir / ("A/" + name)).string(), "No such file or directory"});
    EXPECT_EQ(outcome.failures, expected);
    EXPECT_EQ(keys(test::snapshot(dir.path())), c.left);
}

// Two hundred files in two folders: removing A/one and A/two must report 2, not 200 or 202.
std::vector<std::string> twoFoldersOfFiles() {
    std::vector<std::string> tree;
    for (int i = 0; i < 100; ++i) {
        tree.push_back("f A/one/" + std::to_string(i) + " 10");
        tree.push_back("f A/two/" + std::to_string(i) + " 10");
    }
    return tree;
}

// clang-format off
INSTANTIATE_TEST_SUITE_P(
    Lists, DeleteAll,
    ::testing::Values(
        DeleteCase{"EmptyList", {"f A/a 10"}, {}, {0, {}}, {"A", "A/a"}},
        DeleteCase{"MissingItemIsNamed", {"f A/a 10", "f A/b 10"}, {"A/a", "A/missing"}, {1, {"missing"}},
                   {"A", "A/b"}},
        DeleteCase{"FolderCountsOnce", twoFoldersOfFiles(), {"A/one", "A/two"}, {2, {}}, {"A"}},
        DeleteCase{"GoesOnAfterAFailure", {"f A/a 10", "f A/c 10"}, {"A/gone", "A/a", "A/gone2", "A/c"},
                   {2, {"gone", "gone2"}}, {"A"}},
        DeleteCase{"TrailingSlashNamesTheItem", {"f A/sub/a 10"}, {"A/sub/", "A/nothing/"}, {1, {"nothing"}},
                   {"A"}},
        DeleteCase{"SecondRemovalOfTheSameItemFails", {"f A/a 10"}, {"A/a", "A/a"}, {1, {"a"}}, {"A"}},
        DeleteCase{"NamesWithSpaces", {"f A/my+file 10", "f A/my+dir/x 10"}, {"A/my file", "A/my dir"}, {2, {}},
                   {"A"}},
        DeleteCase{"PipeAndDanglingLink", {"p A/pipe", "l nowhere A/dead"}, {"A/pipe", "A/dead"}, {2, {}}, {"A"}}),
    [](const auto& info) { return std::string(info.param.name); });
// clang-format on

TEST(RemoveItem, ThrowsTheErrorAndLeavesSiblings) {
    TempDir dir;
    test::buildTree(dir.path(), {"f A/keep 10"});
    try {
        Scanner::removeItem(dir / "A/missing");
        // Without this a call that returned normally would skip the handler and the test would
        // pass. FAIL also leaves the test at once.
        FAIL() << "no error";
    } catch (const fs::filesystem_error& e) {
        // Comparing with std::errc goes through the portable error condition, so it holds although
        // the code itself is in the system category.
        EXPECT_EQ(e.code(), std::errc::no_such_file_or_directory);
    }
    EXPECT_TRUE(fs::exists(dir / "A/keep"));
}

TEST(CleanKind, EntriesAreLookedForAgainAtCleanTime) {
    TempDir dir;
    test::buildTree(dir.path(), {"f A/a 10", "f A/b 10", "f A/c 10"});
    int calls = 0;
    // The closure answers differently by call: A/a the first time, A/b and A/gone from then on.
    // Which file disappears therefore shows which answer the clean used.
    EntriesKind kind{
        {}, [&] {
            ++calls;
            return calls == 1 ? test::under(dir.path(), {"A/a"}) : test::under(dir.path(), {"A/b", "A/gone"});
        }};
    (void)kind.find();  // what a scan saw
    // What the finder names but is not there is no target: nothing to measure, list or remove.
    EXPECT_EQ(Scanner::cleanKind(kind), (CleanOutcome{1, {}}));
    // One call from the scan above and one from the clean; a clean that asked twice would make it
    // 3.
    EXPECT_EQ(calls, 2);
    // A/a was named by the first answer only, so it must survive; A/c was never named.
    EXPECT_EQ(keys(test::snapshot(dir.path())), (std::set<std::string>{"A", "A/a", "A/c"}));
}

// While it runs, a clean counts every entry it removes and what that freed: du's gain at the end,
// with a file still linked from outside counted as an entry but not as freed.
TEST(CleanKind, ProgressCountsEveryEntryRemovedAndTheBytesDuGains) {
    TempDir dir;
    for (int i = 0; i < 300; ++i) test::writeFile(dir / "cache/wide" / ("f" + std::to_string(i)), 5000);
    test::writeFile(dir / "cache/a/b/c/deep", 70000);
    test::writeFile(dir / "cache/top", 10000);
    // The link points at a folder outside the cache. The clean must take the link itself and leave
    // keep and its contents alone.
    test::makeLink(dir / "keep", dir / "cache/link");
    test::writeFile(dir / "keep/shared", 40000);
    // The same file under two names: unlinking the one in the cache frees none of its 40000 bytes,
    // because keep/shared still holds them.
    fs::create_hard_link(dir / "keep/shared", dir / "cache/shared");
    test::writeFile(dir / "cache/excluded/x", 3000);
    const std::int64_t before = test::duBytes(dir.path());

    RemovalProgress progress;
    const ContentsKind kind{{dir / "cache"}, {dir / "cache/excluded"}};
    const CleanOutcome outcome = Scanner::cleanKind(kind, Anchors(), &progress);

    EXPECT_EQ(outcome.deleted, 5);  // wide, a, top, link, shared
    // The 300 wide files, their folder, the folders a, b and c, then deep, top, link and shared:
    // 308. The cache folder and the excluded part stay, so they are not counted.
    EXPECT_EQ(progress.items, 300 + 1 + 3 + 1 + 1 + 1 + 1);
    // Adding the size of the shared file, or missing the space of a removed folder, would break
    // this equality.
    EXPECT_EQ(progress.bytes, before - test::duBytes(dir.path()));
    EXPECT_EQ(keys(test::snapshot(dir.path())),
              (std::set<std::string>{"cache", "cache/excluded", "cache/excluded/x", "keep", "keep/shared"}));
}

// What a clean frees is counted as it removes, in the one walk that removes: each file by the link
// it unlinks (read just before), so a file still linked from what stays counts nothing and one whose
// links all lie inside counts once, however the walkers share them out. A read-only tree as Go leaves
// its modules goes in the same walk, unlocked as it is walked; a read-only folder that stays, for the
// protected library in it, keeps its mode and its library. The count is what du gains, and what the
// measure promised.
TEST(CleanKind, CountsWhatItFreesAsItRemovesInOneWalk) {
    // Root is needed to hand the tree to another user, and the clean must not run as root, which
    // ignores the write bits that the read-only cases depend on.
    if (!test::canSwitchUser()) GTEST_SKIP() << "needs root to act as another user";
    const struct {
        const char* name;
        std::vector<std::string> tree;      // under the fixture; cache/ is cleaned
        std::vector<std::string> links;     // "from to": a hard link
        std::vector<std::string> readOnly;  // folders made 0555, deepest first
        std::vector<std::string> left;      // every entry left, besides cache itself
    } cases[] = {
        {"a link shared with a file that stays",
         {"f keep/shared 40000", "f cache/own 3000"},
         {"keep/shared cache/shared"},
         {},
         {"keep", "keep/shared"}},
        {"two links, both inside, in folders walked apart",
         {"f cache/x/a 50000", "d cache/y", "f cache/z/c 2000"},
         {"cache/x/a cache/y/b"},
         {},
         {}},
        {"three links in one folder",
         {"f cache/m/a 30000"},
         {"cache/m/a cache/m/b", "cache/m/a cache/m/c"},
         {},
         {}},
        {"a read-only module cache",
         {"f cache/example.com/m@v1/m.go 9000", "f cache/example.com/m@v1/sub/s.go 4000",
          "f cache/example.com/n@v2/n.go 100"},
         {},
         {"cache/example.com/m@v1/sub", "cache/example.com/m@v1", "cache/example.com/n@v2"},
         {}},
        {"a read-only module holding a protected library",
         {"f cache/lib@v1/Music/Library/song.mp3 500", "f cache/lib@v1/lib.go 7000", "f cache/lib@v1/Music/x 100"},
         {},
         {"cache/lib@v1/Music/Library", "cache/lib@v1/Music", "cache/lib@v1"},
         {"cache/lib@v1", "cache/lib@v1/Music", "cache/lib@v1/Music/Library", "cache/lib@v1/Music/Library/song.mp3",
          "cache/lib@v1/Music/x"}},
    };
    for (const auto& c : cases) {
        TempDir dir;
        test::buildTree(dir.path(), c.tree);
        for (const std::string& link : c.links) {
            // The first space splits the pair, so neither path may contain one. In "cache/x/a
            // cache/y/b" it is at index 9: the existing file is the first nine characters and the
            // new name starts at index 10.
            const size_t space = link.find(' ');
            fs::create_hard_link(dir / link.substr(0, space), dir / link.substr(space + 1));
        }
        // A mode can be changed by the owner or by root. The unprivileged user must therefore own
        // the folders to unlock them.
        ASSERT_EQ(std::system(("chown -R 65534:65534 '" + dir.path().string() + "'").c_str()), 0);
        // Mode 0555 lets a folder be listed and entered, but its owner cannot unlink anything in
        // it until the write bit is back.
        for (const std::string& f : c.readOnly) ::chmod((dir / f).c_str(), 0555);
        // Taken once links, owner and modes are in place, so it shows the state the clean starts
        // from.
        const auto before = test::snapshot(dir.path());
        const std::int64_t duBefore = test::duBytes(dir.path());
        ContentsKind kind{{dir / "cache"}, {}};
        kind.unlockFolders = true;
        const std::string result = test::runAsNobody([&] {
            // Measured before the clean, while the contents are still there to measure.
            const Measurement promised = Scanner::measureContents(kind.paths, {});
            RemovalProgress progress;
            const CleanOutcome outcome = Scanner::cleanKind(kind, Anchors(), &progress);
            // Three numbers in one string: bytes promised, bytes freed and failures. The
            // comparison is made outside, on the string handed back.
            return std::to_string(promised.bytes) + " " + std::to_string(progress.freed()) + " " +
                   std::to_string(outcome.failures.size());
        });
        const std::string gained = std::to_string(duBefore - test::duBytes(dir.path()));
        EXPECT_EQ(result, gained + " " + gained + " 0") << c.name;
        std::map<std::string, std::string> expected{{"cache", "d"}};
        // The description of each remaining entry comes from the earlier snapshot, so an entry
        // that stayed but changed fails too. at() throws if a name in `left` was not in the tree.
        for (const std::string& entry : c.left) expected[entry] = before.at(entry);
        EXPECT_EQ(test::snapshot(dir.path()), expected) << c.name;
        for (const std::string& f : c.readOnly) {
            struct stat st{};
            // Folders that the clean removed make lstat fail and are passed over, so the mode is
            // checked just for those that stayed. The mask drops the file type bits, which would
            // otherwise spoil the comparison with 0555.
            if (::lstat((dir / f).c_str(), &st) == 0) EXPECT_EQ(st.st_mode & 07777, 0555u) << c.name << ": " << f;
        }
    }
}

// The outcome names a failure that matches nothing on disk, so getting it back unchanged shows
// that it came from the closure.
TEST(CleanKind, CustomKindIsCleanedByItsOwnClosure) {
    const CleanOutcome expected{3, {"simulator one"}};
    EXPECT_EQ(Scanner::cleanKind(CustomKind{{}, {}, [&] { return expected; }}), expected);
}

}  // namespace
}  // namespace vastrel
