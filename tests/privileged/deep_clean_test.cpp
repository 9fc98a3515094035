// SPDX-License-Identifier: GPL-3.0-or-later
#include "privileged/deep_clean.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/sysmacros.h>
#include <sys/un.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <fstream>
#include <optional>
#include <string>
#include <vector>

#include "catalogue/catalogue.h"
#include "engine/delete.h"
#include "engine/measure.h"
#include "platform/file_facts.h"
#include "platform/temporary_folder.h"
#include "privileged/deep_clean_finders.h"
#include "support/fixture.h"

namespace vastrel {
namespace {

using test::TempDir;
using FakeAdmin = test::RecordingAdmin;
using namespace std::chrono_literals;

constexpr uid_t kUser = 1234;

// Nothing sets a status-change time back, and everything a test makes was changed just now: the
// rules' clock runs this far ahead, and entries are dated back from it.
constexpr auto kAhead = 24h * 30;

// Serves both as the clock in the fixture's folders and as the time passed straight to oldItems,
// so both judge ages alike. For example, setAge(entry, 48h) hands 48h - 720h = -672h to
// test::setAge, which dates the entry 28 days into the real future; seen from 30 days ahead it is
// two days old.
std::chrono::system_clock::time_point ahead() { return std::chrono::system_clock::now() + kAhead; }

// Dates the entry `age` before the clock `ahead` gives.
void setAge(const fs::path& entry, std::chrono::hours age) { test::setAge(entry, age - kAhead); }

// Every folder and tool inside the fixture; the tool and the mount table exist only when a test writes them.
DeepCleanFolders fixtureFolders(const TempDir& dir) {
    // The cache folder and the clock are set by hand on top of what the helper returns. The clock
    // has to be ahead(), or the dates written by setAge would lie in the rules' future and nothing
    // would count as old.
    DeepCleanFolders folders = test::deepFoldersIn(dir.path(), kUser);
    folders.userCacheFolder = dir / "cache";
    folders.clock = ahead;
    return folders;
}


// Takes its argument by value and sorts that copy. Folder listings come back in the file system's
// order, so tests that care only about which entries were found compare them through this.
std::vector<std::string> sorted(std::vector<std::string> list) {
    std::sort(list.begin(), list.end());
    return list;
}


// For records whose use here must never reach the administrator.
AdminResult noAdmin(const std::string& command) {
    // ADD_FAILURE marks the test failed without leaving the function, so the caller still receives
    // a default AdminResult and runs on to its own checks.
    ADD_FAILURE() << "unexpected administrator command: " << command;
    return {};
}

// The result refers into `list`. Most callers pass the temporary returned by deepCategories, which
// dies at the end of the full expression, so they either copy the category or its kind into a
// value or use it within that same expression. Binding the result to a reference there would leave
// it dangling.
const CleanCategory& byId(const std::vector<CleanCategory>& list, std::string_view id) {
    const auto it = std::find_if(list.begin(), list.end(), [&](const CleanCategory& c) { return c.id == id; });
    // There is no element to refer to when the id is unknown, so this throws; GoogleTest by
    // default reports the exception as a failure of the running test.
    if (it == list.end()) throw std::runtime_error("no category " + std::string(id));
    return *it;
}

// The kind's first list of folders, before the existence filter of revealURLs.
std::vector<fs::path> firstList(const CleanKind& kind) {
    // std::visit needs the same return type for every alternative, so both branches return a copy
    // of a path vector.
    return std::visit(
        [](const auto& k) {
            // The test is made at compile time for each alternative. Because `k` has a dependent
            // type, the branch not taken is never instantiated, and a kind without `paths` need
            // only have `reveal`.
            if constexpr (requires { k.paths; })
                return k.paths;
            else
                return k.reveal;
        },
        kind);
}

// --- The records ---

struct RecordCase {
    // These views point at string literals in the table, which outlive the record.
    std::string_view id, name, symbol, detail;
    size_t kind;  // index in CleanKind: contents, entries, custom
    // The table fills these by position, so their order here is the order of the four true/false
    // values in each row.
    bool defaultOn, caution, advancedOnly, needsAdmin;
    std::vector<std::string> firstList;  // relative to the fixture
};

TEST(DeepCleanRecords, SixInOrderWithTheirTextsFlagsAndFolders) {
    // clang-format off
    const std::vector<RecordCase> expected{
        {"darwincache", "System Cache Folder", "memorychip",
         "The per-user cache macOS keeps outside your home folder (/var/folders/\u2026/C): Instruments, clang, Metal "
         "and app helper caches. Apps rebuild it. The sandbox cannot see this folder.",
         0, true, false, false, false, {"cache"}},
        {"externaltrash", "Trash on External Disks", "externaldrive.badge.xmark",
         "Items you trashed on USB drives and external disks. They stay on the drive until it is emptied from that "
         "drive.",
         1, true, false, false, false, {}},
        {"darwintemp", "Temporary Items", "clock.arrow.circlepath",
         "Temporary files older than a day in the per-user temp folder (/var/folders/\u2026/T). Anything an app "
         "touched today is left alone.",
         1, false, true, true, false, {"tmp"}},
        {"syscaches", "Shared System Caches", "lock.open.laptopcomputer",
         "/Library/Caches, shared by every user on this Mac. Owned by the system, so macOS asks for your password "
         "once.",
         2, false, false, true, true, {"Library/Caches", "var/cache/apt/archives"}},
        {"syslogs", "System Logs & Diagnostics", "doc.text.magnifyingglass",
         "Crash reports and diagnostics in /Library/Logs plus rotated system logs in /var/log. Live logs are kept. "
         "Needs your password.",
         2, false, false, true, true, {"Library/Logs", "var/log"}},
        {"tmsnapshots", "Local Time Machine Snapshots", "clock.badge.xmark",
         "The hourly on-disk snapshots macOS keeps between backups. Your backup disk is untouched; macOS would thin "
         "these itself when space runs out. Needs your password.",
         2, false, false, true, true, {}},
    };
    // clang-format on
    TempDir dir;
    // Handed over only to be found empty at the end: building the categories must not run a
    // command, since that could ask for a password.
    FakeAdmin admin;
    const std::vector<CleanCategory> list = deepCategories(fixtureFolders(dir), admin.runner());
    // Fatal on purpose, because the loop indexes `expected` with positions taken from `list`.
    ASSERT_EQ(list.size(), expected.size());
    for (size_t i = 0; i < list.size(); ++i) {
        const CleanCategory& c = list[i];
        const RecordCase& e = expected[i];
        SCOPED_TRACE(std::string(e.id));
        EXPECT_EQ(c.id, e.id);
        EXPECT_EQ(c.group, CategoryGroup::deep);
        EXPECT_EQ(c.name, e.name);
        EXPECT_EQ(c.symbol, e.symbol);
        EXPECT_EQ(c.detail, e.detail);
        EXPECT_EQ(c.kind.index(), e.kind);
        // Comparing the four flags as one vector keeps them in a single check; the order inside
        // both lists must match.
        EXPECT_EQ((std::vector<bool>{c.defaultOn, c.caution, c.advancedOnly, c.needsAdmin}),
                  (std::vector<bool>{e.defaultOn, e.caution, e.advancedOnly, e.needsAdmin}));
        // Reads the configured folders rather than revealURLs, because this test builds no tree
        // and the existence filter would hide folders that are configured correctly but absent.
        EXPECT_EQ(firstList(c.kind), test::under(dir.path(), e.firstList));
    }
    // Checked after the whole loop, so it covers reading the records as well as building them.
    EXPECT_TRUE(admin.commands.empty());
}

TEST(DeepCleanRecords, UserCacheKeepsTheStoreFoldersAndProtectedNames) {
    TempDir dir;
    // Only cache/clang may be touched. The other four folders sit beside it with contents of their
    // own, so counting or listing any of them would change the figures below.
    test::buildTree(dir.path(), {"f cache/clang/module.pcm 5000", "f cache/com.apple.nsurlsessiond/a 100",
                                 "f cache/com.apple.AppStore/b 100", "f cache/com.apple.appstored/c 100",
                                 "f cache/com.apple.Music/d 100"});
    const CleanCategory cache = byId(deepCategories(fixtureFolders(dir), noAdmin), "darwincache");
    // The expected size is the space allocated on disk for the file plus that of the folder
    // holding it, not the 5000 bytes written, since allocation depends on the file system. The
    // count is 1 because the clang folder is one item, whatever it contains.
    EXPECT_EQ(Scanner::measureCategory(cache),
              (Measurement{test::allocated(dir / "cache/clang/module.pcm") + test::allocated(dir / "cache/clang"), 1}));
    // The whole clang folder is the target, not the file inside it, which matches the single item
    // measured above.
    EXPECT_EQ(test::relativePaths(dir.path(), *Scanner::cleanTargets(cache.kind)),
              std::vector<std::string>{"cache/clang"});
}

TEST(DeepCleanRecords, NoUserCacheFolderMeansNothingToMeasureOrClean) {
    TempDir dir;
    DeepCleanFolders folders = fixtureFolders(dir);
    // The tree still has a filled cache folder at the path the fixture would have used. With the
    // setting empty it must not be found by any other route, so both the paths and the exclusions
    // end up empty and the measurement is zero.
    folders.userCacheFolder.reset();
    test::buildTree(dir.path(), {"f cache/clang/module.pcm 5000"});
    const CleanCategory cache = byId(deepCategories(folders, noAdmin), "darwincache");
    const auto& kind = std::get<ContentsKind>(cache.kind);
    EXPECT_TRUE(kind.paths.empty());
    EXPECT_TRUE(kind.excluding.empty());
    EXPECT_EQ(Scanner::measureCategory(cache), (Measurement{0, 0}));
}

// --- The system's folders ---

TEST(DeepCleanFolders, DarwinFolderTakesOnlyAnAbsolutePathConfstrAnswers) {
    // Each row pairs a confstr name with the folder expected from it. The rule under test is the
    // shape of the answer: one beginning with "/" is taken as it is, while any other answer, or
    // none at all, gives nullopt.
    const struct {
        int name;
        std::optional<fs::path> folder;
    } cases[] = {
        {_CS_PATH, fs::path("/bin:/usr/bin")},  // glibc's answer happens to begin with "/"
        {_CS_GNU_LIBC_VERSION, std::nullopt},   // an answer that is no path
        {65537, std::nullopt},                  // names glibc does not know
        {65538, std::nullopt},
    };
    for (const auto& c : cases) EXPECT_EQ(darwinFolder(c.name), c.folder) << c.name;
}

TEST(DeepCleanFolders, RealFoldersAreThisUsersWithNoCacheFolder) {
    const DeepCleanFolders& real = deepCleanFolders();
    EXPECT_EQ(real.userCacheFolder, std::nullopt);
    EXPECT_EQ(real.userTempFolder, platform::temporaryFolder());
    EXPECT_EQ(real.user, ::getuid());
    // Compares addresses, not contents: repeated calls must return the same object, so a reference
    // obtained once stays usable.
    EXPECT_EQ(&real, &deepCleanFolders());
    EXPECT_EQ(deepCategories().size(), 6u);
}

// --- Old items in the temporary folder ---

TEST(OldItems, DaysSetTheCutoff) {
    // The ages lie one hour either side of each cutoff, so the moments the test takes to run
    // cannot move an entry across. With 1 day the cutoff is 24h and h25, h47 and h49 qualify; with
    // 2 days it is 48h and only h49 does.
    TempDir dir;
    const struct {
        const char* name;
        std::chrono::hours age;
    } entries[] = {{"h23", 23h}, {"h25", 25h}, {"h47", 47h}, {"h49", 49h}};
    for (const auto& e : entries) {
        test::writeFile(dir / e.name, 10);
        setAge(dir / e.name, e.age);
    }
    const struct {
        int days;
        std::vector<std::string> found;
    } cases[] = {{1, {"h25", "h47", "h49"}}, {2, {"h49"}}};
    for (const auto& c : cases)
        EXPECT_EQ(sorted(test::relativePaths(dir.path(), oldItems(dir.path(), c.days, ahead()))), c.found) << c.days;
}

// A folder an app made days ago and still writes into is in use: it is old only when it and
// everything inside it, at any depth, were last changed before the cutoff.
TEST(OldItems, AFolderIsOldOnlyWhenEverythingInsideIsAndLinksAndLaunchdStay) {
    TempDir dir;
    // Each entry breaks or meets one rule. busy holds a fresh file directly and busydeep holds one
    // four folders down; newfolder is itself recent around an old file; the two links and the
    // launchd folder are old but exempt. That leaves stale, with its empty subfolder, and the
    // plain file target.
    test::buildTree(dir.path(),
                    {"f busy/fresh 10", "f busydeep/a/b/c/fresh 10", "f busydeep/a/old 10", "f stale/a/b/old 10",
                     "d stale/empty", "f newfolder/ancient 10", "f com.apple.launchd.Xy12/Listeners 0", "f target 10",
                     "l target oldlink", "l /nonexistent deadlink"});
    for (const char* old : {"busy", "busydeep/a/b/c", "busydeep/a/b", "busydeep/a/old", "busydeep/a", "busydeep",
                            "stale/a/b/old", "stale/a/b", "stale/a", "stale/empty", "stale", "newfolder/ancient",
                            "com.apple.launchd.Xy12", "target", "oldlink", "deadlink"})
        setAge(dir / old, 24h * 3);
    // The reverse of busy: the contents are old but the folder itself changed an hour ago, which
    // is enough to keep it.
    setAge(dir / "newfolder", 1h);
    // Fresh files have to be dated explicitly. One left with its creation time would look 30 days
    // old to the clock ahead, and busy and busydeep would wrongly qualify.
    for (const char* fresh : {"busy/fresh", "busydeep/a/b/c/fresh"}) setAge(dir / fresh, 0h);
    // An old folder is reported once, as itself; nothing inside stale appears separately.
    EXPECT_EQ(sorted(test::relativePaths(dir.path(), oldItems(dir.path(), 1, ahead()))),
              (std::vector<std::string>{"stale", "target"}));
}

// An entry's age is that of its newer time: a file moved, copied with its dates or unpacked in
// today keeps an old modification time, but its status change says it arrived now, and it stays.
TEST(OldItems, AnEntryIsAsOldAsItsLastChange) {
    // Both rows show the rules a file modified 72 hours ago and differ only in how long ago it
    // arrived. With 0h, the status change is seconds old and the file stays. With 720h, the
    // modification time is set to 72h - 720h = -648h, that is 27 days into the future; the clock
    // then sees 72 hours since modification and 30 days since arrival, so the file goes.
    const struct {
        const char* name;
        std::chrono::hours clockAhead;  // 0: the real time, when the file arrived
        bool stays;
    } cases[] = {
        {"moved in just now, modified three days ago", 0h, true},
        {"modified three days ago, moved in long before", kAhead, false},
    };
    for (const auto& c : cases) {
        TempDir dir;
        DeepCleanFolders folders = fixtureFolders(dir);
        // The test's own process creates the report, so the category must be set to that user or
        // ownership alone would keep the file in both rows.
        folders.user = ::getuid();
        // Captures the row by reference, which holds because `folders` and the categories built
        // from it last no longer than this pass of the loop.
        folders.clock = [&] { return std::chrono::system_clock::now() + c.clockAhead; };
        test::buildTree(dir.path(), {"f Downloads/report.pdf 100"});
        test::setAge(dir / "Downloads/report.pdf", 72h - c.clockAhead);
        // The rename keeps the modification time set just before, so the file arrives in tmp
        // already looking three days old.
        fs::rename(dir / "Downloads/report.pdf", dir / "tmp/report.pdf");
        // Taken after the move, and required to hold exactly one entry, so that an empty folder at
        // the end proves a deletion and not a move that failed.
        const auto before = test::snapshot(dir / "tmp");
        ASSERT_EQ(before.size(), 1u) << c.name;

        const CleanOutcome outcome = Scanner::cleanKind(byId(deepCategories(folders, noAdmin), "darwintemp").kind);
        EXPECT_TRUE(outcome.failures.empty()) << c.name;
        // Both rows go through one comparison: the folder is either exactly as before or, with a
        // value-initialised snapshot, completely empty.
        EXPECT_EQ(test::snapshot(dir / "tmp"), c.stays ? before : decltype(before){}) << c.name;
    }
}

TEST(OldItems, MissingFolderHasNone) {
    TempDir dir;
    EXPECT_TRUE(oldItems(dir / "missing", 1, ahead()).empty());
}

TEST(OldItems, TemporaryItemsAreOnlyTheUsersOwn) {
    // Giving a file to another user id takes root, so without it the test is skipped, not failed.
    if (!test::canSwitchUser()) GTEST_SKIP() << "needs root to give files away";
    TempDir dir;
    const DeepCleanFolders folders = fixtureFolders(dir);
    test::buildTree(dir.path(), {"f tmp/mine 10", "f tmp/theirs 10", "f tmp/mine-fresh 10"});
    // mine and mine-fresh share an owner and differ in age, while mine and theirs share an age and
    // differ in owner, so each of the two conditions is tested on its own.
    for (const char* name : {"tmp/mine", "tmp/mine-fresh"}) ASSERT_EQ(::lchown((dir / name).c_str(), kUser, kUser), 0);
    ASSERT_EQ(::lchown((dir / "tmp/theirs").c_str(), kUser + 1, kUser + 1), 0);
    setAge(dir / "tmp/mine", 48h);
    setAge(dir / "tmp/theirs", 48h);
    setAge(dir / "tmp/mine-fresh", 1h);

    // The owner check belongs to the category's find(), not to oldItems. The same folder therefore
    // yields one entry here and two from the direct oldItems call below, which looks at age alone.
    const EntriesKind temp = std::get<EntriesKind>(byId(deepCategories(folders, noAdmin), "darwintemp").kind);
    EXPECT_EQ(test::relativePaths(dir.path(), temp.find()), std::vector<std::string>{"tmp/mine"});
    EXPECT_EQ(sorted(test::relativePaths(dir.path(), oldItems(dir / "tmp", 1, ahead()))),
              (std::vector<std::string>{"tmp/mine", "tmp/theirs"}));
}

// Binds a Unix socket at `path`, as a session's server would, and leaves it there.
void makeSocket(const fs::path& path) {
    fs::create_directories(path.parent_path());
    const int fd = ::socket(AF_UNIX, SOCK_STREAM, 0);
    ASSERT_GE(fd, 0);
    sockaddr_un address{};
    address.sun_family = AF_UNIX;
    // sun_path is a small fixed array. Requiring the length to be strictly smaller leaves room for
    // the terminating zero that strcpy writes.
    ASSERT_LT(path.native().size(), sizeof address.sun_path);
    std::strcpy(address.sun_path, path.c_str());
    // bind creates the entry in the file system, and closing the descriptor does not remove it.
    // Nobody is listening afterwards, so the tests that expect such an entry to stay rely on its
    // being a socket, not on a live server.
    EXPECT_EQ(::bind(fd, reinterpret_cast<const sockaddr*>(&address), sizeof address), 0) << path;
    ::close(fd);
}

// A tmux server or an ssh agent may have been started days ago; cleaning must not cut it off.
TEST(OldItems, TemporaryItemsKeepLiveSessionSockets) {
    TempDir dir;
    DeepCleanFolders folders = fixtureFolders(dir);
    folders.user = ::getuid();
    // tmux-0 is created empty here and gets its socket next, so one socket lies directly in the
    // temporary folder and the other inside a folder.
    test::buildTree(dir.path(), {"f tmp/old-folder/file 10", "f tmp/old-file 10", "d tmp/tmux-0"});
    makeSocket(dir / "tmp/tmux-0/default");
    makeSocket(dir / "tmp/agent.42");
    // The socket inside tmux-0 is not dated, but having been made just now it is 30 days old to
    // the clock ahead. Age therefore cannot be what keeps tmux-0; the socket in it is.
    for (const char* name : {"tmp/old-folder/file", "tmp/old-folder", "tmp/old-file", "tmp/tmux-0", "tmp/agent.42"})
        setAge(dir / name, 48h);

    const EntriesKind temp = std::get<EntriesKind>(byId(deepCategories(folders, noAdmin), "darwintemp").kind);
    EXPECT_EQ(sorted(test::relativePaths(dir.path(), temp.find())),
              (std::vector<std::string>{"tmp/old-file", "tmp/old-folder"}));
}

// Inside the user's own old folder in the shared temporary folder, what another user owns and every
// socket stay at any depth, with the folders holding them, reported as kept; the rest goes, and the
// scan's figure is what goes. Run as an ordinary user, who could remove another's file from a folder
// of their own.
TEST(OldItems, TemporaryItemsLeaveOthersFilesAndSocketsAtEveryDepth) {
    if (!test::canSwitchUser()) GTEST_SKIP() << "needs root to become another user";
    // The same id is written out in the chown command below and is the user that runAsNobody is
    // expected to become, so the three have to agree.
    constexpr uid_t kNobody = 65534;
    TempDir dir;
    DeepCleanFolders folders = fixtureFolders(dir);
    folders.user = kNobody;
    // mine mixes everything: own files at two levels, a foreign file, a foreign folder two levels
    // down, and a socket in run. plain holds nothing that must stay and should vanish whole.
    test::buildTree(dir.path(), {"f tmp/mine/file 5000", "f tmp/mine/theirs 5000", "f tmp/mine/sub/theirs-dir/x 5000",
                                 "f tmp/mine/sub/own 5000", "f tmp/mine/run/own 5000", "f tmp/plain/a 5000"});
    makeSocket(dir / "tmp/mine/run/agent.sock");
    // The recursive change must come before the three lchown calls, or it would take back the
    // entries just given to the other user.
    ASSERT_EQ(std::system(("chown -R 65534:65534 '" + dir.path().string() + "'").c_str()), 0);
    for (const char* theirs : {"tmp/mine/theirs", "tmp/mine/sub/theirs-dir", "tmp/mine/sub/theirs-dir/x"})
        ASSERT_EQ(::lchown((dir / theirs).c_str(), kUser, kUser), 0);
    for (const char* old : {"tmp/mine/file", "tmp/mine/theirs", "tmp/mine/sub/theirs-dir/x", "tmp/mine/sub/theirs-dir",
                            "tmp/mine/sub/own", "tmp/mine/sub", "tmp/mine/run/own", "tmp/mine/run/agent.sock",
                            "tmp/mine/run", "tmp/mine", "tmp/plain/a", "tmp/plain"})
        setAge(dir / old, 48h);
    std::int64_t freed = 0;
    // Lists what is expected to go. The folders mine, mine/sub and mine/run are left out because
    // each still holds something that stays, so their own space is not freed; plain counts along
    // with its file.
    for (const char* goes : {"tmp/mine/file", "tmp/mine/sub/own", "tmp/mine/run/own", "tmp/plain/a", "tmp/plain"})
        freed += test::allocated(dir / goes);

    const CleanCategory temp = byId(deepCategories(folders, noAdmin), "darwintemp");
    // The callback returns one string, so the measured size, the count, the kept entries and any
    // failures are all folded into it and compared at once. Measuring comes before cleaning, since
    // the figure has to be the forecast and not what remains.
    const std::string result = test::runAsNobody([&] {
        const std::int64_t shown = Scanner::measureCategory(temp).bytes;
        const CleanOutcome outcome = Scanner::cleanKind(temp.kind);
        std::string text = std::to_string(shown) + " deleted " + std::to_string(outcome.deleted);
        for (const CleanFailure& k : outcome.kept)
            text += "; kept " + fs::path(k.path).lexically_relative(dir.path()).string() + ": " + k.reason;
        for (const CleanFailure& f : outcome.failures) text += "; failed " + f.path + ": " + f.reason;
        return text;
    });
    // Only plain counts as deleted. mine lost three files but still stands, so it is reported once
    // as kept, with the reason, and not as a failure.
    EXPECT_EQ(result, std::to_string(freed) +
                          " deleted 1; kept tmp/mine: it holds another user's files or a socket a program may be "
                          "listening on, which stay");
    std::vector<std::string> left;
    // Two characters of each description are enough to tell the sort of entry, such as "d" for a
    // folder and "f:" for a file, and they leave file contents out of the comparison.
    for (const auto& [path, what] : test::snapshot(dir / "tmp")) left.push_back(path + " " + what.substr(0, 2));
    EXPECT_EQ(left, (std::vector<std::string>{"mine d", "mine/run d", "mine/run/agent.sock p", "mine/sub d",
                                              "mine/sub/theirs-dir d", "mine/sub/theirs-dir/x f:", "mine/theirs f:"}));
}

// TMPDIR naming the home (or a folder of the user's own) is passed over for /tmp: nothing in the
// home is touched, however old, while the user's old items in the usual folder go.
TEST(OldItems, ATemporaryFolderThatIsTheHomeIsNotPurged) {
    TempDir dir;
    DeepCleanFolders folders = fixtureFolders(dir);
    folders.user = ::getuid();
    test::buildTree(dir.path(), {"f home/Documents/report.odt 5000", "f home/Pictures/photo.jpg 5000",
                                 "f home/notes.txt 100", "f tmp/old 100"});
    // Gives the folder the world-writable, sticky mode that /tmp usually has.
    ASSERT_EQ(::chmod((dir / "tmp").c_str(), 01777), 0);
    // 30 days equals kAhead, so every entry is far past the one-day limit, and only the choice of
    // folder can save those in the home.
    for (const char* old : {"home/Documents/report.odt", "home/Documents", "home/Pictures/photo.jpg", "home/Pictures",
                            "home/notes.txt", "tmp/old"})
        setAge(dir / old, 24h * 30);
    const auto home = test::snapshot(dir / "home");
    // Covers the home itself, the same path with a trailing slash, a folder inside it, and one
    // inside it that the tree above does not create.
    for (const std::string tmpdir : {"home", "home/", "home/Documents", "home/.cache"}) {
        const std::string value = (dir / tmpdir).string();
        // Answers like getenv, with null for any other name. The pointer it returns belongs to
        // `value`, which lives until the end of this pass.
        const auto lookup = [&](const char* name) -> const char* {
            return std::string_view(name) == "TMPDIR" ? value.c_str() : nullptr;
        };
        // If no folder were accepted the result would be an empty path, which the next check would
        // report.
        folders.userTempFolder =
            platform::temporaryFolderToPurge(dir / "home", lookup, folders.user, dir / "tmp").value_or(fs::path());
        // The expected side is made canonical too, so a temporary directory reached through a link
        // still compares equal.
        EXPECT_EQ(folders.userTempFolder, fs::canonical(dir / "tmp")) << tmpdir;
        const CleanOutcome outcome = Scanner::cleanKind(byId(deepCategories(folders, noAdmin), "darwintemp").kind);
        EXPECT_TRUE(outcome.failures.empty()) << tmpdir;
        EXPECT_EQ(test::snapshot(dir / "home"), home) << tmpdir;
    }
    // Checked once, after the loop: the first pass removes the old file and the later ones find
    // the folder without it.
    EXPECT_FALSE(fs::exists(dir / "tmp/old"));
}

// --- System logs ---

TEST(SystemLogItems, DiagnosticsFirstThenRotatedLogsAndOldAsl) {
    TempDir dir;
    test::buildTree(dir.path(), {
                                    "f Library/Logs/top.log 10",
                                    "f Library/Logs/DiagnosticReports/a.crash 10",
                                    "f Library/Logs/DiagnosticReports/nested/deep.ips 10",
                                    "f elsewhere/secret.log 10",
                                    "l ../../elsewhere Library/Logs/linked",
                                    "f var/log/system.log 10",
                                    "f var/log/system.log.0.gz 10",
                                    "f var/log/wifi.log.1 10",
                                    "f var/log/install.log.3.bz2 10",
                                    "f var/log/x.gz 10",
                                    "f var/log/x.GZ 10",
                                    "f var/log/daily.out 10",
                                    "f var/log/system.log.0.gz.bak 10",
                                    "f var/log/rotated.1/inside 10",
                                    "f var/log/asl/old.asl 10",
                                    "f var/log/asl/new.asl 10",
                                    "f var/log/asl/old.txt 10",
                                    "f var/log/DiagnosticMessages/old.asl 10",
                                    "f var/log/other/old.asl 10",
                                    "f var/log/other/wifi.log.1 10",
                                    "f var/log/other/wifi.log 10",
                                    "f var/log/apt/history.log 10",
                                    "f var/log/apt/history.log.1.gz 10",
                                    "f var/log/apt/history.log.2 10",
                                    "f var/log/apt/term.log.1.gz 10",
                                    "f var/log/samba/log.192.168.1.23 10",
                                    "f var/log/mysql/mysql-bin.000042 10",
                                    "f var/log/installer/initial-status.gz 10",
                                    "f var/log/nginx/old/access.log.2.gz 10",
                                    "f var/log/journal/0123/system@1.journal.1 10",
                                    "f elsewhere/service.log.1 10",
                                    "l ../../elsewhere var/log/service",
                                });
    // Each of these is two days old, but only two should be found. old.txt lies in the right
    // folder with the wrong ending, and other/old.asl has the right ending in the wrong folder.
    for (const char* old :
         {"var/log/asl/old.asl", "var/log/asl/old.txt", "var/log/DiagnosticMessages/old.asl", "var/log/other/old.asl"})
        setAge(dir / old, 48h);
    // Needs an explicit date, as its creation time would look 30 days old to the clock ahead.
    setAge(dir / "var/log/asl/new.asl", 0h);

    const std::vector<std::string> found = test::relativePaths(dir.path(), systemLogItems(fixtureFolders(dir)));
    // Checks order by group only: every path from Library/Logs comes before the first from
    // var/log, while the order within each group is left to the file system.
    EXPECT_TRUE(std::is_partitioned(found.begin(), found.end(),
                                    [](const std::string& p) { return p.starts_with("Library/Logs/"); }));
    // DiagnosticReports is replaced by its contents, with nested as one entry, and linked is
    // listed as a link without being followed. In var/log, rotated names count at the top and in
    // some subfolders, such as other and apt/history.log.2. Near misses stay: x.GZ, a .gz.bak
    // ending, the folder rotated.1, samba's and mysql's numbered files, nginx/old two levels down,
    // and whatever lies behind the link service.
    EXPECT_EQ(sorted(found), sorted({
                                 "Library/Logs/top.log",
                                 "Library/Logs/DiagnosticReports/a.crash",
                                 "Library/Logs/DiagnosticReports/nested",
                                 "Library/Logs/linked",
                                 "var/log/system.log.0.gz",
                                 "var/log/wifi.log.1",
                                 "var/log/install.log.3.bz2",
                                 "var/log/x.gz",
                                 "var/log/asl/old.asl",
                                 "var/log/DiagnosticMessages/old.asl",
                                 "var/log/other/wifi.log.1",
                                 "var/log/apt/history.log.1.gz",
                                 "var/log/apt/history.log.2",
                             }));
}

TEST(SystemLogItems, UnreadableFoldersAddNothing) {
    if (!test::canSwitchUser()) GTEST_SKIP() << "needs root to drop to another user";
    TempDir dir;
    test::buildTree(dir.path(),
                    {"f Library/Logs/top.log 10", "f Library/Logs/Private/secret.log 10", "f var/log/wifi.log.1 10"});
    // Made by root with mode 0700, both folders are closed to the user that runs the search below.
    ASSERT_EQ(::chmod((dir / "Library/Logs/Private").c_str(), 0700), 0);
    ASSERT_EQ(::chmod((dir / "var/log").c_str(), 0700), 0);
    const DeepCleanFolders folders = fixtureFolders(dir);
    const std::string found = test::runAsNobody([&] {
        std::string text;
        for (const std::string& p : test::relativePaths(dir.path(), systemLogItems(folders))) text += p + "\n";
        return text;
    });
    // wifi.log.1 would qualify if var/log could be read, and Private does not appear even as a
    // folder. An unreadable folder is passed over, and the search still returns what it found
    // elsewhere.
    EXPECT_EQ(found, "Library/Logs/top.log\n");
}

// --- External volumes and their Trash ---

// A mount table whose volumes lie in the fixture; "@" stands for the fixture's path.
void writeMountTable(const TempDir& dir, std::vector<std::string> lines) {
    std::ofstream out(dir / "mountinfo");
    for (std::string& line : lines) {
        // Each search starts again from the beginning of the line, so a line may hold several
        // marks; the fixture's path must not contain "@" itself.
        for (size_t at; (at = line.find('@')) != std::string::npos;) line.replace(at, 1, dir.path().string());
        out << line << "\n";
    }
}

// Lines in the layout of /proc/self/mountinfo, where the third field is the device and the fifth
// the mount point. Only USB and My Disk should count. Bound shares device 8:1 with the root,
// Backup lies outside the volume folders, the tmpfs is the folder run/media itself and not
// something in it, and mediaOld merely begins with the same letters as media. \040 is the octal
// escape for a space.
const std::vector<std::string> kMounts{
    "22 1 0:21 / /proc rw,nosuid shared:12 - proc proc rw",
    "25 1 8:1 / / rw,relatime shared:1 - ext4 /dev/sda1 rw,errors=remount-ro",
    "40 25 8:17 / @/media/alice/USB rw,nosuid,nodev shared:30 - vfat /dev/sdb1 rw,uid=1234",
    "41 25 8:1 /srv/share @/media/alice/Bound rw shared:1 - ext4 /dev/sda1 rw",
    "42 25 8:33 / @/mnt/Backup rw shared:31 - ext4 /dev/sdc1 rw",
    "43 25 0:50 / @/run/media rw shared:32 - tmpfs tmpfs rw",
    "44 25 8:49 / @/run/media/alice/My\\040Disk rw shared:33 - exfat /dev/sdd1 rw",
    "45 25 8:65 / @/mediaOld/Stick rw shared:34 - vfat /dev/sde1 rw",
};

TEST(ExternalVolumes, MountsInsideTheVolumeFoldersOffTheRootDevice) {
    TempDir dir;
    writeMountTable(dir, kMounts);
    // The tree helper writes "+" for a space, so this makes "My Disk". The folders are needed for
    // revealURLs, which drops paths that do not exist; externalVolumes is answered from the mount
    // table.
    test::buildTree(dir.path(), {"d media/alice/USB", "d run/media/alice/My+Disk"});
    const DeepCleanFolders folders = fixtureFolders(dir);
    const std::vector<std::string> expected{"media/alice/USB", "run/media/alice/My Disk"};
    EXPECT_EQ(test::relativePaths(dir.path(), externalVolumes(folders)), expected);
    const CleanCategory trash = byId(deepCategories(folders, noAdmin), "externaltrash");
    EXPECT_EQ(test::relativePaths(dir.path(), trash.revealURLs()), expected);
}

TEST(ExternalVolumes, LaterMountOnThePointDecides) {
    TempDir dir;
    // Two points are each mounted twice. On USB the later mount is from the root's device 8:1,
    // which hides the stick, so it is dropped. On Card both mounts are external, so it is listed,
    // and just once.
    writeMountTable(
        dir, {"25 1 8:1 / / rw - ext4 /dev/sda1 rw", "40 25 8:17 / @/media/USB rw - vfat /dev/sdb1 rw",
              "41 25 8:1 /srv @/media/USB rw - ext4 /dev/sda1 rw", "42 25 8:33 / @/media/Card rw - vfat /dev/sdc1 rw",
              "43 25 8:49 / @/media/Card rw - vfat /dev/sdc2 rw"});
    EXPECT_EQ(test::relativePaths(dir.path(), externalVolumes(fixtureFolders(dir))),
              std::vector<std::string>{"media/Card"});
}

TEST(ExternalTrash, OwnTrashFolderThenSharedOneWithoutDescending) {
    TempDir dir;
    writeMountTable(dir, kMounts);
    // Besides this user's two Trash folders there are decoys: those of users 0 and 99, an ordinary
    // file on the volume, and Trash folders on mounts that are not external volumes.
    test::buildTree(dir.path(), {
                                    "f media/alice/USB/.Trash-1234/files/photo.jpg 100",
                                    "f media/alice/USB/.Trash-1234/info/photo.jpg.trashinfo 10",
                                    "f media/alice/USB/.Trash/1234/old.txt 10",
                                    "f media/alice/USB/.Trash-0/root.txt 10",
                                    "f media/alice/USB/.Trash/99/other.txt 10",
                                    "f media/alice/USB/kept.txt 10",
                                    "f media/alice/Bound/.Trash-1234/on-root-disk 10",
                                    "f mnt/Backup/.Trash-1234/not-a-volume 10",
                                    "f run/media/alice/My+Disk/.Trash-1234/a+b 10",
                                });
    const std::vector<std::string> found = test::relativePaths(dir.path(), externalTrashItems(fixtureFolders(dir)));
    // The listing order inside each Trash folder is the file system's; the folders' order is fixed.
    ASSERT_EQ(found.size(), 4u);
    // The folders files and info are not items themselves; what they hold is listed one entry at a
    // time.
    EXPECT_EQ(sorted({found[0], found[1]}), (std::vector<std::string>{"media/alice/USB/.Trash-1234/files/photo.jpg",
                                                                      "media/alice/USB/.Trash-1234/info/photo.jpg.trashinfo"}));
    EXPECT_EQ(found[2], "media/alice/USB/.Trash/1234/old.txt");
    // Items lying directly in the Trash folder, outside files and info, are listed too. The volume
    // comes last because volumes keep the order of the mount table.
    EXPECT_EQ(found[3], "run/media/alice/My Disk/.Trash-1234/a b");
}

// A trashed folder that stays for the library inside it keeps its description, so it can still be
// restored; everything else in the volume's Trash goes.
TEST(ExternalTrash, ADescriptionStaysWithTheItemItDescribes) {
    TempDir dir;
    writeMountTable(dir, kMounts);
    const std::string trash = "media/alice/USB/.Trash-1234/";
    test::buildTree(dir.path(), {"f " + trash + "files/album/Music/song 4000", "f " + trash + "files/album/notes 100",
                                 "f " + trash + "info/album.trashinfo 10", "f " + trash + "files/photo.jpg 100",
                                 "f " + trash + "info/photo.jpg.trashinfo 10"});
    const CleanCategory category = byId(deepCategories(fixtureFolders(dir), noAdmin), "externaltrash");
    const CleanOutcome outcome = Scanner::cleanKind(category.kind);
    std::vector<std::string> left;
    for (const auto& [path, content] : test::snapshot(dir / trash)) left.push_back(path);
    // Cleaning goes inside album: notes is removed, while Music and its song stay. Because album
    // is still there, its .trashinfo stays as well.
    EXPECT_EQ(left, (std::vector<std::string>{"files", "files/album", "files/album/Music", "files/album/Music/song",
                                              "info", "info/album.trashinfo"}));
    // There are four items to account for. photo.jpg and its description are deleted; album and
    // its description are kept, even though album lost a file.
    EXPECT_EQ(outcome.deleted, 2);
    EXPECT_EQ(outcome.kept.size(), 2u);
    EXPECT_TRUE(outcome.failures.empty());
}

TEST(ExternalTrash, LinkedTrashFoldersAndVolumesAreIgnored) {
    TempDir dir;
    writeMountTable(dir, {"25 1 8:1 / / rw - ext4 /dev/sda1 rw", "40 25 8:17 / @/media/USB rw - vfat /dev/sdb1 rw",
                          "41 25 8:33 / @/media/Shared rw - vfat /dev/sdc1 rw",
                          "42 25 8:49 / @/media/Linked rw - vfat /dev/sdd1 rw"});
    // Each link leads to a folder laid out so that following it would reach a file called
    // precious: one replaces the user's own Trash folder, one the shared .Trash, and one the mount
    // point itself.
    test::buildTree(dir.path(), {
                                    "f home/Trash-elsewhere/precious 10",
                                    "f home/shared/1234/precious 10",
                                    "f home/volume/.Trash-1234/precious 10",
                                    "l ../../home/Trash-elsewhere media/USB/.Trash-1234",
                                    "l ../../home/shared media/Shared/.Trash",
                                    "l ../home/volume media/Linked",
                                });
    EXPECT_TRUE(externalTrashItems(fixtureFolders(dir)).empty());
}

TEST(ExternalTrash, NoMountTableMeansNoVolumesAndNoItems) {
    TempDir dir;
    const DeepCleanFolders folders = fixtureFolders(dir);
    EXPECT_TRUE(externalVolumes(folders).empty());
    const CleanCategory trash = byId(deepCategories(folders, noAdmin), "externaltrash");
    // No mount table was written in this fixture, and the record and its search must both cope
    // with that by returning empty lists.
    EXPECT_TRUE(std::get<EntriesKind>(trash.kind).reveal.empty());
    EXPECT_TRUE(std::get<EntriesKind>(trash.kind).find().empty());
}

// --- Local snapshots ---

TEST(DeleteSnapshots, MissingToolCleansNothing) {
    TempDir dir;
    FakeAdmin admin;
    const CleanCategory snapshots = byId(deepCategories(fixtureFolders(dir), admin.runner()), "tmsnapshots");
    // With the tool absent, measuring gives zero and cleaning reports neither a deletion nor a
    // failure, and the administrator is never asked.
    EXPECT_EQ(Scanner::measureCategory(snapshots), (Measurement{0, 0}));
    EXPECT_EQ(std::get<CustomKind>(snapshots.kind).clean(), (CleanOutcome{0, {}}));
    EXPECT_TRUE(admin.commands.empty());
}

// --- System caches and logs through the administrator ---

TEST(DeepCleanAdmin, SystemFoldersAreMeasuredAndCleanedWithinTheirRoots) {
    const struct {
        const char* name;
        std::string_view id;
        std::vector<std::string> tree;
        std::int64_t items;  // what measuring counts
        // Counts administrator commands, each of which could mean a password request. Logs from
        // two folders still take one command, and a case with nothing to clean takes none.
        size_t prompts;
        CleanOutcome outcome;  // every target accepted within the category's roots
    } cases[] = {
        {"caches",
         "syscaches",
         {"f Library/Caches/app/a 10", "f Library/Caches/b 10", "f Library/Caches/com.apple.Music/c 10"},
         2,
         1,
         {2, {}}},
        {"no caches", "syscaches", {"f Library/Caches/com.apple.Music/c 10"}, 0, 0, {0, {}}},
        {"logs in both folders",
         "syslogs",
         {"f Library/Logs/Reports/a.crash 10", "f var/log/wifi.log.1 10"},
         2,
         1,
         {2, {}}},
        {"live logs only", "syslogs", {"f var/log/system.log 10"}, 0, 0, {0, {}}},
    };
    // Every row gets a fresh fixture and recorder, so command counts do not add up across rows.
    for (const auto& c : cases) {
        TempDir dir;
        test::buildTree(dir.path(), c.tree);
        FakeAdmin admin{std::nullopt};
        const CleanCategory category = byId(deepCategories(fixtureFolders(dir), admin.runner()), c.id);
        EXPECT_EQ(Scanner::measureCategory(category).items, c.items) << c.name;
        // A preview lists what the administrator command will be given.
        const auto listed = Scanner::cleanTargets(category.kind);
        // Fatal because the optional is dereferenced on the next line.
        ASSERT_TRUE(listed.has_value()) << c.name;
        EXPECT_EQ(std::int64_t(listed->size()), c.outcome.deleted) << c.name;
        EXPECT_EQ(std::get<CustomKind>(category.kind).clean(), c.outcome) << c.name;
        EXPECT_EQ(admin.commands.size(), c.prompts) << c.name;
    }
}

// The package manager's downloads go through a real command as the administrator; apt's own folders,
// its lock and everything else stay as they were.
TEST(DeepCleanAdmin, PackageDownloadsGoAndTheFoldersAptNeedsStay) {
    TempDir dir;
    test::buildTree(dir.path(), {"f var/cache/apt/archives/app_1.0_amd64.deb 3000",
                                 "f var/cache/apt/archives/partial/lib_2.0_amd64.deb 500",
                                 "f var/cache/apt/archives/lock 0", "f var/cache/apt/archives/notes.txt 10",
                                 "d var/cache/apt/archives/old.deb", "f var/cache/apt/pkgcache.bin 200",
                                 "f elsewhere/kept.deb 10", "l ../../../../elsewhere/kept.deb var/cache/apt/archives/link.deb"});
    // The script runs its arguments as the current user, without a password request, so the real
    // removal command is carried out on the fixture.
    const std::string pkexec = test::writeScript(dir / "pkexec", "exec \"$@\"\n");
    const CleanCategory caches = byId(deepCategories(fixtureFolders(dir), pkexecRunner(pkexec)), "syscaches");
    // Taken after the script is written, so the script is part of both snapshots and cancels out.
    const auto before = test::snapshot(dir.path());

    // Three .deb entries qualify, including the link and the one under partial. The folder old.deb
    // does not, despite its name, nor do the lock, notes.txt or anything outside archives.
    EXPECT_EQ(sorted(test::relativePaths(dir.path(), *Scanner::cleanTargets(caches.kind))),
              (std::vector<std::string>{"var/cache/apt/archives/app_1.0_amd64.deb",
                                        "var/cache/apt/archives/link.deb",
                                        "var/cache/apt/archives/partial/lib_2.0_amd64.deb"}));
    EXPECT_EQ(Scanner::measureCategory(caches).items, 3);
    EXPECT_EQ(std::get<CustomKind>(caches.kind).clean(), (CleanOutcome{3, {}}));

    auto expected = before;
    for (const char* gone : {"var/cache/apt/archives/app_1.0_amd64.deb", "var/cache/apt/archives/link.deb",
                             "var/cache/apt/archives/partial/lib_2.0_amd64.deb"})
        expected.erase(gone);
    // Comparing the entire fixture shows that nothing beyond the three entries went.
    // elsewhere/kept.deb is still present, so the link was removed and not the file it points to.
    EXPECT_EQ(test::snapshot(dir.path()), expected);
}

// While apt holds its archives' lock, or dpkg its front end's, packages are being fetched or
// installed: Shared System Caches is in use, neither measured nor cleaned, and nothing goes.
TEST(DeepCleanAdmin, SystemCachesAreInUseWhileAptOrDpkgHoldsItsLock) {
    for (const char* lock : {"var/cache/apt/archives/lock", "var/lib/dpkg/lock-frontend"}) {
        TempDir dir;
        test::buildTree(dir.path(), {"f var/cache/apt/archives/app_1.0_amd64.deb 3000",
                                     "f var/cache/apt/archives/lock 0", "f var/lib/dpkg/lock-frontend 0"});
        test::RecordingAdmin admin;
        // Built before the lock is taken and used again after it is released, so the lock has to
        // be looked up at each measurement and not once when the record is made.
        const CleanCategory caches = byId(deepCategories(fixtureFolders(dir), admin.runner()), "syscaches");
        const auto before = test::snapshot(dir.path());
        {
            // The lock is held until the end of this block, which is why everything expected to be
            // refused sits inside it.
            const test::HeldLock held(dir / lock);
            const Anchors anchors;
            const Measurement m = Scanner::measureCategory(caches, anchors);
            EXPECT_EQ(m.inUseBy, std::optional<std::string>("apt")) << lock;
            EXPECT_EQ(m.failure, std::optional<std::string>("In use by apt \u2014 try again when it finishes")) << lock;
            // Goes through cleanCategory, not the kind's own clean(), and has to refuse even
            // though a package is there to remove.
            EXPECT_EQ(Scanner::cleanCategory(caches, anchors).deleted, 0) << lock;
            EXPECT_TRUE(admin.commands.empty()) << lock;
            EXPECT_EQ(test::snapshot(dir.path()), before) << lock;
        }
        // The lock is free again, so the same category now counts its one package. This shows that
        // the lock, and not an empty folder, caused the refusal above.
        const Measurement free = Scanner::measureCategory(caches);
        EXPECT_EQ(free.inUseBy, std::nullopt) << lock;
        EXPECT_EQ(free.items, 1) << lock;
    }
}

}  // namespace
}  // namespace vastrel
