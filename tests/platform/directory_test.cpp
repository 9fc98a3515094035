#include "platform/directory.h"

#include <fcntl.h>
#include <gtest/gtest.h>

#include <set>

#include "support/fixture.h"

namespace vastrel {
namespace {

using test::TempDir;

// Both ways of opening below a root refuse a link anywhere on the way and any way out of it.
TEST(OpenBeneath, RefusesLinksAndWaysOutWithOrWithoutOpenat2) {
    TempDir dir;
    test::buildTree(dir.path(), {"f root/a/b/file 10", "l b root/a/link",
                                 "l " + (dir / "outside").string() + " root/abs", "d outside/x", "f root/a/plain 10"});
    const platform::FileDescriptor root(::open((dir / "root").c_str(), O_RDONLY | O_DIRECTORY));
    const struct {
        const char* relative;
        const char* opened;  // what it must open, relative to the fixture; null when refused
    } cases[] = {
        {"", "root"},       {"a", "root/a"},      {"a/b", "root/a/b"},  {"a/./b", "root/a/b"},  {"a/link", nullptr},
        {"abs/x", nullptr}, {"a/../..", nullptr}, {"a/plain", nullptr}, {"a/missing", nullptr},
    };
    for (const auto& c : cases) {
        for (const bool byComponents : {false, true}) {
            const platform::FileDescriptor fd = byComponents ? platform::openBeneathByComponents(root.get(), c.relative)
                                                             : platform::openBeneath(root.get(), c.relative);
            const std::string label = std::string(c.relative) + (byComponents ? " by components" : "");
            if (c.opened == nullptr) {
                EXPECT_FALSE(fd.valid()) << label;
                continue;
            }
            platform::EntryStat got, want;
            ASSERT_TRUE(fd.valid()) << label;
            ASSERT_TRUE(platform::statEntry(fd.get(), "", got));
            ASSERT_TRUE(platform::statEntry(AT_FDCWD, (dir / c.opened).c_str(), want));
            EXPECT_TRUE(got.sameFile(want)) << label;
        }
    }
}

// A folder too large for one buffer comes in several chunks, each entry once, "." and ".." never.
TEST(ListingChunks, ListEveryEntryOnceAcrossChunks) {
    TempDir dir;
    std::set<std::string> made;
    for (int i = 0; i < 3000; ++i) {
        const std::string name = std::string(60, i % 2 ? 'a' : 'b') + std::to_string(i);
        test::writeFile(dir / name, 0);
        made.insert(name);
    }
    test::makeFolder(dir / "sub");
    made.insert("sub");
    const platform::FileDescriptor fd = platform::openDirectoryAt(AT_FDCWD, dir.path().c_str());
    platform::ListingChunks chunks(fd.get());
    std::multiset<std::string> listed;
    int count = 0;
    for (; chunks.next(); ++count)
        for (const platform::ListedEntry& e : chunks.entries()) {
            listed.insert(std::string(e.name));
            EXPECT_EQ(e.type, e.name == "sub" ? platform::EntryType::directory : platform::EntryType::other) << e.name;
        }
    EXPECT_FALSE(chunks.failed());
    EXPECT_GT(count, 1);
    EXPECT_EQ(listed, std::multiset<std::string>(made.begin(), made.end()));
}

}  // namespace
}  // namespace vastrel
