// SPDX-License-Identifier: GPL-3.0-or-later
// The walk shared between walkers against the sequential walk it must equal: same bytes, same
// items, every entry reached exactly once, on trees with links, hard links, exclusions, protected
// names, unreadable folders and mounts, and within the same descriptors.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <sched.h>
#include <sys/mount.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <mutex>
#include <random>
#include <set>
#include <thread>

#include "engine/finders.h"
#include "engine/measure.h"
#include "engine/tree_walk.h"
#include "support/fixture.h"
#include "wide_tree.h"
#include "platform/open_folder.h"

namespace vastrel {
namespace {

using test::buildWideTree;
using test::kThreadsInForkedChildren;
using test::TempDir;

// Records every entry it is shown, by path; one per walker.
class Recorder final : public TreeVisitor {
public:
    bool enterDirectory(int, std::string_view parentPath, const std::string& name) override {
        seen.push_back(std::string(parentPath) + "/" + name + "/");
        return true;
    }
    void visitEntry(int, std::string_view parentPath, const std::string& name, const platform::EntryStat*) override {
        seen.push_back(std::string(parentPath) + "/" + name);
    }
    std::vector<std::string> seen;
};

// Every path the walk shows, sorted, from `walkers` recorders; duplicates stay, so that an entry
// reached twice shows.
std::vector<std::string> recorded(const fs::path& root, WalkPool& pool) {
    std::vector<Recorder> recorders(std::max(1u, pool.size()));
    std::vector<TreeVisitor*> each;
    for (Recorder& r : recorders) each.push_back(&r);
    EXPECT_EQ(walkTreeShared(platform::openFolder(AT_FDCWD, root.c_str(), platform::OpenFlags::noLink).fd,
                             root.string(), each, pool),
              std::error_code());
    std::vector<std::string> all;
    for (const Recorder& r : recorders) all.insert(all.end(), r.seen.begin(), r.seen.end());
    std::sort(all.begin(), all.end());
    return all;
}

std::string text(const Measurement& m) {
    return std::to_string(m.bytes) + " " + std::to_string(m.items) + (m.failure ? " failed: " + *m.failure : "");
}

// The same measurement by the reference walk, the process's walkers and four walkers (more than
// cores here, so that folders change hands often), as one line each.
std::string threeWays(const std::vector<fs::path>& roots, const std::vector<fs::path>& excluding, WalkPool& four) {
    return text(Scanner::measure(roots, excluding, WalkPool::sequential())) + " | " +
           text(Scanner::measure(roots, excluding)) + " | " + text(Scanner::measure(roots, excluding, four));
}

void expectSameThreeWays(const std::string& line, const std::string& label) {
    const size_t first = line.find(" | "), second = line.rfind(" | ");
    ASSERT_NE(first, second) << line;
    EXPECT_EQ(line.substr(0, first), line.substr(first + 3, second - first - 3)) << label;
    EXPECT_EQ(line.substr(0, first), line.substr(second + 3)) << label;
}

TEST(SharedWalk, MeasuresWhatTheSequentialWalkMeasures) {
    WalkPool four(4);
    for (unsigned seed : {1u, 2u, 3u}) {
        TempDir dir;
        buildWideTree(dir / "root", dir / "outside", seed);
        const std::string whole = threeWays({dir / "root"}, {}, four);
        expectSameThreeWays(whole, "no exclusions, seed " + std::to_string(seed));
        EXPECT_GT(std::stoll(whole.substr(whole.find(' ') + 1)), 1500) << whole;
        const std::vector<fs::path> excluding{dir / "root/d0",      dir / "root/d1/d5",      dir / "root/.d3",
                                              dir / "root/nothing", dir / "root/many/m2999", dir / "root/many/sub"};
        const std::string pruned = threeWays({dir / "root"}, excluding, four);
        expectSameThreeWays(pruned, "exclusions, seed " + std::to_string(seed));
        EXPECT_LT(std::stoll(pruned.substr(pruned.find(' ') + 1)), std::stoll(whole.substr(whole.find(' ') + 1)));
    }
}

TEST(SharedWalk, ReachesEveryEntryExactlyOnce) {
    WalkPool four(4);
    for (unsigned seed : {4u, 5u}) {
        TempDir dir;
        buildWideTree(dir / "root", dir / "outside", seed);
        const std::vector<std::string> reference = recorded(dir / "root", WalkPool::sequential());
        EXPECT_EQ(std::adjacent_find(reference.begin(), reference.end()), reference.end());
        EXPECT_EQ(recorded(dir / "root", four), reference) << "seed " << seed;
        EXPECT_EQ(recorded(dir / "root", WalkPool::shared()), reference) << "seed " << seed;
    }
}

TEST(SharedWalk, SkipsUnreadableFoldersAsTheSequentialWalkDoes) {
    if (!kThreadsInForkedChildren) GTEST_SKIP() << "no threads in a forked child under ThreadSanitizer";
    if (!test::canSwitchUser()) GTEST_SKIP() << "needs root to drop to another user";
    TempDir dir;
    buildWideTree(dir / "root", dir / "outside", 6);
    test::writeFile(dir / "root/d0/locked/a", 9000);
    test::writeFile(dir / "root/d0/locked/sub/b", 9000);
    test::writeFile(dir / "root/listonly/c", 9000);  // names readable, entries not
    test::writeFile(dir / "root/listonly/sub/d", 9000);
    ASSERT_EQ(::chmod((dir / "root/d0/locked").c_str(), 0), 0);
    ASSERT_EQ(::chmod((dir / "root/listonly").c_str(), 0444), 0);
    const std::string asNobody = test::runAsNobody([&] {
        WalkPool four(4);
        return threeWays({dir / "root"}, {}, four);
    });
    expectSameThreeWays(asNobody, "as nobody");
    // Root reads them all, so the four files count there: proof that they were unreadable above.
    WalkPool four(4);
    const std::string asRoot = threeWays({dir / "root"}, {}, four);
    expectSameThreeWays(asRoot, "as root");
    EXPECT_EQ(std::stoll(asRoot.substr(asRoot.find(' ') + 1)), std::stoll(asNobody.substr(asNobody.find(' ') + 1)) + 4);
}

// Folders and files bound into the tree keep the tree's device; neither walk counts them. There
// are many, so that walkers are handed some of them.
TEST(SharedWalk, LeavesBindMountsOutAsTheSequentialWalkDoes) {
    if (!kThreadsInForkedChildren) GTEST_SKIP() << "no threads in a forked child under ThreadSanitizer";
    TempDir dir;
    buildWideTree(dir / "root", dir / "outside", 7);
    test::writeFile(dir / "elsewhere/x/big", 400000);
    test::writeFile(dir / "lonely", 200000);
    std::vector<fs::path> below;
    for (const auto& e : fs::recursive_directory_iterator(dir / "root"))
        if (e.is_directory() && !e.is_symlink()) below.push_back(e.path());
    std::sort(below.begin(), below.end());  // the same folders are chosen whatever order a disk lists them in
    std::vector<fs::path> folders(16, dir / "root");  // the first folders handed over lie in the root
    for (size_t i = 0; i < below.size(); i += 8) folders.push_back(below[i]);
    // And one inside a protected library, which no walk enters, mounts or not.
    const auto library = std::find_if(below.begin(), below.end(), [](const fs::path& p) {
        return p.parent_path().filename() == "Photos Library.photoslibrary";
    });
    ASSERT_NE(library, below.end());
    folders.push_back(*library);
    std::vector<fs::path> boundFolders, boundFiles;
    for (size_t i = 0; i < folders.size(); ++i) {
        boundFolders.push_back(folders[i] / ("bound" + std::to_string(i)));
        test::makeFolder(boundFolders.back());
        boundFiles.push_back(folders[i] / ("boundfile" + std::to_string(i)));
        test::writeFile(boundFiles.back(), 0);
    }
    const Measurement unmounted = Scanner::measure({dir / "root"}, {}, WalkPool::sequential());
    const std::string mounted = test::runInChild([&]() -> std::string {
        if (::unshare(CLONE_NEWNS) != 0 || ::mount("none", "/", nullptr, MS_REC | MS_PRIVATE, nullptr) != 0)
            return "skip";
        for (size_t i = 0; i < boundFolders.size(); ++i)
            if (::mount((dir / "elsewhere").c_str(), boundFolders[i].c_str(), nullptr, MS_BIND, nullptr) != 0 ||
                ::mount((dir / "lonely").c_str(), boundFiles[i].c_str(), nullptr, MS_BIND, nullptr) != 0)
                return "skip";
        WalkPool four(4);
        // Nothing behind a mount is even shown to a visitor, whichever walker meets it.
        const bool sameEntries = recorded(dir / "root", four) == recorded(dir / "root", WalkPool::sequential());
        return threeWays({dir / "root"}, {}, four) + (sameEntries ? "" : " (other entries shown)");
    });
    if (mounted == "skip") GTEST_SKIP() << "mounting is not permitted here";
    expectSameThreeWays(mounted, "with bind mounts");
    // What shows through the mounts is left out, and so are the empty files and folders they cover;
    // the folders holding a mount stay, up to the root.
    // Those holding a protected name stayed already, and what lies inside one was never counted.
    const auto holdersOf = [&](const fs::path& entry, std::set<fs::path>& into) {
        for (fs::path p = entry.parent_path(); p != dir.path(); p = p.parent_path()) into.insert(p);
    };
    const auto insideProtected = [&](const fs::path& entry) {
        for (fs::path p = entry.parent_path(); p != dir.path(); p = p.parent_path())
            if (Scanner::protectedNames().contains(p.filename().string())) return true;
        return false;
    };
    std::set<fs::path> stayedAlready, holders;
    for (auto it = fs::recursive_directory_iterator(dir / "root"); it != fs::recursive_directory_iterator(); ++it)
        if (Scanner::protectedNames().contains(it->path().filename().string())) holdersOf(it->path(), stayedAlready);
    std::int64_t staying = 0, coveredFiles = 0;
    for (const fs::path& bound : boundFolders) {
        if (insideProtected(bound)) continue;
        staying += test::allocated(bound);
        holdersOf(bound, holders);
        ++coveredFiles;  // the empty file bound beside it
    }
    EXPECT_LT(coveredFiles, std::int64_t(boundFiles.size()));  // the library's mounts are among them
    for (const fs::path& holder : holders)
        if (!stayedAlready.contains(holder)) staying += test::allocated(holder);
    EXPECT_EQ(mounted.substr(0, mounted.find(" | ")), text({unmounted.bytes - staying, unmounted.items - coveredFiles}));
}

// The project roots are searched by the walkers at once; what they find is what one walker finds,
// in the same order, and a root reached under two names or inside another is searched once.
TEST(SharedWalk, ProjectSearchFindsWhatOneWalkerFinds) {
    TempDir home;
    std::vector<std::string> tree;
    for (const char* root : {"Documents", "Desktop", "Developer", "src", "code"})
        for (int i = 0; i < 40; ++i) {
            const std::string project = std::string(root) + "/p" + std::to_string(i);
            tree.push_back("d " + project + (i % 2 ? "/node_modules/x" : "/a/b/.venv"));
            tree.push_back("f " + project + "/build/out 10");
            if (i % 3 == 0) tree.push_back("f " + project + "/CMakeLists.txt 10");
        }
    test::buildTree(home.path(), tree);
    test::makeLink(home / "src", home / "Projects");
    Scanner::MoreLocations more;
    more.folders = {"src", "code", "src/p3", "Developer"};
    const std::vector<fs::path> reference = Scanner::projectBuildFolders(home.path(), more, WalkPool::sequential());
    EXPECT_EQ(reference.size(), 5u * (40 + 14));
    WalkPool four(4);
    EXPECT_EQ(Scanner::projectBuildFolders(home.path(), more, four), reference);
    EXPECT_EQ(Scanner::projectBuildFolders(home.path(), more, WalkPool::shared()), reference);
}

// Records which threads walk, as one visitor per walker would be called.
class ThreadWitness final : public TreeVisitor {
public:
    ThreadWitness(std::mutex& mutex, std::set<std::thread::id>& threads) : mutex_(mutex), threads_(threads) {}
    bool enterDirectory(int, std::string_view, const std::string&) override {
        note();
        return true;
    }
    void visitEntry(int, std::string_view, const std::string&, const platform::EntryStat*) override {
        note();
        ++entries;
    }
    int entries = 0;

private:
    void note() {
        const std::lock_guard lock(mutex_);
        threads_.insert(std::this_thread::get_id());
    }
    std::mutex& mutex_;
    std::set<std::thread::id>& threads_;
};

// Thirty categories scanned at once, as the window and the command line start them, are walked
// by the pool's two walkers, not by thirty threads; each walk still sees all of its tree.
TEST(SharedWalk, WalksStartedAtOnceShareThePoolsWalkers) {
    TempDir dir;
    buildWideTree(dir / "root", dir / "outside", 9);
    const std::vector<std::string> reference = recorded(dir / "root", WalkPool::sequential());
    const auto files = std::count_if(reference.begin(), reference.end(), [](const std::string& p) { return !p.ends_with('/'); });
    WalkPool two(2);
    std::mutex mutex;
    std::set<std::thread::id> threads;
    std::vector<int> seen(30);
    {
        std::vector<std::jthread> scans;
        for (int& count : seen)
            scans.emplace_back([&] {
                std::vector<ThreadWitness> witnesses(2, ThreadWitness(mutex, threads));
                std::vector<TreeVisitor*> each{&witnesses[0], &witnesses[1]};
                walkTreeShared(platform::openFolder(AT_FDCWD, (dir / "root").c_str(), platform::OpenFlags::noLink).fd,
                               (dir / "root").string(), each, two);
                count = witnesses[0].entries + witnesses[1].entries;
            });
    }
    EXPECT_LE(threads.size(), 2u);
    for (int count : seen) EXPECT_EQ(count, files);
}

// A chain of 5 000 folders has nothing to hand over, so the walkers hold no more descriptors than
// the one walk did; a wide tree below it gives them plenty. Both stay whole under a limit far
// below the depth.
TEST(SharedWalk, DeepChainWithFewDescriptors) {
    if (!kThreadsInForkedChildren) GTEST_SKIP() << "no threads in a forked child under ThreadSanitizer";
    TempDir dir;
    test::makeDeepTree(dir / "deep", 5000, 50, 1000);
    buildWideTree(dir / "deep/wide", dir / "outside", 8);
    const std::string reference = text(Scanner::measure({dir / "deep"}, {}, WalkPool::sequential()));
    const int before = test::openDescriptorCount();
    const std::string limited = test::runInChild([&] {
        // Started before the limit: a sanitizer's thread start needs descriptors of its own.
        WalkPool four(4);
        WalkPool::shared();
        rlimit usual{};
        ::getrlimit(RLIMIT_NOFILE, &usual);
        const rlimit low{64, usual.rlim_max};
        ::setrlimit(RLIMIT_NOFILE, &low);
        const std::string line = threeWays({dir / "deep"}, {}, four);
        ::setrlimit(RLIMIT_NOFILE, &usual);
        return line;
    });
    expectSameThreeWays(limited, "limited to 64 descriptors");
    EXPECT_EQ(limited.substr(0, limited.find(" | ")), reference);
    EXPECT_EQ(test::openDescriptorCount(), before);
}

}  // namespace
}  // namespace vastrel
