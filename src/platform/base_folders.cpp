#include "platform/base_folders.h"

#include <cstdlib>
#include <string>

namespace vastrel::platform {

namespace {

namespace fs = std::filesystem;

// Normal form without a trailing separator.
fs::path normal(const fs::path& p) {
    fs::path n = p.lexically_normal();
    return !n.has_filename() && n.has_relative_path() ? n.parent_path() : n;
}

void choose(const fs::path& home, const char* value, fs::path& folder) {
    if (!value || *value != '/') return;
    const fs::path relative = normal(value).lexically_relative(normal(home));
    // Empty, ".", or climbing out: not strictly inside the home.
    if (relative.empty() || relative == "." || *relative.begin() == "..") return;
    folder = relative;
}

}  // namespace

BaseFolders baseFolders(const fs::path& home, const EnvironmentLookup& lookup) {
    BaseFolders folders;
    choose(home, lookup("XDG_CACHE_HOME"), folders.cache);
    choose(home, lookup("XDG_CONFIG_HOME"), folders.config);
    choose(home, lookup("XDG_DATA_HOME"), folders.data);
    return folders;
}

BaseFolders baseFolders(const fs::path& home) {
    return baseFolders(home, [](const char* name) { return std::getenv(name); });
}

}  // namespace vastrel::platform
