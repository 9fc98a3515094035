// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <sys/types.h>

#include <filesystem>
#include <optional>
#include <string>

namespace vastrel {

// The home folder to use, and when $HOME was set but could not be used, why, as the user is told.
struct HomeChoice {
    std::filesystem::path home;
    std::optional<std::string> warning;
    friend bool operator==(const HomeChoice&, const HomeChoice&) = default;
};

// $HOME (`environment`, none when unset) when it is an absolute path to an existing folder `uid`
// owns, as every Linux tool reads it; else the user database's home (`database`). The home is
// named by its real path, links resolved.
HomeChoice chooseHome(const std::optional<std::string>& environment,
                      const std::optional<std::filesystem::path>& database, uid_t uid);

// The running user's home folder, chosen once for the process.
const std::filesystem::path& realHomeURL();

// Why $HOME was passed over for the user database's home, or none.
const std::optional<std::string>& homeWarning();

}  // namespace vastrel
