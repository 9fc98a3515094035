#include "privileged/deep_clean.h"

#include <unistd.h>

#include <array>
#include <cstdlib>
#include <string_view>

#include "engine/delete.h"
#include "engine/measure.h"
#include "model/home.h"
#include "platform/temporary_folder.h"
#include "privileged/deep_clean_finders.h"

namespace vastrel {

namespace {

namespace fs = std::filesystem;

// confstr names of the per-user folders the system keeps outside the home folder.
constexpr int kUserTempFolderName = 65537;   // _CS_DARWIN_USER_TEMP_DIR
constexpr int kUserCacheFolderName = 65538;  // _CS_DARWIN_USER_CACHE_DIR

constexpr std::array<std::string_view, 3> kUserCacheExclusions{"com.apple.nsurlsessiond", "com.apple.AppStore",
                                                               "com.apple.appstored"};

using namespace record_flags;

using KindBuilder = CleanKind (*)(const DeepCleanFolders&, const AdminRunner&);

struct DeepRecord {
    std::string_view id;
    std::string_view name;
    std::string_view symbol;
    unsigned flags;
    std::string_view detail;
    KindBuilder kind;
};

CleanKind userCacheKind(const DeepCleanFolders& f, const AdminRunner&) {
    ContentsKind kind;
    if (f.userCacheFolder) {
        kind.paths = {*f.userCacheFolder};
        for (std::string_view name : kUserCacheExclusions) kind.excluding.push_back(*f.userCacheFolder / name);
    }
    return kind;
}

CleanKind externalTrashKind(const DeepCleanFolders& f, const AdminRunner&) {
    // The reveal list is taken once; a disk attached later is still searched at every scan.
    return EntriesKind{externalVolumes(f), [f] { return externalTrashItems(f); }};
}

CleanKind userTempKind(const DeepCleanFolders& f, const AdminRunner&) {
    // No folder passed as a temporary one: nothing is looked at.
    if (f.userTempFolder.empty()) return EntriesKind{{}, [] { return std::vector<fs::path>{}; }};
    // Other users share this folder here, so only the user's own items are candidates, and inside
    // them what others own and every socket stay; they are reached from "/" like every system location.
    EntriesKind kind{{f.userTempFolder}, [f] { return oldItems(f.userTempFolder, 1, f.clock(), f.user); }};
    kind.onlyOwnedBy = f.user;
    return kind;
}

// The shared caches' contents, and the package manager's downloads where it keeps them.
std::vector<fs::path> systemCacheItems(const DeepCleanFolders& f) {
    std::vector<fs::path> items = Scanner::contentsTargets({f.systemCaches}, {});
    for (fs::path& p : packageArchiveItems(f)) items.push_back(std::move(p));
    return items;
}

CleanKind systemCachesKind(const DeepCleanFolders& f, const AdminRunner& admin) {
    const std::vector<fs::path> roots{f.systemCaches, f.packageArchives};
    return CustomKind{roots, [f] { return Scanner::measure(systemCacheItems(f), {}); },
                      [f, roots, admin] { return adminDelete(systemCacheItems(f), roots, admin, f.userTempFolder); },
                      [f] { return systemCacheItems(f); }};
}

CleanKind systemLogsKind(const DeepCleanFolders& f, const AdminRunner& admin) {
    const std::vector<fs::path> roots{f.systemLogs, f.logFolder};
    return CustomKind{roots, [f] { return Scanner::measure(systemLogItems(f), {}); },
                      [f, roots, admin] { return adminDelete(systemLogItems(f), roots, admin, f.userTempFolder); },
                      [f] { return systemLogItems(f); }};
}

CleanKind snapshotsKind(const DeepCleanFolders& f, const AdminRunner& admin) {
    return CustomKind{{},
                      [f] { return measureSnapshots(f.tmutil, f.startupVolume); },
                      [f, admin] { return deleteSnapshots(f.tmutil, admin); }};
}

// clang-format off
constexpr std::array<DeepRecord, 6> kRecords{{
    {"darwincache", "System Cache Folder", "memorychip", D,
     "The per-user cache macOS keeps outside your home folder (/var/folders/\u2026/C): Instruments, clang, Metal and "
     "app helper caches. Apps rebuild it. The sandbox cannot see this folder.",
     userCacheKind},
    {"externaltrash", "Trash on External Disks", "externaldrive.badge.xmark", D,
     "Items you trashed on USB drives and external disks. They stay on the drive until it is emptied from that "
     "drive.",
     externalTrashKind},
    {"darwintemp", "Temporary Items", "clock.arrow.circlepath", C | A,
     "Temporary files older than a day in the per-user temp folder (/var/folders/\u2026/T). Anything an app touched "
     "today is left alone.",
     userTempKind},
    {"syscaches", "Shared System Caches", "lock.open.laptopcomputer", A | P,
     "/Library/Caches, shared by every user on this Mac. Owned by the system, so macOS asks for your password once.",
     systemCachesKind},
    {"syslogs", "System Logs & Diagnostics", "doc.text.magnifyingglass", A | P,
     "Crash reports and diagnostics in /Library/Logs plus rotated system logs in /var/log. Live logs are kept. Needs "
     "your password.",
     systemLogsKind},
    {"tmsnapshots", "Local Time Machine Snapshots", "clock.badge.xmark", A | P,
     "The hourly on-disk snapshots macOS keeps between backups. Your backup disk is untouched; macOS would thin "
     "these itself when space runs out. Needs your password.",
     snapshotsKind},
}};
// clang-format on

CleanCategory category(const DeepRecord& r, const DeepCleanFolders& folders, const AdminRunner& admin) {
    return makeCategory(r.id, CategoryGroup::deep, r.name, r.symbol, r.flags, r.detail, r.kind(folders, admin));
}

}  // namespace

const DeepCleanFolders& deepCleanFolders() {
    static const DeepCleanFolders folders = [] {
        DeepCleanFolders f;
        // No fallback beside the temporary folder: where confstr knows no cache folder there is none.
        f.userCacheFolder = darwinFolder(kUserCacheFolderName);
        const auto environment = [](const char* name) { return std::getenv(name); };
        // A TMPDIR that is no temporary folder (the home, say) is not purged; /tmp is, when it is one.
        const std::optional<fs::path> temp = platform::temporaryFolderToPurge(realHomeURL(), environment, ::getuid());
        f.userTempFolder = darwinFolder(kUserTempFolderName).value_or(temp.value_or(fs::path()));
        f.user = ::getuid();
        return f;
    }();
    return folders;
}

std::vector<CleanCategory> deepCategories(const DeepCleanFolders& folders, const AdminRunner& admin) {
    std::vector<CleanCategory> list;
    for (const DeepRecord& r : kRecords) list.push_back(category(r, folders, admin));
    return list;
}

const std::vector<CleanCategory>& deepCategories() {
    static const std::vector<CleanCategory> list = deepCategories(deepCleanFolders(), runAdmin);
    return list;
}

}  // namespace vastrel
