// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <cstdio>
#include <cstdlib>

// A broken invariant aborts like a crash, so libFuzzer keeps the input that broke it. An exception
// escaping a parser ends the run the same way, through std::terminate.
#define FUZZ_CHECK(condition) ((condition) ? void(0) : ::vastrel::fuzz::fail(#condition, __FILE__, __LINE__))

namespace vastrel::fuzz {

[[noreturn]] inline void fail(const char* what, const char* file, int line) {
    std::fprintf(stderr, "%s:%d: invariant broken: %s\n", file, line, what);
    std::abort();
}

}  // namespace vastrel::fuzz
