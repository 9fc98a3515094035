// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <sys/stat.h>

#include <cerrno>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace vastrel::platform {

// An owned file descriptor, closed on destruction.
class FileDescriptor {
public:
    FileDescriptor() = default;
    explicit FileDescriptor(int fd) : fd_(fd) {}
    FileDescriptor(FileDescriptor&& other) noexcept : fd_(other.release()) {}
    FileDescriptor& operator=(FileDescriptor&& other) noexcept;
    FileDescriptor(const FileDescriptor&) = delete;
    FileDescriptor& operator=(const FileDescriptor&) = delete;
    ~FileDescriptor() { reset(); }

    int get() const { return fd_; }
    bool valid() const { return fd_ >= 0; }
    int release();
    void reset(int fd = -1);

private:
    int fd_ = -1;
};

enum class EntryType : unsigned char { unknown, directory, other };

struct DirectoryEntry {
    std::string name;
    EntryType type;
    ino_t inode = 0;  // as the listing reports it
};

// Every entry of an open folder except "." and "..", in the file system's order.
// Returns false when the listing failed; entries read before the failure are kept.
bool readDirectory(int fd, std::vector<DirectoryEntry>& entries);

// One entry of a ListingChunks chunk; `name` points into the reader's buffer and ends with a NUL.
struct ListedEntry {
    std::string_view name;
    EntryType type;
    ino_t inode;
};

// Reads an open folder's listing one getdents64 buffer at a time, so that a folder of a million
// entries takes no more memory than one of ten. "." and ".." are left out.
class ListingChunks {
public:
    explicit ListingChunks(int fd) : fd_(fd) {}
    ListingChunks(const ListingChunks&) = delete;
    ListingChunks& operator=(const ListingChunks&) = delete;

    // Reads the next chunk into entries(); false once the listing ended or failed (see failed(), errno).
    bool next();
    const std::vector<ListedEntry>& entries() const { return entries_; }
    bool failed() const { return failed_; }

private:
    int fd_;
    bool failed_ = false;
    std::vector<ListedEntry> entries_;
    alignas(8) char buffer_[32 * 1024];
};

// lstat relative to a folder; never follows a link.
bool statAt(int parent, const char* name, struct stat& st);

// Allocated bytes on disk, as the file system's block count reports them.
inline std::int64_t allocatedSize(const struct stat& st) { return static_cast<std::int64_t>(st.st_blocks) * 512; }

// What an entry is and where it lives. A bind mount keeps the device number, so the mount id is
// what tells two mounts of one file system apart; without it only the device is compared.
struct EntryStat {
    mode_t mode = 0;
    dev_t device = 0;
    ino_t inode = 0;
    std::int64_t blocks = 0;  // 512-byte units
    std::uint32_t links = 1;  // hard links
    std::uint64_t mount = 0;
    bool hasMount = false;
    uid_t owner = 0;

    bool isDirectory() const { return S_ISDIR(mode); }
    std::int64_t allocated() const { return blocks * 512; }
    bool sameFile(const EntryStat& other) const { return device == other.device && inode == other.inode; }
};

// statx without following a link; an empty `name` reads the open `parent` itself.
bool statEntry(int parent, const char* name, EntryStat& st);

// Whether two entries lie on the same mount.
bool sameMount(const EntryStat& a, const EntryStat& b);

// Whether `error` means the system ran out of descriptors or memory, rather than that one
// entry could not be read.
inline bool isResourceError(int error) { return error == EMFILE || error == ENFILE || error == ENOMEM; }

}  // namespace vastrel::platform
