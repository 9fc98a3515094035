// SPDX-License-Identifier: GPL-3.0-or-later
#include "engine/tool_locks.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <sys/sysmacros.h>

#include <cerrno>
#include <cstdint>
#include <cstdio>
#include <string_view>

#include "platform/config_file.h"

namespace vastrel::Scanner {

namespace {

// Whether the kernel's lock table lists a lock on the file with this identity. Each line names its
// file as MAJOR:MINOR:INODE, the device numbers in hexadecimal.
bool listedInLockTable(const struct stat& st) {
    char id[64];
    std::snprintf(id, sizeof id, "%02x:%02x:%ju", ::major(st.st_dev), ::minor(st.st_dev), std::uintmax_t(st.st_ino));
    const platform::ConfigText table = platform::readConfigFile("/proc/locks", 16 << 20);
    const std::string_view text = table.text, wanted = id;
    for (std::size_t at = 0; (at = text.find(wanted, at)) != std::string_view::npos; at += wanted.size()) {
        const bool starts = at > 0 && text[at - 1] == ' ';
        const std::size_t end = at + wanted.size();
        if (starts && (end == text.size() || text[end] == ' ')) return true;
    }
    return false;
}

}  // namespace

bool lockHeld(const std::filesystem::path& file, const Anchors& anchors) {
    const Reached folder = anchors.open(file.parent_path());
    if (!folder.fd.valid() || !file.has_filename()) return false;
    const std::string name = file.filename().string();
    const platform::FileDescriptor fd(
        ::openat(folder.fd.get(), name.c_str(), O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_NOCTTY | O_CLOEXEC));
    if (!fd.valid()) {
        // A lock file the tool keeps for itself (apt's is root's alone) is looked up by its identity.
        struct stat st;
        return errno == EACCES && platform::statAt(folder.fd.get(), name.c_str(), st) && S_ISREG(st.st_mode) &&
               listedInLockTable(st);
    }
    struct stat st;
    if (::fstat(fd.get(), &st) != 0 || !S_ISREG(st.st_mode)) return false;
    // An open file description's own question: any other holder's fcntl lock conflicts with it, ours too.
    struct flock probe {};
    probe.l_type = F_WRLCK;
    probe.l_whence = SEEK_SET;
    if (::fcntl(fd.get(), F_OFD_GETLK, &probe) == 0 && probe.l_type != F_UNLCK) return true;
    // flock locks are apart from fcntl's; the table lists both.
    return listedInLockTable(st);
}

std::optional<std::string> lockedBy(const CleanCategory& category, const Anchors& anchors) {
    for (const std::filesystem::path& file : category.locks.files)
        if (lockHeld(file, anchors)) return category.locks.tool;
    return std::nullopt;
}

std::string inUseText(const std::string& tool) { return "In use by " + tool + " \u2014 try again when it finishes"; }

}  // namespace vastrel::Scanner
