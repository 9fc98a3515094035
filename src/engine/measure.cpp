#include "engine/measure.h"

#include <fcntl.h>

#include <algorithm>
#include <cerrno>
#include <set>
#include <string>
#include <system_error>

#include "engine/delete.h"
#include "engine/exclusions.h"
#include "engine/paths.h"
#include "engine/rooted_removal.h"
#include "engine/tree_walk.h"

namespace vastrel::Scanner {

namespace {

class MeasureVisitor final : public TreeVisitor {
public:
    MeasureVisitor(const Exclusions& exclusions, const platform::EntryStat& root)
        : exclusions_(exclusions), root_(root) {}

    // Most folders hold no exclusion at all; that is looked up once per folder, not per entry.
    void enterFolder(std::string_view path) override { holdsExclusion_ = exclusions_.holdsOneBelow(path); }

    bool enterDirectory(int, std::string_view parentPath, const std::string& name) override {
        return !skipped(parentPath, name);
    }

    void visitEntry(int parent, std::string_view parentPath, const std::string& name,
                    const platform::EntryStat* known) override {
        if (skipped(parentPath, name)) return;
        platform::EntryStat st;
        if (known == nullptr) {
            if (!platform::statEntry(parent, name.c_str(), st)) {
                // Listed but not searchable: nothing in that folder can be sized.
                if (errno == EACCES) unreadable.emplace(parentPath);
                return;  // vanished or unreadable
            }
            known = &st;
        }
        if (!platform::sameMount(*known, root_)) return;  // a file bind-mounted here stays, so it is not counted
        total.items += 1;
        total.bytes += known->allocated();
    }

    // A subfolder that could not be opened; one that vanished meanwhile held nothing to count.
    void leaveDirectory(int parent, std::string_view parentPath, const std::string& name, bool,
                        const platform::EntryStat* self) override {
        if (self != nullptr) return;
        platform::EntryStat st;
        if (platform::statEntry(parent, name.c_str(), st))
            unreadable.insert(std::string(parentPath) + "/" + name);
        else if (errno == EACCES)
            unreadable.emplace(parentPath);
    }

    Measurement total;
    std::set<std::string> unreadable;

private:
    bool skipped(std::string_view parentPath, const std::string& name) const {
        return isProtectedName(name) || (holdsExclusion_ && exclusions_.contains(parentPath, name));
    }

    const Exclusions& exclusions_;
    platform::EntryStat root_;
    bool holdsExclusion_ = false;
};

void fail(Measurement& total, int error) {
    if (!total.failure) total.failure = std::generic_category().message(error);
}

void noteUnreadable(Measurement& m, const std::set<std::string>& folders) {
    m.unreadable += std::int64_t(folders.size());
    for (auto it = folders.begin(); it != folders.end() && m.firstUnreadable.size() < kUnreadableShown; ++it)
        m.firstUnreadable.push_back(*it);
}

// Adds everything below the open folder `fd` at `path` to `total`.
void walkFolder(platform::FileDescriptor fd, const std::string& path, const Exclusions& exclusions, WalkPool& walkers,
                Measurement& total) {
    platform::EntryStat opened;
    if (!platform::statEntry(fd.get(), "", opened)) {
        if (platform::isResourceError(errno)) fail(total, errno);
        return;
    }
    std::vector<MeasureVisitor> visitors(std::max(1u, walkers.size()), MeasureVisitor(exclusions, opened));
    std::vector<TreeVisitor*> each;
    for (MeasureVisitor& v : visitors) each.push_back(&v);
    if (const int error = walkTreeShared(std::move(fd), path, each, walkers)) fail(total, error);
    std::set<std::string> unreadable;
    for (const MeasureVisitor& v : visitors) {
        total.items += v.total.items;
        total.bytes += v.total.bytes;
        unreadable.insert(v.unreadable.begin(), v.unreadable.end());
    }
    noteUnreadable(total, unreadable);
}

// Adds the entry `name` of the open folder `holder`: a folder with everything below it, anything
// else as one item. With `expected`, an entry that is no longer that file counts for nothing.
void addEntry(int holder, const std::string& holderPath, const std::string& name, const platform::EntryStat* expected,
              const Exclusions& exclusions, WalkPool& walkers, Measurement& total) {
    platform::EntryStat st;
    if (!platform::statEntry(holder, name.c_str(), st)) {
        if (platform::isResourceError(errno)) fail(total, errno);
        if (errno == EACCES) noteUnreadable(total, {holderPath});  // the holder cannot be searched
        return;
    }
    if (expected && !st.sameFile(*expected)) return;
    if (!st.isDirectory()) {
        total.items += 1;
        total.bytes += st.allocated();
        return;
    }
    platform::FileDescriptor fd = openFolderWaiting(holder, name.c_str());
    platform::EntryStat opened;
    if (!fd.valid() || !platform::statEntry(fd.get(), "", opened) || !opened.sameFile(st)) {
        if (platform::isResourceError(errno)) fail(total, errno);
        if (errno == EACCES) noteUnreadable(total, {joinedPath(holderPath, name)});
        return;
    }
    walkFolder(std::move(fd), joinedPath(holderPath, name), exclusions, walkers, total);
}

// Adds one planned item of `removal`, reached through its holder as its removal would reach it.
void addPlanned(const RootedRemoval& removal, const RootedRemoval::Planned& p, WalkPool& walkers, Measurement& total) {
    platform::FileDescriptor reopened;
    const int holder = removal.holderFd(*p.holder, reopened);
    if (holder < 0) {
        if (platform::isResourceError(errno)) fail(total, errno);
        return;
    }
    static const Exclusions none({});
    addEntry(holder, joinedPath(p.holder->root->path, p.holder->relative), p.name, &p.seen, none, walkers, total);
}

// The folders of a contents kind, each reached from `anchors`; one that is not a folder counts for nothing.
Measurement walkContents(const std::vector<std::filesystem::path>& paths,
                         const std::vector<std::filesystem::path>& excluding, const std::filesystem::path& base,
                         const Anchors& anchors, WalkPool& walkers) {
    const Exclusions exclusions(excluding);
    Measurement total;
    for (const auto& root : paths) {
        Reached reached = anchors.open(root, base);
        if (reached.link &&
            std::find(total.notFollowed.begin(), total.notFollowed.end(), *reached.link) == total.notFollowed.end())
            total.notFollowed.push_back(*reached.link);
        if (!reached.fd.valid()) {
            if (platform::isResourceError(reached.error)) fail(total, reached.error);
            if (reached.error == EACCES) noteUnreadable(total, {standardizedPath(root)});
            continue;
        }
        walkFolder(std::move(reached.fd), standardizedPath(root), exclusions, walkers, total);
    }
    return total;
}

Measurement measureEntries(const EntriesKind& kind, const Anchors& anchors) {
    const ShortfallWatch watch;
    RootedRemoval removal = entriesRemoval(kind, anchors);
    removal.keepHoldersOpen(0);
    const std::vector<RootedRemoval::Planned> found =
        kind.find ? removal.admit(kind.find()) : std::vector<RootedRemoval::Planned>{};
    Measurement walked;
    for (const RootedRemoval::Planned& p : found) addPlanned(removal, p, WalkPool::shared(), walked);
    // Each found entry counts once, whatever it holds, unless the kind counts files as a folder record does.
    if (!kind.countFiles) walked.items = static_cast<std::int64_t>(found.size());
    addUnreadableRoots(walked, kind.reveal, anchors);  // its own folders, which the finder could not search
    if (watch.seen() && !walked.failure) walked.failure = std::generic_category().message(EMFILE);
    walked.notFollowed = linkedLocations(kind, anchors);
    return walked;
}

}  // namespace

Measurement measure(const std::vector<std::filesystem::path>& paths,
                    const std::vector<std::filesystem::path>& excluding, WalkPool& walkers) {
    const Exclusions exclusions(excluding);
    const Anchors anchors;
    Measurement total;
    for (const auto& root : paths) {
        const std::string path = standardizedPath(root);
        const std::filesystem::path holder = std::filesystem::path(path).parent_path();
        Reached reached = anchors.open(path == "/" ? path : holder.string());
        if (!reached.fd.valid()) {
            if (platform::isResourceError(reached.error)) fail(total, reached.error);
            continue;
        }
        if (path == "/")
            walkFolder(std::move(reached.fd), path, exclusions, walkers, total);
        else
            addEntry(reached.fd.get(), holder.string(), std::filesystem::path(path).filename().string(), nullptr,
                     exclusions, walkers, total);
    }
    return total;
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
        if (anchors.open(root, base).error == EACCES) unreadable.insert(standardizedPath(root));
    Measurement found;
    noteUnreadable(found, unreadable);
    addUnreadable(into, found);
}

Measurement measureCategory(const CleanCategory& category, const Anchors& anchors) {
    return std::visit(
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
        category.kind);
}

Measurement measureCategory(const CleanCategory& category) { return measureCategory(category, Anchors()); }

Preview previewKind(const CleanKind& kind, const Anchors& anchors) {
    Preview preview;
    std::optional<RootedRemoval> removal;
    std::vector<RootedRemoval::Planned> planned;
    if (const auto* contents = std::get_if<ContentsKind>(&kind)) {
        removal.emplace(contents->paths, anchors, contents->base);
        for (const std::filesystem::path& target : contentsTargets(*removal, contents->excluding))
            planned.push_back(removal->plan(target));
        preview.notFollowed = removal->notFollowed();
        addUnreadableRoots(preview.unreadable, contents->paths, anchors, contents->base);
    } else if (const auto* entries = std::get_if<EntriesKind>(&kind)) {
        removal.emplace(entriesRemoval(*entries, anchors));
        removal->keepHoldersOpen(0);
        if (entries->find) planned = removal->admit(entries->find());
        preview.notFollowed = linkedLocations(*entries, anchors);
        addUnreadableRoots(preview.unreadable, entries->reveal, anchors);
    } else {
        const auto& custom = std::get<CustomKind>(kind);
        if (!custom.targets) return preview;
        preview.items.emplace();
        for (const std::filesystem::path& target : custom.targets())
            preview.items->push_back({target, measure({target}, {}).bytes});
        return preview;
    }
    preview.items.emplace();
    for (const RootedRemoval::Planned& p : planned) {
        Measurement m;
        if (p.error == 0) addPlanned(*removal, p, WalkPool::shared(), m);
        preview.items->push_back({p.path, m.bytes});
        addUnreadable(preview.unreadable, m);
    }
    return preview;
}

}  // namespace vastrel::Scanner
