// SPDX-License-Identifier: GPL-3.0-or-later
// tmutil's listing names the snapshots; the dated ones end up in an administrator's command line.
#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

#include "fuzz_check.h"
#include "macos/time_machine.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::string_view output(reinterpret_cast<const char*>(data), size);

    const auto names = vastrel::parseSnapshotListing(output);
    FUZZ_CHECK(names.size() <= size_t(std::count(output.begin(), output.end(), '\n')) + 1);
    for (const std::string& name : names) {
        // One name per line, shorter than the line it came from.
        FUZZ_CHECK(name.find('\n') == std::string::npos);
        FUZZ_CHECK(name.size() < size);
    }

    // A listing line around the input is still read, so no input swallows the lines after it.
    const auto after =
        vastrel::parseSnapshotListing(std::string(output) + "\ncom.apple.TimeMachine.2024-01-15-123456.local\n");
    FUZZ_CHECK(!after.empty() && after.back() == "2024-01-15-123456");
    return 0;
}
