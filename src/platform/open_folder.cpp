// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/open_folder.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <sys/syscall.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <chrono>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <thread>

namespace vastrel::platform {

namespace {

constexpr int kOpenFlags = O_RDONLY | O_DIRECTORY | O_CLOEXEC | O_NONBLOCK;

struct OpenHow {
    std::uint64_t flags;
    std::uint64_t mode;
    std::uint64_t resolve;
};
constexpr std::uint64_t kResolveNoMagicLinks = 0x02;
constexpr std::uint64_t kResolveNoSymlinks = 0x04;
constexpr std::uint64_t kResolveBeneath = 0x08;

// Kernels before 5.6 have no openat2; there each component is opened on its own.
std::atomic<bool> openat2Missing{false};

// When every descriptor is taken, other walks may give some back shortly. The wait is bounded by
// the clock, not by a count of pauses, which a busy machine stretches many times over.
constexpr auto kDescriptorWait = std::chrono::seconds(2);
constexpr auto kDescriptorPause = std::chrono::milliseconds(2);

thread_local int shortfalls = 0;

OpenedFolder failed(int error) { return {FileDescriptor(), std::error_code(error, std::generic_category())}; }

OpenedFolder opened(long fd) { return fd >= 0 ? OpenedFolder{FileDescriptor(int(fd)), {}} : failed(errno); }

OpenedFolder openOne(int at, const char* name, bool noLink) {
    int fd;
    do {
        fd = ::openat(at, name, kOpenFlags | (noLink ? O_NOFOLLOW : 0));
    } while (fd < 0 && errno == EINTR);
    // O_DIRECTORY answers a link with ENOTDIR; a refused link reads ELOOP, as openat2 says it.
    struct stat st;
    if (fd < 0 && noLink && errno == ENOTDIR && ::fstatat(at, name, &st, AT_SYMLINK_NOFOLLOW) == 0 &&
        S_ISLNK(st.st_mode))
        return failed(ELOOP);
    return opened(fd);
}

// A folder opened by openat2 with `resolve`; none when the kernel has no openat2, which is then
// remembered so that the component-by-component walk is taken at once.
std::optional<OpenedFolder> openByOpenat2(int at, const char* path, std::uint64_t resolve) {
    if (openat2Missing.load(std::memory_order_relaxed)) return std::nullopt;
    const OpenHow how{kOpenFlags, 0, resolve};
    long fd;
    do {
        fd = ::syscall(SYS_openat2, at, path, &how, sizeof how);
    } while (fd < 0 && errno == EINTR);
    if (fd >= 0 || errno != ENOSYS) return opened(fd);
    openat2Missing = true;
    return std::nullopt;
}

OpenedFolder openByComponents(int at, std::string_view relative, OpenFlags flags) {
    const bool beneath = has(flags, OpenFlags::beneath), noLink = has(flags, OpenFlags::noLink);
    if (relative.starts_with('/') && beneath) return failed(EXDEV);
    OpenedFolder fd = relative.starts_with('/') ? openOne(AT_FDCWD, "/", false)
                      : at == AT_FDCWD             ? openOne(AT_FDCWD, ".", false)
                                                   : opened(::fcntl(at, F_DUPFD_CLOEXEC, 0));
    for (size_t start = 0; fd.valid() && start < relative.size();) {
        const size_t end = std::min(relative.find('/', start), relative.size());
        const std::string component(relative.substr(start, end - start));
        start = end + 1;
        if (component.empty() || component == ".") continue;
        if (component == ".." && beneath) return failed(EXDEV);
        fd = openOne(fd.fd.get(), component.c_str(), noLink);
    }
    return fd;
}

OpenedFolder openNow(int at, const char* path, OpenFlags flags) {
    const bool beneath = has(flags, OpenFlags::beneath), noLink = has(flags, OpenFlags::noLink);
    const std::string_view relative(path);
    if (relative.empty()) return opened(::fcntl(at, F_DUPFD_CLOEXEC, 0));
    // One component is as safe with a plain openat as with openat2, and cheaper: the walks' case.
    if (relative.find('/') == std::string_view::npos) {
        if (relative == ".." && beneath) return failed(EXDEV);
        return openOne(at, path, noLink);
    }
    if (!noLink && !beneath) return openOne(at, path, false);
    if (!has(flags, OpenFlags::byComponents)) {
        const std::uint64_t resolve =
            (beneath ? kResolveBeneath : 0) | (noLink ? kResolveNoSymlinks | kResolveNoMagicLinks : 0);
        if (auto fd = openByOpenat2(at, path, resolve)) return std::move(*fd);
    }
    return openByComponents(at, relative, flags);
}

}  // namespace

OpenedFolder openFolder(int at, const char* relative, OpenFlags flags) {
    OpenedFolder fd = openNow(at, relative, flags);
    if (fd.valid() || !isResourceError(fd.error) || !has(flags, OpenFlags::waitWhenBusy)) return fd;
    const auto giveUp = std::chrono::steady_clock::now() + kDescriptorWait;
    while (fd.error.value() != ENOMEM && std::chrono::steady_clock::now() < giveUp) {
        std::this_thread::sleep_for(kDescriptorPause);
        fd = openNow(at, relative, flags);
        if (fd.valid() || !isResourceError(fd.error)) return fd;
    }
    ++shortfalls;
    return fd;
}

int descriptorShortfalls() { return shortfalls; }

void noteDescriptorShortfall() { ++shortfalls; }

}  // namespace vastrel::platform
