// SPDX-License-Identifier: GPL-3.0-or-later
#include "engine/executable_path.h"

#include <sys/stat.h>
#include <unistd.h>

#include <cstdlib>

namespace vastrel::Scanner {

// Resolves a bare program name to a full path by trying the search path's folders in order; the
// one-argument form supplies PATH or, when unset, a fixed list.
std::string findExecutable(std::string_view name, std::string_view searchPath) {
    if (name.empty() || name.find('/') != std::string_view::npos) return {};
    while (true) {
        // With no colon left, find gives npos and the minimum takes the whole rest as the last
        // folder.
        const size_t end = std::min(searchPath.find(':'), searchPath.size());
        const std::string_view folder = searchPath.substr(0, end);
        // An empty part, as between two colons, fails this test too.
        if (folder.starts_with('/')) {
            std::string candidate(folder);
            if (!candidate.ends_with('/')) candidate += '/';
            candidate += name;
            struct stat st;
            // Followed through links, as exec follows them.
            if (::stat(candidate.c_str(), &st) == 0 && S_ISREG(st.st_mode) && ::access(candidate.c_str(), X_OK) == 0)
                return candidate;
        }
        if (end == searchPath.size()) return {};
        searchPath.remove_prefix(end + 1);
    }
}

std::string findExecutable(std::string_view name) {
    const char* path = std::getenv("PATH");
    // A PATH that is set but empty finds nothing.
    return findExecutable(name, path != nullptr ? path : "/usr/local/bin:/usr/bin:/bin");
}

}  // namespace vastrel::Scanner
