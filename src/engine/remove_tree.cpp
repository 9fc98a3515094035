// SPDX-License-Identifier: GPL-3.0-or-later
#include "engine/remove_tree.h"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <cstdint>
#include <map>
#include <system_error>
#include <utility>
#include <unordered_set>

#include "engine/protected_names.h"
#include "engine/tree_walk.h"
#include "platform/open_folder.h"

namespace vastrel {

namespace {

// Removes a non-folder entry; one that vanished meanwhile needs no removing.
std::error_code unlinkEntry(int parent, const char* name) {
    if (::unlinkat(parent, name, 0) == 0) return {};
    const std::error_code error = lastError();
    return error == std::errc::no_such_file_or_directory ? std::error_code() : error;
}

class RemoveVisitor final : public TreeVisitor {
public:
    RemoveVisitor(std::string itemPath, const platform::EntryStat& item, RemovalProgress* progress,
                  const RemovalRules& rules)
        : itemPath_(std::move(itemPath)),
          item_(item),
          progress_(progress),
          onlyOwnedBy_(rules.onlyOwnedBy),
          readOnly_(rules.readOnly) {}

    bool changesTree() const override { return true; }

    // Before its entries go, in the walk that removes them: no walk of its own to unlock it first.
    void folderOpened(int fd, const platform::EntryStat& self) override {
        if (readOnly_ != ReadOnlyFolders::unlocked || self.owner != ::geteuid() || (self.mode & S_IWUSR)) return;
        if (::fchmod(fd, (self.mode & 07777) | S_IWUSR | S_IXUSR) == 0)
            unlocked_[{self.device, self.inode}] = self.mode;
    }

    bool enterDirectory(int parent, std::string_view parentPath, const std::string& name) override {
        if (Scanner::isProtectedName(name)) {
            keep(parentPath, name, RemovalError::holdsProtected);
            return false;
        }
        // Another user's folder is not entered: nothing of theirs is ours to remove.
        platform::EntryStat st;
        if (onlyOwnedBy_ && platform::statEntry(parent, name.c_str(), st) && othersStay(st, *onlyOwnedBy_)) {
            keep(parentPath, name, RemovalError::holdsOthers);
            return false;
        }
        return true;
    }

    void visitEntry(int parent, std::string_view parentPath, const std::string& name,
                    const platform::EntryStat* known) override {
        if (Scanner::isProtectedName(name)) return keep(parentPath, name, RemovalError::holdsProtected);
        // What a file frees is read only for someone watching, or to tell whose it is in a shared folder.
        platform::EntryStat read;
        if ((progress_ || onlyOwnedBy_) && !known && platform::statEntry(parent, name.c_str(), read)) known = &read;
        if (onlyOwnedBy_ && known && othersStay(*known, *onlyOwnedBy_))
            return keep(parentPath, name, RemovalError::holdsOthers);
        const std::error_code error = unlinkEntry(parent, name.c_str());
        if (!error && progress_ && known) progress_->removed(*known);
        // A file bind-mounted here cannot be unlinked; like a mounted folder, it is not ours.
        platform::EntryStat st;
        if (error == std::errc::device_or_resource_busy && platform::statEntry(parent, name.c_str(), st) &&
            !platform::sameMount(st, item_))
            return keep(parentPath, name, RemovalError::holdsMount);
        note(error);
    }

    void otherMount(int, std::string_view parentPath, const std::string& name) override {
        keep(parentPath, name, RemovalError::holdsMount);
    }

    void leaveDirectory(int parent, std::string_view parentPath, const std::string& name, Listing listing,
                        const platform::EntryStat* self) override {
        // Without its holder the folder cannot be reached safely any more; it stays.
        if (parent < 0) return note(errnoError(ESTALE));
        // Only the folder that was emptied goes: whatever took its name meanwhile is not ours.
        platform::EntryStat now;
        if (!platform::statEntry(parent, name.c_str(), now)) {
            const std::error_code error = lastError();
            return note(error == std::errc::no_such_file_or_directory ? std::error_code() : error);
        }
        if (self ? !now.sameFile(*self) : !now.isDirectory()) return note(RemovalError::changedSinceListed);
        if (::unlinkat(parent, name.c_str(), AT_REMOVEDIR) == 0) {
            if (progress_) progress_->removed(now);
            return;
        }
        const std::error_code error = lastError();
        relock(parent, name, now);
        if (error == std::errc::no_such_file_or_directory) return;
        if (error == std::errc::not_a_directory) return note(RemovalError::changedSinceListed);
        // What was kept on purpose keeps its folders, but only when nothing else is left beside it: an
        // entry that came in meanwhile (a folder renamed during the clean) is a leftover, never excused.
        if ((error == std::errc::directory_not_empty || error == std::errc::file_exists) &&
            listing == Listing::complete && holdsKept(joined(parentPath, name)) &&
            holdsOnlyKept(parent, joined(parentPath, name), name, now))
            return;
        note(error);
    }

    void note(std::error_code error) {
        if (!error_) error_ = error;
    }
    // None, the first failure, or why the item stayed whole on purpose (holdsProtected, holdsMount, holdsOthers).
    std::error_code result() const {
        if (error_ || !holdsKept(itemPath_)) return error_;
        return keptProtected_ ? RemovalError::holdsProtected
               : keptOthers_  ? RemovalError::holdsOthers
                              : RemovalError::holdsMount;
    }

    // Takes in what the removal of a subtree walked by another walker met below `path`.
    void merge(const RemoveVisitor& subtree, std::string_view path) {
        note(subtree.error_);
        keptEntries_.insert(subtree.keptEntries_.begin(), subtree.keptEntries_.end());
        // The folders above the subtree first: marking stops at a folder already marked.
        if (!subtree.holding_.empty()) markHolders(std::string(path));
        holding_.insert(subtree.holding_.begin(), subtree.holding_.end());
        keptProtected_ = keptProtected_ || subtree.keptProtected_;
        keptOthers_ = keptOthers_ || subtree.keptOthers_;
        unlocked_.insert(subtree.unlocked_.begin(), subtree.unlocked_.end());
    }

private:
    static std::string joined(std::string_view folder, std::string_view name) {
        std::string path(folder);
        path += '/';
        path += name;
        return path;
    }

    // Notes the entry `name` of `folder` as kept on purpose, and every folder from `folder` up to the
    // item as holding it.
    void keep(std::string_view folder, const std::string& name, RemovalError why) {
        keptEntries_.insert(joined(folder, name));
        keptProtected_ = keptProtected_ || why == RemovalError::holdsProtected;
        keptOthers_ = keptOthers_ || why == RemovalError::holdsOthers;
        markHolders(std::string(folder));
    }

    void markHolders(std::string path) {
        while (path.size() >= itemPath_.size() && holding_.insert(path).second) {
            const size_t slash = path.rfind('/');
            if (slash == std::string::npos || path.size() == itemPath_.size()) break;
            path.resize(slash);
        }
    }

    bool holdsKept(const std::string& path) const { return holding_.contains(path); }

    // A folder unlocked on the way that stays after all gets its own mode back.
    void relock(int parent, const std::string& name, const platform::EntryStat& now) {
        const auto unlocked = unlocked_.find({now.device, now.inode});
        if (unlocked == unlocked_.end()) return;
        const platform::FileDescriptor folder = platform::openFolder(parent, name, platform::OpenFlags::noLink).fd;
        platform::EntryStat opened;
        if (folder.valid() && platform::statEntry(folder.get(), "", opened) && opened.sameFile(now))
            ::fchmod(folder.get(), unlocked->second & 07777);
    }

    // Whether the folder `name` of `parent` (at `path`, and still `self`) holds nothing but what was kept.
    bool holdsOnlyKept(int parent, const std::string& path, const std::string& name, const platform::EntryStat& self) {
        const platform::FileDescriptor folder = platform::openFolder(parent, name, platform::OpenFlags::noLink).fd;
        platform::EntryStat opened;
        std::vector<platform::DirectoryEntry> entries;
        if (!folder.valid() || !platform::statEntry(folder.get(), "", opened) || !opened.sameFile(self) ||
            !platform::readDirectory(folder.get(), entries))
            return false;
        for (const platform::DirectoryEntry& e : entries) {
            const std::string entry = joined(path, e.name);
            if (!keptEntries_.contains(entry) && !holding_.contains(entry)) return false;
        }
        return true;
    }

    std::string itemPath_;
    platform::EntryStat item_;
    RemovalProgress* progress_;
    std::optional<uid_t> onlyOwnedBy_;
    ReadOnlyFolders readOnly_;
    std::map<std::pair<std::uint64_t, std::uint64_t>, mode_t> unlocked_;  // by device and inode: the mode before
    std::unordered_set<std::string> keptEntries_;  // protected names, mounts and others' entries, by path
    std::unordered_set<std::string> holding_;      // folders holding a kept entry at some depth
    bool keptProtected_ = false;
    bool keptOthers_ = false;
    std::error_code error_;
};

// Each subtree another walker removes gets a visitor of its own, joined into the item's afterwards.
class RemovalSubtrees final : public SubtreeVisitors {
public:
    RemovalSubtrees(RemoveVisitor& item, const platform::EntryStat& itemStat, RemovalProgress* progress,
                    const RemovalRules& rules)
        : item_(item), itemStat_(itemStat), progress_(progress), rules_(rules) {}

    std::unique_ptr<TreeVisitor> forSubtree(std::string_view path) override {
        return std::make_unique<RemoveVisitor>(std::string(path), itemStat_, progress_, rules_);
    }
    void joined(TreeVisitor& subtree, std::string_view path) override {
        item_.merge(static_cast<RemoveVisitor&>(subtree), path);
    }

private:
    RemoveVisitor& item_;
    platform::EntryStat itemStat_;
    RemovalProgress* progress_;
    RemovalRules rules_;
};

}  // namespace

std::error_code removeEntryAt(int parent, std::string_view parentPath, const std::string& name,
                              const platform::EntryStat* expected, WalkPool& walkers, RemovalProgress* progress,
                              const RemovalRules& rules) {
    const std::optional<uid_t>& onlyOwnedBy = rules.onlyOwnedBy;
    if (Scanner::protectedNames().contains(name)) return RemovalError::protectedName;
    platform::EntryStat st, holder;
    if (!platform::statEntry(parent, name.c_str(), st)) return lastError();
    if (expected && !st.sameFile(*expected)) return RemovalError::changedSinceListed;
    if (onlyOwnedBy && othersStay(st, *onlyOwnedBy)) return RemovalError::holdsOthers;
    if (!platform::statEntry(parent, "", holder)) return lastError();
    if (!platform::sameMount(st, holder)) return errnoError(EXDEV);
    if (!st.isDirectory()) {
        if (::unlinkat(parent, name.c_str(), 0) != 0) return lastError();
        if (progress) progress->removed(st);
        return {};
    }

    platform::OpenedFolder reached = platform::openFolder(parent, name, platform::OpenFlags::noLink);
    platform::FileDescriptor folder = std::move(reached.fd);
    platform::EntryStat opened;
    if (!folder.valid()) {
        // Swapped for a link or a file.
        if (reached.error == std::errc::too_many_symbolic_link_levels || reached.error == std::errc::not_a_directory)
            return RemovalError::changedSinceListed;
        if (::unlinkat(parent, name.c_str(), AT_REMOVEDIR) != 0) return reached.error;
        if (progress) progress->removed(st);
        return {};
    }
    if (!platform::statEntry(folder.get(), "", opened)) return lastError();
    if (!opened.sameFile(st) || !platform::sameMount(opened, holder)) return RemovalError::changedSinceListed;
    std::string path(parentPath == "/" ? "" : parentPath);
    path += '/';
    path += name;
    RemoveVisitor visitor(path, opened, progress, rules);
    RemovalSubtrees subtrees(visitor, opened, progress, rules);
    if (const std::error_code walkError = walkTreePassingSubtrees(std::move(folder), path, visitor, subtrees, walkers))
        return walkError;
    visitor.leaveDirectory(parent, parentPath == "/" ? "" : parentPath, name, Listing::complete, &opened);
    return visitor.result();
}

}  // namespace vastrel
