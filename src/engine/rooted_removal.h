#pragma once

#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include "model/results.h"
#include "platform/directory.h"

namespace vastrel {

// Removes items reached from folders opened once, when the removal begins: an item is reached
// from the longest root that holds it, component by component, never through a symbolic link
// and never out of that root, and it must still be the file seen when its removal was planned.
// So neither a folder nor an ancestor swapped for a link during the clean can send it elsewhere.
class RootedRemoval {
public:
    // Opens each root now. A root that is a link is followed only with `followRootLinks` (a home
    // folder moved elsewhere and linked back is used as given).
    RootedRemoval(const std::vector<std::filesystem::path>& roots, bool followRootLinks);

    // After the items were listed: each root path must still name the folder opened above, or
    // nothing below it is removed.
    void confirmRoots();

    // Removes each item in turn. `deleted` counts the items removed whole; an item that stayed on
    // purpose (it holds a protected name or a mount) is in `kept`; every other item is named in
    // `failed` by its last path component and in `failures` with its path and reason.
    // `beforeEach`, when set, is called before each item's removal (tests change the tree there).
    CleanOutcome removeAll(const std::vector<std::filesystem::path>& items,
                           const std::function<void(const std::filesystem::path&)>& beforeEach = {}) const;

    // Removes one item; 0 or the error that kept it (see removalReason).
    int remove(const std::filesystem::path& item) const;

private:
    struct Root {
        std::string path;  // standardised
        platform::FileDescriptor fd;
        platform::EntryStat self;
    };

    // Where one item lies below its root, and what it was when its removal was planned.
    struct Planned {
        std::string path;
        const Root* root = nullptr;
        std::string holder;  // relative to the root; empty for an entry of the root itself
        std::string name;
        platform::EntryStat seen;
        int error = 0;
    };

    platform::FileDescriptor openRoot(const std::string& path) const;
    Planned plan(const std::filesystem::path& item) const;
    int execute(const Planned& planned) const;
    const Root* rootOf(const std::string& item) const;

    std::vector<Root> roots_;
    bool followRootLinks_;
};

}  // namespace vastrel
