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

void noteUnreadable(Measurement& m, const std::set<std::string>& folders) {
    m.unreadable += std::int64_t(folders.size());
    for (auto it = folders.begin(); it != folders.end() && m.firstUnreadable.size() < kUnreadableShown; ++it)
        m.firstUnreadable.push_back(*it);
}

// Folders below `roots`; with `foldersOnly`, a root that is not a folder (a file, or a link to
// anything) counts for nothing, since cleaning empties folders and leaves such a root alone.
Measurement walkRoots(const std::vector<std::filesystem::path>& roots,
                      const std::vector<std::filesystem::path>& excluding, bool foldersOnly, WalkPool& walkers) {
    const Exclusions exclusions(excluding);
    Measurement total;
    std::set<std::string> unreadable;
    auto fail = [&](int error) {
        if (!total.failure) total.failure = std::generic_category().message(error);
    };
    for (const auto& root : roots) {
        platform::EntryStat st;
        if (!platform::statEntry(AT_FDCWD, root.c_str(), st)) {
            const int error = errno;
            if (platform::isResourceError(error)) fail(error);
            if (error == EACCES) unreadable.insert(standardizedPath(root));  // a folder above it hides it
            continue;
        }
        if (!st.isDirectory()) {
            if (foldersOnly) continue;
            total.items += 1;
            total.bytes += st.allocated();
            continue;
        }
        platform::FileDescriptor fd = openFolderWaiting(AT_FDCWD, root.c_str());
        platform::EntryStat opened;
        if (!fd.valid() || !platform::statEntry(fd.get(), "", opened)) {
            const int error = errno;
            if (platform::isResourceError(error)) fail(error);
            if (error == EACCES) unreadable.insert(standardizedPath(root));
            continue;
        }
        std::vector<MeasureVisitor> visitors(std::max(1u, walkers.size()), MeasureVisitor(exclusions, opened));
        std::vector<TreeVisitor*> each;
        for (MeasureVisitor& v : visitors) each.push_back(&v);
        if (const int error = walkTreeShared(std::move(fd), standardizedPath(root), each, walkers)) fail(error);
        for (const MeasureVisitor& v : visitors) {
            total.items += v.total.items;
            total.bytes += v.total.bytes;
            unreadable.insert(v.unreadable.begin(), v.unreadable.end());
        }
    }
    noteUnreadable(total, unreadable);
    return total;
}

}  // namespace

Measurement measure(const std::vector<std::filesystem::path>& paths,
                    const std::vector<std::filesystem::path>& excluding, WalkPool& walkers) {
    return walkRoots(paths, excluding, false, walkers);
}

Measurement measureContents(const std::vector<std::filesystem::path>& paths,
                            const std::vector<std::filesystem::path>& excluding, WalkPool& walkers) {
    return walkRoots(paths, excluding, true, walkers);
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

void addUnreadableRoots(Measurement& into, const std::vector<std::filesystem::path>& roots) {
    std::set<std::string> unreadable;
    for (const auto& root : roots) {
        const platform::FileDescriptor fd = platform::openDirectoryAt(AT_FDCWD, root.c_str());
        if (!fd.valid() && errno == EACCES) unreadable.insert(standardizedPath(root));
    }
    Measurement found;
    noteUnreadable(found, unreadable);
    addUnreadable(into, found);
}

Measurement measureCategory(const CleanCategory& category) {
    return std::visit(
        [](const auto& kind) -> Measurement {
            using Kind = std::decay_t<decltype(kind)>;
            if constexpr (std::is_same_v<Kind, ContentsKind>) {
                return measureContents(kind.paths, kind.excluding);
            } else if constexpr (std::is_same_v<Kind, EntriesKind>) {
                const ShortfallWatch watch;
                const std::vector<std::filesystem::path> found = entriesTargets(kind);
                Measurement walked = measure(found, {});
                walked.items = static_cast<std::int64_t>(found.size());
                addUnreadableRoots(walked, kind.reveal);  // its own folders, which the finder could not search
                if (watch.seen() && !walked.failure) walked.failure = std::generic_category().message(EMFILE);
                return walked;
            } else {
                return kind.measure ? kind.measure() : Measurement{};
            }
        },
        category.kind);
}

}  // namespace vastrel::Scanner
