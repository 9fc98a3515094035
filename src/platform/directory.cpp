// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/directory.h"

#include <dirent.h>
#include <fcntl.h>
#include <sys/syscall.h>
#include <sys/sysmacros.h>
#include <unistd.h>

#include <cerrno>
#include <cstddef>
#include <cstdint>
#include <cstring>

namespace vastrel::platform {

// Lists open folders and reads what their entries are, through descriptors rather than whole
// paths. ListingChunks::next fills one buffer with kernel records and exposes their names as views
// into it; readDirectory drives it to the end and copies each name, because the next chunk
// overwrites the buffer. statEntry looks up one entry relative to a folder, and sameMount compares
// two of its results. FileDescriptor owns and closes its descriptor, while the listing and stat
// functions only borrow the one they are given.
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

namespace {
// The fixed head of a getdents64 record; the name follows the type byte.
struct LinuxDirent64 {
    ino64_t d_ino;
    off64_t d_off;
    unsigned short d_reclen;
    unsigned char d_type;
};
// With fields of 8, 8, 2 and 1 bytes the name starts at byte 19; sizeof would give 24, since the
// struct is padded to its alignment.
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

bool ListingChunks::next() {
    // getdents64 directly: one system call fills a large buffer, with no DIR* to own the descriptor.
    entries_.clear();
    // A buffer holding only "." and ".." leaves entries_ empty, so another is read: a true result
    // means at least one entry.
    while (entries_.empty()) {
        const long n = ::syscall(SYS_getdents64, fd_, buffer_, sizeof buffer_);
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) {
            failed_ = n < 0;
            return false;
        }
        for (long offset = 0; offset < n;) {
            const auto* d = reinterpret_cast<const LinuxDirent64*>(buffer_ + offset);
            const char* name = buffer_ + offset + kNameOffset;
            offset += d->d_reclen;
            if (name[0] == '.' && (name[1] == '\0' || (name[1] == '.' && name[2] == '\0'))) continue;
            entries_.push_back({std::string_view(name), typeFromListing(d->d_type), d->d_ino});
        }
    }
    return true;
}

bool readDirectory(int fd, std::vector<DirectoryEntry>& entries) {
    ListingChunks chunks(fd);
    while (chunks.next())
        for (const ListedEntry& e : chunks.entries()) entries.push_back({std::string(e.name), e.type, e.inode});
    return !chunks.failed();
}

bool statAt(int parent, const char* name, struct stat& st) {
    return ::fstatat(parent, name, &st, AT_SYMLINK_NOFOLLOW) == 0;
}

bool statEntry(int parent, const char* name, EntryStat& st) {
    struct statx sx;
    const int flags = AT_SYMLINK_NOFOLLOW | AT_STATX_DONT_SYNC | (*name == '\0' ? AT_EMPTY_PATH : 0);
    const unsigned mask = STATX_TYPE | STATX_MODE | STATX_UID | STATX_INO | STATX_NLINK | STATX_BLOCKS | STATX_MNT_ID;
    if (::statx(parent, name, flags, mask, &sx) != 0) return false;
    st.mode = sx.stx_mode;
    st.device = makedev(sx.stx_dev_major, sx.stx_dev_minor);
    st.inode = sx.stx_ino;
    st.blocks = static_cast<std::int64_t>(sx.stx_blocks);
    st.links = sx.stx_nlink;
    st.owner = sx.stx_uid;
    // The kernel sets this mask bit only when it filled in the mount id; the field means nothing
    // without it.
    st.hasMount = (sx.stx_mask & STATX_MNT_ID) != 0;
    st.mount = st.hasMount ? sx.stx_mnt_id : 0;
    return true;
}

bool sameMount(const EntryStat& a, const EntryStat& b) {
    if (a.device != b.device) return false;
    return !(a.hasMount && b.hasMount) || a.mount == b.mount;
}

}  // namespace vastrel::platform
