// SPDX-License-Identifier: GPL-3.0-or-later
#include "macos/records.h"

#include <array>
#include <string_view>

#include "engine/finders.h"
#include "macos/simulator.h"
#include "macos/time_machine.h"

namespace vastrel {

namespace {

using namespace record_flags;

// Holds the table of macOS categories, built on the first call to macosRecords and shared from
// then on. Most rows are plain data: places to look in and, for some, paths to leave out. The
// others name a build function, which takes the record and a context and returns the kind that
// does the work: a pair of callbacks around the simulator tool, a list of paths with exclusions,
// or whatever snapshotsKind makes. Several rows point into the same folders, so their exclusions
// or callbacks keep them apart.
constexpr std::array<std::string_view, 3> kUserCacheExclusions{"com.apple.nsurlsessiond", "com.apple.AppStore",
                                                               "com.apple.appstored"};

// Everything under Library/Caches that other records own: the developer caches, then the browsers'.
std::vector<std::string_view> userCachesExclusions() {
    // These paths all lie inside Library/Caches, the one place of the usercaches record. Left off
    // the list, a folder would fall under two records: Library/Caches/com.apple.dt.Xcode, for
    // instance, is also a place of xcodecaches. A new record with a place under Library/Caches
    // needs its path here as well.
    std::vector<std::string_view> list{
        "Library/Caches/com.apple.dt.Xcode", "Library/Caches/Homebrew", "Library/Caches/pip",
        "Library/Caches/CocoaPods",          "Library/Caches/Yarn",     "Library/Caches/org.swift.swiftpm",
    };
    // Taken from the browsers' own list, so a path added there is left out here too. The elements
    // are views, so their text must outlive the list, as string literals do.
    list.insert(list.end(), Scanner::browserCachePaths.begin(), Scanner::browserCachePaths.end());
    return list;
}

// Measured and cleaned through the simulator tool.
template <Measurement (*measure)(const Scanner::SimulatorTool&), CleanOutcome (*clean)(const Scanner::SimulatorTool&)>
Built simulator(const CategoryRecord& r, const RecordContext& c) {
    // Only puts paths together; no simulator command runs while the record is being built.
    const Scanner::SimulatorTool tool = Scanner::simulatorTool(c.home, c.tools.simctl);
    // Each lambda keeps its own copy of `tool`, because the local is gone once this function
    // returns. The callbacks never see the record's places: they work from the tool's path and its
    // devices folder. For the runtimes row, what gets measured and deleted therefore comes from
    // the lists simctl prints, not from the Volumes folder named in its places.
    return {CustomKind{underHome(c.home, r.places), [tool] { return measure(tool); }, [tool] { return clean(tool); }}};
}

// The per-user cache folder the system keeps outside the home, but what the App Store downloads.
Built userCache(const CategoryRecord&, const RecordContext& c) {
    const DeepCleanFolders& f = c.tools.deep;
    ContentsKind kind;
    // Without a known cache folder the kind goes back with no paths and no exclusions added.
    if (f.userCacheFolder) {
        kind.paths = {*f.userCacheFolder};
        // Exclusions are full paths here, built on the folder found at run time, while the table's
        // rows write theirs relative to the home. With a folder /var/folders/x/C, the first one
        // becomes /var/folders/x/C/com.apple.nsurlsessiond.
        for (std::string_view name : kUserCacheExclusions) kind.excluding.push_back(*f.userCacheFolder / name);
    }
    return {kind};
}

// The row for this has no places; the kind depends only on the context's deep folders and admin
// tools.
Built snapshots(const CategoryRecord&, const RecordContext& c) { return {snapshotsKind(c.tools.deep, c.tools.admin)}; }

}  // namespace

// clang-format off
const std::vector<CategoryRecord>& macosRecords() {
    constexpr auto xcode = CategoryGroup::xcode;
    constexpr auto sys = CategoryGroup::system;
    constexpr auto deepGroup = CategoryGroup::deep;
    // Designated initialisers must follow the order in which CategoryRecord declares its fields,
    // and a field left out keeps its default. Rows that share a folder need care: unavailablesims
    // and eraseallsims name the same Devices folder and differ only in their callbacks, and logs
    // excludes Library/Logs/CoreSimulator because simcaches already has it. Numbers rise down the
    // table with gaps between them, which leaves room for a new row without renumbering.
    static const std::vector<CategoryRecord> records{
    {.number = 10, .id = "derived", .group = xcode, .name = "DerivedData", .symbol = "shippingbox.fill", .flags = D,
     .detail = "Intermediate build products, indexes and module caches. Rebuilt on next build.",
     .systems = Systems::macOS, .places = {"Library/Developer/Xcode/DerivedData"}},
    {.number = 20, .id = "devicesupport", .group = xcode, .name = "Device Support", .symbol = "iphone.gen3",
     .flags = D,
     .detail = "Symbols copied from every iPhone, iPad, Watch and Apple TV you ever plugged in. Re-copied when "
               "needed.",
     .systems = Systems::macOS,
     .places = {"Library/Developer/Xcode/iOS DeviceSupport", "Library/Developer/Xcode/watchOS DeviceSupport",
                "Library/Developer/Xcode/tvOS DeviceSupport", "Library/Developer/Xcode/visionOS DeviceSupport"}},
    {.number = 30, .id = "archives", .group = xcode, .name = "Archives", .symbol = "archivebox.fill", .flags = C,
     .detail = "Old .xcarchive bundles. Keep the ones you shipped to the App Store if you need crash symbolication.",
     .systems = Systems::macOS, .places = {"Library/Developer/Xcode/Archives"}},
    {.number = 40, .id = "xcodecaches", .group = xcode, .name = "Xcode Caches & Previews", .symbol = "eye.fill",
     .flags = D, .detail = "Xcode's own cache folder and SwiftUI preview builds.", .systems = Systems::macOS,
     .places = {"Library/Caches/com.apple.dt.Xcode", "Library/Developer/Xcode/UserData/Previews"}},
    {.number = 50, .id = "simcaches", .group = xcode, .name = "Simulator Caches & Logs", .symbol = "ipad.landscape",
     .flags = D, .detail = "CoreSimulator caches and simulator log files.", .systems = Systems::macOS,
     .places = {"Library/Developer/CoreSimulator/Caches", "Library/Logs/CoreSimulator"}},
    {.number = 60, .id = "unavailablesims", .group = xcode, .name = "Unavailable Simulators",
     .symbol = "trash.slash.fill", .flags = D,
     .detail = "Simulators whose runtime was removed by an Xcode update. Dead weight.", .systems = Systems::macOS,
     .places = {"Library/Developer/CoreSimulator/Devices"},
     .build = simulator<Scanner::measureUnavailableSimulators, Scanner::deleteUnavailableSimulators>,
     .needsSimulator = true},
    {.number = 70, .id = "eraseallsims", .group = xcode, .name = "Erase All Simulators", .symbol = "iphone.slash",
     .flags = C | A,
     .detail = "Wipes installed apps and data from every simulator. The simulators themselves stay.",
     .systems = Systems::macOS, .places = {"Library/Developer/CoreSimulator/Devices"},
     .build = simulator<Scanner::measureSimulatorData, Scanner::eraseAllSimulators>,
     .needsSimulator = true},
    {.number = 80, .id = "runtimes", .group = xcode, .name = "Unused Simulator Runtimes",
     .symbol = "square.stack.3d.down.right.fill", .flags = C | A,
     .detail = "Downloaded iOS/watchOS/tvOS simulator runtimes that no simulator uses any more. Around 8 GB each.",
     .systems = Systems::macOS, .places = {"/Library/Developer/CoreSimulator/Volumes"},
     .build = simulator<Scanner::measureUnusedRuntimes, Scanner::deleteUnusedRuntimes>,
     .needsSimulator = true},
    {.number = 170, .id = "usercaches", .group = sys, .name = "User Caches", .symbol = "internaldrive.fill",
     .flags = D,
     .detail = "~/Library/Caches for every app. Apps rebuild these silently. Excludes the developer caches listed "
               "above.",
     .systems = Systems::macOS, .places = {"Library/Caches"}, .excluding = userCachesExclusions()},
    {.number = 210, .id = "iosbackups", .group = sys, .name = "iPhone & iPad Backups",
     .symbol = "externaldrive.fill.badge.icloud", .flags = C | A,
     .detail = "Local device backups made by Finder. Only remove them if you back up to iCloud too.",
     .systems = Systems::macOS, .places = {"Library/Application Support/MobileSync/Backup"}},
    {.number = 220, .id = "maildownloads", .group = sys, .name = "Mail Attachments Cache",
     .symbol = "envelope.open.fill", .flags = D | A,
     .detail = "Attachments Apple Mail has opened or quick-looked. Mail re-downloads them from the server.",
     .systems = Systems::macOS, .places = {"Library/Containers/com.apple.mail/Data/Library/Mail Downloads"}},
    {.number = 230, .id = "logs", .group = sys, .name = "User Logs", .symbol = "doc.text.fill", .flags = D,
     .detail = "Diagnostic and crash logs under ~/Library/Logs.", .systems = Systems::macOS,
     .places = {"Library/Logs"}, .excluding = {"Library/Logs/CoreSimulator"}},
    {.number = 300, .id = "darwincache", .group = deepGroup, .name = "System Cache Folder", .symbol = "memorychip",
     .flags = D,
     .detail = "The per-user cache macOS keeps outside your home folder (/var/folders/\u2026/C): Instruments, clang, "
               "Metal and app helper caches. Apps rebuild it. The sandbox cannot see this folder.",
     .systems = Systems::macOS, .scope = Scope::deep, .build = userCache},
    {.number = 350, .id = "tmsnapshots", .group = deepGroup, .name = "Local Time Machine Snapshots",
     .symbol = "clock.badge.xmark", .flags = A | P,
     .detail = "The hourly on-disk snapshots macOS keeps between backups. Your backup disk is untouched; macOS would "
               "thin these itself when space runs out. Needs your password.",
     .systems = Systems::macOS, .scope = Scope::deep, .build = snapshots},
    };
    // Every caller gets the same table, which no one can change through this reference.
    return records;
}
// clang-format on

}  // namespace vastrel
