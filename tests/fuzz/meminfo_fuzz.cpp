// SPDX-License-Identifier: GPL-3.0-or-later
// /proc/meminfo gives the memory figures shown before and after a purge.
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

#include "fuzz_check.h"
#include "platform/system_figures.h"
#include "privileged/readers.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::string_view text(reinterpret_cast<const char*>(data), size);

    const vastrel::platform::MeminfoFigures figures = vastrel::platform::parseMeminfo(text);
    for (const auto& figure : {figures.total, figures.available})
        if (figure) FUZZ_CHECK(*figure >= 0 && *figure % 1024 == 0);

    const vastrel::MemoryInfo memory = vastrel::memoryInfoFromMeminfo(text);
    FUZZ_CHECK(memory.used >= 0 && memory.used <= memory.total);
    if (figures.total) FUZZ_CHECK(memory.total == *figures.total);

    // A figure the kernel could print is read back exactly, wherever the line stands.
    const std::string typical = "MemFree:  1024 kB\nMemTotal:       16318252 kB\nMemAvailable:    9876543 kB\n";
    const auto around = vastrel::platform::parseMeminfo(std::string(text) + "\n" + typical);
    FUZZ_CHECK(around.total == 16318252LL * 1024 && around.available == 9876543LL * 1024);
    return 0;
}
