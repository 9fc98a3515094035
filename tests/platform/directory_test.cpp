#include "platform/directory.h"

#include <fcntl.h>
#include <gtest/gtest.h>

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

}  // namespace
}  // namespace vastrel
