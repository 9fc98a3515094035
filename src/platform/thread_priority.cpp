// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/thread_priority.h"

#include <sys/resource.h>
#include <unistd.h>

namespace vastrel::platform {

namespace {
constexpr int kBackgroundNice = 10;
}

void yieldToForeground() {
    // On Linux the nice value belongs to each thread, addressed by its thread id.
    const int current = ::getpriority(PRIO_PROCESS, ::gettid());
    if (current < kBackgroundNice) ::setpriority(PRIO_PROCESS, ::gettid(), kBackgroundNice);
}

}  // namespace vastrel::platform
