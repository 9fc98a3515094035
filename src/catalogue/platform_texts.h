// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <string_view>
#include <vector>

namespace vastrel {

// The systems whose facilities the texts name.
enum class Platform { macOS, gnuLinux };
// The one this build runs on.
inline constexpr Platform kThisPlatform = Platform::gnuLinux;

// A text of the window that names a facility of the system it runs on, in each system's words. A
// category's details are its record's.
struct PlatformText {
    std::string_view key;
    std::string_view macOS;
    std::string_view gnuLinux;
};

// The window's texts of that kind: the scan, the clean state, the Normal promise, the browser panel,
// the access prompt.
const std::vector<PlatformText>& windowTexts();

// The window's text `key` on `platform`; empty for an unknown key.
std::string_view windowText(std::string_view key, Platform platform = kThisPlatform);

}  // namespace vastrel
