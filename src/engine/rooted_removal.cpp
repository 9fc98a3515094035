#include "engine/rooted_removal.h"

#include <fcntl.h>

#include <cerrno>
#include <optional>

#include "engine/paths.h"
#include "engine/remove_tree.h"

namespace vastrel {

namespace fs = std::filesystem;

namespace {

std::string lastComponent(const std::string& path) {
    const std::string name = fs::path(path).filename().string();
    return name.empty() ? path : name;
}

}  // namespace

RootedRemoval::RootedRemoval(const std::vector<fs::path>& roots, bool followRootLinks)
    : followRootLinks_(followRootLinks) {
    for (const fs::path& r : roots) {
        Root root{standardizedPath(r), openRoot(standardizedPath(r)), {}};
        if (root.fd.valid() && !platform::statEntry(root.fd.get(), "", root.self)) root.fd.reset();
        roots_.push_back(std::move(root));
    }
}

platform::FileDescriptor RootedRemoval::openRoot(const std::string& path) const {
    if (!followRootLinks_) return platform::openDirectoryAt(AT_FDCWD, path.c_str());
    return platform::FileDescriptor(::open(path.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC | O_NONBLOCK));
}

void RootedRemoval::confirmRoots() {
    for (Root& root : roots_) {
        if (!root.fd.valid()) continue;
        const platform::FileDescriptor again = openRoot(root.path);
        platform::EntryStat now;
        if (!again.valid() || !platform::statEntry(again.get(), "", now) || !now.sameFile(root.self)) root.fd.reset();
    }
}

const RootedRemoval::Root* RootedRemoval::rootOf(const std::string& item) const {
    const Root* best = nullptr;
    for (const Root& root : roots_) {
        const std::string prefix = root.path == "/" ? "/" : root.path + "/";
        if (item.size() > prefix.size() && item.starts_with(prefix) && (!best || root.path.size() > best->path.size()))
            best = &root;
    }
    return best;
}

RootedRemoval::Planned RootedRemoval::plan(const fs::path& item) const {
    Planned p;
    p.path = standardizedPath(item);
    const Root* root = rootOf(p.path);
    p.root = root;
    const size_t start = root ? (root->path == "/" ? 1 : root->path.size() + 1) : 0;
    const std::string relative = p.path.substr(start);
    const size_t slash = relative.rfind('/');
    p.holder = slash == std::string::npos ? "" : relative.substr(0, slash);
    p.name = slash == std::string::npos ? relative : relative.substr(slash + 1);
    if (!root || relative.empty() || p.name == "." || p.name == ".." ||
        ("/" + relative + "/").find("/../") != std::string::npos) {
        p.error = kOutsideRoots;
    } else if (!root->fd.valid()) {
        p.error = kChangedSinceListed;
    } else if (p.holder.empty()) {
        if (!platform::statEntry(root->fd.get(), p.name.c_str(), p.seen)) p.error = errno;
    } else {
        const platform::FileDescriptor holder = platform::openBeneath(root->fd.get(), p.holder);
        if (!holder.valid() || !platform::statEntry(holder.get(), p.name.c_str(), p.seen)) p.error = errno;
    }
    return p;
}

int RootedRemoval::execute(const Planned& p) const {
    if (p.error != 0) return p.error;
    platform::FileDescriptor opened;
    int holder = p.root->fd.get();
    if (!p.holder.empty()) {
        opened = platform::openBeneath(holder, p.holder);
        if (!opened.valid()) return errno;
        holder = opened.get();
    }
    const std::string holderPath = p.holder.empty() ? p.root->path : p.root->path + "/" + p.holder;
    return removeEntryAt(holder, holderPath, p.name, &p.seen);
}

int RootedRemoval::remove(const fs::path& item) const { return execute(plan(item)); }

CleanOutcome RootedRemoval::removeAll(const std::vector<fs::path>& items,
                                      const std::function<void(const fs::path&)>& beforeEach) const {
    // Every item's identity is taken before the first removal, so that what a long clean meets
    // later is checked against what was there when it began.
    std::vector<Planned> planned;
    planned.reserve(items.size());
    for (const fs::path& item : items) planned.push_back(plan(item));
    CleanOutcome outcome;
    for (const Planned& p : planned) {
        if (beforeEach) beforeEach(p.path);
        if (const int error = execute(p); keptOnPurpose(error)) {
            outcome.kept.push_back({p.path, removalReason(error)});
        } else if (error != 0) {
            outcome.failed.push_back(lastComponent(p.path));
            outcome.failures.push_back({p.path, removalReason(error)});
        } else {
            outcome.deleted += 1;
        }
    }
    return outcome;
}

}  // namespace vastrel
