// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <filesystem>
#include <optional>
#include <vector>

#include "engine/anchors.h"
#include "engine/removal_progress.h"
#include "model/category.h"
#include "model/results.h"

namespace vastrel {
class RootedRemoval;
}

namespace vastrel::Scanner {

// What cleaning the folders `paths` removes, in discovery order: every entry inside them except
// excluded and protected entries. A folder on the way down to an excluded entry stays and
// contributes its other entries instead. The folders in `paths` always stay. A folder that cannot
// be reached from "/" without passing a link, or cannot be listed, contributes nothing.
std::vector<std::filesystem::path> contentsTargets(const std::vector<std::filesystem::path>& paths,
                                                   const std::vector<std::filesystem::path>& excluding);
// The same, listed in the folders `roots` holds open.
std::vector<std::filesystem::path> contentsTargets(const RootedRemoval& roots,
                                                   const std::vector<std::filesystem::path>& excluding);

// What an entries kind's finder finds now, less what a clean would not touch: items outside its
// roots, behind a link, protected, or mount points.
std::vector<std::filesystem::path> entriesTargets(const EntriesKind& kind);

// The folders an entries kind looks in that lie behind a link, reached from `anchors`.
std::vector<LinkedLocation> linkedLocations(const EntriesKind& kind, const Anchors& anchors);

// The removal an entries kind's items are reached through, with its roots opened from `anchors`.
RootedRemoval entriesRemoval(const EntriesKind& kind, const Anchors& anchors);

// Removes each item in turn, reaching it from "/" without following any link on the way.
// `deleted` counts the items removed whole; a folder that stayed only for the protected library
// or mount it holds is in `kept`; every other item is named in `failed` by its last path
// component, including a folder that was only partly removed, and in `failures` in full.
CleanOutcome deleteAll(const std::vector<std::filesystem::path>& urls);

// Removes one item (a folder with everything inside it) permanently, never following a link.
// Throws std::filesystem::filesystem_error with the first error met; what could go is gone.
void removeItem(const std::filesystem::path& url);

// The items cleaning `kind` would remove now: the targets of its folders, what its finder finds,
// or what its own closure lists. None for a kind cleaned by its own closure that lists nothing.
std::optional<std::vector<std::filesystem::path>> cleanTargets(const CleanKind& kind);
std::optional<std::vector<std::filesystem::path>> cleanTargets(const CleanKind& kind, const Anchors& anchors);

// Why a folder a clean was to empty or search stayed when it could not be read.
inline constexpr const char* kCouldNotBeRead = "could not be read, so nothing in it was removed";

// Cleans what a category's kind names; failures are reported in the outcome, never thrown. A folder
// of the kind, or one its finder searches, that is there but cannot be read is a failure too. Every
// location is reached from `anchors`, opened once for the whole clean. In a Trash laid out as
// freedesktop's, "info/NAME.trashinfo" goes only once "files/NAME" went whole: while the item stays,
// so does what lets it be restored, and both are reported as kept. What the engine removes itself is
// counted in `progress` as it goes; what a kind's own tool or closure removes is not.
CleanOutcome cleanKind(const CleanKind& kind);
CleanOutcome cleanKind(const CleanKind& kind, const Anchors& anchors, RemovalProgress* progress = nullptr);

// cleanKind of the category's kind, unless one of its lock files is held just before: then nothing
// is removed, and `failed` says which tool is at work.
CleanOutcome cleanCategory(const CleanCategory& category, const Anchors& anchors, RemovalProgress* progress = nullptr);

}  // namespace vastrel::Scanner
