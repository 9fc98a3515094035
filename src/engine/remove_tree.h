// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <sys/stat.h>

#include <optional>
#include <string>
#include <string_view>

#include "engine/removal_progress.h"
#include "engine/walk_pool.h"
#include "platform/directory.h"

namespace vastrel {

// Errors of our own, beside errno values, for why an item stayed.
inline constexpr int kChangedSinceListed = -1;  // another entry now has the listed item's name
inline constexpr int kOutsideRoots = -2;        // not inside the folders it may be reached from
inline constexpr int kProtected = -3;           // a protected name, never removed
// The item stayed whole on purpose: everything else inside it went, but it holds what is never removed.
inline constexpr int kHoldsProtected = -4;  // a protected name at some depth
inline constexpr int kHoldsMount = -5;      // another mount (a bind mount too), and no protected name
inline constexpr int kHoldsOthers = -6;     // another user's entry or a socket, in a shared folder

// Whether `error` means the item stayed on purpose rather than failed.
inline bool keptOnPurpose(int error) {
    return error == kProtected || error == kHoldsProtected || error == kHoldsMount || error == kHoldsOthers;
}

// Whether a clean of `owner`'s items in a shared folder leaves the entry `st`: another user owns it,
// or it is a socket, through which a running process (a session, an agent) is reached.
inline bool othersStay(const platform::EntryStat& st, uid_t owner) { return st.owner != owner || S_ISSOCK(st.mode); }

// Removes the entry `name` of the open folder `parent`, with everything inside it when it is a
// folder. Links are removed, never followed; folders are opened relative to their parent, so a
// folder swapped for a link meanwhile cannot redirect the removal. Nothing on another mount is
// entered, and protected names are kept at every depth; the folders holding what was kept stay
// without that counting as a failure, as long as they hold nothing else. With `expected`, an entry
// that is no longer that file is left alone. Returns 0 when the item is gone, kHoldsProtected or
// kHoldsMount when it stayed only for what it holds, or the first failure (an errno value or one
// of the errors above); whatever could be removed is removed. Independent subfolders are removed by idle `walkers` at
// once; every folder goes only after everything inside it. Each entry removed is added to `progress`.
// With `onlyOwnedBy`, what othersStay names stays at every depth too (kHoldsOthers).
int removeEntryAt(int parent, std::string_view parentPath, const std::string& name,
                  const platform::EntryStat* expected = nullptr, WalkPool& walkers = WalkPool::shared(),
                  RemovalProgress* progress = nullptr, std::optional<uid_t> onlyOwnedBy = std::nullopt);

// A short reason for a failure returned by removeEntryAt or by opening the way to an item.
std::string removalReason(int error);

}  // namespace vastrel
