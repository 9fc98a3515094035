// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <filesystem>
#include <map>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "catalogue/linux_locations.h"
#include "engine/finders.h"
#include "platform/base_folders.h"

namespace vastrel {

// A category id and a folder (or file) it owns.
using Claim = std::pair<std::string, std::filesystem::path>;

// The Linux places of one home, resolved below its base folders, and what every category claims:
// its own folders first, then the records' Linux places. A place already claimed is left out, so no folder
// is claimed twice, and a profile folder holding another category's place is no profile.
class Claims {
public:
    Claims(const std::filesystem::path& home, const platform::BaseFolders& bases, std::vector<Claim> own);

    // The Linux folders of `id`, absolute.
    std::vector<std::filesystem::path> folders(std::string_view id) const;
    // The Linux loose files of `id`, relative to the home.
    std::vector<std::filesystem::path> files(std::string_view id) const;
    // What a finder gets: the Linux places of `id` relative to the home.
    Scanner::MoreLocations more(std::string_view id) const;
    // Every place of the other categories lying strictly inside `folder`, absolute.
    std::vector<std::filesystem::path> othersInside(std::string_view id, const std::filesystem::path& folder) const;

private:
    bool claim(std::string_view id, const Place& place, std::vector<std::filesystem::path>& into);

    std::filesystem::path home_;
    platform::BaseFolders bases_;
    std::vector<Claim> claimed_;
    std::map<std::string, Scanner::MoreLocations, std::less<>> more_;
    std::map<std::string, std::vector<std::filesystem::path>, std::less<>> files_;
};

}  // namespace vastrel
