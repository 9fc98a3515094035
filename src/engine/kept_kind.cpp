// SPDX-License-Identifier: GPL-3.0-or-later
#include "engine/kept_kind.h"

#include <algorithm>

#include "engine/anchors.h"
#include "engine/exclusions.h"
#include "engine/root_paths.h"
#include "engine/trash_info.h"
#include "platform/mount_table.h"
#include "platform/open_folder.h"
#include "platform/path.h"

namespace vastrel::Scanner {

namespace fs = std::filesystem;

namespace {

// Appends the entries of the open folder `fd` at `path`, going into those that hold a kept path
// (never through a link, never onto another mount) instead of taking them whole. Nothing on another
// mount is listed: a mount point holding a kept path stays whole with all it holds.
void appendOthers(int fd, const std::string& path, const Exclusions& kept, const platform::MountCheck& mounts,
                  std::vector<fs::path>& out) {
    platform::EntryStat self;
    std::vector<platform::DirectoryEntry> entries;
    if (!platform::statEntry(fd, "", self) || !platform::readDirectory(fd, entries)) return;
    for (const platform::DirectoryEntry& e : entries) {
        std::string p = joinedPath(path, e.name);
        if (kept.contains(p)) continue;
        if (!kept.holdsOneBelow(p)) {
            out.emplace_back(std::move(p));
            continue;
        }
        const platform::OpenedFolder child = platform::openFolder(fd, e.name, platform::OpenFlags::noLink);
        platform::EntryStat st;
        if (child.valid() && platform::statEntry(child.fd.get(), "", st) && !mounts.otherMount(st, self, p))
            appendOthers(child.fd.get(), p, kept, mounts, out);
    }
}

// The item's other entries, reached as its removal reaches it: from its anchor (`base`, the single
// root, or "/"), never through a link. One that cannot be reached stays whole: nothing of it is a target.
void expand(const std::string& item, const fs::path& base, const Anchors& anchors, const Exclusions& kept,
            std::vector<fs::path>& out) {
    const Reached reached = anchors.open(item, base);
    const Reached holder = anchors.open(fs::path(item).parent_path(), base);
    // An item that is a mount point is not ours to split: it stays whole.
    if (!reached.fd.valid() || !holder.fd.valid() || anchors.mounts().otherMount(reached.self, holder.self, item))
        return;
    appendOthers(reached.fd.get(), item, kept, anchors.mounts(), out);
}

}  // namespace

CleanKind withKept(CleanKind kind, const KeepList& kept) {
    if (kept.empty()) return kind;
    if (auto* contents = std::get_if<ContentsKind>(&kind)) {
        const size_t before = contents->paths.size();
        std::erase_if(contents->paths, [&](const fs::path& p) { return isKept(kept, NormalPath(p).text()); });
        // The tool would take a kept folder of its own too.
        bool inside = contents->paths.size() != before;
        for (const std::string& k : kept)
            for (const fs::path& p : contents->paths)
                if (isBelow(k, NormalPath(p).text())) {
                    contents->excluding.emplace_back(k);
                    inside = true;
                    break;
                }
        // The tool would take the kept paths too.
        if (inside) contents->ownClean = {};
        return kind;
    }
    if (auto* custom = std::get_if<CustomKind>(&kind)) {
        // The tool's own clean is held back where it would take a kept path (see toolPlaces).
        if (custom->toolPlaces) custom->excluding.insert(custom->excluding.end(), kept.begin(), kept.end());
    }
    if (auto* entries = std::get_if<EntriesKind>(&kind)) {
        if (!entries->find) return kind;
        // The anchor its removal reaches items from (see entriesRemoval).
        const fs::path base = entries->roots.size() == 1 ? entries->roots.front() : fs::path();
        entries->find = [find = std::move(entries->find), kept, base] {
            const Exclusions excluded(std::vector<fs::path>(kept.begin(), kept.end()));
            const Anchors anchors;
            std::vector<fs::path> out;
            for (const fs::path& item : find()) {
                const std::string p = NormalPath(item).text();
                // A kept trashed item keeps its description, so it can still be restored.
                const std::optional<std::string> described = describedTrashItem(p);
                if (isKept(kept, p) || (described && (isKept(kept, *described) || excluded.holdsOneBelow(*described))))
                    continue;
                if (excluded.holdsOneBelow(p))
                    expand(p, base, anchors, excluded, out);
                else
                    out.push_back(item);
            }
            return out;
        };
    }
    if (auto* custom = std::get_if<CustomKind>(&kind)) {
        // Its tool or command takes its places whole: one that is, holds or lies in a kept path is
        // left alone, measured as nothing to free, and its clean says why.
        std::optional<std::string> held;
        for (const fs::path& place : custom->reveal) {
            const std::string p = NormalPath(place).text();
            for (const std::string& k : kept)
                if (!held && (isWithin(p, k) || isBelow(k, p))) held = k;
        }
        if (!held) return kind;
        const std::string reason = "not cleaned while " + *held + " is kept: its tool cleans it as a whole";
        custom->measure = [] { return Measurement{}; };
        custom->clean = [reason, held = *held] { return CleanOutcome{.kept = {{held, reason}}}; };
        custom->targets = [] { return std::vector<fs::path>{}; };
    }
    return kind;
}

}  // namespace vastrel::Scanner
