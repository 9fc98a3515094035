// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <sys/stat.h>

#include <optional>
#include <string>
#include <string_view>
#include <system_error>

#include "engine/errors.h"
#include "engine/removal_progress.h"
#include "engine/walk_pool.h"
#include "platform/directory.h"

namespace vastrel {

// Whether a clean of `owner`'s items in a shared folder leaves the entry `st`: another user owns it,
// or it is a socket, through which a running process (a session, an agent) is reached.
inline bool othersStay(const platform::EntryStat& st, uid_t owner) { return st.owner != owner || S_ISSOCK(st.mode); }

// What a removal does with a folder of the calling user's own that its owner may not write: some
// tools (Go's module cache) make what they download read-only. `unlocked`: the folder gets its owner's
// write (and search) permission as the walk opens it, before its entries go, in the same walk; one
// that stays after all (it holds a protected name, a mount, another's entry) gets its mode back.
enum class ReadOnlyFolders : bool { left, unlocked };

// What a removal leaves beside protected names and mounts.
struct RemovalRules {
    std::optional<uid_t> onlyOwnedBy;  // in a shared folder: what othersStay names stays at every depth
    ReadOnlyFolders readOnly = ReadOnlyFolders::left;
};

// Removes the entry `name` of the open folder `parent`, with everything inside it when it is a
// folder. Links are removed, never followed; folders are opened relative to their parent, so a
// folder swapped for a link meanwhile cannot redirect the removal. Nothing on another mount is
// entered, and protected names are kept at every depth; the folders holding what was kept stay
// without that counting as a failure, as long as they hold nothing else. With `expected`, an entry
// that is no longer that file is left alone. Returns no error when the item is gone, holdsProtected
// or holdsMount when it stayed only for what it holds, or the first failure (an errno value or a
// RemovalError); whatever could be removed is removed. Independent subfolders are removed by idle
// `walkers` at once; every folder goes only after everything inside it. Each entry removed is added
// to `progress`, read just before it goes. What `rules` leave stays at every depth too (holdsOthers).
std::error_code removeEntryAt(int parent, std::string_view parentPath, const std::string& name,
                              const platform::EntryStat* expected = nullptr, WalkPool& walkers = WalkPool::shared(),
                              RemovalProgress* progress = nullptr, const RemovalRules& rules = {});

}  // namespace vastrel
