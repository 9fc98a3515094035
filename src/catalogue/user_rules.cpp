// SPDX-License-Identifier: GPL-3.0-or-later
#include "catalogue/user_rules.h"

#include <sys/stat.h>

#include <algorithm>

#include "engine/age_rule.h"
#include "engine/delete.h"
#include "engine/kept_kind.h"
#include "platform/base_folders.h"
#include "platform/path.h"

namespace vastrel {

namespace fs = std::filesystem;

namespace {

constexpr std::time_t kDay = 24 * 60 * 60;

// Whether `path` is, lies below or holds one of `places`.
bool meets(const std::string& path, const std::vector<fs::path>& places) {
    for (const fs::path& p : places) {
        const std::string place = NormalPath(p).text();
        if (isWithin(path, place) || isWithin(place, path)) return true;
    }
    return false;
}

// Where a category's items lie, when the engine removes them itself: the folders a folder kind
// empties, or the items a finder finds now (or, for a path not there yet, the folders it looks in).
// A path holding such a place or item counts too: keeping a project keeps its build folders.
bool holds(const CleanCategory& c, const std::string& path, bool there) {
    if (const auto* contents = std::get_if<ContentsKind>(&c.kind)) return meets(path, contents->paths);
    // Cleaned whole by its tool or the administrator's command: kept, it is left alone.
    if (const auto* custom = std::get_if<CustomKind>(&c.kind)) return meets(path, custom->reveal);
    const auto* entries = std::get_if<EntriesKind>(&c.kind);
    if (entries == nullptr) return false;
    if (!there && (meets(path, entries->locations) || meets(path, entries->reveal))) return true;
    return meets(path, Scanner::cleanTargets(c.kind).value_or(std::vector<fs::path>{}));
}

}  // namespace

fs::path keepListFile(const fs::path& home) { return home / platform::baseFolders(home).config / "vastrel" / "keep"; }

std::vector<CleanCategory> withKept(std::vector<CleanCategory> categories, const KeepList& kept) {
    for (CleanCategory& c : categories) c.kind = Scanner::withKept(std::move(c.kind), kept);
    return categories;
}

std::vector<CleanCategory> withOlderThan(std::vector<CleanCategory> categories, int days, std::time_t now) {
    if (days <= 0) return categories;
    const std::time_t cutoff = now - days * kDay;
    for (CleanCategory& c : categories) {
        auto* entries = std::get_if<EntriesKind>(&c.kind);
        if (entries == nullptr || !entries->find) continue;
        // Each item is looked at from the folder its removal reaches it from (the home).
        const fs::path base = entries->roots.size() == 1 ? entries->roots.front() : fs::path();
        switch (c.ageRule) {
            case AgeRule::none:
                break;
            case AgeRule::projects:
                entries->find = Scanner::buildFoldersUntouchedSince(std::move(entries->find), cutoff, base);
                break;
            case AgeRule::items:
                entries->find = Scanner::itemsModifiedBefore(std::move(entries->find), cutoff, base);
                break;
        }
    }
    return categories;
}

namespace {

// Whether `folder` lies strictly inside a folder some category empties or looks in.
bool strictlyInsideAPlace(const std::string& folder, const std::vector<CleanCategory>& categories) {
    for (const CleanCategory& c : categories) {
        std::vector<fs::path> places;
        if (const auto* contents = std::get_if<ContentsKind>(&c.kind)) places = contents->paths;
        if (const auto* entries = std::get_if<EntriesKind>(&c.kind)) {
            places = entries->locations;
            places.insert(places.end(), entries->reveal.begin(), entries->reveal.end());
        }
        for (const fs::path& p : places) {
            const std::string place = NormalPath(p).text();
            if (isBelow(folder, place)) return true;
        }
    }
    return false;
}

std::optional<Refusal> refusal(const std::string& path, const std::vector<CleanCategory>& categories) {
    struct stat st;
    const bool there = ::lstat(path.c_str(), &st) == 0;
    if (there && S_ISLNK(st.st_mode))
        return Refusal{path, "is a symbolic link: keep the folder holding it, or what it points to", Refusal::link};
    // A link on the way inside a category's place: the clean never passes it, so keeping what lies
    // behind it protects nothing, while the folder it points to may be emptied.
    for (fs::path up = fs::path(path).parent_path(); up.has_relative_path(); up = up.parent_path()) {
        const std::string folder = up.string();
        if (strictlyInsideAPlace(folder, categories) && ::lstat(folder.c_str(), &st) == 0 && S_ISLNK(st.st_mode))
            return Refusal{path, "lies behind the symbolic link " + folder + ": keep what it points to", Refusal::link};
    }
    if (path.starts_with('/'))
        for (const CleanCategory& c : categories)
            if (holds(c, path, there)) return std::nullopt;
    return Refusal{path, "lies outside every category: none would remove it", Refusal::outside};
}

}  // namespace

std::optional<std::string> whyNotKeepable(const std::string& path, const std::vector<CleanCategory>& categories) {
    const std::optional<Refusal> refused = refusal(path, categories);
    return refused ? std::optional(refused->reason) : std::nullopt;
}

bool mayHold(const CleanCategory& c, const std::string& path) {
    if (const auto* contents = std::get_if<ContentsKind>(&c.kind)) return meets(path, contents->paths);
    const auto* entries = std::get_if<EntriesKind>(&c.kind);
    return entries != nullptr && (meets(path, entries->locations) || meets(path, entries->reveal));
}

std::vector<Refusal> keepPaths(const fs::path& file, const std::vector<std::string>& paths,
                               const std::vector<CleanCategory>& categories, const std::string& home) {
    std::vector<Refusal> refused;
    for (const std::string& p : paths)
        if (std::optional<Refusal> r = refusal(p, categories)) refused.push_back(std::move(*r));
    if (!refused.empty()) return refused;
    const KeepChange change = changeKeepFile(file, paths, {}, home);
    if (!change.error.empty()) return {{"", change.error}};
    return {};
}

std::vector<Refusal> forgetPaths(const fs::path& file, const std::vector<std::string>& paths, const std::string& home) {
    const KeepChange change = changeKeepFile(file, {}, paths, home);
    if (!change.error.empty()) return {{"", change.error}};
    std::vector<Refusal> missing;
    for (const std::string& p : change.notKept) missing.push_back({p, "is not in the keep list", Refusal::notKept});
    return missing;
}

}  // namespace vastrel
