// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <filesystem>
#include <vector>

namespace vastrel {

// The folders whose listing makes the system ask its privacy questions, below `home`, in order.
std::vector<std::filesystem::path> warmFolders(const std::filesystem::path& home);

// Lists each folder that exists and discards what it finds; errors are ignored. Returns the folders
// that could be listed.
std::vector<std::filesystem::path> listWarmFolders(const std::vector<std::filesystem::path>& folders);

}  // namespace vastrel
