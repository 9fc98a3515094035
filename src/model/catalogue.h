#pragma once

#include <array>
#include <filesystem>
#include <string_view>
#include <vector>

#include "model/category.h"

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

// The home-folder records in catalogue order, built against `home` (tests pass fixture homes).
std::vector<CleanCategory> homeCatalogue(const std::filesystem::path& home);
// The same, for the real home folder; built once and shared read-only.
const std::vector<CleanCategory>& homeCatalogue();

std::vector<CleanCategory> allCategories(const std::filesystem::path& home);
const std::vector<CleanCategory>& allCategories();

}  // namespace vastrel
