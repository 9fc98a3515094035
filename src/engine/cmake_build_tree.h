// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <optional>
#include <string_view>

#include "platform/path.h"

namespace vastrel::Scanner {

// The source folder a CMakeCache.txt names (its CMAKE_HOME_DIRECTORY entry), as written; none when
// it names none. Read line by line, in one pass.
std::optional<std::string_view> cmakeHomeDirectory(std::string_view cache);

// The project a CMake build tree belongs to: the folder `folder` (open as `folderFd`) is one when
// the CMakeCache.txt it holds names a source folder that holds it, within `within`. Paths are
// compared normalised; the cache is read without blocking, only as a regular file and only up to a
// size limit. None for any other folder: a build tree inside its own sources, or a folder holding a
// CMakeLists.txt (sources where someone ran cmake), included.
std::optional<NormalPath> cmakeProjectHolding(int folderFd, const NormalPath& folder, std::string_view within);

}  // namespace vastrel::Scanner
