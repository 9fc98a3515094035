// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "support/fixture.h"

namespace vastrel::test {

// A random tree below `root`, wide enough that walkers with nothing to do are handed folders at
// every level: hidden folders, empty and sparse files, hard links, links inside the tree, to
// `outside` (which gets a file) and to "/", a fifo, protected names at a few depths, and one
// folder ("many") of 3 000 files.
void buildWideTree(const fs::path& root, const fs::path& outside, unsigned seed);

// ThreadSanitizer cannot start threads in a child forked from a process that already has some, as
// the tests that change users, mounts or limits in a child do.
#if defined(__SANITIZE_THREAD__)
constexpr bool kThreadsInForkedChildren = false;
#else
constexpr bool kThreadsInForkedChildren = true;
#endif

}  // namespace vastrel::test
