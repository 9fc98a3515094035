#pragma once

#include <filesystem>
#include <optional>
#include <vector>

#include "model/category.h"
#include "model/results.h"

namespace vastrel::Scanner {

// What cleaning the folders `paths` removes, in discovery order: every entry inside them except
// excluded and protected entries. A folder on the way down to an excluded entry stays and
// contributes its other entries instead. The folders in `paths` always stay. A folder that cannot
// be listed, or is a symbolic link, contributes nothing.
std::vector<std::filesystem::path> contentsTargets(const std::vector<std::filesystem::path>& paths,
                                                   const std::vector<std::filesystem::path>& excluding);

// Removes each item in turn. `deleted` counts the items removed whole; every other item is named
// in `failed` by its last path component, including a folder that was only partly removed.
CleanOutcome deleteAll(const std::vector<std::filesystem::path>& urls);

// Removes one item (a folder with everything inside it) permanently, never following a link.
// Throws std::filesystem::filesystem_error with the first error met; what could go is gone.
void removeItem(const std::filesystem::path& url);

// The items cleaning `kind` would remove now: the targets of its folders, or what its finder
// finds. None for a kind cleaned by its own closure.
std::optional<std::vector<std::filesystem::path>> cleanTargets(const CleanKind& kind);

// Cleans what a category's kind names; failures are reported in the outcome, never thrown.
CleanOutcome cleanKind(const CleanKind& kind);

}  // namespace vastrel::Scanner
