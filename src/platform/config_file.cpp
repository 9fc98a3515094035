// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/config_file.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>

#include "platform/directory.h"

namespace vastrel::platform {

namespace {

// Takes ownership of `fd`, or reads errno when it is negative, so it must be called straight on
// the result of the open. Whenever a fault is set, `text` is empty: no caller sees half a file.
ConfigText readOpened(int fd, std::size_t limit) {
    ConfigText out;
    if (fd < 0) {
        out.error = errno;
        // Opening with O_NOFOLLOW fails with ELOOP on a symbolic link, which thus counts as not
        // regular; a loop of links gives the same.
        out.fault = (errno == ENOENT || errno == ENOTDIR) ? ConfigFault::missing
                    : errno == ELOOP                       ? ConfigFault::notRegular
                                                           : ConfigFault::unreadable;
        return out;
    }
    const FileDescriptor owned(fd);
    struct stat st {};
    if (::fstat(fd, &st) != 0) {
        out.error = errno;
        out.fault = ConfigFault::unreadable;
        return out;
    }
    if (!S_ISREG(st.st_mode)) {
        out.fault = ConfigFault::notRegular;
        return out;
    }
    // Refuses a large file before reading it. Some files, such as those in /proc, report size 0
    // yet have content, so the loop checks the limit again.
    if (st.st_size > 0 && std::size_t(st.st_size) > limit) {
        out.fault = ConfigFault::tooLarge;
        return out;
    }
    // The size may change while it is read: read one byte past the limit to tell.
    char buffer[16 * 1024];
    for (;;) {
        const ssize_t n = ::read(fd, buffer, sizeof buffer);
        if (n < 0 && errno == EINTR) continue;
        if (n < 0) {
            out.error = errno;
            out.fault = ConfigFault::unreadable;
            out.text.clear();
            return out;
        }
        if (n == 0) break;
        out.text.append(buffer, std::size_t(n));
        // Exactly `limit` bytes still pass. The text can outgrow the limit by at most one buffer
        // before it is dropped.
        if (out.text.size() > limit) {
            out.fault = ConfigFault::tooLarge;
            out.text.clear();
            return out;
        }
    }
    return out;
}

// O_NONBLOCK lets the open of a FIFO without a writer return at once, so the file type check can
// turn it down.
constexpr int kFlags = O_RDONLY | O_NONBLOCK | O_NOCTTY | O_CLOEXEC;

}  // namespace

ConfigText readConfigFile(const std::filesystem::path& path, std::size_t limit) {
    return readOpened(::open(path.c_str(), kFlags), limit);
}

ConfigText readConfigFileAt(int parent, const char* name, std::size_t limit) {
    // O_NOFOLLOW covers just the last component of `name`; `readConfigFile` follows links.
    return readOpened(::openat(parent, name, kFlags | O_NOFOLLOW), limit);
}

const char* configFaultText(ConfigFault fault) {
    switch (fault) {
        case ConfigFault::none: return "read";
        case ConfigFault::missing: return "missing";
        case ConfigFault::notRegular: return "not a regular file";
        case ConfigFault::tooLarge: return "too large";
        case ConfigFault::unreadable: return "could not be read";
    }
    return "could not be read";
}

}  // namespace vastrel::platform
