#pragma once

#include <filesystem>
#include <string>
#include <string_view>
#include <vector>

#include "platform/base_folders.h"

namespace vastrel {

// Where each home category's data also lives on Linux, as data: added to the category's own
// locations, never replacing them.
enum class Base { home, cache, config, data, cargo, goModules, goBuild };

struct Place {
    Base base;
    std::string path;  // below the base folder; empty for the base folder itself
};

// Which cache folders a profile (or application) folder holds.
enum class CacheNames { chromium, application, firefox };

struct ProfilePlace {
    Place root;  // every folder directly inside is a profile, or with `single`, the root itself
    CacheNames names;
    bool single = false;
};

struct LinuxLocations {
    std::string_view id;
    std::vector<Place> folders;  // contents records and cache finders: folders whose entries go; projects: roots
    std::vector<Place> files;    // loose files that go too; the folders holding them stay
    std::vector<ProfilePlace> profiles;
    std::vector<std::string_view> extensions;  // installers, lower-case
};

// The table, in catalogue order.
const std::vector<LinuxLocations>& linuxLocations();
// The row for `id`, or null.
const LinuxLocations* linuxLocationsOf(std::string_view id);

// Whether the category looks anywhere on Linux: its own locations mean something here, or the table
// gives it some.
bool hasLinuxLocation(std::string_view id);

// `place` relative to the home folder.
std::filesystem::path resolve(const Place& place, const platform::BaseFolders& bases);

}  // namespace vastrel
