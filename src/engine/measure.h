#pragma once

#include <filesystem>
#include <vector>

#include "engine/protected_names.h"
#include "model/category.h"
#include "model/results.h"

namespace vastrel::Scanner {

// Allocated bytes and non-folder entries below `paths`. Links are never followed and count as
// themselves; `excluding` and protected names prune entries below a root, never a root itself.
Measurement measure(const std::vector<std::filesystem::path>& paths,
                    const std::vector<std::filesystem::path>& excluding);

// The same for the folders of a contents kind: a root that is not a folder counts for nothing.
Measurement measureContents(const std::vector<std::filesystem::path>& paths,
                            const std::vector<std::filesystem::path>& excluding);

// What a scan reports for a category, by its kind. A walk that ran out of descriptors or memory
// carries the reason in `failure`.
Measurement measureCategory(const CleanCategory& category);

}  // namespace vastrel::Scanner
