#include "platform/directory.h"

#include <dirent.h>
#include <fcntl.h>
#include <sys/syscall.h>
#include <unistd.h>

#include <cerrno>
#include <cstddef>
#include <cstring>

namespace vastrel::platform {

FileDescriptor& FileDescriptor::operator=(FileDescriptor&& other) noexcept {
    if (this != &other) reset(other.release());
    return *this;
}

int FileDescriptor::release() {
    int fd = fd_;
    fd_ = -1;
    return fd;
}

void FileDescriptor::reset(int fd) {
    if (fd_ >= 0) ::close(fd_);
    fd_ = fd;
}

FileDescriptor openDirectoryAt(int parent, const char* name) {
    int fd;
    do {
        fd = ::openat(parent, name, O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC | O_NONBLOCK);
    } while (fd < 0 && errno == EINTR);
    return FileDescriptor(fd);
}

namespace {
// The fixed head of a getdents64 record; the name follows the type byte.
struct LinuxDirent64 {
    ino64_t d_ino;
    off64_t d_off;
    unsigned short d_reclen;
    unsigned char d_type;
};
constexpr size_t kNameOffset = offsetof(LinuxDirent64, d_type) + 1;

EntryType typeFromListing(unsigned char t) {
    switch (t) {
        case DT_UNKNOWN:
            return EntryType::unknown;
        case DT_DIR:
            return EntryType::directory;
        default:
            return EntryType::other;
    }
}
}  // namespace

bool readDirectory(int fd, std::vector<DirectoryEntry>& entries) {
    // getdents64 directly: one system call fills a large buffer, with no DIR* to own the descriptor.
    alignas(LinuxDirent64) char buffer[32 * 1024];
    for (;;) {
        long n = ::syscall(SYS_getdents64, fd, buffer, sizeof buffer);
        if (n < 0 && errno == EINTR) continue;
        if (n < 0) return false;
        if (n == 0) return true;
        for (long offset = 0; offset < n;) {
            const auto* d = reinterpret_cast<const LinuxDirent64*>(buffer + offset);
            const char* name = buffer + offset + kNameOffset;
            offset += d->d_reclen;
            if (name[0] == '.' && (name[1] == '\0' || (name[1] == '.' && name[2] == '\0'))) continue;
            entries.push_back({name, typeFromListing(d->d_type)});
        }
    }
}

bool statAt(int parent, const char* name, struct stat& st) {
    return ::fstatat(parent, name, &st, AT_SYMLINK_NOFOLLOW) == 0;
}

}  // namespace vastrel::platform
