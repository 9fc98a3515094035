// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/process_use.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <algorithm>

#include "support/fixture.h"

namespace vastrel {
namespace {

// Held locks are read with their holder and file; a waiter holds nothing, and a line of another
// shape is skipped rather than read wrong.
TEST(LockTable, ReadsHeldLocksOnly) {
    const char* text =
        "1: POSIX  ADVISORY  WRITE 4242 08:01:1234567 0 EOF\n"
        "1: -> POSIX  ADVISORY  WRITE 4343 08:01:1234567 0 EOF\n"
        "2: FLOCK  ADVISORY  WRITE 17 00:2a:99 0 EOF\n"
        "3: OFDLCK ADVISORY  READ  -1 fd:10:5 0 EOF\n"
        "4: LEASE  ACTIVE    READ  300 103:0f:8 0 EOF\n"
        "5: FLOCK  ADVISORY  WRITE x 08:01:7 0 EOF\n"
        "6: FLOCK  ADVISORY  WRITE 9 08:01 0 EOF\n"
        "garbage\n"
        "7: FLOCK  ADVISORY  WRITE 12 08:01:77";  // no newline at the end
    EXPECT_EQ(
        platform::parseLockTable(text),
        (std::vector<platform::HeldLock>{
            {4242, 8, 1, 1234567}, {17, 0, 0x2a, 99}, {-1, 0xfd, 0x10, 5}, {300, 0x103, 0xf, 8}, {12, 8, 1, 77}}));
    EXPECT_TRUE(platform::parseLockTable("").empty());
}

// Another process of the user is read with its name, working folder and open files; this process
// is left out, and so is every process another user owns.
TEST(ProcessUse, ReadsTheUsersOwnProcesses) {
    test::TempDir dir;
    const fs::path real = fs::canonical(dir.path());
    const test::BusyProcess busy("cargo", real, real / "lock", test::BusyProcess::Lock::flock);
    const auto processes = platform::processesOf(::getuid(), ::getpid());
    EXPECT_TRUE(std::none_of(processes.begin(), processes.end(), [](auto& p) { return p.pid == ::getpid(); }));
    const auto it = std::find_if(processes.begin(), processes.end(), [&](auto& p) { return p.pid == busy.pid(); });
    ASSERT_NE(it, processes.end());
    EXPECT_EQ(platform::processName(busy.pid()), "cargo");
    EXPECT_EQ(it->cwd, real.string());
    const auto lock =
        std::find_if(it->open.begin(), it->open.end(), [&](auto& f) { return f.target == real / "lock"; });
    ASSERT_NE(lock, it->open.end());
    // The lock table names the file by the identity the open file has.
    const auto id = platform::openFileIdentity(busy.pid(), lock->fd);
    ASSERT_TRUE(id);
    const auto locks = platform::heldLocks();
    EXPECT_TRUE(std::any_of(locks.begin(), locks.end(), [&](const platform::HeldLock& l) {
        return l.pid == busy.pid() && l.major == id->major && l.minor == id->minor && l.inode == id->inode;
    }));
    const auto others = platform::processesOf(::getuid() + 12345, 0);
    EXPECT_TRUE(std::none_of(others.begin(), others.end(), [&](auto& p) { return p.pid == busy.pid(); }));
}

}  // namespace
}  // namespace vastrel
