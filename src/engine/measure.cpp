#include "engine/measure.h"

#include <fcntl.h>

#include <algorithm>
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
            if (!platform::statEntry(parent, name.c_str(), st)) return;  // vanished or unreadable
            known = &st;
        }
        if (!platform::sameMount(*known, root_)) return;  // a file bind-mounted here stays, so it is not counted
        total.items += 1;
        total.bytes += known->allocated();
    }

    Measurement total;

private:
    bool skipped(std::string_view parentPath, const std::string& name) const {
        return isProtectedName(name) || (holdsExclusion_ && exclusions_.contains(parentPath, name));
    }

    const Exclusions& exclusions_;
    platform::EntryStat root_;
    bool holdsExclusion_ = false;
};

// Folders below `roots`; with `foldersOnly`, a root that is not a folder (a file, or a link to
// anything) counts for nothing, since cleaning empties folders and leaves such a root alone.
Measurement walkRoots(const std::vector<std::filesystem::path>& roots,
                      const std::vector<std::filesystem::path>& excluding, bool foldersOnly, WalkPool& walkers) {
    const Exclusions exclusions(excluding);
    Measurement total;
    auto fail = [&](int error) {
        if (!total.failure) total.failure = std::generic_category().message(error);
    };
    for (const auto& root : roots) {
        platform::EntryStat st;
        if (!platform::statEntry(AT_FDCWD, root.c_str(), st)) {
            if (platform::isResourceError(errno)) fail(errno);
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
            if (platform::isResourceError(errno)) fail(errno);
            continue;
        }
        std::vector<MeasureVisitor> visitors(std::max(1u, walkers.size()), MeasureVisitor(exclusions, opened));
        std::vector<TreeVisitor*> each;
        for (MeasureVisitor& v : visitors) each.push_back(&v);
        if (const int error = walkTreeShared(std::move(fd), standardizedPath(root), each, walkers)) fail(error);
        for (const MeasureVisitor& v : visitors) {
            total.items += v.total.items;
            total.bytes += v.total.bytes;
        }
    }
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
                if (watch.seen() && !walked.failure) walked.failure = std::generic_category().message(EMFILE);
                return walked;
            } else {
                return kind.measure ? kind.measure() : Measurement{};
            }
        },
        category.kind);
}

}  // namespace vastrel::Scanner
