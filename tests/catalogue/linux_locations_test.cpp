// SPDX-License-Identifier: GPL-3.0-or-later
#include "catalogue/linux_locations.h"

#include <gtest/gtest.h>

#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <fstream>
#include <string_view>
#include <map>

#include "catalogue/catalogue.h"
#include "engine/delete.h"
#include "engine/finders.h"
#include "engine/measure.h"
#include "platform/base_folders.h"
#include "support/fixture.h"

namespace vastrel {
namespace {

using test::TempDir;

TEST(BaseFolders, OnlyAbsoluteFoldersStrictlyInsideTheHomeAreTaken) {
    const struct {
        const char* value;  // XDG_CACHE_HOME
        const char* cache;  // what is chosen, relative to /home/u
    } cases[] = {
        {nullptr, ".cache"},
        {"/home/u/.local/cache", ".local/cache"},
        {"/home/u/.local/cache/", ".local/cache"},
        {"/home/u//c/./d/../e", "c/e"},
        {"relative/cache", ".cache"},
        {"", ".cache"},
        {"/var/cache", ".cache"},
        {"/home/u", ".cache"},
        {"/home/u/", ".cache"},
        {"/home/u/../v/.cache", ".cache"},
        {"/home/user2/.cache", ".cache"},
    };
    for (const auto& c : cases) {
        const auto lookup = [&](const char* name) { return std::string_view(name) == "XDG_CACHE_HOME" ? c.value : nullptr; };
        const platform::BaseFolders folders = platform::baseFolders("/home/u", lookup);
        EXPECT_EQ(folders.cache, fs::path(c.cache)) << (c.value ? c.value : "(unset)");
        EXPECT_EQ(folders.config, fs::path(".config"));
        EXPECT_EQ(folders.data, fs::path(".local/share"));
    }
}

// A base folder is emptied by some category, so one that would take in the user's own files, or
// another base folder, is ignored like a value outside the home; spellings are compared normalised.
TEST(BaseFolders, ValuesOverTheUsersOwnFoldersOrEachOtherAreIgnored) {
    TempDir dir;
    const fs::path home = dir / "u";
    test::makeFolder(home / ".config");
    {
        std::ofstream dirs(home / ".config/user-dirs.dirs");
        dirs << "# written by xdg-user-dirs-update\n"
             << "XDG_DOCUMENTS_DIR=\"$HOME/Dokumente\"\n"
             << "XDG_MUSIC_DIR=\"" << (home / "Media/Musik").string() << "\"\n"
             << "XDG_PUBLICSHARE_DIR=\"$HOME/\"\n";
    }
    const std::string h = home.string();
    const struct {
        const char* name;
        std::map<std::string, std::string> env;
        const char* cache;
        const char* config;
        const char* data;
    } cases[] = {
        {"unset", {}, ".cache", ".config", ".local/share"},
        {"acceptable values", {{"XDG_CACHE_HOME", h + "/.local/cache"}, {"XDG_CONFIG_HOME", h + "/cfg"},
                               {"XDG_DATA_HOME", h + "/.local/data"}}, ".local/cache", "cfg", ".local/data"},
        {"the home itself", {{"XDG_CONFIG_HOME", h}, {"XDG_CACHE_HOME", h + "/"}}, ".cache", ".config", ".local/share"},
        {"a default user folder", {{"XDG_CONFIG_HOME", h + "/Documents"}}, ".cache", ".config", ".local/share"},
        {"doubled and trailing slashes", {{"XDG_CONFIG_HOME", h + "//Documents/"}}, ".cache", ".config", ".local/share"},
        {"a climb back down", {{"XDG_CONFIG_HOME", h + "/x/../Documents"}}, ".cache", ".config", ".local/share"},
        {"a folder holding user folders", {{"XDG_DATA_HOME", h + "/Media"}}, ".cache", ".config", ".local/share"},
        {"inside a user folder", {{"XDG_CACHE_HOME", h + "/Downloads/cache"}}, ".cache", ".config", ".local/share"},
        {"a folder user-dirs.dirs names", {{"XDG_CACHE_HOME", h + "/Dokumente"}, {"XDG_DATA_HOME", h + "/Media/Musik"}},
         ".cache", ".config", ".local/share"},
        {"cache equal to config's default", {{"XDG_CACHE_HOME", h + "/.config"}}, ".cache", ".config", ".local/share"},
        {"cache equal to config's value", {{"XDG_CACHE_HOME", h + "/cfg"}, {"XDG_CONFIG_HOME", h + "/cfg"}},
         ".cache", ".config", ".local/share"},
        {"a folder holding data's default", {{"XDG_CACHE_HOME", h + "/.local"}}, ".cache", ".config", ".local/share"},
        {"config inside cache's default", {{"XDG_CONFIG_HOME", h + "/.cache/cfg"}}, ".cache", ".config", ".local/share"},
    };
    for (const auto& c : cases) {
        const auto lookup = [&](const char* name) -> const char* {
            const auto it = c.env.find(name);
            return it == c.env.end() ? nullptr : it->second.c_str();
        };
        const platform::BaseFolders folders = platform::baseFolders(home, lookup);
        EXPECT_EQ(folders.cache, fs::path(c.cache)) << c.name;
        EXPECT_EQ(folders.config, fs::path(c.config)) << c.name;
        EXPECT_EQ(folders.data, fs::path(c.data)) << c.name;
    }
}

// A pipe nobody writes to where a setting is read (user-dirs.dirs, Go's env file) is passed over at
// once: the folders are the defaults, and nothing waits. A child with an alarm turns a hang into a failure.
TEST(BaseFolders, APipeWhereASettingIsReadStallsNothing) {
    TempDir dir;
    const fs::path home = dir / "u";
    for (const char* file : {".config/user-dirs.dirs", "cfg/user-dirs.dirs", "cfg/go/env", "goenv"}) {
        fs::create_directories((home / file).parent_path());
        ASSERT_EQ(::mkfifo((home / file).c_str(), 0600), 0) << file;
    }
    const std::string cfg = (home / "cfg").string(), goenv = (home / "goenv").string();
    for (const char* go : {"", "goenv"}) {
        const std::string folders = test::runInChild([&] {
            ::alarm(10);
            const platform::BaseFolders b = platform::baseFolders(home, [&](const char* name) -> const char* {
                if (std::string_view(name) == "XDG_CONFIG_HOME") return cfg.c_str();
                if (std::string_view(name) == "GOENV" && *go) return goenv.c_str();
                return nullptr;
            });
            return b.cache.string() + " " + b.config.string() + " " + b.goModules.string() + " " +
                   std::to_string(platform::userFolders(home, [](const char*) -> const char* { return nullptr; }).size());
        });
        EXPECT_EQ(folders, ".cache cfg go/pkg/mod 8") << go;
    }
}

// The two attacks: the user's documents as the config folder, the config folder as the cache folder.
// Cleaning what those categories hold leaves both alone, by content.
TEST(BaseFolders, CleaningNeverReachesTheFilesARefusedValueNames) {
    const struct {
        const char* variable;
        const char* value;  // relative to the home
        std::vector<std::string> tree;
        std::vector<const char*> ids;
        const char* untouched;
    } cases[] = {
        {"XDG_CONFIG_HOME", "Documents", {"f Documents/thesis/Cache/chapter1.tex 3000", "f Documents/notes.txt 10"},
         {"electron", "browsers"}, "Documents"},
        {"XDG_CACHE_HOME", ".config", {"f .config/pip/pip.conf 100", "f .config/Homebrew/x 100"}, {"pip", "brew"},
         ".config"},
    };
    for (const auto& c : cases) {
        TempDir dir;
        const fs::path home = dir / "home";
        test::buildTree(home, c.tree);
        const auto before = test::snapshot(home / c.untouched);
        const std::string value = (home / c.value).string();
        const auto lookup = [&](const char* name) { return std::string_view(name) == c.variable ? value.c_str() : nullptr; };
        const auto list = homeCatalogue(home, (dir / "no-simctl").string(), platform::baseFolders(home, lookup));
        for (const CleanCategory& category : list)
            for (const char* id : c.ids)
                if (category.id == id) {
                    EXPECT_EQ(Scanner::measureCategory(category).items, 0) << c.variable << " " << id;
                    Scanner::cleanKind(category.kind);
                }
        EXPECT_EQ(test::snapshot(home / c.untouched), before) << c.variable;
    }
}

std::map<std::string, Measurement> measured(const std::vector<CleanCategory>& list) {
    std::map<std::string, Measurement> m;
    for (const CleanCategory& c : list) m[c.id] = Scanner::measureCategory(c);
    return m;
}

// Moved base folders move every Linux location with them, and the tool caches folder still leaves
// alone whatever another record owns inside it, wherever the base folders are.
TEST(LinuxLocations, FollowTheBaseFoldersAndNeverCountAFileTwice) {
    TempDir home;
    test::buildTree(home.path(), {"f .cache/tool/blob 1000", "f .cache/xdg/pip/wheel 1000",
                                  "f .cache/xdg/google-chrome/Default/Cache/data 1000",
                                  "f .cache/xdg/other/x 1000", "f .cache/pip/old 1000",
                                  "f conf/Slack/Cache/c 1000", "f conf/Slack/Cookies 1000",
                                  "f conf/google-chrome/Default/GPUCache/g 1000", "f conf/google-chrome/Cache/n 1000",
                                  "f share/Trash/files/t 1000", "f share/Trash/info/t.trashinfo 1000",
                                  "f .local/share/Trash/files/old 1000"});
    const platform::BaseFolders bases{".cache/xdg", "conf", "share"};
    const auto items = measured(homeCatalogue(home.path(), (home / "no-simctl").string(), bases));
    EXPECT_EQ(items.at("pip").items, 1);       // the moved cache folder's
    EXPECT_EQ(items.at("browsers").items, 2);  // Default's Cache and GPUCache
    EXPECT_EQ(items.at("electron").items, 1);  // Slack's Cache; Chrome's folder is no application
    EXPECT_EQ(items.at("trash").items, 2);
    // What .cache holds besides pip's and Chrome's: the tool, the moved folder's other, and the old pip
    // folder, which no record owns any more.
    EXPECT_EQ(items.at("dotcache").items, 3);
}

// What a clean of each category would remove in small layouts: links on the way to a Linux place
// are never passed, a single-profile browser is its own profile, a Flatpak application's caches
// count, and a trashed item that must stay keeps its description.
TEST(LinuxLocations, TargetsInSmallLayouts) {
    const struct {
        const char* name;
        std::vector<std::string> tree;  // "l" lines are relative to the home's parent "outside"
        const char* id;
        std::vector<std::string> targets;
    } cases[] = {
        {"cache folder is a link", {"f ../outside/pip/http/x 10", "l ../outside .cache"}, "pip", {}},
        {"SDK folder is a link",
         {"f ../outside/sdk/system-images/a/img 10", "l ../../outside/sdk Android/Sdk"}, "android", {}},
        {"data folder through a link", {"f ../outside/pnpm/store/v3/x 10", "l ../../outside .local/share"}, "npm", {}},
        {"Opera keeps one profile",
         {"f .config/opera/GPUCache/d 10", "f .config/opera/Cookies 10", "f .cache/opera/Cache/Cache_Data/f 10"},
         "browsers",
         {".config/opera/GPUCache/d", ".cache/opera/Cache/Cache_Data"}},
        {"Flatpak VS Code",
         {"f .var/app/com.visualstudio.code/config/Code/Cache/c 10",
          "f .var/app/com.visualstudio.code/config/Code/User/settings.json 10"},
         "electron",
         {".var/app/com.visualstudio.code/config/Code/Cache/c"}},
        {"a protected item stays with its description",
         {"d .local/share/Trash/files/Music", "f .local/share/Trash/info/Music.trashinfo 10",
          "f .local/share/Trash/files/a.txt 10", "f .local/share/Trash/info/a.txt.trashinfo 10",
          "f .local/share/Trash/info/gone.txt.trashinfo 10"},
         "trash",
         {".local/share/Trash/files/a.txt", ".local/share/Trash/info/a.txt.trashinfo",
          ".local/share/Trash/info/gone.txt.trashinfo"}},
    };
    for (const auto& c : cases) {
        TempDir dir;
        const fs::path home = dir / "home";
        test::makeFolder(home);
        test::buildTree(home, c.tree);
        const CleanCategory& category = [&]() -> CleanCategory {
            for (CleanCategory& k : homeCatalogue(home, (dir / "no-simctl").string(), platform::BaseFolders{}))
                if (k.id == c.id) return k;
            throw std::runtime_error("no category");
        }();
        std::vector<std::string> targets = test::relativePaths(home, *Scanner::cleanTargets(category.kind));
        std::sort(targets.begin(), targets.end());
        std::vector<std::string> expected = c.targets;
        std::sort(expected.begin(), expected.end());
        EXPECT_EQ(targets, expected) << c.name;
        EXPECT_EQ(Scanner::measureCategory(category).items, std::int64_t(c.targets.size())) << c.name;
    }
}

// The application's own cache folder (Qt's QML and pipeline caches) is no junk: the tool caches
// category neither measures, previews nor removes it, wherever the cache folder is, while its
// neighbours, other applications' Qt caches and Qt's shared shader cache among them, still go.
TEST(LinuxLocations, TheApplicationsOwnCacheFolderIsNeverOffered) {
    const struct {
        platform::BaseFolders bases;
        std::string cache;  // the cache folder, relative to the home
    } cases[] = {{{}, ".cache"}, {{".cache/xdg", ".config", ".local/share"}, ".cache/xdg"}};
    for (const auto& c : cases) {
        TempDir home;
        const std::string own = c.cache + "/Vastrel/Vastrel+Studio";
        test::buildTree(
            home.path(),
            {"f " + own + "/qmlcache/17acbe.qmlc 3000000", "f " + own + "/_qt_QGfxShaderBuilder_6.4.2/d475.qsb 2000000",
             "f " + c.cache + "/Vastrel/another-app/x 100", "f " + c.cache + "/KDE/okular/qmlcache/1.qmlc 100",
             "f " + c.cache + "/qtshadercache-x86_64-little_endian-lp64/ab 100", "f " + c.cache + "/tool/blob 100"});
        const fs::path ownFolder = home / (c.cache + "/Vastrel/Vastrel Studio");
        const auto before = test::snapshot(ownFolder);
        CleanCategory dotcache;
        for (CleanCategory& k : homeCatalogue(home.path(), (home / "no-simctl").string(), c.bases))
            if (k.id == "dotcache") dotcache = k;
        std::vector<std::string> targets = test::relativePaths(home.path(), *Scanner::cleanTargets(dotcache.kind));
        std::sort(targets.begin(), targets.end());
        EXPECT_EQ(targets,
                  (std::vector<std::string>{c.cache + "/KDE", c.cache + "/Vastrel/another-app",
                                            c.cache + "/qtshadercache-x86_64-little_endian-lp64", c.cache + "/tool"}))
            << c.cache;
        const Measurement m = Scanner::measureCategory(dotcache);
        EXPECT_EQ(m.items, 4) << c.cache;
        EXPECT_LT(m.bytes, 1000000) << "the own folder's 5 MB are not counted: " << c.cache;
        Scanner::cleanKind(dotcache.kind);
        EXPECT_EQ(test::snapshot(ownFolder), before) << c.cache;
        EXPECT_EQ(before.size(), 4u);
        for (const char* gone : {"/KDE/okular", "/Vastrel/another-app", "/tool/blob"})
            EXPECT_FALSE(fs::exists(home / (c.cache + gone))) << c.cache << gone;
    }
}

// A projects root inside another, or named twice, is searched once: each build folder is found once.
TEST(LinuxLocations, ProjectRootsReachedTwiceAreSearchedOnce) {
    TempDir home;
    test::buildTree(home.path(), {"d src/app/node_modules", "d src/app/lib/.venv", "d Projects/p/node_modules",
                                  "d code/x/node_modules"});
    Scanner::MoreLocations more;
    more.folders = {"src/app", "src", "Projects", "code", "src/app/lib"};
    std::vector<std::string> found = test::relativePaths(home.path(), Scanner::projectBuildFolders(home.path(), more));
    std::sort(found.begin(), found.end());
    EXPECT_EQ(found, (std::vector<std::string>{"Projects/p/node_modules", "code/x/node_modules", "src/app/lib/.venv",
                                               "src/app/node_modules"}));
}

TEST(LinuxLocations, InstallerExtensionsAreComparedLowerCased) {
    TempDir home;
    test::buildTree(home.path(), {"f Downloads/a.DEB 10", "f Downloads/b.AppImage 10", "f Downloads/c.run 10",
                                  "f Downloads/d.txt 10", "d Downloads/e.deb", "f Downloads/.deb 10"});
    const auto list = homeCatalogue(home.path(), (home / "no-simctl").string(), platform::BaseFolders{});
    EXPECT_EQ(measured(list).at("installers").items, 3);
}

}  // namespace
}  // namespace vastrel
