// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <cstddef>
#include <functional>

namespace vastrel::cli {

// Runs job(0) … job(count - 1) at once, one thread each; a job whose thread cannot be started
// (no threads or memory left) runs on the calling thread instead. `progress` is called on the
// calling thread after jobs finish, with the number finished so far; it sees every count up to
// `count` at least once at the end.
void runInParallel(size_t count, const std::function<void(size_t index)>& job,
                   const std::function<void(size_t finished)>& progress);

}  // namespace vastrel::cli
