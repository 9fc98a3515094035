#include "catalogue/catalogue.h"

#include <algorithm>
#include <set>

#include "catalogue/claims.h"
#include "catalogue/linux_locations.h"
#include "catalogue/platform_texts.h"
#include "devtools/go_tool.h"
#include "devtools/simulator.h"
#include "engine/finders.h"
#include "engine/executable_path.h"
#include "model/home.h"

namespace vastrel {

namespace {

using namespace record_flags;

// What every record holds; `number` is its place in the catalogue order, by which the tables
// below interleave.
struct Record {
    int number;
    std::string_view id;
    CategoryGroup group;
    std::string_view name;
    std::string_view symbol;
    unsigned flags;
    std::string_view detail;
};

struct FolderRecord : Record {
    std::vector<std::string_view> paths;
    std::vector<std::string_view> excluding;
};

// The records whose items are looked for by a finder rather than lying in fixed folders.
struct FinderRecord : Record {
    std::vector<std::string_view> reveal;
    std::vector<std::filesystem::path> (*find)(const std::filesystem::path& home, const Scanner::MoreLocations& more);
    std::vector<std::filesystem::path> (*own)();  // where it looks of itself, relative to the home
};

// The records measured and cleaned through the simulator tool.
struct SimulatorRecord : Record {
    std::vector<std::string_view> reveal;  // below the home, unless absolute
    Measurement (*measure)(const Scanner::SimulatorTool& tool);
    CleanOutcome (*clean)(const Scanner::SimulatorTool& tool);
};

constexpr auto xcode = CategoryGroup::xcode;
constexpr auto devTools = CategoryGroup::devTools;
constexpr auto sys = CategoryGroup::system;

// Everything under Library/Caches that other records own: the developer caches, then the browsers'.
std::vector<std::string_view> userCachesExclusions() {
    std::vector<std::string_view> list{
        "Library/Caches/com.apple.dt.Xcode", "Library/Caches/Homebrew", "Library/Caches/pip",
        "Library/Caches/CocoaPods",          "Library/Caches/Yarn",     "Library/Caches/org.swift.swiftpm",
    };
    list.insert(list.end(), Scanner::browserCachePaths.begin(), Scanner::browserCachePaths.end());
    return list;
}

// clang-format off
const std::vector<FolderRecord>& folderRecords() {
    static const std::vector<FolderRecord> records{
    {10, "derived", xcode, "DerivedData", "shippingbox.fill", D,
     "Intermediate build products, indexes and module caches. Rebuilt on next build.",
     {"Library/Developer/Xcode/DerivedData"}, {}},
    {20, "devicesupport", xcode, "Device Support", "iphone.gen3", D,
     "Symbols copied from every iPhone, iPad, Watch and Apple TV you ever plugged in. Re-copied when needed.",
     {"Library/Developer/Xcode/iOS DeviceSupport", "Library/Developer/Xcode/watchOS DeviceSupport",
      "Library/Developer/Xcode/tvOS DeviceSupport", "Library/Developer/Xcode/visionOS DeviceSupport"},
     {}},
    {30, "archives", xcode, "Archives", "archivebox.fill", C,
     "Old .xcarchive bundles. Keep the ones you shipped to the App Store if you need crash symbolication.",
     {"Library/Developer/Xcode/Archives"}, {}},
    {40, "xcodecaches", xcode, "Xcode Caches & Previews", "eye.fill", D,
     "Xcode's own cache folder and SwiftUI preview builds.",
     {"Library/Caches/com.apple.dt.Xcode", "Library/Developer/Xcode/UserData/Previews"}, {}},
    {50, "simcaches", xcode, "Simulator Caches & Logs", "ipad.landscape", D,
     "CoreSimulator caches and simulator log files.",
     {"Library/Developer/CoreSimulator/Caches", "Library/Logs/CoreSimulator"}, {}},
    {90, "swiftpm", xcode, "Swift Package Caches", "swift", D | A,
     "Cloned package repositories and manifests cached by SwiftPM. Re-fetched on resolve.",
     {"Library/Caches/org.swift.swiftpm", "Library/org.swift.swiftpm"}, {}},
    {100, "gradle", devTools, "Gradle Caches", "cube.fill", D,
     "Android dependency and build caches (~/.gradle). Re-downloaded on next build.",
     {".gradle/caches", ".gradle/daemon", ".gradle/wrapper/dists"}, {}},
    {110, "android", devTools, "Android Emulators & System Images", "smartphone", C | A,
     "AVD virtual devices and the system images they boot from. Re-create them in Android Studio's Device "
     "Manager.",
     {".android/avd", "Library/Android/sdk/system-images"}, {}},
    {120, "dotcache", devTools, "Tool Caches (~/.cache)", "folder.badge.gearshape", D,
     "The shared cache folder used by CLI tools \u2014 Codex, Puppeteer, Hugging Face, uv, and friends.",
     {".cache"}, {".cache/yarn"}},
    {140, "npm", devTools, "npm / pnpm / Yarn", "shippingbox", D,
     "Package manager download caches. Safe \u2014 every install re-fetches what it needs.",
     {".npm/_cacache", "Library/pnpm/store", "Library/Caches/Yarn", ".cache/yarn"}, {}},
    {150, "brew", devTools, "Homebrew Downloads", "mug.fill", D, "Bottle and formula downloads kept by Homebrew.",
     {"Library/Caches/Homebrew"}, {}},
    {160, "pip", devTools, "pip & CocoaPods", "cylinder.split.1x2.fill", D,
     "Python wheel cache and CocoaPods spec/pod cache.", {"Library/Caches/pip", "Library/Caches/CocoaPods"}, {}},
    {170, "usercaches", sys, "User Caches", "internaldrive.fill", D,
     "~/Library/Caches for every app. Apps rebuild these silently. Excludes the developer caches listed above.",
     {"Library/Caches"}, userCachesExclusions()},
    {210, "iosbackups", sys, "iPhone & iPad Backups", "externaldrive.fill.badge.icloud", C | A,
     "Local device backups made by Finder. Only remove them if you back up to iCloud too.",
     {"Library/Application Support/MobileSync/Backup"}, {}},
    {220, "maildownloads", sys, "Mail Attachments Cache", "envelope.open.fill", D | A,
     "Attachments Apple Mail has opened or quick-looked. Mail re-downloads them from the server.",
     {"Library/Containers/com.apple.mail/Data/Library/Mail Downloads"}, {}},
    {230, "logs", sys, "User Logs", "doc.text.fill", D, "Diagnostic and crash logs under ~/Library/Logs.",
     {"Library/Logs"}, {"Library/Logs/CoreSimulator"}},
    {240, "trash", sys, "Trash", "trash.fill", D, "Empties the Trash for your user.", {".Trash"}, {}},
    };
    return records;
}

// The records only Linux has, with no place of their own: the Linux table gives their folders.
// Each is shown only where one of its folders exists.
const std::vector<FolderRecord>& linuxFolderRecords() {
    static const std::vector<FolderRecord> records{
    {161, "cargo", devTools, "Cargo Registry & Git Caches", "gearshape.2.fill", D,
     "Crates Cargo downloaded and unpacked, and the repositories it cloned, in ~/.cargo. Installed tools stay; "
     "the next build fetches what it needs.", {}, {}},
    {162, "go", devTools, "Go Module & Build Caches", "chevron.left.forwardslash.chevron.right", D,
     "Go's module download cache and build cache. Go empties them itself when it is installed; the next build "
     "downloads and compiles again.", {}, {}},
    {163, "maven", devTools, "Maven Repository", "square.grid.3x3.fill", C,
     "Artifacts Maven downloaded to ~/.m2/repository. Maven fetches them again, but anything you only installed "
     "locally with mvn install is gone.", {}, {}},
    };
    return records;
}

const std::vector<FinderRecord>& finderRecords() {
    static const std::vector<FinderRecord> records{
    {130, "buildfolders", devTools, "Project Build Folders", "folder.fill.badge.minus", C | A,
     "node_modules, Pods, .build, .venv, __pycache__, .next and Gradle/Cargo build output inside your project "
     "folders. Reinstall or rebuild to get them back.",
     {"Documents", "Desktop"}, Scanner::projectBuildFolders, Scanner::projectRootFolders},
    {180, "browsers", sys, "Browser Caches", "safari.fill", D,
     "Cached pages, images and scripts kept by Safari, Chrome, Brave, Edge, Arc, Firefox, Opera and Vivaldi. "
     "Sites reload fresh; logins and bookmarks stay. Best with browsers closed.",
     {"Library/Caches"}, Scanner::browserCacheEntries, Scanner::browserCacheLocations},
    {190, "electron", sys, "App Caches (Electron)", "app.badge.fill", D,
     "Cache, Code Cache and GPU cache folders kept by apps like Claude, Slack, Discord, VS Code and Cursor.",
     {"Library/Application Support"}, Scanner::electronCacheEntries, Scanner::electronCacheLocations},
    {200, "installers", sys, "Installers in Downloads", "arrow.down.doc.fill", C | A,
     "Disk images, packages, archives and app installers (.dmg .pkg .zip .xip .ipa .apk .iso) sitting in "
     "Downloads.",
     {"Downloads"}, Scanner::installersInDownloads, Scanner::installerLocations},
    };
    return records;
}

const std::vector<SimulatorRecord>& simulatorRecords() {
    static const std::vector<SimulatorRecord> records{
    {60, "unavailablesims", xcode, "Unavailable Simulators", "trash.slash.fill", D,
     "Simulators whose runtime was removed by an Xcode update. Dead weight.",
     {"Library/Developer/CoreSimulator/Devices"},
     Scanner::measureUnavailableSimulators, Scanner::deleteUnavailableSimulators},
    {70, "eraseallsims", xcode, "Erase All Simulators", "iphone.slash", C | A,
     "Wipes installed apps and data from every simulator. The simulators themselves stay.",
     {"Library/Developer/CoreSimulator/Devices"},
     Scanner::measureSimulatorData, Scanner::eraseAllSimulators},
    {80, "runtimes", xcode, "Unused Simulator Runtimes", "square.stack.3d.down.right.fill", C | A,
     "Downloaded iOS/watchOS/tvOS simulator runtimes that no simulator uses any more. Around 8 GB each.",
     {"/Library/Developer/CoreSimulator/Volumes"},
     Scanner::measureUnusedRuntimes, Scanner::deleteUnusedRuntimes},
    };
    return records;
}
// clang-format on

// An absolute path replaces the home when appended, so it is kept as it is.
std::vector<std::filesystem::path> underHome(const std::filesystem::path& home,
                                             const std::vector<std::string_view>& relative) {
    std::vector<std::filesystem::path> paths;
    for (std::string_view r : relative) paths.push_back(home / r);
    return paths;
}

CleanCategory category(const Record& r, CleanKind kind) {
    return makeCategory(r.id, r.group, r.name, r.symbol, r.flags, r.detail, std::move(kind));
}

void appendNew(std::vector<fs::path>& list, const std::vector<fs::path>& more) {
    for (const fs::path& p : more)
        if (std::find(list.begin(), list.end(), p) == list.end()) list.push_back(p);
}

// Whether a record's own place below the home means the same on `words`' system: on Linux, ~/Library
// and ~/.Trash are folders of a user's own, which no category may empty.
bool ownPlaceHere(std::string_view relative, Platform words) {
    return words == Platform::macOS || !(relative.starts_with("Library/") || relative == ".Trash");
}

std::vector<std::string_view> ownPlacesHere(const std::vector<std::string_view>& relative, Platform words) {
    std::vector<std::string_view> here;
    for (std::string_view p : relative)
        if (ownPlaceHere(p, words)) here.push_back(p);
    return here;
}

CleanCategory folderCategory(const FolderRecord& r, const std::filesystem::path& home, const Claims& claims,
                             Platform words) {
    std::vector<fs::path> paths = underHome(home, ownPlacesHere(r.paths, words));
    appendNew(paths, claims.folders(r.id));
    std::vector<fs::path> excluding = underHome(home, r.excluding);
    for (const fs::path& p : paths) appendNew(excluding, claims.othersInside(r.id, p));
    const std::vector<fs::path> files = claims.files(r.id);
    // Its folders, the Linux ones included, are reached from the home without passing a link.
    if (files.empty()) return category(r, ContentsKind{std::move(paths), std::move(excluding), home});
    // A record with loose files too finds its entries afresh from the home, like a finder, and
    // still counts the files inside them.
    std::vector<fs::path> folders, loose = files;
    for (const fs::path& p : paths) folders.push_back(p.lexically_relative(home));
    return category(r, EntriesKind{paths,
                                   [home, folders, loose, excluding] {
                                       return Scanner::folderEntriesAndFiles(home, folders, loose, excluding);
                                   },
                                   {home},
                                   true});
}

// Whether one of `folders` is there (a link too, so that it is reported rather than hidden).
bool anyThere(const std::vector<fs::path>& folders) {
    std::error_code error;
    for (const fs::path& f : folders)
        if (fs::symlink_status(f, error).type() != fs::file_type::not_found) return true;
    return false;
}

CleanCategory linuxFolderCategory(const FolderRecord& r, const std::filesystem::path& home, const Claims& claims,
                                  const platform::BaseFolders& bases, const std::string& go) {
    CleanCategory c = folderCategory(r, home, claims, Platform::gnuLinux);
    auto& kind = std::get<ContentsKind>(c.kind);
    c.present = [folders = kind.paths] { return anyThere(folders); };
    if (r.id == "go") {
        // Go makes the modules it unpacks read-only; it empties its caches itself where it is installed.
        kind.unlockFolders = true;
        const fs::path modules = home / bases.goModules, build = home / bases.goBuildFolder();
        const auto ours = [&kind](const fs::path& p) {
            return std::find(kind.paths.begin(), kind.paths.end(), p) != kind.paths.end();
        };
        // Go would empty both wherever they are: only when both are this category's own.
        if (!go.empty() && ours(modules) && ours(build))
            kind.ownClean = [go, modules, build] { return Scanner::goClean(go, modules, build); };
        if (!go.empty()) c.present = [] { return true; };
    }
    return c;
}

CleanCategory finderCategory(const FinderRecord& r, const std::filesystem::path& home, const Claims& claims,
                             Platform words) {
    Scanner::MoreLocations more = claims.more(r.id);
    // The browser and application caches' own places all lie in ~/Library.
    more.ownPlaces = words == Platform::macOS || (r.id != "browsers" && r.id != "electron");
    // Where it looks, so that one of them behind a link is reported rather than silently empty.
    std::vector<fs::path> locations = underHome(home, r.reveal);
    for (const fs::path& p : r.own()) appendNew(locations, {home / p});
    for (const fs::path& p : more.folders) appendNew(locations, {home / p});
    for (const Scanner::ProfileCaches& p : more.profiles) appendNew(locations, {home / p.root});
    return category(r, EntriesKind{underHome(home, r.reveal),
                                   [home, find = r.find, more] { return find(home, more); },
                                   {home},
                                   false,
                                   std::move(locations)});
}

CleanCategory simulatorCategory(const SimulatorRecord& r, const std::filesystem::path& home,
                                const Scanner::SimulatorTool& tool) {
    return category(r, CustomKind{underHome(home, r.reveal), [tool, measure = r.measure] { return measure(tool); },
                                  [tool, clean = r.clean] { return clean(tool); }});
}

}  // namespace

std::vector<CleanCategory> homeCatalogue(const std::filesystem::path& home, const std::string& simctl) {
    return homeCatalogue(home, simctl, platform::baseFolders(home));
}

std::vector<CleanCategory> homeCatalogue(const std::filesystem::path& home, const std::string& simctl,
                                         const platform::BaseFolders& bases, Platform words, const std::string& go) {
    const Scanner::SimulatorTool tool = Scanner::simulatorTool(home, simctl);
    std::vector<Claim> own;
    for (const FolderRecord& r : folderRecords())
        for (const fs::path& p : underHome(home, r.paths)) own.emplace_back(r.id, p);
    for (std::string_view p : Scanner::browserCachePaths) own.emplace_back("browsers", home / p);
    // The application's own cache folder, where Qt keeps the window's compiled shaders and QML: claimed
    // by no category, so no category that holds it offers it, and the total does not grow with every start.
    own.emplace_back("", home / resolve({Base::cache, std::string(kOwnCacheFolder)}, bases));
    const Claims claims(home, bases, own);
    std::vector<std::pair<int, CleanCategory>> numbered;
    for (const FolderRecord& r : folderRecords())
        numbered.emplace_back(r.number, folderCategory(r, home, claims, words));
    if (words == Platform::gnuLinux)
        for (const FolderRecord& r : linuxFolderRecords())
            numbered.emplace_back(r.number, linuxFolderCategory(r, home, claims, bases, go));
    for (const FinderRecord& r : finderRecords())
        numbered.emplace_back(r.number, finderCategory(r, home, claims, words));
    for (const SimulatorRecord& r : simulatorRecords())
        numbered.emplace_back(r.number, simulatorCategory(r, home, tool));
    std::sort(numbered.begin(), numbered.end(), [](const auto& a, const auto& b) { return a.first < b.first; });
    std::vector<CleanCategory> list;
    for (auto& [number, c] : numbered) list.push_back(std::move(c));
    return inPlatformWords(std::move(list), words);
}

const std::vector<CleanCategory>& homeCatalogue() {
    static const std::vector<CleanCategory> list = homeCatalogue(realHomeURL());
    return list;
}

CatalogueTools realTools() {
    return {Scanner::simctlPath(),      deepCleanFolders(),      runAdmin,
            Scanner::findExecutable("go"), Scanner::realFlatpakTool(), realLinuxSystemPlaces(),
            Scanner::findContainerTools(realHomeURL())};
}

namespace {

// `more` after the last category of their group in `list`.
void insertInGroup(std::vector<CleanCategory>& list, std::vector<CleanCategory> more) {
    if (more.empty()) return;
    const CategoryGroup group = more.front().group;
    auto at = std::find_if(list.rbegin(), list.rend(), [group](const CleanCategory& c) { return c.group == group; });
    list.insert(at.base(), std::make_move_iterator(more.begin()), std::make_move_iterator(more.end()));
}

}  // namespace

std::vector<CleanCategory> allCategories(const std::filesystem::path& home, const CatalogueTools& tools,
                                         Platform words) {
    const platform::BaseFolders bases = platform::baseFolders(home);
    std::vector<CleanCategory> list = homeCatalogue(home, tools.simctl, bases, words, tools.go);
    for (CleanCategory& c : inPlatformWords(deepCategories(tools.deep, tools.admin), words))
        list.push_back(std::move(c));
    if (words != Platform::gnuLinux) return list;
    insertInGroup(list, Scanner::containerCategories(tools.containers));
    insertInGroup(list, {flatpakUserCategory(tools.flatpak, home / bases.data / "flatpak")});
    // Without the system's places, the system records look nowhere and are never present.
    LinuxSystemPlaces nowhere{{}, {}, {}, {}};
    insertInGroup(list, linuxDeepCategories(tools.linuxSystem.value_or(nowhere), tools.admin));
    return list;
}

const std::vector<CleanCategory>& allCategories() {
    static const std::vector<CleanCategory> list = allCategories(realHomeURL());
    return list;
}

bool existsHere(const CleanCategory& category) {
    // Only the catalogue's own records can belong to another system; anything else was made for here.
    static const std::set<std::string, std::less<>> records = [] {
        std::set<std::string, std::less<>> ids;
        for (const FolderRecord& r : folderRecords()) ids.emplace(r.id);
        for (const FinderRecord& r : finderRecords()) ids.emplace(r.id);
        for (const SimulatorRecord& r : simulatorRecords()) ids.emplace(r.id);
        for (const CleanCategory& c : deepCategories(DeepCleanFolders{}, AdminRunner{})) ids.insert(c.id);
        return ids;
    }();
    if (category.present && !category.present()) return false;
    return !records.contains(category.id) || hasLinuxLocation(category.id);
}

std::vector<CleanCategory> onlyThoseHere(std::vector<CleanCategory> categories) {
    std::erase_if(categories, [](const CleanCategory& c) { return !existsHere(c); });
    return categories;
}

}  // namespace vastrel
