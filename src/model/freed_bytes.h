// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <cstdint>
#include <optional>

#include "model/category.h"

namespace vastrel {

// Whether a tool of the category's own does (part of) its clean: what the tool takes, the engine
// cannot count, so only a measurement after the clean tells what went.
bool cleanedByTool(const CleanKind& kind);

// What a clean took that is known only by measuring again: the bytes `after` no longer finds, and
// nothing when no figure could be made after. Both faces count a clean's "Freed" so.
std::int64_t goneBytes(std::int64_t before, std::optional<std::int64_t> after);

}  // namespace vastrel
