// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

namespace vastrel::platform {

// Gives the memory a finished walk freed back to the system: the allocator otherwise keeps it,
// in the arenas of the threads that walked, for as long as the process runs.
void returnFreedHeap();

}  // namespace vastrel::platform
