#include "engine/tree_walk.h"

#include <vector>

namespace vastrel {

namespace {

// Descriptors held open along the current branch; deeper branches close the ones nearest the root
// and reopen them through ".." on the way back up.
constexpr size_t kMaxOpenFolders = 48;

struct Frame {
    platform::FileDescriptor fd;
    dev_t device = 0;
    ino_t inode = 0;
    bool identified = false;
    std::vector<std::string> subfolders;
    size_t next = 0;
    size_t pathLength = 0;
    bool complete = true;
};

void listFrame(Frame& frame, std::string_view path, TreeVisitor& visitor) {
    std::vector<platform::DirectoryEntry> entries;
    frame.complete = platform::readDirectory(frame.fd.get(), entries);
    const int fd = frame.fd.get();
    for (platform::DirectoryEntry& e : entries) {
        struct stat st;
        const struct stat* known = nullptr;
        bool folder = e.type == platform::EntryType::directory;
        if (e.type == platform::EntryType::unknown) {
            if (!platform::statAt(fd, e.name.c_str(), st)) continue;  // vanished
            known = &st;
            folder = S_ISDIR(st.st_mode);
        }
        if (folder) {
            if (visitor.enterDirectory(fd, path, e.name)) frame.subfolders.push_back(std::move(e.name));
        } else {
            visitor.visitEntry(fd, path, e.name, known);
        }
    }
}

// Reopens a frame whose descriptor was closed, through ".." of its child, and checks that it is
// still the same folder; a folder moved meanwhile is abandoned rather than walked in the wrong place.
bool reopen(Frame& frame, int child) {
    platform::FileDescriptor fd = platform::openDirectoryAt(child, "..");
    struct stat st;
    if (!frame.identified || !fd.valid() || ::fstat(fd.get(), &st) != 0 || st.st_dev != frame.device ||
        st.st_ino != frame.inode)
        return false;
    frame.fd = std::move(fd);
    return true;
}

}  // namespace

void walkTree(platform::FileDescriptor root, std::string rootPath, TreeVisitor& visitor) {
    if (rootPath == "/") rootPath.clear();  // children are then "/name", not "//name"
    std::string path = std::move(rootPath);
    std::vector<Frame> stack;
    stack.emplace_back().fd = std::move(root);
    stack.back().pathLength = path.size();
    listFrame(stack.back(), path, visitor);
    size_t firstOpen = 0;

    while (!stack.empty()) {
        const size_t top = stack.size() - 1;
        Frame& frame = stack[top];
        if (frame.fd.valid() && frame.next < frame.subfolders.size()) {
            const std::string& name = frame.subfolders[frame.next++];
            platform::FileDescriptor child = platform::openDirectoryAt(frame.fd.get(), name.c_str());
            if (!child.valid()) {
                visitor.leaveDirectory(frame.fd.get(), name, false);
                continue;
            }
            path.resize(frame.pathLength);
            path += '/';
            path += name;
            stack.emplace_back().fd = std::move(child);
            stack.back().pathLength = path.size();
            if (stack.size() - firstOpen > kMaxOpenFolders) {
                Frame& oldest = stack[firstOpen++];
                struct stat st {};
                oldest.identified = ::fstat(oldest.fd.get(), &st) == 0;
                oldest.device = st.st_dev;
                oldest.inode = st.st_ino;
                oldest.fd.reset();
            }
            path.resize(stack.back().pathLength);
            listFrame(stack.back(), path, visitor);
            continue;
        }

        // This folder is done (or abandoned): return to its parent.
        Frame done = std::move(frame);
        stack.pop_back();
        if (stack.empty()) break;
        Frame& parent = stack.back();
        std::string name = std::move(parent.subfolders[parent.next - 1]);
        if (top - 1 < firstOpen) {
            firstOpen = top - 1;
            if (!done.fd.valid() || !reopen(parent, done.fd.get())) {
                parent.subfolders.clear();
                parent.next = 0;
                parent.complete = false;
            }
        }
        done.fd.reset();
        visitor.leaveDirectory(parent.fd.get(), name, done.complete);
    }
}

}  // namespace vastrel
