#include "engine/finders.h"

#include <fcntl.h>
#include <sys/stat.h>

#include <algorithm>
#include <array>
#include <cctype>
#include <string>
#include <string_view>

#include "engine/protected_names.h"
#include "engine/tree_walk.h"
#include "model/catalogue.h"
#include "model/home.h"
#include "platform/directory.h"

namespace vastrel::Scanner {

namespace {

namespace fs = std::filesystem;
using platform::DirectoryEntry;
using platform::EntryType;
using platform::FileDescriptor;

// clang-format off
constexpr std::array<std::string_view, 7> kProjectRoots{
    "Documents", "Desktop", "Downloads", "Developer", "Projects", "Code", "dev"};
constexpr std::array<std::string_view, 9> kBuildFolderNames{
    "node_modules", "Pods", ".build", ".venv", "venv", "__pycache__", ".next", ".gradle", ".dart_tool"};
constexpr std::array<std::string_view, 6> kBuildMarkers{
    "build.gradle", "build.gradle.kts", "gradlew", "settings.gradle", "settings.gradle.kts", "CMakeLists.txt"};
constexpr int kMaxProjectDepth = 6;

constexpr std::array<std::string_view, 8> kProfileRoots{
    "Library/Application Support/Google/Chrome",
    "Library/Application Support/Google/Chrome Canary",
    "Library/Application Support/BraveSoftware/Brave-Browser",
    "Library/Application Support/Microsoft Edge",
    "Library/Application Support/Arc/User Data",
    "Library/Application Support/com.operasoftware.Opera",
    "Library/Application Support/Vivaldi",
    "Library/Application Support/Chromium",
};
constexpr std::array<std::string_view, 8> kProfileCacheNames{
    "Cache", "Code Cache", "GPUCache", "DawnCache", "DawnGraphiteCache", "DawnWebGPUCache",
    "Service Worker/CacheStorage", "Service Worker/ScriptCache"};
constexpr std::array<std::string_view, 6> kAppCacheNames{
    "Cache", "Code Cache", "GPUCache", "DawnGraphiteCache", "DawnWebGPUCache", "Service Worker/CacheStorage"};

constexpr std::array<std::string_view, 8> kInstallerExtensions{"dmg", "pkg", "zip", "xip", "ipa", "apk", "iso", "mpkg"};
// clang-format on

template <size_t N>
bool oneOf(const std::array<std::string_view, N>& table, std::string_view name) {
    return std::find(table.begin(), table.end(), name) != table.end();
}

// The home may itself be a link (a moved home folder); it is used as the caller gave it.
FileDescriptor openHome(const fs::path& home) { return openFolderWaiting(AT_FDCWD, home.c_str(), true); }

// Opens `relative` below `folder` one component at a time, so a link anywhere on the way fails the open.
FileDescriptor openBelow(int folder, const fs::path& relative) {
    FileDescriptor fd;
    int at = folder;
    for (const fs::path& component : relative) {
        fd = openFolderWaiting(at, component.c_str());
        if (!fd.valid()) break;
        at = fd.get();
    }
    return fd;
}

// A link to a folder is not a folder here: the listing's type is lstat's.
bool isDirectory(int parent, const DirectoryEntry& entry) {
    if (entry.type != EntryType::unknown) return entry.type == EntryType::directory;
    struct stat st;
    return platform::statAt(parent, entry.name.c_str(), st) && S_ISDIR(st.st_mode);
}

// Linux has no bundles: a folder named App.app is an ordinary folder and is searched like any other.
constexpr bool isPackage(const DirectoryEntry&) { return false; }

// Appends every entry of the folder `relative` below `base`. A cache folder that is a link is skipped:
// its entries lie outside the home, and cleaning them would delete there.
void appendContents(int base, const fs::path& basePath, const fs::path& relative, std::vector<fs::path>& found) {
    FileDescriptor fd = openBelow(base, relative);
    std::vector<DirectoryEntry> entries;
    if (!fd.valid() || !platform::readDirectory(fd.get(), entries)) return;
    const fs::path folder = basePath / relative;
    for (const DirectoryEntry& e : entries) found.push_back(folder / e.name);
}

// The search stays on the mount of its root: a file system mounted inside a project folder holds
// someone else's files.
void searchProjects(int folderFd, const fs::path& folder, int depth, const platform::EntryStat& root,
                    std::vector<fs::path>& found) {
    std::vector<DirectoryEntry> entries;
    if (!platform::readDirectory(folderFd, entries)) return;
    const bool buildMarked =
        std::any_of(entries.begin(), entries.end(), [](const auto& e) { return oneOf(kBuildMarkers, e.name); });
    const bool cargoMarked =
        std::any_of(entries.begin(), entries.end(), [](const auto& e) { return e.name == "Cargo.toml"; });
    for (const DirectoryEntry& e : entries) {
        if (!isDirectory(folderFd, e) || isPackage(e) || protectedNames().contains(e.name)) continue;
        if (oneOf(kBuildFolderNames, e.name) || (e.name == "build" && buildMarked) ||
            (e.name == "target" && cargoMarked)) {
            found.push_back(folder / e.name);
            continue;
        }
        // The name test comes first, so .venv and .build are found although hidden folders are never entered.
        if (e.name.starts_with('.') || e.name == "Library" || depth == kMaxProjectDepth) continue;
        FileDescriptor child = openFolderWaiting(folderFd, e.name.c_str());
        platform::EntryStat st;
        if (child.valid() && platform::statEntry(child.get(), "", st) && platform::sameMount(st, root))
            searchProjects(child.get(), folder / e.name, depth + 1, root, found);
    }
}

// The extension after the last dot; a name whose only dot leads it (".dmg") has none.
std::string lowerExtension(std::string_view name) {
    const size_t dot = name.rfind('.');
    if (dot == std::string_view::npos || dot == 0) return {};
    std::string extension(name.substr(dot + 1));
    for (char& c : extension) c = char(std::tolower(static_cast<unsigned char>(c)));
    return extension;
}

}  // namespace

std::vector<fs::path> projectBuildFolders(const fs::path& home) {
    std::vector<fs::path> found;
    FileDescriptor homeFd = openHome(home);
    if (!homeFd.valid()) return found;
    for (std::string_view root : kProjectRoots) {
        FileDescriptor fd = openBelow(homeFd.get(), root);
        platform::EntryStat st;
        if (fd.valid() && platform::statEntry(fd.get(), "", st)) searchProjects(fd.get(), home / root, 1, st, found);
    }
    return found;
}

std::vector<fs::path> browserCacheEntries(const fs::path& home) {
    std::vector<fs::path> found;
    FileDescriptor homeFd = openHome(home);
    if (!homeFd.valid()) return found;
    for (std::string_view cache : browserCachePaths) appendContents(homeFd.get(), home, cache, found);
    // Every folder in a profile root counts as a profile; the cache names that are missing add nothing.
    for (std::string_view root : kProfileRoots) {
        FileDescriptor rootFd = openBelow(homeFd.get(), root);
        std::vector<DirectoryEntry> profiles;
        if (!rootFd.valid() || !platform::readDirectory(rootFd.get(), profiles)) continue;
        for (const DirectoryEntry& profile : profiles) {
            if (!isDirectory(rootFd.get(), profile)) continue;
            for (std::string_view name : kProfileCacheNames)
                appendContents(rootFd.get(), home / root, fs::path(profile.name) / name, found);
        }
    }
    return found;
}

std::vector<fs::path> electronCacheEntries(const fs::path& home) {
    std::vector<fs::path> found;
    FileDescriptor homeFd = openHome(home);
    if (!homeFd.valid()) return found;
    const fs::path supportRelative = "Library/Application Support";
    FileDescriptor support = openBelow(homeFd.get(), supportRelative);
    std::vector<DirectoryEntry> apps;
    if (!support.valid() || !platform::readDirectory(support.get(), apps)) return found;
    const fs::path supportPath = home / supportRelative;
    for (const DirectoryEntry& app : apps) {
        if (protectedNames().contains(app.name) || app.type == EntryType::other) continue;
        FileDescriptor appFd = openFolderWaiting(support.get(), app.name.c_str());
        if (!appFd.valid()) continue;
        for (std::string_view name : kAppCacheNames) appendContents(appFd.get(), supportPath / app.name, name, found);
    }
    return found;
}

std::vector<fs::path> installersInDownloads(const fs::path& home) {
    std::vector<fs::path> found;
    FileDescriptor homeFd = openHome(home);
    if (!homeFd.valid()) return found;
    FileDescriptor downloads = openBelow(homeFd.get(), "Downloads");
    std::vector<DirectoryEntry> entries;
    if (!downloads.valid() || !platform::readDirectory(downloads.get(), entries)) return found;
    for (const DirectoryEntry& e : entries) {
        if (e.type == EntryType::directory || !oneOf(kInstallerExtensions, lowerExtension(e.name))) continue;
        struct stat st;
        if (platform::statAt(downloads.get(), e.name.c_str(), st) && S_ISREG(st.st_mode))
            found.push_back(home / "Downloads" / e.name);
    }
    return found;
}

std::vector<fs::path> projectBuildFolders() { return projectBuildFolders(realHomeURL()); }
std::vector<fs::path> browserCacheEntries() { return browserCacheEntries(realHomeURL()); }
std::vector<fs::path> electronCacheEntries() { return electronCacheEntries(realHomeURL()); }
std::vector<fs::path> installersInDownloads() { return installersInDownloads(realHomeURL()); }

}  // namespace vastrel::Scanner
