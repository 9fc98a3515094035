// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <filesystem>
#include <mutex>
#include <string>
#include <string_view>
#include <unordered_set>
#include <vector>

#include "platform/directory.h"

namespace vastrel::platform {

// One line of a mount table in the /proc/PID/mountinfo format.
struct MountEntry {
    std::string mountId;  // the mount's id, as statx reports it with STATX_MNT_ID
    std::string device;   // major:minor
    std::string point;    // with the table's \ooo escapes turned back into bytes
    friend bool operator==(const MountEntry&, const MountEntry&) = default;
};

// The mounts of a mountinfo text, in its order. Fields are separated by blanks or tabs only (the kernel
// escapes those, but writes a carriage return in a name as it is). A line with fewer than five fields, or
// whose mount point holds a NUL byte, written or escaped (no path holds one), is left out.
std::vector<MountEntry> parseMountTable(std::string_view text);

// The same from a file; nothing when it cannot be read.
std::vector<MountEntry> readMountTable(const std::filesystem::path& file);

// Where this process sees something mounted. Only for kernels whose statx gives no mount id, where
// the device number alone cannot tell a bind mount of the same file system.
std::unordered_set<std::string> mountPoints();

// The one mount check. statx's mount ids tell two mounts apart; only where statx gives none (kernels
// before 5.8, where a bind mount keeps the device number) is the mount table read, once per check.
// Safe to share between threads.
class MountCheck {
public:
    // Whether `st`, found at `path`, lies on another mount than `holder` (the folder holding it, or
    // the root of a walk on one mount).
    bool otherMount(const EntryStat& st, const EntryStat& holder, std::string_view path) const;
    // The same for the entry `name` of the folder at `folder`; the path is only built when the table is read.
    bool otherMount(const EntryStat& st, const EntryStat& holder, std::string_view folder, std::string_view name) const;
    // Whether anything is mounted at or below `folder`, a bind mount of a single file too; this
    // always takes the table.
    bool mountedAtOrBelow(std::string_view folder) const;

private:
    const std::unordered_set<std::string>& points() const;

    mutable std::once_flag read_;
    mutable std::unordered_set<std::string> points_;
};

}  // namespace vastrel::platform
