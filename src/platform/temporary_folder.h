// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <sys/types.h>

#include <filesystem>
#include <optional>
#include <string_view>

#include "platform/base_folders.h"

namespace vastrel::platform {

// Why a folder cannot stand for the temporary folder a category purges: none, or what is wrong.
enum class TemporaryFolderFault {
    none,
    relative,     // not an absolute path
    unreachable,  // missing, or its real path cannot be found
    notFolder,
    holdsHome,     // the home, "/", or a folder holding the home
    ownFolder,     // one of the user's own folders, or one holding or lying inside one
    baseFolder,    // a base folder, or one holding or lying inside one
    notTemporary,  // neither world-writable with the sticky bit nor the user's own mode-700 folder outside the home
};

struct TemporaryFolderCheck {
    std::filesystem::path real;  // every link resolved, when there is no fault
    TemporaryFolderFault fault = TemporaryFolderFault::none;
};

// Whether `value` names a folder that is what a temporary folder is: world-writable with the sticky
// bit, as /tmp is, or `user`'s own folder with mode 700 lying outside `home` (a runtime folder). The
// home, a folder holding it, the user's own folders and the base folders (each as is, holding or
// inside another, as baseFolders refuses them; as named and where links lead, and user folders
// user-dirs.dirs names outside the home) never are. Links are resolved first, so the check
// is made on the folder itself and the folder is named by its real path.
TemporaryFolderCheck checkTemporaryFolder(std::string_view value, const std::filesystem::path& home,
                                          const EnvironmentLookup& lookup, uid_t user);

// The folder the temporary-items category purges: $TMPDIR when it passes checkTemporaryFolder,
// else `fallback` when that does; none when neither does. A TMPDIR that is refused is not purged
// in its place: the user's own files there (the home, say) are not temporary.
std::optional<std::filesystem::path> temporaryFolderToPurge(const std::filesystem::path& home,
                                                            const EnvironmentLookup& lookup, uid_t user,
                                                            const std::filesystem::path& fallback = "/tmp");

}  // namespace vastrel::platform
