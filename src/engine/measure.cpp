// SPDX-License-Identifier: GPL-3.0-or-later
#include "engine/measure.h"

#include <fcntl.h>

#include <algorithm>
#include <cerrno>
#include <functional>
#include <set>
#include <string>
#include <system_error>

#include "engine/delete.h"
#include "engine/errors.h"
#include "engine/exclusions.h"
#include "engine/figure_tally.h"
#include "engine/remove_tree.h"
#include "engine/rooted_removal.h"
#include "engine/tool_locks.h"
#include "engine/trash_info.h"
#include "engine/tree_walk.h"
#include "platform/open_folder.h"
#include "platform/path.h"

namespace vastrel::Scanner {

using platform::OpenFlags;

namespace {

// A measurement on its way: what it found, and the figures that settle once everything was seen.
struct Tally {
    Measurement m;
    FigureTally figure;

    Measurement settled() && {
        figure.settle(m);
        return std::move(m);
    }
};

class MeasureVisitor final : public TreeVisitor {
public:
    MeasureVisitor(const Exclusions& exclusions, const platform::EntryStat& root, std::optional<uid_t> onlyOwnedBy)
        : exclusions_(exclusions), root_(root), onlyOwnedBy_(onlyOwnedBy) {}

    // The folder walked is the caller's to count: a clean may leave it.
    void folderListed(std::string_view, const platform::EntryStat& self) override {
        if (!self.sameFile(root_)) figure.addFolder(self);
    }

    // Most folders hold no exclusion at all; that is looked up once per folder, not per entry. One
    // that does is never a target of the clean, which goes into it instead, so it stays even when
    // what it would hold is not there.
    void enterFolder(std::string_view path) override {
        holdsExclusion_ = exclusions_.holdsOneBelow(path);
        if (holdsExclusion_) staying.emplace(path);
    }

    bool enterDirectory(int parent, std::string_view parentPath, const std::string& name) override {
        platform::EntryStat st;
        if (!skipped(parentPath, name) &&
            !(onlyOwnedBy_ && platform::statEntry(parent, name.c_str(), st) && othersStay(st, *onlyOwnedBy_)))
            return true;
        staying.emplace(parentPath);
        return false;
    }

    void visitEntry(int parent, std::string_view parentPath, const std::string& name,
                    const platform::EntryStat* known) override {
        if (skipped(parentPath, name)) {
            staying.emplace(parentPath);
            return;
        }
        platform::EntryStat st;
        if (known == nullptr) {
            if (!platform::statEntry(parent, name.c_str(), st)) {
                // Listed but not searchable: nothing in that folder can be sized or removed.
                if (lastError() == std::errc::permission_denied) {
                    unreadable.emplace(parentPath);
                    staying.emplace(parentPath);
                }
                return;  // vanished or unreadable
            }
            known = &st;
        }
        // A file bind-mounted here stays, and so does another user's file or a socket in a shared folder.
        if (!platform::sameMount(*known, root_) || (onlyOwnedBy_ && othersStay(*known, *onlyOwnedBy_))) {
            staying.emplace(parentPath);
            return;
        }
        figure.addFile(*known);
    }

    // A subfolder that could not be opened; one that vanished meanwhile held nothing to count.
    void leaveDirectory(int parent, std::string_view parentPath, const std::string& name, Listing,
                        const platform::EntryStat* self) override {
        if (self != nullptr) return;
        platform::EntryStat st;
        if (platform::statEntry(parent, name.c_str(), st))
            unreadable.insert(joinedPath(parentPath, name));
        else if (lastError() == std::errc::permission_denied)
            unreadable.emplace(parentPath);
        else
            return;
        staying.emplace(parentPath);
    }

    void otherMount(int, std::string_view parentPath, const std::string&) override { staying.emplace(parentPath); }

    FigureTally figure;
    std::set<std::string> unreadable;
    std::set<std::string> staying;  // folders holding something a clean leaves in place

private:
    bool skipped(std::string_view parentPath, const std::string& name) const {
        return isProtectedName(name) || (holdsExclusion_ && exclusions_.contains(parentPath, name));
    }

    const Exclusions& exclusions_;
    platform::EntryStat root_;
    std::optional<uid_t> onlyOwnedBy_;
    bool holdsExclusion_ = false;
};

void fail(Measurement& total, const std::error_code& error) {
    if (!total.failure) total.failure = error.message();
}

void noteUnreadable(Measurement& m, const std::set<std::string>& folders) {
    m.unreadable += std::int64_t(folders.size());
    for (auto it = folders.begin(); it != folders.end() && m.firstUnreadable.size() < kUnreadableShown; ++it)
        m.firstUnreadable.push_back(*it);
}

// The folders from the walk's root (which is not among them) down to each of `staying` hold what a
// clean leaves, so they stay too and free none of their own blocks.
void keepHolders(const platform::FileDescriptor& root, const std::string& rootPath, const platform::EntryStat& rootSelf,
                 const std::set<std::string>& staying, FigureTally& figure) {
    std::set<std::string> holders;  // relative to the root
    for (const std::string& path : staying) {
        const std::optional<std::string_view> below = relativeTo(path, rootPath);
        if (!below || below->empty()) continue;
        const std::string relative(*below);
        for (size_t slash = relative.find('/');; slash = relative.find('/', slash + 1)) {
            holders.insert(relative.substr(0, slash));
            if (slash == std::string::npos) break;
        }
    }
    for (const std::string& relative : holders) {
        const platform::OpenedFolder opened =
            platform::openFolder(root.get(), relative, OpenFlags::beneath | OpenFlags::noLink);
        const platform::FileDescriptor& fd = opened.fd;
        platform::EntryStat st;
        if (fd.valid() && platform::statEntry(fd.get(), "", st) && platform::sameMount(st, rootSelf))
            figure.removeFolder(st);
    }
}

// Opens the walked folder again, the way it was reached, waiting when every descriptor is taken.
using Reopen = std::function<platform::FileDescriptor()>;

// Adds everything below the open folder `fd` at `path` to `total`, the folder itself left out.
// Returns whether a clean would take everything below it, so that the folder itself could go too.
bool walkFolder(platform::FileDescriptor fd, const std::string& path, const Reopen& reopen,
                const Exclusions& exclusions, WalkPool& walkers, Tally& total,
                std::optional<uid_t> onlyOwnedBy = std::nullopt) {
    platform::EntryStat opened;
    if (!platform::statEntry(fd.get(), "", opened)) {
        if (const std::error_code error = lastError(); platform::isResourceError(error)) fail(total.m, error);
        return false;
    }
    // A copy of the folder's descriptor for after the walk, when something stays: the very folder
    // walked, not reached again. Only when none is free is it reached again then.
    platform::FileDescriptor copy = platform::openFolder(fd.get(), "", OpenFlags{}).fd;
    std::vector<MeasureVisitor> visitors(std::max(1u, walkers.size()), MeasureVisitor(exclusions, opened, onlyOwnedBy));
    std::vector<TreeVisitor*> each;
    for (MeasureVisitor& v : visitors) each.push_back(&v);
    const std::error_code error = walkTreeShared(std::move(fd), path, each, walkers);
    if (error) fail(total.m, error);
    std::set<std::string> unreadable, staying;
    for (MeasureVisitor& v : visitors) {
        total.figure.add(std::move(v.figure));
        unreadable.insert(v.unreadable.begin(), v.unreadable.end());
        staying.insert(v.staying.begin(), v.staying.end());
    }
    noteUnreadable(total.m, unreadable);
    if (!staying.empty()) {
        const platform::FileDescriptor root = copy.valid() ? std::move(copy) : reopen();
        platform::EntryStat again;
        if (root.valid() && platform::statEntry(root.get(), "", again) && again.sameFile(opened))
            keepHolders(root, path, opened, staying, total.figure);
    }
    return staying.empty() && !error;
}

// Adds the entry `name` of the open folder `holder`, which a clean removes whole: a folder with
// everything below it and itself, anything else as one item. With `expected`, an entry that is no
// longer that file counts for nothing; with `onlyOwnedBy`, neither does what othersStay names, at
// any depth. Returns whether a clean would take the entry whole.
bool addEntry(int holder, const std::string& holderPath, const std::string& name, const platform::EntryStat* expected,
              const Exclusions& exclusions, WalkPool& walkers, Tally& total,
              std::optional<uid_t> onlyOwnedBy = std::nullopt) {
    platform::EntryStat st;
    if (!platform::statEntry(holder, name.c_str(), st)) {
        const std::error_code error = lastError();
        if (platform::isResourceError(error)) fail(total.m, error);
        // The holder cannot be searched.
        if (error == std::errc::permission_denied) noteUnreadable(total.m, {holderPath});
        return false;
    }
    if (expected && !st.sameFile(*expected)) return false;
    if (onlyOwnedBy && othersStay(st, *onlyOwnedBy)) return false;
    if (!st.isDirectory()) {
        total.figure.addFile(st);
        return true;
    }
    constexpr OpenFlags kChild = OpenFlags::beneath | OpenFlags::noLink | OpenFlags::waitWhenBusy;
    platform::OpenedFolder fd = platform::openFolder(holder, name, kChild);
    platform::EntryStat opened;
    if (fd.valid() && !platform::statEntry(fd.fd.get(), "", opened)) fd.error = lastError();
    if (!fd.valid() || fd.error || !opened.sameFile(st)) {
        if (platform::isResourceError(fd.error)) fail(total.m, fd.error);
        if (fd.error == std::errc::permission_denied) noteUnreadable(total.m, {joinedPath(holderPath, name)});
        return false;
    }
    const Reopen reopen = [holder, &name] { return platform::openFolder(holder, name, kChild).fd; };
    if (!walkFolder(std::move(fd.fd), joinedPath(holderPath, name), reopen, exclusions, walkers, total, onlyOwnedBy))
        return false;
    total.figure.addFolder(opened);
    return true;
}

// Adds one planned item of `removal`, reached through its holder as its removal would reach it;
// returns whether a clean would take it whole.
bool addPlanned(const RootedRemoval& removal, const RootedRemoval::Planned& p, WalkPool& walkers, Tally& total) {
    platform::FileDescriptor reopened;
    std::error_code error;
    const int holder = removal.holderFd(*p.holder, reopened, error);
    if (holder < 0) {
        if (platform::isResourceError(error)) fail(total.m, error);
        return false;
    }
    static const Exclusions none({});
    return addEntry(holder, joinedPath(p.holder->root->path, p.holder->relative), p.name, &p.seen, none, walkers, total,
                    removal.onlyOwnedBy());
}

// The folders of a contents kind, each reached from `anchors`; one that is not a folder counts for
// nothing, and none counts its own blocks, since a clean empties it and leaves it.
Measurement walkContents(const std::vector<std::filesystem::path>& paths,
                         const std::vector<std::filesystem::path>& excluding, const std::filesystem::path& base,
                         const Anchors& anchors, WalkPool& walkers) {
    const Exclusions exclusions(excluding);
    Tally total;
    for (const auto& root : paths) {
        if (total.m.failure) break;
        Reached reached = anchors.open(root, base);
        std::vector<LinkedLocation>& links = total.m.notFollowed;
        if (reached.link && std::find(links.begin(), links.end(), *reached.link) == links.end())
            links.push_back(*reached.link);
        if (!reached.fd.valid()) {
            if (platform::isResourceError(reached.error)) fail(total.m, reached.error);
            if (reached.error == std::errc::permission_denied) noteUnreadable(total.m, {NormalPath(root).text()});
            continue;
        }
        const Reopen reopen = [&] { return anchors.open(root, base).fd; };
        walkFolder(std::move(reached.fd), NormalPath(root).text(), reopen, exclusions, walkers, total);
    }
    return std::move(total).settled();
}

// Takes each planned item in the order a clean removes them: a Trash description after the other
// items, and only when the item it describes goes whole with them or is not there, since otherwise
// the clean keeps it (see removeTrashInfoLast). `take` measures one and says whether it goes whole.
void inRemovalOrder(const std::vector<RootedRemoval::Planned>& planned,
                    const std::function<bool(const RootedRemoval::Planned&)>& take) {
    std::vector<const RootedRemoval::Planned*> descriptions;
    std::set<std::string> whole;
    for (const RootedRemoval::Planned& p : planned) {
        if (describedTrashItem(p.path))
            descriptions.push_back(&p);
        else if (take(p))
            whole.insert(p.path);
    }
    for (const RootedRemoval::Planned* d : descriptions) {
        const std::string item = *describedTrashItem(d->path);
        std::error_code error;
        const bool gone = std::filesystem::symlink_status(item, error).type() == std::filesystem::file_type::not_found;
        if (whole.contains(item) || gone) take(*d);
    }
}

// The folders an entries kind's finder could not search, and those of its own folders that are there
// but cannot be listed: what they hold is missing from its figure.
Measurement unsearched(const EntriesKind& kind, const Anchors& anchors, const UnreadableWatch& finder) {
    std::set<std::string> folders(finder.folders().begin(), finder.folders().end());
    for (const auto& root : kind.reveal)
        if (anchors.open(root).error == std::errc::permission_denied) folders.insert(NormalPath(root).text());
    Measurement m;
    noteUnreadable(m, folders);
    return m;
}

Measurement measureEntries(const EntriesKind& kind, const Anchors& anchors) {
    const ShortfallWatch watch;
    const UnreadableWatch refused;
    RootedRemoval removal = entriesRemoval(kind, anchors);
    removal.keepHoldersOpen(0);
    const std::vector<RootedRemoval::Planned> found =
        kind.find ? removal.admit(kind.find()) : std::vector<RootedRemoval::Planned>{};
    Tally walked;
    std::int64_t taken = 0;
    inRemovalOrder(found, [&](const RootedRemoval::Planned& p) {
        ++taken;
        // Out of descriptors the figure has failed already: waiting on each of the rest adds nothing.
        return !walked.m.failure && addPlanned(removal, p, WalkPool::shared(), walked);
    });
    Measurement m = std::move(walked).settled();
    // Each found entry counts once, whatever it holds, unless the kind counts files as a folder record does.
    if (!kind.countFiles) m.items = taken;
    addUnreadable(m, unsearched(kind, anchors, refused));
    if (watch.seen() && !m.failure) m.failure = errnoError(EMFILE).message();
    m.notFollowed = linkedLocations(kind, anchors);
    return m;
}

// Adds each of `paths`, which a clean removes whole, to `total`; "/" is walked but stays.
void addWhole(const std::vector<std::filesystem::path>& paths, const Exclusions& exclusions, WalkPool& walkers,
              Tally& total) {
    const Anchors anchors;
    for (const auto& root : paths) {
        if (total.m.failure) break;
        const std::string path = NormalPath(root).text();
        const std::filesystem::path holder = std::filesystem::path(path).parent_path();
        Reached reached = anchors.open(path == "/" ? path : holder.string());
        if (!reached.fd.valid()) {
            if (platform::isResourceError(reached.error)) fail(total.m, reached.error);
            continue;
        }
        if (path == "/")
            walkFolder(std::move(reached.fd), path, [&] { return anchors.open(path).fd; }, exclusions, walkers, total);
        else
            addEntry(reached.fd.get(), holder.string(), std::filesystem::path(path).filename().string(), nullptr,
                     exclusions, walkers, total);
    }
}

}  // namespace

Measurement measure(const std::vector<std::filesystem::path>& paths,
                    const std::vector<std::filesystem::path>& excluding, WalkPool& walkers) {
    Tally total;
    addWhole(paths, Exclusions(excluding), walkers, total);
    return std::move(total).settled();
}

Measurement measureContents(const std::vector<std::filesystem::path>& paths,
                            const std::vector<std::filesystem::path>& excluding, WalkPool& walkers) {
    return walkContents(paths, excluding, {}, Anchors(), walkers);
}

void addUnreadable(Measurement& into, const Measurement& more) {
    std::set<std::string> first(into.firstUnreadable.begin(), into.firstUnreadable.end());
    first.insert(more.firstUnreadable.begin(), more.firstUnreadable.end());
    const std::int64_t count = into.unreadable + more.unreadable;
    into.unreadable = 0;
    into.firstUnreadable.clear();
    noteUnreadable(into, first);
    into.unreadable = count;
}

void addUnreadableRoots(Measurement& into, const std::vector<std::filesystem::path>& roots, const Anchors& anchors,
                        const std::filesystem::path& base) {
    std::set<std::string> unreadable;
    for (const auto& root : roots)
        if (anchors.open(root, base).error == std::errc::permission_denied) unreadable.insert(NormalPath(root).text());
    Measurement found;
    noteUnreadable(found, unreadable);
    addUnreadable(into, found);
}

Measurement measureCategory(const CleanCategory& category, const Anchors& anchors) {
    // What its tool is working on now would be measured half done: it waits until the tool is.
    if (const std::optional<InUseItem> held = lockedItem(category, anchors))
        return Measurement{.failure = inUseText(held->tool), .inUseBy = held->tool, .inUse = {*held}};
    // An item a tool or process uses now is not counted: a clean leaves it.
    const auto inUse = std::make_shared<std::vector<InUseItem>>();
    const CleanKind kind = withoutInUse(category, anchors.inUse(), inUse);
    Measurement measured = std::visit(
        [&anchors](const auto& kind) -> Measurement {
            using Kind = std::decay_t<decltype(kind)>;
            if constexpr (std::is_same_v<Kind, ContentsKind>) {
                return walkContents(kind.paths, kind.excluding, kind.base, anchors, WalkPool::shared());
            } else if constexpr (std::is_same_v<Kind, EntriesKind>) {
                return measureEntries(kind, anchors);
            } else {
                return kind.measure ? kind.measure() : Measurement{};
            }
        },
        kind);
    // A kind measured by its own closure may name what is in use itself.
    measured.inUse.insert(measured.inUse.end(), inUse->begin(), inUse->end());
    return measured;
}

Measurement measureCategory(const CleanCategory& category) { return measureCategory(category, Anchors()); }

Preview previewKind(const CleanKind& kind, const Anchors& anchors,
                    const std::function<void(const PreviewItem&)>& found) {
    Preview preview;
    if (const auto* custom = std::get_if<CustomKind>(&kind)) {
        if (!custom->targets) return preview;
        preview.items.emplace();
        static const Exclusions none({});
        Tally all;
        for (const std::filesystem::path& target : custom->targets()) {
            Tally one;
            addWhole({target}, none, WalkPool::shared(), one);
            all.figure.add(FigureTally(one.figure));  // a copy: the item's own figure settles next
            preview.items->push_back({target, std::move(one).settled().bytes});
            if (found) found(preview.items->back());
        }
        preview.total = std::move(all).settled();
        return preview;
    }
    std::optional<RootedRemoval> removal;
    preview.items.emplace();
    Tally all;
    auto take = [&](const RootedRemoval::Planned& p) {
        Tally one;
        const bool whole = !p.error && addPlanned(*removal, p, WalkPool::shared(), one);
        all.figure.add(FigureTally(one.figure));  // a copy: the item's own figure settles next
        const Measurement m = std::move(one).settled();
        preview.items->push_back({p.path, m.bytes});
        if (found) found(preview.items->back());
        addUnreadable(preview.unreadable, m);
        return whole;
    };
    if (const auto* contents = std::get_if<ContentsKind>(&kind)) {
        removal.emplace(contents->paths, anchors, contents->base);
        preview.notFollowed = removal->notFollowed();
        addUnreadableRoots(preview.unreadable, contents->paths, anchors, contents->base);
        // Each item is planned as it is measured, so the first are shown before the last are planned.
        for (const std::filesystem::path& target : contentsTargets(*removal, contents->excluding))
            take(removal->plan(target));
    } else {
        const auto& entries = std::get<EntriesKind>(kind);
        removal.emplace(entriesRemoval(entries, anchors));
        removal->keepHoldersOpen(0);
        const UnreadableWatch refused;
        // What a finder found is admitted as a whole: the same item found twice is taken once.
        const std::vector<RootedRemoval::Planned> planned =
            entries.find ? removal->admit(entries.find()) : std::vector<RootedRemoval::Planned>{};
        preview.notFollowed = linkedLocations(entries, anchors);
        addUnreadable(preview.unreadable, unsearched(entries, anchors, refused));
        inRemovalOrder(planned, take);
    }
    preview.total = std::move(all).settled();
    return preview;
}

Preview previewCategory(const CleanCategory& category, const Anchors& anchors,
                        const std::function<void(const PreviewItem&)>& found) {
    const auto inUse = std::make_shared<std::vector<InUseItem>>();
    Preview preview = previewKind(withoutInUse(category, anchors.inUse(), inUse), anchors, found);
    preview.inUse.insert(preview.inUse.end(), inUse->begin(), inUse->end());
    return preview;
}

}  // namespace vastrel::Scanner
