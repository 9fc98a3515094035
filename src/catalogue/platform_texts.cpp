#include "catalogue/platform_texts.h"

#include <algorithm>

namespace vastrel {

namespace {

std::string_view inWords(const PlatformText& text, Platform platform) {
    return platform == Platform::macOS ? text.macOS : text.gnuLinux;
}

}  // namespace

// clang-format off
const std::vector<PlatformText>& windowTexts() {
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
    return texts;
}

const std::vector<PlatformText>& linuxDetails() {
    static const std::vector<PlatformText> texts{
        {"swiftpm", "", "Cloned package repositories and manifests cached by SwiftPM in ~/.cache/org.swift.swiftpm. "
                        "Re-fetched on resolve."},
        {"gradle", "", "Dependency and build caches in ~/.gradle: caches, daemons and downloaded Gradle versions. "
                       "Re-downloaded on next build."},
        {"android", "", "AVD virtual devices in ~/.android/avd and the system images in ~/Android/Sdk they boot "
                        "from. Re-create them in Android Studio's Device Manager."},
        {"dotcache", "", "The shared cache folder (~/.cache) used by tools and desktop apps: thumbnails, fonts, "
                         "Puppeteer, Hugging Face, uv and friends. Excludes the caches listed separately."},
        {"npm", "", "Package manager download caches: npm's and npx's in ~/.npm, the pnpm store in "
                    "~/.local/share/pnpm and Yarn's cache in ~/.cache/yarn. Safe \u2014 every install re-fetches what "
                    "it needs."},
        {"buildfolders", "", "node_modules, .venv, __pycache__, .next, .build and Gradle/Cargo build output inside "
                             "your project folders (Documents, Desktop, src, projects, code, git, repos, workspace). "
                             "Reinstall or rebuild to get them back."},
        {"brew", "", "Bottle and formula downloads kept by Homebrew on Linux in ~/.cache/Homebrew."},
        {"pip", "", "Python's wheel and HTTP cache in ~/.cache/pip. Re-downloaded on the next install."},
        {"browsers", "", "Cached pages, images and scripts kept by Chrome, Chromium, Brave, Edge, Firefox, Opera "
                         "and Vivaldi, Flatpak and Snap ones included. Sites reload fresh; logins and bookmarks "
                         "stay. Best with browsers closed."},
        {"electron", "", "Cache, Code Cache and GPU cache folders in ~/.config kept by apps like Slack, Discord, "
                         "VS Code and Cursor, Flatpak ones included."},
        {"installers", "", "Packages, disk images, archives and app installers (.deb .rpm .AppImage .run "
                           ".flatpakref .snap .iso .zip .apk .dmg .pkg) sitting in Downloads."},
        {"trash", "", "Empties your Trash (~/.local/share/Trash). The Trash itself stays."},
        {"externaltrash", "", "Items you trashed on USB drives and external disks. They stay in the drive's own "
                              "Trash folder until it is emptied from that drive."},
        {"darwintemp", "", "Your own files older than a day in the temporary folder ($TMPDIR when it is one, "
                           "else /tmp). Anything touched today, everything other users own and every socket are "
                           "left alone."},
        {"syscaches", "", "Packages apt downloaded to /var/cache/apt/archives, kept after they were installed. "
                          "Owned by the system, so it asks for your password once."},
        {"syslogs", "", "Rotated and compressed system logs in /var/log (syslog.1, kern.log.2.gz and the like). "
                        "Live logs and the systemd journal are kept. Needs your password."},
    };
    return texts;
}
// clang-format on

std::string_view windowText(std::string_view key, Platform platform) {
    const auto& texts = windowTexts();
    const auto found = std::find_if(texts.begin(), texts.end(), [key](const auto& t) { return t.key == key; });
    return found == texts.end() ? std::string_view() : inWords(*found, platform);
}

std::vector<CleanCategory> inPlatformWords(std::vector<CleanCategory> categories, Platform platform) {
    if (platform == Platform::macOS) return categories;
    for (CleanCategory& c : categories) {
        const auto& details = linuxDetails();
        const auto found =
            std::find_if(details.begin(), details.end(), [&c](const PlatformText& t) { return t.key == c.id; });
        if (found != details.end()) c.detail = std::string(found->gnuLinux);
        // Xcode is no group here: what of it exists (SwiftPM) is one developer tool among the others.
        if (c.group == CategoryGroup::xcode) c.group = CategoryGroup::devTools;
    }
    return categories;
}

}  // namespace vastrel
