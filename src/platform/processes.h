// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <sys/types.h>

#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace vastrel::platform {

struct ProcessInfo {
    pid_t pid = 0;
    pid_t parent = 0;
    uid_t user = 0;  // the real user id
    // The file name of the running executable (/proc/PID/exe); when that link cannot be read (another
    // user's process, a kernel thread), the process name, which the kernel cuts to 15 bytes.
    std::string executable;
    friend bool operator==(const ProcessInfo&, const ProcessInfo&) = default;
};

// What /proc/PID/stat says before its numbers: "PID (NAME) STATE PPID ...".
struct StatFields {
    std::string name;  // the process name, which may itself hold blanks and parentheses
    pid_t parent = 0;
    friend bool operator==(const StatFields&, const StatFields&) = default;
};

// The name and parent in a stat line; none when they cannot be told apart.
std::optional<StatFields> parseStat(std::string_view stat);

// The real user id: the first of the four ids on the "Uid:" line of /proc/PID/status.
std::optional<uid_t> parseRealUser(std::string_view status);

// The file name an exe link's target names, without the " (deleted)" the kernel adds to a replaced
// executable; none when it names no file.
std::optional<std::string> executableFileName(std::string_view linkTarget);

// The processes listed under `procRoot`, by process id ascending. Processes that end while being read
// are left out.
std::vector<ProcessInfo> runningProcesses(const std::filesystem::path& procRoot = "/proc");

}  // namespace vastrel::platform
