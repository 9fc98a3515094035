#pragma once

#include <filesystem>
#include <optional>
#include <vector>

#include "engine/anchors.h"
#include "engine/protected_names.h"
#include "engine/walk_pool.h"
#include "model/category.h"
#include "model/results.h"

namespace vastrel::Scanner {

// Allocated bytes and non-folder entries below `paths`, each reached from "/" without passing a
// link. Links below a root are never followed and count as themselves, as does a root that is one;
// `excluding` and protected names prune entries below a root, never a root itself. Each root is
// walked by `walkers` (the shared pool; WalkPool::sequential() for the reference walk).
Measurement measure(const std::vector<std::filesystem::path>& paths,
                    const std::vector<std::filesystem::path>& excluding, WalkPool& walkers = WalkPool::shared());

// The same for the folders of a contents kind: a root that is not a folder counts for nothing.
Measurement measureContents(const std::vector<std::filesystem::path>& paths,
                            const std::vector<std::filesystem::path>& excluding,
                            WalkPool& walkers = WalkPool::shared());

// Adds the unreadable folders of `more` (a walk of other folders) to those of `into`.
void addUnreadable(Measurement& into, const Measurement& more);

// `into` with the folders among `roots` that are there but cannot be listed added as unreadable: a
// clean's listing of them finds nothing, though they may hold much. Each is reached from `anchors`
// (from `base` when it lies below it).
void addUnreadableRoots(Measurement& into, const std::vector<std::filesystem::path>& roots, const Anchors& anchors,
                        const std::filesystem::path& base = {});

// What a scan reports for a category, by its kind. A walk that ran out of descriptors or memory
// carries the reason in `failure`; a location behind a link is named in `notFollowed`. Every
// location is reached from `anchors`, which a scan opens once for all its categories.
Measurement measureCategory(const CleanCategory& category);
Measurement measureCategory(const CleanCategory& category, const Anchors& anchors);

// What a clean of a kind would remove now, item by item with its allocated bytes, reached as the
// clean reaches it; no items for a kind whose own tool decides.
struct PreviewItem {
    std::filesystem::path path;
    std::int64_t bytes = 0;
};
struct Preview {
    std::optional<std::vector<PreviewItem>> items;
    std::vector<LinkedLocation> notFollowed;
    Measurement unreadable;  // only its unreadable folders, which make the list incomplete
};
Preview previewKind(const CleanKind& kind, const Anchors& anchors);

}  // namespace vastrel::Scanner
