#include "engine/remove_tree.h"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>

#include "engine/tree_walk.h"

namespace vastrel {

namespace {

// Removes a non-folder entry; one that vanished meanwhile needs no removing.
int unlinkEntry(int parent, const char* name) {
    if (::unlinkat(parent, name, 0) == 0 || errno == ENOENT) return 0;
    return errno;
}

// Removes an emptied folder, or what took its place since it was listed.
int removeFolder(int parent, const char* name) {
    if (::unlinkat(parent, name, AT_REMOVEDIR) == 0 || errno == ENOENT) return 0;
    if (errno == ENOTDIR) return unlinkEntry(parent, name);
    return errno;
}

class RemoveVisitor final : public TreeVisitor {
public:
    explicit RemoveVisitor(dev_t device) : device_(device) {}

    bool enterDirectory(int parent, std::string_view, const std::string& name) override {
        struct stat st;
        if (!platform::statAt(parent, name.c_str(), st)) return false;  // already gone
        if (!S_ISDIR(st.st_mode)) {
            note(unlinkEntry(parent, name.c_str()));
            return false;
        }
        if (st.st_dev != device_) {
            note(EXDEV);  // a mount point: its file system is not ours to empty
            return false;
        }
        return true;
    }

    void visitEntry(int parent, std::string_view, const std::string& name, const struct stat*) override {
        note(unlinkEntry(parent, name.c_str()));
    }

    void leaveDirectory(int parent, const std::string& name, bool) override {
        // Without its holder the folder cannot be reached safely any more; it stays.
        note(parent < 0 ? ESTALE : removeFolder(parent, name.c_str()));
    }

    void note(int error) {
        if (error_ == 0) error_ = error;
    }
    int error() const { return error_; }

private:
    dev_t device_;
    int error_ = 0;
};

}  // namespace

int removeEntryAt(int parent, std::string_view parentPath, const std::string& name) {
    struct stat st, holder;
    if (!platform::statAt(parent, name.c_str(), st)) return errno;
    if (!S_ISDIR(st.st_mode)) return ::unlinkat(parent, name.c_str(), 0) == 0 ? 0 : errno;
    if (::fstat(parent, &holder) != 0) return errno;
    if (st.st_dev != holder.st_dev) return EXDEV;

    platform::FileDescriptor folder = platform::openDirectoryAt(parent, name.c_str());
    if (!folder.valid()) {
        if (errno == ELOOP || errno == ENOTDIR) return unlinkEntry(parent, name.c_str());  // swapped for a link
        const int openError = errno;
        return ::unlinkat(parent, name.c_str(), AT_REMOVEDIR) == 0 ? 0 : openError;
    }
    RemoveVisitor visitor(st.st_dev);
    std::string path(parentPath);
    path += '/';
    path += name;
    walkTree(std::move(folder), std::move(path), visitor);
    visitor.leaveDirectory(parent, name, true);
    return visitor.error();
}

}  // namespace vastrel
