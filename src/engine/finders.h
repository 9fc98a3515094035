#pragma once

#include <filesystem>
#include <vector>

namespace vastrel::Scanner {

// The finders behind the catalogue's entries records. Each returns paths in discovery order, called
// afresh at every scan and clean; whatever cannot be read is left out, and none of them throws.
// Below the home folder no symbolic link is followed: a link is never a folder to search, list or return
// as a folder. The home itself is taken as given.

// Build output folders (node_modules, build beside a build-system file, target beside Cargo.toml, ...)
// at most six levels below the project roots (Documents, Desktop, Downloads, Developer, Projects, Code, dev).
std::vector<std::filesystem::path> projectBuildFolders(const std::filesystem::path& home);
std::vector<std::filesystem::path> projectBuildFolders();

// The entries inside every browser cache folder and every Chromium-family profile's cache folders.
std::vector<std::filesystem::path> browserCacheEntries(const std::filesystem::path& home);
std::vector<std::filesystem::path> browserCacheEntries();

// The entries inside the cache folders of applications directly in "Library/Application Support".
std::vector<std::filesystem::path> electronCacheEntries(const std::filesystem::path& home);
std::vector<std::filesystem::path> electronCacheEntries();

// Regular files directly inside Downloads whose extension marks an installer or archive.
std::vector<std::filesystem::path> installersInDownloads(const std::filesystem::path& home);
std::vector<std::filesystem::path> installersInDownloads();

}  // namespace vastrel::Scanner
