// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/file_facts.h"

#include <pwd.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <memory>
#include <string>
#include <vector>

namespace vastrel::platform {

// Answers questions about paths and finds the folders a user works from. The simple checks use
// stat, so they judge the target of a link, and any failure counts as a no. ownedFolder is
// stricter: it resolves the path first, then checks type and owner on the result, and reports
// which step failed.
bool pathExists(const fs::path& path) {
    struct stat st;
    return !path.empty() && ::stat(path.c_str(), &st) == 0;
}

bool isFolder(const fs::path& path) {
    struct stat st;
    return !path.empty() && ::stat(path.c_str(), &st) == 0 && S_ISDIR(st.st_mode);
}

fs::path temporaryFolder() {
    const char* tmpdir = std::getenv("TMPDIR");
    // A relative or stale TMPDIR falls through to /tmp. Normalising is purely textual: "/a/./b"
    // becomes "/a/b".
    if (tmpdir != nullptr && *tmpdir == '/' && isFolder(tmpdir)) return fs::path(tmpdir).lexically_normal();
    return "/tmp";
}

bool isExecutableFile(const fs::path& path) {
    struct stat st;
    return ::stat(path.c_str(), &st) == 0 && S_ISREG(st.st_mode) && ::access(path.c_str(), X_OK) == 0;
}

namespace {
std::optional<fs::path> existingFolder(const char* path) {
    struct stat st;
    if (path == nullptr || *path == '\0' || ::stat(path, &st) != 0 || !S_ISDIR(st.st_mode)) return std::nullopt;
    return fs::path(path);
}
}  // namespace

std::optional<fs::path> userDatabaseHome() {
    long hint = ::sysconf(_SC_GETPW_R_SIZE_MAX);
    std::vector<char> buffer(hint > 0 ? static_cast<size_t>(hint) : 16384);
    struct passwd entry;
    struct passwd* found = nullptr;
    // ERANGE means the record did not fit, so the buffer doubles and the lookup repeats, 16384
    // bytes becoming 32768.
    while (::getpwuid_r(::getuid(), &entry, buffer.data(), buffer.size(), &found) == ERANGE)
        buffer.resize(buffer.size() * 2);
    // pw_dir points into the buffer, so the path is copied out before that goes away.
    return found ? existingFolder(found->pw_dir) : std::nullopt;
}

std::optional<std::string> environmentHome() {
    const char* home = std::getenv("HOME");
    return home != nullptr ? std::optional<std::string>(home) : std::nullopt;
}

OwnedFolder ownedFolder(std::string_view path, uid_t uid) {
    if (!path.starts_with('/')) return {{}, OwnedFolderFault::relative};
    const std::string text(path);
    const std::unique_ptr<char, decltype(&std::free)> real(::realpath(text.c_str(), nullptr), &std::free);
    if (!real) {
        // errno still comes from realpath here; a call placed in between could change it.
        if (errno == ENOENT) return {{}, OwnedFolderFault::missing};
        return {{}, errno == ENOTDIR ? OwnedFolderFault::notFolder : OwnedFolderFault::unreachable};
    }
    // The resolved path is checked itself, not through the link that led to it.
    struct stat st;
    if (::lstat(real.get(), &st) != 0) return {{}, OwnedFolderFault::unreachable};
    if (!S_ISDIR(st.st_mode)) return {{}, OwnedFolderFault::notFolder};
    if (st.st_uid != uid) return {{}, OwnedFolderFault::otherOwner};
    return {fs::path(real.get()), OwnedFolderFault::none};
}

}  // namespace vastrel::platform
