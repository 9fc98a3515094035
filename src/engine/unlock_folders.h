// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <string>

#include "engine/exclusions.h"
#include "platform/directory.h"

namespace vastrel {

// Whether anything below the open folder `root` at `rootPath` stays when a clean empties it: a
// protected name, one of `leave`, another mount, or a folder the walk could not list (which may
// hide any of them). The walk neither follows a link nor leaves the root's mount.
bool holdsWhatStays(platform::FileDescriptor root, std::string rootPath, const Exclusions& leave);

// Gives every folder below the open folder `root` (not the root itself) that the calling user owns
// but may not write its owner's write permission back, so that what it holds can be removed: some
// tools (Go's module cache) make what they download read-only. Only folders that a clean takes
// whole change: never one that stays (`leave`, a protected name, another mount, one that could not
// be listed), nor one holding such a folder, nor anything below them. Folders are reached as the
// walk reaches them, from the root's descriptor without following a link, and changed only once
// everything inside them was seen. Returns how many folders changed.
long unlockFoldersBelow(platform::FileDescriptor root, std::string rootPath, const Exclusions& leave);

}  // namespace vastrel
