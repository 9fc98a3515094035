// SPDX-License-Identifier: GPL-3.0-or-later
// /proc/PID/stat, status and the exe link name the running browsers; a process chooses its own name.
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

#include "fuzz_check.h"
#include "platform/processes.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    using namespace vastrel::platform;
    const std::string_view text(reinterpret_cast<const char*>(data), size);

    if (const auto fields = parseStat(text)) FUZZ_CHECK(text.find(fields->name) != std::string_view::npos);
    parseRealUser(text);
    if (const auto name = executableFileName(text)) {
        FUZZ_CHECK(!name->empty() && name->find('/') == std::string::npos);
        FUZZ_CHECK(text.find(*name) != std::string_view::npos);
    }

    // Whatever name a process gives itself, its stat line still gives that name and the right parent.
    const std::string name(text);
    const auto stat = parseStat("4242 (" + name + ") S 77 4242 4242 0 -1 4194560 100 0 0 0 0 0 0 0 20 0 1 0 12\n");
    FUZZ_CHECK(stat && stat->name == name && stat->parent == 77);
    // The status file escapes line breaks in the name, so no other name can hide the Uid line.
    if (name.find('\n') == std::string::npos) {
        const auto user =
            parseRealUser("Name:\t" + name + "\nUmask:\t0022\nState:\tS (sleeping)\nUid:\t1000\t1000\t1000\t1000\n");
        FUZZ_CHECK(user == 1000u);
    }
    if (!name.empty() && name.find('/') == std::string::npos && !name.ends_with(" (deleted)"))
        FUZZ_CHECK(executableFileName("/usr/lib/firefox/" + name + " (deleted)") == name);
    return 0;
}
