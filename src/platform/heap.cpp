// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/heap.h"

#if defined(__GLIBC__)
#include <malloc.h>
#endif

namespace vastrel::platform {

// Asks glibc to release free heap memory; without glibc it does nothing.
void returnFreedHeap() {
#if defined(__GLIBC__)
    ::malloc_trim(0);
#endif
}

}  // namespace vastrel::platform
