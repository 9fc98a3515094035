#pragma once

#include <array>
#include <filesystem>
#include <string>
#include <string_view>
#include <vector>

#include "engine/simctl_path.h"
#include "model/category.h"
#include "privileged/admin_runner.h"
#include "privileged/deep_clean.h"

namespace vastrel {

// Browser cache folders relative to the home folder; the user caches record excludes them
// because the browser caches record owns them.
inline constexpr std::array<std::string_view, 16> browserCachePaths{
    "Library/Caches/com.apple.Safari",
    "Library/Containers/com.apple.Safari/Data/Library/Caches",
    "Library/Caches/Google/Chrome",
    "Library/Caches/Google/Chrome Canary",
    "Library/Caches/com.google.Chrome",
    "Library/Caches/BraveSoftware",
    "Library/Caches/com.brave.Browser",
    "Library/Caches/com.microsoft.edgemac",
    "Library/Caches/Mozilla",
    "Library/Caches/Microsoft Edge",
    "Library/Caches/company.thebrowser.Browser",
    "Library/Caches/com.operasoftware.Opera",
    "Library/Caches/Vivaldi",
    "Library/Caches/Chromium",
    "Library/Caches/Firefox",
    "Library/Caches/org.mozilla.firefox",
};

// The home-folder records in catalogue order, built against `home` and the simulator tool `simctl`
// (tests pass fixture homes and fake tools).
std::vector<CleanCategory> homeCatalogue(const std::filesystem::path& home,
                                         const std::string& simctl = Scanner::simctlPath());
// The same, for the real home folder; built once and shared read-only.
const std::vector<CleanCategory>& homeCatalogue();

// What the categories run, and where those outside the home folder look. Tests pass fakes.
struct CatalogueTools {
    std::string simctl;
    DeepCleanFolders deep;
    AdminRunner admin;
};
// The system's own tools and folders.
CatalogueTools realTools();

// Every category: the home-folder records, then the Deep Clean records.
std::vector<CleanCategory> allCategories(const std::filesystem::path& home, const CatalogueTools& tools = realTools());
// The same for the real home folder and tools; built once and shared read-only.
const std::vector<CleanCategory>& allCategories();

}  // namespace vastrel
