// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <ctime>
#include <filesystem>
#include <functional>
#include <vector>

#include "engine/anchors.h"

namespace vastrel::Scanner {

using Finder = std::function<std::vector<std::filesystem::path>()>;

// The most entries looked at in one project before it is taken as in use: a project too large
// to search in good time is left alone rather than walked for minutes.
inline constexpr int kProjectEntryBudget = 20000;

// When an entry was last touched: the newer of its modification time, which a download or an
// unpacked archive may carry from elsewhere, and its status-change time, which nothing sets back.
std::time_t lastTouched(const struct stat& st);

// Whether nothing in the folder `project` (itself aside), outside `skip` (standardised paths, its
// build folders), was touched (see lastTouched) at or after `cutoff`, however deep it lies. The
// project is reached from `anchors` (from `base` when it lies below it) and walked by the engine's
// walk: links are looked at, never followed. A project with more than `kProjectEntryBudget`
// entries, one that cannot be opened, or holding a folder that cannot be read in full or another
// mount, counts as touched.
bool untouchedSince(const std::filesystem::path& project, const std::vector<std::string>& skip, std::time_t cutoff,
                    const Anchors& anchors, const std::filesystem::path& base = {});

// `find` keeping only the build folders whose project (the folder holding them) is untouched
// since `cutoff`, its build folders aside; each project is reached from `base` (the home).
Finder buildFoldersUntouchedSince(Finder find, std::time_t cutoff, const std::filesystem::path& base = {});
// `find` keeping only the items last touched before `cutoff` (their own times, not a link's
// target's), each looked at in its folder reached from `base`.
Finder itemsModifiedBefore(Finder find, std::time_t cutoff, const std::filesystem::path& base = {});

}  // namespace vastrel::Scanner
