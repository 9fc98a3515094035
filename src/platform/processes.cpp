// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/processes.h"

#include <fcntl.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <optional>
#include <string_view>

#include "platform/directory.h"
#include "platform/open_folder.h"
#include "platform/text.h"

namespace vastrel::platform {

namespace {

// The whole of a small file; files under /proc report size 0, so read to the end.
std::optional<std::string> readFileAt(int folder, const std::string& name) {
    // `name` may hold a slash, as in "4242/stat", and is looked up from the open `folder`.
    FileDescriptor fd(::openat(folder, name.c_str(), O_RDONLY | O_CLOEXEC));
    if (!fd.valid()) return std::nullopt;
    std::string content;
    char buffer[4096];
    for (;;) {
        const ssize_t got = ::read(fd.get(), buffer, sizeof buffer);
        if (got > 0) {
            content.append(buffer, static_cast<size_t>(got));
        } else if (got == 0) {
            // Only a read of 0 bytes marks the end; a short read just goes round again.
            return content;
        } else if (errno != EINTR) {
            // What was read so far is dropped, so a process that ends midway gives no content
            // rather than half of it. An interrupted read is simply repeated.
            return std::nullopt;
        }
    }
}

// The file the exe link points at.
std::optional<std::string> executableName(int folder, const std::string& link) {
    std::string target(256, '\0');
    for (;;) {
        const ssize_t length = ::readlinkat(folder, link.c_str(), target.data(), target.size());
        if (length < 0) return std::nullopt;
        // A full buffer may hold a cut target, since readlinkat reports no truncation; it is then
        // doubled and the link read again.
        if (static_cast<size_t>(length) < target.size()) {
            target.resize(static_cast<size_t>(length));
            return executableFileName(target);
        }
        target.resize(target.size() * 2);
    }
}

}  // namespace

// The name may itself hold spaces and parentheses, so the fields after it are found from the last ')'.
std::optional<StatFields> parseStat(std::string_view stat) {
    const size_t open = stat.find('(');
    // For "7 (a) b) S 1 0" the first "(" and the last ")" enclose the name "a) b", and " S 1 0"
    // remains. Searching for the first ")" would cut the name short and shift the fields after it.
    const size_t close = stat.rfind(')');
    if (open == std::string_view::npos || close == std::string_view::npos || close < open) return std::nullopt;
    std::string_view rest = stat.substr(close + 1);
    if (rest.size() < 2 || rest[0] != ' ') return std::nullopt;
    rest.remove_prefix(1);
    const size_t stateEnd = rest.find(' ');
    if (stateEnd == std::string_view::npos) return std::nullopt;
    // Drops the state and its blank: "S 1 0" becomes "1 0", whose first word is the parent.
    // Without a further blank the whole rest is taken.
    rest.remove_prefix(stateEnd + 1);
    const auto parent = wholeNumber<pid_t>(rest.substr(0, rest.find(' ')));
    if (!parent) return std::nullopt;
    return StatFields{std::string(stat.substr(open + 1, close - open - 1)), *parent};
}

std::optional<uid_t> parseRealUser(std::string_view status) {
    constexpr std::string_view kKey = "Uid:";
    // The key counts only at the start of a line. In the second case `at` is the newline before
    // it, so the search for ':' below finds the key's own colon either way.
    size_t at = status.starts_with(kKey) ? 0 : status.find("\nUid:");
    if (at == std::string_view::npos) return std::nullopt;
    std::string_view rest = status.substr(status.find(':', at) + 1);
    rest.remove_prefix(std::min(rest.find_first_not_of(" \t"), rest.size()));
    // "Uid:\t1000\t1001\t1001\t1001" gives 1000. An empty rest is passed on as an empty word.
    return wholeNumber<uid_t>(rest.substr(0, rest.find_first_of(" \t\n")));
}

// A browser updated while running keeps going on a replaced executable, which the kernel marks.
std::optional<std::string> executableFileName(std::string_view linkTarget) {
    constexpr std::string_view kDeleted = " (deleted)";
    if (linkTarget.ends_with(kDeleted)) linkTarget.remove_suffix(kDeleted.size());
    // Without a slash, rfind gives npos and adding 1 wraps to 0, so the whole text is the name.
    // "/usr/bin/app (deleted)" gives "app"; a target ending in a slash gives none.
    const std::string_view name = linkTarget.substr(linkTarget.rfind('/') + 1);
    if (name.empty()) return std::nullopt;
    return std::string(name);
}

std::vector<ProcessInfo> runningProcesses(const std::filesystem::path& procRoot) {
    std::vector<ProcessInfo> processes;
    // Failing to open or list the root gives an empty list, not an error.
    const FileDescriptor root = openFolder(AT_FDCWD, procRoot.native(), OpenFlags::noLink).fd;
    std::vector<DirectoryEntry> entries;
    if (!root.valid() || !readDirectory(root.get(), entries)) return processes;
    for (const DirectoryEntry& entry : entries) {
        const auto pid = wholeNumber<pid_t>(entry.name);
        if (!pid || *pid <= 0) continue;
        // Both files are needed, stat for the name and parent, status for the user. If the process
        // ends before both are read, or either does not parse, the entry is skipped.
        const auto stat = readFileAt(root.get(), entry.name + "/stat");
        const auto status = readFileAt(root.get(), entry.name + "/status");
        if (!stat || !status) continue;
        const auto fields = parseStat(*stat);
        const auto user = parseRealUser(*status);
        if (!fields || !user) continue;
        auto executable = executableName(root.get(), entry.name + "/exe");
        // A missing exe link does not drop the process; the name from its stat line stands in.
        processes.push_back({*pid, fields->parent, *user, executable ? std::move(*executable) : fields->name});
    }
    std::sort(processes.begin(), processes.end(), [](const auto& a, const auto& b) { return a.pid < b.pid; });
    return processes;
}

}  // namespace vastrel::platform
