// SPDX-License-Identifier: GPL-3.0-or-later
#include "privileged/linux_deep_clean.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <fstream>
#include <sstream>

#include "catalogue/catalogue.h"
#include "engine/delete.h"
#include "engine/executable_path.h"
#include "engine/kept_kind.h"
#include "engine/measure.h"
#include "engine/tool_failure.h"
#include "platform/file_facts.h"
#include "privileged/deep_clean_finders.h"
#include "privileged/linux_system_finders.h"
#include "support/fixture.h"

namespace vastrel {
namespace {

using namespace std::chrono_literals;
using test::RecordingAdmin;
using test::setAge;
using test::TempDir;

// Every folder inside the fixture and no tool installed; tests write the tools they need.
LinuxSystemPlaces fixturePlaces(const TempDir& dir) {
    // Just tmp is created, because stagingFolder points at it. The other folders are named but not
    // made, so a test that needs one builds it, and the presence test can begin with none of them
    // there.
    test::makeFolder(dir / "tmp");
    LinuxSystemPlaces p;
    p.journalFolder = dir / "var/log/journal";
    p.coredumpFolder = dir / "var/lib/systemd/coredump";
    p.snapsFolder = dir / "var/lib/snapd/snaps";
    p.systemFlatpak = dir / "var/lib/flatpak";
    // One second keeps a stuck tool from stalling the run. It also shapes a result: the hanging
    // snap case sleeps for 10 seconds and expects the text "did not finish within 1 second", so a
    // change to snapLimit changes that message.
    p.flatpak.limit = 1s;
    p.flatpak.removeLimit = 1s;
    p.snapLimit = 1s;
    p.stagingFolder = dir / "tmp";
    return p;
}


// Makes the paths relative to the fixture and sorts them, so an expected list can be written out
// by hand without depending on the order in which folders are read.
std::vector<std::string> sortedPaths(const TempDir& dir, const std::vector<fs::path>& paths) {
    std::vector<std::string> list = test::relativePaths(dir.path(), paths);
    std::sort(list.begin(), list.end());
    return list;
}


// Runs the command for real with /bin/sh, as pkexec would after the password.
AdminRunner shellAdmin(const TempDir& dir) { return pkexecRunner(test::writeScript(dir / "pkexec", "exec \"$@\"\n")); }

// Hands back a reference into the given list. Many callers pass a temporary list, which is gone at
// the end of the full expression, so they either use the result within that expression or copy it
// into a CleanCategory. Binding the result to a reference variable would leave it dangling.
const CleanCategory& find(const std::vector<CleanCategory>& list, std::string_view id) {
    const auto it = std::find_if(list.begin(), list.end(), [&](const CleanCategory& c) { return c.id == id; });
    // Throwing ends the test with the missing id in the message; dereferencing end() would be
    // undefined behaviour.
    if (it == list.end()) throw std::runtime_error("no category " + std::string(id));
    return *it;
}

// Both helpers call the record's own functions directly, so no keep list is applied. The test for
// kept places goes through Scanner::withKept and Scanner::cleanKind instead. std::get throws if a
// record is not a CustomKind.
Measurement measured(const CleanCategory& c) { return std::get<CustomKind>(c.kind).measure(); }
CleanOutcome cleaned(const CleanCategory& c) { return std::get<CustomKind>(c.kind).clean(); }

// --- The records ---

TEST(LinuxDeepRecords, FourPasswordRecordsInOrder) {
    // The rows stand in the order the list must have, because the loop below compares the two by
    // index.
    const struct {
        std::string_view id, name, symbol, detail;
    } expected[] = {
        {"journal", "Old System Journal", "doc.text.below.ecg",
         "Archived systemd journal files older than two weeks. The current journal is kept. Needs your password."},
        {"flatpaksystem", "Unused System Flatpak Runtimes", "shippingbox.and.arrow.backward.fill",
         "Runtimes in the system-wide Flatpak installation that no app needs. Needs your password."},
        {"snapdisabled", "Disabled Snap Revisions", "arrow.uturn.backward.circle",
         "Older revisions snapd keeps after each update, disabled and unused. Needs your password."},
        {"coredumps", "Crash Dumps", "ant.fill",
         "Core dumps systemd-coredump kept from crashed programs. Only needed to debug those crashes. Needs your "
         "password."},
    };
    TempDir dir;
    RecordingAdmin admin;
    const std::vector<CleanCategory> list = linuxDeepCategories(fixturePlaces(dir), admin.runner());
    // Fatal on purpose: the loop indexes expected by positions in list, so a longer list would
    // read past the end of the table.
    ASSERT_EQ(list.size(), std::size(expected));
    for (size_t i = 0; i < list.size(); ++i) {
        SCOPED_TRACE(std::string(expected[i].id));
        EXPECT_EQ(list[i].id, expected[i].id);
        EXPECT_EQ(list[i].name, expected[i].name);
        EXPECT_EQ(list[i].symbol, expected[i].symbol);
        EXPECT_EQ(list[i].detail, expected[i].detail);
        EXPECT_EQ(list[i].group, CategoryGroup::deep);
        // Packs the four flags into one comparison, in the order defaultOn, caution, advancedOnly,
        // needsAdmin. The expected values mean off by default, no caution mark, shown as advanced,
        // and in need of the administrator.
        EXPECT_EQ((std::vector<bool>{list[i].defaultOn, list[i].caution, list[i].advancedOnly, list[i].needsAdmin}),
                  (std::vector<bool>{false, false, true, true}));
        EXPECT_TRUE(std::holds_alternative<CustomKind>(list[i].kind));
    }
    // Building the records must not send a command, or merely listing the categories would ask for
    // a password.
    EXPECT_TRUE(admin.commands.empty());
}

// Goes through three states: nothing there, folders without tools, then folders with tools. The
// last part repeats the check for the user's own Flatpak record, which likewise needs both the
// folder and a tool path.
TEST(LinuxDeepRecords, PresentOnlyWhereTheFolderAndTheToolAre) {
    TempDir dir;
    LinuxSystemPlaces places = fixturePlaces(dir);
    // Captures places by reference and builds the list anew on each call, so the later changes to
    // snap and flatpak.path are seen. Joining the ids in list order checks both which records show
    // and their order.
    const auto presence = [&] {
        std::string shown;
        for (const CleanCategory& c : linuxDeepCategories(places, RecordingAdmin().runner()))
            if (c.present()) shown += c.id + " ";
        return shown;
    };
    EXPECT_EQ(presence(), "");
    for (const char* folder : {"var/log/journal", "var/lib/systemd/coredump", "var/lib/snapd/snaps", "var/lib/flatpak"})
        test::makeFolder(dir / folder);
    // The folder alone is enough for the journal and the crash dumps. A missing journalctl does
    // not hide the journal record; it appears as a failure when the record is measured or cleaned.
    // The snap and Flatpak records stay hidden until their tool has a path.
    EXPECT_EQ(presence(), "journal coredumps ");
    places.snap = "/usr/bin/snap";
    places.flatpak.path = "/usr/bin/flatpak";
    EXPECT_EQ(presence(), "journal flatpaksystem snapdisabled coredumps ");

    const fs::path user = dir / "home/.local/share/flatpak";
    // The record is made before its folder exists, and the same object then answers false and,
    // once the folder is there, true. So present() must look at the disk when it is called and not
    // remember an answer from construction.
    const CleanCategory flatpak = flatpakUserCategory({"/usr/bin/flatpak"}, dir / "home");
    EXPECT_FALSE(flatpak.present());
    test::makeFolder(user);
    EXPECT_TRUE(flatpak.present());
    // The folder exists by now, so the empty tool path is what makes this one absent.
    EXPECT_FALSE(flatpakUserCategory({""}, dir / "home").present());
}

// The user's installation needs no administrator, so unlike the four system records this one is on
// by default and not limited to advanced use. It also has a different group and id from the
// system-wide record, which keeps the two apart.
TEST(LinuxDeepRecords, UserFlatpakRecord) {
    TempDir dir;
    const CleanCategory c = flatpakUserCategory({"/usr/bin/flatpak"}, dir.path());
    EXPECT_EQ(c.id, "flatpakunused");
    EXPECT_EQ(c.group, CategoryGroup::system);
    EXPECT_EQ(c.name, "Unused Flatpak Runtimes");
    EXPECT_EQ(c.symbol, "shippingbox.and.arrow.backward");
    EXPECT_EQ(c.detail,
              "Runtimes and extensions that no installed Flatpak app needs any more. Flatpak removes them itself; an "
              "app that needs one again installs it.");
    EXPECT_EQ((std::vector<bool>{c.defaultOn, c.caution, c.advancedOnly, c.needsAdmin}),
              (std::vector<bool>{true, false, false, false}));
    EXPECT_EQ(flatpakUserInstallation(dir.path()), dir / ".local/share/flatpak");
}

TEST(LinuxDeepRecords, RealPlacesFindTheToolsOnThePath) {
    const LinuxSystemPlaces& real = realLinuxSystemPlaces();
    EXPECT_EQ(real.journalFolder, "/var/log/journal");
    EXPECT_EQ(real.retention, std::chrono::days(14));
    // Only the system's own folders: the administrator runs it.
    EXPECT_EQ(real.journalctl, Scanner::findExecutable("journalctl", "/usr/sbin:/usr/bin:/sbin:/bin"));
    // Comparing addresses shows that both calls return the same object, so a reference to it may
    // be held across calls.
    EXPECT_EQ(&real, &realLinuxSystemPlaces());
}

// --- The journal ---

TEST(Journal, ArchivedFilesOlderThanTheRetentionOnly) {
    TempDir dir;
    const std::string m = "var/log/journal/0123abcd/";
    // Apart from four old archived files, each entry fails one condition: no @ in the name,
    // nothing before the @, another ending, too young, a folder, a symbolic link, or a place
    // outside a machine's folder. The link climbs four levels from the machine's folder to the
    // fixture's root, so its target is a real file with a matching name.
    test::buildTree(dir.path(), {
                                    "f " + m + "system@0005f1-aa.journal 4000",
                                    "f " + m + "user-1000@0005f2-bb.journal 4000",
                                    "f " + m + "system@0005f3-cc.journal~ 4000",
                                    "f " + m + "system@0005f4-dd.journal 4000",  // young
                                    "f " + m + "system.journal 4000",
                                    "f " + m + "user-1000.journal 4000",
                                    "f " + m + "system.journal~ 4000",
                                    "f " + m + "@.journal 10",
                                    "f " + m + "notes@old.txt 10",
                                    "d " + m + "folder@x.journal",
                                    "f elsewhere/x@y.journal 10",
                                    "l ../../../../elsewhere/x@y.journal " + m + "link@z.journal",
                                    "f var/log/journal/top@0005f5.journal 10",  // outside a machine folder
                                    "f var/log/journal/ns.0123abcd.work/system@0005f6-ee.journal 4000",
                                });
    // The entries that must be refused are aged past the limit as well. Otherwise their youth
    // would keep them out, and the checks on name and type would go untested.
    for (const char* old :
         {"system@0005f1-aa.journal", "user-1000@0005f2-bb.journal", "system@0005f3-cc.journal~", "system.journal",
          "user-1000.journal", "system.journal~", "@.journal", "notes@old.txt", "folder@x.journal", "link@z.journal"})
        setAge(dir / (m + old), 24h * 15);
    setAge(dir / "var/log/journal/ns.0123abcd.work/system@0005f6-ee.journal", 24h * 15);
    setAge(dir / "var/log/journal/top@0005f5.journal", 24h * 15);
    // One day short of the 14-day retention, while the others are one day past it, so the pair
    // brackets the limit.
    setAge(dir / (m + "system@0005f4-dd.journal"), 24h * 13);

    const std::vector<fs::path> found = archivedJournalFiles(dir / "var/log/journal", std::chrono::days(14));
    // Three come from the plain machine folder and one from the folder with a longer name, which
    // shows that the folder's name need not be a bare machine id. The ending .journal~ counts as
    // archived when the name also has an @.
    EXPECT_EQ(sortedPaths(dir, found),
              (std::vector<std::string>{m + "system@0005f1-aa.journal", m + "system@0005f3-cc.journal~",
                                        m + "user-1000@0005f2-bb.journal",
                                        "var/log/journal/ns.0123abcd.work/system@0005f6-ee.journal"}));
    // With the limit at 12 days the file aged 13 days qualifies too: 4 + 1 = 5. It was therefore
    // its age alone that left it out above.
    EXPECT_EQ(archivedJournalFiles(dir / "var/log/journal", std::chrono::days(12)).size(), 5u);

    LinuxSystemPlaces places = fixturePlaces(dir);
    places.journalctl = "/bin/journalctl";
    const Measurement measure = measured(find(linuxDeepCategories(places, RecordingAdmin().runner()), "journal"));
    // The expected figure is summed from the files just found, using test::allocated and not the
    // 4000 written in the tree, so the result does not depend on the block size of the file
    // system.
    std::int64_t bytes = 0;
    for (const fs::path& f : found) bytes += test::allocated(f);
    EXPECT_EQ(measure, (Measurement{bytes, 4}));
}

TEST(Journal, VacuumTimeInWeeksOrDays) {
    // A whole number of weeks is written in weeks, anything else in days: 14 / 7 gives 2weeks,
    // while 10 is no multiple of 7 and becomes 10d. One week is still written with the plural
    // unit, as 1weeks.
    EXPECT_EQ(vacuumTime(std::chrono::days(14)), "2weeks");
    EXPECT_EQ(vacuumTime(std::chrono::days(7)), "1weeks");
    EXPECT_EQ(vacuumTime(std::chrono::days(10)), "10d");
}

TEST(Journal, AnUnreadableMachineFolderMakesTheFigureIncomplete) {
    // Permission bits do not stop root from reading, so the measurement has to run as another
    // user, and switching to one needs root to begin with.
    if (!test::canSwitchUser()) GTEST_SKIP() << "needs root to drop to another user";
    TempDir dir;
    test::buildTree(dir.path(), {"f var/log/journal/aaaa/system@1-a.journal 4000",
                                 "f var/log/journal/bbbb/system@2-b.journal 4000"});
    setAge(dir / "var/log/journal/aaaa/system@1-a.journal", 24h * 30);
    setAge(dir / "var/log/journal/bbbb/system@2-b.journal", 24h * 30);
    // Mode 0700 shuts out everyone but the owner, so the other user cannot list bbbb, while aaaa
    // stays readable.
    ASSERT_EQ(::chmod((dir / "var/log/journal/bbbb").c_str(), 0700), 0);
    LinuxSystemPlaces places = fixturePlaces(dir);
    places.journalctl = "/bin/journalctl";
    const CleanCategory journal = find(linuxDeepCategories(places, RecordingAdmin().runner()), "journal");
    // The three results are flattened into one string inside the switched call, and the comparison
    // is made outside it. In "1 1 var/log/journal/bbbb" the parts are the items counted, the
    // places that could not be read, and the first such place.
    const std::string seen = test::runAsNobody([&] {
        const Measurement m = measured(journal);
        return std::to_string(m.items) + " " + std::to_string(m.unreadable) + " " +
               (m.firstUnreadable.empty() ? "" : test::relativePaths(dir.path(), {m.firstUnreadable[0]})[0]);
    });
    EXPECT_EQ(seen, "1 1 var/log/journal/bbbb");
}

// journalctl does the removing; the fake one here removes what the real one would, so the test shows
// the command reaches it as written and that the active files stay.
TEST(Journal, VacuumsThroughJournalctlAsTheAdministrator) {
    TempDir dir;
    const std::string m = "var/log/journal/0123/";
    test::buildTree(dir.path(), {"f " + m + "system@1-a.journal 4000", "f " + m + "user-1000@2-b.journal~ 4000",
                                 "f " + m + "system.journal 4000", "f " + m + "user-1000.journal 4000"});
    for (const char* f : {"system@1-a.journal", "user-1000@2-b.journal~", "system.journal", "user-1000.journal"})
        setAge(dir / (m + f), 24h * 20);
    LinuxSystemPlaces places = fixturePlaces(dir);
    // The fake checks its whole argument line and exits with 4 on any difference, so a wrong
    // command removes nothing and the test fails. The path in m ends in a slash, so parent_path()
    // just drops that slash and gives the machine's folder itself, not the journal folder above
    // it.
    places.journalctl = test::writeScript(
        dir / "bin/journalctl", "[ \"$*\" = '--directory=" + (dir / m).parent_path().string() +
                                    " --vacuum-time=2weeks' ] || exit 4\nrm -f -- '" + (dir / m).string() +
                                    "'*@*.journal '" + (dir / m).string() + "'*@*.journal~\n");
    // Limited to var/log because the fake tools are written elsewhere in the fixture. The expected
    // state is this snapshot minus the two archived files, so the loss of an active journal or any
    // other change there would show.
    const auto before = test::snapshot(dir / "var/log");
    const CleanCategory journal = find(linuxDeepCategories(places, shellAdmin(dir)), "journal");
    EXPECT_EQ(cleaned(journal), (CleanOutcome{2, {}}));
    auto expected = before;
    expected.erase("journal/0123/system@1-a.journal");
    expected.erase("journal/0123/user-1000@2-b.journal~");
    EXPECT_EQ(test::snapshot(dir / "var/log"), expected);

    // Each machine's folder that holds old files is named, so journalctl vacuums every one measured.
    RecordingAdmin admin;
    const std::string other = "var/log/journal/4567/";
    // The first clean removed the old archives, so the first machine needs a new one. A folder
    // without an old archived file would give journalctl nothing to do there and would not be
    // named.
    test::buildTree(dir.path(), {"f " + m + "system@3-c.journal 10", "f " + other + "system@4-d.journal 10"});
    setAge(dir / (m + "system@3-c.journal"), 24h * 20);
    setAge(dir / (other + "system@4-d.journal"), 24h * 20);
    cleaned(find(linuxDeepCategories(places, admin.runner()), "journal"));
    // Builds the text expected for one folder, with each argument in its own single quotes. The
    // two calls are joined by && into a single command, so two machines cost one request to the
    // administrator, and a failed vacuum stops the one after it.
    const auto vacuum = [&](const std::string& folder) {
        return "'" + places.journalctl + "' '--directory=" + (dir / folder).parent_path().string() +
               "' '--vacuum-time=2weeks'";
    };
    EXPECT_EQ(admin.commands, std::vector<std::string>{vacuum(m) + " && " + vacuum(other)});
}

// journalctl exits 0 whatever it left: the archived files are counted afterwards, and each still
// there is named.
TEST(Journal, WhatTheVacuumLeavesIsNamed) {
    const std::string m = "var/log/journal/0123/";
    const std::string left = "journalctl --vacuum-time left it in place";
    // These fakes ignore their arguments and differ in what they remove. All three succeed, so the
    // exit status cannot tell them apart and the outcome must come from looking at the files.
    const struct {
        const char* name;
        std::string vacuum;  // shell text, run in the machine's folder
        std::vector<std::string> gone;
        std::vector<std::string> leftFiles;
    } cases[] = {
        {"removes each", "rm -f ./*@*.journal ./*@*.journal~", {"system@1-a.journal", "user-1000@2-b.journal~"}, {}},
        {"exits 0 leaving one", "rm -f ./system@*.journal", {"system@1-a.journal"}, {"user-1000@2-b.journal~"}},
        {"exits 0 leaving both", "true", {}, {"system@1-a.journal", "user-1000@2-b.journal~"}},
    };
    for (const auto& c : cases) {
        TempDir dir;
        test::buildTree(dir.path(), {"f " + m + "system@1-a.journal 4000", "f " + m + "user-1000@2-b.journal~ 4000",
                                     "f " + m + "system.journal 4000"});
        for (const char* f : {"system@1-a.journal", "user-1000@2-b.journal~", "system.journal"})
            setAge(dir / (m + f), 24h * 20);
        LinuxSystemPlaces places = fixturePlaces(dir);
        places.journalctl = test::writeScript(dir / "bin/journalctl", "cd '" + (dir / m).string() + "' && " + c.vacuum + "\n");
        // Taken before the clean and then reduced by the files the case says will go, so the
        // active system.journal has to survive in each case.
        auto expected = test::snapshot(dir / "var/log");
        for (const std::string& f : c.gone) expected.erase("journal/0123/" + f);
        CleanOutcome outcome = cleaned(find(linuxDeepCategories(places, shellAdmin(dir)), "journal"));
        // In the folder's listing order.
        std::sort(outcome.failed.begin(), outcome.failed.end());
        // The failures are sorted by path to match the rows above, which list the file names in
        // alphabetical order. The plain names in failed are sorted separately to the same order.
        std::sort(outcome.failures.begin(), outcome.failures.end(),
                  [](const CleanFailure& a, const CleanFailure& b) { return a.path < b.path; });
        // The count is the number of files that went, here 2, 1 or 0. A file left behind appears
        // twice: by its bare name in failed, and by its full path with the reason in failures.
        CleanOutcome wanted{std::int64_t(c.gone.size()), {}};
        for (const std::string& f : c.leftFiles) {
            wanted.failed.push_back(f);
            wanted.failures.push_back({(dir / (m + f)).string(), left});
        }
        EXPECT_EQ(outcome, wanted) << c.name;
        EXPECT_EQ(test::snapshot(dir / "var/log"), expected) << c.name;
    }
}

TEST(Journal, NothingToVacuumOrNoJournalctlAsksForNoPassword) {
    TempDir dir;
    test::buildTree(dir.path(),
                    {"f var/log/journal/0123/system@1-a.journal 4000", "f var/log/journal/0123/system.journal 10"});
    // Neither file qualifies yet: the archived one was just created, and the aged one is an active
    // journal. The outcome must be empty and no command sent.
    setAge(dir / "var/log/journal/0123/system.journal", 24h * 20);
    LinuxSystemPlaces places = fixturePlaces(dir);
    places.journalctl = "/bin/journalctl";
    RecordingAdmin admin;
    EXPECT_EQ(cleaned(find(linuxDeepCategories(places, admin.runner()), "journal")), CleanOutcome{});

    // From here on there is an old archive, so the missing tool, and later the cancelled prompt,
    // are what stop the clean.
    setAge(dir / "var/log/journal/0123/system@1-a.journal", 24h * 20);
    places.journalctl.clear();
    const CleanCategory journal = find(linuxDeepCategories(places, admin.runner()), "journal");
    EXPECT_EQ(measured(journal), (Measurement{0, 0, "journalctl is not installed."}));
    EXPECT_EQ(cleaned(journal), Scanner::failedClean("journalctl is not installed."));
    // Covers both cleans so far: the one with nothing to do and the one without a tool each end
    // before the administrator is asked.
    EXPECT_TRUE(admin.commands.empty());

    places.journalctl = "/bin/journalctl";
    // No text together with the flag set stands for a prompt that was dismissed. The same flag
    // with a text, as used in the snap and Flatpak tests, stands for a command that ran and
    // failed, and that text is then reported.
    admin.answer = {std::nullopt, true};
    EXPECT_EQ(cleaned(find(linuxDeepCategories(places, admin.runner()), "journal")),
              Scanner::failedClean("Cancelled: no administrator password was given."));
    EXPECT_TRUE(platform::pathExists(dir / "var/log/journal/0123/system@1-a.journal"));
}

// No byte in two categories: the rotated system logs never reach into the journal's folder.
TEST(Journal, SystemLogsLeaveTheJournalFolderToTheJournal) {
    TempDir dir;
    test::buildTree(dir.path(),
                    {"f var/log/journal/0123/system@1-a.journal 10", "f var/log/journal/0123/system@2-b.journal~ 10",
                     "f var/log/journal/0123/system.journal 10", "f var/log/journal/0123/system.journal.1 10",
                     "f var/log/journal/loose.journal.1 10", "f var/log/journal/loose.journal 10",
                     "f var/log/journal/x.gz 10", "f var/log/syslog 10", "f var/log/syslog.1 10"});
    // Everything is aged alike, so age cannot explain why the entries inside the journal folder
    // are left out. That folder holds names such as system.journal.1 and x.gz as tempting
    // candidates.
    for (const auto& e : fs::recursive_directory_iterator(dir / "var/log")) setAge(e.path(), 24h * 30);
    const std::vector<std::string> logs = sortedPaths(dir, systemLogItems(test::deepFoldersIn(dir.path(), 1000)));
    // syslog.1 shows that the finder does pick up rotated logs here, so the absence of the
    // journal's files is not just an empty result. The live syslog stays out although it is just
    // as old.
    EXPECT_EQ(logs, std::vector<std::string>{"var/log/syslog.1"});
    for (const fs::path& f : archivedJournalFiles(dir / "var/log/journal", std::chrono::days(14)))
        EXPECT_TRUE(std::find(logs.begin(), logs.end(), test::relativePaths(dir.path(), {f})[0]) == logs.end());
}

// --- Disabled snap revisions ---

const std::string kSnapList =
    "Name    Version   Rev    Tracking       Publisher   Notes\n"
    "core    16-2.61   16928  latest/stable  canonical\u2713  core,disabled\n"
    "core    16-2.61.1 17200  latest/stable  canonical\u2713  core\n"
    "hello   2.10      38     latest/stable  canonical\u2713  disabled\n"
    "hello   2.10.1    42     latest/stable  canonical\u2713  -\n"
    "hello_x 2.10      7      latest/stable  canonical\u2713  disabled\n"
    "mine    0.1       x1     -              -           disabled\n";

// Two kinds of empty answer are kept apart: an empty list means the output was understood and
// holds no disabled revision, nullopt means it was not the expected table. Confusing them would
// make a broken tool look like nothing to clean.
TEST(SnapRevisions, DisabledRowsOfTheListing) {
    using Revs = std::vector<SnapRevision>;
    const std::string heading = "Name  Version  Rev  Tracking  Publisher  Notes\n";
    // A row must have exactly six columns like the heading, so rows of four or seven reject the
    // whole output. The notes are split at commas and compared as whole words: "core,disabled"
    // matches, "notdisabled,disabledx" does not. Names such as hello_x and revisions such as x1
    // are still returned here; isPlainSnapRevision turns them away later.
    const struct {
        const char* name;
        std::string output;
        std::optional<Revs> revisions;
    } cases[] = {
        {"disabled among the notes", kSnapList,
         Revs{{"core", "16928"}, {"hello", "38"}, {"hello_x", "7"}, {"mine", "x1"}}},
        {"no snaps", "", Revs{}},
        {"heading only", heading, Revs{}},
        {"a note that only contains the word", heading + "a  1  2  -  -  notdisabled,disabledx\n", Revs{}},
        {"no heading", "core  16-2.61  16928  latest/stable  canonical  disabled\n", std::nullopt},
        {"another heading", "Name  Version  Rev  Notes\ncore  1  2  disabled\n", std::nullopt},
        {"a short row", heading + "core  16-2.61  16928  disabled\n", std::nullopt},
        {"a long row", heading + "core  16-2.61  16928  latest/stable  canonical  core  disabled\n", std::nullopt},
        {"garbage", "error: cannot communicate with server: connection refused\n", std::nullopt},
    };
    for (const auto& c : cases) EXPECT_EQ(disabledSnapRevisions(c.output), c.revisions) << c.name;
}

TEST(SnapRevisions, OnlyPlainNamesAndRevisionsReachTheShell) {
    // A plain name has lower-case letters, digits and inner hyphens, and a plain revision has
    // digits alone. A leading hyphen is refused because snap could read the word as an option, and
    // spaces or semicolons because these values go into a shell command. Length is no ground for
    // refusal: 100000 letters pass, and one underscore at the end fails them.
    const struct {
        SnapRevision revision;
        bool plain;
    } cases[] = {
        {{"core", "16928"}, true}, {{"gnome-42-2204", "176"}, true}, {{"hello_x", "7"}, false}, {{"mine", "x1"}, false},
        {{"Core", "1"}, false},    {{"a;rm", "1"}, false},           {{"core", "1 2"}, false},  {{"", "1"}, false},
        {{"core", ""}, false},     {{"core", "-1"}, false},         {{"--purge", "1"}, false}, {{"-x", "1"}, false},
        // Checked in one pass: a regular expression recursing per character overflowed the stack here.
        {{std::string(100000, 'a'), "1"}, true}, {{"core", std::string(100000, '7')}, true},
        {{std::string(100000, 'a') + "_", "1"}, false},
    };
    for (const auto& c : cases)
        EXPECT_EQ(isPlainSnapRevision(c.revision), c.plain) << c.revision.name << " " << c.revision.revision;
}

// Writes a fake snap and returns its path. The special text runs first, so it can take over
// remove, hang or fail before the check that otherwise accepts just "list --all". The listing goes
// through a file, which spares it any shell quoting.
std::string writeSnap(const TempDir& dir, const std::string& output, const std::string& special = "") {
    std::ofstream(dir / "snap-list.txt") << output;
    return test::writeScript(dir / "bin/snap", special + "[ \"$*\" = 'list --all' ] || exit 9\ncat '" +
                                                   (dir / "snap-list.txt").string() + "'\n");
}

// snap remove exits 0 whatever it left: the revisions are counted by their files afterwards.
TEST(SnapRevisions, RemovalCountsOnlyTheRevisionsWhoseFilesWent) {
    const std::string snaps = "var/lib/snapd/snaps/";
    const std::string left = "snap remove left it in place";
    // The fake gets "remove core --revision=16928"; ${3#--revision=} strips the prefix from the
    // third argument, which leads to the file core_16928.snap. In the second case the closing exit
    // 0 matters: without it the call for hello would return the failed test's status.
    const struct {
        const char* name;
        std::string remove;  // what the fake's "remove NAME --revision=R" does, as shell text
        std::vector<std::string> gone;
        std::int64_t deleted;
        std::vector<std::string> leftFiles;
    } cases[] = {
        {"removes each", "rm -f \"$SNAPS/$2_${3#--revision=}.snap\"", {"core_16928.snap", "hello_38.snap"}, 2, {}},
        {"exits 0 leaving one", "[ \"$2\" = core ] && rm -f \"$SNAPS/$2_${3#--revision=}.snap\"; exit 0",
         {"core_16928.snap"}, 1, {"hello_38.snap"}},
        {"exits 0 leaving both", "exit 0", {}, 0, {"core_16928.snap", "hello_38.snap"}},
    };
    for (const auto& c : cases) {
        TempDir dir;
        test::buildTree(dir.path(), {"f " + snaps + "core_16928.snap 9000", "f " + snaps + "core_17200.snap 9000",
                                     "f " + snaps + "hello_38.snap 3000"});
        LinuxSystemPlaces places = fixturePlaces(dir);
        // Handles remove ahead of the argument check in writeSnap and then exits, so a removal
        // never falls through to the listing.
        places.snap = writeSnap(dir, kSnapList,
                                "SNAPS='" + (dir / snaps).string() + "'\n[ \"$1\" = remove ] && { " + c.remove + "; exit; }\n");
        // The snapshot includes core_17200.snap, the revision in use, and no case lists it as
        // gone, so its removal would fail the comparison.
        auto expected = test::snapshot(dir / "var");
        for (const std::string& f : c.gone) expected.erase("lib/snapd/snaps/" + f);
        CleanOutcome outcome = cleaned(find(linuxDeepCategories(places, shellAdmin(dir)), "snapdisabled"));
        EXPECT_EQ(outcome.deleted, c.deleted) << c.name;
        std::vector<CleanFailure> named;
        // The listing also names hello_x and mine, which are reported as skipped for a different
        // reason. Filtering by reason leaves the revisions that snap was asked to remove, and just
        // their file names are compared.
        for (const CleanFailure& f : outcome.failures)
            if (f.reason == left) named.push_back({fs::path(f.path).filename().string(), f.reason});
        std::vector<CleanFailure> expectedLeft;
        for (const std::string& f : c.leftFiles) expectedLeft.push_back({f, left});
        EXPECT_EQ(named, expectedLeft) << c.name;
        EXPECT_EQ(test::snapshot(dir / "var"), expected) << c.name;
    }
}

TEST(SnapRevisions, MeasuredByTheirFilesAndRemovedInOneCommand) {
    TempDir dir;
    // hello_x_7.snap exists on disk and is disabled in the listing, yet its name is not plain, so
    // it must add neither bytes nor an item. The measured figure then matches what a clean would
    // ask snap to remove: core 16928 and hello 38.
    test::buildTree(dir.path(),
                    {"f var/lib/snapd/snaps/core_16928.snap 9000", "f var/lib/snapd/snaps/core_17200.snap 9000",
                     "f var/lib/snapd/snaps/hello_38.snap 3000", "f var/lib/snapd/snaps/hello_x_7.snap 3000"});
    LinuxSystemPlaces places = fixturePlaces(dir);
    places.snap = writeSnap(dir, kSnapList);
    RecordingAdmin admin;
    const CleanCategory snaps = find(linuxDeepCategories(places, admin.runner()), "snapdisabled");
    EXPECT_EQ(measured(snaps), (Measurement{test::allocated(dir / "var/lib/snapd/snaps/core_16928.snap") +
                                                test::allocated(dir / "var/lib/snapd/snaps/hello_38.snap"),
                                            2}));
    const std::string skipReason = "not a plain snap name and revision, so it was left alone";
    // The recording administrator runs nothing and answers success, as a snap that exits 0 and
    // removes nothing would: both revisions are named as left.
    const std::string left = "snap remove left it in place";
    // Skipped revisions come first and are named by snap and revision, since no file is involved.
    // Those left in place follow, by file name in failed and by full path in failures.
    EXPECT_EQ(cleaned(snaps),
              (CleanOutcome{0,
                            {"hello_x revision 7", "mine revision x1", "core_16928.snap", "hello_38.snap"},
                            {{"hello_x revision 7", skipReason},
                             {"mine revision x1", skipReason},
                             {(dir / "var/lib/snapd/snaps/core_16928.snap").string(), left},
                             {(dir / "var/lib/snapd/snaps/hello_38.snap").string(), left}}}));
    const std::string snap = "'" + places.snap + "'";
    // Both removals travel in one command, so there is one password prompt. With && a failure
    // stops the removals after it.
    EXPECT_EQ(admin.commands, std::vector<std::string>{snap + " 'remove' 'core' '--revision=16928' && " + snap +
                                                       " 'remove' 'hello' '--revision=38'"});

    // A failure part way: what went before it counts.
    admin.commands.clear();
    admin.answer = {"error: snap \"hello\" has running apps", true};
    // Taking the file away beforehand means it is missing both before and after the command. The
    // count covers files that went during the clean, so it must stay at 0 even though core is
    // still in the listing.
    ASSERT_TRUE(fs::remove(dir / "var/lib/snapd/snaps/core_16928.snap"));
    const CleanOutcome failed = cleaned(snaps);
    EXPECT_EQ(failed.deleted, 0);  // core's file was gone before the command
    EXPECT_EQ(failed.failed.front(), "error: snap \"hello\" has running apps");
    // The tool's own error comes first and carries an empty path, because it belongs to the
    // command as a whole and not to one revision.
    EXPECT_EQ(failed.failures.front(), (CleanFailure{"", "error: snap \"hello\" has running apps"}));
}

TEST(SnapRevisions, ABadToolFailsAndAsksForNothing) {
    // Four ways for the listing to go wrong: no path, longer than snapLimit, a failing exit whose
    // error output is passed on, and a successful exit with output that is not the table. A
    // revision's file is on disk in each case, so an outcome with no work done comes from the tool
    // and not from an empty folder.
    const struct {
        const char* name;
        std::string output, special;
        bool missing;
        std::string reason;
    } cases[] = {
        {"not installed", kSnapList, "", true, "snap is not installed."},
        {"hangs", kSnapList, "sleep 10\n", false, "snap list did not finish within 1 second."},
        {"fails", kSnapList, "echo 'error: cannot communicate with server' >&2; exit 1\n", false,
         "snap list failed: error: cannot communicate with server"},
        {"another shape", "{\"snaps\": []}\n", "", false, Scanner::unexpectedOutput("snap list")},
    };
    for (const auto& c : cases) {
        TempDir dir;
        test::buildTree(dir.path(), {"f var/lib/snapd/snaps/core_16928.snap 9000"});
        LinuxSystemPlaces places = fixturePlaces(dir);
        places.snap = c.missing ? "" : writeSnap(dir, c.output, c.special);
        RecordingAdmin admin;
        const CleanCategory snaps = find(linuxDeepCategories(places, admin.runner()), "snapdisabled");
        EXPECT_EQ(measured(snaps), (Measurement{0, 0, c.reason})) << c.name;
        // Cleaning consults the listing for itself and reports the same reason as measuring. It
        // must not fall back on the files it can see, since without the listing nothing says which
        // revisions are disabled.
        EXPECT_EQ(cleaned(snaps), Scanner::failedClean(c.reason)) << c.name;
        EXPECT_TRUE(admin.commands.empty()) << c.name;
    }
}

// --- The system Flatpak installation ---

TEST(SystemFlatpak, ListsTheSystemInstallationAndUninstallsAsTheAdministrator) {
    TempDir dir;
    test::buildTree(dir.path(), {"f var/lib/flatpak/runtime/org.gnome.Platform/x86_64/44/active/files/lib.so 8000",
                                 "f var/lib/flatpak/repo/config 10"});
    std::ofstream(dir / "runtimes.txt") << "org.gnome.Platform\tx86_64\t44\n";
    LinuxSystemPlaces places = fixturePlaces(dir);
    // Answers the runtime listing from the file and leaves the app and pin queries empty, so no
    // app needs the runtime and no pin holds it, which makes it unused. Any other call exits with
    // 9, so an uninstall sent straight to the tool and not through the administrator would fail.
    places.flatpak.path = test::writeScript(
        dir / "bin/flatpak",
        "echo \"$*\" >> '" + (dir / "calls").string() +
            "'\ncase \"$*\" in 'list --system --runtime --all --columns=application,arch,branch') cat '" +
            (dir / "runtimes.txt").string() + "';; 'list --app '*|'pin --system') ;; *) exit 9;; esac\n");
    RecordingAdmin admin;
    const CleanCategory flatpak = find(linuxDeepCategories(places, admin.runner()), "flatpaksystem");
    const Measurement m = measured(flatpak);
    EXPECT_EQ(m.items, 1);
    // The item is the runtime's branch folder, and its bytes include the folders on the way down
    // as well as the file. The repo folder beside it is not part of the figure.
    EXPECT_EQ(m.bytes,
              test::allocated(dir / "var/lib/flatpak/runtime/org.gnome.Platform/x86_64/44") +
                  test::allocated(dir / "var/lib/flatpak/runtime/org.gnome.Platform/x86_64/44/active") +
                  test::allocated(dir / "var/lib/flatpak/runtime/org.gnome.Platform/x86_64/44/active/files") +
                  test::allocated(dir / "var/lib/flatpak/runtime/org.gnome.Platform/x86_64/44/active/files/lib.so"));
    // The recording administrator runs nothing and answers success, as an uninstall that exits 0 and
    // removes nothing would: the runtime is named as left.
    const fs::path deployed = dir / "var/lib/flatpak/runtime/org.gnome.Platform/x86_64/44";
    // The runtime is named by its short reference in failed and by its deploy folder in failures.
    // The folder still being there is what marks it as left, not the command's answer.
    EXPECT_EQ(cleaned(flatpak), (CleanOutcome{0,
                                              {"org.gnome.Platform/x86_64/44"},
                                              {{deployed.string(), "flatpak uninstall left it in place"}}}));
    EXPECT_EQ(admin.commands, std::vector<std::string>{"'" + places.flatpak.path +
                                                       "' 'uninstall' '--system' '--unused' '-y' '--noninteractive'"});
    // One that removes the deploy folder counts the runtime.
    const auto kept = test::snapshot(dir / "var/lib/flatpak/repo");
    // Plays an administrator whose command succeeds: an empty text and a cleared flag. It ignores
    // the command and deletes the deploy folder, so the count of 1 can come only from checking the
    // disk afterwards.
    const AdminRunner uninstalling = [&](const std::string&) {
        fs::remove_all(deployed);
        return AdminResult{std::string(), false};
    };
    const CleanCategory removing = find(linuxDeepCategories(places, uninstalling), "flatpaksystem");
    EXPECT_EQ(cleaned(removing), (CleanOutcome{1, {}}));
    EXPECT_FALSE(fs::exists(deployed));
    EXPECT_EQ(test::snapshot(dir / "var/lib/flatpak/repo"), kept);

    admin.commands.clear();
    // The deploy folder is gone by now, but the fake listing still names the runtime, so a command
    // is still sent. Its error is the entire outcome, with no runtime reported as left.
    admin.answer = {"error: Flatpak system operation Uninstall not allowed for user", true};
    EXPECT_EQ(cleaned(flatpak), Scanner::failedClean("error: Flatpak system operation Uninstall not allowed for user"));

    admin.commands.clear();
    // A path that is set but leads to no file is different from an empty one: the tool counts as
    // installed, and the failure comes from trying to start it. The clean stops at the listing, so
    // no password is asked for.
    places.flatpak.path = (dir / "bin/missing").string();
    const CleanCategory gone = find(linuxDeepCategories(places, admin.runner()), "flatpaksystem");
    EXPECT_EQ(measured(gone).failure, "flatpak list could not be started.");
    EXPECT_EQ(cleaned(gone), Scanner::failedClean("flatpak list could not be started."));
    EXPECT_TRUE(admin.commands.empty());
}

// --- What stays holds the tools back ---

// A tool's own clean runs only when nothing in what it removes is to stay: a kept path, or a music or
// photo library at any depth. Then nothing is run, nothing changes, and the place is named as kept.
TEST(LinuxToolCleans, NeverRunWhereSomethingStays) {
    const std::string m = "var/log/journal/0123/";
    const std::string runtime = "var/lib/flatpak/runtime/org.gnome.Platform/x86_64/44";
    // The place named as kept is the smallest unit the tool would remove. For a journal file or a
    // snap that is the file itself, but flatpak removes a whole runtime, so one kept file deep
    // inside names the entire runtime. The last row has no kept path: the music library alone must
    // hold the tool back.
    const struct {
        const char* name;
        const char* category;
        std::vector<std::string> tree;
        std::string kept;   // relative to the fixture; empty: none
        std::string place;  // what is named as kept
    } cases[] = {
        {"a kept archived journal file", "journal", {"f " + m + "system@1-a.journal 4000"}, m + "system@1-a.journal",
         m + "system@1-a.journal"},
        {"a kept snap revision", "snapdisabled", {"f var/lib/snapd/snaps/core_16928.snap 9000"},
         "var/lib/snapd/snaps/core_16928.snap", "var/lib/snapd/snaps/core_16928.snap"},
        {"a kept file inside an unused runtime", "flatpaksystem", {"f " + runtime + "/active/files/lib.so 800"},
         runtime + "/active/files/lib.so", runtime},
        {"a music library inside an unused runtime", "flatpaksystem",
         {"f " + runtime + "/active/files/lib.so 800", "f " + runtime + "/active/files/Music/song.mp3 500"}, "",
         runtime},
    };
    for (const auto& c : cases) {
        TempDir dir;
        test::buildTree(dir.path(), c.tree);
        // The journal row needs this, because a young archive would not be up for removal and the
        // kept path would never matter. The age makes no difference to the listings that the other
        // two tools give.
        for (const auto& e : fs::recursive_directory_iterator(dir.path())) setAge(e.path(), 24h * 20);
        LinuxSystemPlaces places = fixturePlaces(dir);
        places.journalctl = "/bin/true";
        places.snap = writeSnap(dir, kSnapList);
        std::ofstream(dir / "runtimes.txt") << "org.gnome.Platform\tx86_64\t44\n";
        places.flatpak.path = test::writeScript(
            dir / "bin/flatpak", "case \"$*\" in 'list --system --runtime --all --columns=application,arch,branch') cat '" +
                                     (dir / "runtimes.txt").string() + "';; 'list --app '*|'pin --system') ;; *) exit 9;; esac\n");
        RecordingAdmin admin;
        const CleanCategory category = find(linuxDeepCategories(places, admin.runner()), c.category);
        const KeepList kept = c.kept.empty() ? KeepList{} : KeepList{(dir / c.kept).string()};
        const auto before = test::snapshot(dir / "var");
        // The keep list takes effect by wrapping the record's kind, so the clean has to run on the
        // wrapped kind. Calling cleaned() here would pass the list by.
        const CleanOutcome outcome = Scanner::cleanKind(Scanner::withKept(category.kind, kept));
        EXPECT_TRUE(admin.commands.empty()) << c.name;
        EXPECT_EQ(outcome.deleted, 0) << c.name;
        // Holding back is not a failure. The snap row shows this best: its listing has two
        // revisions that are not plain, which an ordinary clean would report as skipped, but here
        // the clean stops before that and reports just the kept place.
        EXPECT_TRUE(outcome.failures.empty()) << c.name;
        // Fatal on purpose, because the next check reads the first element.
        ASSERT_EQ(outcome.kept.size(), 1u) << c.name;
        EXPECT_EQ(outcome.kept[0].path, (dir / c.place).string()) << c.name;
        EXPECT_EQ(test::snapshot(dir / "var"), before) << c.name;
    }
}

// --- Core dumps ---

TEST(CoreDumps, TheFolderIsEmptiedAsTheAdministratorAndNothingElseGoes) {
    TempDir dir;
    const std::string c = "var/lib/systemd/coredump/";
    test::buildTree(dir.path(), {"f " + c + "core.bash.0.1a.123.1700000000000000.zst 8000",
                                 "f " + c + "core.gdb.0.2b.456.1700000000000000.zst 4000", "f " + c + "sub/inner 100",
                                 "f elsewhere/precious 100", "l ../../../../elsewhere " + c + "link",
                                 "f var/lib/systemd/other 100"});
    LinuxSystemPlaces places = fixturePlaces(dir);
    const CleanCategory dumps = find(linuxDeepCategories(places, shellAdmin(dir)), "coredumps");
    const Measurement m = measured(dumps);
    // Items are the entries directly in the folder: two dumps, sub and link. The file sub/inner
    // adds its bytes but is no item of its own, and the link counts for itself, not for the folder
    // it points to.
    EXPECT_EQ(m.items, 4);
    EXPECT_EQ(m.bytes, test::allocated(dir / (c + "core.bash.0.1a.123.1700000000000000.zst")) +
                           test::allocated(dir / (c + "core.gdb.0.2b.456.1700000000000000.zst")) +
                           test::allocated(dir / (c + "sub")) + test::allocated(dir / (c + "sub/inner")) +
                           test::allocated(dir / (c + "link")));
    // The targets are the same four entries that were counted, with sub standing for everything in
    // it.
    EXPECT_EQ(sortedPaths(dir, *Scanner::cleanTargets(dumps.kind)),
              (std::vector<std::string>{c + "core.bash.0.1a.123.1700000000000000.zst",
                                        c + "core.gdb.0.2b.456.1700000000000000.zst", c + "link", c + "sub"}));

    auto expected = test::snapshot(dir / "var");
    // The link in the dump folder leads here. The command runs for real, so this snapshot would
    // reveal a removal that followed the link instead of deleting it.
    auto outside = test::snapshot(dir / "elsewhere");
    EXPECT_EQ(cleaned(dumps), (CleanOutcome{4, {}}));
    // Five entries go although the clean reports 4, because the snapshot lists sub/inner
    // separately. The coredump folder itself is not erased from the expected state: it is emptied,
    // not removed.
    for (const char* goneEntry :
         {"lib/systemd/coredump/core.bash.0.1a.123.1700000000000000.zst",
          "lib/systemd/coredump/core.gdb.0.2b.456.1700000000000000.zst", "lib/systemd/coredump/sub",
          "lib/systemd/coredump/sub/inner", "lib/systemd/coredump/link"})
        expected.erase(goneEntry);
    EXPECT_EQ(test::snapshot(dir / "var"), expected);
    EXPECT_EQ(test::snapshot(dir / "elsewhere"), outside);
}

TEST(CoreDumps, ACancelledPromptRemovesNothing) {
    TempDir dir;
    test::buildTree(dir.path(), {"f var/lib/systemd/coredump/core.a.zst 10"});
    RecordingAdmin admin{AdminResult{std::nullopt, true}};
    const LinuxSystemPlaces places = fixturePlaces(dir);
    // Has to come after fixturePlaces, which creates tmp. It covers the whole fixture, staging
    // folder included, so a cancelled clean may not leave anything behind there either.
    const auto before = test::snapshot(dir.path());
    const CleanOutcome outcome = cleaned(find(linuxDeepCategories(places, admin.runner()), "coredumps"));
    EXPECT_EQ(outcome.deleted, 0);
    EXPECT_EQ(outcome.failed, std::vector<std::string>{"Cancelled: no administrator password was given."});
    // One command, hence one prompt: after a cancel the clean must not ask again.
    EXPECT_EQ(admin.commands.size(), 1u);
    EXPECT_EQ(test::snapshot(dir.path()), before);
}

}  // namespace
}  // namespace vastrel
