// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/limits.h"

#include <sys/resource.h>

namespace vastrel::platform {

// Reads the descriptor limits and writes them back only where the soft one differs from the hard
// one.
void raiseDescriptorLimit() {
    struct rlimit limit {};
    if (::getrlimit(RLIMIT_NOFILE, &limit) != 0 || limit.rlim_cur == limit.rlim_max) return;
    limit.rlim_cur = limit.rlim_max;
    ::setrlimit(RLIMIT_NOFILE, &limit);
}

}  // namespace vastrel::platform
