#pragma once

#include <string>

#include "engine/exclusions.h"
#include "platform/directory.h"

namespace vastrel {

// Gives every folder below the open folder `root` (not the root itself) that the calling user owns
// but may not write its owner's write permission back, so that what it holds can be removed: some
// tools (Go's module cache) make what they download read-only. The walk neither follows a link nor
// leaves the root's mount, so nothing outside the root changes; `leave` and what lies below them
// are not touched either. Returns how many folders changed.
long unlockFoldersBelow(platform::FileDescriptor root, std::string rootPath, const Exclusions& leave);

}  // namespace vastrel
