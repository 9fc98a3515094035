// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <filesystem>
#include <string>
#include <vector>

#include "platform/base_folders.h"

namespace vastrel {

// The base folders a Linux place lies below.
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

// The browsers' profile folders on Linux: the Chromium family's below the config and cache folders,
// their Flatpak and Snap ones, and Firefox's disk caches.
std::vector<ProfilePlace> browserProfiles();

// `place` relative to the home folder.
std::filesystem::path resolve(const Place& place, const platform::BaseFolders& bases);

}  // namespace vastrel
