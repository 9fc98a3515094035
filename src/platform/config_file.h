// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <cstddef>
#include <filesystem>
#include <string>

namespace vastrel::platform {

// Why a configuration file gave no text.
enum class ConfigFault { none, missing, notRegular, tooLarge, unreadable };

struct ConfigText {
    std::string text;  // the whole file, when there is no fault
    ConfigFault fault = ConfigFault::none;
    int error = 0;  // errno, for `missing` and `unreadable`

    bool ok() const { return fault == ConfigFault::none; }
};

inline constexpr std::size_t kConfigFileLimit = 1 << 20;

// Reads a file the user or a tool may have put anything at: opened without blocking (a FIFO or a
// device never stalls the caller), taken only when it is a regular file once open (a link to one
// is followed; to anything else refused), and never more than `limit` bytes.
ConfigText readConfigFile(const std::filesystem::path& path, std::size_t limit = kConfigFileLimit);

// The same, of `name` inside the open folder `parent`, never following a link at `name`.
ConfigText readConfigFileAt(int parent, const char* name, std::size_t limit = kConfigFileLimit);

// A short English account of a fault, e.g. "not a regular file".
const char* configFaultText(ConfigFault fault);

}  // namespace vastrel::platform
