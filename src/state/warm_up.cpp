// SPDX-License-Identifier: GPL-3.0-or-later
#include "state/warm_up.h"

#include <array>
#include <string_view>
#include <system_error>

#include "platform/file_facts.h"

namespace vastrel {

namespace {

// Joins a fixed table of folders to a home and reads each one through, for the sake of the access
// alone: the entries are thrown away. The table's order carries through both functions, since
// neither sorts.
constexpr std::array<std::string_view, 7> kWarmFolders{
    "Desktop",
    "Documents",
    "Downloads",
    "Library/Caches/com.apple.Safari",
    "Library/Containers/com.apple.Safari/Data/Library/Caches",
    "Library/Containers/com.apple.mail/Data/Library/Mail Downloads",
    "Library/Application Support/MobileSync/Backup",
};

}  // namespace

std::vector<std::filesystem::path> warmFolders(const std::filesystem::path& home) {
    std::vector<std::filesystem::path> folders;
    for (std::string_view relative : kWarmFolders) folders.push_back(home / relative);
    return folders;
}

std::vector<std::filesystem::path> listWarmFolders(const std::vector<std::filesystem::path>& folders) {
    std::vector<std::filesystem::path> listed;
    for (const auto& folder : folders) {
        if (!platform::pathExists(folder)) continue;
        std::error_code error;
        // The error_code forms report a refused folder without throwing. A failed open or
        // increment sets `error`, which ends the loop.
        for (std::filesystem::directory_iterator it(folder, error), end; !error && it != end; it.increment(error)) {
        }
        // An empty folder counts as listed; one that fails partway does not.
        if (!error) listed.push_back(folder);
    }
    return listed;
}

}  // namespace vastrel
