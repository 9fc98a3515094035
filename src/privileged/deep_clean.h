// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <sys/types.h>

#include <chrono>
#include <filesystem>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "model/category.h"
#include "privileged/admin_runner.h"

namespace vastrel {

// Where the categories outside the home folder look. The real values are the system's; tests
// point every one of them at a fixture.
struct DeepCleanFolders {
    std::optional<std::filesystem::path> userCacheFolder;  // none where the system keeps no such folder
    std::filesystem::path userTempFolder;                  // empty when no folder passes as a temporary one
    std::filesystem::path systemCaches{"/Library/Caches"};
    std::filesystem::path systemLogs{"/Library/Logs"};
    std::filesystem::path logFolder{"/var/log"};
    std::filesystem::path packageArchives{"/var/cache/apt/archives"};  // downloaded packages, kept by apt
    std::vector<std::filesystem::path> volumeFolders{"/media", "/run/media"};  // where removable disks are mounted
    std::filesystem::path mountTable{"/proc/self/mountinfo"};
    std::string tmutil{"/usr/bin/tmutil"};
    std::filesystem::path startupVolume{"/"};
    std::filesystem::path systemRoot{"/"};  // what the records' absolute lock files lie below
    uid_t user = 0;  // whose Trash and temporary items count
    // What the age of temporary items and ASL logs counts back from.
    std::function<std::chrono::system_clock::time_point()> clock = [] { return std::chrono::system_clock::now(); };
};

// The real folders, built once.
const DeepCleanFolders& deepCleanFolders();

// What the Deep Clean records hold, looking in `folders` and cleaning system-owned items through
// `admin`: the user's Trash folders on external disks, the user's old temporary items, the shared
// caches with the package manager's downloads, and the system logs.
CleanKind externalTrashKind(const DeepCleanFolders& folders, const AdminRunner& admin);
CleanKind userTempKind(const DeepCleanFolders& folders, const AdminRunner& admin);
CleanKind systemCachesKind(const DeepCleanFolders& folders, const AdminRunner& admin);
CleanKind systemLogsKind(const DeepCleanFolders& folders, const AdminRunner& admin);

// Whether each of them is on this machine, asked afresh at every call: a mounted external disk that
// holds the user's Trash folder; the temporary folder; the shared caches' or the package manager's
// folder; one of the log folders.
std::function<bool()> externalTrashPresent(const DeepCleanFolders& folders);
std::function<bool()> userTempPresent(const DeepCleanFolders& folders);
std::function<bool()> systemCachesPresent(const DeepCleanFolders& folders);
std::function<bool()> systemLogsPresent(const DeepCleanFolders& folders);

}  // namespace vastrel
