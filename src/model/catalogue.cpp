/*
 * Turns a fixed table of folders below the home folder into the categories the rest of the program
 * measures and cleans. Each row of folderRecords() goes through folderCategory(), which joins its
 * relative paths to a home folder and unpacks its flag bits. The overloads that take a home build
 * a new list at each call, while those without one keep a single list for the whole run. Paths are
 * joined but not tested, so a category is listed even when its folders are missing. Where one
 * row's folder lies inside another's, the outer row excludes it, so the two do not claim the same
 * files.
 */
#include "model/catalogue.h"

#include "model/home.h"

namespace vastrel {

namespace {

// Each flag has its own bit, so a row can combine them: D | A is 5, on by default and shown as
// advanced. The enum is unscoped so that the combination converts to the record's unsigned field
// without a cast.
enum Flag : unsigned { D = 1, C = 2, A = 4, P = 8 };  // defaultOn, caution, advancedOnly, needsAdmin

// Rows are filled by position, so the order of the fields matters: the symbol comes before the
// flags and the detail, unlike in CleanCategory. The views point at string literals, which last
// for the whole run.
struct FolderRecord {
    std::string_view id;
    CategoryGroup group;
    std::string_view name;
    std::string_view symbol;
    unsigned flags;
    std::string_view detail;
    // Relative to the home folder, without a leading slash.
    std::vector<std::string_view> paths;
    // Also relative to the home folder: the parts of `paths` that another row or record owns.
    std::vector<std::string_view> excluding;
};

constexpr auto xcode = CategoryGroup::xcode;
constexpr auto devTools = CategoryGroup::devTools;
constexpr auto sys = CategoryGroup::system;

// Everything under Library/Caches that other records own: the developer caches, then the browsers'.
std::vector<std::string_view> userCachesExclusions() {
    // These must match the paths in the rows that own them. A new row with a folder below
    // Library/Caches needs its path here too, or the user caches row would claim the same files.
    std::vector<std::string_view> list{
        "Library/Caches/com.apple.dt.Xcode", "Library/Caches/Homebrew", "Library/Caches/pip",
        "Library/Caches/CocoaPods",          "Library/Caches/Yarn",     "Library/Caches/org.swift.swiftpm",
    };
    // One browser path lies in Library/Containers, outside Library/Caches, so excluding it has no
    // effect on this row.
    list.insert(list.end(), browserCachePaths.begin(), browserCachePaths.end());
    return list;
}

// clang-format off
const std::vector<FolderRecord>& folderRecords() {
    // Built at the first call and then shared. The order of the rows is the order of the
    // catalogue, and an id has to stay unique for a category to be told from the others. Besides
    // the user caches, two rows exclude a nested folder: ".cache" leaves ".cache/yarn" to the npm
    // row, and "Library/Logs" leaves its CoreSimulator folder to the simulator row.
    static const std::vector<FolderRecord> records{
    {"derived", xcode, "DerivedData", "shippingbox.fill", D,
     "Intermediate build products, indexes and module caches. Rebuilt on next build.",
     {"Library/Developer/Xcode/DerivedData"}, {}},
    {"devicesupport", xcode, "Device Support", "iphone.gen3", D,
     "Symbols copied from every iPhone, iPad, Watch and Apple TV you ever plugged in. Re-copied when needed.",
     {"Library/Developer/Xcode/iOS DeviceSupport", "Library/Developer/Xcode/watchOS DeviceSupport",
      "Library/Developer/Xcode/tvOS DeviceSupport", "Library/Developer/Xcode/visionOS DeviceSupport"},
     {}},
    {"archives", xcode, "Archives", "archivebox.fill", C,
     "Old .xcarchive bundles. Keep the ones you shipped to the App Store if you need crash symbolication.",
     {"Library/Developer/Xcode/Archives"}, {}},
    {"xcodecaches", xcode, "Xcode Caches & Previews", "eye.fill", D,
     "Xcode's own cache folder and SwiftUI preview builds.",
     {"Library/Caches/com.apple.dt.Xcode", "Library/Developer/Xcode/UserData/Previews"}, {}},
    {"simcaches", xcode, "Simulator Caches & Logs", "ipad.landscape", D,
     "CoreSimulator caches and simulator log files.",
     {"Library/Developer/CoreSimulator/Caches", "Library/Logs/CoreSimulator"}, {}},
    {"swiftpm", xcode, "Swift Package Caches", "swift", D | A,
     "Cloned package repositories and manifests cached by SwiftPM. Re-fetched on resolve.",
     {"Library/Caches/org.swift.swiftpm", "Library/org.swift.swiftpm"}, {}},
    {"gradle", devTools, "Gradle Caches", "cube.fill", D,
     "Android dependency and build caches (~/.gradle). Re-downloaded on next build.",
     {".gradle/caches", ".gradle/daemon", ".gradle/wrapper/dists"}, {}},
    {"android", devTools, "Android Emulators & System Images", "smartphone", C | A,
     "AVD virtual devices and the system images they boot from. Re-create them in Android Studio's Device "
     "Manager.",
     {".android/avd", "Library/Android/sdk/system-images"}, {}},
    {"dotcache", devTools, "Tool Caches (~/.cache)", "folder.badge.gearshape", D,
     "The shared cache folder used by CLI tools \u2014 Codex, Puppeteer, Hugging Face, uv, and friends.",
     {".cache"}, {".cache/yarn"}},
    {"npm", devTools, "npm / pnpm / Yarn", "shippingbox", D,
     "Package manager download caches. Safe \u2014 every install re-fetches what it needs.",
     {".npm/_cacache", "Library/pnpm/store", "Library/Caches/Yarn", ".cache/yarn"}, {}},
    {"brew", devTools, "Homebrew Downloads", "mug.fill", D, "Bottle and formula downloads kept by Homebrew.",
     {"Library/Caches/Homebrew"}, {}},
    {"pip", devTools, "pip & CocoaPods", "cylinder.split.1x2.fill", D,
     "Python wheel cache and CocoaPods spec/pod cache.", {"Library/Caches/pip", "Library/Caches/CocoaPods"}, {}},
    {"usercaches", sys, "User Caches", "internaldrive.fill", D,
     "~/Library/Caches for every app. Apps rebuild these silently. Excludes the developer caches listed above.",
     {"Library/Caches"}, userCachesExclusions()},
    {"iosbackups", sys, "iPhone & iPad Backups", "externaldrive.fill.badge.icloud", C | A,
     "Local device backups made by Finder. Only remove them if you back up to iCloud too.",
     {"Library/Application Support/MobileSync/Backup"}, {}},
    {"maildownloads", sys, "Mail Attachments Cache", "envelope.open.fill", D | A,
     "Attachments Apple Mail has opened or quick-looked. Mail re-downloads them from the server.",
     {"Library/Containers/com.apple.mail/Data/Library/Mail Downloads"}, {}},
    {"logs", sys, "User Logs", "doc.text.fill", D, "Diagnostic and crash logs under ~/Library/Logs.",
     {"Library/Logs"}, {"Library/Logs/CoreSimulator"}},
    {"trash", sys, "Trash", "trash.fill", D, "Empties the Trash for your user.", {".Trash"}, {}},
    };
    return records;
}
// clang-format on

std::vector<std::filesystem::path> underHome(const std::filesystem::path& home,
                                             const std::vector<std::string_view>& relative) {
    std::vector<std::filesystem::path> paths;
    // An absolute entry would replace the home folder instead of extending it, which is why the
    // table holds relative paths only. With home "/Users/me", ".cache" gives "/Users/me/.cache".
    for (std::string_view r : relative) paths.push_back(home / r);
    return paths;
}

CleanCategory folderCategory(const FolderRecord& r, const std::filesystem::path& home) {
    // The texts are copied into strings, so the category does not depend on the table. Fields not
    // named here keep the defaults of CleanCategory.
    return CleanCategory{
        .id = std::string(r.id),
        .group = r.group,
        .name = std::string(r.name),
        .detail = std::string(r.detail),
        .symbol = std::string(r.symbol),
        .kind = ContentsKind{underHome(home, r.paths), underHome(home, r.excluding)},
        .defaultOn = (r.flags & D) != 0,
        .caution = (r.flags & C) != 0,
        .advancedOnly = (r.flags & A) != 0,
        .needsAdmin = (r.flags & P) != 0,
    };
}

}  // namespace

std::vector<CleanCategory> homeCatalogue(const std::filesystem::path& home) {
    std::vector<CleanCategory> list;
    for (const FolderRecord& r : folderRecords()) list.push_back(folderCategory(r, home));
    return list;
}

const std::vector<CleanCategory>& homeCatalogue() {
    // Set up once, even when several threads make the first call together. The home folder is
    // looked up only then.
    static const std::vector<CleanCategory> list = homeCatalogue(realHomeURL());
    return list;
}

std::vector<CleanCategory> allCategories(const std::filesystem::path& home) { return homeCatalogue(home); }

const std::vector<CleanCategory>& allCategories() {
    static const std::vector<CleanCategory> list = allCategories(realHomeURL());
    return list;
}

}  // namespace vastrel
