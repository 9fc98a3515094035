#pragma once

#include <filesystem>
#include <optional>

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

// The home folder the environment names ($HOME), if it is a folder.
std::optional<fs::path> environmentHome();

}  // namespace vastrel::platform
