// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <vector>

#include "model/category.h"

namespace vastrel {

// Categories picked from AppState::categories(), in the order given.
using CategoryList = std::vector<const CleanCategory*>;

}  // namespace vastrel
