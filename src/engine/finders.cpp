// SPDX-License-Identifier: GPL-3.0-or-later
#include "engine/finders.h"

#include <fcntl.h>
#include <sys/stat.h>

#include <algorithm>
#include <array>
#include <atomic>
#include <cctype>
#include <string>
#include <string_view>
#include <set>
#include <utility>

#include "engine/cmake_build_tree.h"
#include "engine/errors.h"
#include "engine/exclusions.h"
#include "engine/protected_names.h"
#include "engine/tool_release.h"
#include "engine/tree_walk.h"
#include "model/home.h"
#include "platform/directory.h"
#include "platform/open_folder.h"
#include "platform/path.h"

namespace vastrel::Scanner {

namespace {

namespace fs = std::filesystem;
using platform::DirectoryEntry;
using platform::EntryType;
using platform::FileDescriptor;
using platform::OpenFlags;

// clang-format off
constexpr std::array<std::string_view, 7> kProjectRoots{
    "Documents", "Desktop", "Downloads", "Developer", "Projects", "Code", "dev"};
constexpr std::array<std::string_view, 15> kBuildFolderNames{
    "node_modules", "Pods", ".build", ".venv", "venv", "__pycache__", ".next", ".gradle", ".dart_tool",
    ".mypy_cache", ".pytest_cache", ".ruff_cache", ".tox", ".nox", ".hypothesis"};
constexpr std::array<std::string_view, 6> kBuildMarkers{
    "build.gradle", "build.gradle.kts", "gradlew", "settings.gradle", "settings.gradle.kts", "CMakeLists.txt"};
constexpr std::array<std::string_view, 1> kBuildTreeMarkers{"CMakeCache.txt"};
// The build systems whose output folder is named "target".
constexpr std::array<std::string_view, 2> kTargetMarkers{"Cargo.toml", "pom.xml"};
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
constexpr std::array<std::string_view, 8> kInstallerExtensions{"dmg", "pkg", "zip", "xip", "ipa", "apk", "iso", "mpkg"};
// clang-format on

template <typename Table>
bool oneOf(const Table& table, std::string_view name) {
    return std::find(table.begin(), table.end(), name) != table.end();
}

const fs::path kSupport = "Library/Application Support";

// A search on this thread that gave up waiting for a descriptor is short, and its category fails
// whatever follows, so the rest of it no longer waits at each folder: the count of shortfalls when it
// gave up, or -1. Each search starts afresh.
thread_local int gaveUpAt = -1;

// The home may itself be a link (a moved home folder); it is used as the caller gave it. Every
// search starts here.
FileDescriptor openHome(const fs::path& home) {
    gaveUpAt = -1;
    return platform::openFolder(AT_FDCWD, home.native(), OpenFlags::waitWhenBusy).fd;
}

// A folder that is there but cannot be read leaves the finder's list short: its figure is incomplete.
void noteIfRefused(const fs::path& path, const std::error_code& error) {
    if (error == std::errc::permission_denied) reportUnreadable(NormalPath(path).text());
}

// One folder below the open folder `at`, never through a link.
platform::OpenedFolder openChild(int at, const std::string& name) {
    const bool wait = gaveUpAt != platform::descriptorShortfalls();
    platform::OpenedFolder opened = platform::openFolder(
        at, name, OpenFlags::beneath | OpenFlags::noLink | (wait ? OpenFlags::waitWhenBusy : OpenFlags::none));
    if (wait && platform::isResourceError(opened.error)) gaveUpAt = platform::descriptorShortfalls();
    return opened;
}

// Opens `relative` below `folder` (at `folderPath`) one component at a time, so a link anywhere on the
// way fails the open.
FileDescriptor openBelow(int folder, const fs::path& folderPath, const fs::path& relative) {
    FileDescriptor fd;
    int at = folder;
    fs::path reached = folderPath;
    for (const fs::path& component : relative) {
        platform::OpenedFolder opened = openChild(at, component.native());
        fd = std::move(opened.fd);
        reached /= component;
        if (!fd.valid()) {
            noteIfRefused(reached, opened.error);
            break;
        }
        at = fd.get();
    }
    return fd;
}

// The listing of the open folder at `path`.
bool listFolder(int fd, const fs::path& path, std::vector<DirectoryEntry>& entries) {
    if (platform::readDirectory(fd, entries)) return true;
    noteIfRefused(path, lastError());
    return false;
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
    FileDescriptor fd = openBelow(base, basePath, relative);
    std::vector<DirectoryEntry> entries;
    const fs::path folder = basePath / relative;
    if (!fd.valid() || !listFolder(fd.get(), folder, entries)) return;
    for (const DirectoryEntry& e : entries) found.push_back(folder / e.name);
}

// The search stays on the mount of its root: a file system mounted inside a project folder holds
// someone else's files.
using Visited = std::set<std::pair<dev_t, ino_t>>;

// Where one project search is: the root it started from, on whose mount it stays.
struct ProjectRoot {
    const platform::EntryStat& self;
    std::string path;  // standardised
};

// A CMake build tree (whatever its name: cmake-build-debug, build-release, out/build/x) is known by
// the CMakeCache.txt naming the project that holds it; a folder holding one of another project stays.
bool isCMakeBuildTree(int folderFd, const fs::path& folder, const ProjectRoot& root) {
    return cmakeProjectHolding(folderFd, NormalPath(folder), root.path).has_value();
}

// Returns false once a folder could not be opened for want of descriptors: the search is short then
// and its category fails, so waiting again at each of the folders left would only delay that.
bool searchProjects(int folderFd, const fs::path& folder, int depth, const ProjectRoot& root, Visited& visited,
                    std::vector<fs::path>& found) {
    std::vector<DirectoryEntry> entries;
    if (!listFolder(folderFd, folder, entries)) return true;
    const auto holds = [&entries](const auto& names) {
        return std::any_of(entries.begin(), entries.end(), [&](const auto& e) { return oneOf(names, e.name); });
    };
    // The folder itself is a build tree: found, not entered. Seen from its listing, so others cost nothing.
    if (depth > 1 && holds(kBuildTreeMarkers) && isCMakeBuildTree(folderFd, folder, root)) {
        found.push_back(folder);
        return true;
    }
    const bool buildMarked = holds(kBuildMarkers), targetMarked = holds(kTargetMarkers);
    for (const DirectoryEntry& e : entries) {
        if (!isDirectory(folderFd, e) || isPackage(e) || protectedNames().contains(e.name)) continue;
        if (oneOf(kBuildFolderNames, e.name) || (e.name == "build" && buildMarked) ||
            (e.name == "target" && targetMarked)) {
            found.push_back(folder / e.name);
            continue;
        }
        // The name test comes first, so .venv and .build are found although hidden folders are never entered.
        if (e.name.starts_with('.') || e.name == "Library") continue;
        platform::OpenedFolder opened = openChild(folderFd, e.name);
        FileDescriptor child = std::move(opened.fd);
        if (!child.valid() && platform::isResourceError(opened.error)) return false;
        // At the deepest level a folder is only looked at for a build tree, never entered: one that
        // cannot be opened there hides nothing the search would count.
        if (!child.valid() && depth < kMaxProjectDepth) noteIfRefused(folder / e.name, opened.error);
        platform::EntryStat st;
        if (!child.valid() || !platform::statEntry(child.get(), "", st) || !platform::sameMount(st, root.self) ||
            !visited.emplace(st.device, st.inode).second)
            continue;
        if (depth == kMaxProjectDepth) {
            if (isCMakeBuildTree(child.get(), folder / e.name, root)) found.push_back(folder / e.name);
        } else if (!searchProjects(child.get(), folder / e.name, depth + 1, root, visited, found)) {
            return false;
        }
    }
    return true;
}

// The extension after the last dot; a name whose only dot leads it (".dmg") has none.
std::string lowerExtension(std::string_view name) {
    const size_t dot = name.rfind('.');
    if (dot == std::string_view::npos || dot == 0) return {};
    std::string extension(name.substr(dot + 1));
    for (char& c : extension) c = char(std::tolower(static_cast<unsigned char>(c)));
    return extension;
}

// Every profile folder of `caches`: the entries of its cache folders, in the order of the names.
void appendProfileCaches(int homeFd, const fs::path& home, const ProfileCaches& caches, std::vector<fs::path>& found) {
    FileDescriptor rootFd = openBelow(homeFd, home, caches.root);
    if (caches.rootIsProfile) {
        for (const std::string& name : caches.names)
            if (rootFd.valid()) appendContents(rootFd.get(), home / caches.root, name, found);
        return;
    }
    std::vector<DirectoryEntry> profiles;
    if (!rootFd.valid() || !listFolder(rootFd.get(), home / caches.root, profiles)) return;
    for (const DirectoryEntry& profile : profiles) {
        if (oneOf(caches.skip, profile.name) || protectedNames().contains(profile.name) ||
            !isDirectory(rootFd.get(), profile))
            continue;
        for (const std::string& name : caches.names)
            appendContents(rootFd.get(), home / caches.root, fs::path(profile.name) / name, found);
    }
}

void appendCaches(int homeFd, const fs::path& home, const MoreLocations& more, std::vector<fs::path>& found) {
    for (const fs::path& folder : more.folders) appendContents(homeFd, home, folder, found);
    for (const ProfileCaches& caches : more.profiles) appendProfileCaches(homeFd, home, caches, found);
}

// Like appendContents, leaving out what `excluded` names and listing the folders that hold an
// exclusion instead of taking them whole.
void appendContentsExcept(int base, const fs::path& basePath, const fs::path& relative, const Exclusions& excluded,
                          std::vector<fs::path>& found) {
    FileDescriptor fd = openBelow(base, basePath, relative);
    std::vector<DirectoryEntry> entries;
    if (!fd.valid() || !listFolder(fd.get(), basePath / relative, entries)) return;
    for (const DirectoryEntry& e : entries) {
        const fs::path path = basePath / relative / e.name;
        const std::string key = NormalPath(path).text();
        if (excluded.contains(key)) continue;
        if (excluded.holdsOneBelow(key))
            appendContentsExcept(base, basePath, relative / e.name, excluded, found);
        else
            found.push_back(path);
    }
}

// A trashed item's description goes only with the item: one that must stay in "files" (a protected
// name) keeps its "info/NAME.trashinfo", so it can still be restored to where it came from.
std::vector<fs::path> keepTrashInfoWithItsItem(std::vector<fs::path> found) {
    const std::set<fs::path> listed(found.begin(), found.end());
    std::erase_if(found, [&](const fs::path& p) {
        if (p.parent_path().filename() != "info" || p.extension() != ".trashinfo") return false;
        const std::string name = p.stem().string();
        return protectedNames().contains(name) && listed.contains(p.parent_path().parent_path() / "files" / name);
    });
    return found;
}

// The browsers' own application folders hold their profiles, which the browser caches own.
std::vector<std::string> browserFoldersInSupport() {
    std::vector<std::string> names;
    for (std::string_view root : kProfileRoots) {
        const fs::path relative = fs::path(root).lexically_relative(kSupport);
        const std::string first = relative.begin()->string();
        if (!oneOf(names, first)) names.push_back(first);
    }
    return names;
}

}  // namespace

const std::vector<std::string>& chromiumProfileCacheNames() {
    static const std::vector<std::string> names{
        "Cache", "Code Cache", "GPUCache", "DawnCache", "DawnGraphiteCache", "DawnWebGPUCache",
        "Service Worker/CacheStorage", "Service Worker/ScriptCache"};
    return names;
}

const std::vector<std::string>& applicationCacheNames() {
    static const std::vector<std::string> names{"Cache",           "Code Cache",     "GPUCache", "DawnGraphiteCache",
                                                "DawnWebGPUCache", "Service Worker/CacheStorage"};
    return names;
}

std::vector<fs::path> projectBuildFolders(const fs::path& home, const MoreLocations& more, WalkPool& walkers) {
    std::vector<fs::path> found;
    FileDescriptor homeFd = openHome(home);
    if (!homeFd.valid()) return found;
    std::vector<fs::path> names(kProjectRoots.begin(), kProjectRoots.end());
    names.insert(names.end(), more.folders.begin(), more.folders.end());
    // A folder reached under two names, or a root inside another, is searched once, as its own root.
    struct Root {
        fs::path name;
        platform::EntryStat self;
        std::vector<fs::path> found;
        std::vector<std::string> unreadable;
    };
    std::vector<Root> roots;
    Visited rootIds;
    for (const fs::path& name : names) {
        const FileDescriptor fd = openBelow(homeFd.get(), home, name);
        platform::EntryStat st;
        if (fd.valid() && platform::statEntry(fd.get(), "", st) && rootIds.emplace(st.device, st.inode).second)
            roots.push_back({name, st, {}});
    }
    std::atomic<bool> shortfall = false;
    walkers.forEach(roots.size(), [&](size_t i) {
        const DescriptorShare share;
        const ShortfallWatch watch;  // on a walker: its caller must hear of a folder it could not open
        gaveUpAt = -1;
        const UnreadableWatch refused;
        Root& root = roots[i];
        // Opened again only while it is searched; a folder put in its place meanwhile is not searched.
        const FileDescriptor fd = openBelow(homeFd.get(), home, root.name);
        platform::EntryStat st;
        if (fd.valid() && platform::statEntry(fd.get(), "", st) && st.sameFile(root.self)) {
            Visited visited = rootIds;
            searchProjects(fd.get(), home / root.name, 1, {root.self, NormalPath(home / root.name).text()}, visited,
                           root.found);
        }
        if (watch.seen()) shortfall = true;
        root.unreadable = refused.folders();
    });
    if (shortfall) reportShortfall();
    for (Root& root : roots) {
        found.insert(found.end(), root.found.begin(), root.found.end());
        for (const std::string& folder : root.unreadable) reportUnreadable(folder);
    }
    return found;
}

std::vector<fs::path> browserCacheEntries(const fs::path& home, const MoreLocations& more) {
    std::vector<fs::path> found;
    FileDescriptor homeFd = openHome(home);
    if (!homeFd.valid()) return found;
    if (more.ownPlaces) {
        MoreLocations own;
        own.folders.assign(browserCachePaths.begin(), browserCachePaths.end());
        for (std::string_view root : kProfileRoots) own.profiles.push_back({root, chromiumProfileCacheNames()});
        appendCaches(homeFd.get(), home, own, found);
    }
    appendCaches(homeFd.get(), home, more, found);
    return found;
}

std::vector<fs::path> electronCacheEntries(const fs::path& home, const MoreLocations& more) {
    std::vector<fs::path> found;
    FileDescriptor homeFd = openHome(home);
    if (!homeFd.valid()) return found;
    static const std::vector<std::string> browsers = browserFoldersInSupport();
    if (more.ownPlaces) appendProfileCaches(homeFd.get(), home, {kSupport, applicationCacheNames(), browsers}, found);
    appendCaches(homeFd.get(), home, more, found);
    return found;
}

std::vector<fs::path> installersInDownloads(const fs::path& home, const MoreLocations& more) {
    std::vector<fs::path> found;
    FileDescriptor homeFd = openHome(home);
    if (!homeFd.valid()) return found;
    FileDescriptor downloads = openBelow(homeFd.get(), home, "Downloads");
    std::vector<DirectoryEntry> entries;
    if (!downloads.valid() || !listFolder(downloads.get(), home / "Downloads", entries)) return found;
    for (const DirectoryEntry& e : entries) {
        if (e.type == EntryType::directory) continue;
        const std::string extension = lowerExtension(e.name);
        if (!oneOf(kInstallerExtensions, extension) && !oneOf(more.extensions, extension) &&
            !(more.toolReleases && isToolRelease(e.name)))
            continue;
        struct stat st;
        if (platform::statAt(downloads.get(), e.name.c_str(), st) && S_ISREG(st.st_mode))
            found.push_back(home / "Downloads" / e.name);
    }
    return found;
}

std::vector<fs::path> folderEntriesAndFiles(const fs::path& home, const std::vector<fs::path>& folders,
                                            const std::vector<fs::path>& files, const std::vector<fs::path>& excluding) {
    std::vector<fs::path> found;
    FileDescriptor homeFd = openHome(home);
    if (!homeFd.valid()) return found;
    const Exclusions excluded(excluding);
    for (const fs::path& folder : folders) appendContentsExcept(homeFd.get(), home, folder, excluded, found);
    for (const fs::path& file : files) {
        FileDescriptor holder = openBelow(homeFd.get(), home, file.parent_path());
        struct stat st;
        if (holder.valid() && platform::statAt(holder.get(), file.filename().c_str(), st) && S_ISREG(st.st_mode))
            found.push_back(home / file);
    }
    return keepTrashInfoWithItsItem(found);
}

std::vector<fs::path> projectBuildFolders(const fs::path& home, const MoreLocations& more) {
    return projectBuildFolders(home, more, WalkPool::shared());
}
std::vector<fs::path> projectBuildFolders(const fs::path& home) { return projectBuildFolders(home, {}); }
std::vector<fs::path> browserCacheEntries(const fs::path& home) { return browserCacheEntries(home, {}); }
std::vector<fs::path> electronCacheEntries(const fs::path& home) { return electronCacheEntries(home, {}); }
std::vector<fs::path> installersInDownloads(const fs::path& home) { return installersInDownloads(home, {}); }

std::vector<fs::path> projectRootFolders() { return {kProjectRoots.begin(), kProjectRoots.end()}; }
std::vector<fs::path> browserCacheLocations() {
    std::vector<fs::path> list(browserCachePaths.begin(), browserCachePaths.end());
    list.insert(list.end(), kProfileRoots.begin(), kProfileRoots.end());
    return list;
}
std::vector<fs::path> electronCacheLocations() { return {kSupport}; }
std::vector<fs::path> installerLocations() { return {"Downloads"}; }

std::vector<fs::path> projectBuildFolders() { return projectBuildFolders(realHomeURL()); }
std::vector<fs::path> browserCacheEntries() { return browserCacheEntries(realHomeURL()); }
std::vector<fs::path> electronCacheEntries() { return electronCacheEntries(realHomeURL()); }
std::vector<fs::path> installersInDownloads() { return installersInDownloads(realHomeURL()); }

}  // namespace vastrel::Scanner
