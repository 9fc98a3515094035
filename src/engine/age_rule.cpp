#include "engine/age_rule.h"

#include <fcntl.h>
#include <sys/stat.h>

#include <algorithm>
#include <map>

#include "engine/paths.h"
#include "engine/root_paths.h"
#include "platform/directory.h"

namespace vastrel::Scanner {

namespace fs = std::filesystem;

namespace {

struct ProjectSearch {
    const std::vector<std::string>& skip;
    std::time_t cutoff;
    int budget = kProjectEntryBudget;

    // False as soon as something recent is seen, or the search has to give up.
    bool untouched(int fd, const std::string& path, int depth) {
        std::vector<platform::DirectoryEntry> entries;
        if (!platform::readDirectory(fd, entries)) return false;
        for (const platform::DirectoryEntry& e : entries) {
            if (--budget < 0) return false;
            const std::string p = joinedPath(path, e.name);
            if (std::find(skip.begin(), skip.end(), p) != skip.end()) continue;
            struct stat st;
            if (!platform::statAt(fd, e.name.c_str(), st)) continue;  // gone meanwhile
            if (st.st_mtime >= cutoff) return false;
            if (!S_ISDIR(st.st_mode)) continue;
            if (depth == kProjectDepth) continue;  // its own time was looked at
            const platform::FileDescriptor child = platform::openDirectoryAt(fd, e.name.c_str());
            if (!child.valid() || !untouched(child.get(), p, depth + 1)) return false;
        }
        return true;
    }
};

}  // namespace

bool untouchedSince(const fs::path& project, const std::vector<std::string>& skip, std::time_t cutoff) {
    const platform::FileDescriptor fd = platform::openDirectoryAt(AT_FDCWD, project.c_str());
    if (!fd.valid()) return false;
    ProjectSearch search{skip, cutoff};
    return search.untouched(fd.get(), standardizedPath(project), 1);
}

Finder buildFoldersUntouchedSince(Finder find, std::time_t cutoff) {
    return [find = std::move(find), cutoff] {
        std::vector<fs::path> found = find();
        // A project holding several build folders is searched once, without any of them.
        std::vector<std::string> all;
        for (const fs::path& f : found) all.push_back(standardizedPath(f));
        std::map<std::string, bool> untouched;
        for (const fs::path& f : found) {
            const std::string project = standardizedPath(f.parent_path());
            if (!untouched.contains(project)) untouched[project] = untouchedSince(project, all, cutoff);
        }
        std::erase_if(found, [&](const fs::path& f) { return !untouched[standardizedPath(f.parent_path())]; });
        return found;
    };
}

Finder itemsModifiedBefore(Finder find, std::time_t cutoff) {
    return [find = std::move(find), cutoff] {
        std::vector<fs::path> found = find();
        std::erase_if(found, [&](const fs::path& f) {
            struct stat st;
            return !platform::statAt(AT_FDCWD, f.c_str(), st) || st.st_mtime >= cutoff;
        });
        return found;
    };
}

}  // namespace vastrel::Scanner
