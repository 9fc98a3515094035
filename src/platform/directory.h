#pragma once

#include <sys/stat.h>

#include <cstdint>
#include <string>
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

// Opens the folder `name` inside the folder `parent` (AT_FDCWD for a path) without following
// a symbolic link in the last component. Invalid when it cannot be opened or is not a folder.
FileDescriptor openDirectoryAt(int parent, const char* name);

enum class EntryType : unsigned char { unknown, directory, other };

struct DirectoryEntry {
    std::string name;
    EntryType type;
};

// Every entry of an open folder except "." and "..", in the file system's order.
// Returns false when the listing failed; entries read before the failure are kept.
bool readDirectory(int fd, std::vector<DirectoryEntry>& entries);

// lstat relative to a folder; never follows a link.
bool statAt(int parent, const char* name, struct stat& st);

// Allocated bytes on disk, as the file system's block count reports them.
inline std::int64_t allocatedSize(const struct stat& st) { return static_cast<std::int64_t>(st.st_blocks) * 512; }

}  // namespace vastrel::platform
