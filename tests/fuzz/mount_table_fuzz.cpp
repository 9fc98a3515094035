// SPDX-License-Identifier: GPL-3.0-or-later
// The mount table decides which folders count as external volumes whose Trash is emptied.
#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <string>
#include <string_view>

#include "fuzz_check.h"
#include "platform/mount_table.h"

namespace {

// A mount point written the way the kernel writes it into mountinfo.
std::string escapedLikeTheKernel(std::string_view point) {
    std::string field;
    for (char c : point) {
        if (c == ' ' || c == '\t' || c == '\n' || c == '\\') {
            char octal[5];
            std::snprintf(octal, sizeof octal, "\\%03o", static_cast<unsigned char>(c));
            field += octal;
        } else {
            field.push_back(c);
        }
    }
    return field;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::string_view text(reinterpret_cast<const char*>(data), size);

    const auto mounts = vastrel::platform::parseMountTable(text);
    FUZZ_CHECK(mounts.size() <= size_t(std::count(text.begin(), text.end(), '\n')) + 1);
    for (const vastrel::platform::MountEntry& m : mounts) {
        // Decoding only ever shortens a field, and never yields a byte that would cut the path short.
        FUZZ_CHECK(m.point.size() <= size);
        FUZZ_CHECK(!m.point.empty() && m.point.find('\0') == std::string::npos);
        for (const std::string& field : {m.mountId, m.device})
            FUZZ_CHECK(!field.empty() && field.find_first_of(" \t\n") == std::string::npos);
    }

    // Any path the kernel can mount on comes back byte for byte, whatever it holds.
    if (!text.empty() && text.find('\0') == std::string_view::npos) {
        const std::string line =
            "36 25 8:17 / " + escapedLikeTheKernel(text) + " rw,nosuid,nodev shared:30 - vfat /dev/sdb1 rw,uid=1000\n";
        const auto round = vastrel::platform::parseMountTable("25 1 8:1 / / rw - ext4 /dev/sda1 rw\n" + line);
        FUZZ_CHECK(round.size() == 2);
        FUZZ_CHECK(round[1].point == text);
        FUZZ_CHECK(round[1].mountId == "36" && round[1].device == "8:17");
    }
    return 0;
}
