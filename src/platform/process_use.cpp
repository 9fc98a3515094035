// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/process_use.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <sys/sysmacros.h>
#include <unistd.h>

#include <algorithm>

#include "platform/config_file.h"
#include "platform/directory.h"
#include "platform/open_folder.h"
#include "platform/text.h"

namespace vastrel::platform {

namespace {

// The next blank-separated word of `line`, taken off its front.
std::string_view takeWord(std::string_view& line) {
    // The min turns "not found" into the line's length, so a line of blanks gives an empty word
    // and leaves `line` empty instead of throwing. Callers may thus keep taking words past the
    // end.
    const size_t start = std::min(line.find_first_not_of(' '), line.size());
    line.remove_prefix(start);
    const size_t end = std::min(line.find(' '), line.size());
    const std::string_view word = line.substr(0, end);
    line.remove_prefix(end);
    return word;
}

// A link's target read in full, growing the buffer as needed.
std::optional<std::string> readLinkTarget(int folder, const char* name) {
    std::string target(256, '\0');
    for (;;) {
        const ssize_t length = ::readlinkat(folder, name, target.data(), target.size());
        if (length < 0) return std::nullopt;
        // readlinkat cuts a long target without an error, so only a result shorter than the buffer
        // is known to be whole. A target of exactly 256 bytes is read again with 512.
        if (size_t(length) < target.size()) {
            target.resize(size_t(length));
            return target;
        }
        target.resize(target.size() * 2);
    }
}

}  // namespace

// "1: POSIX  ADVISORY  WRITE 4242 08:01:1234 0 EOF"; a waiter has "->" after its number.
std::vector<HeldLock> parseLockTable(std::string_view text) {
    std::vector<HeldLock> locks;
    while (!text.empty()) {
        const size_t end = std::min(text.find('\n'), text.size());
        std::string_view line = text.substr(0, end);
        // Steps over the newline too; the min covers a last line that has none. Each round takes
        // something off `text`, so the loop ends.
        text.remove_prefix(std::min(end + 1, text.size()));
        if (!takeWord(line).ends_with(':')) continue;
        const std::string_view type = takeWord(line);
        // A waiter's arrow stands where a held lock has its type, so this one word tells the two
        // apart.
        if (type == "->" || type.empty()) continue;
        takeWord(line);  // ADVISORY, MANDATORY, ACTIVE, BREAKING…
        takeWord(line);  // READ, WRITE, UNLCK
        const auto pid = wholeNumber<pid_t>(takeWord(line));
        const std::string_view file = takeWord(line);
        // With no colon at all, `first + 1` wraps round to 0 and the second search fails as well,
        // so testing `second` alone covers both cases.
        const size_t first = file.find(':'), second = file.find(':', first + 1);
        if (!pid || second == std::string_view::npos) continue;
        // The device numbers are hexadecimal and the inode decimal: "08:01:1234" gives major 8,
        // minor 1, inode 1234.
        const auto major = wholeNumber<unsigned>(file.substr(0, first), 16);
        const auto minor = wholeNumber<unsigned>(file.substr(first + 1, second - first - 1), 16);
        const auto inode = wholeNumber<std::uint64_t>(file.substr(second + 1));
        if (major && minor && inode) locks.push_back({*pid, *major, *minor, *inode});
    }
    return locks;
}

std::vector<HeldLock> heldLocks(const std::filesystem::path& procRoot) {
    // The limit passed is 16 MiB.
    return parseLockTable(readConfigFile(procRoot / "locks", 16 << 20).text);
}

std::vector<ProcessUse> processesOf(uid_t user, pid_t self, const std::filesystem::path& procRoot) {
    std::vector<ProcessUse> processes;
    // A root that cannot be opened, or that is reached through a link, gives an empty list, which
    // a caller cannot tell from a user without processes.
    const FileDescriptor root = openFolder(AT_FDCWD, procRoot.native(), OpenFlags::noLink).fd;
    std::vector<DirectoryEntry> entries;
    if (!root.valid() || !readDirectory(root.get(), entries)) return processes;
    for (const DirectoryEntry& entry : entries) {
        const auto pid = wholeNumber<pid_t>(entry.name);
        // Entries of /proc that are not numbers, such as "meminfo", are no processes.
        if (!pid || *pid <= 0 || *pid == self) continue;
        // The owner, the working folder and the descriptors are all read through this one open
        // folder. Built from the number each time, the paths could reach another process that was
        // given the same id in between.
        const FileDescriptor folder(
            ::openat(root.get(), entry.name.c_str(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC));
        struct stat st;
        if (!folder.valid() || ::fstat(folder.get(), &st) != 0 || st.st_uid != user) continue;
        ProcessUse process{.pid = *pid};
        // An unreadable link only leaves `cwd` empty; the process is still listed.
        if (std::optional<std::string> cwd = readLinkTarget(folder.get(), "cwd")) process.cwd = std::move(*cwd);
        // If the descriptor folder cannot be opened or read, the process is kept with an empty
        // `open`.
        const FileDescriptor fds(::openat(folder.get(), "fd", O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC));
        std::vector<DirectoryEntry> open;
        if (fds.valid() && readDirectory(fds.get(), open))
            for (const DirectoryEntry& e : open) {
                // Skips names that are not descriptor numbers.
                const auto fd = wholeNumber<int>(e.name);
                if (!fd) continue;
                // Only files and folders lie below a category; pipes and sockets name no path.
                if (std::optional<std::string> target = readLinkTarget(fds.get(), e.name.c_str());
                    target && target->starts_with('/'))
                    process.open.push_back({*fd, std::move(*target)});
            }
        processes.push_back(std::move(process));
    }
    // Gives the promised order whatever order the directory was read in.
    std::sort(processes.begin(), processes.end(), [](const auto& a, const auto& b) { return a.pid < b.pid; });
    return processes;
}

std::string processName(pid_t pid, const std::filesystem::path& procRoot) {
    std::string name = readConfigFile(procRoot / std::to_string(pid) / "comm", 4096).text;
    // The kernel ends the name with a newline, which is not part of it; just that one is removed.
    if (name.ends_with('\n')) name.pop_back();
    return name;
}

std::optional<FileIdentity> openFileIdentity(pid_t pid, int fd, const std::filesystem::path& procRoot) {
    // The kernel's link reaches the open file itself, not a path that could have been swapped since.
    struct stat st;
    const std::string link = (procRoot / std::to_string(pid) / "fd" / std::to_string(fd)).native();
    // stat follows the link on purpose, where readLinkTarget only reads its text. Splitting the
    // device into major and minor gives the same three figures as a HeldLock, so the two can be
    // compared.
    if (::stat(link.c_str(), &st) != 0) return std::nullopt;
    return FileIdentity{::major(st.st_dev), ::minor(st.st_dev), std::uint64_t(st.st_ino)};
}

}  // namespace vastrel::platform
