// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <filesystem>
#include <functional>
#include <optional>
#include <vector>

namespace vastrel::platform {

// The freedesktop base folders, and the folders the toolchains keep their downloads and builds in,
// relative to the home folder.
struct BaseFolders {
    std::filesystem::path cache{".cache"};
    std::filesystem::path config{".config"};
    std::filesystem::path data{".local/share"};
    std::filesystem::path cargo{".cargo"};             // CARGO_HOME
    std::filesystem::path goModules{"go/pkg/mod"};     // GOMODCACHE, else GOPATH's first folder's pkg/mod
    std::optional<std::filesystem::path> goBuild = {};  // GOCACHE; none: "go-build" in the cache folder

    std::filesystem::path goBuildFolder() const { return goBuild.value_or(cache / "go-build"); }
};

// Where an environment variable's value is read; null when it is unset.
using EnvironmentLookup = std::function<const char*(const char* name)>;

// The user's own folders relative to `home`: Desktop, Documents, Downloads, Music, Pictures, Public,
// Templates and Videos, and those that user-dirs.dirs (in ".config" and in $XDG_CONFIG_HOME) names
// inside the home.
std::vector<std::filesystem::path> userFolders(const std::filesystem::path& home, const EnvironmentLookup& lookup);
// The user's own folders that user-dirs.dirs names outside the home, as absolute paths.
std::vector<std::filesystem::path> userFoldersOutsideHome(const std::filesystem::path& home,
                                                          const EnvironmentLookup& lookup);

// XDG_CACHE_HOME, XDG_CONFIG_HOME and XDG_DATA_HOME where each names an absolute folder strictly
// inside `home`, else the default. A value elsewhere is ignored, so nothing outside the home is
// chosen; so is a value that is, holds or lies inside one of the user's own folders or another base
// folder (its default or its value), since categories empty what lies in the base folders. Values
// are compared after lexical normalisation.
//
// The toolchains' folders come from CARGO_HOME, GOMODCACHE, GOPATH and GOCACHE, for Go also as
// `go env -w` stored them (the file GOENV names, else go/env in the config folder; the environment
// wins). A value is taken only when it names an absolute folder strictly inside `home` that neither
// is, holds nor lies inside one of the user's own folders, and is and holds no base folder; lying
// inside one is allowed, as Go's build cache does by default.
BaseFolders baseFolders(const std::filesystem::path& home, const EnvironmentLookup& lookup);
// The same from this process's environment.
BaseFolders baseFolders(const std::filesystem::path& home);

}  // namespace vastrel::platform
