// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

namespace vastrel::platform {

// Lowers the calling thread's scheduling priority, so long background work yields the processor to
// the window (and whatever else the user is doing) and takes what is left over. Best effort.
void yieldToForeground();

}  // namespace vastrel::platform
