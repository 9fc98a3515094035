// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <filesystem>
#include <string_view>

#include "model/results.h"

namespace vastrel {

// Total and available bytes of the volume holding the real home folder; total 0, free 0 when unreadable.
DiskInfo diskInfo();
DiskInfo diskInfo(const std::filesystem::path& home);

// Physical memory and how much of it is in use, from /proc/meminfo: used = MemTotal - MemAvailable.
MemoryInfo memoryInfo();
// The same from a given meminfo file. Unreadable: the C library's physical memory and 0 used; without
// MemAvailable, 0 used.
MemoryInfo memoryInfo(const std::filesystem::path& meminfo);
// The same from the text of a meminfo file that could be read.
MemoryInfo memoryInfoFromMeminfo(std::string_view text);

}  // namespace vastrel
