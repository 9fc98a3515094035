#include "engine/delete.h"

#include <fcntl.h>

#include <cerrno>
#include <string>
#include <system_error>
#include <unordered_set>

#include "engine/exclusions.h"
#include "engine/measure.h"
#include "engine/paths.h"
#include "engine/remove_tree.h"
#include "engine/rooted_removal.h"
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

bool strictlyInside(const std::string& item, const std::vector<fs::path>& roots) {
    for (const fs::path& r : roots) {
        const std::string root = standardizedPath(r);
        const std::string prefix = root == "/" ? root : root + "/";
        if (item.size() > prefix.size() && item.starts_with(prefix)) return true;
    }
    return false;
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
    const std::vector<fs::path> roots = rootsOf(kind);
    std::vector<fs::path> targets;
    std::string holderPath;
    platform::EntryStat holder;
    bool holderRead = false;
    MountCheck mounts;
    for (fs::path& item : kind.find()) {
        const std::string path = standardizedPath(item);
        if (!strictlyInside(path, roots)) continue;
        // A mount point is neither measured nor removed: its file system is not the category's.
        const std::string parent = fs::path(path).parent_path().string();
        if (parent != holderPath) {
            holderPath = parent;
            holderRead = platform::statEntry(AT_FDCWD, parent.c_str(), holder);
        }
        platform::EntryStat st;
        if (holderRead && platform::statEntry(AT_FDCWD, path.c_str(), st) && mounts.mounted(st, holder, path)) continue;
        targets.push_back(std::move(item));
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
        const std::vector<fs::path> targets = entriesTargets(*entries);
        removal.confirmRoots();
        return removal.removeAll(targets);
    }
    const auto& custom = std::get<CustomKind>(kind);
    return custom.clean ? custom.clean() : CleanOutcome{};
}

}  // namespace vastrel::Scanner
