#pragma once

#include <sys/types.h>

#include <filesystem>
#include <string>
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

// The processes listed under `procRoot`, by process id ascending. Processes that end while being read
// are left out.
std::vector<ProcessInfo> runningProcesses(const std::filesystem::path& procRoot = "/proc");

}  // namespace vastrel::platform
