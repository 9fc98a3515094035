// SPDX-License-Identifier: GPL-3.0-or-later
// Hostile homes: mounts planted inside targets, ancestors swapped while a clean runs, protected
// names deep inside targets, too few descriptors. Each case shows, by content, that nothing
// outside the targets changed, and that what a scan counts is what a clean removes.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <sched.h>
#include <sys/inotify.h>
#include <sys/mount.h>
#include <sys/resource.h>
#include <unistd.h>

#include <latch>
#include <thread>

#include "engine/delete.h"
#include "engine/finders.h"
#include "engine/measure.h"
#include "engine/rooted_removal.h"
#include "support/fixture.h"

namespace vastrel {
namespace {

using test::TempDir;

// Runs `job` in a child with a mount namespace of its own, so its mounts vanish with it.
std::string withPrivateMounts(const std::function<std::string()>& job) {
    return test::runInChild([&]() -> std::string {
        if (::unshare(CLONE_NEWNS) != 0 || ::mount("none", "/", nullptr, MS_REC | MS_PRIVATE, nullptr) != 0)
            return "skip";
        return job();
    });
}

bool bindMount(const fs::path& source, const fs::path& target) {
    return ::mount(source.c_str(), target.c_str(), nullptr, MS_BIND, nullptr) == 0;
}

std::string describe(const Measurement& m) {
    return std::to_string(m.bytes) + "/" + std::to_string(m.items) + (m.failure ? " failed: " + *m.failure : "");
}

// Scan, preview and clean of `kind`, reported as one line: measured before, number of targets,
// outcome, measured after.
std::string scanPreviewClean(const CleanCategory& category) {
    const Measurement before = Scanner::measureCategory(category);
    const auto targets = Scanner::cleanTargets(category.kind);
    const CleanOutcome outcome = Scanner::cleanKind(category.kind);
    std::string failed;
    for (const CleanFailure& f : outcome.failures)
        failed += " [" + fs::path(f.path).filename().string() + ": " + f.reason + "]";
    const std::string kept = outcome.kept.empty() ? "" : " kept " + std::to_string(outcome.kept.size());
    return describe(before) + " targets " + std::to_string(targets ? targets->size() : 0) + " deleted " +
           std::to_string(outcome.deleted) + kept + failed + " after " + describe(Scanner::measureCategory(category));
}

CleanCategory withKind(CleanKind kind) {
    CleanCategory c;
    c.id = "test";
    c.kind = std::move(kind);
    return c;
}

// What lies outside every target, by content, with distinct sizes so that a count would tell.
const std::vector<std::string> kPrecious{"f precious/a 3000", "f precious/deep/b 5000", "f precious/one 700",
                                         "f precious/proj/node_modules/m 900"};

struct MountCase {
    const char* name;
    std::vector<std::string> tree;  // the home, besides the precious tree
    const char* source;             // bound onto `target`, both relative to the fixture
    const char* target;
    bool finder;           // the build-folder finder instead of the tool cache folder
    // As scanPreviewClean writes it; {x} is a 100-byte file's allocation, {x+d} that and a small folder's.
    const char* expected;
};

void PrintTo(const MountCase& c, std::ostream* os) { *os << c.name; }

class BindMounts : public ::testing::TestWithParam<MountCase> {};

// A bind mount keeps the device number of what it shows, so only the mount tells it apart.
TEST_P(BindMounts, AreNeitherCountedNorEnteredNorEmptied) {
    const MountCase& c = GetParam();
    TempDir dir;
    test::buildTree(dir.path(), kPrecious);
    test::buildTree(dir.path(), c.tree);
    const auto precious = test::snapshot(dir / "precious");
    const fs::path home = dir / "home";
    const CleanCategory category =
        c.finder ? withKind(EntriesKind{{}, [home] { return Scanner::projectBuildFolders(home); }, {home}})
                 : withKind(ContentsKind{{home / ".cache"}, {}});
    test::writeFile(dir / "sample", 100);
    test::makeFolder(dir / "sample folder");
    std::string expected = c.expected;
    const std::int64_t x = test::allocated(dir / "sample");
    if (const auto at = expected.find("{x}"); at != std::string::npos) expected.replace(at, 3, std::to_string(x));
    if (const auto at = expected.find("{x+d}"); at != std::string::npos)
        expected.replace(at, 5, std::to_string(x + test::allocated(dir / "sample folder")));
    const std::string result = withPrivateMounts([&]() -> std::string {
        if (!bindMount(dir / c.source, dir / c.target)) return "skip";
        return scanPreviewClean(category);
    });
    if (result == "skip") GTEST_SKIP() << "mounting is not permitted here";
    EXPECT_EQ(result, expected);
    EXPECT_EQ(test::snapshot(dir / "precious"), precious);
}

// clang-format off
INSTANTIATE_TEST_SUITE_P(
    Adversarial, BindMounts,
    ::testing::Values(
        MountCase{"FolderAtATarget", {"f home/.cache/tool/x 100", "d home/.cache/bm"}, "precious", "home/.cache/bm",
                  false, "{x+d}/1 targets 1 deleted 1 after 0/0"},
        MountCase{"FolderBelowATarget", {"f home/.cache/tool/x 100", "d home/.cache/tool/a/b/bm"}, "precious",
                  "home/.cache/tool/a/b/bm", false, "{x}/1 targets 1 deleted 0 kept 1 after 0/0"},
        MountCase{"FileAtATarget", {"f home/.cache/tool/x 100", "f home/.cache/f 0"}, "precious/one",
                  "home/.cache/f", false, "{x+d}/1 targets 1 deleted 1 after 0/0"},
        MountCase{"FileBelowATarget", {"f home/.cache/tool/x 100", "f home/.cache/tool/f 0"}, "precious/one",
                  "home/.cache/tool/f", false, "{x}/1 targets 1 deleted 0 kept 1 after 0/0"},
        MountCase{"CargoTargetInDocuments", {"f home/Documents/app/Cargo.toml 10", "d home/Documents/app/target",
                  "f home/Documents/web/node_modules/x 100"}, "precious", "home/Documents/app/target", true,
                  "{x+d}/1 targets 1 deleted 1 after 0/0"},
        MountCase{"ProjectFolderMountedInDocuments", {"f home/Documents/web/node_modules/x 100",
                  "d home/Documents/mounted"}, "precious", "home/Documents/mounted", true,
                  "{x+d}/1 targets 1 deleted 1 after 0/0"}),
    [](const auto& info) { return std::string(info.param.name); });
// clang-format on

// Swaps two folders in one step, as another process could while the clean runs.
void exchange(const fs::path& a, const fs::path& b) {
    ASSERT_EQ(::renameat2(AT_FDCWD, a.c_str(), AT_FDCWD, b.c_str(), RENAME_EXCHANGE), 0) << a;
}

void replaceWithLink(const fs::path& folder, const fs::path& target) {
    fs::rename(folder, folder.string() + ".parked");
    test::makeLink(target, folder);
}

struct SwapCase {
    const char* name;
    std::vector<std::string> tree;  // the home
    const char* root;               // the removal's root, relative to the home
    std::vector<std::string> items;
    const char* swapped;            // the ancestor swapped after the first item went
    const char* other;              // the tree it is swapped with, holding items of the same names
    bool link;                      // replaced by a link to `other` instead of exchanged with it
    std::vector<std::string> left;  // what stays of the targets' names in the home
};

void PrintTo(const SwapCase& c, std::ostream* os) { *os << c.name; }

class AncestorSwaps : public ::testing::TestWithParam<SwapCase> {};

TEST_P(AncestorSwaps, NeverRedirectTheRemoval) {
    const SwapCase& c = GetParam();
    TempDir dir;
    const fs::path home = dir / "home";
    test::buildTree(home, c.tree);
    const auto other = test::snapshot(home / c.other);
    RootedRemoval removal({home / c.root}, home);
    removal.confirmRoots();
    int calls = 0;
    const CleanOutcome outcome = removal.removeAll(test::under(home, c.items), [&](const fs::path&) {
        if (++calls != 2) return;
        if (c.link)
            replaceWithLink(home / c.swapped, home / c.other);
        else
            exchange(home / c.swapped, home / c.other);
    });
    // The other tree is untouched, wherever the swap put it.
    const fs::path otherNow = c.link ? home / c.other : home / c.swapped;
    EXPECT_EQ(test::snapshot(otherNow), other);
    EXPECT_EQ(outcome.deleted + std::int64_t(outcome.failures.size()), std::int64_t(c.items.size()));
    for (const CleanFailure& f : outcome.failures)
        EXPECT_TRUE(f.reason == "changed since it was listed" || f.reason == "reached through a symbolic link")
            << f.path << ": " << f.reason;
}

// clang-format off
INSTANTIATE_TEST_SUITE_P(
    Adversarial, AncestorSwaps,
    ::testing::Values(
        // The root is held open: swapping the folder above it changes nothing for the removal.
        SwapCase{"AboveAFolderTarget", {"f .npm/_cacache/a 10", "f .npm/_cacache/b 10", "f .npm/_cacache/c/d 10",
                 "f other/_cacache/b 4000", "f other/_cacache/c/d 6000"}, ".npm/_cacache",
                 {".npm/_cacache/a", ".npm/_cacache/b", ".npm/_cacache/c"}, ".npm", "other", false, {}},
        SwapCase{"AboveAFolderTargetByALink", {"f .npm/_cacache/a 10", "f .npm/_cacache/b 10",
                 "f other/_cacache/b 4000"}, ".npm/_cacache", {".npm/_cacache/a", ".npm/_cacache/b"}, ".npm", "other",
                 true, {}},
        // Found items are reached from the home: the exchanged folder holds other files of the same names.
        SwapCase{"DocumentsExchangedDuringABuildFolderClean", {"f Documents/p1/node_modules/x 10",
                 "f Documents/p2/node_modules/y 10", "f Elsewhere/p2/node_modules/y 7000",
                 "f Elsewhere/p2/keep 300"}, "", {"Documents/p1/node_modules", "Documents/p2/node_modules"},
                 "Documents", "Elsewhere", false, {}},
        SwapCase{"DocumentsLinkedDuringABuildFolderClean", {"f Documents/p1/node_modules/x 10",
                 "f Documents/p2/node_modules/y 10", "f Elsewhere/p2/node_modules/y 7000"}, "",
                 {"Documents/p1/node_modules", "Documents/p2/node_modules"}, "Documents", "Elsewhere", true, {}}),
    [](const auto& info) { return std::string(info.param.name); });
// clang-format on

// While the removal empties T/item/e/z, another thread exchanges T/item/e (already half emptied)
// with something from outside; when the removal comes back up, e's name holds the outsider, which
// must stay. The swap waits for the removal of e's first file, so it lands while z is emptied.
TEST(Adversarial, FolderExchangedWithAnOutsiderMidWalkKeepsTheOutsider) {
    for (const char* outsiderTree : {"f outside/precious.txt 3000", "d outside/empty"}) {
        TempDir dir;
        test::buildTree(dir.path(), {outsiderTree, "f T/item/e/a 10"});
        std::vector<std::string> many;
        for (int j = 0; j < 3000; ++j) many.push_back("f T/item/e/z/f" + std::to_string(j) + " 0");
        test::buildTree(dir.path(), many);
        const fs::path outsider = dir / std::string(outsiderTree).substr(2, std::string(outsiderTree).rfind(' ') - 2);
        const int watch = ::inotify_init1(IN_CLOEXEC);
        ASSERT_GE(::inotify_add_watch(watch, (dir / "T/item/e").c_str(), IN_DELETE), 0);
        std::thread swapper([&] {
            alignas(inotify_event) char buffer[4096];
            if (::read(watch, buffer, sizeof buffer) > 0)
                ::renameat2(AT_FDCWD, (dir / "T/item/e").c_str(), AT_FDCWD, outsider.c_str(), RENAME_EXCHANGE);
        });
        const CleanOutcome outcome = Scanner::deleteAll({dir / "T/item"});
        swapper.join();
        ::close(watch);
        EXPECT_TRUE(fs::exists(fs::symlink_status(dir / "T/item/e"))) << outsiderTree;
        EXPECT_EQ(outcome.failed, std::vector<std::string>{"item"}) << outsiderTree;
        if (std::string(outsiderTree).starts_with("f"))
            EXPECT_EQ(fs::file_size(dir / "T/item/e"), 3000u);
        else
            EXPECT_TRUE(fs::is_directory(dir / "T/item/e"));
    }
}

// While the removal unlinks the files of T/item, another thread exchanges its subfolder T/item/s,
// listed but not yet entered, with a folder from outside; that folder is neither walked nor removed.
TEST(Adversarial, SubfolderExchangedBeforeItIsEnteredIsNotWalked) {
    for (const bool empty : {false, true}) {
        TempDir dir;
        std::vector<std::string> tree{empty ? "d outside" : "f outside/victim 3000", "f T/item/s/own 10"};
        for (int j = 0; j < 3000; ++j) tree.push_back("f T/item/f" + std::to_string(j) + " 0");
        test::buildTree(dir.path(), tree);
        const int watch = ::inotify_init1(IN_CLOEXEC);
        ASSERT_GE(::inotify_add_watch(watch, (dir / "T/item").c_str(), IN_DELETE), 0);
        std::thread swapper([&] {
            alignas(inotify_event) char buffer[4096];
            if (::read(watch, buffer, sizeof buffer) > 0)
                ::renameat2(AT_FDCWD, (dir / "T/item/s").c_str(), AT_FDCWD, (dir / "outside").c_str(), RENAME_EXCHANGE);
        });
        const CleanOutcome outcome = Scanner::deleteAll({dir / "T/item"});
        swapper.join();
        ::close(watch);
        // The outside folder now sits at T/item/s, whole; the removal says the item stayed.
        EXPECT_TRUE(fs::exists(dir / (empty ? "T/item/s" : "T/item/s/victim"))) << empty;
        EXPECT_EQ(outcome.failed, std::vector<std::string>{"item"}) << empty;
    }
}

TEST(Adversarial, RootSwappedBetweenListingAndRemovalIsNotCleaned) {
    TempDir dir;
    test::buildTree(dir.path(), {"f T/a 10", "f Other/a 5000"});
    const auto other = test::snapshot(dir / "Other");
    RootedRemoval removal({dir / "T"});
    const std::vector<fs::path> targets = Scanner::contentsTargets({dir / "T"}, {});
    exchange(dir / "T", dir / "Other");
    removal.confirmRoots();
    const CleanOutcome outcome = removal.removeAll(targets);
    EXPECT_EQ(outcome.deleted, 0);
    ASSERT_EQ(outcome.failures.size(), 1u);
    EXPECT_EQ(outcome.failures[0].reason, "changed since it was listed");
    EXPECT_EQ(test::snapshot(dir / "T"), other);
}

TEST(Adversarial, ProtectedNamesStayAtEveryDepthWithTheFoldersHoldingThem) {
    TempDir dir;
    test::buildTree(dir.path(), {"f C/app/Music/song.mp3 4000", "f C/app/x/y/com.apple.Photos/db 3000",
                                 "f C/app/x/y/z 10", "f C/app/loose 10", "f C/other/file 10", "f C/app/music 10"});
    const CleanCategory category = withKind(ContentsKind{{dir / "C"}, {}});
    const std::int64_t expectedBytes = test::allocated(dir / "C/app/x/y/z") + test::allocated(dir / "C/app/loose") +
                                       test::allocated(dir / "C/other/file") + test::allocated(dir / "C/app/music") +
                                       test::allocated(dir / "C/other");  // the one folder that goes
    EXPECT_EQ(scanPreviewClean(category), std::to_string(expectedBytes) + "/4 targets 2 deleted 1 kept 1 after 0/0");
    std::set<std::string> left;
    for (const auto& [path, what] : test::snapshot(dir / "C")) left.insert(path + " " + what.substr(0, 2));
    EXPECT_EQ(left, (std::set<std::string>{"app d", "app/Music d", "app/Music/song.mp3 f:", "app/x d", "app/x/y d",
                                           "app/x/y/com.apple.Photos d", "app/x/y/com.apple.Photos/db f:"}));
}

// However a finder comes to them, a protected library and what lies below it are no targets.
TEST(Adversarial, FindersNeverReachIntoProtectedNames) {
    TempDir dir;
    const fs::path home = dir / "home";
    test::buildTree(home, {"f Documents/Music/proj/node_modules/m 4000", "f Documents/Music/song.mp3 5000",
                           "f Documents/web/node_modules/x 10"});
    const auto music = test::snapshot(home / "Documents/Music");
    const std::string one = std::to_string(test::allocated(home / "Documents/web/node_modules/x") +
                                           test::allocated(home / "Documents/web/node_modules"));
    const std::vector<std::pair<const char*, std::function<std::vector<fs::path>()>>> finders{
        {"build folders", [&] { return Scanner::projectBuildFolders(home); }},
        {"named directly",
         [&] {
             return test::under(home, {"Documents/Music", "Documents/Music/song.mp3", "Documents/web/node_modules"});
         }},
    };
    for (const auto& [name, find] : finders) {
        EXPECT_EQ(scanPreviewClean(withKind(EntriesKind{{}, find, {home}})), one + "/1 targets 1 deleted 1 after 0/0")
            << name;
        EXPECT_EQ(test::snapshot(home / "Documents/Music"), music) << name;
        test::buildTree(home, {"f Documents/web/node_modules/x 10"});
    }
}

TEST(Adversarial, RootThatIsALinkIsNeitherCountedNorCleaned) {
    TempDir dir;
    test::buildTree(dir.path(), {"f elsewhere/a 3000", "f elsewhere/b/c 100"});
    test::makeLink(dir / "elsewhere", dir / "home/.cache");
    const auto elsewhere = test::snapshot(dir / "elsewhere");
    EXPECT_EQ(scanPreviewClean(withKind(ContentsKind{{dir / "home/.cache"}, {}})), "0/0 targets 0 deleted 0 after 0/0");
    EXPECT_EQ(test::snapshot(dir / "elsewhere"), elsewhere);
}

// Six categories each holding a tree 30 folders deep with 10 files, and a project folder search,
// measured at once as a scan does, under a low descriptor limit: each figure is whole, or the
// category has failed. One test per limit, so that they run beside each other.
class ParallelWalks : public ::testing::TestWithParam<rlim_t> {};

TEST_P(ParallelWalks, ShareFewDescriptorsAndNeverUndercount) {
    const rlim_t limit = GetParam();
    TempDir dir;
    std::vector<CleanCategory> categories;
    for (int i = 0; i < 6; ++i) {
        const fs::path folder = dir / ("c" + std::to_string(i));
        test::makeDeepTree(folder / "deep", 30, 3, 10);
        categories.push_back(withKind(ContentsKind{{folder}, {}}));
    }
    const fs::path home = dir / "home";
    for (int i = 0; i < 30; ++i) test::writeFile(home / ("Projects/p" + std::to_string(i) + "/a/b/node_modules/m"), 10);
    categories.push_back(withKind(EntriesKind{{}, [home] { return Scanner::projectBuildFolders(home); }, {home}}));
    std::vector<std::string> whole;
    for (const CleanCategory& c : categories) whole.push_back(describe(Scanner::measureCategory(c)));
    ASSERT_EQ(whole.front().substr(whole.front().find('/')), "/10");
    ASSERT_EQ(whole.back().substr(whole.back().find('/')), "/30");
    const std::string result = test::runInChild([&] {
        // The limit is low only while the threads measure: a sanitizer's own checks as a
        // thread starts and ends need a descriptor of their own.
        std::vector<std::string> figures(categories.size());
        const auto count = std::ptrdiff_t(categories.size()) + 1;
        std::latch running(count), measured(count), restored(count);
        std::vector<std::thread> threads;
        for (size_t i = 0; i < categories.size(); ++i)
            threads.emplace_back([&, i] {
                running.arrive_and_wait();
                figures[i] = describe(Scanner::measureCategory(categories[i]));
                measured.arrive_and_wait();
                restored.arrive_and_wait();
            });
        rlimit usual{};
        ::getrlimit(RLIMIT_NOFILE, &usual);
        const rlimit low{limit, usual.rlim_max};
        ::setrlimit(RLIMIT_NOFILE, &low);
        running.arrive_and_wait();
        measured.arrive_and_wait();
        ::setrlimit(RLIMIT_NOFILE, &usual);
        restored.arrive_and_wait();
        for (auto& t : threads) t.join();
        std::string text;
        for (size_t i = 0; i < figures.size(); ++i)
            text += (figures[i] == whole[i]                           ? "whole"
                     : figures[i].find("failed") != std::string::npos ? "failed"
                                                                      : figures[i]) +
                    std::string(" ");
        return text;
    });
    if (limit == 64) {
        EXPECT_EQ(result, "whole whole whole whole whole whole whole ");
    }
    EXPECT_EQ(result.find('/'), std::string::npos) << "limit " << limit << ": " << result;
}

INSTANTIATE_TEST_SUITE_P(DescriptorLimits, ParallelWalks, ::testing::Values(rlim_t{64}, rlim_t{20}, rlim_t{12}, rlim_t{5}),
                         [](const auto& info) { return "limit" + std::to_string(info.param); });

}  // namespace
}  // namespace vastrel
