// SPDX-License-Identifier: GPL-3.0-or-later
#include "engine/cmake_build_tree.h"

#include <sys/stat.h>

#include <cstddef>

#include "platform/config_file.h"
#include "platform/directory.h"
#include "platform/text.h"

namespace vastrel::Scanner {

namespace {

// Large projects keep a few hundred kilobytes of cache entries; nothing real comes near this.
constexpr std::size_t kCMakeCacheLimit = 4 << 20;

constexpr std::string_view kHomeKey = "CMAKE_HOME_DIRECTORY";

// The value of a "KEY:TYPE=VALUE" (or "KEY=VALUE") line for the home key; none for any other line.
std::optional<std::string_view> homeValue(std::string_view line) {
    line = trimmed(line);
    if (!line.starts_with(kHomeKey)) return std::nullopt;
    line.remove_prefix(kHomeKey.size());
    if (line.starts_with(':')) {
        const size_t equals = line.find('=');
        if (equals == std::string_view::npos) return std::nullopt;
        line.remove_prefix(equals);
    }
    if (!line.starts_with('=')) return std::nullopt;
    return trimmed(line.substr(1));
}

}  // namespace

std::optional<std::string_view> cmakeHomeDirectory(std::string_view cache) {
    while (!cache.empty()) {
        const size_t end = cache.find('\n');
        const std::string_view line = cache.substr(0, end);
        cache.remove_prefix(end == std::string_view::npos ? cache.size() : end + 1);
        if (const std::optional<std::string_view> value = homeValue(line); value && !value->empty()) return value;
    }
    return std::nullopt;
}

std::optional<NormalPath> cmakeProjectHolding(int folderFd, const NormalPath& folder, std::string_view within) {
    // A build tree never holds a CMakeLists.txt; a folder that does is sources someone ran cmake in.
    struct stat st;
    if (platform::statAt(folderFd, "CMakeLists.txt", st)) return std::nullopt;
    const platform::ConfigText cache = platform::readConfigFileAt(folderFd, "CMakeCache.txt", kCMakeCacheLimit);
    if (!cache.ok()) return std::nullopt;
    const std::optional<std::string_view> named = cmakeHomeDirectory(cache.text);
    if (!named || !named->starts_with('/')) return std::nullopt;
    NormalPath project(*named);
    if (!folder.isBelow(project.text()) || !project.isWithin(within)) return std::nullopt;
    return project;
}

}  // namespace vastrel::Scanner
