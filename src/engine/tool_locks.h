// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <filesystem>
#include <optional>
#include <string>

#include "engine/anchors.h"
#include "model/category.h"

namespace vastrel::Scanner {

// Whether some process holds a lock (fcntl, OFD or flock) on the file `file`, which is reached from
// "/" without passing a link and opened without blocking; asking takes no lock. A file that is not
// there, or is no regular file, is not held.
bool lockHeld(const std::filesystem::path& file, const Anchors& anchors);
// The process holding such a lock (0 when the lock names none); none when the file is free.
std::optional<int> lockHolder(const std::filesystem::path& file, const Anchors& anchors);

// The tool of `category`'s lock files when one of them is held now; none when all are free.
std::optional<std::string> lockedBy(const CleanCategory& category, const Anchors& anchors);
// The same as the lock file held, its tool and the process holding it.
std::optional<InUseItem> lockedItem(const CleanCategory& category, const Anchors& anchors);

// Why a category locked by `tool` is neither measured nor cleaned: "In use by apt — try again when it finishes".
std::string inUseText(const std::string& tool);

}  // namespace vastrel::Scanner
