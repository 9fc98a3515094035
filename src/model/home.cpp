// SPDX-License-Identifier: GPL-3.0-or-later
#include "model/home.h"

#include <unistd.h>

#include "platform/file_facts.h"

namespace vastrel {

namespace fs = std::filesystem;

namespace {

std::string_view faultText(platform::OwnedFolderFault fault) {
    switch (fault) {
        case platform::OwnedFolderFault::relative:
            return "is not an absolute path";
        case platform::OwnedFolderFault::missing:
            return "does not exist";
        case platform::OwnedFolderFault::notFolder:
            return "is not a folder";
        case platform::OwnedFolderFault::otherOwner:
            return "is a folder you do not own";
        case platform::OwnedFolderFault::unreachable:
        case platform::OwnedFolderFault::none:
            break;
    }
    return "cannot be reached";
}

// The static is initialised on first use, once even with several threads. Both accessors below
// return references into it, so these stay valid and a later change of HOME has no effect.
const HomeChoice& realChoice() {
    static const HomeChoice choice = chooseHome(platform::environmentHome(), platform::userDatabaseHome(), ::getuid());
    return choice;
}

}  // namespace

HomeChoice chooseHome(const std::optional<std::string>& environment, const std::optional<fs::path>& database,
                      uid_t uid) {
    // Stays empty when HOME is unset or an empty string; the warning text below tells a refused
    // folder from an empty value by this.
    std::optional<platform::OwnedFolder> own;
    if (environment && !environment->empty()) {
        own = platform::ownedFolder(*environment, uid);
        if (own->fault == platform::OwnedFolderFault::none) return {own->real, std::nullopt};
    }
    HomeChoice choice;
    std::error_code ec;
    // With `ec` given, a path that does not resolve sets an error instead of throwing, and the
    // fallback below then replaces the home.
    if (database) choice.home = fs::canonical(*database, ec);
    const bool found = database && !ec;
    // No usable home: a folder that does not exist, so every catalogue path measures and cleans nothing.
    if (!found) choice.home = "/nonexistent";
    // An unset HOME is an ordinary case and gives no warning, even when the database has no usable
    // folder.
    if (!environment) return choice;
    const std::string reason =
        own ? "HOME (" + *environment + ") " + std::string(faultText(own->fault)) : "HOME is set but empty";
    // With HOME set to "tmp" and a database home of /home/u, this reads "HOME (tmp) is not an
    // absolute path; using /home/u instead".
    choice.warning = reason + "; " +
                     (found ? "using " + choice.home.string() + " instead"
                            : "the user database names no home folder either, so nothing is measured");
    return choice;
}

const fs::path& realHomeURL() { return realChoice().home; }

const std::optional<std::string>& homeWarning() { return realChoice().warning; }

}  // namespace vastrel
