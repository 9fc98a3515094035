// SPDX-License-Identifier: GPL-3.0-or-later
#include "engine/finders.h"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <algorithm>
#include <sstream>

#include "catalogue/catalogue.h"
#include "model/home.h"
#include "support/fixture.h"

namespace vastrel {
namespace {

using test::TempDir;
using FindFn = std::vector<fs::path> (*)(const fs::path&);

constexpr FindFn projects = Scanner::projectBuildFolders;
constexpr FindFn browsers = Scanner::browserCacheEntries;
constexpr FindFn electron = Scanner::electronCacheEntries;
constexpr FindFn installers = Scanner::installersInDownloads;

// "+" stands for a space, as in the tree lines.
std::string spaced(std::string s) {
    std::replace(s.begin(), s.end(), '+', ' ');
    return s;
}

// The listing order is the file system's, so only the order of the groups is fixed: each group's
// entries come together, in any order among themselves.
void expectGroups(std::vector<std::string> found, const std::vector<std::vector<std::string>>& groups) {
    std::vector<std::string> expected;
    std::vector<size_t> ends;
    for (const auto& group : groups) {
        for (const std::string& p : group) expected.push_back(spaced(p));
        std::sort(expected.end() - group.size(), expected.end());
        ends.push_back(expected.size());
    }
    if (found.size() == expected.size()) {
        size_t begin = 0;
        for (size_t end : ends) {
            std::sort(found.begin() + begin, found.begin() + end);
            begin = end;
        }
    }
    EXPECT_EQ(found, expected);
}

struct Case {
    const char* name;
    FindFn finder;
    std::vector<std::string> tree;
    std::vector<std::vector<std::string>> found;
    std::vector<std::string> never;  // tempting entries the tree plants, which must stay out
};

void PrintTo(const Case& c, std::ostream* os) { *os << c.name; }

class Finder : public ::testing::TestWithParam<Case> {};

TEST_P(Finder, FindsWhatTheTreeHoldsInDiscoveryOrder) {
    const Case& c = GetParam();
    TempDir home;
    test::buildTree(home.path(), c.tree);
    const std::vector<std::string> found = test::relativePaths(home.path(), c.finder(home.path()));
    expectGroups(found, c.found);
    for (const std::string& p : c.never) {
        std::error_code ec;
        EXPECT_TRUE(fs::exists(fs::symlink_status(home / spaced(p), ec))) << "fixture lacks " << p;
        EXPECT_EQ(std::count(found.begin(), found.end(), spaced(p)), 0) << p;
    }
}

const auto caseName = [](const auto& info) { return std::string(info.param.name); };

// clang-format off
INSTANTIATE_TEST_SUITE_P(Projects, Finder, ::testing::Values(
    Case{"NodeModulesIsNotEnteredEvenWithBinLinks", projects,
         {"f Projects/app/package.json 10", "f Projects/app/node_modules/pkg/index.js 10",
          "d Projects/app/node_modules/pkg/node_modules/dep", "l ../pkg/index.js Projects/app/node_modules/.bin/pkg",
          "l ../pkg Projects/app/node_modules/.bin/pkgdir"},
         {{"Projects/app/node_modules"}},
         {"Projects/app/node_modules/pkg/node_modules", "Projects/app/node_modules/.bin/pkgdir"}},
    Case{"SixLevelsBelowARootAtMost", projects,
         {"d Projects/a/b/c/d/e/node_modules", "d Projects/a/b/c/d/e/f/node_modules",
          "d Documents/1/2/3/4/5/.venv", "d Documents/1/2/3/4/5/6/venv"},
         {{"Documents/1/2/3/4/5/.venv"}, {"Projects/a/b/c/d/e/node_modules"}},
         {"Projects/a/b/c/d/e/f/node_modules", "Documents/1/2/3/4/5/6/venv"}},
    Case{"BuildBesideEachMarker", projects,
         {"f Code/g1/build.gradle 10", "d Code/g1/build/out", "f Code/g2/build.gradle.kts 10", "d Code/g2/build",
          "f Code/g3/gradlew 10", "d Code/g3/build", "f Code/g4/settings.gradle 10", "d Code/g4/build",
          "f Code/g5/settings.gradle.kts 10", "d Code/g5/build", "f Code/g6/CMakeLists.txt 10", "d Code/g6/build"},
         {{"Code/g1/build", "Code/g2/build", "Code/g3/build", "Code/g4/build", "Code/g5/build", "Code/g6/build"}},
         {}},
    Case{"BuildWithoutMarkerIsSearchedInside", projects,
         {"f Code/game/README.md 10", "f Code/game/src/CMakeLists.txt 10", "d Code/game/build/sub/node_modules",
          "f Code/game/Makefile 10"},
         {{"Code/game/build/sub/node_modules"}},
         {"Code/game/build"}},
    Case{"CargoMarksTargetAndNothingElse", projects,
         {"f dev/tool/Cargo.toml 10", "d dev/tool/target/debug", "f dev/cmake/CMakeLists.txt 10",
          "d dev/cmake/target/x", "f dev/rust/Cargo.toml 10", "d dev/rust/build/y",
          "d dev/plain/target/node_modules"},
         {{"dev/tool/target", "dev/plain/target/node_modules"}},
         {"dev/cmake/target", "dev/rust/build", "dev/plain/target"}},
    Case{"HiddenAndLibraryFoldersAreNotEntered", projects,
         {"d Documents/.hidden/node_modules", "d Documents/Library/x/node_modules", "d Documents/.venv/lib",
          "d Documents/library/x/node_modules"},
         {{"Documents/.venv", "Documents/library/x/node_modules"}},
         {"Documents/.hidden/node_modules", "Documents/Library/x/node_modules"}},
    Case{"EveryBuildFolderNameExactly", projects,
         {"d Projects/p/node_modules", "d Projects/p/Pods", "d Projects/p/.build", "d Projects/p/.venv",
          "d Projects/p/venv", "d Projects/p/__pycache__", "d Projects/p/.next", "d Projects/p/.gradle",
          "d Projects/p/.dart_tool", "d Projects/p/Node_Modules", "d Projects/p/pods", "d Projects/p/.Venv"},
         {{"Projects/p/node_modules", "Projects/p/Pods", "Projects/p/.build", "Projects/p/.venv", "Projects/p/venv",
           "Projects/p/__pycache__", "Projects/p/.next", "Projects/p/.gradle", "Projects/p/.dart_tool"}},
         {"Projects/p/Node_Modules", "Projects/p/pods", "Projects/p/.Venv"}},
    // macOS never looks inside a bundle; Linux has none, so a folder named App.app is searched like any other.
    Case{"AppBundleIsAnOrdinaryFolderOnLinux", projects,
         {"d Documents/App.app/Contents/Resources/node_modules"},
         {{"Documents/App.app/Contents/Resources/node_modules"}},
         {}},
    Case{"LinksAreNeitherMatchedNorEntered", projects,
         {"d outside/real_modules/pkg", "d outside/proj/node_modules", "d Projects/app/src",
          "l ../../outside/real_modules Projects/app/node_modules", "l ../outside/proj Projects/shortcut",
          "l outside/proj Code"},
         {},
         {"Projects/app/node_modules", "Projects/shortcut/node_modules", "Code/node_modules"}},
    Case{"OnlyFoldersMatch", projects,
         {"f Projects/p/node_modules 10", "f Projects/p/CMakeLists.txt 10", "f Projects/p/build 10",
          "p Projects/p/venv"},
         {},
         {"Projects/p/node_modules", "Projects/p/build", "Projects/p/venv"}},
    Case{"RootsInTheirOrderAndNothingElse", projects,
         {"d dev/a/node_modules", "d Code/a/node_modules", "d Projects/a/node_modules", "d Developer/a/node_modules",
          "d Downloads/a/node_modules", "d Desktop/a/node_modules", "d Documents/a/node_modules",
          "d src/a/node_modules", "d Library/a/node_modules", "d node_modules", "d documents/a/node_modules"},
         {{"Documents/a/node_modules"}, {"Desktop/a/node_modules"}, {"Downloads/a/node_modules"},
          {"Developer/a/node_modules"}, {"Projects/a/node_modules"}, {"Code/a/node_modules"}, {"dev/a/node_modules"}},
         {"src/a/node_modules", "Library/a/node_modules", "node_modules", "documents/a/node_modules"}},
    Case{"RootsThatAreFiles", projects, {"f Documents 10", "f Projects 10"}, {}, {"Documents"}}),
    caseName);

std::vector<std::string> everyBrowserCacheFolderHolds(const std::string& entry) {
    std::vector<std::string> tree;
    for (std::string_view p : Scanner::browserCachePaths) {
        std::string path(p);
        std::replace(path.begin(), path.end(), ' ', '+');
        tree.push_back("f " + path + "/" + entry + " 10");
    }
    return tree;
}

std::vector<std::vector<std::string>> oneGroupPerBrowserCacheFolder(const std::string& entry) {
    std::vector<std::vector<std::string>> groups;
    for (std::string_view p : Scanner::browserCachePaths) groups.push_back({std::string(p) + "/" + entry});
    return groups;
}

#define CHROME "Library/Application+Support/Google/Chrome/"

INSTANTIATE_TEST_SUITE_P(Browsers, Finder, ::testing::Values(
    Case{"ChromeProfilesDefaultAndProfile1", browsers,
         {"f Library/Caches/Google/Chrome/a 10", "d Library/Caches/Google/Chrome/Profile+1",
          "f Library/Caches/Google/Other/x 10",
          "d " CHROME "Default/Cache/Cache_Data", "d " CHROME "Default/Code+Cache/js",
          "d " CHROME "Default/Code+Cache/wasm", "d " CHROME "Profile+1/Cache/Cache_Data",
          "f " CHROME "Profile+1/Code+Cache/js 10", "f " CHROME "Default/Preferences 10",
          "d " CHROME "Default/Local+Storage/leveldb", "f " CHROME "Local+State 10"},
         {{"Library/Caches/Google/Chrome/a", "Library/Caches/Google/Chrome/Profile+1"},
          {CHROME "Default/Cache/Cache_Data", CHROME "Default/Code+Cache/js", CHROME "Default/Code+Cache/wasm",
           CHROME "Profile+1/Cache/Cache_Data", CHROME "Profile+1/Code+Cache/js"}},
         {"Library/Caches/Google/Other/x", CHROME "Default/Preferences", CHROME "Default/Local+Storage/leveldb",
          CHROME "Local+State", CHROME "Default/Cache", "Library/Caches/Google/Chrome"}},
    Case{"ProfileCacheNamesInTheirOrder", browsers,
         {"f " CHROME "Default/Cache/1 10", "f " CHROME "Default/Code+Cache/2 10", "f " CHROME "Default/GPUCache/3 10",
          "f " CHROME "Default/DawnCache/4 10", "f " CHROME "Default/DawnGraphiteCache/5 10",
          "f " CHROME "Default/DawnWebGPUCache/6 10", "f " CHROME "Default/Service+Worker/CacheStorage/7 10",
          "f " CHROME "Default/Service+Worker/ScriptCache/8 10", "f " CHROME "Default/ShaderCache/9 10",
          "f " CHROME "Default/Service+Worker/Database/10 10", "f " CHROME "GrShaderCache/11 10"},
         {{CHROME "Default/Cache/1"}, {CHROME "Default/Code+Cache/2"}, {CHROME "Default/GPUCache/3"},
          {CHROME "Default/DawnCache/4"}, {CHROME "Default/DawnGraphiteCache/5"}, {CHROME "Default/DawnWebGPUCache/6"},
          {CHROME "Default/Service+Worker/CacheStorage/7"}, {CHROME "Default/Service+Worker/ScriptCache/8"}},
         {CHROME "Default/ShaderCache/9", CHROME "Default/Service+Worker/Database/10", CHROME "GrShaderCache/11"}},
    Case{"ProfileRootsInTheirOrder", browsers,
         {"f Library/Application+Support/Chromium/Default/Cache/8 10",
          "f Library/Application+Support/Vivaldi/Default/Cache/7 10",
          "f Library/Application+Support/com.operasoftware.Opera/Default/Cache/6 10",
          "f Library/Application+Support/Arc/User+Data/Default/Cache/5 10",
          "f Library/Application+Support/Microsoft+Edge/Default/Cache/4 10",
          "f Library/Application+Support/BraveSoftware/Brave-Browser/Default/Cache/3 10",
          "f Library/Application+Support/Google/Chrome+Canary/Default/Cache/2 10",
          "f Library/Application+Support/Google/Chrome/Default/Cache/1 10",
          "f Library/Application+Support/Google/Other/Default/Cache/x 10",
          "f Library/Application+Support/Arc/Default/Cache/y 10"},
         {{"Library/Application+Support/Google/Chrome/Default/Cache/1"},
          {"Library/Application+Support/Google/Chrome+Canary/Default/Cache/2"},
          {"Library/Application+Support/BraveSoftware/Brave-Browser/Default/Cache/3"},
          {"Library/Application+Support/Microsoft+Edge/Default/Cache/4"},
          {"Library/Application+Support/Arc/User+Data/Default/Cache/5"},
          {"Library/Application+Support/com.operasoftware.Opera/Default/Cache/6"},
          {"Library/Application+Support/Vivaldi/Default/Cache/7"},
          {"Library/Application+Support/Chromium/Default/Cache/8"}},
         {"Library/Application+Support/Google/Other/Default/Cache/x", "Library/Application+Support/Arc/Default/Cache/y"}},
    Case{"BrowserCacheFoldersInTheirOrder", browsers, everyBrowserCacheFolderHolds("entry"),
         oneGroupPerBrowserCacheFolder("entry"), {}},
    Case{"EveryKindOfEntryInsideACacheFolder", browsers,
         {"f Library/Caches/Mozilla/.parentlock 10", "d Library/Caches/Mozilla/Firefox/Profiles/x",
          "l /nonexistent Library/Caches/Mozilla/dangling", "l ../../../outside Library/Caches/Mozilla/outside-link",
          "p Library/Caches/Mozilla/pipe", "d outside/keep"},
         {{"Library/Caches/Mozilla/.parentlock", "Library/Caches/Mozilla/Firefox", "Library/Caches/Mozilla/dangling",
           "Library/Caches/Mozilla/outside-link", "Library/Caches/Mozilla/pipe"}},
         {"Library/Caches/Mozilla/Firefox/Profiles", "outside/keep"}},
    // A linked cache folder would have its entries deleted outside the home.
    Case{"LinkedCacheFoldersAndProfilesAreSkipped", browsers,
         {"f outside/cache/a 10", "d outside/profile/Cache/b", "d outside/google/Chrome/c",
          "l ../../outside/cache Library/Caches/Chromium", "l ../../outside/google Library/Caches/Google",
          "l ../../../../../outside/cache " CHROME "Default/Cache",
          "l ../../../../outside/profile " CHROME "Profile+2"},
         {},
         {"Library/Caches/Chromium/a", "Library/Caches/Google/Chrome/c", CHROME "Default/Cache/a",
          CHROME "Profile+2/Cache/b"}}),
    caseName);

#define SUPPORT "Library/Application+Support/"

INSTANTIATE_TEST_SUITE_P(Electron, Finder, ::testing::Values(
    Case{"SixCacheNamesInTheirOrder", electron,
         {"f " SUPPORT "Slack/Cache/a 10", "d " SUPPORT "Slack/Code+Cache/js", "f " SUPPORT "Slack/GPUCache/b 10",
          "f " SUPPORT "Slack/DawnGraphiteCache/c 10", "f " SUPPORT "Slack/DawnWebGPUCache/d 10",
          "d " SUPPORT "Slack/Service+Worker/CacheStorage/e", "f " SUPPORT "Slack/DawnCache/x 10",
          "f " SUPPORT "Slack/Service+Worker/ScriptCache/y 10", "f " SUPPORT "Slack/IndexedDB/z 10",
          "f " SUPPORT "Slack/Local+Storage/w 10"},
         {{SUPPORT "Slack/Cache/a"}, {SUPPORT "Slack/Code+Cache/js"}, {SUPPORT "Slack/GPUCache/b"},
          {SUPPORT "Slack/DawnGraphiteCache/c"}, {SUPPORT "Slack/DawnWebGPUCache/d"},
          {SUPPORT "Slack/Service+Worker/CacheStorage/e"}},
         {SUPPORT "Slack/DawnCache/x", SUPPORT "Slack/Service+Worker/ScriptCache/y", SUPPORT "Slack/IndexedDB/z",
          SUPPORT "Slack/Local+Storage/w", SUPPORT "Slack/Cache"}},
    Case{"ProtectedApplicationsAreNeverLookedInto", electron,
         {"f " SUPPORT "com.apple.Music/Cache/x 10", "f " SUPPORT "Music/Cache/y 10",
          "f " SUPPORT "Photos+Library.photoslibrary/Cache/z 10", "f " SUPPORT "com.apple.music/Cache/w 10",
          "f " SUPPORT "Claude/Cache/c 10"},
         {{SUPPORT "com.apple.music/Cache/w", SUPPORT "Claude/Cache/c"}},
         {SUPPORT "com.apple.Music/Cache/x", SUPPORT "Music/Cache/y", SUPPORT "Photos+Library.photoslibrary/Cache/z"}},
    Case{"OnlyFoldersDirectlyInApplicationSupport", electron,
         {"f " SUPPORT "Google/Chrome/Default/Cache/x 10", "f " SUPPORT "Code/User/Cache/y 10",
          "f " SUPPORT "notes.txt 10", "f Library/Caches/Slack/Cache/z 10"},
         {},
         {SUPPORT "Google/Chrome/Default/Cache/x", SUPPORT "Code/User/Cache/y", "Library/Caches/Slack/Cache/z"}},
    Case{"LinkedApplicationsAndCacheFoldersAreSkipped", electron,
         {"d outside/app/Cache/x", "d outside/cache/y", "l ../../outside/app " SUPPORT "Linked",
          "l ../../../outside/cache " SUPPORT "Discord/Cache", "d " SUPPORT "Discord/Code+Cache/js"},
         {{SUPPORT "Discord/Code+Cache/js"}},
         {SUPPORT "Linked/Cache/x", SUPPORT "Discord/Cache/y"}},
    Case{"LinkedApplicationSupportIsSkipped", electron,
         {"d outside/Slack/Cache/x", "l ../outside Library/Application+Support"},
         {},
         {SUPPORT "Slack/Cache/x"}}),
    caseName);

INSTANTIATE_TEST_SUITE_P(Installers, Finder, ::testing::Values(
    Case{"InstallerExtensionsInAnyCase", installers,
         {"f Downloads/Setup.DMG 10", "f Downloads/a.pkg 10", "f Downloads/b.zip 10", "f Downloads/c.xip 10",
          "f Downloads/d.ipa 10", "f Downloads/e.apk 10", "f Downloads/f.iso 10", "f Downloads/g.mpkg 10",
          "f Downloads/H.Zip 10", "f Downloads/two.dots.iso 10", "f Downloads/notes.txt 10",
          "f Downloads/archive.tar.gz 10", "f Downloads/x.dmg.part 10", "f Downloads/.dmg 10", "f Downloads/dmg 10",
          "f Downloads/a.dmgx 10", "f Downloads/a.exe 10"},
         {{"Downloads/Setup.DMG", "Downloads/a.pkg", "Downloads/b.zip", "Downloads/c.xip", "Downloads/d.ipa",
           "Downloads/e.apk", "Downloads/f.iso", "Downloads/g.mpkg", "Downloads/H.Zip", "Downloads/two.dots.iso"}},
         {"Downloads/notes.txt", "Downloads/archive.tar.gz", "Downloads/x.dmg.part", "Downloads/.dmg",
          "Downloads/dmg", "Downloads/a.dmgx", "Downloads/a.exe"}},
    Case{"OnlyRegularFilesDirectlyInDownloads", installers,
         {"f Downloads/old/setup.dmg 10", "f Downloads/real.bin 10", "l real.bin Downloads/x.dmg",
          "l /nonexistent Downloads/dead.iso", "d Downloads/Bundle.pkg/Contents", "d Downloads/Folder.mpkg",
          "p Downloads/pipe.zip", "f Downloads/kept.zip 10", "f Desktop/elsewhere.dmg 10"},
         {{"Downloads/kept.zip"}},
         {"Downloads/old/setup.dmg", "Downloads/x.dmg", "Downloads/dead.iso", "Downloads/Bundle.pkg",
          "Downloads/Folder.mpkg", "Downloads/pipe.zip", "Desktop/elsewhere.dmg"}},
    Case{"LinkedDownloadsIsSkipped", installers,
         {"f outside/a.dmg 10", "l outside Downloads"}, {}, {"Downloads/a.dmg"}}),
    caseName);
// clang-format on

// Depth first: everything found inside one project comes before the next project is entered, even when
// the matches lie at different depths (a level-by-level search would interleave them).
TEST(ProjectBuildFolders, EachProjectsMatchesComeTogether) {
    TempDir home;
    test::buildTree(home.path(), {"d Projects/a/node_modules", "d Projects/a/x/node_modules", "d Projects/a/x/y/.venv",
                                  "d Projects/b/node_modules", "d Projects/b/x/y/Pods", "d Projects/c/node_modules",
                                  "d Projects/c/x/node_modules"});
    const std::vector<std::string> found = test::relativePaths(home.path(), Scanner::projectBuildFolders(home.path()));
    ASSERT_EQ(found.size(), 7u);
    for (const std::string prefix : {"Projects/a/", "Projects/b/", "Projects/c/", "Projects/a/x/"}) {
        std::vector<size_t> at;
        for (size_t i = 0; i < found.size(); ++i)
            if (found[i].starts_with(prefix)) at.push_back(i);
        ASSERT_FALSE(at.empty()) << prefix;
        EXPECT_EQ(at.back() - at.front() + 1, at.size()) << prefix << " is split";
    }
}

TEST(Finders, MissingOrUnopenableHomeFindsNothing) {
    TempDir dir;
    test::writeFile(dir / "file", 10);
    for (FindFn finder : {projects, browsers, electron, installers}) {
        EXPECT_TRUE(finder(dir / "missing").empty());
        EXPECT_TRUE(finder(dir / "file").empty());
        EXPECT_TRUE(finder(dir.path()).empty());
    }
}

// The home may be reached through a link (a moved home folder); only below it are links refused.
TEST(Finders, HomeGivenThroughALinkIsSearched) {
    TempDir dir;
    test::buildTree(dir.path(), {"d real/Projects/p/node_modules", "f real/Downloads/a.iso 10", "l real home"});
    EXPECT_EQ(Scanner::projectBuildFolders(dir / "home"), test::under(dir / "home", {"Projects/p/node_modules"}));
    EXPECT_EQ(Scanner::installersInDownloads(dir / "home"), test::under(dir / "home", {"Downloads/a.iso"}));
}

std::string joined(const fs::path& home, const std::vector<fs::path>& found) {
    std::vector<std::string> rel = test::relativePaths(home, found);
    std::sort(rel.begin(), rel.end());
    std::ostringstream out;
    for (const std::string& r : rel) out << r << "\n";
    return out.str();
}

// Root reads everything, so the unreadable folders are only unreadable to the user nobody.
TEST(Finders, UnreadableFoldersAddNothingAndStopNothingElse) {
    if (!test::canSwitchUser()) GTEST_SKIP() << "needs root to act as another user";
    TempDir home;
    test::buildTree(home.path(),
                    {"d Projects/locked/node_modules", "d Projects/open/node_modules", "f Library/Caches/Mozilla/x 10",
                     "f Library/Caches/Firefox/y 10", "f Library/Application+Support/Slack/Cache/a 10",
                     "f Library/Application+Support/Slack/GPUCache/b 10", "f Downloads/a.dmg 10"});
    for (const char* locked :
         {"Projects/locked", "Library/Caches/Mozilla", "Library/Application Support/Slack/Cache", "Downloads"})
        ASSERT_EQ(::chmod((home / locked).c_str(), 0), 0) << locked;
    const fs::path h = home.path();
    EXPECT_EQ(test::runAsNobody([&] { return joined(h, Scanner::projectBuildFolders(h)); }),
              "Projects/open/node_modules\n");
    EXPECT_EQ(test::runAsNobody([&] { return joined(h, Scanner::browserCacheEntries(h)); }),
              "Library/Caches/Firefox/y\n");
    EXPECT_EQ(test::runAsNobody([&] { return joined(h, Scanner::electronCacheEntries(h)); }),
              "Library/Application Support/Slack/GPUCache/b\n");
    EXPECT_EQ(test::runAsNobody([&] { return joined(h, Scanner::installersInDownloads(h)); }), "");
}

TEST(Finders, WithoutArgumentsTheyLookInTheRealHome) {
    const fs::path& home = realHomeURL();
    EXPECT_EQ(Scanner::projectBuildFolders(), Scanner::projectBuildFolders(home));
    EXPECT_EQ(Scanner::browserCacheEntries(), Scanner::browserCacheEntries(home));
    EXPECT_EQ(Scanner::electronCacheEntries(), Scanner::electronCacheEntries(home));
    EXPECT_EQ(Scanner::installersInDownloads(), Scanner::installersInDownloads(home));
}

}  // namespace
}  // namespace vastrel
