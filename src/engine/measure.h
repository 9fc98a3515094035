#pragma once

#include <filesystem>
#include <vector>

#include "engine/protected_names.h"
#include "engine/walk_pool.h"
#include "model/category.h"
#include "model/results.h"

namespace vastrel::Scanner {

// Allocated bytes and non-folder entries below `paths`. Links are never followed and count as
// themselves; `excluding` and protected names prune entries below a root, never a root itself.
// Each root is walked by `walkers` (the shared pool; WalkPool::sequential() for the reference walk).
Measurement measure(const std::vector<std::filesystem::path>& paths,
                    const std::vector<std::filesystem::path>& excluding, WalkPool& walkers = WalkPool::shared());

// The same for the folders of a contents kind: a root that is not a folder counts for nothing.
Measurement measureContents(const std::vector<std::filesystem::path>& paths,
                            const std::vector<std::filesystem::path>& excluding,
                            WalkPool& walkers = WalkPool::shared());

// Adds the unreadable folders of `more` (a walk of other folders) to those of `into`.
void addUnreadable(Measurement& into, const Measurement& more);

// `into` with the folders among `roots` that are there but cannot be listed added as unreadable: a
// clean's listing of them finds nothing, though they may hold much.
void addUnreadableRoots(Measurement& into, const std::vector<std::filesystem::path>& roots);

// What a scan reports for a category, by its kind. A walk that ran out of descriptors or memory
// carries the reason in `failure`.
Measurement measureCategory(const CleanCategory& category);

}  // namespace vastrel::Scanner
