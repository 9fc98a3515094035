// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <filesystem>
#include <functional>
#include <optional>
#include <vector>

#include "engine/anchors.h"
#include "engine/protected_names.h"
#include "engine/walk_pool.h"
#include "model/category.h"
#include "model/results.h"

namespace vastrel::Scanner {

// What removing each of `paths` whole frees, in allocated bytes, and the non-folder entries it
// holds; each is reached from "/" without passing a link. Links below a root are never followed and
// count as themselves, as does a root that is one; a file with several hard links counts only when
// all of them lie inside, and then once; a folder counts its own blocks unless something inside it
// stays. `excluding` and protected names prune entries below a root, never a root itself. Each root is
// walked by `walkers` (the shared pool; WalkPool::sequential() for the reference walk).
Measurement measure(const std::vector<std::filesystem::path>& paths,
                    const std::vector<std::filesystem::path>& excluding, WalkPool& walkers = WalkPool::shared());

// The same for the folders of a contents kind, which a clean empties and leaves: a root that is not
// a folder counts for nothing, and a root's own blocks are never counted.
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
// location is reached from `anchors`, which a scan opens once for all its categories. While one of
// its lock files is held, nothing is measured: `inUseBy` names the tool and `failure` says so.
Measurement measureCategory(const CleanCategory& category);
Measurement measureCategory(const CleanCategory& category, const Anchors& anchors);

// What a clean of a kind would remove now, item by item with its allocated bytes, reached as the
// clean reaches it; no items for a kind whose own tool decides.
struct PreviewItem {
    std::filesystem::path path;
    std::int64_t bytes = 0;
};
struct Preview {
    // Each item with what removing it alone frees; `total` is what removing them all frees, which
    // is more than their sum when a file's links lie in several of them.
    std::optional<std::vector<PreviewItem>> items;
    Measurement total;
    std::vector<LinkedLocation> notFollowed;
    Measurement unreadable;  // only its unreadable folders, which make the list incomplete
    std::vector<InUseItem> inUse = {};  // what a tool or process uses now, left out of the list
};
// `found`, when given, gets each item as soon as it is measured (on the calling thread), so a
// listing can show items before the whole preview is done.
Preview previewKind(const CleanKind& kind, const Anchors& anchors,
                    const std::function<void(const PreviewItem&)>& found = {});

// previewKind of the category's kind without the items in use now, which the preview names apart.
Preview previewCategory(const CleanCategory& category, const Anchors& anchors,
                        const std::function<void(const PreviewItem&)>& found = {});

}  // namespace vastrel::Scanner
