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

}  // namespace vastrel
