#include <gtest/gtest.h>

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
TEST(KeptKind, FolderKindExcludesKeptPathsAndStopsItsTool) {
    TempDir dir;
    test::buildTree(dir.path(), {"f one/a 100", "f one/b/c 100", "f one/b/d 100", "f two/e 100"});
    bool toolRan = false;
    ContentsKind kind{{dir / "one", dir / "two"}, {}, {}, [&] {
        toolRan = true;
        return std::optional<std::string>();
    }};
    const CleanKind kept = Scanner::withKept(kind, {(dir / "one/b/c").string(), (dir / "two").string()});
    const CleanOutcome outcome = Scanner::cleanKind(kept);
    EXPECT_FALSE(toolRan);
    EXPECT_TRUE(outcome.failures.empty());
    EXPECT_EQ(test::snapshot(dir.path()),
              (std::map<std::string, std::string>{{"one", "d"}, {"one/b", "d"}, {"one/b/c", "f:" + std::string(100, 'x')},
                                                  {"two", "d"}, {"two/e", "f:" + std::string(100, 'x')}}));
}

}  // namespace
}  // namespace vastrel
