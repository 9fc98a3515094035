// SPDX-License-Identifier: GPL-3.0-or-later
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <map>
#include <string>

#include "catalogue/catalogue.h"
#include "devtools/go_tool.h"
#include "engine/delete.h"
#include "engine/measure.h"
#include "platform/base_folders.h"
#include "engine/executable_path.h"
#include "support/fixture.h"

namespace vastrel {
namespace {

namespace fs = std::filesystem;
using test::TempDir;

// Cuts at the first newline. Text without one comes back whole, since find then gives npos and
// substr takes everything up to the end, and empty text stays empty.
std::string onlyLine(const std::string& text) { return text.substr(0, text.find('\n')); }

// Returns a reference into the caller's list, so the list must outlive its use. A temporary list
// works only within one full expression, as in `Scanner::cleanKind(named(linuxCatalogue(home, go),
// "go").kind)`, where it lives until the call is done.
const CleanCategory& named(const std::vector<CleanCategory>& list, std::string_view id) {
    for (const CleanCategory& c : list)
        if (c.id == id) return c;
    // There is no element to refer to for an unknown id, so the lookup throws and the test fails
    // with the id in its message.
    throw std::runtime_error("no category " + std::string(id));
}

// Pins the platform to Linux, so the list does not depend on the machine that runs the tests. The
// simctl path lies in the temporary home, where no test creates it. An empty `go` stands for a
// machine without Go.
std::vector<CleanCategory> linuxCatalogue(const fs::path& home, const std::string& go = {},
                                          const platform::BaseFolders& bases = {}) {
    return homeCatalogue(home, (home / "no-simctl").string(), bases, Platform::gnuLinux, go);
}

// A row gives an environment and perhaps a Go settings file, then the three folders expected from
// them. A refused value is no error: the default takes its place, so CARGO_HOME=/opt/cargo,
// outside the home, yields .cargo, while H/.local/share/cargo is accepted.
TEST(ToolchainFolders, TakeTheToolsVariablesOnlyWhereTheyAreSafeToEmpty) {
    const struct {
        const char* name;
        // A capital H stands for the temporary home, whose path is known only once the row runs;
        // `expand` puts it in.
        std::map<std::string, std::string> environment;
        const char* goEnvFile;  // what `go env -w` left in .config/go/env
        // This and the next two are the expected folders, written relative to the home and without
        // the H.
        const char* cargo;
        const char* goModules;
        const char* goBuild;
    } cases[] = {
        {"nothing set", {}, nullptr, ".cargo", "go/pkg/mod", ".cache/go-build"},
        {"CARGO_HOME in the data folder", {{"CARGO_HOME", "H/.local/share/cargo"}}, nullptr, ".local/share/cargo",
         "go/pkg/mod", ".cache/go-build"},
        {"CARGO_HOME outside the home", {{"CARGO_HOME", "/opt/cargo"}}, nullptr, ".cargo", "go/pkg/mod",
         ".cache/go-build"},
        {"CARGO_HOME relative", {{"CARGO_HOME", "cargo"}}, nullptr, ".cargo", "go/pkg/mod", ".cache/go-build"},
        {"CARGO_HOME a user folder's", {{"CARGO_HOME", "H/Documents/cargo"}}, nullptr, ".cargo", "go/pkg/mod",
         ".cache/go-build"},
        {"CARGO_HOME the cache folder", {{"CARGO_HOME", "H/.cache"}}, nullptr, ".cargo", "go/pkg/mod",
         ".cache/go-build"},
        {"CARGO_HOME holding the data folder", {{"CARGO_HOME", "H/.local"}}, nullptr, ".cargo", "go/pkg/mod",
         ".cache/go-build"},
        {"CARGO_HOME the home", {{"CARGO_HOME", "H"}}, nullptr, ".cargo", "go/pkg/mod", ".cache/go-build"},
        {"CARGO_HOME in the config folder", {{"CARGO_HOME", "H/.config/vastrel"}}, nullptr, ".cargo", "go/pkg/mod",
         ".cache/go-build"},
        {"GOMODCACHE holding the default data folder while XDG_DATA_HOME moved it",
         {{"XDG_DATA_HOME", "H/data"}, {"GOMODCACHE", "H/.local"}}, nullptr, ".cargo", "go/pkg/mod",
         ".cache/go-build"},
        {"GOENV naming a device", {{"GOENV", "/dev/zero"}}, nullptr, ".cargo", "go/pkg/mod", ".cache/go-build"},
        {"GOENV naming a FIFO", {{"GOENV", "H/fifo"}}, nullptr, ".cargo", "go/pkg/mod", ".cache/go-build"},
        {"GOPATH's first folder", {{"GOPATH", "H/dev/go:H/other"}}, nullptr, ".cargo", "dev/go/pkg/mod",
         ".cache/go-build"},
        {"GOMODCACHE before GOPATH", {{"GOPATH", "H/dev/go"}, {"GOMODCACHE", "H/mods"}}, nullptr, ".cargo", "mods",
         ".cache/go-build"},
        {"GOPATH in Documents", {{"GOPATH", "H/Documents/go"}}, nullptr, ".cargo", "go/pkg/mod", ".cache/go-build"},
        {"GOCACHE", {{"GOCACHE", "H/.cache/gobuild"}}, nullptr, ".cargo", "go/pkg/mod", ".cache/gobuild"},
        {"GOCACHE off", {{"GOCACHE", "off"}}, nullptr, ".cargo", "go/pkg/mod", ".cache/go-build"},
        {"the build cache follows the cache folder", {{"XDG_CACHE_HOME", "H/.xcache"}}, nullptr, ".cargo",
         "go/pkg/mod", ".xcache/go-build"},
        {"go env -w", {}, "GOMODCACHE=H/gomod\nGOCACHE=H/gocache\n", ".cargo", "gomod", "gocache"},
        {"the environment before go env -w", {{"GOMODCACHE", "H/envmod"}}, "GOMODCACHE=H/gomod\n", ".cargo",
         "envmod", ".cache/go-build"},
        {"GOENV off", {{"GOENV", "off"}}, "GOMODCACHE=H/gomod\n", ".cargo", "go/pkg/mod", ".cache/go-build"},
    };
    for (const auto& c : cases) {
        TempDir home;
        // Replaces H in the three places the rows use it: at the start, after a colon and after an
        // equals sign. With a home of /tmp/t, "H/dev/go:H/other" becomes
        // "/tmp/t/dev/go:/tmp/t/other". Both loops end because the path put in begins with a
        // slash, so a replaced spot no longer matches.
        const auto expand = [&](std::string value) {
            if (value.starts_with("H")) value = home.path().string() + value.substr(1);
            for (size_t at; (at = value.find(":H")) != std::string::npos;)
                value.replace(at + 1, 1, home.path().string());
            // Serves the settings file, where the H follows the variable's name:
            // "GOMODCACHE=H/gomod\nGOCACHE=H/gocache\n" takes two turns, one for each line.
            for (size_t at; (at = value.find("=H")) != std::string::npos;)
                value.replace(at + 1, 1, home.path().string());
            return value;
        };
        // Holds the expanded strings that the lookup below points into, so it has to stay alive
        // and unchanged while baseFolders runs.
        std::map<std::string, std::string> environment;
        for (const auto& [name, value] : c.environment) environment[name] = expand(value);
        // Opening a FIFO to read blocks until someone writes to it, and nobody does here. Should
        // the GOENV row's file be opened that way, the test would hang instead of falling back to
        // the defaults.
        ASSERT_EQ(::mkfifo((home / "fifo").c_str(), 0600), 0);
        // A null pointer means no settings file at all, which is a different case from an empty
        // file.
        if (c.goEnvFile) {
            fs::create_directories(home / ".config/go");
            // The stream is a temporary, so it is flushed and closed at the end of this statement,
            // before baseFolders can look at the file.
            std::ofstream(home / ".config/go/env") << expand(c.goEnvFile);
        }
        // Takes the place of getenv and keeps its convention of a null pointer for an unset name.
        // The variables of the process running the tests therefore cannot slip in through this
        // lookup.
        const platform::BaseFolders bases = platform::baseFolders(home.path(), [&](const char* name) -> const char* {
            const auto it = environment.find(name);
            return it == environment.end() ? nullptr : it->second.c_str();
        });
        EXPECT_EQ(bases.cargo, c.cargo) << c.name;
        EXPECT_EQ(bases.goModules, c.goModules) << c.name;
        // The default hangs off the cache folder and is not a fixed path: with
        // XDG_CACHE_HOME=H/.xcache and no GOCACHE, the expected folder is .xcache/go-build.
        EXPECT_EQ(bases.goBuildFolder(), c.goBuild) << c.name;
    }
}

// The toolchain categories show only where their folders are, or for Go its tool.
TEST(ToolchainCategories, AreShownOnlyWhereTheirFolderOrToolIs) {
    // In the first row .cargo, go and .m2 all exist, yet nothing is shown: a tool's parent folder
    // is not enough, the folder that would be emptied has to be there.
    const struct {
        const char* name;
        std::vector<std::string> tree;
        bool goInstalled;
        std::vector<std::string> shown;
    } cases[] = {
        {"nothing", {"d .cargo/bin", "d go/bin", "d .m2"}, false, {}},
        {"Cargo's registry", {"d .cargo/registry/cache"}, false, {"cargo"}},
        {"Go's build cache", {"d .cache/go-build"}, false, {"go"}},
        {"Go installed", {}, true, {"go"}},
        {"Maven's repository", {"d .m2/repository"}, false, {"maven"}},
    };
    for (const auto& c : cases) {
        TempDir home;
        test::buildTree(home.path(), c.tree);
        // Ids are gathered in catalogue order. The rows expect one id at most, so that order does
        // not matter to the comparison.
        std::vector<std::string> shown;
        for (const CleanCategory& k : linuxCatalogue(home.path(), c.goInstalled ? "/usr/bin/go" : ""))
            if ((k.id == "cargo" || k.id == "go" || k.id == "maven") && existsHere(k)) shown.push_back(k.id);
        EXPECT_EQ(shown, c.shown) << c.name;
    }
    // Only Linux has them.
    TempDir home;
    // All three tools have folders here, so a missing category can only come from the platform.
    // The loop looks at the list itself and not at existsHere, which means the categories must be
    // absent, not just hidden.
    test::buildTree(home.path(), {"d .cargo/registry/cache", "d .m2/repository", "d go/pkg/mod"});
    for (const CleanCategory& k : homeCatalogue(home.path(), "/no/simctl", {}, Platform::macOS))
        EXPECT_TRUE(k.id != "cargo" && k.id != "go" && k.id != "maven") << k.id;
}

// A module cache as Go leaves it: read-only folders of unpacked modules beside the download cache.
const std::vector<std::string> kGoHome{
    "f go/pkg/mod/example.com/hello@v1.0.0/hello.go 2000",
    "f go/pkg/mod/example.com/hello@v1.0.0/sub/deep.go 1000",
    "f go/pkg/mod/cache/download/example.com/hello/@v/v1.0.0.zip 3000",
    "f .cache/go-build/ab/abcdef-d 4000",
    "f go/bin/gopls 3000",
    "f go/src/mine/readonly/main.go 100",
    "f .cache/other-tool/keep 100",
};

// Mode 0555 takes away the right to add or remove entries, even from the owner, who has to change
// the mode first. Root is not held back by it, which is why the tests using this run the clean as
// another user. The last folder lies outside both caches and serves as a control: its mode must
// survive.
void makeReadOnly(const fs::path& home) {
    for (const char* folder : {"go/pkg/mod/example.com/hello@v1.0.0/sub", "go/pkg/mod/example.com/hello@v1.0.0",
                               "go/src/mine/readonly"})
        ::chmod((home / folder).c_str(), 0555);
}

// Flattens an outcome into one string that a test can compare whole: the count, then the failed
// names, then path and reason. One failed entry x gives "2 | x | /t/x: busy". A failure of the
// whole category has an empty path and so shows as " | : reason". Links not followed are left out.
std::string outcomeText(const CleanOutcome& outcome) {
    std::string text = std::to_string(outcome.deleted);
    for (const std::string& f : outcome.failed) text += " | " + f;
    for (const CleanFailure& f : outcome.failures) text += " | " + f.path + ": " + f.reason;
    return text;
}

// Without Go, and with a Go that leaves part of its caches, the clean empties both caches, read-only
// folders included, as the user who owns them; everything else stays as it was, its modes too.
TEST(GoCategory, EmptiesTheReadOnlyModuleCacheAndNothingElse) {
    // Root passes over permission bits, so read-only folders would prove nothing without a change
    // of user.
    if (!test::canSwitchUser()) GTEST_SKIP() << "needs root to act as another user";
    const struct {
        const char* name;
        const char* goScript;  // none: Go is not installed
    } cases[] = {
        {"without Go", nullptr},
        {"Go leaving its download cache", "rm -rf \"$GOCACHE\"/* && printf '%s\\n' \"$@\" > \"$GOMODCACHE/../../args\"\n"},
    };
    for (const auto& c : cases) {
        TempDir dir;
        const fs::path home = dir / "home";
        test::buildTree(home, kGoHome);
        // The script lies beside the home, not in it, so it stays out of the home's snapshot. It
        // empties only the build cache and leaves the module cache to the engine. Its argument
        // file lands in home/go/args, two folders above $GOMODCACHE, outside both caches.
        const std::string go = c.goScript ? test::writeScript(dir / "go", c.goScript) : "";
        // Hands over the temporary folder, the script and the home together. 65534 is the usual id
        // of nobody. Owning the read-only folders is what entitles that user to change their
        // modes.
        ASSERT_EQ(std::system(("chown -R 65534:65534 '" + dir.path().string() + "'").c_str()), 0);
        makeReadOnly(home);
        const auto categories = linuxCatalogue(home, go);
        const std::string result = test::runAsNobody([&] {
            const Measurement before = Scanner::measureCategory(named(categories, "go"));
            // Measuring comes first, as the clean takes away what it counts. The two numbers
            // differ in kind: files for the measurement, entries at the caches' tops for the
            // clean. Both rows expect 3, though in the second the script has already removed `ab`
            // itself, so what Go took is counted too.
            return std::to_string(before.items) + " " + outcomeText(Scanner::cleanKind(named(categories, "go").kind));
        });
        // Four files; the three entries at the caches' tops (example.com, cache and ab) are gone.
        EXPECT_EQ(result, "4 3") << c.name;
        // is_empty throws for a path that does not exist, so this also demands that the cache
        // folder itself is still there.
        EXPECT_TRUE(fs::is_empty(home / "go/pkg/mod")) << c.name;
        EXPECT_TRUE(fs::is_empty(home / ".cache/go-build")) << c.name;
        // The script prints one argument to a line, so the first line is Go's subcommand. The
        // flags are compared in the test that records the whole command line.
        if (c.goScript) EXPECT_EQ(onlyLine(test::shellOutput("cat '" + (home / "go/args").string() + "'")), "clean");
        const auto left = test::snapshot(home);
        // A snapshot stores a file as "f:" followed by its content, hence two characters more than
        // the 3000 bytes written.
        EXPECT_EQ(left.at("go/bin/gopls").size(), 2 + 3000u) << c.name;
        EXPECT_TRUE(left.contains("go/src/mine/readonly/main.go")) << c.name;
        EXPECT_TRUE(left.contains(".cache/other-tool/keep")) << c.name;
        struct stat st{};
        ASSERT_EQ(::stat((home / "go/src/mine/readonly").c_str(), &st), 0);
        EXPECT_EQ(st.st_mode & 0777, 0555u) << c.name;
    }
}

// The mode bits of an entry, not following a link.
unsigned modeOf(const fs::path& entry) {
    struct stat st{};
    return ::lstat(entry.c_str(), &st) == 0 ? st.st_mode & 07777 : 0;
}

// Go empties its folders whole, so it never runs while anything in them is to stay: a protected
// library at any depth, or a folder that cannot be read (which may hide one). The engine cleans
// instead, unlocking read-only folders as it empties them: what stays is left, what lies beside it in
// a read-only module goes, and every folder that remains has the mode it had; what it cannot remove
// is reported.
TEST(GoCategory, NeverRunsGoWhereSomethingStaysAndLeavesWhatStaysAsItWas) {
    if (!test::canSwitchUser()) GTEST_SKIP() << "needs root to act as another user";
    // The module's folder is made read-only together with the two below it, so `lib.go` can go
    // only once that folder has been unlocked, and the mode must be back afterwards.
    const std::string lib = "go/pkg/mod/example.com/lib@v1.0.0";
    const struct {
        const char* name;
        bool goInstalled;
        std::vector<std::string> tree;      // besides kGoHome
        std::vector<std::string> readOnly;  // folders made 0555, as Go leaves a module's folders
        std::vector<std::string> locked;    // folders made 0000
        std::vector<std::string> stays;     // entries left, with everything inside them
        std::vector<std::string> notRemoved;  // what the clean reports it could not remove, and why
    } cases[] = {
        {"a music library inside a module, Go installed",
         true,
         {"f " + lib + "/Music/Library/song.mp3 500", "f " + lib + "/lib.go 100"},
         {lib + "/Music/Library", lib + "/Music", lib},
         {},
         {lib + "/Music"},
         {}},
        {"a music library inside a module, without Go",
         false,
         {"f " + lib + "/Music/Library/song.mp3 500", "f " + lib + "/lib.go 100"},
         {lib + "/Music/Library", lib + "/Music", lib},
         {},
         {lib + "/Music"},
         {}},
        {"a photo library deep in the build cache",
         true,
         {"f .cache/go-build/ab/cd/Photos+Library.photoslibrary/p.jpg 300"},
         {},
         {},
         {".cache/go-build/ab/cd/Photos Library.photoslibrary"},
         {}},
        {"an unreadable folder in the module cache",
         true,
         {"f go/pkg/mod/sealed/inside/x 100"},
         {},
         {"go/pkg/mod/sealed"},
         {"go/pkg/mod/sealed"},
         {"go/pkg/mod/sealed: Permission denied"}},
        {"the module cache itself cannot be read",
         true,
         {"f go/pkg/mod/example.com/m@v1/m.go 100"},
         {},
         {"go/pkg/mod"},
         {"go/pkg/mod"},
         {"go/pkg/mod: could not be read, so nothing in it was removed"}},
    };
    for (const auto& c : cases) {
        TempDir dir;
        const fs::path home = dir / "home";
        test::buildTree(home, kGoHome);
        // A plus sign in a tree entry makes a space in the name, because spaces separate the
        // entry's fields: "Photos+Library.photoslibrary" here is "Photos Library.photoslibrary" in
        // `stays`.
        test::buildTree(home, c.tree);
        // If this Go ran, it would show twice: by the mark it leaves outside the home and by the
        // caches it really wipes. Its chmod comes first because rm cannot take entries out of
        // read-only folders.
        const std::string go = test::writeScript(dir / "go", "touch '" + (dir / "ran").string() +
                                                                 "'\nchmod -R u+w \"$GOMODCACHE\"\n"
                                                                 "rm -rf \"$GOMODCACHE\" \"$GOCACHE\"/*\n");
        ASSERT_EQ(std::system(("chown -R 65534:65534 '" + dir.path().string() + "'").c_str()), 0);
        makeReadOnly(home);
        for (const std::string& f : c.readOnly) ::chmod((home / f).c_str(), 0555);
        for (const std::string& f : c.locked) ::chmod((home / f).c_str(), 0);
        std::map<std::string, unsigned> modes;
        // Recorded after the folders are locked and while still root, so the modes are those the
        // clean will meet and the contents of locked folders are included.
        for (const auto& [entry, what] : test::snapshot(home)) modes[entry] = modeOf(home / entry);
        auto before = test::snapshot(home);
        const auto categories = linuxCatalogue(home, c.goInstalled ? go : "");
        const std::string result = test::runAsNobody([&] {
            std::string text;
            // Drops the home and the slash after it, so /tmp/t/home/go/pkg/mod/sealed becomes
            // go/pkg/mod/sealed and can be compared with the table. A failure with an empty path
            // would make substr throw.
            for (const CleanFailure& f : Scanner::cleanKind(named(categories, "go").kind).failures)
                text += f.path.substr(home.string().size() + 1) + ": " + f.reason + "\n";
            return text;
        });
        std::string expectedFailures;
        for (const std::string& f : c.notRemoved) expectedFailures += f + "\n";
        EXPECT_EQ(result, expectedFailures) << c.name;
        EXPECT_FALSE(fs::exists(dir / "ran")) << c.name;
        // What stays is what lies in `stays` and what lies outside the two caches; the folders
        // holding what stays remain too, and nothing that remains changed its mode.
        auto expected = before;
        // Removes from the snapshot what the clean should have removed. The prefixes end in a
        // slash, so the two cache folders themselves do not count as cached and are expected to
        // remain.
        std::erase_if(expected, [&](const auto& e) {
            const std::string& path = e.first;
            const bool cached = path.starts_with("go/pkg/mod/") || path.starts_with(".cache/go-build/");
            const bool kept = std::any_of(c.stays.begin(), c.stays.end(), [&](const std::string& s) {
                return path == s || path.starts_with(s + "/") || s.starts_with(path + "/");
            });
            return cached && !kept;
        });
        const auto after = test::snapshot(home);
        EXPECT_EQ(after, expected) << c.name;
        for (const auto& [entry, what] : after) EXPECT_EQ(modeOf(home / entry), modes[entry]) << c.name << ": " << entry;
    }
}

// A Go that exits 0 but leaves part of its cache unreadable ends nothing early and hangs nothing: the
// engine removes what it can and names what it could not.
TEST(GoCategory, AGoThatLeavesItsCacheUnreadableIsReported) {
    if (!test::canSwitchUser()) GTEST_SKIP() << "needs root to act as another user";
    TempDir dir;
    const fs::path home = dir / "home";
    test::buildTree(home, kGoHome);
    // The script exits with chmod's status, 0, so its success says nothing about what is left.
    // Only the folder holding the module is locked; the download cache beside it stays removable.
    const std::string go = test::writeScript(dir / "go", "chmod 000 \"$GOMODCACHE/example.com\"\n");
    ASSERT_EQ(std::system(("chown -R 65534:65534 '" + dir.path().string() + "'").c_str()), 0);
    makeReadOnly(home);
    auto expected = test::snapshot(home);
    // The build cache keeps its own folder, hence the slash at the end of that prefix. The second
    // prefix has none, so the `cache` folder goes together with its contents.
    std::erase_if(expected, [](const auto& e) {
        return e.first.starts_with(".cache/go-build/") || e.first.starts_with("go/pkg/mod/cache");
    });
    const auto categories = linuxCatalogue(home, go);
    const std::string result =
        test::runAsNobody([&] { return outcomeText(Scanner::cleanKind(named(categories, "go").kind)); });
    // Two top entries went, `cache` and `ab`. The third appears twice because `failed` carries its
    // short name and `failures` its full path with the reason.
    EXPECT_EQ(result, "2 | example.com | " + (home / "go/pkg/mod/example.com").string() + ": Permission denied");
    // Unlike a read-only folder, one that its owner cannot read is not opened up: the mode the
    // script gave it is still there.
    EXPECT_EQ(modeOf(home / "go/pkg/mod/example.com"), 0u);
    EXPECT_EQ(test::snapshot(home), expected);
}

// Go's own clean runs with the measured folders, from "/", reading no settings file (a GOENV the
// engine refused, a FIFO, would stall it), never through a link; when it fails, nothing else is
// removed and the reason is the category's.
TEST(GoCategory, RunsGoOnTheMeasuredFoldersAndStopsWhenItFails) {
    // Root is not needed here, because no permission is involved: the script's exit, or a link,
    // decides the result. Status 137 is 128 plus 9, the number of the signal the second script
    // sends itself.
    const struct {
        const char* name;
        const char* goScript;
        bool linkedGoFolder;
        const char* outcome;
        bool ran;
    } cases[] = {
        {"Go fails", "echo 'go: cannot clean' >&2\nexit 1\n", false,
         "0 | go clean failed: go: cannot clean | : go clean failed: go: cannot clean", true},
        {"Go killed", "kill -9 $$\n", false, "0 | go clean failed with status 137. | : go clean failed with status 137.", true},
        {"a link on the way", "exit 0\n", true, "0", false},
    };
    for (const auto& c : cases) {
        TempDir dir;
        const fs::path home = dir / "home";
        // `elsewhere` is made for all rows, but only the linked one points to it. There home/go is
        // left out, since the link takes that name.
        test::buildTree(dir.path(), {"f home/.cache/go-build/ab/x 100", "f elsewhere/pkg/mod/m@v1/a.go 100"});
        if (c.linkedGoFolder) {
            test::makeLink(dir / "elsewhere", home / "go");
        } else {
            test::buildTree(home, {"f go/pkg/mod/m@v1/a.go 100"});
        }
        // The braces send three lines into one file: the working folder, the variables and the
        // arguments. The row's own script follows, so the record is written before Go fails or is
        // killed.
        const std::string go = test::writeScript(
            dir / "go", "{ pwd; echo \"$GOENV|$GOTOOLCHAIN|$GOFLAGS|$GOMODCACHE|$GOCACHE\"; echo \"$@\"; } > '" +
                            (dir / "ran").string() + "'\n" + c.goScript);
        const auto before = test::snapshot(dir.path());
        const CleanOutcome outcome = Scanner::cleanKind(named(linuxCatalogue(home, go), "go").kind);
        // Behind the link, only the target's contents are compared, and they must be complete. The
        // category notes one path it did not follow.
        if (c.linkedGoFolder) {
            EXPECT_EQ(outcome.notFollowed.size(), 1u) << c.name;
            const std::map<std::string, std::string> untouched{{"pkg", "d"},
                                                               {"pkg/mod", "d"},
                                                               {"pkg/mod/m@v1", "d"},
                                                               {"pkg/mod/m@v1/a.go", "f:" + std::string(100, 'x')}};
            EXPECT_EQ(test::snapshot(dir / "elsewhere"), untouched) << c.name;
        } else {
            EXPECT_EQ(outcomeText(outcome), c.outcome) << c.name;
            auto after = test::snapshot(dir.path());
            after.erase("ran");
            EXPECT_EQ(after, before) << c.name;
        }
        EXPECT_EQ(fs::exists(dir / "ran"), c.ran) << c.name;
        // Reads the record back: started in "/", GOENV off, GOTOOLCHAIN local, GOFLAGS empty, then
        // the two cache folders and a single call that clears both.
        if (c.ran)
            EXPECT_EQ(test::shellOutput("cat '" + (dir / "ran").string() + "'"),
                      "/\noff|local||" + (home / "go/pkg/mod").string() + "|" + (home / ".cache/go-build").string() +
                          "\nclean -modcache -cache\n")
                << c.name;
    }
}

TEST(GoCategory, AGoThatHangsIsStoppedAtItsLimit) {
    TempDir dir;
    const std::string go = test::writeScript(dir / "go", "sleep 30\n");
    const auto started = std::chrono::steady_clock::now();
    // Calls the step directly to pass a limit of one second. The two folders are never created, as
    // the script does not look at them.
    EXPECT_EQ(Scanner::goClean(go, dir / "mod", dir / "build", std::chrono::seconds(1)),
              "go clean did not finish within 1 second.");
    // Ten seconds leave room for a slow machine, yet lie well below the script's 30, so waiting
    // for the sleep to end would fail.
    EXPECT_LT(std::chrono::steady_clock::now() - started, std::chrono::seconds(10));
}

// The real Go fills its caches from a module proxy in a folder; the category measures them as du
// does and, as their owner, empties them with Go itself.
TEST(GoCategory, RealGoCachesAreMeasuredAndEmptied) {
    const std::string go = Scanner::findExecutable("go");
    if (go.empty()) GTEST_SKIP() << "Go is not installed";
    if (!test::canSwitchUser()) GTEST_SKIP() << "needs root to act as another user";
    TempDir dir;
    // A folder can serve as a module proxy when it has the layout Go asks for: the module's path,
    // then @v with `list` and the version's .info, .mod and .zip.
    const fs::path home = dir / "home", proxy = dir / "proxy/example.com/hello/@v";
    test::buildTree(dir.path(), {"d home/go/bin", "f home/Documents/keep.txt 100"});
    fs::create_directories(proxy);
    fs::create_directories(dir / "module/example.com/hello@v1.0.0");
    std::ofstream(dir / "module/example.com/hello@v1.0.0/go.mod") << "module example.com/hello\n\ngo 1.19\n";
    std::ofstream(dir / "module/example.com/hello@v1.0.0/hello.go")
        << "package hello\n\nfunc Greeting() string { return \"hello\" }\n";
    std::ofstream(proxy / "list") << "v1.0.0\n";
    std::ofstream(proxy / "v1.0.0.mod") << "module example.com/hello\n\ngo 1.19\n";
    std::ofstream(proxy / "v1.0.0.info") << R"({"Version":"v1.0.0","Time":"2024-01-01T00:00:00Z"})";
    // The module's zip, made by Go's own archive package.
    std::ofstream(dir / "mkzip.go") << R"(package main

import (
	"archive/zip"
	"os"
	"path/filepath"
)

func main() {
	out, _ := os.Create(os.Args[1])
	w := zip.NewWriter(out)
	root := os.Args[2]
	filepath.Walk(root, func(path string, info os.FileInfo, err error) error {
		if info.IsDir() {
			return nil
		}
		rel, _ := filepath.Rel(root, path)
		f, _ := w.Create(rel)
		data, _ := os.ReadFile(path)
		f.Write(data)
		return nil
	})
	w.Close()
	out.Close()
}
)";
    // The program imports the module, so building it makes Go fetch and unpack the module and
    // compile both, which fills the two caches.
    fs::create_directories(home / "src/app");
    std::ofstream(home / "src/app/go.mod") << "module app\n\ngo 1.19\n\nrequire example.com/hello v1.0.0\n";
    std::ofstream(home / "src/app/main.go")
        << "package main\n\nimport \"example.com/hello\"\n\nfunc main() { println(hello.Greeting()) }\n";
    // Keeps Go off the network: modules come from the folder, no checksum database is asked about
    // a module it cannot know, and no other toolchain is fetched. With -mod=mod the build may
    // write the go.sum that the program lacks. The trailing space separates the variables from the
    // command.
    const std::string env = "HOME='" + home.string() + "' GOPATH='" + (home / "go").string() + "' GOMODCACHE='" +
                            (home / "go/pkg/mod").string() + "' GOCACHE='" + (home / ".cache/go-build").string() +
                            "' GOPROXY='file://" + (dir / "proxy").string() +
                            "' GOSUMDB=off GOFLAGS=-mod=mod GOTOOLCHAIN=local GO111MODULE=on ";
    ASSERT_EQ(test::shellOutput("cd '" + dir.path().string() + "' && " + env + go + " run mkzip.go '" +
                                (proxy / "v1.0.0.zip").string() + "' module 2>&1 && echo made"),
              "made\n");
    // Only the end is compared, because Go reports its downloads on the error stream, which is
    // merged in here.
    ASSERT_TRUE(test::shellOutput("cd '" + (home / "src/app").string() + "' && " + env + go +
                                  " build -o /dev/null . 2>&1 && echo built")
                    .ends_with("built\n"));
    ASSERT_EQ(std::system(("chown -R 65534:65534 '" + dir.path().string() + "'").c_str()), 0);
    // Asks du for allocated space in bytes. stoll stops at the tab before the path.
    const auto duOf = [](const fs::path& p) { return std::stoll(test::shellOutput("du -sB1 '" + p.string() + "'")); };
    // Leaves out everything under go/pkg and .cache, so the rest of the home, go.sum and the
    // document included, can be compared before and after.
    const auto kept = [&] {
        auto all = test::snapshot(home);
        std::erase_if(all, [](const auto& e) { return e.first.starts_with("go/pkg") || e.first.starts_with(".cache"); });
        return all;
    };
    const auto before = kept();
    const std::int64_t duBefore = duOf(home);
    const auto categories = linuxCatalogue(home, go);
    const std::string result = test::runAsNobody([&] {
        ::setenv("HOME", home.c_str(), 1);
        const Measurement m = Scanner::measureCategory(named(categories, "go"));
        const CleanOutcome outcome = Scanner::cleanKind(named(categories, "go").kind);
        return std::to_string(m.bytes) + " " + std::to_string(outcome.failed.size());
    });
    const std::int64_t promised = std::stoll(result);
    EXPECT_EQ(result.substr(result.find(' ')), " 0") << result;
    // Go removes the module cache's own folder too, which a contents category does not promise.
    const std::int64_t gained = duBefore - duOf(home);
    // Guards the next check, which would accept a promise of 0 bytes if next to nothing was
    // gained.
    EXPECT_GT(promised, 0);
    // Allows one percent plus 4096 bytes: a promise of 40,000,000 may be off by 404,096.
    EXPECT_NEAR(double(gained), double(promised), 0.01 * double(promised) + 4096) << result;
    // Go may remove the folder or just empty it. Existence is asked first because is_empty throws
    // on a missing path.
    EXPECT_TRUE(!fs::exists(home / "go/pkg/mod") || fs::is_empty(home / "go/pkg/mod"));
    EXPECT_TRUE(!fs::exists(home / ".cache/go-build") || fs::is_empty(home / ".cache/go-build"));
    EXPECT_EQ(kept(), before);
}

}  // namespace
}  // namespace vastrel
