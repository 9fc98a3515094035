// SPDX-License-Identifier: GPL-3.0-or-later
// Removal that passes subtrees to other walkers against the removal by one walker: the same
// entries stay, checked by content, and the same failure is reported, whoever removed what.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <sched.h>
#include <sys/mount.h>
#include <sys/resource.h>
#include <unistd.h>

#include <atomic>
#include <cctype>
#include <functional>
#include <thread>

#include "engine/measure.h"
#include "engine/remove_tree.h"
#include "engine/tree_walk.h"
#include "support/fixture.h"
#include "wide_tree.h"
#include "platform/open_folder.h"

namespace vastrel {
namespace {

using test::kThreadsInForkedChildren;
using test::TempDir;

// Removes `item` with `walkers` walkers (0: the reference, one folder after another) and says how it went.
std::string removeWith(const fs::path& item, unsigned walkers) {
    WalkPool pool(walkers);
    const platform::FileDescriptor holder =
        platform::openFolder(AT_FDCWD, item.parent_path().c_str(), platform::OpenFlags::noLink).fd;
    const std::error_code error = removeEntryAt(holder.get(), item.parent_path().string(), item.filename().string(),
                                                nullptr, walkers == 0 ? WalkPool::sequential() : pool);
    return !error ? "removed" : removalReason(error);
}

struct Case {
    const char* name;
    bool forked;  // runs the removal in a child of its own
    bool asNobody;
    // Builds what is removed below `dir`, then removes `dir/root` with that many walkers and says how it went.
    std::function<std::string(const fs::path& dir, unsigned walkers)> run;
};

std::string inWideTree(const fs::path& dir, unsigned walkers) {
    test::buildWideTree(dir / "root", dir / "outside", 11);
    return removeWith(dir / "root", walkers);
}

// A folder the removing user may not change keeps what it holds, and the folders above it stay.
// `lock` is its mode; one such folder per tree, so that every removal meets the same failure first.
std::string asNobodyWithALockedFolder(const fs::path& dir, unsigned walkers, mode_t lock) {
    test::buildWideTree(dir / "root", dir / "outside", 12);
    test::writeFile(dir / "root/d0/locked/a", 9000);
    test::writeFile(dir / "root/d0/locked/sub/b", 9000);
    if (std::system(("chown -R 65534:65534 '" + dir.string() + "'").c_str()) != 0) return "chown failed";
    ::chmod((dir / "root/d0/locked").c_str(), lock);
    const std::string result = test::runAsNobody([&] { return removeWith(dir / "root", walkers); });
    ::chmod((dir / "root/d0/locked").c_str(), 0755);  // so that the snapshot can read it
    return result;
}

// Folders and files bound into the tree are neither entered nor removed, nor what lies below them.
std::string withBindMounts(const fs::path& dir, unsigned walkers) {
    test::buildWideTree(dir / "root", dir / "outside", 13);
    test::writeFile(dir / "elsewhere/x/big", 40000);
    test::writeFile(dir / "lonely", 20000);
    std::vector<fs::path> folders;
    for (const auto& e : fs::recursive_directory_iterator(dir / "root"))
        if (e.is_directory() && !e.is_symlink()) folders.push_back(e.path());
    for (size_t i = 0; i < folders.size(); i += 25) {
        test::makeFolder(folders[i] / "boundfolder");
        test::writeFile(folders[i] / "boundfile", 0);
    }
    return test::runInChild([&]() -> std::string {
        if (::unshare(CLONE_NEWNS) != 0 || ::mount("none", "/", nullptr, MS_REC | MS_PRIVATE, nullptr) != 0)
            return "skip";
        for (size_t i = 0; i < folders.size(); i += 25)
            if (::mount((dir / "elsewhere").c_str(), (folders[i] / "boundfolder").c_str(), nullptr, MS_BIND, nullptr) !=
                    0 ||
                ::mount((dir / "lonely").c_str(), (folders[i] / "boundfile").c_str(), nullptr, MS_BIND, nullptr) != 0)
                return "skip";
        return removeWith(dir / "root", walkers);
    });
}

// A chain far deeper than the descriptors allowed, with a wide tree at its bottom.
std::string deepUnderFewDescriptors(const fs::path& dir, unsigned walkers) {
    test::makeDeepTree(dir / "root", 3000, 50, 100);
    fs::path bottom = dir / "root";
    for (int level = 0; level < 40; ++level) bottom /= "d";
    test::buildWideTree(bottom / "wide", dir / "outside", 14);
    test::writeFile(bottom / "wide/Music/kept", 3000);
    return test::runInChild([&] {
        rlimit usual{};
        ::getrlimit(RLIMIT_NOFILE, &usual);
        const rlimit low{64, usual.rlim_max};
        // The walkers start before the limit: a sanitizer's thread start needs descriptors of its own.
        WalkPool pool(walkers);
        const platform::FileDescriptor holder =
            platform::openFolder(AT_FDCWD, dir.c_str(), platform::OpenFlags::noLink).fd;
        ::setrlimit(RLIMIT_NOFILE, &low);
        const std::error_code error =
            removeEntryAt(holder.get(), dir.string(), "root", nullptr, walkers == 0 ? WalkPool::sequential() : pool);
        const int open = test::openDescriptorCount();
        ::setrlimit(RLIMIT_NOFILE, &usual);
        return (!error ? std::string("removed") : removalReason(error)) + ", " + std::to_string(open) + " open";
    });
}

void PrintTo(const Case& c, std::ostream* os) { *os << c.name; }

const Case kCases[] = {
    {"wide tree", false, false, inWideTree},
    {"as nobody, a read-only folder", true, true,
     [](const fs::path& dir, unsigned walkers) { return asNobodyWithALockedFolder(dir, walkers, 0555); }},
    {"as nobody, an unreadable folder", true, true,
     [](const fs::path& dir, unsigned walkers) { return asNobodyWithALockedFolder(dir, walkers, 0); }},
    {"with bind mounts", true, false, withBindMounts},
    {"deep chain under 64 descriptors", true, false, deepUnderFewDescriptors},
};

// One test per case, so that the long ones run beside each other.
class SharedRemovalCases : public testing::TestWithParam<Case> {};

TEST_P(SharedRemovalCases, LeavesWhatTheSequentialRemovalLeaves) {
    const Case& c = GetParam();
    if (c.forked && !kThreadsInForkedChildren) GTEST_SKIP() << "no threads in a forked child under ThreadSanitizer";
    if (c.asNobody && !test::canSwitchUser()) GTEST_SKIP() << "needs root to drop to another user";
    std::string reference;
    std::map<std::string, std::string> left;
    for (const unsigned walkers : {0u, 2u, 4u}) {
        TempDir dir;
        const std::string result = c.run(dir.path(), walkers);
        if (result == "skip") GTEST_SKIP() << "mounting is not permitted here";
        const auto now = test::snapshot(dir.path());
        if (walkers == 0) {
            reference = result;
            left = now;
            // Something must have gone, and the protected libraries must have stayed.
            EXPECT_FALSE(now.contains("root/f0")) << c.name;
            EXPECT_TRUE(std::any_of(now.begin(), now.end(), [](const auto& e) { return e.first.ends_with("Music"); }))
                << c.name;
            continue;
        }
        EXPECT_EQ(result, reference) << c.name << ", " << walkers << " walkers";
        EXPECT_EQ(now, left) << c.name << ", " << walkers << " walkers";
    }
}

INSTANTIATE_TEST_SUITE_P(Cases, SharedRemovalCases, testing::ValuesIn(kCases), [](const auto& info) {
    std::string name;
    for (const char ch : std::string(info.param.name)) name += std::isalnum(static_cast<unsigned char>(ch)) ? ch : '_';
    return name;
});

// Work asked for on a walker (a measure or a removal inside a job) runs there, rather than waiting
// for walkers that may all be busy: with one walker, waiting would never end.
TEST(SharedRemoval, WorkAskedForOnAWalkerRunsThere) {
    TempDir dir;
    test::buildWideTree(dir / "root", dir / "outside", 15);
    const Measurement reference = Scanner::measure({dir / "root"}, {}, WalkPool::sequential());
    WalkPool one(1);
    std::string result;
    one.forEach(1, [&](size_t) {
        std::vector<size_t> ran;
        one.forEach(3, [&](size_t i) { ran.push_back(i); });
        const bool sameMeasure = Scanner::measure({dir / "root"}, {}, one) == reference;
        const platform::FileDescriptor holder =
            platform::openFolder(AT_FDCWD, dir.path().c_str(), platform::OpenFlags::noLink).fd;
        const std::error_code error = removeEntryAt(holder.get(), dir.path().string(), "root", nullptr, one);
        result = std::to_string(ran.size()) + (sameMeasure ? " same" : " other") + " " + removalReason(error);
    });
    EXPECT_EQ(result, "3 same it holds a music or photo library, which is never removed");
    EXPECT_TRUE(fs::exists(dir / "root/many/Music"));
    EXPECT_FALSE(fs::exists(dir / "root/many/m0"));
}

// A second thread keeps exchanging folders inside the tree with links to the outside while four
// walkers remove it; whatever the interleaving, the outside stays as it was.
TEST(SharedRemoval, FoldersSwappedForLinksNeverRedirectIt) {
    TempDir dir;
    test::buildTree(dir.path(), {"f outside/precious 5000", "f outside/sub/more 3000"});
    const auto outside = test::snapshot(dir / "outside");
    for (int round = 0; round < 10; ++round) {
        test::buildWideTree(dir / "root", dir / "bystander", unsigned(round));
        std::vector<fs::path> folders;
        for (const auto& e : fs::recursive_directory_iterator(dir / "root"))
            if (e.is_directory() && !e.is_symlink()) folders.push_back(e.path());
        std::atomic<bool> done = false;
        std::thread swapper([&] {
            for (size_t i = folders.size() - 1; !done && i > 0; --i) {
                if (::rename(folders[i].c_str(), (dir / "parked").c_str()) == 0) {
                    ::symlink((dir / "outside").c_str(), folders[i].c_str());
                    std::error_code ec;
                    fs::remove_all(dir / "parked", ec);
                }
            }
        });
        removeWith(dir / "root", 4);
        done = true;
        swapper.join();
        ASSERT_EQ(test::snapshot(dir / "outside"), outside) << "round " << round;
        std::error_code ec;
        fs::remove_all(dir / "root", ec);
        fs::remove_all(dir / "bystander", ec);
    }
}

}  // namespace
}  // namespace vastrel
