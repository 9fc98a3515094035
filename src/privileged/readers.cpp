// SPDX-License-Identifier: GPL-3.0-or-later
#include "privileged/readers.h"

#include <algorithm>

#include "model/home.h"
#include "platform/system_figures.h"

namespace vastrel {

// Turns the platform's figures for a volume and for meminfo into DiskInfo and MemoryInfo; the
// forms without arguments supply the real paths, and both meminfo forms end in fromFigures.
DiskInfo diskInfo() { return diskInfo(realHomeURL()); }

DiskInfo diskInfo(const std::filesystem::path& home) {
    const auto capacity = platform::volumeCapacity(home);
    if (!capacity) return {0, 0};
    return {capacity->total, capacity->available};
}

MemoryInfo memoryInfo() { return memoryInfo("/proc/meminfo"); }

namespace {

MemoryInfo fromFigures(const std::optional<platform::MeminfoFigures>& figures) {
    const std::int64_t total = figures && figures->total ? *figures->total : platform::physicalMemory();
    // Used is a difference of two figures from the same text, so a total taken from the fallback
    // is never paired with MemAvailable.
    if (!figures || !figures->total || !figures->available) return {total, 0};
    // Never negative nor above the total, even from a file that says so.
    return {total, std::clamp<std::int64_t>(total - *figures->available, 0, total)};
}

}  // namespace

MemoryInfo memoryInfo(const std::filesystem::path& meminfo) { return fromFigures(platform::readMeminfo(meminfo)); }

MemoryInfo memoryInfoFromMeminfo(std::string_view text) { return fromFigures(platform::parseMeminfo(text)); }

}  // namespace vastrel
