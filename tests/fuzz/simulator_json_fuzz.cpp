// SPDX-License-Identifier: GPL-3.0-or-later
// The simulator tool's JSON names folders to delete and runtimes whose sizes are summed.
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

#include "macos/simulator.h"
#include "fuzz_check.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    using namespace vastrel::Scanner;
    const std::string_view text(reinterpret_cast<const char*>(data), size);

    // Every udid stays one name inside the devices folder.
    const auto udids = unavailableDeviceIdentifiers(text);
    for (const std::string& udid : udids) {
        FUZZ_CHECK(!udid.empty() && udid != "." && udid != "..");
        FUZZ_CHECK(udid.find('/') == std::string::npos && udid.find('\0') == std::string::npos);
    }

    // A device list good enough to name devices is good enough to tell the runtimes in use.
    const auto inUse = runtimesInUse(text);
    if (!udids.empty()) FUZZ_CHECK(inUse.has_value());

    if (const auto runtimes = deletableRuntimes(text)) {
        for (const ListedRuntime& r : *runtimes) FUZZ_CHECK(r.runtime.bytes >= 0);
    }
    return 0;
}
