#pragma once

#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "catalogue/platform_texts.h"
#include "engine/simctl_path.h"
#include "model/category.h"
#include "platform/base_folders.h"
#include "privileged/admin_runner.h"
#include "devtools/containers.h"
#include "devtools/flatpak.h"
#include "privileged/deep_clean.h"
#include "privileged/linux_deep_clean.h"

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

// What the categories run, and where those outside the home folder look. Tests pass fakes.
struct CatalogueTools {
    std::string simctl;
    DeepCleanFolders deep;
    AdminRunner admin;
    std::string go = {};                    // empty where Go is not installed
    Scanner::FlatpakTool flatpak = {};      // its path empty where Flatpak is not installed
    std::optional<LinuxSystemPlaces> linuxSystem = {};  // none: the system's places are not looked at
    Scanner::ContainerTools containers = {};            // none: neither Podman nor Docker here
};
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
// for another system, and for one whose tool or folder is not on this machine. One that has none can never hold anything here: it is neither measured nor
// shown, and a group left without categories disappears.
bool existsHere(const CleanCategory& category);
// `categories` without those that have no location on the running system, in order.
std::vector<CleanCategory> onlyThoseHere(std::vector<CleanCategory> categories);

}  // namespace vastrel
