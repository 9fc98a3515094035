// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <sys/types.h>

#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace vastrel::platform {

// A lock the kernel's table lists as held (waiters are left out), on the file it names by its
// device numbers and inode. `pid` is -1 for an open file description's lock, which no process owns.
struct HeldLock {
    pid_t pid = 0;
    unsigned major = 0;
    unsigned minor = 0;
    std::uint64_t inode = 0;
    friend bool operator==(const HeldLock&, const HeldLock&) = default;
};

// The held locks of /proc/locks text, in linear time; lines of another shape are skipped.
std::vector<HeldLock> parseLockTable(std::string_view text);

// /proc/locks, read as untrusted text with a size limit.
std::vector<HeldLock> heldLocks(const std::filesystem::path& procRoot = "/proc");

struct OpenFile {
    int fd = -1;
    std::string target;  // what the kernel's link names: a path, or e.g. "pipe:[123]"
    friend bool operator==(const OpenFile&, const OpenFile&) = default;
};

// Where a process works and what it has open.
struct ProcessUse {
    pid_t pid = 0;
    std::string cwd;  // empty when it could not be read
    std::vector<OpenFile> open;
    friend bool operator==(const ProcessUse&, const ProcessUse&) = default;
};

// The processes under `procRoot` whose folder `user` owns, except `self`, by process id ascending;
// those that end while being read are left out. No link is followed: each is only read.
std::vector<ProcessUse> processesOf(uid_t user, pid_t self, const std::filesystem::path& procRoot = "/proc");

// The device and inode of what process `pid` has open as `fd`; none once it is closed or gone.
struct FileIdentity {
    unsigned major = 0;
    unsigned minor = 0;
    std::uint64_t inode = 0;
};
// The name of process `pid` (/proc/PID/comm, which the kernel cuts to 15 bytes); empty once it is gone.
// Read only for the few processes named, since a scan reads hundreds.
std::string processName(pid_t pid, const std::filesystem::path& procRoot = "/proc");

std::optional<FileIdentity> openFileIdentity(pid_t pid, int fd, const std::filesystem::path& procRoot = "/proc");

}  // namespace vastrel::platform
