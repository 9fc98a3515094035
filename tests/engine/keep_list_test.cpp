#include <gtest/gtest.h>
#include <sched.h>
#include <sys/mount.h>

#include <atomic>
#include <fstream>
#include <thread>

#include "engine/delete.h"
#include "engine/keep_list.h"
#include "engine/kept_kind.h"
#include "support/fixture.h"

namespace vastrel {
namespace {

using test::TempDir;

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
         }) {
        EXPECT_EQ(escapedPath(c.path), c.line) << c.line;
        EXPECT_EQ(unescapedPath(c.line), c.path) << c.line;
    }
}

TEST(KeepList, ParsesOnlyWholeAbsolutePaths) {
    const KeepList parsed = parseKeepFile(
        "# a comment\n\n/a/b\nrelative/path\n/a/b\n/c/./d/../e/\n/bad\\q\n/trailing\\\n/nul\\x00\n/f\\x4\n"
        "/g\r\n/h");
    EXPECT_EQ(parsed, (KeepList{"/a/b", "/c/e", "/g", "/h"}));
    const KeepList paths{"/x/we\nird", "/x/bad\xff", "/x/#hash"};
    EXPECT_EQ(parseKeepFile(keepFileText(paths)), paths);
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
        const KeepList read = readKeepList(file);
        ASSERT_TRUE(read == small || read == large) << read.size();
        ++reads;
    }
    writer.join();
    EXPECT_GT(reads, 0);
    EXPECT_EQ(std::distance(fs::directory_iterator(file.parent_path()), fs::directory_iterator()), 1);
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
    EXPECT_EQ(readKeepList(file), KeepList{"/a"});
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

}  // namespace
}  // namespace vastrel
