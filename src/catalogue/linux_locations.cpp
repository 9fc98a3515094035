// SPDX-License-Identifier: GPL-3.0-or-later
#include "catalogue/linux_locations.h"

#include <array>
#include <string>
#include <string_view>

namespace vastrel {

namespace {

constexpr auto home = Base::home;
constexpr auto cache = Base::cache;
constexpr auto config = Base::config;

// The Chromium family: the profile root's name under the config and cache folders, and the browser's
// Flatpak application id and Snap name where it ships as one.
struct Chromium {
    std::string_view folder;
    std::string_view flatpak;
    std::string_view snap;
    bool single = false;  // the folder is the one profile, as Opera keeps it
};
constexpr std::array<Chromium, 7> kChromium{{
    {"google-chrome", "com.google.Chrome", ""},
    {"google-chrome-beta", "", ""},
    {"chromium", "org.chromium.Chromium", "chromium"},
    {"BraveSoftware/Brave-Browser", "com.brave.Browser", "brave"},
    {"microsoft-edge", "com.microsoft.Edge", ""},
    {"vivaldi", "com.vivaldi.Vivaldi", ""},
    {"opera", "com.opera.Opera", "opera", true},
}};

}  // namespace

std::vector<ProfilePlace> browserProfiles() {
    std::vector<ProfilePlace> list;
    for (const Chromium& b : kChromium) {
        const std::string folder(b.folder);
        list.push_back({{config, folder}, CacheNames::chromium, b.single});
        list.push_back({{cache, folder}, CacheNames::chromium, b.single});
        if (!b.flatpak.empty()) {
            const std::string app = ".var/app/" + std::string(b.flatpak);
            list.push_back({{home, (app + "/config/" + folder)}, CacheNames::chromium, b.single});
            list.push_back({{home, (app + "/cache/" + folder)}, CacheNames::chromium, b.single});
        }
        // A Snap keeps its revisions' folders behind a link, which is never followed; the shared
        // folder holds the cache (and Chromium's profiles).
        if (!b.snap.empty()) {
            const std::string snap = "snap/" + std::string(b.snap) + "/common";
            if (b.snap == "chromium") list.push_back({{home, snap + "/chromium"}, CacheNames::chromium});
            list.push_back({{home, (snap + "/.cache/" + folder)}, CacheNames::chromium, b.single});
        }
    }
    // Firefox keeps its profiles in ~/.mozilla and only their disk caches in the cache folder.
    list.push_back({{cache, "mozilla/firefox"}, CacheNames::firefox});
    list.push_back({{home, "snap/firefox/common/.cache/mozilla/firefox"}, CacheNames::firefox});
    list.push_back({{home, ".var/app/org.mozilla.firefox/cache/mozilla/firefox"}, CacheNames::firefox});
    return list;
}

std::filesystem::path resolve(const Place& place, const platform::BaseFolders& bases) {
    std::filesystem::path base;
    switch (place.base) {
        case Base::home: break;
        case Base::cache: base = bases.cache; break;
        case Base::config: base = bases.config; break;
        case Base::data: base = bases.data; break;
        case Base::cargo: base = bases.cargo; break;
        case Base::goModules: base = bases.goModules; break;
        case Base::goBuild: base = bases.goBuildFolder(); break;
    }
    if (place.path.empty()) return base;
    return base.empty() ? std::filesystem::path(place.path) : base / place.path;
}

}  // namespace vastrel
