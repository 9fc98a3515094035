// SPDX-License-Identifier: GPL-3.0-or-later
// Whether revealing may fall back to the desktop's handler for folders: only where that handler is
// made for folders, never a web browser that would show file:// as a page.
#include "platform/folder_handler.h"

#include <gtest/gtest.h>

#include <map>
#include <string>

#include "support/fixture.h"

namespace vastrel::platform {
namespace {

const std::string kFileManager =
    "[Desktop Entry]\nName=Files\nMimeType=inode/directory;\nCategories=System;FileManager;\n";
// Names no inode/directory among its types, so having it installed must not count as a handler for
// folders.
const std::string kBrowser =
    "[Desktop Entry]\nName=Firefox\nMimeType=text/html;x-scheme-handler/http;x-scheme-handler/https;\n"
    "Categories=Network;WebBrowser;\n";
// Claims inode/directory just as a file manager does, but its category is WebBrowser. The cases
// that use it show that the MIME type alone is not enough.
const std::string kBrowserOwningFolders =
    "[Desktop Entry]\nName=Browser\nMimeType=inode/directory;text/html;\nCategories=Network;WebBrowser;\n";

// One installation to search. A value in environment that starts with @ is meant relative to the
// fixture's root, whose path is not known until the case runs.
struct Case {
    const char* name;
    std::map<std::string, std::string> files;  // below the fixture: "home/…" the home, "usr/…" the system
    std::map<std::string, std::string> environment;
    bool expected;
};

TEST(FolderHandler, OnlyAnApplicationForFoldersCounts) {
    const std::string apps = "usr/share/applications/";
    // Together the cases fix the order of the search. A default in mimeapps.list goes before
    // mimeinfo.cache, and the desktop's own xfce-mimeapps.list before the general list. An entry
    // without a desktop file is passed over: from gone.desktop;thunar.desktop; the answer comes
    // from thunar. A browser set as default gives false although the cache also names pcmanfm. A
    // removed association or Hidden=true takes a handler out.
    const std::vector<Case> cases{
        {"nothing installed, as on a bare i3 or sway", {}, {}, false},
        {"a browser installed, associated with no folder", {{apps + "firefox.desktop", kBrowser}}, {}, false},
        {"a file manager in the system's cache",
         {{apps + "org.gnome.Nautilus.desktop", kFileManager},
          {apps + "mimeinfo.cache", "[MIME Cache]\ninode/directory=org.gnome.Nautilus.desktop;\n"}},
         {},
         true},
        {"a browser as the only handler",
         {{apps + "browser.desktop", kBrowserOwningFolders},
          {apps + "mimeinfo.cache", "[MIME Cache]\ninode/directory=browser.desktop;\n"}},
         {},
         false},
        {"the user's default: the browser, though a file manager is there",
         {{apps + "browser.desktop", kBrowserOwningFolders},
          {apps + "pcmanfm.desktop", kFileManager},
          {apps + "mimeinfo.cache", "[MIME Cache]\ninode/directory=pcmanfm.desktop;browser.desktop;\n"},
          {"home/.config/mimeapps.list", "[Default Applications]\ninode/directory=browser.desktop\n"}},
         {},
         false},
        {"the user's default: a file manager",
         {{apps + "browser.desktop", kBrowserOwningFolders},
          {apps + "thunar.desktop", kFileManager},
          {apps + "mimeinfo.cache", "[MIME Cache]\ninode/directory=browser.desktop;\n"},
          {"home/.config/mimeapps.list",
           "[Added Associations]\ntext/plain=thunar.desktop\n\n[Default Applications]\n"
           "inode/directory=gone.desktop;thunar.desktop;\n"}},
         {},
         true},
        {"the desktop's own list comes first",
         {{apps + "browser.desktop", kBrowserOwningFolders},
          {apps + "thunar.desktop", kFileManager},
          {"home/.config/mimeapps.list", "[Default Applications]\ninode/directory=browser.desktop\n"},
          {"home/.config/xfce-mimeapps.list", "[Default Applications]\ninode/directory=thunar.desktop\n"}},
         {{"XDG_CURRENT_DESKTOP", "XFCE"}},
         true},
        {"an association the user removed",
         {{apps + "nemo.desktop", kFileManager},
          {apps + "mimeinfo.cache", "[MIME Cache]\ninode/directory=nemo.desktop;\n"},
          {"home/.local/share/applications/mimeapps.list", "[Removed Associations]\ninode/directory=nemo.desktop;\n"}},
         {},
         false},
        {"a hidden desktop file",
         {{apps + "nemo.desktop", kFileManager + "Hidden=true\n"},
          {apps + "mimeinfo.cache", "[MIME Cache]\ninode/directory=nemo.desktop;\n"}},
         {},
         false},
        {"the type named in another group only",
         {{apps + "nemo.desktop", kFileManager}, {apps + "mimeinfo.cache", "[Other]\ninode/directory=nemo.desktop;\n"}},
         {},
         false},
        {"a user's own desktop file, found through XDG_DATA_HOME",
         {{"home/data/applications/dolphin.desktop", kFileManager},
          {"home/data/applications/mimeinfo.cache", "[MIME Cache]\ninode/directory=dolphin.desktop\n"}},
         {{"XDG_DATA_HOME", "@/home/data"}},
         true},
    };
    for (const Case& c : cases) {
        // A fresh root for each case, so that no desktop file or list of an earlier one is left to
        // be found.
        test::TempDir root;
        for (const auto& [path, text] : c.files) {
            // Called first for the folders above the file, which fopen would not create. Opening
            // with "w" then empties the file before the text goes in.
            test::writeFile(root / path);
            std::FILE* f = std::fopen((root / path).c_str(), "w");
            std::fputs(text.c_str(), f);
            std::fclose(f);
        }
        // A copy, because the case is const and the values are completed and rewritten below.
        std::map<std::string, std::string> environment = c.environment;
        // try_emplace keeps a value that the case has set itself. Without these two, the XDG
        // defaults /usr/share and /etc/xdg would apply and the result would depend on what the
        // machine has installed.
        environment.try_emplace("XDG_DATA_DIRS", (root / "usr/share").string());
        environment.try_emplace("XDG_CONFIG_DIRS", (root / "etc/xdg").string());
        // Replaces the @ by the root's path, so @/home/data becomes the home/data folder inside
        // this fixture.
        for (auto& [name, value] : environment)
            if (value.starts_with('@')) value = root.path().string() + value.substr(1);
        // Takes the place of getenv, with null for a variable that is not set. The pointer belongs
        // to the map, which is no longer changed and outlives the call below.
        const auto lookup = [&](const char* name) -> const char* {
            const auto found = environment.find(name);
            return found == environment.end() ? nullptr : found->second.c_str();
        };
        EXPECT_EQ(hasFolderHandler(lookup, root / "home"), c.expected) << c.name;
    }
}

}  // namespace
}  // namespace vastrel::platform
