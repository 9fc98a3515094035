#include "engine/measure.h"

#include <fcntl.h>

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
    MeasureVisitor(const Exclusions& exclusions, const platform::EntryStat& root, Measurement& total)
        : exclusions_(exclusions), root_(root), total_(total) {}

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
        total_.items += 1;
        total_.bytes += known->allocated();
    }

private:
    bool skipped(std::string_view parentPath, const std::string& name) const {
        return protectedNames().contains(name) || exclusions_.contains(parentPath, name);
    }

    const Exclusions& exclusions_;
    platform::EntryStat root_;
    Measurement& total_;
};

// Folders below `roots`; with `foldersOnly`, a root that is not a folder (a file, or a link to
// anything) counts for nothing, since cleaning empties folders and leaves such a root alone.
Measurement walkRoots(const std::vector<std::filesystem::path>& roots,
                      const std::vector<std::filesystem::path>& excluding, bool foldersOnly) {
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
        MeasureVisitor visitor(exclusions, opened, total);
        if (const int error = walkTree(std::move(fd), standardizedPath(root), visitor)) fail(error);
    }
    return total;
}

}  // namespace

Measurement measure(const std::vector<std::filesystem::path>& paths,
                    const std::vector<std::filesystem::path>& excluding) {
    return walkRoots(paths, excluding, false);
}

Measurement measureContents(const std::vector<std::filesystem::path>& paths,
                            const std::vector<std::filesystem::path>& excluding) {
    return walkRoots(paths, excluding, true);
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
