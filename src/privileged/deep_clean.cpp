// SPDX-License-Identifier: GPL-3.0-or-later
#include "privileged/deep_clean.h"

#include <unistd.h>

#include <cstdlib>
#include <string_view>

#include "engine/delete.h"
#include "engine/measure.h"
#include "model/home.h"
#include "platform/file_facts.h"
#include "platform/temporary_folder.h"
#include "privileged/deep_clean_finders.h"

namespace vastrel {

namespace {

namespace fs = std::filesystem;

// confstr names of the per-user folders the system keeps outside the home folder.
constexpr int kUserTempFolderName = 65537;   // _CS_DARWIN_USER_TEMP_DIR
constexpr int kUserCacheFolderName = 65538;  // _CS_DARWIN_USER_CACHE_DIR

}  // namespace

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

namespace {

// The shared caches' contents, and the package manager's downloads where it keeps them.
std::vector<fs::path> systemCacheItems(const DeepCleanFolders& f) {
    std::vector<fs::path> items = Scanner::contentsTargets({f.systemCaches}, {});
    for (fs::path& p : packageArchiveItems(f)) items.push_back(std::move(p));
    return items;
}

}  // namespace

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

std::function<bool()> externalTrashPresent(const DeepCleanFolders& f) {
    return [f] { return !externalTrashFolders(f).empty(); };
}

std::function<bool()> userTempPresent(const DeepCleanFolders& f) {
    return [folder = f.userTempFolder] { return !folder.empty() && platform::isFolder(folder); };
}

std::function<bool()> systemCachesPresent(const DeepCleanFolders& f) {
    return [f] { return platform::isFolder(f.systemCaches) || platform::isFolder(f.packageArchives); };
}

std::function<bool()> systemLogsPresent(const DeepCleanFolders& f) {
    return [f] { return platform::isFolder(f.systemLogs) || platform::isFolder(f.logFolder); };
}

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

}  // namespace vastrel
