// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/folder_handler.h"

#include <algorithm>
#include <cctype>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/config_file.h"
#include "platform/text.h"

namespace vastrel::platform {

namespace {

namespace fs = std::filesystem;

// Decides whether folders open in a suitable application by reading the desktop's association
// files. placesOf turns the environment into two ordered lists of paths, and hasFolderHandler
// gathers the application ids for this type from them with valueOf and split. It then takes the
// ids in order, and the first one desktopFile finds settles the answer through isWebBrowser. Order
// carries the precedence throughout, so the lists must not be sorted or merged.
constexpr std::string_view kFolderType = "inode/directory";

// Blank parts are dropped and the others trimmed, so "a; ;b;" split at ';' gives "a" and "b".
std::vector<std::string> split(std::string_view text, char separator) {
    std::vector<std::string> parts;
    while (!text.empty()) {
        const size_t end = std::min(text.find(separator), text.size());
        if (const std::string_view part = trimmed(text.substr(0, end)); !part.empty()) parts.emplace_back(part);
        // For the last part end equals the size, and the inner min keeps the removal within the
        // text.
        text.remove_prefix(std::min(end + 1, text.size()));
    }
    return parts;
}

// The value of `key` in the group `group` of a desktop-entry style file, in one pass over its lines.
std::optional<std::string> valueOf(std::string_view text, std::string_view group, std::string_view key) {
    bool inGroup = false;
    while (!text.empty()) {
        const size_t end = std::min(text.find('\n'), text.size());
        const std::string_view line = trimmed(text.substr(0, end));
        text.remove_prefix(std::min(end + 1, text.size()));
        if (line.starts_with('[')) {
            // The whole header must match: "[MIME Cache]" has 12 characters, the 10 of the name
            // plus two brackets. Any other header ends the group.
            inGroup = line.size() == group.size() + 2 && line.substr(1, group.size()) == group && line.back() == ']';
            continue;
        }
        const size_t equals = line.find('=');
        // The first match wins. A key with nothing after '=' yields an empty string, not none.
        if (inGroup && equals != std::string_view::npos && trimmed(line.substr(0, equals)) == key)
            return std::string(trimmed(line.substr(equals + 1)));
    }
    return std::nullopt;
}

std::optional<std::string> fileText(const fs::path& file) {
    ConfigText read = readConfigFile(file);
    if (!read.ok()) return std::nullopt;
    return std::move(read.text);
}

// An absolute folder from the variable `name`, else `fallback`.
fs::path folderOf(const EnvironmentLookup& lookup, const char* name, const fs::path& fallback) {
    const char* value = lookup(name);
    return value != nullptr && value[0] == '/' ? fs::path(value) : fallback;
}

std::vector<fs::path> foldersOf(const EnvironmentLookup& lookup, const char* name, std::string_view fallback) {
    const char* value = lookup(name);
    std::vector<fs::path> folders;
    // The fallback stands in for an unset or empty variable only; one that names just relative
    // folders gives an empty result.
    for (const std::string& f : split(value != nullptr && value[0] != '\0' ? value : fallback, ':'))
        if (f.starts_with('/')) folders.emplace_back(f);
    return folders;
}

struct Places {
    std::vector<fs::path> lists;         // the mimeapps.list files, in order of precedence
    std::vector<fs::path> applications;  // the folders holding desktop files, likewise
};

// Builds both lists from the user's folders first, then the system's. With XDG_CURRENT_DESKTOP set
// to "A:B", each folder contributes a-mimeapps.list, b-mimeapps.list and mimeapps.list, in that
// order.
Places placesOf(const EnvironmentLookup& lookup, const fs::path& home) {
    std::vector<std::string> desktops;
    if (const char* current = lookup("XDG_CURRENT_DESKTOP"))
        for (std::string d : split(current, ':')) {
            // The parameter is unsigned char because tolower is undefined for negative values
            // other than EOF.
            std::transform(d.begin(), d.end(), d.begin(), [](unsigned char c) { return char(std::tolower(c)); });
            desktops.push_back(std::move(d));
        }
    Places p;
    std::vector<fs::path> listFolders{folderOf(lookup, "XDG_CONFIG_HOME", home / ".config")};
    for (fs::path& f : foldersOf(lookup, "XDG_CONFIG_DIRS", "/etc/xdg")) listFolders.push_back(std::move(f));
    p.applications.push_back(folderOf(lookup, "XDG_DATA_HOME", home / ".local/share") / "applications");
    for (const fs::path& f : foldersOf(lookup, "XDG_DATA_DIRS", "/usr/local/share:/usr/share"))
        p.applications.push_back(f / "applications");
    // Applications folders can hold mimeapps.list files too. They are added after the
    // configuration folders, so they rank below them.
    for (const fs::path& f : p.applications) listFolders.push_back(f);
    for (const fs::path& folder : listFolders) {
        for (const std::string& d : desktops) p.lists.push_back(folder / (d + "-mimeapps.list"));
        p.lists.push_back(folder / "mimeapps.list");
    }
    return p;
}

// The text of the installed desktop file `id`, the first found; none when none is, or it is hidden.
std::optional<std::string> desktopFile(const std::string& id, const Places& p) {
    // An id with a slash could lead out of the applications folder, and one starting with a slash
    // would replace that folder in the join.
    if (id.find('/') != std::string::npos || !id.ends_with(".desktop")) return std::nullopt;
    for (const fs::path& folder : p.applications) {
        std::optional<std::string> text = fileText(folder / id);
        if (!text) continue;
        // A hidden entry ends the search instead of moving on, so a user's hidden copy masks a
        // system file with the same id.
        if (valueOf(*text, "Desktop Entry", "Hidden") == "true") return std::nullopt;
        return text;
    }
    return std::nullopt;
}

bool isWebBrowser(const std::string& desktopText) {
    const std::vector<std::string> categories =
        split(valueOf(desktopText, "Desktop Entry", "Categories").value_or(""), ';');
    const std::vector<std::string> types = split(valueOf(desktopText, "Desktop Entry", "MimeType").value_or(""), ';');
    const auto has = [](const std::vector<std::string>& list, std::string_view v) {
        return std::find(list.begin(), list.end(), v) != list.end();
    };
    return has(categories, "WebBrowser") || has(types, "x-scheme-handler/http") || has(types, "x-scheme-handler/https");
}

}  // namespace

bool hasFolderHandler(const EnvironmentLookup& lookup, const fs::path& home) {
    const Places p = placesOf(lookup, home);
    std::vector<std::string> removed, associated;
    std::vector<std::string> defaults;
    // All lists are read before anything is decided, so a removal in any of them applies to
    // associations from every list and cache.
    for (const fs::path& list : p.lists) {
        const std::optional<std::string> text = fileText(list);
        if (!text) continue;
        for (std::string& id : split(valueOf(*text, "Default Applications", kFolderType).value_or(""), ';'))
            defaults.push_back(std::move(id));
        for (std::string& id : split(valueOf(*text, "Added Associations", kFolderType).value_or(""), ';'))
            associated.push_back(std::move(id));
        for (std::string& id : split(valueOf(*text, "Removed Associations", kFolderType).value_or(""), ';'))
            removed.push_back(std::move(id));
    }
    for (const fs::path& folder : p.applications)
        if (const std::optional<std::string> cache = fileText(folder / "mimeinfo.cache"))
            for (std::string& id : split(valueOf(*cache, "MIME Cache", kFolderType).value_or(""), ';'))
                associated.push_back(std::move(id));
    // None means that no id was installed, which lets the caller go on to the next group. The
    // first installed id decides even when it is a browser: for a missing application, a browser
    // and a file manager, the result is false.
    const auto decide = [&](const std::vector<std::string>& ids, bool honourRemoved) -> std::optional<bool> {
        for (const std::string& id : ids) {
            if (honourRemoved && std::find(removed.begin(), removed.end(), id) != removed.end()) continue;
            if (const std::optional<std::string> text = desktopFile(id, p)) return !isWebBrowser(*text);
        }
        return std::nullopt;
    };
    // A default counts even where an association was removed.
    if (const std::optional<bool> chosen = decide(defaults, false)) return *chosen;
    // With no installed candidate at all, the answer is that there is no handler.
    return decide(associated, true).value_or(false);
}

}  // namespace vastrel::platform
