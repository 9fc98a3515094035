#pragma once

#include <filesystem>
#include <functional>

namespace vastrel::platform {

// The freedesktop base folders, relative to the home folder.
struct BaseFolders {
    std::filesystem::path cache{".cache"};
    std::filesystem::path config{".config"};
    std::filesystem::path data{".local/share"};
};

// Where an environment variable's value is read; null when it is unset.
using EnvironmentLookup = std::function<const char*(const char* name)>;

// XDG_CACHE_HOME, XDG_CONFIG_HOME and XDG_DATA_HOME where each names an absolute folder strictly
// inside `home`, else the default; a value elsewhere is ignored, so nothing outside the home is chosen.
BaseFolders baseFolders(const std::filesystem::path& home, const EnvironmentLookup& lookup);
// The same from this process's environment.
BaseFolders baseFolders(const std::filesystem::path& home);

}  // namespace vastrel::platform
