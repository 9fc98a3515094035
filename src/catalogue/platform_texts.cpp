// SPDX-License-Identifier: GPL-3.0-or-later
#include "catalogue/platform_texts.h"

#include <algorithm>

namespace vastrel {

namespace {

// Anything other than macOS gets the GNU/Linux wording, so a new `Platform` value would silently
// fall back to it.
std::string_view inWords(const PlatformText& text, Platform platform) {
    return platform == Platform::macOS ? text.macOS : text.gnuLinux;
}

}  // namespace

// clang-format off
const std::vector<PlatformText>& windowTexts() {
    // Each row is key, macOS wording, GNU/Linux wording. All three are string views, so swapped
    // columns still compile. Adjacent literals are joined without a separator, so a piece that
    // continues on the next line must end with its own space. The views point at string literals
    // and stay valid for the whole run, even in a copied row.
    static const std::vector<PlatformText> texts{
        {"scanning", "Scanning your Mac\u2026", "Scanning your computer\u2026"},
        {"alreadyClean", "Your Mac is already clean", "Your computer is already clean"},
        {"normalPromise",
         "Only caches and build products that macOS, Xcode and your package managers rebuild on their own. Nothing "
         "you made by hand.",
         "Only caches and build products that your system, browsers and package managers rebuild on their own. "
         "Nothing you made by hand."},
        {"normalFootnote",
         "Archives, simulator data and anything marked CAUTION are never touched in Normal mode. Switch to Advanced "
         "to pick them yourself.",
         "Project build folders, installers and anything marked CAUTION are never touched in Normal mode. Switch to "
         "Advanced to pick them yourself."},
        {"browserPanel",
         "Empties Safari, Chrome, Brave, Edge, Arc, Firefox, Opera and Vivaldi caches. Logins and bookmarks are "
         "untouched.",
         "Empties Chrome, Chromium, Brave, Edge, Firefox, Opera and Vivaldi caches, Flatpak and Snap ones too. "
         "Logins and bookmarks are untouched."},
        {"accessWhy",
         "macOS keeps apps out of your files until you say so. Grant Vastrel access to your home folder once and it "
         "can find and remove junk in Xcode, developer tools and system caches.",
         "The Flatpak sandbox keeps Vastrel Studio out of your files until you say so. Grant it your home folder "
         "once and it can find and remove junk in developer tools, browsers and caches."},
        {"accessRevoke",
         "Nothing is deleted until you press Free Up. You can revoke access any time in System Settings \u203a "
         "Privacy & Security \u203a Files and Folders.",
         "Nothing is deleted until you press Free Up. From a terminal, \u201cflatpak override --user "
         "--filesystem=home org.vastrel.Studio\u201d grants the same, and --nofilesystem=home revokes it."},
        {"accessPanelTitle", "Allow Vastrel to clean your Mac", "Allow Vastrel to clean your home folder"},
        {"accessPanelMessage",
         "Your home folder is already selected. Click \u201cGrant Access\u201d so Vastrel can find and remove junk "
         "inside it. macOS may then ask about a few folders \u2014 once.",
         "Your home folder is already selected. Click \u201cGrant Access\u201d so Vastrel can find and remove junk "
         "inside it."},
    };
    // The table is built on the first call and lives until the program ends, so callers may hold
    // on to the reference.
    return texts;
}
// clang-format on

std::string_view windowText(std::string_view key, Platform platform) {
    const auto& texts = windowTexts();
    // The match is exact and case-sensitive, and the first row wins: a second row with the same
    // key would never be shown.
    const auto found = std::find_if(texts.begin(), texts.end(), [key](const auto& t) { return t.key == key; });
    // The end check must come before the dereference. On GNU/Linux "alreadyClean" stops at the
    // second row and gives "Your computer is already clean", while "AlreadyClean" runs to the end.
    // The view returned then has a null `data()`, so test it with `empty()` before handing it to
    // anything that expects a C string.
    return found == texts.end() ? std::string_view() : inWords(*found, platform);
}

}  // namespace vastrel
