// SPDX-License-Identifier: GPL-3.0-or-later
#include "engine/tool_locks.h"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <functional>
#include <memory>
#include <optional>

#include "engine/delete.h"
#include "engine/measure.h"
#include "support/fixture.h"

namespace vastrel {
namespace {

using test::HeldLock;
using test::TempDir;

// A lock as the tools take it is seen, however it was taken; asking takes none, and a link is not
// followed to a lock elsewhere.
TEST(LockHeld, SeesTheLocksToolsTake) {
    struct Case {
        const char* name;
        std::function<std::unique_ptr<HeldLock>(const TempDir&)> setUp;
        bool held;
    };
    const auto none = [](const TempDir&) { return std::unique_ptr<HeldLock>(); };
    const Case cases[] = {
        {"no such file", none, false},
        {"a free lock file", [](const TempDir& d) { return test::writeFile(d / "lock"), std::unique_ptr<HeldLock>(); },
         false},
        {"an fcntl lock", [](const TempDir& d) { return std::make_unique<HeldLock>(d / "lock"); }, true},
        {"a flock lock", [](const TempDir& d) { return std::make_unique<HeldLock>(d / "lock", HeldLock::Kind::flock); },
         true},
        {"a link to a held lock",
         [](const TempDir& d) {
             auto held = std::make_unique<HeldLock>(d / "elsewhere");
             test::makeLink(d / "elsewhere", d / "lock");
             return held;
         },
         false},
    };
    for (const Case& c : cases) {
        TempDir dir;
        const auto held = c.setUp(dir);
        EXPECT_EQ(Scanner::lockHeld(dir / "lock", Anchors()), c.held) << c.name;
        // A second look finds the same: the first took nothing.
        EXPECT_EQ(Scanner::lockHeld(dir / "lock", Anchors()), c.held) << c.name;
    }
}

// apt's lock file is root's alone: a user who cannot open it still sees that it is held.
TEST(LockHeld, SeesALockOnAFileItCannotOpen) {
    if (!test::canSwitchUser()) GTEST_SKIP() << "needs root";
    TempDir dir;
    test::writeFile(dir / "lock");
    ASSERT_EQ(::chmod((dir / "lock").c_str(), 0600), 0);
    const auto look = [&] {
        return test::runAsNobody([&] { return Scanner::lockHeld(dir / "lock", Anchors()) ? "held" : "free"; });
    };
    EXPECT_EQ(look(), "free");
    const HeldLock held(dir / "lock");
    EXPECT_EQ(look(), "held");
}

// While the tool holds a lock the category names, it is neither measured nor cleaned, and all it
// holds stays; once the lock is free, it is measured and cleaned as always.
TEST(ToolLocks, ACategoryInUseIsNeitherMeasuredNorCleaned) {
    TempDir dir;
    test::buildTree(dir.path(), {"f cache/a 3000", "f cache/sub/b 2000", "f tool/lock 0", "f tool/other.lock 0"});
    const CleanCategory category{.id = "tool",
                                 .name = "Tool Cache",
                                 .kind = ContentsKind{{dir / "cache"}, {}},
                                 .locks = {"tool", {dir / "tool/lock", dir / "tool/other.lock"}}};
    const auto before = test::snapshot(dir.path());
    for (const char* lock : {"tool/lock", "tool/other.lock"}) {
        const HeldLock held(dir / lock);
        const Anchors anchors;
        const Measurement m = Scanner::measureCategory(category, anchors);
        EXPECT_EQ(m.inUseBy, std::optional<std::string>("tool")) << lock;
        EXPECT_EQ(m.failure, std::optional<std::string>("In use by tool \u2014 try again when it finishes")) << lock;
        EXPECT_EQ(m.items, 0) << lock;
        EXPECT_EQ(Scanner::cleanCategory(category, anchors),
                  (CleanOutcome{.failed = {"In use by tool \u2014 try again when it finishes"},
                                .inUse = {{(dir / lock).string(), "tool", 0}}}))
            << lock;
        EXPECT_EQ(test::snapshot(dir.path()), before) << lock;
    }
    const Anchors anchors;
    const Measurement free = Scanner::measureCategory(category, anchors);
    EXPECT_EQ(free.inUseBy, std::nullopt);
    EXPECT_EQ(free.items, 2);
    EXPECT_EQ(Scanner::cleanCategory(category, anchors).deleted, 2);  // a and sub
    auto expected = before;
    for (const char* gone : {"cache/a", "cache/sub", "cache/sub/b"}) expected.erase(gone);
    EXPECT_EQ(test::snapshot(dir.path()), expected);
}

}  // namespace
}  // namespace vastrel
