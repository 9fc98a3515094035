// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <array>
#include <filesystem>
#include <string>
#include <string_view>
#include <vector>

#include "engine/walk_pool.h"

namespace vastrel::Scanner {

// The finders behind the catalogue's entries records. Each returns paths in discovery order, called
// afresh at every scan and clean; whatever cannot be read is left out, and none of them throws.
// Below the home folder no symbolic link is followed: a link is never a folder to search, list or return
// as a folder. The home itself is taken as given.

// Browser cache folders relative to the home folder, whose entries all belong to the browser caches.
inline constexpr std::array<std::string_view, 16> browserCachePaths{
    "Library/Caches/com.apple.Safari",
    "Library/Containers/com.apple.Safari/Data/Library/Caches",
    "Library/Caches/Google/Chrome",
    "Library/Caches/Google/Chrome Canary",
    "Library/Caches/com.google.Chrome",
    "Library/Caches/BraveSoftware",
    "Library/Caches/com.brave.Browser",
    "Library/Caches/com.microsoft.edgemac",
    "Library/Caches/Mozilla",
    "Library/Caches/Microsoft Edge",
    "Library/Caches/company.thebrowser.Browser",
    "Library/Caches/com.operasoftware.Opera",
    "Library/Caches/Vivaldi",
    "Library/Caches/Chromium",
    "Library/Caches/Firefox",
    "Library/Caches/org.mozilla.firefox",
};

// Cache folders kept per profile (or per application): every folder directly inside `root` is one,
// except those named in `skip`, and the entries of its folders called `names` are the cache. A
// browser keeping a single profile uses `root` itself as the profile.
struct ProfileCaches {
    std::filesystem::path root;  // relative to the home folder
    std::vector<std::string> names;
    std::vector<std::string> skip = {};
    bool rootIsProfile = false;
};

// More places a finder looks, relative to the home folder, after its own.
struct MoreLocations {
    std::vector<std::filesystem::path> folders;  // folders whose entries all belong (cache finders); roots (projects)
    std::vector<ProfileCaches> profiles;         // cache finders
    std::vector<std::string> extensions;         // installers, lower-case
    bool toolReleases = false;                   // installers: archives named as a tool's release too
    // Whether the finder also looks in its own (macOS) places below the home; not where they mean
    // something else.
    bool ownPlaces = true;
};

// The cache names of a Chromium-family profile, and of an Electron application's folder.
const std::vector<std::string>& chromiumProfileCacheNames();
const std::vector<std::string>& applicationCacheNames();

// Build output folders (node_modules, Python tools' caches, build beside a build-system file, target
// beside Cargo.toml or pom.xml, a CMake build tree of the project holding it, ...) at most six levels
// below the project roots (Documents, Desktop, Downloads, Developer, Projects, Code, dev).
// A folder reached twice (a root inside another, or one folder under two names) is searched once.
// The roots are searched by `walkers` at once; what they find is listed in the order of the roots.
std::vector<std::filesystem::path> projectBuildFolders(const std::filesystem::path& home);
std::vector<std::filesystem::path> projectBuildFolders(const std::filesystem::path& home, const MoreLocations& more);
std::vector<std::filesystem::path> projectBuildFolders(const std::filesystem::path& home, const MoreLocations& more,
                                                       WalkPool& walkers);
std::vector<std::filesystem::path> projectBuildFolders();

// The entries inside every browser cache folder and every Chromium-family profile's cache folders.
std::vector<std::filesystem::path> browserCacheEntries(const std::filesystem::path& home);
std::vector<std::filesystem::path> browserCacheEntries(const std::filesystem::path& home, const MoreLocations& more);
std::vector<std::filesystem::path> browserCacheEntries();

// The entries inside the cache folders of applications directly in "Library/Application Support".
// An application folder is skipped when it is named in a `skip` list of `more` for that folder.
std::vector<std::filesystem::path> electronCacheEntries(const std::filesystem::path& home);
std::vector<std::filesystem::path> electronCacheEntries(const std::filesystem::path& home, const MoreLocations& more);
std::vector<std::filesystem::path> electronCacheEntries();

// Regular files directly inside Downloads whose extension marks an installer or archive, or, with
// `toolReleases`, whose name marks a tool's release archive.
std::vector<std::filesystem::path> installersInDownloads(const std::filesystem::path& home);
std::vector<std::filesystem::path> installersInDownloads(const std::filesystem::path& home, const MoreLocations& more);

// The entries of `folders` and the regular files among `files` (both relative to the home, reached
// without passing a link), except the `excluding` paths and what lies below them. In a Trash laid out
// as freedesktop's, "info/NAME.trashinfo" is listed only with the item "files/NAME" it describes.
std::vector<std::filesystem::path> folderEntriesAndFiles(const std::filesystem::path& home,
                                                         const std::vector<std::filesystem::path>& folders,
                                                         const std::vector<std::filesystem::path>& files,
                                                         const std::vector<std::filesystem::path>& excluding);
std::vector<std::filesystem::path> installersInDownloads();

// The folders below the home each finder looks in of itself, before the places it is given.
std::vector<std::filesystem::path> projectRootFolders();
std::vector<std::filesystem::path> browserCacheLocations();
std::vector<std::filesystem::path> electronCacheLocations();
std::vector<std::filesystem::path> installerLocations();

}  // namespace vastrel::Scanner
