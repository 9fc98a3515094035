// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <filesystem>

#include "platform/base_folders.h"

namespace vastrel::platform {

// Whether the desktop opens folders with an application made for them, as xdg-open picks it for
// the type inode/directory: the first installed default the mimeapps.list files name (the current
// desktops' own lists first, the user's before the system's), else the first one an Added
// Associations group or an applications folder's mimeinfo.cache lists, leaving out what a Removed
// Associations group names. A web browser does not count: it shows a folder as a web page.
// Folders come from XDG_CONFIG_HOME, XDG_CONFIG_DIRS, XDG_DATA_HOME, XDG_DATA_DIRS and
// XDG_CURRENT_DESKTOP through `lookup`, with the freedesktop defaults below `home`.
bool hasFolderHandler(const EnvironmentLookup& lookup, const std::filesystem::path& home);

}  // namespace vastrel::platform
