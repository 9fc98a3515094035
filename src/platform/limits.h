// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

namespace vastrel::platform {

// Raises this process's soft limit of open descriptors to its hard limit, so walks running side
// by side are not cut short for want of descriptors. Leaves the limit as it was when it cannot.
void raiseDescriptorLimit();

}  // namespace vastrel::platform
