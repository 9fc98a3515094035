// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <ctime>
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include "engine/keep_list.h"
#include "model/category.h"

namespace vastrel {

// The keep file: "vastrel/keep" in the user's config folder below `home`.
std::filesystem::path keepListFile(const std::filesystem::path& home);

// `categories` with the kept paths left alone by every one of them (see Scanner::withKept).
std::vector<CleanCategory> withKept(std::vector<CleanCategory> categories, const KeepList& kept);

// `categories` where, by each one's age rule, a build folder counts only when its project was
// untouched for `days` days, and a loose item only when it was; 0 changes nothing.
std::vector<CleanCategory> withOlderThan(std::vector<CleanCategory> categories, int days,
                                         std::time_t now = std::time(nullptr));

// Why `path` (absolute, standardised) cannot be kept (a sentence without the path), or none: it is a link, or lies in the places
// of no category whose items the engine removes itself. A path that is not there yet may be kept
// when it lies in such a place.
std::optional<std::string> whyNotKeepable(const std::string& path, const std::vector<CleanCategory>& categories);

// A path the list could not take or give up, and why; an empty path when the file itself failed.
struct Refusal {
    enum Kind { link, outside, notKept, file };
    std::string path;
    std::string reason;
    Kind kind = file;
};

// Whether `path` is, lies below or holds a folder where `category` removes or looks for items, by
// the paths' text alone: the categories a change of the keep list at `path` can concern.
bool mayHold(const CleanCategory& category, const std::string& path);

// Keeps `paths` in the list in `file`: each is checked first, and when one is refused nothing is
// written and every refusal is returned. `home` is what "~" means in the file.
std::vector<Refusal> keepPaths(const std::filesystem::path& file, const std::vector<std::string>& paths,
                               const std::vector<CleanCategory>& categories, const std::string& home = {});
// Releases `paths`; when one is not in the list nothing is written and every such path is returned.
std::vector<Refusal> forgetPaths(const std::filesystem::path& file, const std::vector<std::string>& paths,
                                 const std::string& home = {});

}  // namespace vastrel
