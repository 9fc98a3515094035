// SPDX-License-Identifier: GPL-3.0-or-later
#include "engine/finders.h"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <algorithm>
#include <fstream>
#include <sstream>

#include "catalogue/catalogue.h"
#include "engine/cmake_build_tree.h"
#include "engine/tool_release.h"
#include "model/home.h"
#include "platform/text.h"
#include "support/fixture.h"

namespace vastrel {
namespace {

using test::TempDir;
using FindFn = std::vector<fs::path> (*)(const fs::path&);

// Checks the searches that list build folders in projects, browser caches, caches of Electron
// applications and installers in Downloads, each taking a home folder and returning paths. Tables
// of cases plant a tree in a temporary home, run one finder and compare its result in groups whose
// order is fixed, along with decoys that must stay out. The single tests after them cover
// depth-first order, recognition of CMake build trees, the reading of their cache text, the names
// of tool archives, and homes that are missing, linked or partly unreadable. The aliases from here
// on keep the rows of the tables short.
constexpr FindFn projects = Scanner::projectBuildFolders;
constexpr FindFn browsers = Scanner::browserCacheEntries;
constexpr FindFn electron = Scanner::electronCacheEntries;
constexpr FindFn installers = Scanner::installersInDownloads;

// "+" stands for a space, as in the tree lines.
std::string spaced(std::string s) {
    // Each plus is turned into a space, so a path in these tables cannot stand for a name with a
    // real plus in it.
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
        // Sorts just the group appended last, the final group.size() elements. An empty group
        // gives an empty range and changes nothing.
        std::sort(expected.end() - group.size(), expected.end());
        // The ends add up over the groups: sizes 2 and 5 give 2 and 7, which serve below as the
        // cuts between slices.
        ends.push_back(expected.size());
    }
    // The cuts come from the expected list and fit `found` only when both have the same length; in
    // a shorter one they would run past its end. With different lengths the sort is skipped, and
    // the comparison below fails in any case.
    if (found.size() == expected.size()) {
        size_t begin = 0;
        for (size_t end : ends) {
            // Sorting stays within a slice, so an entry in the wrong group is still caught. With
            // groups {a} and {b} and the result b, a, the slices are [b] and [a], which differ
            // from a, b.
            std::sort(found.begin() + begin, found.begin() + end);
            begin = end;
        }
    }
    EXPECT_EQ(found, expected);
}

// `found` is a list of groups: their order is checked, the order inside one is not. Paths in
// `tree`, `found` and `never` write a space as a plus, because the parts of a tree line are
// separated by spaces.
struct Case {
    const char* name;
    FindFn finder;
    std::vector<std::string> tree;
    std::vector<std::vector<std::string>> found;
    std::vector<std::string> never;  // tempting entries the tree plants, which must stay out
};

void PrintTo(const Case& c, std::ostream* os) { *os << c.name; }

class Finder : public ::testing::TestWithParam<Case> {};

// The whole result must equal the groups, so an unexpected path fails there already. The loop over
// the decoys then says which tempting entry got in, and proves that the tree really holds it.
TEST_P(Finder, FindsWhatTheTreeHoldsInDiscoveryOrder) {
    const Case& c = GetParam();
    TempDir home;
    test::buildTree(home.path(), c.tree);
    const std::vector<std::string> found = test::relativePaths(home.path(), c.finder(home.path()));
    expectGroups(found, c.found);
    for (const std::string& p : c.never) {
        std::error_code ec;
        // A misspelt decoy would never be found and so would prove nothing. symlink_status does
        // not follow the last component, so a dangling link counts as present, while a path such
        // as Projects/shortcut/node_modules is still reached through the link in its middle.
        EXPECT_TRUE(fs::exists(fs::symlink_status(home / spaced(p), ec))) << "fixture lacks " << p;
        EXPECT_EQ(std::count(found.begin(), found.end(), spaced(p)), 0) << p;
    }
}

// GoogleTest builds test names from this and accepts letters, digits and underscores, so a case
// name may hold no spaces or dashes and must be unique within its suite.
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
    Case{"PomMarksTargetAsCargoDoes", projects,
         {"f dev/jvm/pom.xml 10", "d dev/jvm/target/classes", "f dev/jvm/src/main/App.java 10",
          "f dev/old/pom.xml.bak 10", "d dev/old/target/x", "f dev/mixed/pom.xml 10", "d dev/mixed/build/y"},
         {{"dev/jvm/target"}},
         {"dev/jvm/src", "dev/old/target", "dev/mixed/build"}},
    Case{"PythonToolCachesBesideAProject", projects,
         {"f Projects/py/pyproject.toml 10", "d Projects/py/.mypy_cache/3.11", "d Projects/py/.pytest_cache/v",
          "d Projects/py/.ruff_cache/0.4.4", "d Projects/py/.tox/py311/log", "d Projects/py/.nox/tests",
          "d Projects/py/.hypothesis/examples", "f Projects/py/tests/test_app.py 10", "d Projects/py/.git/objects",
          "d Projects/py/.cache/x", "d Projects/py/.Tox", "d Projects/py/mypy_cache"},
         {{"Projects/py/.mypy_cache", "Projects/py/.pytest_cache", "Projects/py/.ruff_cache", "Projects/py/.tox",
           "Projects/py/.nox", "Projects/py/.hypothesis"}},
         {"Projects/py/tests", "Projects/py/.git", "Projects/py/.cache", "Projects/py/.Tox", "Projects/py/mypy_cache"}},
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

// The tree is made from the scanner's own list of cache folders, so a folder added to that list is
// covered without touching the test. What the case checks is that the finder visits each of them,
// in list order.
std::vector<std::string> everyBrowserCacheFolderHolds(const std::string& entry) {
    std::vector<std::string> tree;
    for (std::string_view p : Scanner::browserCachePaths) {
        std::string path(p);
        // Tree lines are split at spaces, so a space in a listed path has to be written as a plus.
        // The view cannot be edited, hence the copy.
        std::replace(path.begin(), path.end(), ' ', '+');
        tree.push_back("f " + path + "/" + entry + " 10");
    }
    return tree;
}

// One group per folder pins down the complete order, which a single group would leave open. The
// paths keep their real spaces here, since spaced() leaves those as they are.
std::vector<std::vector<std::string>> oneGroupPerBrowserCacheFolder(const std::string& entry) {
    std::vector<std::vector<std::string>> groups;
    for (std::string_view p : Scanner::browserCachePaths) groups.push_back({std::string(p) + "/" + entry});
    return groups;
}

// A macro and not a constant, because adjacent string literals are joined at compile time: "d "
// CHROME "Default/Cache" becomes one tree line. It ends in a slash, so a name can follow directly.
#define CHROME "Library/Application+Support/Google/Chrome/"

// The finder returns the entries inside a cache folder and not the folder itself, so Default/Cache
// is a decoy while Default/Cache/Cache_Data is expected. Profiles under one root come in listing
// order, so the first case puts Default and Profile 1 in one group. The case for the order of
// cache names uses a single profile, which lets each name be a group of its own. The profile roots
// are planted last to first, so creation order cannot pass for the expected one.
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

// Used like CHROME, joined to the neighbouring literals; the plus again stands for a space.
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

// The last extension decides, in any mix of case: two.dots.iso and Setup.DMG match, x.dmg.part and
// archive.tar.gz do not. Something must stand before the dot, so a file called .dmg is no
// installer. The entry must also be a regular file, which leaves out links, pipes and folders with
// a fitting name such as Bundle.pkg.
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
    // Project a has matches one, two and three levels down, b has two at different depths and c
    // has two. A search by level would return the three node_modules folders directly in the
    // projects first and so split each project.
    test::buildTree(home.path(), {"d Projects/a/node_modules", "d Projects/a/x/node_modules", "d Projects/a/x/y/.venv",
                                  "d Projects/b/node_modules", "d Projects/b/x/y/Pods", "d Projects/c/node_modules",
                                  "d Projects/c/x/node_modules"});
    const std::vector<std::string> found = test::relativePaths(home.path(), Scanner::projectBuildFolders(home.path()));
    // Three matches in a, two in b and two in c. Checked first, because a missing match could
    // leave the rest looking contiguous.
    ASSERT_EQ(found.size(), 7u);
    // The last prefix lies inside the first: the two matches under a/x must also stay together
    // within those of a.
    for (const std::string prefix : {"Projects/a/", "Projects/b/", "Projects/c/", "Projects/a/x/"}) {
        std::vector<size_t> at;
        for (size_t i = 0; i < found.size(); ++i)
            if (found[i].starts_with(prefix)) at.push_back(i);
        // front() and back() below are undefined on an empty vector, so the test has to stop here
        // if nothing carries the prefix.
        ASSERT_FALSE(at.empty()) << prefix;
        // Positions without a gap satisfy last - first + 1 = count: 2, 3, 4 gives 3 for three
        // matches, while 2, 4 gives 3 for two and fails.
        EXPECT_EQ(at.back() - at.front() + 1, at.size()) << prefix << " is split";
    }
}

// A CMake build tree is known by its cache naming the project that holds it, whatever the tree is called.
TEST(ProjectBuildFolders, CMakeBuildTreesAreKnownByTheProjectTheirCacheNames) {
    TempDir dir;
    const fs::path home = dir / "home";
    // Each cache names its source folder; "@" stands for the home.
    const std::vector<std::pair<std::string, std::string>> caches{
        {"Projects/lib/cmake-build-debug", "CMAKE_HOME_DIRECTORY:INTERNAL=@/Projects/lib\n"},
        {"Projects/lib/out/build/x64-debug",
         "# This is the CMakeCache file.\nCMAKE_HOME_DIRECTORY:INTERNAL=@/Projects/lib/\n"},
        {"Projects/lib/out/build/x64-release", "CMAKE_HOME_DIRECTORY:INTERNAL=@//Projects/./lib\r\n"},
        {"Projects/lib/build-release",
         "CMAKE_BUILD_TYPE:STRING=Release\r\nCMAKE_HOME_DIRECTORY:INTERNAL=@/Projects/x/../lib  \r\n"},
        // Built inside its own sources: the project itself, searched as any other folder.
        {"Projects/insource", "CMAKE_HOME_DIRECTORY:INTERNAL=@/Projects/insource\n"},
        // Another project's tree, or one whose project is not one of the project folders.
        {"Projects/app-build", "CMAKE_HOME_DIRECTORY:INTERNAL=@/Code/app\n"},
        {"Projects/homewide", "CMAKE_HOME_DIRECTORY:INTERNAL=@\n"},
        {"Projects/relative/tree", "CMAKE_HOME_DIRECTORY:INTERNAL=Projects/relative\n"},
        // Sources of the project where someone ran cmake by mistake: they hold a CMakeLists.txt.
        {"Projects/lib/tools", "CMAKE_HOME_DIRECTORY:INTERNAL=@/Projects/lib\n"},
        {"Projects/unnamed/tree",
         "//CMAKE_HOME_DIRECTORY:INTERNAL=@/Projects/unnamed\nCMAKE_HOME_DIRECTORY_X:INTERNAL=@/Projects/unnamed\n"},
        // As deep as a build folder is looked for, and one level deeper.
        {"Projects/a/b/c/d/e/cmake-build", "CMAKE_HOME_DIRECTORY:INTERNAL=@/Projects/a/b/c/d/e\n"},
        {"Projects/a/b/c/d/e/f/cmake-build", "CMAKE_HOME_DIRECTORY:INTERNAL=@/Projects/a/b/c/d/e/f\n"},
    };
    // The surroundings of the caches. Projects/lib/tools has its own CMakeLists.txt, which marks
    // it as sources although its cache names the project. Projects/mine/build has no marker beside
    // it and no cache, so its name alone must not be enough. The cache in Projects/real/tree is
    // mere filler that names no project. The node_modules folders in insource and app-build show
    // that a folder which is not accepted as a build tree is still searched.
    test::buildTree(home, {"f Projects/lib/CMakeLists.txt 10", "f Projects/lib/src/main.cpp 10",
                           "f Projects/lib/cmake-build-debug/CMakeFiles/app.dir/main.o 10",
                           "f Projects/lib/out/notes.txt 10", "f Projects/lib/tools/CMakeLists.txt 10",
                           "f Projects/lib/tools/gen.py 10", "d Projects/insource/node_modules",
                           "d Projects/app-build/sub/node_modules", "f Projects/mine/build/todo.txt 10",
                           "f Projects/real/tree/CMakeCache.txt 10", "d Projects/linked", "d Projects/piped"});
    for (const auto& [folder, text] : caches) {
        test::makeFolder(home / folder);
        // CMake records an absolute path, and the temporary home is known only at run time, so the
        // "@" is filled in here. The stream is a temporary that closes at the end of the
        // statement, so the text is on disk before the finder runs.
        std::ofstream(home / folder / "CMakeCache.txt") << replaced(text, "@", home.string());
    }
    // A cache behind a link or a pipe is not read: the folder holding it is the user's.
    test::makeLink(home / "Projects/lib/cmake-build-debug/CMakeCache.txt", home / "Projects/linked/CMakeCache.txt");
    // Opening a pipe for reading normally blocks until a writer appears. There is none, so a
    // finder that simply opened whatever is called CMakeCache.txt would hang here.
    ASSERT_EQ(::mkfifo((home / "Projects/piped/CMakeCache.txt").c_str(), 0644), 0);
    std::vector<std::string> found = test::relativePaths(home, Scanner::projectBuildFolders(home));
    // This test is about which folders are found, not their order, so the list is sorted to match
    // the one written out below.
    std::sort(found.begin(), found.end());
    // The four trees in Projects/lib are accepted although their caches spell the project
    // differently: with a trailing slash, a doubled slash, "./" or "x/..". Projects/x does not
    // exist, so the last spelling has to be resolved as text and not on disk. A tree may lie
    // deeper than directly in its project, as out/build/x64-debug does. The tree under a/b/c/d/e
    // is at the sixth level below Projects and is found; the one under f is at the seventh and is
    // not.
    EXPECT_EQ(found, (std::vector<std::string>{"Projects/a/b/c/d/e/cmake-build", "Projects/app-build/sub/node_modules",
                                               "Projects/insource/node_modules", "Projects/lib/build-release",
                                               "Projects/lib/cmake-build-debug", "Projects/lib/out/build/x64-debug",
                                               "Projects/lib/out/build/x64-release"}));
}

TEST(ProjectBuildFolders, TheCMakeCacheNamesItsSourceFolderOnItsOwnLine) {
    // The key must start its line, after blanks at most, and must be the whole word: an X before
    // it or _X after it is a different key. The type between colon and equals sign may be anything
    // or be missing. Blanks and a carriage return at the end of the value are dropped, while a
    // space inside it stays, as in "/src/my project". An empty value does not end the search, so a
    // later line can still give the folder; if none does, the result is nullopt.
    const struct {
        const char* cache;
        std::optional<std::string_view> home;
    } cases[] = {
        {"CMAKE_HOME_DIRECTORY:INTERNAL=/src/p", "/src/p"},
        {"# comment\n//CMAKE_HOME_DIRECTORY:INTERNAL=/x\n\nCMAKE_HOME_DIRECTORY:INTERNAL=/src/p\n", "/src/p"},
        {"CMAKE_HOME_DIRECTORY:INTERNAL=/src/p  \r\nNEXT:BOOL=ON\r\n", "/src/p"},
        {"\t CMAKE_HOME_DIRECTORY:STATIC=/src/my project", "/src/my project"},
        {"CMAKE_HOME_DIRECTORY=/src/p", "/src/p"},
        {"CMAKE_HOME_DIRECTORY_X:INTERNAL=/x\nCMAKE_HOME_DIRECTORYX=/y", std::nullopt},
        {"X_CMAKE_HOME_DIRECTORY:INTERNAL=/x", std::nullopt},
        {"CMAKE_HOME_DIRECTORY:INTERNAL=\nCMAKE_HOME_DIRECTORY:INTERNAL", std::nullopt},
        {"CMAKE_HOME_DIRECTORY:INTERNAL=\nCMAKE_HOME_DIRECTORY:INTERNAL=/later", "/later"},
        {"", std::nullopt},
    };
    // The cache text is added to the message because the cases have no names of their own.
    for (const auto& c : cases) EXPECT_EQ(Scanner::cmakeHomeDirectory(c.cache), c.home) << c.cache;
    // Linear in the text, however it is laid out.
    EXPECT_EQ(Scanner::cmakeHomeDirectory(std::string(1 << 22, ':')), std::nullopt);
    // About two million empty lines come before the key. A search that went back to the start for
    // each line would need some 2^41 steps and in practice never finish, while a single pass is
    // done at once.
    EXPECT_EQ(Scanner::cmakeHomeDirectory(std::string(1 << 21, '\n') + "CMAKE_HOME_DIRECTORY=/p"), "/p");
}

TEST(ToolReleases, OnlyANameVersionSystemAndArchitectureMakeAToolsRelease) {
    // A name needs four parts before its archive extension: for node-v20.11.0-linux-x64.tar.xz
    // these are node, v20.11.0, linux and x64. Their order is free, as the zig and rust names
    // show, and name and version may share a word, as in go1.22.0. The version needs a dot, so v20
    // is not enough. Dashes, underscores and dots all separate words, yet x86_64 still counts as
    // one architecture. The negative cases mostly lack a single part, so each part is shown to be
    // required.
    const struct {
        const char* name;
        bool release;
    } cases[] = {
        {"node-v20.11.0-linux-x64.tar.xz", true},
        {"go1.22.0.linux-amd64.tar.gz", true},
        {"zig-linux-x86_64-0.11.0.tar.xz", true},
        {"cmake-3.28.1-linux-aarch64.tar.gz", true},
        {"helm-v3.14.0-linux-arm64.tgz", true},
        {"rust-1.75.0-x86_64-unknown-linux-gnu.tar.xz", true},
        {"gh_2.42.1_linux_amd64.tar.gz", true},
        {"node-v20.11.0-darwin-arm64.tar.gz", true},
        {"NODE-V20.11.0-LINUX-X64.TAR.XZ", true},
        {"node-v20.11.0-linux-x64 (1).tar.xz", true},
        {"photos-2023.tar.gz", false},
        {"backup.tgz", false},
        {"thesis-v2.tar.xz", false},
        {"photos-2023.05.tar.gz", false},   // a version, nothing else
        {"linux-notes-6.1.tar.gz", false},  // no architecture
        {"android-studio-2023.1.1.27-linux.tar.gz", false},
        {"backup-x64-1.0.tar.gz", false},      // no system
        {"node-linux-x64.tar.xz", false},      // no version
        {"node-v20-linux-x64.tar.xz", false},  // no dotted version
        {"linux-x64-1.0.0.tar.gz", false},     // no name
        {"20.11.0-linux-x64.tar.gz", false},
        {"node-v20.11.0-linuxx64.tar.gz", false},
        {"alarm-1.2-linux-farm.tar.gz", false},      // words match whole, not in part
        {"node-v20.11.0-linux-x64.tar.bz2", false},  // other archives are not looked at
        {"node-v20.11.0-linux-x64.zip", false},
        {"node-v20.11.0-linux-x64.tar.xz.part", false},
        {"node-v20.11.0-linux-x64.tar", false},
        {".tar.gz", false},
        {"", false},
    };
    // The names go in as plain text and no file is created, so the answer rests on the name alone.
    for (const auto& c : cases) EXPECT_EQ(Scanner::isToolRelease(c.name), c.release) << c.name;
    // A long name costs one pass.
    EXPECT_FALSE(Scanner::isToolRelease(std::string(1 << 20, '1') + ".tar.gz"));
}

TEST(Finders, MissingOrUnopenableHomeFindsNothing) {
    TempDir dir;
    test::writeFile(dir / "file", 10);
    // Each finder gets three homes that hold nothing for it: a path that does not exist, a regular
    // file, and a real folder without the places it looks in. An exception would fail the test as
    // well, so the finders have to treat a home they cannot open as an empty one.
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
    // The expected paths start with the link, not with the folder it points to: results keep the
    // spelling of the home they were given and are not resolved to "real".
    EXPECT_EQ(Scanner::projectBuildFolders(dir / "home"), test::under(dir / "home", {"Projects/p/node_modules"}));
    EXPECT_EQ(Scanner::installersInDownloads(dir / "home"), test::under(dir / "home", {"Downloads/a.iso"}));
}

// Turns a result into one string, a path per line, so that it can be handed back from runAsNobody.
// Sorting removes the listing order, which differs between file systems. An empty result gives an
// empty string.
std::string joined(const fs::path& home, const std::vector<fs::path>& found) {
    std::vector<std::string> rel = test::relativePaths(home, found);
    std::sort(rel.begin(), rel.end());
    std::ostringstream out;
    for (const std::string& r : rel) out << r << "\n";
    return out.str();
}

// Root reads everything, so the unreadable folders are only unreadable to the user nobody.
TEST(Finders, UnreadableFoldersAddNothingAndStopNothingElse) {
    // For root the locked folders below would stay readable and the finders would rightly return
    // their contents, so without a second user there is nothing to test.
    if (!test::canSwitchUser()) GTEST_SKIP() << "needs root to act as another user";
    TempDir home;
    test::buildTree(home.path(),
                    {"d Projects/locked/node_modules", "d Projects/open/node_modules", "f Library/Caches/Mozilla/x 10",
                     "f Library/Caches/Firefox/y 10", "f Library/Application+Support/Slack/Cache/a 10",
                     "f Library/Application+Support/Slack/GPUCache/b 10", "f Downloads/a.dmg 10"});
    // Mode 0 takes away both listing and entering. One folder is locked for each finder, at
    // different depths: a project, a browser cache folder, a single cache of an application, and
    // Downloads itself. These paths go straight to chmod, so they are written with a real space
    // and not a plus.
    for (const char* locked :
         {"Projects/locked", "Library/Caches/Mozilla", "Library/Application Support/Slack/Cache", "Downloads"})
        ASSERT_EQ(::chmod((home / locked).c_str(), 0), 0) << locked;
    const fs::path h = home.path();
    // The locked project is passed over and its neighbour is still searched.
    EXPECT_EQ(test::runAsNobody([&] { return joined(h, Scanner::projectBuildFolders(h)); }),
              "Projects/open/node_modules\n");
    // Firefox must be reported although Mozilla, another cache folder in the same place, cannot be
    // listed.
    EXPECT_EQ(test::runAsNobody([&] { return joined(h, Scanner::browserCacheEntries(h)); }),
              "Library/Caches/Firefox/y\n");
    // The lock is on one cache of Slack, not on Slack itself, so its GPUCache still has to be
    // looked into.
    EXPECT_EQ(test::runAsNobody([&] { return joined(h, Scanner::electronCacheEntries(h)); }),
              "Library/Application Support/Slack/GPUCache/b\n");
    // The folder to be listed is itself closed, and the answer is an empty result, not an error.
    EXPECT_EQ(test::runAsNobody([&] { return joined(h, Scanner::installersInDownloads(h)); }), "");
}

TEST(Finders, WithoutArgumentsTheyLookInTheRealHome) {
    // This reads the home of whoever runs the tests, so the content is unknown and may be empty;
    // what is checked is that both forms of the call agree. Each pair walks the same folders twice
    // and compares the order too, so a file added or removed between the two calls can make it
    // fail.
    const fs::path& home = realHomeURL();
    EXPECT_EQ(Scanner::projectBuildFolders(), Scanner::projectBuildFolders(home));
    EXPECT_EQ(Scanner::browserCacheEntries(), Scanner::browserCacheEntries(home));
    EXPECT_EQ(Scanner::electronCacheEntries(), Scanner::electronCacheEntries(home));
    EXPECT_EQ(Scanner::installersInDownloads(), Scanner::installersInDownloads(home));
}

}  // namespace
}  // namespace vastrel
