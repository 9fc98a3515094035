// SPDX-License-Identifier: GPL-3.0-or-later
#include "engine/tree_walk.h"

#include "engine/walk.h"

#include <fcntl.h>
#include <sys/resource.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <condition_variable>
#include <exception>
#include <memory>
#include <mutex>
#include <optional>
#include <thread>
#include <unordered_set>
#include <vector>

#include "engine/errors.h"
#include "platform/open_folder.h"

namespace vastrel {

using platform::OpenFlags;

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

}  // namespace

namespace walking {

// Entries are visited straight from each chunk of the listing, so a huge folder needs no more
// memory than its subfolders' names; only those are kept, to be walked after the folder's files.
// A visitor that removes what it visits gets the whole listing first instead, so that what the
// listing says a subfolder was predates every removal in its holder.
void Walk::list(Frame& frame) {
    path_.resize(frame.pathLength);
    visitor_.folderOpened(frame.fd.get(), frame.self);
    visitor_.folderListed(path_, frame.self);
    visitor_.enterFolder(path_);
    platform::ListingChunks chunks(frame.fd.get());
    std::error_code failure;  // why the listing ended early, read as it ended
    if (visitor_.changesTree()) {
        std::vector<platform::DirectoryEntry> all;
        while (chunks.next())
            for (const platform::ListedEntry& e : chunks.entries()) all.push_back({std::string(e.name), e.type, e.inode});
        failure = lastError();
        visitListed(frame, all);
    } else {
        while (chunks.next())
            if (!(handover_ && handover_->wanted() && handOverFiles(frame, chunks.entries())))
                visitListed(frame, chunks.entries());
        failure = lastError();
    }
    frame.listing = chunks.failed() ? Listing::incomplete : Listing::complete;
    if (chunks.failed() && platform::isResourceError(failure)) error_ = failure;
}

// A chunk of a large folder's listing: its files go to a walker with nothing to do, so that one
// huge folder keeps every walker busy. Folders, and entries of unknown type, stay with this walk.
bool Walk::handOverFiles(Frame& frame, const std::vector<platform::ListedEntry>& entries) {
    constexpr size_t kWorthHandingOver = 64;
    std::vector<std::string> files;
    for (const platform::ListedEntry& e : entries)
        if (e.type == platform::EntryType::other) files.emplace_back(e.name);
    if (files.size() < kWorthHandingOver || !handover_->giveFiles(frame.fd.get(), path_, files)) return false;
    std::vector<platform::ListedEntry> rest;
    for (const platform::ListedEntry& e : entries)
        if (e.type != platform::EntryType::other) rest.push_back(e);
    visitListed(frame, rest);
    return true;
}

template <class Entries>
void Walk::visitListed(Frame& frame, const Entries& entries) {
    const int fd = frame.fd.get();
    // The sample is taken before these entries are visited, and so before any of them is removed.
    for (size_t i = 0; !inodesAgree_ && i < entries.size(); ++i)
        if (entries[i].type == platform::EntryType::directory)
            listingInodesAgree(fd, entries[i].name.data(), entries[i].inode);
    std::string& name = name_;
    for (const auto& e : entries) {
        name.assign(e.name);
        platform::EntryStat st;
        const platform::EntryStat* known = nullptr;
        bool folder = e.type == platform::EntryType::directory;
        if (e.type == platform::EntryType::unknown) {
            if (!platform::statEntry(fd, name.c_str(), st)) continue;  // vanished
            known = &st;
            folder = st.isDirectory();
        }
        if (folder) {
            if (!visitor_.enterDirectory(fd, path_, name)) continue;
            frame.listedInodes.push_back(e.inode);
            frame.subfolders.push_back(name);
        } else {
            visitor_.visitEntry(fd, path_, name, known);
        }
    }
}

// Some file systems (overlays of several disks) list other inode numbers than they report for the
// entry itself; there a listing cannot vouch for a folder. One sample, taken with the first listing
// that holds a folder, tells.
bool Walk::listingInodesAgree(int parent, const char* name, ino_t listed) {
    if (!inodesAgree_) {
        platform::EntryStat now;
        inodesAgree_ = !platform::statEntry(parent, name, now) || now.inode == listed;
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
        platform::OpenedFolder fd = platform::openFolder(parent, name, OpenFlags::noLink);
        if (fd.valid() || !platform::isResourceError(fd.error)) return std::move(fd.fd);
        if (closeOldest()) continue;
        fd = platform::openFolder(parent, name, OpenFlags::noLink | OpenFlags::waitWhenBusy);
        if (!fd.valid() && platform::isResourceError(fd.error)) error_ = fd.error;
        return std::move(fd.fd);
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

// Whether the opened subfolder `child` may be walked: it must be the folder that was listed, on
// the tree's own mount. Otherwise the visitor hears why it is not.
bool Walk::admit(int parent, std::string_view parentPath, const std::string& name, ino_t listed,
                 const platform::FileDescriptor& child, platform::EntryStat& st) {
    if (!child.valid() || !platform::statEntry(child.get(), "", st)) {
        if (!error_) visitor_.leaveDirectory(parent, parentPath, name, Listing::incomplete, nullptr);
        return false;
    }
    if (mounts_.otherMount(st, stack_.front().self, parentPath, name)) {
        visitor_.otherMount(parent, parentPath, name);
        return false;
    }
    // Another folder put in its place since the listing is not walked: it may lie anywhere.
    if (st.inode != listed && listingInodesAgree(parent, name.c_str(), listed)) {
        platform::EntryStat asListed = st;  // the folder that was listed, which is not there any more
        asListed.inode = listed;
        visitor_.leaveDirectory(parent, parentPath, name, Listing::incomplete, &asListed);
        return false;
    }
    return true;
}

// Gives a walker with nothing to do the unwalked subfolder nearest the root, where the most work
// is likely to lie. The top folder keeps one for this walker, so a long chain is never passed to
// and fro.
void Walk::handOver() {
    for (size_t i = firstOpen_; i < stack_.size(); ++i) {
        Frame& frame = stack_[i];
        const size_t keep = i + 1 == stack_.size() ? 1 : 0;
        if (!frame.fd.valid() || frame.subfolders.size() - frame.next <= keep) continue;
        std::string name = std::move(frame.subfolders.back());
        const ino_t listed = frame.listedInodes.back();
        frame.subfolders.pop_back();
        frame.listedInodes.pop_back();
        const std::string_view parentPath(path_.data(), frame.pathLength);
        platform::OpenedFolder opened = platform::openFolder(frame.fd.get(), name, OpenFlags::noLink);
        platform::FileDescriptor child = std::move(opened.fd);
        if (!child.valid() && platform::isResourceError(opened.error)) {
            // No descriptor to spare: this walker walks it itself.
            frame.subfolders.push_back(std::move(name));
            frame.listedInodes.push_back(listed);
            return;
        }
        platform::EntryStat st;
        if (!admit(frame.fd.get(), parentPath, name, listed, child, st)) return;
        std::string path(parentPath);
        path += '/';
        path += name;
        if (auto walk = handover_->give(std::move(child), st, std::move(path)))
            frame.passed.push_back({std::move(name), st, std::move(walk)});
        return;
    }
}

bool Walk::descend(Frame& frame) {
    if (handover_ && handover_->wanted()) handOver();
    if (!frame.fd.valid() || frame.next >= frame.subfolders.size()) return false;
    const ino_t listed = frame.listedInodes[frame.next];
    const std::string& name = frame.subfolders[frame.next++];
    const int parent = frame.fd.get();
    path_.resize(frame.pathLength);
    platform::FileDescriptor child = openChild(parent, name.c_str());
    platform::EntryStat st;
    if (!admit(parent, path_, name, listed, child, st)) return true;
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

// The subfolders of `frame` that other walkers walked are left once those walks ended, before the
// frame itself is.
void Walk::leavePassed(Frame& frame) {
    path_.resize(frame.pathLength);
    for (Passed& passed : frame.passed) {
        handover_->join(*passed.walk);
        if (passed.walk->error && !error_) error_ = passed.walk->error;
        visitor_.leaveDirectory(frame.fd.valid() ? frame.fd.get() : -1, path_, passed.name, passed.walk->listing,
                                &passed.self);
    }
    frame.passed.clear();
}

// This folder is done (or abandoned): return to its parent.
void Walk::ascend(size_t top) {
    leavePassed(stack_[top]);
    Frame done = std::move(stack_[top]);
    stack_.pop_back();
    if (stack_.empty()) {
        rootListing_ = done.listing;
        return;
    }
    Frame& parent = stack_.back();
    std::string name = std::move(parent.subfolders[parent.next - 1]);
    if (top - 1 < firstOpen_) {
        firstOpen_ = top - 1;
        if (!done.fd.valid() || !reopen(parent, done.fd.get())) {
            parent.subfolders.clear();
            parent.listedInodes.clear();
            parent.next = 0;
            parent.listing = Listing::incomplete;
        }
    }
    done.fd.reset();
    path_.resize(parent.pathLength);
    visitor_.leaveDirectory(parent.fd.get(), path_, name, done.listing, &done.self);
}

std::error_code Walk::run(platform::FileDescriptor root) {
    platform::EntryStat self;
    if (!platform::statEntry(root.get(), "", self)) return onlyResourceError(lastError());
    return runOpened(std::move(root), self);
}

std::error_code Walk::runOpened(platform::FileDescriptor folder, const platform::EntryStat& self) {
    const DescriptorShare counted;
    usable_ = usableDescriptors();
    Frame& first = stack_.emplace_back();
    first.fd = std::move(folder);
    first.self = self;
    first.pathLength = path_.size();
    list(first);
    while (!stack_.empty() && !error_ && !(handover_ && handover_->cancelled())) {
        const size_t top = stack_.size() - 1;
        if (!descend(stack_[top])) ascend(top);
    }
    return error_;
}

}  // namespace walking

namespace {
thread_local UnreadableWatch* innermostWatch = nullptr;
}

DescriptorShare::DescriptorShare() { walksRunning.fetch_add(1, std::memory_order_relaxed); }
DescriptorShare::~DescriptorShare() { walksRunning.fetch_sub(1, std::memory_order_relaxed); }

void reportShortfall() { platform::noteDescriptorShortfall(); }

ShortfallWatch::ShortfallWatch() : before_(platform::descriptorShortfalls()) {}

bool ShortfallWatch::seen() const { return platform::descriptorShortfalls() != before_; }

UnreadableWatch::UnreadableWatch() : outer_(innermostWatch) { innermostWatch = this; }
UnreadableWatch::~UnreadableWatch() { innermostWatch = outer_; }

void reportUnreadable(const std::string& folder) {
    for (UnreadableWatch* w = innermostWatch; w != nullptr; w = w->outer_) w->folders_.push_back(folder);
}

std::error_code walkTree(platform::FileDescriptor root, std::string rootPath, TreeVisitor& visitor) {
    if (rootPath == "/") rootPath.clear();  // children are then "/name", not "//name"
    return walking::Walk(visitor, std::move(rootPath)).run(std::move(root));
}

}  // namespace vastrel
