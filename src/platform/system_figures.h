// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <cstdint>
#include <filesystem>
#include <optional>
#include <string_view>

namespace vastrel::platform {

struct VolumeCapacity {
    std::int64_t total = 0;
    std::int64_t available = 0;  // what an ordinary user may still write (blocks reserved for root excluded)
};

// The capacity of the file system holding `path` (statvfs), if it can be asked.
std::optional<VolumeCapacity> volumeCapacity(const std::filesystem::path& path);

// Byte figures from a meminfo file; a field is absent when its line is missing or unreadable.
struct MeminfoFigures {
    std::optional<std::int64_t> total;      // MemTotal
    std::optional<std::int64_t> available;  // MemAvailable
};

// The figures in meminfo text: "Key: <kibibytes> kB" lines, others ignored; the last line of a key counts.
MeminfoFigures parseMeminfo(std::string_view text);

// The figures in `file` (normally /proc/meminfo), or nothing when it cannot be read.
std::optional<MeminfoFigures> readMeminfo(const std::filesystem::path& file);

// Physical memory in bytes, as the C library reports it.
std::int64_t physicalMemory();

}  // namespace vastrel::platform
