#pragma once

#include <sys/stat.h>

#include <string>
#include <string_view>

#include "platform/directory.h"

namespace vastrel {

// Receives the entries of a walk. `parent` is an open descriptor of the folder that holds the
// entry and `parentPath` that folder's path; the entry is `parentPath + "/" + name`.
class TreeVisitor {
public:
    virtual ~TreeVisitor() = default;
    // A folder below the root; returning false prunes it and everything inside it.
    virtual bool enterDirectory(int parent, std::string_view parentPath, const std::string& name) = 0;
    // Any other entry. `st` is its lstat when the walk already had to read it, else null.
    virtual void visitEntry(int parent, std::string_view parentPath, const std::string& name,
                            const struct stat* st) = 0;
    // After a folder's contents were visited. `complete` is false when the folder could not be opened
    // or listed in full. `parent` is -1 when the holding folder could not be reopened.
    virtual void leaveDirectory(int parent, const std::string& name, bool complete) {
        (void)parent, (void)name, (void)complete;
    }
};

// Walks everything below the open folder `root` without recursion and without following links.
// Folders are opened relative to their parent; only a bounded number of descriptors stay open,
// however deep the tree. `rootPath` is the standardised path of `root`.
void walkTree(platform::FileDescriptor root, std::string rootPath, TreeVisitor& visitor);

}  // namespace vastrel
