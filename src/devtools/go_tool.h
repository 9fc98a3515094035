// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <chrono>
#include <filesystem>
#include <optional>
#include <string>

namespace vastrel::Scanner {

// How long `go clean` may take before it is stopped.
inline constexpr std::chrono::minutes kGoCleanLimit{10};

// Runs `go clean -modcache -cache` with the module cache and build cache set to `modules` and
// `build`, so Go empties exactly the folders that were measured, from "/" and with no toolchain
// switch, whatever the working folder holds, and reading no settings file (GOENV=off). None, or why
// it failed.
std::optional<std::string> goClean(const std::string& go, const std::filesystem::path& modules,
                                   const std::filesystem::path& build,
                                   std::chrono::milliseconds limit = kGoCleanLimit);

}  // namespace vastrel::Scanner
