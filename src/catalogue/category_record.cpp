// SPDX-License-Identifier: GPL-3.0-or-later
#include "catalogue/category_record.h"

#include <algorithm>

#include "devtools/containers.h"
#include "engine/finders.h"
#include "macos/records.h"
#include "privileged/deep_clean.h"
#include "privileged/linux_deep_clean.h"

namespace vastrel {

namespace {

namespace fs = std::filesystem;
using namespace record_flags;
using Scanner::ContainerRecords;

// Builds a Deep Clean category from two functions fixed at compile time: one makes its kind, the
// other its presence test. Each pair of arguments yields a separate plain function with the
// signature of RecordBuilder, so the table can store it in `build` as an ordinary pointer with
// nothing captured. The record itself is not read: `deepFolders<userTempKind, userTempPresent>`
// gives the "darwintemp" record its whole behaviour, and the record adds only texts, flags and the
// like.
template <CleanKind (*kind)(const DeepCleanFolders&, const AdminRunner&),
          std::function<bool()> (*present)(const DeepCleanFolders&)>
Built deepFolders(const CategoryRecord&, const RecordContext& c) {
    // Both halves get the same folders, so the presence test and the cleaning cannot be pointed at
    // different places. Only the kind receives the admin runner. `present` is called here, while
    // the category is built, but the function it returns does the looking whenever it is called
    // later.
    return {kind(c.tools.deep, c.tools.admin), present(c.tools.deep)};
}

// The counterpart of deepFolders for records with Scope::linuxSystem. It needs a template of its
// own because the builders it takes expect LinuxSystemPlaces, which the tools hold as an optional,
// where DeepCleanFolders is there in every case.
template <CleanKind (*kind)(const LinuxSystemPlaces&, const AdminRunner&),
          std::function<bool()> (*present)(const LinuxSystemPlaces&)>
Built linuxSystem(const CategoryRecord&, const RecordContext& c) {
    // Without the system's places, the system records look nowhere and are never present.
    const LinuxSystemPlaces places = c.tools.linuxSystem.value_or(LinuxSystemPlaces{{}, {}, {}, {}});
    // `places` is a local copy that ends with this call, while the kind and the presence function
    // returned here live on. A builder passed to this template must therefore copy what it needs
    // from its argument; a kept reference or pointer to it would dangle as soon as the record is
    // built.
    return {kind(places, c.tools.admin), present(places)};
}

// One builder for both container records, told apart by the enumerator alone: "containers" is
// built with ContainerRecords::leftovers and "unusedimages" with ContainerRecords::unusedImages.
// As a template argument the choice becomes part of the function, so it still fits a RecordBuilder
// pointer, which has no room for extra data.
template <ContainerRecords records>
Built containerImages(const CategoryRecord&, const RecordContext& c) {
    // `records` goes to the kind only. The presence test depends on the container tools and
    // nothing else, so the two records appear under the same condition, whatever images there are
    // to remove.
    return {Scanner::containerKind(c.tools.containers, records), Scanner::containersPresent(c.tools.containers)};
}

// Builds the "flatpakunused" record. It is no template, as a single record uses it, and unlike the
// other builders here it derives its location from the home and the base folders in the context.
// Tests with a fixture home thus reach their own installation rather than that of the real user.
Built userFlatpak(const CategoryRecord&, const RecordContext& c) {
    // Appending follows the rules of std::filesystem: a relative data folder lands below the home,
    // an absolute one replaces it. With the home /home/u, a data folder of .local/share gives
    // /home/u/.local/share/flatpak, while /data/u gives /data/u/flatpak.
    const fs::path installation = c.home / c.bases.data / "flatpak";
    // The kind and the presence test must be given the same installation. With different paths the
    // category could be shown for one installation and clean another.
    return {flatpakUserKind(c.tools.flatpak, installation), flatpakUserPresent(c.tools.flatpak, installation)};
}

// Turns the scanner's list of browser paths into the vector that `claims` needs. The "browsers"
// record names all of Library/Caches as its place, a folder in which "swiftpm", "brew" and "pip"
// have places too, so its claims spell out the paths that are its own. The views own no text: the
// characters behind them must outlive the records, which last until the program ends.
std::vector<std::string_view> browserCachePaths() {
    // The braces hold two iterators, not two elements. An iterator does not convert to a
    // string_view, so the vector's range constructor is chosen and copies every entry in order.
    // The `Scanner::` prefix is needed, since the bare name means this function.
    return {Scanner::browserCachePaths.begin(), Scanner::browserCachePaths.end()};
}

// The records every system has, and those only Linux has; the macOS ones are in macos/records.cpp.
// clang-format off
const std::vector<CategoryRecord>& sharedRecords() {
    // These constants only shorten the table. A group says where a category is listed, not what it
    // is built from, which is the task of `scope`: "journal" is in the deep group but has
    // Scope::linuxSystem, and "containers" is in devTools with Scope::containers. Changing one
    // does not change the other.
    constexpr auto devTools = CategoryGroup::devTools;
    constexpr auto sys = CategoryGroup::system;
    constexpr auto deepGroup = CategoryGroup::deep;
    // From here on the names are base folders for `linuxPlaces`, where each place is a base and a
    // path below it. The strings in `places` carry no base and are taken below the home. This
    // `home` is Base::home, not the path in RecordContext nor Scope::home.
    constexpr auto home = Base::home;
    // A place written with this base follows the cache folder wherever the base folders put it:
    // `{cache, "pip"}` is ~/.cache/pip when that folder is ~/.cache. Written as ".cache/pip" in
    // `places`, it would stay below the home even if the cache folder lay elsewhere.
    constexpr auto cache = Base::cache;
    constexpr auto config = Base::config;
    constexpr auto data = Base::data;
    constexpr auto cargo = Base::cargo;
    // Built on the first call and kept until the program ends. Designated initialisers must name
    // the fields in the order CategoryRecord declares them, so moving a field there means
    // reordering it in each entry that sets it. Fields left out take the defaults from the struct:
    // an entry without `systems` or `scope` applies to both systems and is built from the home
    // folder. The position in the catalogue comes from `number`, not from where an entry stands,
    // but ids must stay distinct, because recordOf stops at the first match.
    static const std::vector<CategoryRecord> records{
    {.number = 90, .id = "swiftpm", .group = CategoryGroup::xcode, .name = "Swift Package Caches", .symbol = "swift",
     .flags = D | A,
     .detail = "Cloned package repositories and manifests cached by SwiftPM. Re-fetched on resolve.",
     .linuxDetail = "Cloned package repositories and manifests cached by SwiftPM in ~/.cache/org.swift.swiftpm. "
                    "Re-fetched on resolve.",
     .places = {"Library/Caches/org.swift.swiftpm", "Library/org.swift.swiftpm"},
     .linuxPlaces = {.folders = {{cache, "org.swift.swiftpm"}}}, .tools = {"swift"}},
    {.number = 100, .id = "gradle", .group = devTools, .name = "Gradle Caches", .symbol = "cube.fill", .flags = D,
     .detail = "Android dependency and build caches (~/.gradle). Re-downloaded on next build.",
     .linuxDetail = "Dependency and build caches in ~/.gradle: caches, daemons and downloaded Gradle versions. "
                    "Re-downloaded on next build.",
     .places = {".gradle/caches", ".gradle/daemon", ".gradle/wrapper/dists"}, .tools = {"gradle"},
     .locks = {"gradle"}},
    {.number = 110, .id = "android", .group = devTools, .name = "Android Emulators & System Images",
     .symbol = "smartphone", .flags = C | A,
     .detail = "AVD virtual devices and the system images they boot from. Re-create them in Android Studio's Device "
               "Manager.",
     .linuxDetail = "AVD virtual devices in ~/.android/avd and the system images in ~/Android/Sdk they boot from. "
                    "Re-create them in Android Studio's Device Manager.",
     .places = {".android/avd", "Library/Android/sdk/system-images"},
     .linuxPlaces = {.folders = {{home, "Android/Sdk/system-images"}}}, .tools = {"emulator", "avdmanager"}},
    {.number = 120, .id = "dotcache", .group = devTools, .name = "Tool Caches (~/.cache)",
     .symbol = "folder.badge.gearshape", .flags = D,
     .detail = "The shared cache folder used by CLI tools \u2014 Codex, Puppeteer, Hugging Face, uv, and friends.",
     .linuxDetail = "The shared cache folder (~/.cache) used by tools and desktop apps: thumbnails, fonts, "
                    "Puppeteer, Hugging Face, uv and friends. Excludes the caches listed separately.",
     .places = {".cache"}, .excluding = {".cache/yarn"}},
    {.number = 130, .id = "buildfolders", .group = devTools, .name = "Project Build Folders",
     .symbol = "folder.fill.badge.minus", .flags = C | A,
     .detail = "node_modules, Pods, .build, .venv, __pycache__, .next and Gradle/Cargo build output inside your "
               "project folders. Reinstall or rebuild to get them back.",
     .linuxDetail = "node_modules, .venv, __pycache__, .next, .build, Python tools' caches (.mypy_cache, "
                    ".pytest_cache, .ruff_cache, .tox, .nox, .hypothesis) and Gradle, Cargo, Maven and CMake build "
                    "output inside your project folders (Documents, Desktop, src, projects, code, git, repos, "
                    "workspace). Reinstall or rebuild to get them back.",
     .places = {"Documents", "Desktop"},
     .linuxPlaces = {.folders = {{home, "projects"}, {home, "src"}, {home, "code"}, {home, "git"}, {home, "repos"},
                           {home, "workspace"}}},
     .find = Scanner::projectBuildFolders, .ownPlaces = Scanner::projectRootFolders,
     .ageRule = AgeRule::projects, .locks = {.projects = true}},
    {.number = 140, .id = "npm", .group = devTools, .name = "npm / pnpm / Yarn", .symbol = "shippingbox", .flags = D,
     .detail = "Package manager download caches. Safe \u2014 every install re-fetches what it needs.",
     .linuxDetail = "Package manager download caches: npm's and npx's in ~/.npm with npm's logs, the pnpm store "
                    "in ~/.local/share/pnpm and Yarn's cache in ~/.cache/yarn. Safe \u2014 every install "
                    "re-fetches what it needs.",
     .places = {".npm/_cacache", "Library/pnpm/store", "Library/Caches/Yarn", ".cache/yarn"},
     // npx keeps the packages it ran beside npm's own cache, and npm a debug log of every run; the next
     // run fetches the packages again.
     .linuxPlaces = {.folders = {{data, "pnpm/store"}, {home, ".npm/_npx"}, {home, ".npm/_logs"}}},
     .tools = {"npm", "pnpm", "yarn"},
     // npm takes no lock on its cache: it is in use while npm runs.
     .locks = {"npm", {}, {".npm/_cacache"}}},
    {.number = 150, .id = "brew", .group = devTools, .name = "Homebrew Downloads", .symbol = "mug.fill", .flags = D,
     .detail = "Bottle and formula downloads kept by Homebrew.",
     .linuxDetail = "Bottle and formula downloads kept by Homebrew on Linux in ~/.cache/Homebrew.",
     .places = {"Library/Caches/Homebrew"}, .linuxPlaces = {.folders = {{cache, "Homebrew"}}}, .tools = {"brew"}},
    {.number = 160, .id = "pip", .group = devTools, .name = "pip & CocoaPods", .linuxName = "pip",
     .symbol = "cylinder.split.1x2.fill", .flags = D, .detail = "Python wheel cache and CocoaPods spec/pod cache.",
     .linuxDetail = "Python's wheel and HTTP cache in ~/.cache/pip. Re-downloaded on the next install.",
     .places = {"Library/Caches/pip", "Library/Caches/CocoaPods"}, .linuxPlaces = {.folders = {{cache, "pip"}}},
     .tools = {"pip", "pip3"}},
    // Cargo's registry index, downloaded crates, their unpacked sources and its git clones; its installed
    // binaries stay.
    {.number = 161, .id = "cargo", .group = devTools, .name = "Cargo Registry & Git Caches",
     .symbol = "gearshape.2.fill", .flags = D,
     .detail = "The registry index, crates Cargo downloaded and unpacked, and the repositories it cloned, in "
               "~/.cargo. Installed tools stay; the next build fetches what it needs.",
     .systems = Systems::gnuLinux,
     .linuxPlaces = {.folders = {{cargo, "registry/index"}, {cargo, "registry/cache"}, {cargo, "registry/src"},
                           {cargo, "git/db"}, {cargo, "git/checkouts"}}},
     .tools = {"cargo"}, .locks = {"cargo", {".cargo/.package-cache"}}},
    {.number = 162, .id = "go", .group = devTools, .name = "Go Module & Build Caches",
     .symbol = "chevron.left.forwardslash.chevron.right", .flags = D,
     .detail = "Go's module download cache and build cache. Go empties them itself when it is installed; the next "
               "build downloads and compiles again.",
     .systems = Systems::gnuLinux, .linuxPlaces = {.folders = {{Base::goModules, ""}, {Base::goBuild, ""}}},
     // Go extracts a module under its own name while it holds a lock in cache/download.
     .ownTool = OwnTool::go, .locks = {.tool = "go", .wholeFolder = true}},
    {.number = 163, .id = "maven", .group = devTools, .name = "Maven Repository", .symbol = "square.grid.3x3.fill",
     .flags = C,
     .detail = "Artifacts Maven downloaded to ~/.m2/repository. Maven fetches them again, but anything you only "
               "installed locally with mvn install is gone.",
     .systems = Systems::gnuLinux, .linuxPlaces = {.folders = {{home, ".m2/repository"}}}, .tools = {"mvn"}},
    {.number = 164, .id = "containers", .group = devTools, .name = "Container Build Cache & Dangling Images",
     .symbol = "shippingbox.circle", .flags = D,
     .detail = "Untagged image layers left behind by rebuilds and the build cache of Podman and Docker. Their own "
               "prune commands remove them; the next build recreates what it needs.",
     .systems = Systems::gnuLinux, .scope = Scope::containers, .build = containerImages<ContainerRecords::leftovers>},
    {.number = 165, .id = "unusedimages", .group = devTools, .name = "Unused Container Images",
     .symbol = "square.stack.3d.up.slash", .flags = C | A,
     .detail = "Tagged images that no container uses. Podman or Docker pulls them again when you next run them.",
     .systems = Systems::gnuLinux, .scope = Scope::containers,
     .build = containerImages<ContainerRecords::unusedImages>},
    {.number = 180, .id = "browsers", .group = sys, .name = "Browser Caches", .symbol = "safari.fill", .flags = D,
     .detail = "Cached pages, images and scripts kept by Safari, Chrome, Brave, Edge, Arc, Firefox, Opera and "
               "Vivaldi. Sites reload fresh; logins and bookmarks stay. Best with browsers closed.",
     .linuxDetail = "Cached pages, images and scripts kept by Chrome, Chromium, Brave, Edge, Firefox, Opera and "
                    "Vivaldi, Flatpak and Snap ones included. Sites reload fresh; logins and bookmarks stay. Best "
                    "with browsers closed.",
     .places = {"Library/Caches"}, .claims = browserCachePaths(), .linuxPlaces = {.profiles = browserProfiles()},
     .find = Scanner::browserCacheEntries, .ownPlaces = Scanner::browserCacheLocations, .panel = Panel::browsers},
    {.number = 190, .id = "electron", .group = sys, .name = "App Caches (Electron)", .symbol = "app.badge.fill",
     .flags = D,
     .detail = "Cache, Code Cache and GPU cache folders kept by apps like Claude, Slack, Discord, VS Code and Cursor.",
     .linuxDetail = "Cache, Code Cache and GPU cache folders in ~/.config kept by apps like Slack, Discord, VS Code "
                    "and Cursor, Flatpak ones included.",
     .places = {"Library/Application Support"},
     .linuxPlaces = {.profiles = {{{config, ""}, CacheNames::application},
                            {{home, ".var/app/com.visualstudio.code/config/Code"}, CacheNames::application, true},
                            {{home, ".var/app/com.slack.Slack/config/Slack"}, CacheNames::application, true},
                            {{home, ".var/app/com.discordapp.Discord/config/discord"}, CacheNames::application, true}}},
     .find = Scanner::electronCacheEntries, .ownPlaces = Scanner::electronCacheLocations},
    {.number = 200, .id = "installers", .group = sys, .name = "Installers in Downloads",
     .symbol = "arrow.down.doc.fill", .flags = C | A,
     .detail = "Disk images, packages, archives and app installers (.dmg .pkg .zip .xip .ipa .apk .iso) sitting in "
               "Downloads.",
     .linuxDetail = "Packages, disk images, archives and app installers (.deb .rpm .AppImage .run .flatpakref .snap "
                    ".iso .zip .apk) and downloaded tool releases (node-v20.11.0-linux-x64.tar.xz) sitting in "
                    "Downloads.",
     .places = {"Downloads"},
     .linuxPlaces = {.extensions = {"deb", "rpm", "appimage", "run", "flatpakref", "snap"}, .toolReleases = true},
     .find = Scanner::installersInDownloads, .ownPlaces = Scanner::installerLocations, .ageRule = AgeRule::items},
    // The Trash folder and its two subfolders stay, so the desktop's Trash keeps working.
    {.number = 240, .id = "trash", .group = sys, .name = "Trash", .symbol = "trash.fill", .flags = D,
     .detail = "Empties the Trash for your user.",
     .linuxDetail = "Empties your Trash (~/.local/share/Trash). The Trash itself stays.",
     .places = {".Trash"},
     .linuxPlaces = {.folders = {{data, "Trash/files"}, {data, "Trash/info"}}, .files = {{data, "Trash/directorysizes"}}}},
    {.number = 245, .id = "flatpakunused", .group = sys, .name = "Unused Flatpak Runtimes",
     .symbol = "shippingbox.and.arrow.backward", .flags = D,
     .detail = "Runtimes and extensions that no installed Flatpak app needs any more. Flatpak removes them itself; "
               "an app that needs one again installs it.",
     .systems = Systems::gnuLinux, .scope = Scope::flatpak, .build = userFlatpak},
    {.number = 310, .id = "externaltrash", .group = deepGroup, .name = "Trash on External Disks",
     .symbol = "externaldrive.badge.xmark", .flags = D,
     .detail = "Items you trashed on USB drives and external disks. They stay on the drive until it is emptied from "
               "that drive.",
     .linuxDetail = "Items you trashed on USB drives and external disks. They stay in the drive's own Trash folder "
                    "until it is emptied from that drive.",
     .scope = Scope::deep, .build = deepFolders<externalTrashKind, externalTrashPresent>},
    {.number = 320, .id = "darwintemp", .group = deepGroup, .name = "Temporary Items",
     .symbol = "clock.arrow.circlepath", .flags = C | A,
     .detail = "Temporary files older than a day in the per-user temp folder (/var/folders/\u2026/T). Anything an "
               "app touched today is left alone.",
     .linuxDetail = "Your own files older than a day in the temporary folder ($TMPDIR when it is one, else /tmp). "
                    "Anything touched today, everything other users own and every socket are left alone.",
     .scope = Scope::deep, .build = deepFolders<userTempKind, userTempPresent>},
    {.number = 330, .id = "syscaches", .group = deepGroup, .name = "Shared System Caches",
     .symbol = "lock.open.laptopcomputer", .flags = A | P,
     .detail = "/Library/Caches, shared by every user on this Mac. Owned by the system, so macOS asks for your "
               "password once.",
     .linuxDetail = "Packages apt downloaded to /var/cache/apt/archives, kept after they were installed. Owned by "
                    "the system, so it asks for your password once.",
     .scope = Scope::deep, .build = deepFolders<systemCachesKind, systemCachesPresent>,
     // apt holds its archives' lock while it fetches or installs them, dpkg's front-end lock while any
     // package manager installs.
     .locks = {"apt", {"/var/cache/apt/archives/lock", "/var/lib/dpkg/lock-frontend"}}},
    {.number = 340, .id = "syslogs", .group = deepGroup, .name = "System Logs & Diagnostics",
     .symbol = "doc.text.magnifyingglass", .flags = A | P,
     .detail = "Crash reports and diagnostics in /Library/Logs plus rotated system logs in /var/log. Live logs are "
               "kept. Needs your password.",
     .linuxDetail = "Rotated and compressed system logs in /var/log (syslog.1, kern.log.2.gz and the like). Live "
                    "logs and the systemd journal are kept. Needs your password.",
     .scope = Scope::deep, .build = deepFolders<systemLogsKind, systemLogsPresent>},
    {.number = 360, .id = "journal", .group = deepGroup, .name = "Old System Journal", .symbol = "doc.text.below.ecg",
     .flags = A | P,
     .detail = "Archived systemd journal files older than two weeks. The current journal is kept. Needs your "
               "password.",
     .systems = Systems::gnuLinux, .scope = Scope::linuxSystem, .build = linuxSystem<journalKind, journalPresent>},
    {.number = 370, .id = "flatpaksystem", .group = deepGroup, .name = "Unused System Flatpak Runtimes",
     .symbol = "shippingbox.and.arrow.backward.fill", .flags = A | P,
     .detail = "Runtimes in the system-wide Flatpak installation that no app needs. Needs your password.",
     .systems = Systems::gnuLinux, .scope = Scope::linuxSystem,
     .build = linuxSystem<systemFlatpakKind, systemFlatpakPresent>},
    {.number = 380, .id = "snapdisabled", .group = deepGroup, .name = "Disabled Snap Revisions",
     .symbol = "arrow.uturn.backward.circle", .flags = A | P,
     .detail = "Older revisions snapd keeps after each update, disabled and unused. Needs your password.",
     .systems = Systems::gnuLinux, .scope = Scope::linuxSystem, .build = linuxSystem<snapsKind, snapsPresent>},
    {.number = 390, .id = "coredumps", .group = deepGroup, .name = "Crash Dumps", .symbol = "ant.fill",
     .flags = A | P,
     .detail = "Core dumps systemd-coredump kept from crashed programs. Only needed to debug those crashes. Needs "
               "your password.",
     .systems = Systems::gnuLinux, .scope = Scope::linuxSystem,
     .build = linuxSystem<coredumpsKind, coredumpsPresent>},
    };
    // The caller gets the table itself, not a copy, and it is const: categoryRecords copies it
    // before adding and sorting, so the order written above stays untouched.
    return records;
}
// clang-format on

}  // namespace

// Merges the two tables once, on the first call, and returns the same vector from then on. The
// language makes that first initialisation safe when several threads arrive together. Since the
// vector is const and never rebuilt, pointers to its elements, such as those recordOf hands out,
// stay valid for as long as the program runs.
const std::vector<CategoryRecord>& categoryRecords() {
    static const std::vector<CategoryRecord> records = [] {
        std::vector<CategoryRecord> all = sharedRecords();
        // The macOS records are added on every system, and the Linux ones are in the shared table
        // on every system as well. The result therefore holds records that have no meaning on the
        // running machine; looksOn tells which ones apply to a platform.
        for (const CategoryRecord& r : macosRecords()) all.push_back(r);
        // Sorting by number slots the macOS records between the shared ones: one numbered 170
        // would come after "unusedimages" (165) and before "browsers" (180). The sort is stable,
        // so records with equal numbers keep the order in which they were added, shared ones
        // first. The comparison must remain a strict `<`; with `<=` the sort would have undefined
        // behaviour.
        std::stable_sort(all.begin(), all.end(),
                         [](const CategoryRecord& a, const CategoryRecord& b) { return a.number < b.number; });
        return all;
    }();
    return records;
}

// Walks the table from the front and compares ids exactly, case included. The pointer leads into
// the shared table, so the caller must not delete it and may keep it. A match does not mean the
// record applies here: "cargo" is found on macOS too, although it is a Linux record.
const CategoryRecord* recordOf(std::string_view id) {
    for (const CategoryRecord& r : categoryRecords())
        if (r.id == id) return &r;
    // An unknown id is an ordinary result rather than an error, so callers have to test for null
    // before they use the record.
    return nullptr;
}

// Judges by the record's `systems` alone and never touches the disk, so true does not mean that a
// folder or tool is there. The platform is a parameter, which lets the answer be asked for a
// system other than the running one.
bool looksOn(const CategoryRecord& record, Platform platform) {
    // Records for both systems pass at once. For the rest the platform is translated into its
    // Systems value and compared: "journal", marked gnuLinux, gives false for Platform::macOS and
    // true otherwise. Every platform other than macOS counts as Linux here.
    return record.systems == Systems::both ||
           record.systems == (platform == Platform::macOS ? Systems::macOS : Systems::gnuLinux);
}

// Gives one path for each entry, in the same order and with duplicates kept; an empty list gives
// an empty result. The work is purely on the text of the paths: nothing is checked for existence,
// and neither links nor ".." are resolved.
std::vector<fs::path> underHome(const fs::path& homeFolder, const std::vector<std::string_view>& relative) {
    std::vector<fs::path> paths;
    // With the home /home/u, ".npm/_cacache" becomes /home/u/.npm/_cacache, whereas
    // "/var/lib/dpkg/lock-frontend" comes out unchanged. An empty entry would give the home itself
    // with a trailing slash.
    for (std::string_view r : relative) paths.push_back(homeFolder / r);
    return paths;
}

}  // namespace vastrel
