// SPDX-License-Identifier: GPL-3.0-or-later
#include "catalogue/claims.h"

#include <algorithm>

#include "catalogue/category_record.h"
#include "catalogue/linux_locations.h"

namespace vastrel {

namespace {

namespace fs = std::filesystem;

// Compares whole path components, so `/h/.cache` holds `/h/.cache/x` but not `/h/.cache2`. Equal
// paths give false because nothing of `inner` is left over. Only the text counts: no link or ".."
// is resolved.
bool strictlyInside(const fs::path& inner, const fs::path& outer) {
    auto o = outer.begin(), i = inner.begin();
    for (; o != outer.end(); ++o, ++i)
        if (i == inner.end() || *i != *o) return false;
    return i != inner.end();
}

const std::vector<std::string>& cacheNames(CacheNames names) {
    static const std::vector<std::string> firefox{"cache2", "startupCache", "thumbnails"};
    switch (names) {
        case CacheNames::chromium: return Scanner::chromiumProfileCacheNames();
        case CacheNames::application: return Scanner::applicationCacheNames();
        case CacheNames::firefox: break;
    }
    return firefox;
}

// A missing key gives an empty value instead of adding an entry, which keeps the const getters
// const. The maps compare with `std::less<>`, so the lookup needs no temporary string.
template <typename Map>
typename Map::mapped_type valueOr(const Map& map, std::string_view key) {
    auto it = map.find(key);
    return it == map.end() ? typename Map::mapped_type{} : it->second;
}

}  // namespace

// The caller's own claims are seeded first, so they win over the records; among the records, the
// earlier one wins.
Claims::Claims(const fs::path& home, const platform::BaseFolders& bases, std::vector<Claim> own)
    : home_(home), bases_(bases), claimed_(std::move(own)) {
    for (const CategoryRecord& record : categoryRecords()) {
        const LinuxPlaces& row = record.linuxPlaces;
        Scanner::MoreLocations& more = more_[std::string(record.id)];
        for (const Place& p : row.folders) claim(record.id, p, more.folders);
        for (const Place& p : row.files) claim(record.id, p, files_[std::string(record.id)]);
        for (const ProfilePlace& p : row.profiles) {
            std::vector<fs::path> root;
            // A refused claim leaves `root` empty, so `front()` is read only after a successful
            // one.
            if (claim(record.id, p.root, root))
                more.profiles.push_back({root.front(), cacheNames(p.names), {}, p.single});
        }
        more.extensions.assign(row.extensions.begin(), row.extensions.end());
        more.toolReleases = row.toolReleases;
    }
    // Needs its own pass: a later record may claim a place inside a profile root that an earlier
    // one took.
    for (auto& [id, more] : more_)
        for (Scanner::ProfileCaches& profiles : more.profiles)
            for (const fs::path& other : othersInside(id, home_ / profiles.root)) {
                // With root `.config/b` and another category's `.config/b/X/Y`, the relative path
                // is `X/Y` and `X` is skipped. Lying strictly inside guarantees a first component.
                const std::string first = other.lexically_relative(home_ / profiles.root).begin()->string();
                if (std::find(profiles.skip.begin(), profiles.skip.end(), first) == profiles.skip.end())
                    profiles.skip.push_back(first);
            }
}

std::vector<fs::path> Claims::folders(std::string_view id) const {
    std::vector<fs::path> paths;
    for (const fs::path& r : more(id).folders) paths.push_back(home_ / r);
    return paths;
}

std::vector<fs::path> Claims::files(std::string_view id) const { return valueOr(files_, id); }

Scanner::MoreLocations Claims::more(std::string_view id) const { return valueOr(more_, id); }

std::vector<fs::path> Claims::othersInside(std::string_view id, const fs::path& folder) const {
    std::vector<fs::path> inside;
    for (const auto& [owner, path] : claimed_)
        if (owner != id && strictlyInside(path, folder)) inside.push_back(path);
    return inside;
}

// Only an identical path is refused, even within one category; nested places both stay and are
// sorted out by `othersInside`. `claimed_` gets the absolute path, `into` the relative one.
bool Claims::claim(std::string_view id, const Place& place, std::vector<fs::path>& into) {
    const fs::path relative = resolve(place, bases_);
    const fs::path path = home_ / relative;
    for (const auto& [owner, claimed] : claimed_)
        if (claimed == path) return false;
    claimed_.emplace_back(std::string(id), path);
    into.push_back(relative);
    return true;
}

}  // namespace vastrel
