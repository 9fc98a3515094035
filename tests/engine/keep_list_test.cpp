// SPDX-License-Identifier: GPL-3.0-or-later
#include <gtest/gtest.h>
#include <sched.h>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/mount.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <fstream>
#include <set>
#include <thread>

#include "engine/delete.h"
#include "engine/keep_list.h"
#include "engine/kept_kind.h"
#include "platform/directory.h"
#include "support/fixture.h"

namespace vastrel {
namespace {

using test::TempDir;

std::string fileText(const fs::path& file) {
    std::ifstream in(file, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), {}};
}

struct EscapeCase {
    std::string path;
    std::string line;
};

TEST(KeepList, EscapesWhatCannotBeReadAndReadsItBack) {
    for (const EscapeCase& c : std::vector<EscapeCase>{
             {"/home/a b/c", "/home/a b/c"},
             {"/home/we\nird", "/home/we\\nird"},
             {"/home/back\\slash", "/home/back\\\\slash"},
             {"/home/bad\xff\xfe", "/home/bad\\xff\\xfe"},
             {"/home/tab\tcr\r", "/home/tab\\x09cr\\x0d"},
             {"/home/caf\xc3\xa9/\xe2\x82\xac", "/home/caf\xc3\xa9/\xe2\x82\xac"},  // valid UTF-8 stays
             {"/home/cut\xc3", "/home/cut\\xc3"},                                   // a sequence cut short
             {"/home/surrogate\xed\xa0\x80", "/home/surrogate\\xed\\xa0\\x80"},
             {"/home/\\x41", "/home/\\\\x41"},  // text that looks like an escape
             {"/home/ends in blanks  ", "/home/ends in blanks\\x20\\x20"},  // a reader trims bare ones
         }) {
        EXPECT_EQ(escapedPath(c.path), c.line) << c.line;
        EXPECT_EQ(unescapedPath(c.line), c.path) << c.line;
    }
}

// Each line a person might write: what it is taken for, or the line number and why it is not
// understood. Nothing is dropped without a word.
TEST(KeepList, TakesObviousMeaningsAndNamesEveryLineItCannotTake) {
    const struct {
        std::string line;
        std::string path;  // empty: none
        std::string why;   // empty: understood
    } cases[] = {
        {"\xEF\xBB\xBF/bom/first", "/bom/first", ""},  // an editor's byte-order mark on line 1
        {"# a comment", "", ""},
        {"", "", ""},
        {"   \t ", "", ""},
        {"/a/b", "/a/b", ""},
        {"/trailing/blanks  \t", "/trailing/blanks", ""},  // and as written, below
        {"  \t/leading/blanks", "/leading/blanks", ""},
        {"/windows/line\r", "/windows/line", ""},
        {"/c/./d/../e/", "/c/e", ""},
        {"~/Documents/x", "/home/u/Documents/x", ""},
        {"~", "/home/u", ""},
        {"/escaped/end\\x20", "/escaped/end ", ""},
        {"/a/b", "", ""},  // listed again: counts once
        {"~other/x", "", "not an absolute path"},
        {"\"/home/u/quoted\"", "", "quoted"},
        {"'/home/u/single'", "", "quoted"},
        {"relative/path", "", "not an absolute path"},
        {"\xEF\xBB\xBF/bom/later", "", "not an absolute path"},
        {"/bad\\q", "", "backslash"},
        {"/trailing\\", "", "backslash"},
        {"/short\\x4", "", "backslash"},
        {"/nul\\x00", "", "NUL"},
    };
    std::string text;
    KeepList paths;
    for (const auto& c : cases) {
        text += c.line + "\n";
        if (!c.path.empty()) paths.push_back(c.path);
        // A file from before blanks at the end were escaped may mean them: that reading is kept too.
        if (c.path == "/trailing/blanks") paths.push_back("/trailing/blanks  \t");
    }
    const KeepFile parsed = parseKeepFile(text, "/home/u");
    EXPECT_EQ(parsed.paths, paths);
    std::vector<std::string> problems;
    for (const KeepLine& l : parsed.notUnderstood) problems.push_back(std::to_string(l.number) + " " + l.text);
    std::vector<std::string> expected;
    for (size_t i = 0; i < std::size(cases); ++i)
        if (!cases[i].why.empty()) expected.push_back(std::to_string(i + 1) + " " + cases[i].line);
    EXPECT_EQ(problems, expected);
    for (const KeepLine& l : parsed.notUnderstood)
        EXPECT_NE(l.why.find(cases[l.number - 1].why), std::string::npos) << l.number << ": " << l.why;

    // Without a home, "~" is not guessed.
    EXPECT_EQ(parseKeepFile("~/x\n").notUnderstood.size(), 1u);
    const KeepList strange{"/x/we\nird", "/x/bad\xff", "/x/#hash", "/x/blank "};
    EXPECT_EQ(parseKeepFile(keepFileText(strange)).paths, strange);
    EXPECT_TRUE(parseKeepFile(keepFileText(strange)).notUnderstood.empty());
}

// A long list, repeats and all, is read whole; its speed is the benchmark's to show.
TEST(KeepList, ReadsAHundredThousandLines) {
    std::string text;
    for (int i = 0; i < 100000; ++i) text += "/home/u/.cache/pip/http/" + std::to_string(i) + "/entry\n";
    for (int i = 0; i < 1000; ++i) text += "/home/u/.cache/pip/http/" + std::to_string(i) + "/entry\n";  // again
    TempDir dir;
    std::ofstream(dir / "keep") << text;
    const KeepFile read = readKeepFile(dir / "keep");
    EXPECT_EQ(read.paths.size(), 100000u);
    EXPECT_TRUE(read.error.empty()) << read.error;
}

// Whatever sits where the list is read, the read answers at once with why, and a change writes nothing.
TEST(KeepList, RefusesWhatIsNotARegularFileOfBoundedSize) {
    TempDir dir;
    std::ofstream(dir / "plain") << "/a\n";
    ASSERT_EQ(::mkfifo((dir / "fifo").c_str(), 0600), 0);
    test::makeLink(dir / "plain", dir / "link-to-plain");
    test::makeLink(dir / "fifo", dir / "link-to-fifo");
    test::makeLink("/dev/zero", dir / "link-to-device");
    test::makeFolder(dir / "folder");
    { std::ofstream(dir / "huge"); }
    ASSERT_EQ(::truncate((dir / "huge").c_str(), off_t(kKeepFileLimit) + 1), 0);
    const struct {
        const char* name;
        const char* says;  // empty: read
    } cases[] = {
        {"plain", ""},
        {"link-to-plain", ""},
        {"missing", ""},
        {"fifo", "not a regular file"},
        {"link-to-fifo", "not a regular file"},
        {"link-to-device", "not a regular file"},
        {"folder", "not a regular file"},
        {"huge", "too large"},
    };
    for (const auto& c : cases) {
        const KeepFile read = readKeepFile(dir / c.name);
        EXPECT_NE(read.error.find(c.says), std::string::npos) << c.name << ": " << read.error;
        if (*c.says == '\0') continue;
        const auto before = test::snapshot(dir.path());
        const KeepChange change = changeKeepFile(dir / c.name, {"/b"}, {});
        EXPECT_NE(change.error.find(c.says), std::string::npos) << c.name << ": " << change.error;
        auto after = test::snapshot(dir.path());
        after.erase(std::string(c.name) + ".lock");
        EXPECT_EQ(after, before) << c.name;
    }
}

// Eight processes keep paths at once, each one at a time: every path each was told is kept is in
// the list afterwards.
TEST(KeepList, ChangesMadeAtOnceAllLand) {
    TempDir dir;
    const fs::path file = dir / "config/vastrel/keep";
    constexpr int kWriters = 8, kEach = 25;
    std::vector<pid_t> children;
    for (int w = 0; w < kWriters; ++w) {
        const pid_t pid = ::fork();
        ASSERT_GE(pid, 0);
        if (pid == 0) {
            int failed = 0;
            for (int i = 0; i < kEach; ++i)
                failed += changeKeepFile(file, {"/w" + std::to_string(w) + "/" + std::to_string(i)}, {}).ok() ? 0 : 1;
            // The first path each writer kept is released again, by the same writer.
            failed += changeKeepFile(file, {}, {"/w" + std::to_string(w) + "/0"}).ok() ? 0 : 1;
            ::_exit(failed);
        }
        children.push_back(pid);
    }
    for (const pid_t pid : children) {
        int status = 0;
        ASSERT_EQ(::waitpid(pid, &status, 0), pid);
        EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << status;
    }
    std::set<std::string> expected;
    for (int w = 0; w < kWriters; ++w)
        for (int i = 1; i < kEach; ++i) expected.insert("/w" + std::to_string(w) + "/" + std::to_string(i));
    const KeepList read = readKeepFile(file).paths;
    EXPECT_EQ(std::set<std::string>(read.begin(), read.end()), expected);
    EXPECT_EQ(read.size(), expected.size());
    // No temporary file is left behind.
    std::set<std::string> names;
    for (const auto& e : fs::directory_iterator(file.parent_path())) names.insert(e.path().filename().string());
    EXPECT_EQ(names, (std::set<std::string>{"keep", "keep.lock"}));
}

// A lock held by a stuck program ends the wait with a reason rather than hanging the change.
TEST(KeepList, AStuckLockIsReportedNotWaitedOnForGood) {
    TempDir dir;
    const fs::path file = dir / "keep";
    ASSERT_EQ(writeKeepList(file, {"/a"}), std::nullopt);
    const platform::FileDescriptor lock(::open((dir / "keep.lock").c_str(), O_RDWR | O_CLOEXEC));
    ASSERT_TRUE(lock.valid());
    ASSERT_EQ(::flock(lock.get(), LOCK_EX), 0);
    const std::string result = test::runInChild([&] {
        ::alarm(30);
        return changeKeepFile(file, {"/b"}, {}).error;
    });
    EXPECT_NE(result.find("held by another program"), std::string::npos) << result;
    EXPECT_EQ(readKeepFile(file).paths, KeepList{"/a"});
}

// A change touches only the lines it concerns: comments, lines not understood and "~" lines stay
// as the user wrote them; releasing a path not in the list writes nothing.
TEST(KeepList, ChangesKeepEveryOtherLineAsWritten) {
    TempDir dir;
    const fs::path file = dir / "keep";
    const std::string mine = "# mine\n\"/home/u/quoted\"\n~/Projects/a\n/home/u/b\n/home/u/c";
    std::ofstream(file) << mine;
    const KeepChange missing = changeKeepFile(file, {"/home/u/d"}, {"/home/u/none"}, "/home/u");
    EXPECT_EQ(missing.notKept, std::vector<std::string>{"/home/u/none"});
    EXPECT_EQ(fileText(file), mine);

    ASSERT_TRUE(changeKeepFile(file, {"/home/u/d", "/home/u/b"}, {"/home/u/Projects/a", "/home/u/c"}, "/home/u").ok());
    EXPECT_EQ(fileText(file), "# mine\n\"/home/u/quoted\"\n/home/u/b\n/home/u/d\n");

    // A change that would take the list past what can be read back is refused, and writes nothing.
    const std::string before = fileText(file);
    const KeepChange huge = changeKeepFile(file, {"/" + std::string(kKeepFileLimit, 'x')}, {});
    EXPECT_NE(huge.error.find("too large"), std::string::npos) << huge.error;
    EXPECT_EQ(fileText(file), before);
}

TEST(KeepList, IsKeptCoversWhatLiesBelowOnly) {
    const KeepList kept{"/home/p/node_modules"};
    EXPECT_TRUE(isKept(kept, "/home/p/node_modules"));
    EXPECT_TRUE(isKept(kept, "/home/p/node_modules/x/y"));
    EXPECT_FALSE(isKept(kept, "/home/p/node_modules2"));
    EXPECT_FALSE(isKept(kept, "/home/p"));
}

// The list is replaced whole: a reader meanwhile sees the old list or the new one, never part of
// one, and no temporary file is left behind.
TEST(KeepList, WritesAreAtomic) {
    TempDir dir;
    const fs::path file = dir / "config/vastrel/keep";
    KeepList small{"/a"}, large;
    for (int i = 0; i < 2000; ++i) large.push_back("/long/path/number/" + std::to_string(i));
    ASSERT_EQ(writeKeepList(file, small), std::nullopt);
    std::atomic<bool> done = false;
    std::thread writer([&] {
        for (int i = 0; i < 100; ++i) EXPECT_EQ(writeKeepList(file, i % 2 ? small : large), std::nullopt);
        done = true;
    });
    int reads = 0;
    while (!done) {
        const KeepList read = readKeepFile(file).paths;
        ASSERT_TRUE(read == small || read == large) << read.size();
        ++reads;
    }
    writer.join();
    EXPECT_GT(reads, 0);
    EXPECT_EQ(std::distance(fs::directory_iterator(file.parent_path()), fs::directory_iterator()), 2);  // and its lock
    EXPECT_EQ(fs::status(file).permissions() & fs::perms::all, fs::perms(0644));
}

TEST(KeepList, WriteFailureLeavesTheOldList) {
    TempDir dir;
    const fs::path file = dir / "keep";
    ASSERT_EQ(writeKeepList(file, {"/a"}), std::nullopt);
    if (!test::canSwitchUser()) GTEST_SKIP();
    fs::permissions(dir.path(), fs::perms(0755));
    const std::string result = test::runAsNobody([&] {
        const std::optional<std::string> failed = writeKeepList(file, {"/b"});
        return failed ? *failed : std::string("written");
    });
    EXPECT_NE(result, "written");
    EXPECT_EQ(readKeepFile(file).paths, KeepList{"/a"});
}

// A folder kind keeps what is kept inside its folders, drops a folder that is kept, and leaves
// the clean to the engine rather than to a tool that would take the kept paths too.
// The folder kind's tool would empty whole folders: a kept path inside one, or a kept folder of its
// own, stops it, and the engine removes the rest.
TEST(KeptKind, FolderKindExcludesKeptPathsAndStopsItsTool) {
    const std::string x100 = "f:" + std::string(100, 'x');
    const struct {
        const char* name;
        std::vector<std::string> kept;
        std::map<std::string, std::string> left;
    } cases[] = {
        {"a path inside and a whole folder",
         {"one/b/c", "two"},
         {{"one", "d"}, {"one/b", "d"}, {"one/b/c", x100}, {"two", "d"}, {"two/e", x100}}},
        {"a whole folder only", {"two"}, {{"one", "d"}, {"two", "d"}, {"two/e", x100}}},
    };
    for (const auto& c : cases) {
        TempDir dir;
        test::buildTree(dir.path(), {"f one/a 100", "f one/b/c 100", "f one/b/d 100", "f two/e 100"});
        bool toolRan = false;
        ContentsKind kind{{dir / "one", dir / "two"}, {}, {}, [&] {
            toolRan = true;
            return std::optional<std::string>();
        }};
        KeepList kept;
        for (const std::string& k : c.kept) kept.push_back((dir / k).string());
        const CleanOutcome outcome = Scanner::cleanKind(Scanner::withKept(kind, kept));
        EXPECT_FALSE(toolRan) << c.name;
        EXPECT_TRUE(outcome.failures.empty()) << c.name;
        EXPECT_EQ(test::snapshot(dir.path()), c.left) << c.name;
    }
}

// A kind its tool cleans whole is left alone when a kept path meets one of its places, and says so;
// a kept path elsewhere changes nothing.
TEST(KeptKind, AKindCleanedWholeIsLeftAloneWhenItsPlacesMeetAKeptPath) {
    const struct {
        const char* name;
        std::string kept;
        bool cleaned;
    } cases[] = {
        {"inside a place", "/var/cache/apt/archives/x.deb", false},
        {"a place itself", "/var/cache/apt/archives", false},
        {"holding a place", "/var/cache", false},
        {"elsewhere", "/var/cache/aptitude", true},
    };
    for (const auto& c : cases) {
        int cleans = 0;
        const CustomKind kind{{"/var/cache/apt/archives"},
                              [] { return Measurement{4096, 1}; },
                              [&] { return ++cleans, CleanOutcome{.deleted = 1}; },
                              [] { return std::vector<fs::path>{"/var/cache/apt/archives/x.deb"}; }};
        const CleanKind kept = Scanner::withKept(kind, {c.kept});
        const auto& custom = std::get<CustomKind>(kept);
        const CleanOutcome outcome = custom.clean();
        EXPECT_EQ(cleans, c.cleaned ? 1 : 0) << c.name;
        EXPECT_EQ(custom.measure().bytes, c.cleaned ? 4096 : 0) << c.name;
        EXPECT_EQ(custom.targets().size(), c.cleaned ? 1u : 0u) << c.name;
        if (c.cleaned) continue;
        ASSERT_EQ(outcome.kept.size(), 1u) << c.name;
        EXPECT_NE(outcome.kept[0].reason.find(c.kept + " is kept"), std::string::npos) << outcome.kept[0].reason;
    }
}

// An item split around a kept path never reaches onto another mount: a mounted folder holding the
// kept path stays whole, with all it holds.
TEST(KeptKind, SplittingAnItemNeverEntersAnotherMount) {
    if (!test::canSwitchUser()) GTEST_SKIP() << "needs root to mount";
    TempDir dir;
    test::buildTree(dir.path(), {"f nm/a 100", "d nm/mnt"});
    const std::string result = test::runInChild([&]() -> std::string {
        if (::unshare(CLONE_NEWNS) != 0 || ::mount("none", "/", nullptr, MS_REC | MS_PRIVATE, nullptr) != 0)
            return "skip";
        if (::mount("tmpfs", (dir / "nm/mnt").c_str(), "tmpfs", 0, "size=1m") != 0) return "skip";
        test::writeFile(dir / "nm/mnt/kept", 10);
        test::writeFile(dir / "nm/mnt/other", 10);
        const EntriesKind kind{{dir / "nm"}, [&] { return std::vector<fs::path>{dir / "nm"}; }, {dir.path()}};
        const CleanKind kept = Scanner::withKept(kind, {(dir / "nm/mnt/kept").string()});
        std::string text;
        const auto targets = Scanner::cleanTargets(kept).value_or(std::vector<fs::path>{});
        for (const fs::path& t : targets) text += t.lexically_relative(dir.path()).string() + " ";
        Scanner::cleanKind(kept);
        for (const char* f : {"nm/a", "nm/mnt/kept", "nm/mnt/other"}) text += fs::exists(dir / f) ? "+" : "-";
        return text;
    });
    if (result == "skip") GTEST_SKIP() << "no mount namespace here";
    EXPECT_EQ(result, "nm/a -++");
}

// An item split around a kept path is reached the way its removal reaches it: a root or a folder
// on the way swapped for a link to an outside folder is not followed, so nothing there is listed
// and everything there stays.
TEST(KeptKind, SplittingAnItemNeverFollowsALinkOnTheWay) {
    const struct {
        const char* name;
        std::vector<std::string> roots;
        std::string link;  // swapped for a link to "outside"; none for the untouched control
        std::string item;
        std::vector<std::string> listed;
    } cases[] = {
        {"nothing swapped", {"a", "b"}, "", "a/item", {"a/item/x", "a/item/y"}},
        {"a root swapped", {"a", "b"}, "a", "a/item", {}},
        {"a folder between the root and the item swapped", {"home"}, "home/mid", "home/mid/item", {}},
    };
    for (const auto& c : cases) {
        TempDir dir;
        test::buildTree(dir.path(), {"d b", "d home", "f outside/item/keep 10", "f outside/item/x 10",
                                     "f outside/item/y 10"});
        if (c.link.empty())
            test::buildTree(dir.path(), {"f a/item/keep 10", "f a/item/x 10", "f a/item/y 10"});
        else
            test::makeLink(dir / "outside", dir / c.link);
        const auto outside = test::snapshot(dir / "outside");
        std::vector<fs::path> roots = test::under(dir.path(), c.roots);
        const EntriesKind kind{{dir / c.item}, [&] { return std::vector<fs::path>{dir / c.item}; }, roots};
        const CleanKind kept = Scanner::withKept(kind, {(dir / c.item / "keep").string()});
        std::vector<fs::path> listed = std::get<EntriesKind>(kept).find();
        std::sort(listed.begin(), listed.end());
        EXPECT_EQ(test::relativePaths(dir.path(), listed), c.listed) << c.name;
        const CleanOutcome outcome = Scanner::cleanKind(kept);
        EXPECT_EQ(outcome.deleted, std::int64_t(c.listed.size())) << c.name;
        EXPECT_EQ(test::snapshot(dir / "outside"), outside) << c.name;
    }
}

}  // namespace
}  // namespace vastrel
