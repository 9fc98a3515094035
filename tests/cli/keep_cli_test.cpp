// SPDX-License-Identifier: GPL-3.0-or-later
// The keep list and the age rule from the command line, over small fixture homes: what is kept,
// and what a project or an installer too recent to go is, stays by content after a clean, and
// the scan's figure is what the clean frees.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <ctime>
#include <fstream>
#include <nlohmann/json.hpp>
#include <sstream>

#include "catalogue/catalogue.h"
#include "catalogue/user_rules.h"
#include "cli/cli.h"
#include "cli/path_text.h"
#include "engine/keep_list.h"
#include "engine/run_command.h"
#include "support/fixture.h"

namespace vastrel {
namespace {

using test::TempDir;

struct Ran {
    int status;
    std::string out;
    std::string err;
};

using namespace std::chrono_literals;
using test::duBytes;

const std::string kNewline = "we\nird";
const std::string kInvalid = "bad\xff\xfe";

class KeepCli : public ::testing::Test {
protected:
    void SetUp() override {
        test::buildTree(home, {"f .cache/pip/http/a 30000", "f .cache/pip/http/sub/x 5000",
                               "f .cache/pip/selfcheck.json 100", "f Projects/app/package.json 10",
                               "f Projects/app/node_modules/left-pad/index.js 9000",
                               "f Projects/app/node_modules/left-pad/README 4000",
                               "f Projects/app/node_modules/right-pad/index.js 7000",
                               "f Downloads/tool.deb 6000", "f Downloads/other.deb 6000",
                               "f Documents/notes.txt 10", "l ../../Documents .cache/pip/docs",
                               "f .local/share/Trash/files/old.txt 1000",
                               "f .local/share/Trash/info/old.txt.trashinfo 100",
                               "f .local/share/Trash/files/draft/a 1000",
                               "f .local/share/Trash/info/draft.trashinfo 100"});
        test::writeFile(home / ".cache/pip" / kNewline, 3000);
        test::writeFile(home / ".cache/pip" / kInvalid, 2000);
        categories = homeCatalogue(home, (dir / "no-simctl").string(), platform::BaseFolders{});
    }

    Ran vastrel(std::vector<std::string> args) {
        std::ostringstream out, err;
        std::istringstream in;
        const int status = cli::run(args, categories, {out, err, false, &in, false}, keepFile, home, now);
        return {status, out.str(), err.str()};
    }

    std::vector<std::string> previewed(const std::string& id, const std::vector<std::string>& more = {}) {
        std::vector<std::string> args{"preview", "--json", id};
        args.insert(args.end(), more.begin(), more.end());
        const Ran r = vastrel(args);
        EXPECT_EQ(r.status, 0) << r.err;
        std::vector<std::string> items;
        for (const auto& c : nlohmann::json::parse(r.out))
            for (const auto& item : c["items"])
                items.push_back(fs::path(item["path"].get<std::string>()).lexically_relative(home).string());
        std::sort(items.begin(), items.end());
        return items;
    }

    TempDir dir;
    fs::path home = dir / "home";
    fs::path keepFile = dir / "config/vastrel/keep";
    std::vector<CleanCategory> categories;
    std::optional<std::time_t> now;  // none: the system's time
};

// Nothing sets a status-change time back, and everything a test makes was changed just now: the age
// rule's tests run the command line 35 days ahead, and date recent entries ahead too (see recent()).
constexpr auto kAhead = 24h * 35;

std::time_t daysAhead() { return std::chrono::system_clock::to_time_t(std::chrono::system_clock::now() + kAhead); }

// Dates the entry `age` before the clock the command line was given.
void recent(const fs::path& entry, std::chrono::hours age) { test::setAge(entry, age - kAhead); }

struct KeepCase {
    const char* name;
    std::string category;
    std::vector<std::string> kept;        // relative to the home
    std::vector<std::string> previewed;   // what a preview lists then
    std::vector<std::string> stays;       // present after the clean, by content
    std::vector<std::string> gone;        // absent after the clean
};

void PrintTo(const KeepCase& c, std::ostream* os) { *os << c.name; }

class KeptItems : public KeepCli, public ::testing::WithParamInterface<KeepCase> {};

TEST_P(KeptItems, StayAndAreNeitherCountedNorPreviewed) {
    const KeepCase& c = GetParam();
    std::vector<std::string> args{"keep"};
    for (const std::string& k : c.kept) args.push_back((home / k).string());
    const Ran kept = vastrel(args);
    ASSERT_EQ(kept.status, 0) << kept.err;

    // The preview gives a name that is not UTF-8 as text with replacement characters.
    std::vector<std::string> shown;
    for (const std::string& p : c.previewed) shown.push_back(Scanner::toValidUTF8(p));
    std::sort(shown.begin(), shown.end());
    EXPECT_EQ(previewed(c.category), shown);
    const Ran scan = vastrel({"scan", "--json", c.category});
    ASSERT_EQ(scan.status, 0) << scan.err;
    const std::int64_t figure = nlohmann::json::parse(scan.out)[0]["bytes"];
    const auto before = test::snapshot(home);
    const std::int64_t duBefore = duBytes(home);
    const Ran clean = vastrel({"clean", "--yes", c.category});
    EXPECT_EQ(clean.status, 0) << clean.out << clean.err;
    EXPECT_EQ(figure, duBefore - duBytes(home));

    const auto after = test::snapshot(home);
    for (const std::string& s : c.stays) {
        ASSERT_TRUE(after.contains(s)) << s;
        EXPECT_EQ(after.at(s), before.at(s)) << s;
    }
    for (const std::string& g : c.gone) EXPECT_FALSE(after.contains(g)) << g;
}

// clang-format off
INSTANTIATE_TEST_SUITE_P(Cases, KeptItems, ::testing::Values(
    KeepCase{"KeptFileInFolderCategory", "pip", {".cache/pip/http/a"},
             {".cache/pip/" + kInvalid, ".cache/pip/docs", ".cache/pip/http/sub", ".cache/pip/selfcheck.json",
              ".cache/pip/" + kNewline},
             {".cache/pip/http/a", ".cache/pip/http"}, {".cache/pip/http/sub", ".cache/pip/selfcheck.json"}},
    KeepCase{"KeptFolderKeepsAllBelow", "pip", {".cache/pip/http"},
             {".cache/pip/" + kInvalid, ".cache/pip/docs", ".cache/pip/selfcheck.json", ".cache/pip/" + kNewline},
             {".cache/pip/http/a", ".cache/pip/http/sub/x"}, {".cache/pip/selfcheck.json", ".cache/pip/docs"}},
    KeepCase{"KeptNamesWithNewlineAndInvalidUtf8", "pip", {".cache/pip/" + kNewline, ".cache/pip/" + kInvalid},
             {".cache/pip/docs", ".cache/pip/http", ".cache/pip/selfcheck.json"},
             {".cache/pip/" + kNewline, ".cache/pip/" + kInvalid, "Documents/notes.txt"},
             {".cache/pip/http", ".cache/pip/docs"}},
    KeepCase{"KeptFileInsideNodeModules", "buildfolders", {"Projects/app/node_modules/left-pad/index.js"},
             {"Projects/app/node_modules/left-pad/README", "Projects/app/node_modules/right-pad"},
             {"Projects/app/node_modules/left-pad/index.js", "Projects/app/package.json"},
             {"Projects/app/node_modules/left-pad/README", "Projects/app/node_modules/right-pad"}},
    KeepCase{"KeptNodeModulesWhole", "buildfolders", {"Projects/app/node_modules"}, {},
             {"Projects/app/node_modules/left-pad/README", "Projects/app/node_modules/right-pad/index.js"}, {}},
    KeepCase{"KeptTrashedItemKeepsItsDescription", "trash", {".local/share/Trash/files/draft"},
             {".local/share/Trash/files/old.txt", ".local/share/Trash/info/old.txt.trashinfo"},
             {".local/share/Trash/files/draft/a", ".local/share/Trash/info/draft.trashinfo"},
             {".local/share/Trash/files/old.txt", ".local/share/Trash/info/old.txt.trashinfo"}},
    KeepCase{"KeptPathInsideATrashedFolderKeepsItsDescription", "trash", {".local/share/Trash/files/draft/a"},
             {".local/share/Trash/files/old.txt", ".local/share/Trash/info/old.txt.trashinfo"},
             {".local/share/Trash/files/draft/a", ".local/share/Trash/info/draft.trashinfo"},
             {".local/share/Trash/files/old.txt", ".local/share/Trash/info/old.txt.trashinfo"}},
    KeepCase{"KeptInstaller", "installers", {"Downloads/tool.deb"}, {"Downloads/other.deb"},
             {"Downloads/tool.deb"}, {"Downloads/other.deb"}}),
    [](const auto& info) { return std::string(info.param.name); });
// clang-format on

TEST_F(KeepCli, StrangeNamesRoundTripThroughTheFileAndTheListing) {
    const std::vector<std::string> paths{(home / ".cache/pip" / kNewline).string(),
                                         (home / ".cache/pip" / kInvalid).string(),
                                         (home / ".cache/pip/back\\slash").string()};
    std::vector<std::string> args{"keep"};
    args.insert(args.end(), paths.begin(), paths.end());
    ASSERT_EQ(vastrel(args).status, 0);
    EXPECT_EQ(readKeepFile(keepFile).paths, paths);

    const Ran list = vastrel({"keep", "--list"});
    ASSERT_EQ(list.status, 0) << list.err;
    EXPECT_EQ(list.out, escapedPath(paths[0]) + "\n" + escapedPath(paths[1]) + "\n" + escapedPath(paths[2]) + "\n");
    EXPECT_NE(list.out.find("we\\nird\n"), std::string::npos) << list.out;
    EXPECT_NE(list.out.find("bad\\xff\\xfe\n"), std::string::npos) << list.out;
    EXPECT_NE(list.out.find("back\\\\slash\n"), std::string::npos) << list.out;

    // JSON carries a line break as itself; bytes that are not UTF-8 come as text and as base64, as
    // the preview gives them.
    const Ran json = vastrel({"keep", "--list", "--json"});
    ASSERT_EQ(json.status, 0) << json.err;
    const auto listed = nlohmann::json::parse(json.out);
    ASSERT_EQ(listed.size(), paths.size()) << json.out;
    for (size_t i = 0; i < paths.size(); ++i) {
        EXPECT_EQ(listed[i]["path"], Scanner::toValidUTF8(paths[i])) << i;
        if (paths[i] == Scanner::toValidUTF8(paths[i]))
            EXPECT_FALSE(listed[i].contains("pathBytes")) << i;
        else
            EXPECT_EQ(listed[i]["pathBytes"], cli::base64(paths[i])) << i;
    }
    EXPECT_TRUE(fs::exists(listed[0]["path"].get<std::string>()));
}

TEST_F(KeepCli, RefusesLinksAndPathsOutsideEveryCategoryWritingNothing) {
    struct Refused {
        std::string path;
        std::string says;
    };
    for (const Refused& r : std::vector<Refused>{{(home / ".cache/pip/docs").string(), "symbolic link"},
                                                 {(home / ".cache/pip/docs/notes.txt").string(), "behind the symbolic link"},
                                                 {(home / "Documents/notes.txt").string(), "outside every category"},
                                                 {(dir / "elsewhere/none").string(), "outside every category"}}) {
        const Ran ran = vastrel({"keep", (home / ".cache/pip/http/a").string(), r.path});
        EXPECT_EQ(ran.status, 1) << r.path;
        EXPECT_NE(ran.err.find(r.says), std::string::npos) << ran.err;
        EXPECT_FALSE(fs::exists(keepFile)) << r.path;
    }
    // A project holds build folders: keeping it keeps them.
    EXPECT_EQ(vastrel({"keep", (home / "Projects/app").string()}).status, 0);
    ASSERT_EQ(vastrel({"keep", "--forget", (home / "Projects/app").string()}).status, 0);
    // Not there yet, but where a category cleans: kept, so it is left alone once it appears.
    EXPECT_EQ(vastrel({"keep", (home / ".cache/pip/later").string()}).status, 0);
    EXPECT_EQ(readKeepFile(keepFile).paths, KeepList{(home / ".cache/pip/later").string()});
}

TEST_F(KeepCli, PathsAreMadeAbsoluteLexicallyAndForgetReleasesThem) {
    const fs::path was = fs::current_path();
    fs::current_path(home / ".cache/pip");
    const Ran kept = vastrel({"keep", "http/sub/../a", "./selfcheck.json"});
    fs::current_path(was);
    ASSERT_EQ(kept.status, 0) << kept.err;
    EXPECT_EQ(readKeepFile(keepFile).paths,
              (KeepList{(home / ".cache/pip/http/a").string(), (home / ".cache/pip/selfcheck.json").string()}));

    const Ran missing = vastrel({"keep", "--forget", (home / ".cache/pip/http/sub").string()});
    EXPECT_EQ(missing.status, 1);
    EXPECT_NE(missing.err.find("not in the keep list"), std::string::npos) << missing.err;
    EXPECT_EQ(readKeepFile(keepFile).paths.size(), 2u);

    ASSERT_EQ(vastrel({"keep", "--forget", (home / ".cache/pip/http/a").string()}).status, 0);
    EXPECT_EQ(readKeepFile(keepFile).paths, KeepList{(home / ".cache/pip/selfcheck.json").string()});
    ASSERT_EQ(vastrel({"clean", "--yes", "pip"}).status, 0);
    EXPECT_FALSE(fs::exists(home / ".cache/pip/http"));
    EXPECT_TRUE(fs::exists(home / ".cache/pip/selfcheck.json"));
}

TEST_F(KeepCli, BadUsageIsReported) {
    for (const std::vector<std::string>& args :
         std::vector<std::vector<std::string>>{{"keep"}, {"keep", "--list", "x"}, {"keep", "--json"},
                                               {"keep", "--forget"}, {"keep", "--bogus", "x"},
                                               {"scan", "--older-than"}, {"scan", "--older-than", "ten"},
                                               {"preview", "--older-than=-3"}})
        EXPECT_EQ(vastrel(args).status, 2) << args.back();
}

// Projects and installers, fresh and old: with --older-than only the old go, by their own times.
TEST_F(KeepCli, OlderThanLeavesRecentProjectsAndInstallers) {
    test::buildTree(home, {"f Projects/old/package.json 10", "f Projects/old/src/main.js 10",
                           "f Projects/old/node_modules/x/index.js 8000",
                           "f Projects/deep/package.json 10", "f Projects/deep/src/lib/util.js 10",
                           "f Projects/deep/node_modules/y/index.js 8000",
                           "f Downloads/old.deb 5000"});
    for (const char* p : {"Projects/old/package.json", "Projects/old/src/main.js", "Projects/old/src",
                          "Projects/deep/package.json", "Projects/deep/src", "Projects/deep/src/lib",
                          "Downloads/old.deb"})
        test::setAge(home / p, 24h * 40);
    now = daysAhead();
    // "deep" was touched recently below the top: still in use. "app" is fresh at its top. The build
    // folders' own times do not count: "old"'s was just written.
    recent(home / "Projects/deep/src/lib/util.js", 24h * 3);
    recent(home / "Projects/app/package.json", 24h * 3);
    for (const char* p : {"Downloads/tool.deb", "Downloads/other.deb"}) recent(home / p, 0h);
    for (const char* p : {"Projects/app/node_modules/left-pad", "Projects/app/node_modules/right-pad",
                          "Projects/app/node_modules/left-pad/index.js", "Projects/app/node_modules/left-pad/README",
                          "Projects/app/node_modules/right-pad/index.js", "Projects/app/node_modules"})
        test::setAge(home / p, 24h * 100);

    EXPECT_EQ(previewed("buildfolders", {"--older-than", "30"}), std::vector<std::string>{"Projects/old/node_modules"});
    EXPECT_EQ(previewed("installers", {"--older-than=30"}), std::vector<std::string>{"Downloads/old.deb"});
    EXPECT_EQ(previewed("installers", {"--older-than", "0"}).size(), 3u);  // 0: off

    const Ran scan = vastrel({"scan", "--json", "--older-than", "30", "buildfolders", "installers"});
    const auto figures = nlohmann::json::parse(scan.out);
    const std::int64_t figure = std::int64_t(figures[0]["bytes"]) + std::int64_t(figures[1]["bytes"]);
    const auto before = test::snapshot(home);
    const std::int64_t duBefore = duBytes(home);
    const Ran clean = vastrel({"clean", "--yes", "--older-than", "30", "buildfolders", "installers"});
    ASSERT_EQ(clean.status, 0) << clean.out << clean.err;
    EXPECT_EQ(figure, duBefore - duBytes(home));
    auto expected = before;
    std::erase_if(expected, [](const auto& e) {
        return e.first.starts_with("Projects/old/node_modules") || e.first == "Downloads/old.deb";
    });
    EXPECT_EQ(test::snapshot(home), expected);
}

// A project too large to search in good time counts as in use.
TEST_F(KeepCli, OlderThanLeavesAProjectTooLargeToSearch) {
    test::buildTree(home, {"f Projects/huge/package.json 10", "f Projects/huge/node_modules/z/index.js 8000"});
    for (int i = 0; i < 20001; ++i) test::writeFile(home / "Projects/huge/src" / std::to_string(i));
    now = daysAhead();
    EXPECT_EQ(previewed("buildfolders", {"--older-than", "30"}), std::vector<std::string>{"Projects/app/node_modules"});
}

}  // namespace
}  // namespace vastrel

namespace vastrel {
namespace {

// The age rule judges the project holding the build folder, even when a kept file inside splits
// that folder into its other entries.
TEST_F(KeepCli, OlderThanJudgesTheProjectOfAFolderThatHoldsAKeptPath) {
    test::buildTree(home, {"f Projects/old/package.json 10", "f Projects/old/node_modules/x/index.js 8000",
                           "f Projects/old/node_modules/y/index.js 8000"});
    now = daysAhead();
    recent(home / "Projects/app/package.json", 0h);
    ASSERT_EQ(vastrel({"keep", (home / "Projects/old/node_modules/x/index.js").string()}).status, 0);
    EXPECT_EQ(previewed("buildfolders", {"--older-than", "30"}), std::vector<std::string>{"Projects/old/node_modules/y"});
}

}  // namespace
}  // namespace vastrel

namespace vastrel {
namespace {

// A keep list that cannot be read stops a clean: going on would remove what the user kept.
TEST_F(KeepCli, AnUnreadableKeepListStopsTheClean) {
    fs::create_directories(keepFile);  // read() of a folder fails
    const auto before = test::snapshot(home);
    const Ran clean = vastrel({"clean", "--yes", "pip"});
    EXPECT_EQ(clean.status, 1);
    EXPECT_NE(clean.err.find("cannot read the keep list"), std::string::npos) << clean.err;
    EXPECT_EQ(test::snapshot(home), before);
    EXPECT_EQ(vastrel({"keep", (home / ".cache/pip/http").string()}).status, 1);
}

}  // namespace
}  // namespace vastrel

namespace vastrel {
namespace {

// What may sit at the keep file, and each command's answer: `keep --list`, `scan` and `clean`
// never hang, name the fault or the line, and a clean removes nothing unless every line is
// understood; an obvious meaning is taken.
TEST_F(KeepCli, EveryKeepFileIsAnsweredInWords) {
    const std::string a = (home / ".cache/pip/http/a").string();
    const struct {
        const char* name;
        std::function<void(const fs::path&)> plant;
        int status;             // of keep --list, scan and clean alike
        std::string says;       // on the error stream of all three
        bool cleaned;           // selfcheck.json went
    } cases[] = {
        {"a pipe", [](const fs::path& f) { ASSERT_EQ(::mkfifo(f.c_str(), 0600), 0); }, 1, "not a regular file", false},
        {"a link to a device", [](const fs::path& f) { test::makeLink("/dev/zero", f); }, 1, "not a regular file", false},
        {"too large", [](const fs::path& f) {
             { std::ofstream(f) << "/x\n"; }
             ASSERT_EQ(::truncate(f.c_str(), off_t(kKeepFileLimit) + 1), 0);
         }, 1, "too large", false},
        {"a quoted path", [&](const fs::path& f) { std::ofstream(f) << "# mine\n\"" << a << "\"\n"; }, 1,
         "keep file line 2 not understood: \"" + a + "\" (a quoted path", false},
        {"a relative path", [&](const fs::path& f) { std::ofstream(f) << ".cache/pip/http/a\n"; }, 1,
         "keep file line 1 not understood: .cache/pip/http/a (not an absolute path)", false},
        {"~/ for the home", [](const fs::path& f) { std::ofstream(f) << "~/.cache/pip/http/a\n"; }, 0, "", true},
        {"a byte-order mark and blanks", [&](const fs::path& f) { std::ofstream(f) << "\xEF\xBB\xBF " << a << " \t\r\n"; },
         0, "", true},
    };
    for (const auto& c : cases) {
        fs::remove_all(keepFile.parent_path());
        fs::create_directories(keepFile.parent_path());
        c.plant(keepFile);
        const auto before = test::snapshot(home);
        for (const std::vector<std::string>& args : std::vector<std::vector<std::string>>{
                 {"keep", "--list"}, {"scan", "pip"}, {"clean", "--yes", "pip"}}) {
            const Ran ran = vastrel(args);
            EXPECT_EQ(ran.status, c.status) << c.name << ": " << args[0] << "\n" << ran.err;
            EXPECT_NE(ran.err.find(c.says), std::string::npos) << c.name << ": " << args[0] << "\n" << ran.err;
        }
        const auto after = test::snapshot(home);
        // What the line names stays by content either way; the rest goes only when it was understood.
        ASSERT_TRUE(after.contains(".cache/pip/http/a")) << c.name;
        EXPECT_EQ(after.at(".cache/pip/http/a"), before.at(".cache/pip/http/a")) << c.name;
        if (c.cleaned)
            EXPECT_FALSE(after.contains(".cache/pip/selfcheck.json")) << c.name;
        else
            EXPECT_EQ(after, before) << c.name;
        // `keep` answers too: a fault leaves what sits there as it was; lines not understood stay.
        const fs::file_type type = fs::symlink_status(keepFile).type();
        const Ran keep = vastrel({"keep", (home / ".cache/pip/http/sub").string()});
        const bool fault = c.status != 0 && !c.says.starts_with("keep file");
        EXPECT_EQ(keep.status, fault ? 1 : 0) << c.name << keep.err;
        EXPECT_EQ(fs::symlink_status(keepFile).type(), fault ? type : fs::file_type::regular) << c.name;
        if (fault) EXPECT_NE(keep.err.find(c.says), std::string::npos) << c.name << keep.err;
        if (!fault) EXPECT_EQ(readKeepFile(keepFile, home).notUnderstood.size(), c.status == 0 ? 0u : 1u) << c.name;
    }
}

// The list and its folder stay wherever the config folder lies: inside a category's place, or
// reached through a link into one. The rest of that place goes.
TEST_F(KeepCli, TheKeepFileAndItsFolderAreNeverATarget) {
    const struct {
        const char* name;
        std::string config;  // relative to the home
        std::string link;    // made a link to the config folder, when set
        std::string stays;   // the keep file, as the clean's place names it
        bool fileLink = false;  // the keep file itself a link to `stays`
    } cases[] = {
        {"config folder inside a cache", ".cache/pip/cfg", "", ".cache/pip/cfg/vastrel/keep"},
        {"config folder a link into a cache", ".cache/pip/cfg", ".config", ".cache/pip/cfg/vastrel/keep"},
        {"keep file a link into a cache", ".config", "", ".cache/pip/mine/keep", true},
    };
    for (const auto& c : cases) {
        fs::remove_all(home / ".cache/pip/cfg");
        fs::remove(home / ".config");
        fs::create_directories(home / c.config);
        test::writeFile(home / c.config / "settings.ini", 10);
        if (!c.link.empty()) test::makeLink(home / c.config, home / c.link);
        keepFile = home / (c.link.empty() ? c.config : c.link) / "vastrel/keep";
        // Kept and released again: the file stays, with nothing in it but its comment.
        ASSERT_EQ(vastrel({"keep", (home / ".cache/pip/http/a").string()}).status, 0) << c.name;
        ASSERT_EQ(vastrel({"keep", "--forget", (home / ".cache/pip/http/a").string()}).status, 0) << c.name;
        if (c.fileLink) {
            fs::create_directories((home / c.stays).parent_path());
            fs::rename(keepFile, home / c.stays);
            test::makeLink(home / c.stays, keepFile);
        }
        const std::string text = test::snapshot(home).at(c.stays);
        const Ran clean = vastrel({"clean", "--yes", "pip"});
        EXPECT_EQ(clean.status, 0) << c.name << clean.out << clean.err;
        const auto after = test::snapshot(home);
        EXPECT_EQ(after.contains(c.stays) ? after.at(c.stays) : "gone", text) << c.name;
        EXPECT_FALSE(after.contains(".cache/pip/selfcheck.json")) << c.name;
        EXPECT_FALSE(after.contains(".cache/pip/http")) << c.name;
        EXPECT_EQ(after.contains(c.config + "/settings.ini"), c.config == ".config") << c.name;
    }
    // A keep file that is a link to nothing: its list was lost, so nothing is removed.
    fs::remove(home / ".cache/pip/mine/keep");
    test::writeFile(home / ".cache/pip/selfcheck.json", 10);
    const auto before = test::snapshot(home);
    const Ran dangling = vastrel({"clean", "--yes", "pip"});
    EXPECT_EQ(dangling.status, 1) << dangling.out << dangling.err;
    EXPECT_NE(dangling.err.find("a link to nothing"), std::string::npos) << dangling.err;
    EXPECT_EQ(test::snapshot(home), before);
}

// A relative path from a working folder that is gone, and an item a category cleaned whole by its
// own command lists: both answered in words, and the item is left alone by that category's clean.
TEST_F(KeepCli, KeepAnswersFromAGoneFolderAndForACategoryCleanedWhole) {
    test::buildTree(dir / "var", {"f cache/apt/archives/tool.deb 4000"});
    int cleans = 0;
    CleanCategory system = makeCategory("syscaches", CategoryGroup::deep, "Shared System Caches", "", 0, "",
                                        CustomKind{{dir / "var/cache/apt/archives"},
                                                   [] { return Measurement{4096, 1}; },
                                                   [&] { return ++cleans, CleanOutcome{.deleted = 1}; }});
    categories.push_back(system);

    const fs::path was = fs::current_path();
    fs::create_directories(dir / "gone");
    fs::current_path(dir / "gone");
    fs::remove(dir / "gone");
    const Ran relative = vastrel({"keep", "x"});
    const Ran absolute = vastrel({"keep", (dir / "var/cache/apt/archives/tool.deb").string()});
    fs::current_path(was);
    EXPECT_EQ(relative.status, 1);
    EXPECT_NE(relative.err.find("cannot keep x: the working folder no longer exists"), std::string::npos)
        << relative.err;
    ASSERT_EQ(absolute.status, 0) << absolute.err;
    EXPECT_EQ(absolute.out, "Kept " + (dir / "var/cache/apt/archives/tool.deb").string() + "\n");

    const Ran scan = vastrel({"scan", "--json", "syscaches"});
    ASSERT_EQ(scan.status, 0) << scan.err;
    EXPECT_EQ(nlohmann::json::parse(scan.out)[0]["bytes"], 0);
    const Ran clean = vastrel({"clean", "--yes", "syscaches"});
    EXPECT_EQ(clean.status, 0) << clean.out << clean.err;
    EXPECT_NE(clean.out.find("is kept"), std::string::npos) << clean.out;
    EXPECT_EQ(cleans, 0);
    EXPECT_TRUE(fs::exists(dir / "var/cache/apt/archives/tool.deb"));
}

}  // namespace
}  // namespace vastrel
