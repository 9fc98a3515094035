// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <vector>

#include "catalogue/category_record.h"

namespace vastrel {

// The records only macOS has: Xcode's folders, the simulators, the ~/Library folders, the per-user
// cache folder and Time Machine's local snapshots. Built and tested everywhere; on Linux none of
// them looks anywhere.
const std::vector<CategoryRecord>& macosRecords();

}  // namespace vastrel
