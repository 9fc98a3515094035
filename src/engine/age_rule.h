#pragma once

#include <ctime>
#include <filesystem>
#include <functional>
#include <vector>

namespace vastrel::Scanner {

using Finder = std::function<std::vector<std::filesystem::path>()>;

// The most entries looked at in one project before it is taken as in use: a project too large
// to search in good time is left alone rather than walked for minutes.
inline constexpr int kProjectEntryBudget = 20000;
inline constexpr int kProjectDepth = 12;

// Whether nothing in the folder `project` (itself aside), outside `skip` (standardised paths, its
// build folders), was modified at or after `cutoff`. Links are looked at, never followed; folders
// `kProjectDepth` levels down are looked at but not entered; a project with more than
// `kProjectEntryBudget` entries, or one that cannot be opened or listed, counts as touched.
bool untouchedSince(const std::filesystem::path& project, const std::vector<std::string>& skip, std::time_t cutoff);

// `find` keeping only the build folders whose project (the folder holding them) is untouched
// since `cutoff`, its build folders aside.
Finder buildFoldersUntouchedSince(Finder find, std::time_t cutoff);
// `find` keeping only the items last modified before `cutoff` (their own time, not following a link).
Finder itemsModifiedBefore(Finder find, std::time_t cutoff);

}  // namespace vastrel::Scanner
