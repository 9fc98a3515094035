// SPDX-License-Identifier: GPL-3.0-or-later
#include <gtest/gtest.h>

#include <fstream>
#include <map>
#include <nlohmann/json.hpp>
#include <set>
#include <sstream>

#include "catalogue/catalogue.h"
#include "cli/cli.h"
#include "support/fixture.h"

namespace vastrel {
namespace {

using test::TempDir;

// A home laid out like a Linux desktop's: each line's owner is the category whose file it is, "-" for
// the files no clean may touch (profiles, settings, documents).
const std::vector<std::pair<std::string, std::string>> kDesktop{
    {"trash", "f .local/share/Trash/files/report.pdf 4000"},
    {"trash", "f .local/share/Trash/files/old-folder/a.txt 1000"},
    {"trash", "f .local/share/Trash/info/report.pdf.trashinfo 100"},
    {"trash", "f .local/share/Trash/info/old-folder.trashinfo 100"},
    {"trash", "f .local/share/Trash/directorysizes 50"},
    {"-", "f .config/google-chrome/Default/Cookies 3000"},
    {"-", "f .config/google-chrome/Default/History 3000"},
    {"-", "f .config/google-chrome/Default/Preferences 500"},
    {"-", "f .config/google-chrome/Default/Local+Storage/leveldb/000003.log 800"},
    {"-", "f .config/google-chrome/Local+State 300"},
    {"browsers", "f .config/google-chrome/Default/GPUCache/data_0 2000"},
    {"browsers", "f .cache/google-chrome/Default/Cache/Cache_Data/f_000001 9000"},
    {"browsers", "f .cache/google-chrome/Default/Code+Cache/js/index 7000"},
    {"browsers", "f .cache/google-chrome/Profile+1/Cache/Cache_Data/f_000002 9000"},
    {"-", "f .mozilla/firefox/abcd.default-release/cookies.sqlite 3000"},
    {"-", "f .mozilla/firefox/abcd.default-release/places.sqlite 3000"},
    {"-", "f .mozilla/firefox/abcd.default-release/prefs.js 300"},
    {"-", "f .mozilla/firefox/abcd.default-release/cache2/not-here 300"},
    {"browsers", "f .cache/mozilla/firefox/abcd.default-release/cache2/entries/0A1B 6000"},
    {"browsers", "f .cache/mozilla/firefox/abcd.default-release/startupCache/scriptCache.bin 1000"},
    {"browsers", "f snap/firefox/common/.cache/mozilla/firefox/x.default/cache2/entries/9 2000"},
    {"browsers", "f .var/app/com.brave.Browser/cache/BraveSoftware/Brave-Browser/Default/Cache/c 2000"},
    {"-", "f .var/app/com.brave.Browser/config/BraveSoftware/Brave-Browser/Default/Bookmarks 100"},
    {"electron", "f .config/Code/Cache/Cache_Data/x 2000"},
    {"electron", "f .config/Code/GPUCache/z 1000"},
    {"-", "f .config/Code/User/settings.json 200"},
    {"-", "f .config/Code/CachedData/abc/y 500"},
    {"electron", "f .config/Slack/Cache/Cache_Data/s 3000"},
    {"electron", "f .config/Slack/Service+Worker/CacheStorage/q 700"},
    {"-", "f .config/Slack/Cookies 400"},
    {"pip", "f .cache/pip/http-v2/a/b 5000"},
    {"brew", "f .cache/Homebrew/downloads/pkg.tar.gz 8000"},
    {"npm", "f .cache/yarn/v6/pkg 2000"},
    {"npm", "f .local/share/pnpm/store/v3/files/00/x 1000"},
    {"npm", "f .npm/_npx/4a5b/node_modules/cowsay/index.js 3000"},
    {"npm", "f .npm/_cacache/index-v5/aa/bb 400"},
    {"npm", "f .npm/_logs/2024-01-05T10_00_00_000Z-debug-0.log 700"},
    {"-", "f .npm/_update-notifier-last-checked 10"},
    {"dotcache", "f .cache/fontconfig/cache-1 100"},
    {"dotcache", "f .cache/thumbnails/normal/t.png 200"},
    {"installers", "f Downloads/tool_1.0_amd64.deb 6000"},
    {"installers", "f Downloads/Editor-x86_64.AppImage 7000"},
    {"-", "f Downloads/notes.txt 10"},
    {"-", "f Downloads/photo.jpg 10"},
    {"installers", "f Downloads/node-v20.11.0-linux-x64.tar.xz 6000"},
    {"installers", "f Downloads/go1.22.0.linux-amd64.tar.gz 5000"},
    {"installers", "f Downloads/zig-linux-x86_64-0.11.0.tar.xz 4000"},
    {"-", "f Downloads/photos-2023.tar.gz 3000"},
    {"-", "f Downloads/backup.tgz 3000"},
    {"-", "f Downloads/thesis-v2.tar.xz 3000"},
    {"-", "f src/app/package.json 10"},
    {"-", "f src/app/index.js 10"},
    {"buildfolders", "f src/app/node_modules/left-pad/index.js 500"},
    // A CMake project's build trees, whatever their names, beside its sources (the caches' contents are
    // written by SetUp), and a folder named build by hand.
    {"-", "f src/lib/CMakeLists.txt 10"},
    {"-", "f src/lib/main.cpp 10"},
    {"buildfolders", "f src/lib/cmake-build-debug/CMakeCache.txt 0"},
    {"buildfolders", "f src/lib/out/build/x64-debug/CMakeCache.txt 0"},
    {"-", "f src/lib/out/CMakePresets-notes.txt 10"},
    {"-", "f src/lib-build/CMakeCache.txt 0"},
    {"-", "f src/notes/build/todo.txt 10"},
    {"-", "f src/py/pyproject.toml 10"},
    {"-", "f src/py/tests/test_app.py 10"},
    {"buildfolders", "f src/py/.mypy_cache/3.11/app.data.json 900"},
    {"buildfolders", "f src/py/.pytest_cache/v/cache/nodeids 300"},
    {"buildfolders", "f src/py/.ruff_cache/0.4.4/12345 300"},
    {"buildfolders", "f src/py/.tox/py311/log/1-commands.log 600"},
    {"buildfolders", "f src/py/.nox/tests/bin/python 600"},
    {"buildfolders", "f src/py/.hypothesis/examples/ab/cd 300"},
    {"-", "f src/jvm/pom.xml 10"},
    {"-", "f src/jvm/src/main/java/App.java 10"},
    {"buildfolders", "f src/jvm/target/classes/App.class 800"},
    {"-", "f src/android/build.gradle.kts 10"},
    {"buildfolders", "f src/android/build/outputs/app.apk 800"},
    {"android", "f Android/Sdk/system-images/android-34/x 4000"},
    {"-", "f Android/Sdk/platforms/android-34/android.jar 300"},
    {"-", "f Documents/letter.odt 10"},
    {"cargo", "f .cargo/registry/cache/index.crates.io-6f17d22bba15001f/serde-1.0.0.crate 9000"},
    {"cargo", "f .cargo/registry/src/index.crates.io-6f17d22bba15001f/serde-1.0.0/src/lib.rs 3000"},
    {"cargo", "f .cargo/git/db/tool-4c3e/objects/pack/p.pack 2000"},
    {"cargo", "f .cargo/git/checkouts/tool-4c3e/a1b2c3/README.md 500"},
    {"cargo", "f .cargo/registry/index/index.crates.io-6f17d22bba15001f/config.json 100"},
    {"-", "f .cargo/bin/rg 5000"},
    {"-", "f .cargo/config.toml 100"},
    {"go", "f go/pkg/mod/example.com/hello@v1.0.0/hello.go 2000"},
    {"go", "f go/pkg/mod/cache/download/example.com/hello/@v/v1.0.0.zip 3000"},
    {"go", "f .cache/go-build/ab/abcdef-d 4000"},
    {"-", "f go/bin/gopls 3000"},
    {"-", "f go/src/mine/main.go 100"},
    {"maven", "f .m2/repository/org/example/lib/1.0/lib-1.0.jar 6000"},
    {"-", "f .m2/settings.xml 100"},
    // macOS places mean nothing here: a folder of these names is the user's own.
    {"-", "f Library/Caches/pip/mine 100"},
    {"-", "f Library/Caches/Homebrew/mine 100"},
    {"-", "f Library/Caches/Google/Chrome/Default/Cache/mine 100"},
    {"-", "f Library/Application+Support/Slack/Cache/mine 100"},
    {"-", "f Library/pnpm/store/mine 100"},
    {"-", "f .Trash/mine.txt 100"},
};

// The project each CMake cache of the fixture names: its own project, or (src/lib-build) one elsewhere.
const std::map<std::string, std::string> kCMakeProjects{
    {"src/lib/cmake-build-debug/CMakeCache.txt", "src/lib"},
    {"src/lib/out/build/x64-debug/CMakeCache.txt", "src/lib/"},
    {"src/lib-build/CMakeCache.txt", "Documents/lib"},
};

// What one run of the command line gives back: its exit status and the text it wrote to each of
// the two streams.
struct Outcome {
    int status;
    std::string out, err;
};

// Runs the command line inside the test process. The categories are an argument, so a test decides
// which folders the commands work on. The streams are turned into strings only after run has
// returned, when everything the command wrote is in them.
Outcome vastrel(const std::vector<std::string>& args, const std::vector<CleanCategory>& categories) {
    std::ostringstream out, err;
    const int status = cli::run(args, categories, {out, err});
    return {status, out.str(), err.str()};
}

// GoogleTest makes a new fixture object for each test, so each test starts from its own freshly
// built home and may clean it without affecting the others.
class LinuxHome : public ::testing::Test {
protected:
    // Builds the home in three steps whose order matters: the tree first, then the CMake caches
    // written into folders the tree made, and the catalogue last, when everything it could look
    // for is in place.
    void SetUp() override {
        for (const auto& [owner, line] : kDesktop) {
            test::buildTree(home.path(), {line});
            // The path sits between the two-character kind prefix and the last blank. For "f
            // Downloads/notes.txt 10" the last blank is at index 21, so 21 - 2 = 19 characters are
            // taken from index 2: "Downloads/notes.txt".
            std::string path = line.substr(2, line.rfind(' ') - 2);
            // A plus sign in a table line stands for a blank, since blanks separate the fields.
            // "Code+Cache" is recorded as "Code Cache", so the recorded path matches the name on
            // disk and not the one in the table.
            std::replace(path.begin(), path.end(), '+', ' ');
            owned[owner].push_back(path);
        }
        // Replaces the empty placeholder caches with ones that name a project folder. An ofstream
        // creates no parent folders, so the tree has to exist by now. One project is written with
        // a trailing slash, "src/lib/", which must count as the same folder as "src/lib".
        for (const auto& [cache, project] : kCMakeProjects)
            std::ofstream(home / cache) << "CMAKE_BUILD_TYPE:STRING=Debug\nCMAKE_HOME_DIRECTORY:INTERNAL="
                                        << (home / project).string() << "\n";
        // The simctl path names a file the fixture does not create, and the base folders are left
        // at their defaults.
        categories = homeCatalogue(home.path(), (home / "no-simctl").string(), platform::BaseFolders{});
    }
    TempDir home;
    // The paths of the table grouped by owner, relative to the home. The group "-" holds what has
    // to survive every clean, so loops over the categories have to skip it.
    std::map<std::string, std::vector<std::string>> owned;
    std::vector<CleanCategory> categories;
};

// Each category measures exactly its own files, a preview lists every path once, and a clean of all
// of them leaves every other file as it was.
TEST_F(LinuxHome, EachCategoryHoldsExactlyItsOwnFilesAndTheCleanKeepsTheRest) {
    // The figures of this first scan serve twice: they are compared with the fixture now, and
    // later with what each clean frees on the disk.
    const Outcome scan = vastrel({"scan", "--json"}, categories);
    ASSERT_EQ(scan.status, 0) << scan.err;
    // Both maps go from category id to a pair of bytes and items, so one comparison covers the ids
    // as well as the figures.
    std::map<std::string, std::pair<std::int64_t, std::int64_t>> shown, expected;
    for (const auto& c : nlohmann::json::parse(scan.out))
        shown[c["id"]] = {c["bytes"].get<std::int64_t>(), c["items"].get<std::int64_t>()};
    // The disk space of the listed files alone, without their folders, which makes it a lower
    // bound for what the scan shows.
    std::map<std::string, std::int64_t> fileBytes;
    for (const CleanCategory& c : categories) {
        // A category that does not exist here gets no expected entry, so the scan may not show it
        // either.
        if (!existsHere(c)) continue;
        // Indexing creates a zero entry even for a category that owns no file of the table, so one
        // that is present but empty is expected with 0 items.
        auto& [bytes, items] = expected[c.id];
        if (!owned.contains(c.id)) continue;
        for (const std::string& p : owned[c.id]) fileBytes[c.id] += test::allocated(home / p);
        // Each listed file is one item: the trash owns five lines of the table, so 5 items are
        // expected for it.
        items = std::int64_t(owned[c.id].size());
    }
    // Bytes are those of its files and of the folders its clean removes, checked below against du.
    for (auto& [id, figures] : expected) {
        // Folders take up blocks too, so the scan may show more than the files come to, but not
        // less.
        EXPECT_GE(shown[id].first, fileBytes[id]) << id;
        figures.first = shown[id].first;
    }
    // The bytes were copied from the scan just above, so this comparison is about the ids and the
    // item counts.
    EXPECT_EQ(shown, expected);

    const Outcome preview = vastrel({"preview", "--json"}, categories);
    ASSERT_EQ(preview.status, 0) << preview.err;
    // One set for all categories together: a path that two categories both claim fails just like
    // one listed twice within a category.
    std::set<std::string> listed;
    for (const auto& c : nlohmann::json::parse(preview.out))
        for (const auto& item : c["items"])
            EXPECT_TRUE(listed.insert(item["path"].get<std::string>()).second) << item["path"] << " listed twice";

    // Taken before the first clean. After the erasing below it holds the files owned by "-" and
    // the folders.
    auto kept = test::snapshot(home.path());
    std::erase_if(kept, [&](const auto& entry) {
        for (const auto& [owner, paths] : owned)
            if (owner != "-" && std::find(paths.begin(), paths.end(), entry.first) != paths.end()) return true;
        // Folders stay in the map at this point, because the table lists files only. The
        // comparison after the cleans passes over them.
        return false;
    });
    // One category at a time: what the disk gains is what the scan promised for it.
    const auto du = [&] { return test::duBytes(home.path()); };
    // The map's order is part of the test: "dotcache" is cleaned before "go", "npm" and "pip",
    // which own folders under ~/.cache too. If its clean took those folders as well, their own
    // cleans would free less than the scan had shown.
    for (const auto& [owner, paths] : owned) {
        if (owner == "-") continue;
        // Read anew for each category, so the difference below belongs to this one clean.
        const std::int64_t before = du();
        const Outcome clean = vastrel({"clean", "--yes", owner}, categories);
        EXPECT_EQ(clean.status, 0) << clean.out << clean.err;
        EXPECT_EQ(before - du(), shown[owner].first) << owner;
    }
    // Folders the removed items lived in may go with them; every kept file is there unchanged.
    auto after = test::snapshot(home.path());
    // A folder's content reads "d" in a snapshot and is skipped. A file that is gone comes back
    // from the lookup as an empty string, which does not match the content recorded for it.
    for (const auto& [path, content] : kept)
        if (content != "d") EXPECT_EQ(after[path], content) << path;
    // These folders held removed items and must still be there, empty or not. In
    // src/lib/out/build, for example, the build tree x64-debug goes, but the folder around it
    // stays.
    for (const char* folder :
         {".local/share/Trash/files", ".local/share/Trash/info", ".cache/pip", ".config/google-chrome/Default/GPUCache",
          ".config/Code/Cache", ".npm/_logs", ".cargo/registry/index", "src/lib/out/build"})
        EXPECT_EQ(after[folder], "d") << folder;
    // A second scan finds nothing more to remove, so the cleans left no item behind that the scan
    // would count.
    for (const auto& c : nlohmann::json::parse(vastrel({"scan", "--json"}, categories).out))
        EXPECT_EQ(c["items"], 0) << c["id"];
}

// ~/.cache on another disk, linked into the home: nothing there is measured, listed or removed, and
// scan, preview and clean each say the link was not followed and where it points.
TEST(LinkedLocation, IsReportedByScanPreviewAndCleanAndLeftAlone) {
    // The home and the other disk are sibling folders of one temporary folder, so the link leads
    // out of the home.
    TempDir dir;
    const fs::path home = dir / "home";
    // Holds data for both categories asked about below: the pip cache, and a tool folder that
    // would belong to the general cache category.
    test::buildTree(dir.path(), {"f disk/cache/pip/http/a 5000", "f disk/cache/tool/b 3000", "d home/Documents"});
    test::makeLink(dir / "disk/cache", home / ".cache");
    // Taken before any command runs and compared at the very end, so a change made by scan,
    // preview or clean would show.
    const auto disk = test::snapshot(dir / "disk");
    const auto categories = homeCatalogue(home, (dir / "no-simctl").string(), platform::BaseFolders{});
    // The exact wording shared by the three commands. It carries both ends of the link, so a
    // swapped path and target would fail the checks.
    const std::string note = (home / ".cache").string() + " is a link to " + (dir / "disk/cache").string() +
                             "; not followed";

    // Both categories reach their files through the same link, and each has to carry the note on
    // its own line.
    const Outcome scan = vastrel({"scan", "dotcache", "pip"}, categories);
    EXPECT_EQ(scan.status, 0);
    EXPECT_NE(scan.out.find("Tool Caches (~/.cache) (dotcache): " + note), std::string::npos) << scan.out;
    EXPECT_NE(scan.out.find("pip (pip): " + note), std::string::npos) << scan.out;
    const auto json = nlohmann::json::parse(vastrel({"scan", "dotcache", "--json"}, categories).out);
    EXPECT_EQ(json[0]["bytes"], 0);
    // The expected value is parsed rather than compared as text, so key order and spacing do not
    // matter.
    EXPECT_EQ(json[0]["notFollowed"],
              nlohmann::json::parse(R"([{"path": ")" + (home / ".cache").string() + R"(", "target": ")" +
                                    (dir / "disk/cache").string() + R"("}])"));

    // The note follows on a line of its own, indented by two blanks, right after the statement
    // that there is nothing to remove.
    const Outcome preview = vastrel({"preview", "dotcache"}, categories);
    EXPECT_NE(preview.out.find("(dotcache): nothing to remove\n  " + note), std::string::npos) << preview.out;
    const auto previewJson = nlohmann::json::parse(vastrel({"preview", "dotcache", "--json"}, categories).out);
    EXPECT_EQ(previewJson[0]["notFollowed"], json[0]["notFollowed"]);

    // A link that was not followed is no failure: the clean still ends with status 0.
    const Outcome clean = vastrel({"clean", "--yes", "dotcache", "pip"}, categories);
    EXPECT_EQ(clean.status, 0) << clean.err;
    EXPECT_NE(clean.out.find("(dotcache): nothing to remove\n  " + note), std::string::npos) << clean.out;
    EXPECT_EQ(test::snapshot(dir / "disk"), disk);
}

// After the Trash is emptied, the desktop's own tools still trash files into it and list them.
TEST_F(LinuxHome, TheTrashStillWorksAfterItsClean) {
    // which prints one line for each program it finds, so "2" means both are installed. With
    // either one absent the test is skipped, not failed.
    if (test::shellOutput("which gio dbus-run-session | wc -l") != "2\n")
        GTEST_SKIP() << "needs gio and dbus-run-session";
    // An assertion, because the rest only means something for a Trash that has just been emptied.
    ASSERT_EQ(vastrel({"clean", "--yes", "trash"}, categories).status, 0);
    test::writeFile(home / "Documents/draft.txt", 100);
    // gio finds the home Trash through XDG_DATA_HOME, so both variables point into the fixture and
    // the Trash of the user running the tests is not used.
    const std::string env = "HOME='" + home.path().string() + "' XDG_DATA_HOME='" + (home / ".local/share").string() +
                            "' ";
    // Both gio commands run in one private bus session that ends with the shell. The listing
    // follows only if the trashing succeeded, so a failure of either shows as missing output.
    const std::string listing = test::shellOutput(env + "dbus-run-session -- sh -c \"gio trash '" +
                                                  (home / "Documents/draft.txt").string() +
                                                  "' && gio list trash://\" 2>/dev/null");
    // The new file alone: none of the entries trashed before the clean may reappear here.
    EXPECT_EQ(listing, "draft.txt\n");
    // A trashed file consists of two parts, the file itself under files and its record under info,
    // so both folders must have remained usable.
    EXPECT_TRUE(fs::exists(home / ".local/share/Trash/files/draft.txt"));
    EXPECT_TRUE(fs::exists(home / ".local/share/Trash/info/draft.txt.trashinfo"));
}

}  // namespace
}  // namespace vastrel
