// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/directory.h"
#include "platform/open_folder.h"

#include <fcntl.h>
#include <gtest/gtest.h>

#include <set>

#include "support/fixture.h"

namespace vastrel {
namespace {

using test::TempDir;

// openFolder refuses what its flags forbid, through openat2 and one component at a time alike:
// beneath, no way out of the folder; without a link, none in any component.
TEST(OpenFolder, RefusesLinksAndWaysOutWithOrWithoutOpenat2) {
    using platform::OpenFlags;
    TempDir dir;
    test::buildTree(dir.path(), {"f root/a/b/file 10", "l b root/a/link",
                                 "l " + (dir / "outside").string() + " root/abs", "d outside/x", "f root/a/plain 10"});
    const platform::FileDescriptor root(::open((dir / "root").c_str(), O_RDONLY | O_DIRECTORY));
    const OpenFlags safe = OpenFlags::beneath | OpenFlags::noLink;
    const struct {
        std::string relative;
        OpenFlags flags;
        const char* opened;  // what it must open, relative to the fixture; null when refused
        std::errc error = {};
    } cases[] = {
        {"", safe, "root"},
        {"a", safe, "root/a"},
        {"a/b", safe, "root/a/b"},
        {"a/./b", safe, "root/a/b"},
        {"a/link", safe, nullptr, std::errc::too_many_symbolic_link_levels},
        {"abs/x", safe, nullptr, std::errc::too_many_symbolic_link_levels},
        {"a/../..", safe, nullptr, std::errc::cross_device_link},
        {"..", safe, nullptr, std::errc::cross_device_link},
        {(dir / "outside").string(), safe, nullptr, std::errc::cross_device_link},
        {"a/plain", safe, nullptr, std::errc::not_a_directory},
        {"a/missing", safe, nullptr, std::errc::no_such_file_or_directory},
        // Without them, a link is followed and ".." taken: an anchor taken as given.
        {"a/link", OpenFlags::none, "root/a/b"},
        {"abs/x", OpenFlags::none, "outside/x"},
        {"a/..", OpenFlags::none, "root"},
        // An absolute path from AT_FDCWD starts at "/", still refusing a link.
        {(dir / "root/a/b").string(), OpenFlags::noLink, "root/a/b"},
        {(dir / "root/abs/x").string(), OpenFlags::noLink, nullptr, std::errc::too_many_symbolic_link_levels},
    };
    for (const auto& c : cases) {
        for (const OpenFlags how : {OpenFlags::none, OpenFlags::byComponents}) {
            const int at = c.relative.starts_with('/') ? AT_FDCWD : root.get();
            const platform::OpenedFolder fd = platform::openFolder(at, c.relative, c.flags | how);
            const std::string label = c.relative + (how == OpenFlags::byComponents ? " by components" : "");
            if (c.opened == nullptr) {
                EXPECT_FALSE(fd.valid()) << label;
                EXPECT_EQ(fd.error, std::make_error_code(c.error)) << label << ": " << fd.error.message();
                continue;
            }
            platform::EntryStat got, want;
            ASSERT_TRUE(fd.valid()) << label << ": " << fd.error.message();
            ASSERT_TRUE(platform::statEntry(fd.fd.get(), "", got));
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
    const platform::FileDescriptor fd =
        platform::openFolder(AT_FDCWD, dir.path().c_str(), platform::OpenFlags::noLink).fd;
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
