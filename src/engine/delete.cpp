#include "engine/delete.h"

#include <fcntl.h>

#include <cerrno>
#include <string>
#include <system_error>
#include <unordered_set>

#include "engine/exclusions.h"
#include "engine/paths.h"
#include "engine/protected_names.h"
#include "engine/remove_tree.h"
#include "engine/rooted_removal.h"
#include "engine/trash_info.h"
#include "engine/tree_walk.h"
#include "platform/directory.h"
#include "platform/mount_table.h"

namespace vastrel::Scanner {

namespace fs = std::filesystem;

namespace {

// Where statx gives no mount id, the mount table is read once per listing.
class MountCheck {
public:
    // Whether `st`, found at `path`, is mounted over its holder `holder`.
    bool mounted(const platform::EntryStat& st, const platform::EntryStat& holder, const std::string& path) {
        if (!platform::sameMount(st, holder)) return true;
        if (st.hasMount) return false;
        if (!points_) points_ = platform::mountPoints();
        return points_->contains(path);
    }

private:
    std::optional<std::unordered_set<std::string>> points_;
};

void appendTargets(const fs::path& folder, const Exclusions& excluded, std::vector<fs::path>& targets,
                   MountCheck& mounts) {
    // The folder itself must not be a link: its entries would lie somewhere else entirely.
    platform::FileDescriptor fd = platform::openDirectoryAt(AT_FDCWD, folder.c_str());
    platform::EntryStat self;
    if (!fd.valid() || !platform::statEntry(fd.get(), "", self)) return;
    std::vector<platform::DirectoryEntry> entries;
    if (!platform::readDirectory(fd.get(), entries)) return;
    const std::string base = standardizedPath(folder);
    for (const platform::DirectoryEntry& e : entries) {
        std::string p = base == "/" ? "/" + e.name : base + "/" + e.name;
        if (excluded.contains(p) || protectedNames().contains(e.name)) continue;
        // A mount point (a bind mount too, of a folder or a single file) is not ours to empty.
        platform::EntryStat st;
        if (!platform::statEntry(fd.get(), e.name.c_str(), st) || mounts.mounted(st, self, p)) continue;
        if (excluded.holdsOneBelow(p))
            appendTargets(p, excluded, targets, mounts);
        else
            targets.emplace_back(std::move(p));
    }
}

// The roots an entries kind's items are reached from.
std::vector<fs::path> rootsOf(const EntriesKind& kind) {
    return kind.roots.empty() ? std::vector<fs::path>{"/"} : kind.roots;
}

}  // namespace

std::vector<fs::path> contentsTargets(const std::vector<fs::path>& paths, const std::vector<fs::path>& excluding) {
    const Exclusions excluded(excluding);
    std::vector<fs::path> targets;
    MountCheck mounts;
    for (const fs::path& folder : paths) appendTargets(folder, excluded, targets, mounts);
    return targets;
}

std::vector<fs::path> entriesTargets(const EntriesKind& kind) {
    if (!kind.find) return {};
    const DescriptorShare share;  // a finder holds folders open too
    // The roots are opened as a clean opens them, so that only what a clean can reach is listed.
    struct Root {
        std::string path;
        platform::FileDescriptor fd;
    };
    std::vector<Root> roots;
    for (const fs::path& r : rootsOf(kind)) {
        std::string path = standardizedPath(r);
        platform::FileDescriptor fd = openFolderWaiting(AT_FDCWD, path.c_str(), true);
        roots.push_back({std::move(path), std::move(fd)});
    }
    std::vector<fs::path> targets;
    std::unordered_set<std::string> listed;
    std::string holderKey;
    platform::FileDescriptor holderFd;
    platform::EntryStat holder;
    MountCheck mounts;
    for (const fs::path& item : kind.find()) {
        std::string path = standardizedPath(item);
        const Root* root = nullptr;
        for (const Root& r : roots) {
            const size_t length = r.path == "/" ? 1 : r.path.size() + 1;
            if (path.size() > length && path.starts_with(r.path) && path[length - 1] == '/' &&
                (!root || r.path.size() > root->path.size()))
                root = &r;
        }
        if (!root || !root->fd.valid() || listed.contains(path)) continue;
        const std::string relative = path.substr(root->path == "/" ? 1 : root->path.size() + 1);
        // Nothing in or below a protected library is a target, however the finder came to it.
        bool excluded = false;
        for (const fs::path& component : fs::path(relative))
            excluded = excluded || component == ".." || protectedNames().contains(component.native());
        if (excluded) continue;
        const size_t slash = relative.rfind('/');
        const std::string holderRelative = slash == std::string::npos ? "" : relative.substr(0, slash);
        const std::string name = relative.substr(slash == std::string::npos ? 0 : slash + 1);
        const std::string key = root->path + '\0' + holderRelative;
        if (key != holderKey) {
            holderKey = key;
            holderFd = platform::openBeneath(root->fd.get(), holderRelative);
            if (!holderFd.valid() && platform::isResourceError(errno)) reportShortfall();
            if (holderFd.valid() && !platform::statEntry(holderFd.get(), "", holder)) holderFd.reset();
        }
        // A link on the way, or a mount point, is neither measured nor removed.
        platform::EntryStat st;
        if (!holderFd.valid() || !platform::statEntry(holderFd.get(), name.c_str(), st) ||
            mounts.mounted(st, holder, path))
            continue;
        listed.insert(path);
        targets.emplace_back(std::move(path));
    }
    return targets;
}

void removeItem(const fs::path& url) {
    const int error = RootedRemoval({"/"}, false).remove(url);
    if (error == 0) return;
    throw fs::filesystem_error(removalReason(error), url,
                               std::error_code(error > 0 ? error : EINVAL, std::generic_category()));
}

CleanOutcome deleteAll(const std::vector<fs::path>& urls) { return RootedRemoval({"/"}, false).removeAll(urls); }

std::optional<std::vector<fs::path>> cleanTargets(const CleanKind& kind) {
    if (const auto* contents = std::get_if<ContentsKind>(&kind))
        return contentsTargets(contents->paths, contents->excluding);
    if (const auto* entries = std::get_if<EntriesKind>(&kind)) return entriesTargets(*entries);
    const auto& custom = std::get<CustomKind>(kind);
    if (custom.targets) return custom.targets();
    return std::nullopt;
}

CleanOutcome cleanKind(const CleanKind& kind) {
    // The roots are opened before the listing and checked after it, so the removal works in the
    // very folders that were listed.
    if (const auto* contents = std::get_if<ContentsKind>(&kind)) {
        RootedRemoval removal(contents->paths, false);
        const std::vector<fs::path> targets = contentsTargets(contents->paths, contents->excluding);
        removal.confirmRoots();
        return removal.removeAll(targets);
    }
    if (const auto* entries = std::get_if<EntriesKind>(&kind)) {
        RootedRemoval removal(rootsOf(*entries), true);
        const ShortfallWatch watch;
        const std::vector<fs::path> targets = entriesTargets(*entries);
        removal.confirmRoots();
        CleanOutcome outcome =
            removeTrashInfoLast(targets, [&](const std::vector<fs::path>& items) { return removal.removeAll(items); });
        // The finder could not look everywhere: what it missed stays, and the clean must say so.
        if (watch.seen()) {
            const std::string reason = "Not every folder could be searched: " + std::generic_category().message(EMFILE);
            outcome.failed.push_back(reason);
            outcome.failures.push_back({"", reason});
        }
        return outcome;
    }
    const auto& custom = std::get<CustomKind>(kind);
    return custom.clean ? custom.clean() : CleanOutcome{};
}

}  // namespace vastrel::Scanner
