// SPDX-License-Identifier: GPL-3.0-or-later
#include "engine/delete.h"

#include <fcntl.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <set>
#include <string>
#include <system_error>
#include <unordered_set>

#include "engine/errors.h"
#include "engine/exclusions.h"
#include "engine/holds_what_stays.h"
#include "engine/in_use.h"
#include "engine/keep_list.h"
#include "engine/protected_names.h"
#include "engine/remove_tree.h"
#include "engine/rooted_removal.h"
#include "engine/tool_locks.h"
#include "engine/trash_info.h"
#include "engine/tree_walk.h"
#include "platform/directory.h"
#include "platform/mount_table.h"
#include "platform/open_folder.h"
#include "platform/path.h"

namespace vastrel::Scanner {

namespace fs = std::filesystem;

namespace {

// Lists the open folder `fd` at `base`, descending from it (never through a link) only towards an exclusion.
void appendTargets(int fd, const std::string& base, const Exclusions& excluded, std::vector<fs::path>& targets,
                   const platform::MountCheck& mounts) {
    platform::EntryStat self;
    std::vector<platform::DirectoryEntry> entries;
    if (!platform::statEntry(fd, "", self) || !platform::readDirectory(fd, entries)) {
        if (lastError() == std::errc::permission_denied) reportUnreadable(base);
        return;
    }
    for (const platform::DirectoryEntry& e : entries) {
        std::string p = joinedPath(base, e.name);
        if (excluded.contains(p) || protectedNames().contains(e.name)) continue;
        // A mount point (a bind mount too, of a folder or a single file) is not ours to empty.
        platform::EntryStat st;
        if (!platform::statEntry(fd, e.name.c_str(), st)) {
            if (lastError() == std::errc::permission_denied) reportUnreadable(base);  // listed, but not searchable
            continue;
        }
        if (mounts.otherMount(st, self, p)) continue;
        if (excluded.holdsOneBelow(p)) {
            const platform::OpenedFolder child = platform::openFolder(fd, e.name, platform::OpenFlags::noLink);
            if (child.valid())
                appendTargets(child.fd.get(), p, excluded, targets, mounts);
            else if (child.error == std::errc::permission_denied)
                reportUnreadable(p);
        } else {
            targets.emplace_back(std::move(p));
        }
    }
}

// The roots an entries kind's items are reached from.
std::vector<fs::path> rootsOf(const EntriesKind& kind) {
    return kind.roots.empty() ? std::vector<fs::path>{"/"} : kind.roots;
}

std::vector<fs::path> pathsOf(const std::vector<RootedRemoval::Planned>& planned) {
    std::vector<fs::path> paths;
    for (const RootedRemoval::Planned& p : planned) paths.emplace_back(p.path);
    return paths;
}

}  // namespace

std::vector<fs::path> contentsTargets(const RootedRemoval& roots, const std::vector<fs::path>& excluding) {
    const Exclusions excluded(excluding);
    std::vector<fs::path> targets;
    for (const RootedRemoval::Root& root : roots.roots())
        // From the first entry, though a check before may have listed the root through its descriptor.
        if (root.fd.valid() && ::lseek(root.fd.get(), 0, SEEK_SET) == 0)
            appendTargets(root.fd.get(), root.path, excluded, targets, roots.anchors().mounts());
    return targets;
}

std::vector<fs::path> contentsTargets(const std::vector<fs::path>& paths, const std::vector<fs::path>& excluding) {
    return contentsTargets(RootedRemoval(paths), excluding);
}

RootedRemoval entriesRemoval(const EntriesKind& kind, const Anchors& anchors) {
    // A root is an anchor itself (the home), or reached from "/".
    const std::vector<fs::path> roots = rootsOf(kind);
    RootedRemoval removal(roots, anchors, roots.size() == 1 ? roots.front() : fs::path());
    removal.onlyOwnedBy(kind.onlyOwnedBy);
    return removal;
}

std::vector<LinkedLocation> linkedLocations(const EntriesKind& kind, const Anchors& anchors) {
    const RootPaths roots(rootsOf(kind));
    std::vector<LinkedLocation> linked;
    for (const fs::path& location : kind.locations.empty() ? kind.reveal : kind.locations) {
        const std::optional<Placement> placed = roots.place(location, RootItself::included);
        const Reached reached = anchors.open(location, placed ? fs::path(roots[placed->root]) : fs::path());
        if (reached.link && std::find(linked.begin(), linked.end(), *reached.link) == linked.end())
            linked.push_back(*reached.link);
    }
    return linked;
}

std::vector<fs::path> entriesTargets(const EntriesKind& kind) {
    if (!kind.find) return {};
    const Anchors anchors;
    return pathsOf(entriesRemoval(kind, anchors).admit(kind.find()));
}

void removeItem(const fs::path& url) {
    const std::error_code error = RootedRemoval({"/"}).remove(url);
    if (!error) return;
    // An error of the engine's own has no errno value: the reason says it.
    throw fs::filesystem_error(removalReason(error), url,
                               error.category() == std::generic_category() ? error : errnoError(EINVAL));
}

CleanOutcome deleteAll(const std::vector<fs::path>& urls) { return RootedRemoval({"/"}).removeAll(urls); }

std::optional<std::vector<fs::path>> cleanTargets(const CleanKind& kind, const Anchors& anchors) {
    if (const auto* contents = std::get_if<ContentsKind>(&kind))
        return contentsTargets(RootedRemoval(contents->paths, anchors, contents->base), contents->excluding);
    if (const auto* entries = std::get_if<EntriesKind>(&kind)) {
        if (!entries->find) return std::vector<fs::path>{};
        return pathsOf(entriesRemoval(*entries, anchors).admit(entries->find()));
    }
    const auto& custom = std::get<CustomKind>(kind);
    if (custom.targets) return custom.targets();
    return std::nullopt;
}

std::optional<std::vector<fs::path>> cleanTargets(const CleanKind& kind) { return cleanTargets(kind, Anchors()); }

namespace {

// The folders a clean was to empty or search that could not be read: what they hold stays, and the
// clean says so, as a scan says its figure is incomplete. `unreadableRoots` are those of its own
// folders that are there but could not be opened.
void addUnreadableFailures(CleanOutcome& outcome, const UnreadableWatch& refused,
                           const std::vector<std::string>& unreadableRoots) {
    std::set<std::string> folders(refused.folders().begin(), refused.folders().end());
    folders.insert(unreadableRoots.begin(), unreadableRoots.end());
    for (const std::string& folder : folders) {
        outcome.failed.push_back(fs::path(folder).filename().string());
        outcome.failures.push_back({folder, kCouldNotBeRead});
    }
}

// The owning tool goes by the paths and empties them whole: it runs only when no link lies on the
// way to them and nothing in them is to stay (another category's place, a kept path, another mount,
// a protected name at any depth, or a folder that cannot be read and so may hide one).
// `roots` are the kind's paths, opened for this check and the listing before the tool.
bool toolMayClean(const ContentsKind& kind, const RootedRemoval& roots, const Anchors& anchors) {
    if (!roots.notFollowed().empty()) return false;
    const Exclusions leave(kind.excluding);
    for (const RootedRemoval::Root& root : roots.roots()) {
        const KeepList folder{root.path};
        for (const fs::path& e : kind.excluding)
            if (isKept(folder, NormalPath(e).text())) return false;
        if (anchors.mounts().mountedAtOrBelow(folder.front())) return false;
        if (!root.fd.valid()) {
            if (root.error != std::errc::no_such_file_or_directory) return false;
            continue;
        }
        // A copy of the root's descriptor, which the walk may close; the listing after rewinds it.
        platform::FileDescriptor own(::fcntl(root.fd.get(), F_DUPFD_CLOEXEC, 0));
        if (!own.valid() || holdsWhatStays(std::move(own), root.path, leave)) return false;
    }
    return true;
}

// The places of a tool's own clean that hold something to stay, each with why; the tool then does not run.
std::vector<CleanFailure> placesThatStay(const CustomKind& kind, const Anchors& anchors) {
    const Exclusions leave(kind.excluding);
    KeepList keep;
    for (const fs::path& e : kind.excluding) keep.push_back(NormalPath(e).text());
    std::vector<CleanFailure> staying;
    for (const fs::path& place : kind.toolPlaces()) {
        const std::string path = NormalPath(place).text();
        const KeepList holder{path};
        const auto inside = [&](const std::string& p) { return isKept(holder, p); };
        const bool kept = isKept(keep, path) || std::any_of(keep.begin(), keep.end(), inside);
        const bool mounted = anchors.mounts().mountedAtOrBelow(path);
        Reached reached = anchors.open(place);
        bool holds = isProtectedName(fs::path(path).filename().string());
        if (reached.fd.valid())
            holds = holds || holdsWhatStays(std::move(reached.fd), path, leave);
        else if (reached.error != std::errc::no_such_file_or_directory && reached.error != std::errc::not_a_directory)
            holds = true;  // a folder that cannot be reached may hide anything
        if (kept || mounted || holds)
            staying.push_back({path, "holds what stays (a kept path, a music or photo library, another mount or an "
                                     "unreadable folder), so its tool was not run"});
    }
    return staying;
}

}  // namespace

CleanOutcome cleanKind(const CleanKind& kind, const Anchors& anchors, RemovalProgress* progress) {
    // The roots are opened before the listing, which lists them through those descriptors, and
    // checked after it, so the removal works in the very folders that were listed.
    if (const auto* contents = std::get_if<ContentsKind>(&kind)) {
        // One removal for the whole clean: the tool's check, the listing, the confirmation and the
        // removal share its roots, each opened once. Read-only folders are unlocked as it walks them.
        RootedRemoval removal(contents->paths, anchors, contents->base);
        removal.reportTo(progress);
        if (contents->unlockFolders) removal.readOnlyFolders(ReadOnlyFolders::unlocked);
        std::int64_t byTool = 0;
        if (contents->ownClean && toolMayClean(*contents, removal, anchors)) {
            const std::vector<fs::path> before = contentsTargets(removal, contents->excluding);
            if (std::optional<std::string> failure = contents->ownClean())
                return CleanOutcome{0, {*failure}, {{"", *failure}}, {}};
            for (const fs::path& item : before) byTool += fs::symlink_status(item).type() == fs::file_type::not_found;
            // The tool may have removed the folders and made them again: what is left is reached anew.
            removal.reopenRoots();
        }
        const UnreadableWatch refused;
        const std::vector<fs::path> targets = contentsTargets(removal, contents->excluding);
        removal.confirmRoots();
        CleanOutcome outcome = removal.removeAll(targets);
        outcome.deleted += byTool;
        // The roots as the removal found them when it opened them: not opened once more to ask.
        std::vector<std::string> unreadable;
        for (const RootedRemoval::Root& root : removal.roots())
            if (root.error == std::errc::permission_denied) unreadable.push_back(root.path);
        addUnreadableFailures(outcome, refused, unreadable);
        return outcome;
    }
    if (const auto* entries = std::get_if<EntriesKind>(&kind)) {
        RootedRemoval removal = entriesRemoval(*entries, anchors);
        removal.reportTo(progress);
        const ShortfallWatch watch;
        const UnreadableWatch refused;
        // Each item's holder is opened once, here, and handed on to its removal.
        const std::vector<RootedRemoval::Planned> targets =
            entries->find ? removal.admit(entries->find()) : std::vector<RootedRemoval::Planned>{};
        CleanOutcome outcome = removeTrashInfoLast(
            targets, [](const RootedRemoval::Planned& p) { return p.path; },
            [&](const std::vector<RootedRemoval::Planned>& items) { return removal.removeAll(items); });
        outcome.notFollowed = linkedLocations(*entries, anchors);
        std::vector<std::string> unreadable;
        for (const fs::path& folder : entries->reveal)
            if (anchors.open(folder).error == std::errc::permission_denied) unreadable.push_back(NormalPath(folder).text());
        addUnreadableFailures(outcome, refused, unreadable);
        // The finder could not look everywhere: what it missed stays, and the clean must say so.
        if (watch.seen()) {
            const std::string reason = "Not every folder could be searched: " + errnoError(EMFILE).message();
            outcome.failed.push_back(reason);
            outcome.failures.push_back({"", reason});
        }
        return outcome;
    }
    const auto& custom = std::get<CustomKind>(kind);
    if (!custom.clean) return CleanOutcome{};
    if (custom.toolPlaces) {
        CleanOutcome held;
        held.kept = placesThatStay(custom, anchors);
        if (!held.kept.empty()) return held;
    }
    return custom.clean();
}

CleanOutcome cleanKind(const CleanKind& kind) { return cleanKind(kind, Anchors()); }

CleanOutcome cleanCategory(const CleanCategory& category, const Anchors& anchors, RemovalProgress* progress) {
    if (const std::optional<InUseItem> held = lockedItem(category, anchors))
        return {.failed = {inUseText(held->tool)}, .inUse = {*held}};
    // Asked afresh just before the removal: what became busy since the scan stays too.
    const auto inUse = std::make_shared<std::vector<InUseItem>>();
    CleanOutcome outcome =
        cleanKind(withoutInUse(category, std::make_shared<const InUseCheck>(), inUse), anchors, progress);
    outcome.inUse.insert(outcome.inUse.end(), inUse->begin(), inUse->end());
    return outcome;
}

}  // namespace vastrel::Scanner
