// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/base_folders.h"

#include <algorithm>
#include <array>
#include <cstdlib>
#include <iterator>
#include <map>
#include <optional>
#include <string>
#include <string_view>

#include "platform/config_file.h"

namespace vastrel::platform {

namespace {

namespace fs = std::filesystem;

// The user's own folders where xdg-user-dirs puts them by default.
constexpr std::array<const char*, 8> kUserFolders{"Desktop",  "Documents", "Downloads", "Music",
                                                 "Pictures", "Public",    "Templates", "Videos"};

// Normal form without a trailing separator.
fs::path normal(const fs::path& p) {
    fs::path n = p.lexically_normal();
    return !n.has_filename() && n.has_relative_path() ? n.parent_path() : n;
}

// `value` relative to the home when it names an absolute folder strictly inside it, else none.
std::optional<fs::path> insideHome(const fs::path& home, const char* value) {
    if (!value || *value != '/') return std::nullopt;
    const fs::path relative = normal(value).lexically_relative(normal(home));
    // Empty, ".", or climbing out: not strictly inside the home.
    if (relative.empty() || relative == "." || *relative.begin() == "..") return std::nullopt;
    return relative;
}

// Whether one of the two relative paths holds the other, or they are the same.
bool overlap(const fs::path& a, const fs::path& b) {
    auto i = a.begin(), j = b.begin();
    for (; i != a.end() && j != b.end(); ++i, ++j)
        if (*i != *j) return false;
    return true;
}

// The folders a user-dirs.dirs file names, relative to the home: lines such as
// XDG_MUSIC_DIR="$HOME/Music" or XDG_MUSIC_DIR="/absolute/path".
void readUserDirs(const fs::path& home, const fs::path& file, std::vector<fs::path>& folders,
                  std::vector<fs::path>* outside = nullptr) {
    // A FIFO or a device here must not stall every command, --version included.
    const ConfigText read = readConfigFile(home / file);
    std::string_view text = read.text;
    while (!text.empty()) {
        const std::string line(text.substr(0, text.find('\n')));
        text.remove_prefix(std::min(text.size(), line.size() + 1));
        const size_t equals = line.find('=');
        if (line.starts_with('#') || !line.starts_with("XDG_") || equals == std::string::npos) continue;
        std::string value = line.substr(equals + 1);
        if (value.size() >= 2 && value.front() == '"' && value.back() == '"') value = value.substr(1, value.size() - 2);
        if (value.starts_with("$HOME")) value = home.string() + "/" + value.substr(5);
        if (auto relative = insideHome(home, value.c_str())) folders.push_back(*relative);
        else if (outside && value.starts_with('/')) outside->push_back(normal(value));
    }
}

// The settings `go env -w` keeps: KEY=VALUE lines in the file GOENV names, else go/env in the config folder.
std::map<std::string, std::string> goEnvFile(const fs::path& home, const EnvironmentLookup& lookup,
                                             const fs::path& config) {
    std::map<std::string, std::string> values;
    const char* named = lookup("GOENV");
    if (named && std::string_view(named) == "off") return values;
    const fs::path file = named && *named ? fs::path(named) : home / config / "go/env";
    // Only a plain file of a sensible size: a device or a pipe named here must not stall the start.
    const ConfigText read = readConfigFile(file, 64 * 1024);
    if (!read.ok()) return values;
    std::string_view text = read.text;
    while (!text.empty()) {
        const size_t end = std::min(text.find('\n'), text.size());
        const std::string_view line = text.substr(0, end);
        text.remove_prefix(std::min(end + 1, text.size()));
        const size_t equals = line.find('=');
        if (equals != std::string_view::npos && !line.starts_with('#'))
            values[std::string(line.substr(0, equals))] = std::string(line.substr(equals + 1));
    }
    return values;
}

// A toolchain folder is emptied by its category: never a user folder or a base folder, nor one holding either.
void chooseToolFolders(const fs::path& home, const EnvironmentLookup& lookup, const std::vector<fs::path>& own,
                       BaseFolders& chosen) {
    const std::map<std::string, std::string> go = goEnvFile(home, lookup, chosen.config);
    const auto setting = [&](const char* name) -> std::optional<std::string> {
        if (const char* value = lookup(name); value && *value) return std::string(value);
        if (auto it = go.find(name); it != go.end() && !it->second.empty()) return it->second;
        return std::nullopt;
    };
    const auto accepted = [&](const std::optional<std::string>& value) -> std::optional<fs::path> {
        if (!value) return std::nullopt;
        const auto relative = insideHome(home, value->c_str());
        if (!relative) return std::nullopt;
        for (const fs::path& folder : own)
            if (overlap(*relative, folder)) return std::nullopt;
        const BaseFolders defaults;
        for (const fs::path& base : {chosen.cache, chosen.config, chosen.data, defaults.cache, defaults.config,
                                     defaults.data, fs::path(".local")})
            if (overlap(base, *relative) &&
                std::distance(relative->begin(), relative->end()) <= std::distance(base.begin(), base.end()))
                return std::nullopt;  // the base folder itself, or a folder holding it
        // Settings live in the config folder (this application's kept paths too), never caches.
        for (const fs::path& config : {chosen.config, defaults.config})
            if (overlap(config, *relative)) return std::nullopt;
        return relative;
    };
    if (auto cargo = accepted(lookup("CARGO_HOME") ? std::optional<std::string>(lookup("CARGO_HOME")) : std::nullopt))
        chosen.cargo = *cargo;
    if (auto modules = accepted(setting("GOMODCACHE"))) {
        chosen.goModules = *modules;
    } else if (auto gopath = setting("GOPATH")) {
        // Go takes the first folder of the list.
        if (auto first = accepted(gopath->substr(0, gopath->find(':')))) chosen.goModules = *first / "pkg/mod";
    }
    if (auto build = accepted(setting("GOCACHE"))) chosen.goBuild = *build;
}

}  // namespace

std::vector<fs::path> userFolders(const fs::path& home, const EnvironmentLookup& lookup) {
    std::vector<fs::path> folders(kUserFolders.begin(), kUserFolders.end());
    readUserDirs(home, ".config/user-dirs.dirs", folders);
    if (auto config = insideHome(home, lookup("XDG_CONFIG_HOME")); config && *config != ".config")
        readUserDirs(home, *config / "user-dirs.dirs", folders);
    return folders;
}

std::vector<fs::path> userFoldersOutsideHome(const fs::path& home, const EnvironmentLookup& lookup) {
    std::vector<fs::path> inside, outside;
    readUserDirs(home, ".config/user-dirs.dirs", inside, &outside);
    if (auto config = insideHome(home, lookup("XDG_CONFIG_HOME")); config && *config != ".config")
        readUserDirs(home, *config / "user-dirs.dirs", inside, &outside);
    return outside;
}

BaseFolders baseFolders(const fs::path& home, const EnvironmentLookup& lookup) {
    const BaseFolders defaults;
    struct Base {
        const char* variable;
        fs::path BaseFolders::*folder;
    };
    const std::array<Base, 3> bases{{{"XDG_CACHE_HOME", &BaseFolders::cache},
                                     {"XDG_CONFIG_HOME", &BaseFolders::config},
                                     {"XDG_DATA_HOME", &BaseFolders::data}}};
    const std::vector<fs::path> own = userFolders(home, lookup);
    BaseFolders chosen;
    for (const Base& base : bases) {
        const auto value = insideHome(home, lookup(base.variable));
        if (!value) continue;
        // A base folder's contents are emptied by some category: it must not be, hold or lie inside
        // the user's own folders, nor another base folder (as it is by default, or as set).
        bool refused = false;
        for (const fs::path& folder : own) refused = refused || overlap(*value, folder);
        for (const Base& other : bases) {
            if (other.variable == base.variable) continue;
            const auto set = insideHome(home, lookup(other.variable));
            refused = refused || overlap(*value, defaults.*other.folder) || (set && overlap(*value, *set));
        }
        if (!refused) chosen.*base.folder = *value;
    }
    chooseToolFolders(home, lookup, own, chosen);
    return chosen;
}

BaseFolders baseFolders(const fs::path& home) {
    return baseFolders(home, [](const char* name) { return std::getenv(name); });
}

}  // namespace vastrel::platform
