// SPDX-License-Identifier: GPL-3.0-or-later
// Deletion must never reach outside its targets: links, folders swapped while a clean runs,
// mounted file systems, trees deeper than any path, and items the user may not remove.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <sched.h>
#include <sys/mount.h>
#include <sys/resource.h>
#include <unistd.h>

#include <atomic>
#include <thread>

#include "engine/delete.h"
#include "engine/errors.h"
#include "support/fixture.h"

namespace vastrel {
namespace {

using test::TempDir;

// Files and folders a clean must leave alone, with distinct contents.
const std::vector<std::string> kOutside{"f outside/precious/a 3000", "f outside/precious/sub/b 5000",
                                        "f outside/file 700"};

// Why an item stayed and errno values share one std::error_code without meeting: an errno value with
// the number of one of the engine's own reasons keeps its own meaning and text.
TEST(RemovalErrors, OwnReasonsAndErrnoValuesStayApart) {
    struct Case {
        std::error_code error;
        std::string reason;
        bool keptOnPurpose;
    };
    // The expected wording for errno values is looked up at run time, so the table does not depend
    // on how the C library phrases its messages.
    const auto errnoText = [](int value) { return std::generic_category().message(value); };
    // changedSinceListed, holdsProtected and holdsOthers each appear twice, once as the engine's
    // own code and once as an errno value with the same number. The expected texts differ within
    // each pair, so a lookup that compared only the number and ignored the category would fail.
    // ENOTEMPTY and EXDEV have wording of their own, while EACCES falls back to the system's
    // message.
    const Case cases[] = {
        {RemovalError::changedSinceListed, "changed since it was listed", false},
        {errnoError(int(RemovalError::changedSinceListed)), errnoText(int(RemovalError::changedSinceListed)), false},
        {RemovalError::protectedName, "a music or photo library, which is never removed", true},
        {RemovalError::holdsProtected, "it holds a music or photo library, which is never removed", true},
        {errnoError(int(RemovalError::holdsProtected)), errnoText(int(RemovalError::holdsProtected)), false},
        {RemovalError::holdsMount, "it holds another mount, which is never entered", true},
        {RemovalError::holdsOthers,
         "it holds another user's files or a socket a program may be listening on, which stay", true},
        {errnoError(int(RemovalError::holdsOthers)), errnoText(int(RemovalError::holdsOthers)), false},
        {errnoError(ENOTEMPTY), "not empty: something new appeared in it during the clean", false},
        {errnoError(EXDEV), "on another mount", false},
        {errnoError(EACCES), errnoText(EACCES), false},
    };
    for (const Case& c : cases) {
        // Streaming the error code prints its category along with its number, which tells the two
        // rows of a pair apart in a failure message.
        EXPECT_EQ(removalReason(c.error), c.reason) << c.error;
        EXPECT_EQ(keptOnPurpose(c.error), c.keptOnPurpose) << c.error;
    }
}

TEST(DeletionSafety, LinksInsideTargetsAreRemovedNotFollowed) {
    TempDir dir;
    test::buildTree(dir.path(), kOutside);
    // A relative link target is resolved from the folder holding the link. T/a/up therefore needs
    // two steps up to reach outside/precious, and T/toplink needs one to reach outside.
    test::buildTree(dir.path(),
                    {"f T/a/own 100", "l ../../outside/precious T/a/up", "l / T/a/root", "l ../outside T/toplink",
                     "l " + (dir / "outside/precious/sub").string() + " T/a/b/c/absolute",
                     "l ../../outside/file T/a/filelink", "h outside/file T/a/hard"});
    const auto outside = test::snapshot(dir / "outside");
    // One of the links points at the root folder itself, so the top level of the real file system
    // is compared before and after as well.
    const auto rootListing = test::shellOutput("ls -a /");

    // The count covers direct entries of T only, here T/a and T/toplink. The links below T/a go
    // with it and are not counted, and T itself has to stay, now empty.
    EXPECT_EQ(Scanner::cleanKind(ContentsKind{{dir / "T"}, {}}), (CleanOutcome{2, {}}));
    EXPECT_TRUE(fs::is_empty(dir / "T"));
    EXPECT_EQ(test::snapshot(dir / "outside"), outside);
    EXPECT_EQ(test::shellOutput("ls -a /"), rootListing);
}

TEST(DeletionSafety, TargetSwappedForALinkAfterListingRemovesOnlyTheLink) {
    TempDir dir;
    test::buildTree(dir.path(), kOutside);
    test::buildTree(dir.path(), {"f T/victim/x 100", "f T/other 100"});
    // The list holds plain paths taken before the swap, so deleteAll meets something else under
    // the name T/victim than what was listed.
    const std::vector<fs::path> targets = Scanner::contentsTargets({dir / "T"}, {});
    ASSERT_EQ(targets.size(), 2u);

    // Moving the listed folder into the outside tree puts its file x under the snapshot too. The
    // snapshot has to come after this move and before the removal, or the comparison would report
    // the test's own change.
    fs::rename(dir / "T/victim", dir / "outside/moved");
    test::makeLink(dir / "outside/precious", dir / "T/victim");
    const auto outside = test::snapshot(dir / "outside");

    // The link standing in for the victim counts as a removed target, which together with T/other
    // makes 2.
    EXPECT_EQ(Scanner::deleteAll(targets), (CleanOutcome{2, {}}));
    EXPECT_TRUE(fs::is_empty(dir / "T"));
    EXPECT_EQ(test::snapshot(dir / "outside"), outside);
}

TEST(DeletionSafety, FolderSwappedForALinkAfterListingFailsInsteadOfRedirecting) {
    TempDir dir;
    test::buildTree(dir.path(), kOutside);
    test::buildTree(dir.path(), {"f T/file 100", "f T/precious/a 100"});
    const std::vector<fs::path> targets = Scanner::contentsTargets({dir / "T"}, {});

    // Here the parent of the targets is replaced, not a target. Both listed paths still resolve,
    // but through the link T to outside/file and outside/precious, so following them would remove
    // the wrong entries.
    fs::rename(dir / "T", dir / "T.moved");
    test::makeLink(dir / "outside", dir / "T");  // outside holds entries of the same names
    test::writeFile(dir / "outside/file", 700);
    const auto outside = test::snapshot(dir / "outside");

    CleanOutcome outcome = Scanner::deleteAll(targets);
    // Sorting makes the comparison independent of the order in which the targets were tried.
    // Failures are named by their last path component.
    std::sort(outcome.failed.begin(), outcome.failed.end());
    EXPECT_EQ(outcome.deleted, 0);
    EXPECT_EQ(outcome.failed, (std::vector<std::string>{"file", "precious"}));
    for (const CleanFailure& f : outcome.failures) EXPECT_EQ(f.reason, "reached through a symbolic link") << f.path;
    EXPECT_EQ(test::snapshot(dir / "outside"), outside);
}

// A second thread keeps replacing folders inside the target with links to the outside while the
// removal walks the tree; whatever the interleaving, the outside stays as it was.
TEST(DeletionSafety, FoldersSwappedDuringTheWalkNeverRedirectIt) {
    TempDir dir;
    test::buildTree(dir.path(), kOutside);
    const auto outside = test::snapshot(dir / "outside");
    // Whether a swap lands in the middle of the walk depends on timing, so the race is repeated,
    // each time on a fresh tree of 30 folders with 20 files each.
    for (int round = 0; round < 20; ++round) {
        std::vector<std::string> tree;
        for (int i = 0; i < 30; ++i)
            for (int j = 0; j < 20; ++j)
                tree.push_back("f T/d" + std::to_string(i) + "/e/f" + std::to_string(j) + " 10");
        test::buildTree(dir.path(), tree);
        std::atomic<bool> done = false;
        std::thread swapper([&] {
            // The swapper cycles through folders 0 to 29 until the flag is set, so folders the
            // walk has not reached yet, is in, or has left are all hit.
            for (int i = 0; !done; i = (i + 1) % 30) {
                const fs::path folder = dir / ("T/d" + std::to_string(i) + "/e");
                // A rename fails when the walk has already removed the folder, and the loop just
                // moves on. When it succeeds, the old name is free for the link, while a walk
                // holding the folder open now works in "parked". If the name is already a link,
                // the link itself is moved.
                if (::rename(folder.c_str(), (dir / "parked").c_str()) == 0) {
                    ::symlink((dir / "outside/precious").c_str(), folder.c_str());
                    // The walk may be emptying the same folder at this moment. The overload with
                    // an error code keeps such a collision from throwing, since an exception
                    // leaving a thread ends the program.
                    std::error_code ec;
                    fs::remove_all(dir / "parked", ec);
                }
            }
        });
        // The outcome is ignored because it depends on the interleaving; only the state of the
        // outside is fixed.
        Scanner::deleteAll({dir / "T"});
        // The flag must be set before the join, or the swapper would loop forever. The join in
        // turn comes before the assertion, because returning from the test with a thread still
        // joinable would end the program.
        done = true;
        swapper.join();
        ASSERT_EQ(test::snapshot(dir / "outside"), outside) << "round " << round;
        // Links or folders put back behind the walk may be left over. remove_all removes a link
        // without following it, so this clears the way for the next round's tree.
        std::error_code ec;
        fs::remove_all(dir / "T", ec);
    }
}

// Walks the chain of "d" folders below `root` and counts the files "f" along it.
int filesAlongChain(const fs::path& root) {
    int count = 0;
    // Each level is opened relative to the one above, because the full path of a chain thousands
    // of levels deep is longer than the system accepts.
    int fd = ::open(root.c_str(), O_RDONLY | O_DIRECTORY);
    while (fd >= 0) {
        count += ::faccessat(fd, "f", F_OK, AT_SYMLINK_NOFOLLOW) == 0;
        // At the end of the chain openat returns -1, which ends the loop. The upper folder is
        // closed right after the lower one is opened, so no more than two descriptors are open at
        // once.
        const int next = ::openat(fd, "d", O_RDONLY | O_DIRECTORY | O_NOFOLLOW);
        ::close(fd);
        fd = next;
    }
    return count;
}

TEST(DeletionSafety, TreesTenThousandLevelsDeepGoWithFewDescriptors) {
    TempDir dir;
    test::buildTree(dir.path(), kOutside);
    test::buildTree(dir.path(), {"f T/sibling 100"});
    test::makeDeepTree(dir / "T/deep", 10000, 7, 10);
    const auto outside = test::snapshot(dir / "outside");
    // The lowered descriptor limit would hold for the rest of the process, so it is set in a child
    // and only a text comes back.
    const std::string result = test::runInChild([&] {
        // With 64 descriptors for 10000 levels, a walk that kept one open for each level would run
        // out long before the bottom.
        const rlimit limit{64, 64};
        ::setrlimit(RLIMIT_NOFILE, &limit);
        const int before = test::openDescriptorCount();
        const CleanOutcome outcome = Scanner::deleteAll({dir / "T/deep"});
        return std::to_string(outcome.deleted) + " " + std::to_string(outcome.failed.size()) + " " +
               std::to_string(test::openDescriptorCount() - before);
    });
    // One target deleted, none failed, and as many descriptors open afterwards as before.
    EXPECT_EQ(result, "1 0 0");
    // symlink_status looks at the name itself, so even a dangling link left at this place would
    // count as still existing.
    EXPECT_FALSE(fs::exists(fs::symlink_status(dir / "T/deep")));
    EXPECT_TRUE(fs::exists(dir / "T/sibling"));
    EXPECT_EQ(test::snapshot(dir / "outside"), outside);
}

TEST(DeletionSafety, DeepTreeWithAnUnremovableFileIsReportedAndKeepsOnlyItsChain) {
    // Root is not held back by a read-only folder, so the removal has to run as an ordinary user,
    // and only root can switch to one.
    if (!test::canSwitchUser()) GTEST_SKIP() << "needs root to act as another user";
    TempDir dir;
    test::makeDeepTree(dir / "T/deep", 10000, 7, 10);
    // The deepest file's folder is read-only, so that file and the folders above it must stay.
    fs::path last = dir / "T/deep";
    // Only a folder's owner or root may change its mode, and removing entries needs write
    // permission on the folder, so the whole tree is handed to the user the child runs as.
    ASSERT_EQ(std::system(("chown -R 65534:65534 '" + (dir / "T").string() + "'").c_str()), 0);
    const std::string result = test::runAsNobody([&] {
        int fd = ::open((dir / "T/deep").c_str(), O_RDONLY | O_DIRECTORY);
        // After 9996 steps down from T/deep the descriptor stands at level 9996, the last multiple
        // of 7 within 10000 levels (7 × 1428).
        for (int level = 0; level < 9996; ++level) {
            const int next = ::openat(fd, "d", O_RDONLY | O_DIRECTORY);
            ::close(fd);
            fd = next;
        }
        ::fchmod(fd, 0555);  // level 9996 holds the file of level 9996 (a multiple of 7)
        ::close(fd);
        const CleanOutcome outcome = Scanner::deleteAll({dir / "T/deep"});
        return std::to_string(outcome.deleted) + (outcome.failed.empty() ? "" : " " + outcome.failed[0]);
    });
    // The target is reported once under its own name and nothing counts as deleted, although
    // nearly all of its content went.
    EXPECT_EQ(result, "0 deep");
    // The only file left is the one in the read-only folder. Files higher up must be gone even
    // though their folders stay as the chain leading down to it.
    EXPECT_EQ(filesAlongChain(dir / "T/deep"), 1);
}

TEST(DeletionSafety, PartlyRemovedFolderFailsAndWhatWentStaysGone) {
    if (!test::canSwitchUser()) GTEST_SKIP() << "needs root to act as another user";
    TempDir dir;
    test::buildTree(dir.path(), {"f T/a/loose 10", "f T/a/locked/kept 10", "f T/b 10", "f T/c/x 10"});
    ASSERT_EQ(std::system(("chown -R 65534:65534 '" + (dir / "T").string() + "'").c_str()), 0);
    // Without write permission on "locked" its file cannot be unlinked, so neither "locked" nor
    // "a" above it can become empty.
    fs::permissions(dir / "T/a/locked", fs::perms(0555));
    const std::string result = test::runAsNobody([&] {
        const CleanOutcome outcome = Scanner::cleanKind(ContentsKind{{dir / "T"}, {}});
        std::string text = std::to_string(outcome.deleted);
        for (const std::string& f : outcome.failed) text += " " + f;
        return text;
    });
    // T/b and T/c went, which makes 2, and T/a failed as a whole.
    EXPECT_EQ(result, "2 a");
    std::set<std::string> left;
    for (const auto& [path, what] : test::snapshot(dir / "T")) left.insert(path);
    // T/a/loose is missing from the rest: a failure deeper in the folder neither spares nor
    // restores its siblings.
    EXPECT_EQ(left, (std::set<std::string>{"a", "a/locked", "a/locked/kept"}));
}

// Another file system mounted inside a target is neither emptied nor unmounted.
TEST(DeletionSafety, MountedFileSystemsBelowATargetAreNotEntered) {
    if (!test::canSwitchUser()) GTEST_SKIP() << "needs root to mount";
    TempDir dir;
    // One mount point lies below a target (T/outer/mnt), and the other is itself a direct entry of
    // the cleaned folder (T/mnt).
    test::buildTree(dir.path(), {"f T/outer/file 10", "d T/outer/mnt", "d T/mnt", "f T/plain 10"});
    const std::string result = test::runInChild([&]() -> std::string {
        // A private mount namespace: the mounts vanish with this child whatever happens.
        if (::unshare(CLONE_NEWNS) != 0 || ::mount("none", "/", nullptr, MS_REC | MS_PRIVATE, nullptr) != 0)
            return "skip";
        // Mounting can be refused even to root, for example in a container. The child can only
        // hand back a text, so the skip itself happens in the parent.
        for (const char* m : {"T/outer/mnt", "T/mnt"})
            if (::mount("tmpfs", (dir / m).c_str(), "tmpfs", 0, "size=1m") != 0) return "skip";
        // Written after the mounts, so both files lie on the mounted file systems and not in the
        // folders hidden beneath them.
        test::writeFile(dir / "T/outer/mnt/on-other-fs", 10);
        test::writeFile(dir / "T/mnt/on-other-fs", 10);
        CleanOutcome outcome = Scanner::cleanKind(ContentsKind{{dir / "T"}, {}});
        std::sort(outcome.failed.begin(), outcome.failed.end());
        std::string text = std::to_string(outcome.deleted);
        for (const std::string& f : outcome.failed) text += " " + f;
        for (const CleanFailure& k : outcome.kept) text += " kept " + fs::path(k.path).filename().string();
        // The files have to be checked in here, since the mounts are visible only in the child's
        // namespace.
        for (const char* f : {"T/outer/mnt/on-other-fs", "T/mnt/on-other-fs", "T/outer/file", "T/plain"})
            text += std::string(" ") + (fs::exists(dir / f) ? "+" : "-");
        return text;
    });
    if (result == "skip") GTEST_SKIP() << "mounting is not permitted here";
    // T/mnt is no target at all; T/outer is emptied but for the mount point, and stays on purpose.
    EXPECT_EQ(result, "1 kept outer + + - -");
}

}  // namespace
}  // namespace vastrel
