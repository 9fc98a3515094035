#pragma once

#include <filesystem>
#include <string>
#include <string_view>
#include <unordered_set>
#include <vector>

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

}  // namespace vastrel::platform
