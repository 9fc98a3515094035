// SPDX-License-Identifier: GPL-3.0-or-later
#include "engine/unlock_folders.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <unordered_set>

#include "engine/protected_names.h"
#include "engine/root_paths.h"
#include "engine/tree_walk.h"
#include "platform/open_folder.h"
#include "platform/path.h"

namespace vastrel {

namespace {

// Notes the folders that hold something a clean leaves in place, and the folders above them: they
// stay too. A folder is settled when the walk leaves it, once everything inside it was seen.
class StayingFolders : public TreeVisitor {
public:
    StayingFolders(std::string rootPath, const Exclusions& leave)
        : root_(rootPath == "/" ? std::string() : std::move(rootPath)), leave_(leave) {}

    bool enterDirectory(int, std::string_view parentPath, const std::string& name) override {
        if (!staysWhole(parentPath, name)) return true;
        stays(parentPath);
        return false;
    }
    void visitEntry(int, std::string_view parentPath, const std::string& name, const platform::EntryStat*) override {
        if (staysWhole(parentPath, name)) stays(parentPath);
    }
    void otherMount(int, std::string_view parentPath, const std::string&) override { stays(parentPath); }
    void leaveDirectory(int parent, std::string_view parentPath, const std::string& name, Listing listing,
                        const platform::EntryStat* self) override {
        if (listing == Listing::incomplete || parent < 0 || self == nullptr ||
            staying_.contains(joinedPath(parentPath, name))) {
            stays(parentPath);
            return;
        }
        goes(parent, name, *self);
    }

    bool found() const { return found_; }

protected:
    // A folder below the root that a clean takes whole, with everything inside it.
    virtual void goes(int, const std::string&, const platform::EntryStat&) {}

private:
    bool staysWhole(std::string_view parentPath, const std::string& name) const {
        return Scanner::isProtectedName(name) || leave_.contains(parentPath, name);
    }

    void stays(std::string_view folder) {
        found_ = true;
        std::string path(folder);
        // Once a folder is noted, so are those above it.
        while (path.size() > root_.size() && staying_.insert(path).second) path.resize(path.rfind('/'));
    }

    std::string root_;  // "" for "/", as the walk names its entries
    const Exclusions& leave_;
    std::unordered_set<std::string> staying_;
    bool found_ = false;
};

class Unlocker final : public StayingFolders {
public:
    Unlocker(std::string rootPath, const Exclusions& leave, const platform::EntryStat& root)
        : StayingFolders(std::move(rootPath), leave), rootSelf_(root) {}

    long changed = 0;

private:
    void goes(int parent, const std::string& name, const platform::EntryStat& walked) override {
        // Opened again from its holder without following a link: it must be the folder walked.
        const platform::FileDescriptor folder = platform::openFolder(parent, name, platform::OpenFlags::noLink).fd;
        platform::EntryStat now;
        struct stat st{};
        if (!folder.valid() || !platform::statEntry(folder.get(), "", now) || !now.sameFile(walked) ||
            !platform::sameMount(now, rootSelf_) || ::fstat(folder.get(), &st) != 0)
            return;
        if (st.st_uid == ::geteuid() && !(st.st_mode & S_IWUSR) &&
            ::fchmod(folder.get(), (st.st_mode & 07777) | S_IWUSR | S_IXUSR) == 0)
            ++changed;
    }

    platform::EntryStat rootSelf_;
};

}  // namespace

bool holdsWhatStays(platform::FileDescriptor root, std::string rootPath, const Exclusions& leave) {
    if (!root.valid()) return false;
    StayingFolders staying(rootPath, leave);
    const std::error_code error = walkTree(std::move(root), std::move(rootPath), staying);
    return staying.found() || error;
}

long unlockFoldersBelow(platform::FileDescriptor root, std::string rootPath, const Exclusions& leave) {
    platform::EntryStat self;
    if (!root.valid() || !platform::statEntry(root.get(), "", self)) return 0;
    Unlocker unlocker(rootPath, leave, self);
    walkTree(std::move(root), std::move(rootPath), unlocker);
    return unlocker.changed;
}

}  // namespace vastrel
