#include "engine/tree_walk.h"

#include <fcntl.h>
#include <sys/resource.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <optional>
#include <thread>
#include <unordered_set>
#include <vector>

#include "platform/mount_table.h"

namespace vastrel {

namespace {

// Descriptors one walk may hold open along its branch; deeper branches close the ones nearest the
// root and reopen them through ".." on the way back up. Walks at the same time share what the
// process may open, keeping some back for everything else.
constexpr size_t kMaxOpenFolders = 48;
constexpr rlim_t kReservedDescriptors = 16;
std::atomic<int> walksRunning{0};

// What the process may open for walks, read once per walk.
rlim_t usableDescriptors() {
    rlimit limit{};
    if (::getrlimit(RLIMIT_NOFILE, &limit) != 0 || limit.rlim_cur == RLIM_INFINITY) return RLIM_INFINITY;
    return limit.rlim_cur > kReservedDescriptors ? limit.rlim_cur - kReservedDescriptors : 0;
}

// This walk's share now: walks that start later shrink the share of those already running.
size_t openFolderShare(rlim_t usable) {
    if (usable == RLIM_INFINITY) return kMaxOpenFolders;
    const auto walks = rlim_t(std::max(1, walksRunning.load(std::memory_order_relaxed)));
    return std::clamp<size_t>(size_t(usable / walks), 2, kMaxOpenFolders);
}

// When every descriptor is taken, other walks may give some back shortly.
constexpr int kDescriptorRetries = 1000;
constexpr auto kDescriptorPause = std::chrono::milliseconds(2);

struct Frame {
    platform::FileDescriptor fd;
    platform::EntryStat self;
    std::vector<std::string> subfolders;
    std::vector<ino_t> listedInodes;  // beside subfolders: what the listing said each one was
    size_t next = 0;
    size_t pathLength = 0;
    bool complete = true;
};

class Walk {
public:
    Walk(TreeVisitor& visitor, std::string path) : visitor_(visitor), path_(std::move(path)) {}

    int run(platform::FileDescriptor root);

private:
    void list(Frame& frame);
    bool descend(Frame& frame);
    void ascend(size_t top);
    platform::FileDescriptor openChild(int parent, const char* name);
    bool reopen(Frame& frame, int child);
    bool closeOldest();
    bool mountedWithoutId(const platform::EntryStat& st, const std::string& name);
    bool listingInodesAgree(int parent, const std::string& name, ino_t listed);

    TreeVisitor& visitor_;
    std::string path_;
    std::vector<Frame> stack_;
    size_t firstOpen_ = 0;
    rlim_t usable_ = RLIM_INFINITY;
    std::optional<std::unordered_set<std::string>> mountPoints_;  // read once, where statx gives no mount id
    std::optional<bool> inodesAgree_;
    int error_ = 0;
};

void Walk::list(Frame& frame) {
    std::vector<platform::DirectoryEntry> entries;
    frame.complete = platform::readDirectory(frame.fd.get(), entries);
    if (!frame.complete && platform::isResourceError(errno)) error_ = errno;
    const int fd = frame.fd.get();
    path_.resize(frame.pathLength);
    // The sample is taken before this listing's entries are visited, and so before anything is removed.
    for (size_t i = 0; !inodesAgree_ && i < entries.size(); ++i)
        if (entries[i].type == platform::EntryType::directory)
            listingInodesAgree(fd, entries[i].name, entries[i].inode);
    for (platform::DirectoryEntry& e : entries) {
        platform::EntryStat st;
        const platform::EntryStat* known = nullptr;
        bool folder = e.type == platform::EntryType::directory;
        if (e.type == platform::EntryType::unknown) {
            if (!platform::statEntry(fd, e.name.c_str(), st)) continue;  // vanished
            known = &st;
            folder = st.isDirectory();
        }
        if (folder) {
            if (!visitor_.enterDirectory(fd, path_, e.name)) continue;
            frame.listedInodes.push_back(e.inode);
            frame.subfolders.push_back(std::move(e.name));
        } else {
            visitor_.visitEntry(fd, path_, e.name, known);
        }
    }
}

// Without mount ids a bind mount of the same file system shows only in the mount table.
bool Walk::mountedWithoutId(const platform::EntryStat& st, const std::string& name) {
    if (st.hasMount) return false;
    if (!mountPoints_) mountPoints_ = platform::mountPoints();
    return mountPoints_->contains(path_ + "/" + name);
}

// Some file systems (overlays of several disks) list other inode numbers than they report for the
// entry itself; there a listing cannot vouch for a folder. One sample, taken with the first listing
// that holds a folder, tells.
bool Walk::listingInodesAgree(int parent, const std::string& name, ino_t listed) {
    if (!inodesAgree_) {
        platform::EntryStat now;
        inodesAgree_ = !platform::statEntry(parent, name.c_str(), now) || now.inode == listed;
    }
    return *inodesAgree_;
}

bool Walk::closeOldest() {
    if (stack_.size() - firstOpen_ <= 1) return false;
    stack_[firstOpen_++].fd.reset();
    return true;
}

// Out of descriptors, the walk first gives up its own oldest ones, then waits for other walks.
platform::FileDescriptor Walk::openChild(int parent, const char* name) {
    for (;;) {
        platform::FileDescriptor fd = platform::openDirectoryAt(parent, name);
        if (fd.valid() || !platform::isResourceError(errno)) return fd;
        if (closeOldest()) continue;
        fd = openFolderWaiting(parent, name);
        if (!fd.valid() && platform::isResourceError(errno)) error_ = errno;
        return fd;
    }
}

// Reopens a frame whose descriptor was closed, through ".." of its child, and checks that it is
// still the same folder; a folder moved meanwhile is abandoned rather than walked in the wrong place.
bool Walk::reopen(Frame& frame, int child) {
    platform::FileDescriptor fd = openChild(child, "..");
    platform::EntryStat st;
    if (!fd.valid() || !platform::statEntry(fd.get(), "", st) || !st.sameFile(frame.self)) return false;
    frame.fd = std::move(fd);
    return true;
}

bool Walk::descend(Frame& frame) {
    if (!frame.fd.valid() || frame.next >= frame.subfolders.size()) return false;
    const ino_t listed = frame.listedInodes[frame.next];
    const std::string& name = frame.subfolders[frame.next++];
    const int parent = frame.fd.get();
    path_.resize(frame.pathLength);
    platform::FileDescriptor child = openChild(parent, name.c_str());
    platform::EntryStat st;
    if (!child.valid() || !platform::statEntry(child.get(), "", st)) {
        if (error_ == 0) visitor_.leaveDirectory(parent, path_, name, false, nullptr);
        return true;
    }
    if (!platform::sameMount(st, stack_.front().self) || mountedWithoutId(st, name)) {
        visitor_.otherMount(parent, path_, name);
        return true;
    }
    // Another folder put in its place since the listing is not walked: it may lie anywhere.
    if (st.inode != listed && listingInodesAgree(parent, name, listed)) {
        platform::EntryStat asListed = st;  // the folder that was listed, which is not there any more
        asListed.inode = listed;
        visitor_.leaveDirectory(parent, path_, name, false, &asListed);
        return true;
    }
    path_ += '/';
    path_ += name;
    Frame& pushed = stack_.emplace_back();
    pushed.fd = std::move(child);
    pushed.self = st;
    pushed.pathLength = path_.size();
    while (stack_.size() - firstOpen_ > openFolderShare(usable_) && closeOldest()) {
    }
    list(stack_.back());
    return true;
}

// This folder is done (or abandoned): return to its parent.
void Walk::ascend(size_t top) {
    Frame done = std::move(stack_[top]);
    stack_.pop_back();
    if (stack_.empty()) return;
    Frame& parent = stack_.back();
    std::string name = std::move(parent.subfolders[parent.next - 1]);
    if (top - 1 < firstOpen_) {
        firstOpen_ = top - 1;
        if (!done.fd.valid() || !reopen(parent, done.fd.get())) {
            parent.subfolders.clear();
            parent.next = 0;
            parent.complete = false;
        }
    }
    done.fd.reset();
    path_.resize(parent.pathLength);
    visitor_.leaveDirectory(parent.fd.get(), path_, name, done.complete, &done.self);
}

int Walk::run(platform::FileDescriptor root) {
    const DescriptorShare counted;
    usable_ = usableDescriptors();
    Frame& first = stack_.emplace_back();
    first.fd = std::move(root);
    if (!platform::statEntry(first.fd.get(), "", first.self)) return platform::isResourceError(errno) ? errno : 0;
    first.pathLength = path_.size();
    list(first);
    while (!stack_.empty() && error_ == 0) {
        const size_t top = stack_.size() - 1;
        if (!descend(stack_[top])) ascend(top);
    }
    return error_;
}

}  // namespace

namespace {
thread_local int shortfalls = 0;
}

DescriptorShare::DescriptorShare() { walksRunning.fetch_add(1, std::memory_order_relaxed); }
DescriptorShare::~DescriptorShare() { walksRunning.fetch_sub(1, std::memory_order_relaxed); }

platform::FileDescriptor openFolderWaiting(int parent, const char* name, bool followLink) {
    for (int attempt = 0;; ++attempt) {
        platform::FileDescriptor fd =
            followLink
                ? platform::FileDescriptor(::openat(parent, name, O_RDONLY | O_DIRECTORY | O_CLOEXEC | O_NONBLOCK))
                : platform::openDirectoryAt(parent, name);
        if (fd.valid() || !platform::isResourceError(errno)) return fd;
        if (errno == ENOMEM || attempt == kDescriptorRetries) {
            const int error = errno;
            ++shortfalls;
            errno = error;
            return fd;
        }
        std::this_thread::sleep_for(kDescriptorPause);
    }
}

void reportShortfall() { ++shortfalls; }

ShortfallWatch::ShortfallWatch() : before_(shortfalls) {}

bool ShortfallWatch::seen() const { return shortfalls != before_; }

int walkTree(platform::FileDescriptor root, std::string rootPath, TreeVisitor& visitor) {
    if (rootPath == "/") rootPath.clear();  // children are then "/name", not "//name"
    return Walk(visitor, std::move(rootPath)).run(std::move(root));
}

}  // namespace vastrel
