// SPDX-License-Identifier: GPL-3.0-or-later
#include "devtools/flatpak.h"

#include <gtest/gtest.h>

#include <fstream>
#include <sstream>

#include "engine/executable_path.h"
#include "engine/measure.h"
#include "engine/tool_failure.h"
#include "support/fixture.h"

namespace vastrel::Scanner {

// Tests finding and removing unused flatpak runtimes, from parsing the tool's listings up to
// running its uninstall, and the lookup of executables along a search path. The parsing, pin and
// selection tests work on plain values. The tests through the tool use FakeFlatpak, which writes
// canned listings and a shell script into a temporary folder; the functions under test run that
// script, and it appends its arguments to a log. A test then compares the returned result, the
// log, and often a snapshot of the deploy folders. The log grows for as long as one temporary
// folder is used, so it shows the order and number of the commands as well.
void PrintTo(const FlatpakRef& r, std::ostream* os) { *os << r.text(); }

namespace {

using namespace std::chrono_literals;
using test::TempDir;

using Refs = std::vector<FlatpakRef>;

// --- Reading the listings ---

TEST(FlatpakListings, RuntimeRowsAreTabSeparatedPlainNames) {
    // An empty listing and a rejected one are different results: blank output gives an empty list,
    // while one malformed row gives nullopt for the whole output. In the first case the second row
    // ends in "\r\n" and a blank line follows; its branch must still come out as "23.08", without
    // the carriage return.
    const struct {
        const char* name;
        std::string output;
        std::optional<Refs> refs;
    } cases[] = {
        {"rows in order", "org.gnome.Platform\tx86_64\t45\norg.freedesktop.Platform.GL.default\tx86_64\t23.08\r\n\n",
         Refs{{"org.gnome.Platform", "x86_64", "45"}, {"org.freedesktop.Platform.GL.default", "x86_64", "23.08"}}},
        {"nothing installed", "", Refs{}},
        {"blank lines only", "\n\n", Refs{}},
        // What a terminal gets (FLATPAK_FANCY_OUTPUT=1): a heading and spaces.
        {"terminal layout", "Application ID      Arch    Branch\norg.gnome.Platform  x86_64  45\n", std::nullopt},
        {"a column missing", "org.gnome.Platform\tx86_64\n", std::nullopt},
        {"a column too many", "org.gnome.Platform\tx86_64\t45\t1.2 GB\n", std::nullopt},
        {"an empty column", "org.gnome.Platform\t\t45\n", std::nullopt},
        {"a branch leading out", "org.gnome.Platform\tx86_64\t..\n", std::nullopt},
        {"an ID with a slash", "org/gnome\tx86_64\t45\n", std::nullopt},
        {"a hidden name", ".hidden\tx86_64\t45\n", std::nullopt},
        {"one bad row spoils all", "org.gnome.Platform\tx86_64\t45\nerror: oops\n", std::nullopt},
        // Checked in one pass: a regular expression recursing per character overflowed the stack here.
        {"an ID of 100 000 characters", std::string(100000, 'a') + "\tx86_64\t45\n",
         Refs{{std::string(100000, 'a'), "x86_64", "45"}}},
        {"a long ID ending badly", std::string(100000, 'a') + "/\tx86_64\t45\n", std::nullopt},
    };
    for (const auto& c : cases) EXPECT_EQ(parseFlatpakRuntimes(c.output), c.refs) << c.name;
}

TEST(FlatpakListings, AppRowsNameTheirRuntime) {
    // The fourth column is itself split at its slashes: "org.gnome.Platform/x86_64/45" becomes
    // name, arch and branch of the runtime's ref.
    EXPECT_EQ(
        parseFlatpakApps("org.gnome.Maps\tx86_64\tstable\torg.gnome.Platform/x86_64/45\n"),
        (std::vector<FlatpakApp>{{{"org.gnome.Maps", "x86_64", "stable"}, {"org.gnome.Platform", "x86_64", "45"}}}));
    // The runtime column has two parts, four parts, nothing in it, or is absent. Each must reject
    // the listing rather than drop the row, because an app lost here would make the runtime it
    // needs look unused.
    for (const char* bad : {"org.gnome.Maps\tx86_64\tstable\torg.gnome.Platform/x86_64\n",
                            "org.gnome.Maps\tx86_64\tstable\torg.gnome.Platform/x86_64/45/extra\n",
                            "org.gnome.Maps\tx86_64\tstable\t\n", "org.gnome.Maps\tx86_64\tstable\n"})
        EXPECT_EQ(parseFlatpakApps(bad), std::nullopt) << bad;
}

TEST(FlatpakListings, PinsAreTheIndentedLines) {
    // The indentation is stripped and the blank line between the two pins is skipped. The patterns
    // are kept as text, wildcard included, and are not split into refs at this stage.
    EXPECT_EQ(parseFlatpakPins("  runtime/org.gnome.Sdk/x86_64/45\n\n  org.kde.*\n"),
              (std::vector<std::string>{"runtime/org.gnome.Sdk/x86_64/45", "org.kde.*"}));
    EXPECT_TRUE(parseFlatpakPins("").empty());
}

// "flatpak pin org.gnome.Sdk//45" stores the pattern as typed, its arch left empty.
TEST(FlatpakPins, PatternsMatchPartByPartAndOmittedOrEmptyPartsMatchAll) {
    // Each pattern is held against this one ref. "org.gnome.Sdk//45" matches because the empty
    // arch accepts x86_64 and 45 equals the branch; with 44 the last part fails. A name has to
    // match in full, so "org.gnome" fails where "org.gnome.*" succeeds. A leading "runtime/" is
    // accepted, but "app/" rules the ref out, and so does a part after the branch.
    const FlatpakRef sdk{"org.gnome.Sdk", "x86_64", "45"};
    const struct {
        const char* pattern;
        bool matches;
    } cases[] = {
        {"runtime/org.gnome.Sdk/x86_64/45", true},
        {"org.gnome.Sdk", true},
        {"org.gnome.*", true},
        {"runtime/org.gnome.Sdk/*/45", true},
        {"org.gnome.Sdk//45", true},
        {"org.gnome.Sdk//44", false},
        {"org.gnome.Sdk/aarch64", false},
        {"runtime/org.gnome.Sdk/x86_64/44", false},
        {"app/org.gnome.Sdk", false},
        {"org.gnome", false},
        {"org.gnome.Sdk/x86_64/45/more", false},
    };
    for (const auto& c : cases) EXPECT_EQ(flatpakPinMatches(c.pattern, sdk), c.matches) << c.pattern;
}

// --- Which runtimes are unused ---

FlatpakApp app(const std::string& id, const std::string& runtime) {
    // Splits "name/arch/branch" at the slashes. Parts missing from the text stay empty instead of
    // raising an error, so a typo in a test's runtime shows up only as a ref that matches nothing.
    std::istringstream parts(runtime);
    std::string rid, arch, branch;
    std::getline(parts, rid, '/');
    std::getline(parts, arch, '/');
    std::getline(parts, branch, '/');
    // The app itself is always x86_64 and stable, which is why the locale extensions below carry
    // the branch "stable".
    return {{id, "x86_64", "stable"}, {rid, arch, branch}};
}

TEST(UnusedFlatpakRuntimes, NoAppNoPinAndNoUsedRefExtended) {
    const FlatpakRef platform23{"org.freedesktop.Platform", "x86_64", "23.08"};
    const FlatpakRef platform22{"org.freedesktop.Platform", "x86_64", "22.08"};
    const FlatpakRef gl23{"org.freedesktop.Platform.GL.default", "x86_64", "23.08"};
    const FlatpakRef gl22{"org.freedesktop.Platform.GL.default", "x86_64", "22.08"};
    const FlatpakRef gl32{"org.freedesktop.Platform.GL32.default", "i386", "23.08"};
    const FlatpakRef locale22{"org.freedesktop.Platform.Locale", "x86_64", "22.08"};
    // Its branch 2.2.0 equals no Platform branch here, so it cannot be paired by branch. It stays
    // while platform23 is used by an app, and goes when no app uses any Platform.
    const FlatpakRef openh264{"org.freedesktop.Platform.openh264", "x86_64", "2.2.0"};
    const FlatpakRef sdk{"org.gnome.Sdk", "x86_64", "45"};
    // Extends the name org.gnome.Sdk by a dot and a further part, with the same arch and branch. A
    // pin that names only the Sdk therefore keeps this one too.
    const FlatpakRef sdkDebug{"org.gnome.Sdk.Debug", "x86_64", "45"};
    // Its base is the app org.example.App and not a runtime, so installed apps have to count as
    // used refs alongside the runtimes they name. The next ref has the same shape, but its base
    // org.example.Gone is not installed, and it is unused.
    const FlatpakRef appLocale{"org.example.App.Locale", "x86_64", "stable"};
    const FlatpakRef orphanLocale{"org.example.Gone.Locale", "x86_64", "stable"};
    const FlatpakApp user = app("org.example.App", "org.freedesktop.Platform/x86_64/23.08");
    const struct {
        const char* name;
        Refs runtimes;
        std::vector<FlatpakApp> apps;
        std::vector<std::string> pins;
        // Compared as a vector, so order counts: the unused refs come in the order in which
        // `runtimes` lists them.
        Refs unused;
    } cases[] = {
        {"an app's runtime is used, its old branch is not", {platform22, platform23}, {user}, {}, {platform22}},
        {"no apps at all", {platform23, gl23}, {}, {}, {platform23, gl23}},
        // Extensions follow the ref of their branch; one of another branch (GL32 on i386 shares it) too.
        {"extensions of the used branch stay, the old branch's go",
         {gl22, locale22, platform22, gl23, gl32, platform23},
         {user},
         {},
         {gl22, locale22, platform22}},
        {"an extension with a branch of its own follows any used base", {openh264, platform23}, {user}, {}, {}},
        {"an extension with a branch of its own and no used base",
         {openh264, platform22},
         {},
         {},
         {openh264, platform22}},
        {"an app's own extension stays while the app does",
         {appLocale, orphanLocale, platform23},
         {user},
         {},
         {orphanLocale}},
        {"a pinned runtime and its extensions stay", {sdkDebug, sdk}, {}, {"runtime/org.gnome.Sdk/x86_64/45"}, {}},
        {"a pin of another branch keeps nothing", {sdk}, {}, {"org.gnome.Sdk/x86_64/44"}, {sdk}},
        // An app installed elsewhere may name a runtime this installation has.
        {"a name prefix without a dot is no extension",
         {FlatpakRef{"org.freedesktop.PlatformX", "x86_64", "23.08"}},
         {user},
         {},
         {FlatpakRef{"org.freedesktop.PlatformX", "x86_64", "23.08"}}},
    };
    for (const auto& c : cases) EXPECT_EQ(unusedFlatpakRuntimes(c.runtimes, c.apps, c.pins), c.unused) << c.name;
}

// --- Through the tool ---

// A fake flatpak answering only the exact commands this module runs, and noting every call in "calls".
struct FakeFlatpak {
    // Tests fill these fields by position, as in {runtime, "", "", "sleep 10\n"}, so their order
    // matters and a new field belongs at the end.
    std::string runtimes;  // what "list --user|--system --runtime ..." prints
    std::string apps;      // what "list --app ..." prints
    std::string pins;      // what "pin --user|--system" prints
    // Must end in a newline when not empty, since it is pasted directly before the script's case
    // statement. Text that does not exit falls through to the normal answers.
    std::string special;   // shell run first, for failures
    // Reached only if `special` has not already ended the script for the uninstall command.
    int uninstallStatus = 0;

    FlatpakTool write(const TempDir& dir) const {
        std::ofstream(dir / "runtimes.txt") << runtimes;
        std::ofstream(dir / "apps.txt") << apps;
        std::ofstream(dir / "pins.txt") << pins;
        const std::string d = dir.path().string();
        // The call is logged before `special` runs, so a command that then fails or hangs still
        // appears in "calls". The joined arguments must equal a pattern in full: one option more,
        // fewer or in another place reaches the last branch, which exits with 9. The folder's path
        // stands between single quotes and so must not contain one.
        const std::string body = "echo \"$*\" >> '" + d + "/calls'\n" + special +
                                 "case \"$*\" in\n"
                                 "'list --user --runtime --all --columns=application,arch,branch'|"
                                 "'list --system --runtime --all --columns=application,arch,branch') cat '" +
                                 d +
                                 "/runtimes.txt';;\n"
                                 "'list --app --columns=application,arch,branch,runtime') cat '" +
                                 d +
                                 "/apps.txt';;\n"
                                 "'pin --user'|'pin --system') cat '" +
                                 d +
                                 "/pins.txt';;\n"
                                 "'uninstall --user --unused -y --noninteractive') exit " +
                                 std::to_string(uninstallStatus) +
                                 ";;\n"
                                 "*) echo \"unexpected: $*\" >&2; exit 9;;\n"
                                 "esac\n";
        // The short limits let the case that sleeps for 10 seconds end quickly, with the message
        // about 1 second that it expects.
        return {test::writeScript(dir / "bin/flatpak", body), 1s, 1s};
    }
};

std::string calls(const TempDir& dir) {
    // If the script never ran there is no such file; the stream then yields nothing and the result
    // is an empty string. The "not installed" case relies on this.
    std::ifstream in(dir / "calls");
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
}

// What one look for unused user runtimes runs, in this order. Tests compare the whole log with it,
// so an additional, missing or reordered command fails them.
const std::string kListings =
    "list --user --runtime --all --columns=application,arch,branch\n"
    "list --app --columns=application,arch,branch,runtime\n"
    "pin --user\n";

TEST(FlatpakTool, ListsWithTheInstallationsOwnOptions) {
    TempDir dir;
    // Maps names branch 45, which leaves 44 as the one unused runtime. The same canned answers
    // serve the user and the system installation.
    const FlatpakTool tool = FakeFlatpak{"org.gnome.Platform\tx86_64\t44\norg.gnome.Platform\tx86_64\t45\n",
                                         "org.gnome.Maps\tx86_64\tstable\torg.gnome.Platform/x86_64/45\n"}
                                 .write(dir);
    const FlatpakUnused user = listUnusedFlatpakRuntimes(tool, FlatpakInstallation::user);
    EXPECT_EQ(user.failure, std::nullopt);
    EXPECT_EQ(user.runtimes, (Refs{{"org.gnome.Platform", "x86_64", "44"}}));
    const FlatpakUnused system = listUnusedFlatpakRuntimes(tool, FlatpakInstallation::system);
    EXPECT_EQ(system.runtimes, user.runtimes);
    // Both runs share the log. The runtime and pin commands switch to --system, while the app
    // command is the same for both installations and names neither.
    EXPECT_EQ(calls(dir), kListings +
                              "list --system --runtime --all --columns=application,arch,branch\n"
                              "list --app --columns=application,arch,branch,runtime\npin --system\n");
}

TEST(FlatpakTool, NoRuntimesNeedNoMoreListings) {
    TempDir dir;
    const FlatpakTool tool = FakeFlatpak{}.write(dir);
    // An empty runtime listing is a valid answer and no failure, and it already settles the
    // result, so neither apps nor pins are asked for.
    EXPECT_EQ(listUnusedFlatpakRuntimes(tool, FlatpakInstallation::user).runtimes, Refs{});
    EXPECT_EQ(uninstallUnusedFlatpakRuntimes(tool, dir / "flatpak"), CleanOutcome{});
    // The two equal lines come from the two calls above: the clean lists again for itself instead
    // of relying on an earlier result, and with nothing to remove it does not start the uninstall.
    EXPECT_EQ(calls(dir),
              "list --user --runtime --all --columns=application,arch,branch\n"
              "list --user --runtime --all --columns=application,arch,branch\n");
}

// Whatever goes wrong, the category fails with the reason and the uninstall never runs.
TEST(FlatpakTool, ABadToolFailsTheCategoryAndRemovesNothing) {
    const std::string runtime = "org.gnome.Platform\tx86_64\t44\n";
    const struct {
        const char* name;
        FakeFlatpak fake;
        // Clears the tool's path, the same empty string that findExecutable returns when it finds
        // nothing.
        bool missing;
        // Expected from the measurement and from the clean alike. For "fails", the text written to
        // standard error becomes the reason; with no text, as in "fails silently", the exit status
        // 3 is named instead. In "pins fail" both list commands still answer and only the third
        // command fails.
        std::string reason;
    } cases[] = {
        {"not installed", {runtime}, true, "flatpak is not installed."},
        {"hangs", {runtime, "", "", "sleep 10\n"}, false, "flatpak list did not finish within 1 second."},
        {"fails",
         {runtime, "", "", "echo 'error: No such installation' >&2; echo; exit 1\n"},
         false,
         "flatpak list failed: error: No such installation"},
        {"fails silently", {runtime, "", "", "exit 3\n"}, false, "flatpak list failed with status 3."},
        {"prints another shape",
         {"Name  Application ID\nGNOME  org.gnome.Platform\n"},
         false,
         unexpectedOutput("flatpak list")},
        {"apps of another shape", {runtime, "org.gnome.Maps\n"}, false, unexpectedOutput("flatpak list")},
        {"pins fail",
         {runtime, "", "", "[ \"$1\" = pin ] && { echo 'error: unknown command' >&2; exit 1; }\n"},
         false,
         "flatpak pin failed: error: unknown command"},
    };
    for (const auto& c : cases) {
        // A new folder for each case, since a log carried over from another case would spoil the
        // search for "uninstall" below.
        TempDir dir;
        // Gives the listed runtime a real deploy folder, so that a wrong removal would show in the
        // snapshot and a measurement that ignored the failure would not come to zero.
        test::buildTree(dir.path(), {"f flatpak/runtime/org.gnome.Platform/x86_64/44/active/files/lib.so 4000"});
        FlatpakTool tool = c.fake.write(dir);
        if (c.missing) tool.path.clear();
        const auto before = test::snapshot(dir / "flatpak");
        EXPECT_EQ(measureUnusedFlatpakRuntimes(tool, FlatpakInstallation::user, dir / "flatpak"),
                  (Measurement{0, 0, c.reason}))
            << c.name;
        EXPECT_EQ(uninstallUnusedFlatpakRuntimes(tool, dir / "flatpak"), failedClean(c.reason)) << c.name;
        EXPECT_EQ(calls(dir).find("uninstall"), std::string::npos) << c.name;
        EXPECT_EQ(test::snapshot(dir / "flatpak"), before) << c.name;
    }
    TempDir dir;
    FlatpakTool gone = FakeFlatpak{runtime}.write(dir);
    // A path that is set but leads to no file is a different failure from an empty one: the tool
    // counts as installed, and it is starting the first listing that fails.
    gone.path = (dir / "no-such-flatpak").string();
    EXPECT_EQ(uninstallUnusedFlatpakRuntimes(gone, dir / "flatpak"), failedClean("flatpak list could not be started."));
}

// The uninstall runs once; what it came to is read from the deploy folders afterwards, since an
// uninstall that exits 0 may still leave a runtime in place.
TEST(FlatpakTool, UninstallCountsOnlyTheRuntimesWhoseFoldersWent) {
    // With no apps and no pins in the fake, both of these are unused and the uninstall is expected
    // to remove both.
    const std::string runtimes = "org.gnome.Platform\tx86_64\t44\norg.gnome.Platform.Locale\tx86_64\t44\n";
    const std::string platform = "flatpak/runtime/org.gnome.Platform/x86_64/44";
    const std::string locale = "flatpak/runtime/org.gnome.Platform.Locale/x86_64/44";
    const std::string leftReason = "flatpak uninstall left it in place";
    const struct {
        const char* name;
        std::string uninstall;  // what the fake's uninstall does, as shell text run in the fixture
        std::vector<std::string> removed;
        // Holds the number removed, the refs left in place, and a path with a reason for each of
        // those. "@" stands for the temporary folder, whose path is known only when the test runs.
        CleanOutcome outcome;   // deploy folders relative to the fixture
    } cases[] = {
        {"removes both", "rm -rf '" + platform + "' '" + locale + "'", {platform, locale}, {2, {}}},
        {"exits 0 leaving one",
         "rm -rf '" + platform + "'",
         {platform},
         {1, {"org.gnome.Platform.Locale/x86_64/44"}, {{"@/" + locale, leftReason}}}},
        {"exits 0 leaving both",
         "true",
         {},
         {0,
          {"org.gnome.Platform/x86_64/44", "org.gnome.Platform.Locale/x86_64/44"},
          {{"@/" + platform, leftReason}, {"@/" + locale, leftReason}}}},
        {"fails", "echo 'error: ref is in use' >&2; exit 1", {},
         failedClean("flatpak uninstall failed: error: ref is in use")},
    };
    for (const auto& c : cases) {
        TempDir dir;
        // Branch 45 and the repository's config lie beside the targets and are not in the listing;
        // they must come through every case unchanged.
        test::buildTree(dir.path(), {"f " + platform + "/active/files/lib.so 100", "f " + locale + "/active/files/x 100",
                                     "f flatpak/runtime/org.gnome.Platform/x86_64/45/active/files/lib.so 100",
                                     "f flatpak/repo/config 10"});
        auto expected = test::snapshot(dir / "flatpak");
        // Builds the expected tree by taking out each removed branch folder and what lies below
        // it. The slash added to both sides makes the folder match itself, yet keeps ".../44" from
        // matching a sibling such as ".../440". Parent folders stay in the expectation, so a clean
        // that also tidied those away would fail.
        for (const std::string& gone : c.removed)
            std::erase_if(expected, [&](const auto& e) { return ("flatpak/" + e.first + "/").starts_with(gone + "/"); });
        FakeFlatpak fake{runtimes};
        // Only the uninstall is intercepted; listings and pins get their normal answers. The cd is
        // needed because the paths in the cases are relative to the fixture. The bare exit passes
        // on the status of the last command, so "true" ends with 0 although nothing was removed.
        fake.special = "[ \"$1\" = uninstall ] && { cd '" + dir.path().string() + "' && " + c.uninstall + "; exit; }\n";
        CleanOutcome outcome = uninstallUnusedFlatpakRuntimes(fake.write(dir), dir / "flatpak");
        for (CleanFailure& f : outcome.failures)
            if (f.path.starts_with(dir.path().string())) f.path = "@" + f.path.substr(dir.path().string().size());
        EXPECT_EQ(outcome, c.outcome) << c.name;
        // Three listings and exactly one uninstall, also when it fails or leaves something behind:
        // there is no second attempt.
        EXPECT_EQ(calls(dir), kListings + "uninstall --user --unused -y --noninteractive\n") << c.name;
        EXPECT_EQ(test::snapshot(dir / "flatpak"), expected) << c.name;
    }
}

// The sum of every entry below `root`, the folder included.
std::int64_t allocatedTree(const fs::path& root) {
    std::int64_t total = test::allocated(root);
    // Adds a file once for each name it has, so a file hard-linked twice below `root` is counted
    // twice; the caller has to take the surplus off.
    for (const auto& e : fs::recursive_directory_iterator(root)) total += test::allocated(e.path());
    return total;
}

// A deploy is hard-linked from the repository's objects: a file whose only other link is its object
// is freed by the uninstall's prune; one another installed runtime also links stays.
TEST(FlatpakTool, MeasuresTheDeployFoldersCountingFilesOnlyTheRepositoryAlsoHolds) {
    TempDir dir;
    const std::string old = "flatpak/runtime/org.gnome.Platform/x86_64/44/";
    const std::string kept = "flatpak/runtime/org.gnome.Platform/x86_64/45/";
    // The links decide what counts. own.file has two, its object and branch 44, and counts.
    // shared.file has three, its object, 44 and 45, and does not, as 45 stays installed.
    // twice.file also has three, but both besides its object lie in 44, so it counts, once.
    // Comparing the link count with 2 alone would get twice.file wrong.
    test::buildTree(dir.path(), {
                                    "f flatpak/repo/objects/aa/own.file 8000",
                                    "f flatpak/repo/objects/bb/shared.file 16000",
                                    "f flatpak/repo/objects/cc/twice.file 4000",
                                    "f " + old + "active/files/plain 3000",
                                    "h flatpak/repo/objects/aa/own.file " + old + "active/files/own",
                                    "h flatpak/repo/objects/bb/shared.file " + old + "active/files/shared",
                                    "h flatpak/repo/objects/bb/shared.file " + kept + "active/files/shared",
                                    "h flatpak/repo/objects/cc/twice.file " + old + "active/files/twice-a",
                                    "h flatpak/repo/objects/cc/twice.file " + old + "active/files/twice-b",
                                    "l active " + old + "current",
                                });
    const FlatpakTool tool = FakeFlatpak{"org.gnome.Platform\tx86_64\t44\norg.gnome.Platform\tx86_64\t45\n",
                                         "org.gnome.Maps\tx86_64\tstable\torg.gnome.Platform/x86_64/45\n"}
                                 .write(dir);
    const Measurement m = measureUnusedFlatpakRuntimes(tool, FlatpakInstallation::user, dir / "flatpak");
    const std::int64_t twice = test::allocated(dir / (old + "active/files/twice-a"));
    // The tree's sum holds twice.file under both of its names and shared.file under one. Taking
    // one allocation of each away leaves plain, own, a single twice, and the folders and the link.
    const std::int64_t expected =
        allocatedTree(dir / old) - test::allocated(dir / (old + "active/files/shared")) - twice;  // twice counts once
    EXPECT_EQ(m.bytes, expected);
    // The item is the runtime, not the files in it.
    EXPECT_EQ(m.items, 1);
    EXPECT_EQ(m.failure, std::nullopt);
    // An ASSERT, so that the test stops here rather than reading the first element of an empty
    // list.
    ASSERT_EQ(m.partlyLinked.files().size(), 1u);
    EXPECT_EQ(m.partlyLinked.files()[0].links, 3u);
}

// --- Helpers the tools share ---

TEST(FindExecutable, FirstExecutableFileAlongTheAbsoluteFolders) {
    TempDir dir;
    test::writeScript(dir / "b/tool", "exit 0\n");
    test::writeScript(dir / "c/tool", "exit 0\n");
    test::writeScript(dir / "a/tool", "exit 0\n", 0644);  // not executable
    test::makeFolder(dir / "d/tool");                     // a folder
    const std::string a = (dir / "a").string(), b = (dir / "b").string(), c = (dir / "c").string(),
                      d = (dir / "d").string();
    // Walks the list in order: a/tool lacks the execute bit, d/tool is a folder, the empty and the
    // relative entries are skipped, and b/tool is taken before c/tool is looked at.
    EXPECT_EQ(findExecutable("tool", a + ":" + d + "::relative:" + b + ":" + c), (dir / "b/tool").string());
    // A trailing slash on the folder must not end up doubled in the result.
    EXPECT_EQ(findExecutable("tool", c + "/"), (dir / "c/tool").string());
    EXPECT_EQ(findExecutable("tool", a + ":" + d), "");
    EXPECT_EQ(findExecutable("tool", ""), "");
    // The file b/tool does exist below this folder, but a name containing a slash is not looked
    // up.
    EXPECT_EQ(findExecutable("b/tool", dir.path().string()), "");
    // Only the ending is checked, since the folder that holds sh differs between systems.
    EXPECT_TRUE(findExecutable("sh").ends_with("/sh"));
}

}  // namespace
}  // namespace vastrel::Scanner
