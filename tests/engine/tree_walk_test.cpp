// SPDX-License-Identifier: GPL-3.0-or-later
#include "engine/tree_walk.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <unistd.h>

#include <algorithm>
#include <map>

#include "support/fixture.h"
#include "platform/open_folder.h"

namespace vastrel {
namespace {

using test::TempDir;
namespace fs = std::filesystem;

// Checks that every folder is left through the folder that really holds it, and moves a folder
// high up in the branch away while the walk is deep below it.
class MovingVisitor final : public TreeVisitor {
public:
    // rootLength is the length of the root's path, the part of each parentPath that is skipped
    // when depth is counted.
    MovingVisitor(fs::path from, fs::path to, size_t moveAtDepth, size_t rootLength)
        : from_(std::move(from)), to_(std::move(to)), moveAtDepth_(moveAtDepth), rootLength_(rootLength) {}

    bool enterDirectory(int parent, std::string_view parentPath, const std::string& name) override {
        struct stat self, holder;
        EXPECT_EQ(::fstatat(parent, name.c_str(), &self, AT_SYMLINK_NOFOLLOW), 0);
        EXPECT_EQ(::fstat(parent, &holder), 0);
        // Keyed by inode, because a rename changes a folder's path but not its inode.
        parentOf_[self.st_ino] = holder.st_ino;
        // Counts the slashes after the root: a folder directly in the root has depth 0, and d61,
        // whose parent path ends in /d1/.../d60, has depth 60.
        const size_t depth = std::count(parentPath.begin() + long(rootLength_), parentPath.end(), '/');
        if (depth == moveAtDepth_ && !moved_) {
            EXPECT_EQ(::rename(from_.c_str(), to_.c_str()), 0);
            moved_ = true;
        }
        return true;
    }

    void visitEntry(int, std::string_view, const std::string&, const platform::EntryStat*) override { ++files; }

    void leaveDirectory(int parent, std::string_view, const std::string& name, Listing,
                        const platform::EntryStat*) override {
        // A negative parent means there is no folder to check against, so the folder is only
        // counted.
        if (parent < 0) {
            ++abandoned;
            return;
        }
        struct stat self, holder;
        // The name must still lead to the folder from this parent; a failed assertion returns
        // before the folder counts as left.
        ASSERT_EQ(::fstatat(parent, name.c_str(), &self, AT_SYMLINK_NOFOLLOW), 0) << name;
        ASSERT_EQ(::fstat(parent, &holder), 0);
        EXPECT_EQ(parentOf_[self.st_ino], holder.st_ino) << name << " left through the wrong folder";
        ++left;
    }

    int files = 0, left = 0, abandoned = 0;

private:
    fs::path from_, to_;
    size_t moveAtDepth_, rootLength_;
    bool moved_ = false;
    // Folder inode to the inode of the folder that held it on entry; inodes alone suffice within
    // one file system.
    std::map<ino_t, ino_t> parentOf_;
};

// The rename happens on entering d61, with d1 to d60 already entered. From then on ".." of d11 is
// the root and no longer d10, while d12 to d70 keep their parents.
TEST(TreeWalk, FolderMovedAboveADeepBranchIsNotReenteredElsewhere) {
    TempDir dir;
    fs::path level = dir / "root";
    fs::path eleventh;
    for (int i = 1; i <= 70; ++i) {
        level /= "d" + std::to_string(i);
        test::writeFile(level / "f", 10);
        if (i == 11) eleventh = level;
    }
    const std::string root = (dir / "root").string();
    // The target lies inside the walked root, so entering the moved branch again would raise the
    // file count above 70.
    MovingVisitor visitor(eleventh, dir / "root/moved", 60, root.size());
    walkTree(platform::openFolder(AT_FDCWD, root.c_str(), platform::OpenFlags::noLink).fd, root, visitor);

    EXPECT_EQ(visitor.files, 70);      // the branch itself was listed before the move
    EXPECT_EQ(visitor.abandoned, 11);  // d1..d11 can no longer be reached through their old parents
    EXPECT_EQ(visitor.left, 70 - 11);  // everything moved along with d11 was left properly
}

TEST(TreeWalk, UnmovedDeepBranchIsLeftThroughItsParents) {
    TempDir dir;
    fs::path level = dir / "root";
    for (int i = 1; i <= 120; ++i) level /= "d" + std::to_string(i);
    test::writeFile(level / "f", 10);
    const std::string root = (dir / "root").string();
    // The deepest folder, d120, is entered at depth 119, so 1000 is never reached and the empty
    // paths are never renamed.
    MovingVisitor visitor({}, {}, 1000, root.size());
    walkTree(platform::openFolder(AT_FDCWD, root.c_str(), platform::OpenFlags::noLink).fd, root, visitor);
    EXPECT_EQ(visitor.files, 1);
    EXPECT_EQ(visitor.left, 120);
    EXPECT_EQ(visitor.abandoned, 0);
}

}  // namespace
}  // namespace vastrel
