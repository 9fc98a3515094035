// SPDX-License-Identifier: GPL-3.0-or-later
#include "engine/tool_locks.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <sys/sysmacros.h>

#include <cerrno>
#include <cstdint>
#include <cstdio>
#include <string_view>

#include "platform/process_use.h"

namespace vastrel::Scanner {

namespace {

// The holder of a lock the kernel's lock table lists on the file with this identity (0 when the
// lock names no process); none when it lists none.
std::optional<int> listedInLockTable(const struct stat& st) {
    for (const platform::HeldLock& l : platform::heldLocks())
        if (l.major == ::major(st.st_dev) && l.minor == ::minor(st.st_dev) && l.inode == std::uint64_t(st.st_ino))
            return l.pid > 0 ? l.pid : 0;
    return std::nullopt;
}

}  // namespace

bool lockHeld(const std::filesystem::path& file, const Anchors& anchors) {
    return lockHolder(file, anchors).has_value();
}

std::optional<int> lockHolder(const std::filesystem::path& file, const Anchors& anchors) {
    const Reached folder = anchors.open(file.parent_path());
    if (!folder.fd.valid() || !file.has_filename()) return std::nullopt;
    const std::string name = file.filename().string();
    const platform::FileDescriptor fd(
        ::openat(folder.fd.get(), name.c_str(), O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_NOCTTY | O_CLOEXEC));
    if (!fd.valid()) {
        // A lock file the tool keeps for itself (apt's is root's alone) is looked up by its identity.
        struct stat st;
        if (errno != EACCES || !platform::statAt(folder.fd.get(), name.c_str(), st) || !S_ISREG(st.st_mode))
            return std::nullopt;
        return listedInLockTable(st);
    }
    struct stat st;
    if (::fstat(fd.get(), &st) != 0 || !S_ISREG(st.st_mode)) return std::nullopt;
    // An open file description's own question: any other holder's fcntl lock conflicts with it, ours too.
    struct flock probe {};
    probe.l_type = F_WRLCK;
    probe.l_whence = SEEK_SET;
    if (::fcntl(fd.get(), F_OFD_GETLK, &probe) == 0 && probe.l_type != F_UNLCK)
        return probe.l_pid > 0 ? probe.l_pid : 0;
    // flock locks are apart from fcntl's; the table lists both.
    return listedInLockTable(st);
}

std::optional<std::string> lockedBy(const CleanCategory& category, const Anchors& anchors) {
    if (std::optional<InUseItem> held = lockedItem(category, anchors)) return held->tool;
    return std::nullopt;
}

std::optional<InUseItem> lockedItem(const CleanCategory& category, const Anchors& anchors) {
    for (const std::filesystem::path& file : category.locks.files)
        if (const std::optional<int> pid = lockHolder(file, anchors))
            return InUseItem{file.string(), category.locks.tool, *pid};
    return std::nullopt;
}

std::string inUseText(const std::string& tool) { return "In use by " + tool + " \u2014 try again when it finishes"; }

}  // namespace vastrel::Scanner
