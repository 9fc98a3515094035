// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <filesystem>
#include <string>
#include <string_view>
#include <vector>

#include "catalogue/category_record.h"
#include "catalogue/platform_texts.h"
#include "macos/simctl_path.h"
#include "model/category.h"
#include "platform/base_folders.h"

namespace vastrel {

// The application's own folder in the cache folder: Qt's cache location for the organisation and
// application names the window gives itself. No category offers what it holds.
inline constexpr std::string_view kOwnCacheFolder = "Vastrel/Vastrel Studio";

// The home-folder records in catalogue order, built against `home` and the simulator tool `simctl`
// (tests pass fixture homes and fake tools). Each record looks in its own locations and in its Linux
// ones below the base folders `bases` (by default those this process's environment names); no
// file lies in the locations of two records.
std::vector<CleanCategory> homeCatalogue(const std::filesystem::path& home,
                                         const std::string& simctl = Scanner::simctlPath());
// On Linux `go` (empty: not installed) empties Go's caches.
std::vector<CleanCategory> homeCatalogue(const std::filesystem::path& home, const std::string& simctl,
                                         const platform::BaseFolders& bases, Platform words = kThisPlatform,
                                         const std::string& go = {});
// The same, for the real home folder; built once and shared read-only.
const std::vector<CleanCategory>& homeCatalogue();

// The system's own tools and folders.
CatalogueTools realTools();

// Every category: the home-folder records, then the Deep Clean records; on Linux with the records only
// it has, each in its group.
// Details are in `words`' terms: those of the system it runs on, unless asked for another's.
std::vector<CleanCategory> allCategories(const std::filesystem::path& home, const CatalogueTools& tools = realTools(),
                                         Platform words = kThisPlatform);
// The same for the real home folder and tools; built once and shared read-only.
const std::vector<CleanCategory>& allCategories();

// Whether the category has a location on the running system: false for a catalogue record made
// for another system, and for one whose tool or folder is not on this machine. One that has none can
// never hold anything here: it is neither measured nor shown, and a group left without categories
// disappears.
bool existsHere(const CleanCategory& category);
// `categories` without those that have no location on the running system, in order.
std::vector<CleanCategory> onlyThoseHere(std::vector<CleanCategory> categories);

// The records of one part of the catalogue alone, in catalogue order, in macOS words for the Deep
// Clean folders' and in Linux words for the others. Tests pass fakes.
// The Deep Clean records that look in `folders` and clean system-owned items through `admin`.
std::vector<CleanCategory> deepCategories(const DeepCleanFolders& folders, const AdminRunner& admin);
// The same for the real folders and runner; built once and shared read-only.
const std::vector<CleanCategory>& deepCategories();
// The Linux system's records: journal, flatpaksystem, snapdisabled, coredumps.
std::vector<CleanCategory> linuxDeepCategories(const LinuxSystemPlaces& places, const AdminRunner& admin);
// The container records, "containers" and "unusedimages", present when any tool is.
std::vector<CleanCategory> containerCategories(const Scanner::ContainerTools& tools);
// The record of the unused runtimes of the user's Flatpak installation below `home`.
CleanCategory flatpakUserCategory(const Scanner::FlatpakTool& tool, const std::filesystem::path& home);

}  // namespace vastrel
