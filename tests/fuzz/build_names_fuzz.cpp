// SPDX-License-Identifier: GPL-3.0-or-later
// A project's CMakeCache.txt and the names of files in Downloads are whatever a build, a browser or
// the user left there.
#include <cstddef>
#include <cstdint>
#include <optional>
#include <string_view>

#include "engine/cmake_build_tree.h"
#include "engine/tool_release.h"
#include "fuzz_check.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::string_view text(reinterpret_cast<const char*>(data), size);
    // The source folder is a piece of one line of the cache, neither empty nor padded.
    if (const std::optional<std::string_view> home = vastrel::Scanner::cmakeHomeDirectory(text)) {
        FUZZ_CHECK(!home->empty());
        FUZZ_CHECK(home->data() >= text.data() && home->data() + home->size() <= text.data() + text.size());
        FUZZ_CHECK(home->find('\n') == std::string_view::npos);
        FUZZ_CHECK(home->front() != ' ' && home->back() != ' ' && home->back() != '\r');
    }
    // A tool's release is one of the three archives, whatever else its name holds.
    if (vastrel::Scanner::isToolRelease(text)) {
        FUZZ_CHECK(text.size() > 4);
        const char last = text.back();
        FUZZ_CHECK(last == 'z' || last == 'Z');
    }
    return 0;
}
