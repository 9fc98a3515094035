// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <sys/stat.h>

#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <system_error>
#include <vector>

#include "engine/walk_pool.h"
#include "platform/directory.h"

namespace vastrel {

// Whether a folder was opened and listed in full.
enum class Listing : bool { incomplete, complete };

// Receives the entries of a walk. `parent` is an open descriptor of the folder that holds the
// entry and `parentPath` that folder's path; the entry is `parentPath + "/" + name`.
class TreeVisitor {
public:
    virtual ~TreeVisitor() = default;
    // Before the entries of the folder at `path` (the root included) are visited: lets a visitor
    // decide once what holds for all of them.
    virtual void enterFolder(std::string_view path) { (void)path; }
    // Once for each folder the walk lists, the root included, before enterFolder: what it is.
    virtual void folderListed(std::string_view path, const platform::EntryStat& self) { (void)path, (void)self; }
    // Once for each folder the walk opened, the root included, before it is listed: its descriptor,
    // for a visitor that changes the folder itself.
    virtual void folderOpened(int fd, const platform::EntryStat& self) { (void)fd, (void)self; }
    // Whether visiting an entry may remove or move it: the walk then lists a folder whole before
    // visiting any of its entries, rather than chunk by chunk as it reads them.
    virtual bool changesTree() const { return false; }
    // A folder below the root; returning false prunes it and everything inside it.
    virtual bool enterDirectory(int parent, std::string_view parentPath, const std::string& name) = 0;
    // Any other entry. `st` is its statx when the walk already had to read it, else null.
    virtual void visitEntry(int parent, std::string_view parentPath, const std::string& name,
                            const platform::EntryStat* st) = 0;
    // After a folder's contents were visited. `listing` is incomplete when the folder could not be
    // opened or listed in full. `parent` is -1 when the holding folder could not be reopened. `self` is
    // the folder that was walked, or null when it could not be opened.
    virtual void leaveDirectory(int parent, std::string_view parentPath, const std::string& name, Listing listing,
                                const platform::EntryStat* self) {
        (void)parent, (void)parentPath, (void)name, (void)listing, (void)self;
    }
    // A folder that is another mount (a mounted file system or a bind mount); it is not entered.
    virtual void otherMount(int parent, std::string_view parentPath, const std::string& name) {
        (void)parent, (void)parentPath, (void)name;
    }
};

// Walks everything below the open folder `root` without recursion, without following links and
// without entering another mount. Folders are opened relative to their parent; walks running at
// the same time share the process's descriptors, and each holds only its share open, however
// deep the tree. `rootPath` is the standardised path of `root`.
// Returns no error, or the one (no descriptors or memory left) that cut the walk short.
std::error_code walkTree(platform::FileDescriptor root, std::string rootPath, TreeVisitor& visitor);

// The same walk shared by the walkers of `pool`: a walker with nothing to do is handed an unwalked
// folder, already opened relative to its holder and checked as walkTree checks it, so every folder
// is walked once, by one walker; the files of a large folder may be spread over several walkers too.
// `visitors` holds one visitor per walker (at least one); each is used by one walker at a time and
// is told enterFolder before any entry of a folder, and every entry reaches exactly one of them.
// leaveDirectory is not called for a handed-over folder, so this suits visitors that only count. Returns once the whole
// tree was walked: no error, or the first that cut a part short (the other parts then stop too).
std::error_code walkTreeShared(platform::FileDescriptor root, std::string rootPath,
                               const std::vector<TreeVisitor*>& visitors, WalkPool& pool);

// Visitors for the subtrees that walkTreePassingSubtrees passes to other walkers.
class SubtreeVisitors {
public:
    virtual ~SubtreeVisitors() = default;
    // A visitor of its own for the subtree of the folder at `path`; it is used by one walker.
    virtual std::unique_ptr<TreeVisitor> forSubtree(std::string_view path) = 0;
    // On the calling thread, once that subtree was walked and before its folder is left.
    virtual void joined(TreeVisitor& subtree, std::string_view path) = 0;
};

// walkTree on the calling thread, which passes whole unwalked subtrees to walkers of `pool` with
// nothing to do. A passed subtree is walked there by a visitor from `subtrees`, as walkTree walks
// it, and its folder is left (`visitor`'s leaveDirectory, on the calling thread) only once that
// walk ended and before the folder holding it is left. So a visitor that removes a folder on
// leaving it removes every folder after everything inside it, while independent subtrees go at once.
std::error_code walkTreePassingSubtrees(platform::FileDescriptor root, std::string rootPath, TreeVisitor& visitor,
                                        SubtreeVisitors& subtrees, WalkPool& pool);

// While it lives, its holder counts among the walks sharing the process's descriptors, so that
// walks hold fewer open and leave it some.
class DescriptorShare {
public:
    DescriptorShare();
    ~DescriptorShare();
    DescriptorShare(const DescriptorShare&) = delete;
    DescriptorShare& operator=(const DescriptorShare&) = delete;
};

// Whether an open waiting when busy (platform::openFolder) on this thread gave up for want of
// descriptors or memory since this watch was made: a finder's list is then incomplete, though the
// finder cannot say so.
class ShortfallWatch {
public:
    ShortfallWatch();
    bool seen() const;

private:
    int before_;
};

// For code that opens folders another way: notes that one could not be opened for want of descriptors.
void reportShortfall();

// The folders a finder on this thread could not read (no permission to list or search them) while
// this watch lived: what they hold is missing from its list, though the finder cannot say so.
// Watches nest; a folder reported reaches every watch of the thread.
class UnreadableWatch {
public:
    UnreadableWatch();
    ~UnreadableWatch();
    UnreadableWatch(const UnreadableWatch&) = delete;
    UnreadableWatch& operator=(const UnreadableWatch&) = delete;

    const std::vector<std::string>& folders() const { return folders_; }

private:
    friend void reportUnreadable(const std::string& folder);
    UnreadableWatch* outer_;
    std::vector<std::string> folders_;
};

// Notes that the folder at `folder` could not be read, for the watches of this thread.
void reportUnreadable(const std::string& folder);

}  // namespace vastrel
