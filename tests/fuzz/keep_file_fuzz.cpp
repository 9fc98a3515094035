// SPDX-License-Identifier: GPL-3.0-or-later
// parseKeepFile receives whatever the user, an editor or another program left in the keep file.
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

#include "engine/keep_list.h"
#include "fuzz_check.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::string_view text(reinterpret_cast<const char*>(data), size);
    const vastrel::KeepFile parsed = vastrel::parseKeepFile(text, "/home/u");
    size_t lines = 1;
    for (char c : text) lines += c == '\n' ? 1 : 0;
    // At most two readings a line, and every line not understood is one the file has.
    FUZZ_CHECK(parsed.paths.size() <= 2 * lines);
    for (const vastrel::KeepLine& line : parsed.notUnderstood) FUZZ_CHECK(line.number >= 1 && line.number <= lines);
    for (const std::string& path : parsed.paths) {
        FUZZ_CHECK(path.starts_with('/'));
        FUZZ_CHECK(path.find('\0') == std::string::npos);
        // Each path comes back from the file's own form byte for byte.
        FUZZ_CHECK(vastrel::unescapedPath(vastrel::escapedPath(path)) == path);
    }
    // What the program writes it reads back whole, with no line it does not understand.
    const vastrel::KeepFile again = vastrel::parseKeepFile(vastrel::keepFileText(parsed.paths));
    FUZZ_CHECK(again.paths == parsed.paths);
    FUZZ_CHECK(again.notUnderstood.empty());
    return 0;
}
