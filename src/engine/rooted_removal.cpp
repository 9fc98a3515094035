// SPDX-License-Identifier: GPL-3.0-or-later
#include "engine/rooted_removal.h"

#include <fcntl.h>

#include <algorithm>
#include <cerrno>
#include <unordered_set>

#include "engine/errors.h"
#include "engine/protected_names.h"
#include "engine/remove_tree.h"
#include "engine/tree_walk.h"
#include "platform/open_folder.h"
#include "platform/path.h"

namespace vastrel {

namespace fs = std::filesystem;

namespace {

constexpr platform::OpenFlags kBelowRoot =
    platform::OpenFlags::beneath | platform::OpenFlags::noLink | platform::OpenFlags::waitWhenBusy;

std::string lastComponent(const std::string& path) {
    const std::string name = fs::path(path).filename().string();
    return name.empty() ? path : name;
}

}  // namespace

RootedRemoval::RootedRemoval(const std::vector<fs::path>& roots, const Anchors& anchors, const fs::path& base)
    : anchors_(&anchors), base_(base), paths_(roots) {
    openRoots();
}

RootedRemoval::RootedRemoval(const std::vector<fs::path>& roots, const fs::path& base)
    : own_(std::make_unique<Anchors>()), anchors_(own_.get()), base_(base), paths_(roots) {
    openRoots();
}

void RootedRemoval::openRoots() {
    roots_.clear();
    roots_.reserve(paths_.size());  // holders point at their root
    for (size_t i = 0; i < paths_.size(); ++i) {
        Reached reached = anchors_->open(paths_[i], base_);
        roots_.push_back({paths_[i], std::move(reached.fd), reached.self, std::move(reached.link), reached.error});
    }
}

std::vector<LinkedLocation> RootedRemoval::notFollowed() const {
    std::vector<LinkedLocation> linked;
    for (const Root& root : roots_)
        if (root.link && std::find(linked.begin(), linked.end(), *root.link) == linked.end())
            linked.push_back(*root.link);
    return linked;
}

void RootedRemoval::reopenRoots() {
    holders_.clear();
    openHolders_ = 0;
    openRoots();
}

void RootedRemoval::confirmRoots() {
    for (Root& root : roots_) {
        if (!root.fd.valid()) continue;
        // Its name in its holder, not followed: the holder is reached as the root was, so no link on the
        // way passes. An anchor, or "/", has no holder below an anchor: it is reached again itself.
        const fs::path path(root.path);
        const bool anchor = path == path.root_path() || (!base_.empty() && NormalPath(base_).text() == root.path);
        bool same = false;
        if (anchor) {
            same = anchors_->open(root.path, base_).self.sameFile(root.self);
        } else {
            const Reached holder = anchors_->open(path.parent_path(), base_);
            platform::EntryStat now;
            same = holder.fd.valid() && platform::statEntry(holder.fd.get(), path.filename().c_str(), now) &&
                   now.sameFile(root.self);
        }
        if (!same) root.fd.reset();
    }
}

std::shared_ptr<RootedRemoval::Holder> RootedRemoval::holderOf(const Root& root, const std::string& relative) {
    std::shared_ptr<Holder>& holder = holders_[{&root, relative}];
    if (holder) return holder;
    holder = std::make_shared<Holder>();
    holder->root = &root;
    holder->relative = relative;
    if (relative.empty()) {
        holder->self = root.self;
        return holder;
    }
    platform::OpenedFolder opened = platform::openFolder(root.fd.get(), relative, kBelowRoot);
    holder->fd = std::move(opened.fd);
    if (!holder->fd.valid() || !platform::statEntry(holder->fd.get(), "", holder->self)) {
        holder->error = opened.error ? opened.error : lastError();
        holder->fd.reset();
        // A holder missed for want of descriptors leaves the list short, and the caller must hear of it.
        if (platform::isResourceError(holder->error)) reportShortfall();
    } else if (++openHolders_ > keepOpen_) {
        holder->fd.reset();
    }
    return holder;
}

int RootedRemoval::holderFd(const Holder& holder, platform::FileDescriptor& reopened, std::error_code& error) const {
    error = holder.error;
    // A root given up since (confirmRoots), or a holder that is another folder now.
    if (!error && !holder.root->fd.valid()) error = RemovalError::changedSinceListed;
    if (error) return -1;
    if (holder.relative.empty()) return holder.root->fd.get();
    if (holder.fd.valid()) return holder.fd.get();
    platform::OpenedFolder opened = platform::openFolder(holder.root->fd.get(), holder.relative, kBelowRoot);
    reopened = std::move(opened.fd);
    platform::EntryStat now;
    if (!reopened.valid()) {
        error = opened.error;
        return -1;
    }
    if (!platform::statEntry(reopened.get(), "", now) || !now.sameFile(holder.self)) {
        error = RemovalError::changedSinceListed;
        return -1;
    }
    return reopened.get();
}

RootedRemoval::Planned RootedRemoval::plan(const fs::path& item) {
    Planned p;
    p.path = NormalPath(item).text();
    const std::optional<Placement> placed = paths_.place(p.path);
    p.name = placed ? placed->name() : lastComponent(p.path);
    if (!placed || p.name == "..") {
        p.error = RemovalError::outsideRoots;
        return p;
    }
    const Root& root = roots_[placed->root];
    if (!root.fd.valid()) {
        p.error = root.link ? errnoError(ELOOP) : RemovalError::changedSinceListed;
        return p;
    }
    p.holder = holderOf(root, placed->holder());
    platform::FileDescriptor reopened;
    const int fd = holderFd(*p.holder, reopened, p.error);
    if (fd >= 0 && !platform::statEntry(fd, p.name.c_str(), p.seen)) p.error = lastError();
    if (p.error == errnoError(ESTALE)) p.error = RemovalError::changedSinceListed;
    if (platform::isResourceError(p.error)) reportShortfall();
    return p;
}

std::vector<RootedRemoval::Planned> RootedRemoval::admit(const std::vector<fs::path>& found) {
    std::vector<Planned> admitted;
    std::unordered_set<std::string> listed;
    for (const fs::path& item : found) {
        Planned p = plan(item);
        if (p.error || !listed.insert(p.path).second) continue;
        // Nothing in or below a protected library is a target, however the finder came to it.
        bool excluded = false;
        for (const fs::path& component : fs::path(p.holder->relative) / p.name)
            excluded = excluded || Scanner::protectedNames().contains(component.native());
        if (excluded) continue;
        // A mount point is not ours to empty.
        if (anchors_->mounts().otherMount(p.seen, p.holder->self, p.path)) continue;
        admitted.push_back(std::move(p));
    }
    return admitted;
}

std::error_code RootedRemoval::execute(const Planned& p) const {
    if (p.error) return p.error;
    platform::FileDescriptor reopened;
    std::error_code error;
    const int holder = holderFd(*p.holder, reopened, error);
    if (holder < 0) return error == errnoError(ESTALE) ? RemovalError::changedSinceListed : error;
    const std::string holderPath = joinedPath(p.holder->root->path, p.holder->relative);
    return removeEntryAt(holder, holderPath, p.name, &p.seen, WalkPool::shared(), progress_, rules_);
}

std::error_code RootedRemoval::remove(const fs::path& item) { return execute(plan(item)); }

CleanOutcome RootedRemoval::removeAll(const std::vector<fs::path>& items,
                                      const std::function<void(const fs::path&)>& beforeEach) {
    // Every item's identity is taken before the first removal, so that what a long clean meets
    // later is checked against what was there when it began.
    std::vector<Planned> planned;
    planned.reserve(items.size());
    for (const fs::path& item : items) planned.push_back(plan(item));
    return removeAll(planned, beforeEach);
}

CleanOutcome RootedRemoval::removeAll(const std::vector<Planned>& planned,
                                      const std::function<void(const fs::path&)>& beforeEach) const {
    CleanOutcome outcome;
    for (const Planned& p : planned) {
        if (beforeEach) beforeEach(p.path);
        if (const std::error_code error = execute(p); keptOnPurpose(error)) {
            outcome.kept.push_back({p.path, removalReason(error)});
        } else if (error) {
            outcome.failed.push_back(lastComponent(p.path));
            outcome.failures.push_back({p.path, removalReason(error)});
        } else {
            outcome.deleted += 1;
        }
    }
    outcome.notFollowed = notFollowed();
    return outcome;
}

}  // namespace vastrel
