#include "engine/unlock_folders.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include "engine/tree_walk.h"

namespace vastrel {

namespace {

class Unlocker final : public TreeVisitor {
public:
    Unlocker(const platform::EntryStat& root, const Exclusions& leave) : root_(root), leave_(leave) {}

    bool enterDirectory(int parent, std::string_view parentPath, const std::string& name) override {
        if (leave_.contains(parentPath, name)) return false;
        // Asked before the walk checks the mount: a folder mounted here is left as it is, and not entered.
        const platform::FileDescriptor folder = platform::openDirectoryAt(parent, name.c_str());
        platform::EntryStat self;
        struct stat st{};
        if (!folder.valid() || !platform::statEntry(folder.get(), "", self)) return true;
        if (!platform::sameMount(self, root_)) return false;
        if (::fstat(folder.get(), &st) == 0 && st.st_uid == ::geteuid() && !(st.st_mode & S_IWUSR) &&
            ::fchmod(folder.get(), (st.st_mode & 07777) | S_IWUSR | S_IXUSR) == 0)
            ++changed;
        return true;
    }
    void visitEntry(int, std::string_view, const std::string&, const platform::EntryStat*) override {}

    long changed = 0;

private:
    platform::EntryStat root_;
    const Exclusions& leave_;
};

}  // namespace

long unlockFoldersBelow(platform::FileDescriptor root, std::string rootPath, const Exclusions& leave) {
    platform::EntryStat self;
    if (!root.valid() || !platform::statEntry(root.get(), "", self)) return 0;
    Unlocker unlocker(self, leave);
    walkTree(std::move(root), std::move(rootPath), unlocker);
    return unlocker.changed;
}

}  // namespace vastrel
