// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <sys/types.h>

#include <filesystem>
#include <optional>
#include <string_view>

namespace vastrel::platform {

namespace fs = std::filesystem;

// Existence of what the path names, following links as the file manager does: a dangling link does not exist.
bool pathExists(const fs::path& path);

// A folder (after following links).
bool isFolder(const fs::path& path);

// The per-user temporary folder: $TMPDIR when it is an absolute path to a folder, else /tmp.
fs::path temporaryFolder();

// A regular file (after following links) that this process may execute.
bool isExecutableFile(const fs::path& path);

// The home folder recorded for the current user in the user database, if it is a folder.
std::optional<fs::path> userDatabaseHome();

// The home folder the environment names: $HOME as it is, none when unset.
std::optional<std::string> environmentHome();

// Why a path cannot stand for a folder of one user's own: none, or what is wrong with it.
enum class OwnedFolderFault { none, relative, missing, notFolder, otherOwner, unreachable };

struct OwnedFolder {
    fs::path real;  // the path with every link resolved, when there is no fault
    OwnedFolderFault fault = OwnedFolderFault::none;
};

// Whether `path` is an absolute path to a folder `uid` owns, following links to it; the folder is
// named by its real path, so nothing that later works below it passes a link.
OwnedFolder ownedFolder(std::string_view path, uid_t uid);

}  // namespace vastrel::platform
