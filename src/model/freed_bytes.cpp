// SPDX-License-Identifier: GPL-3.0-or-later
#include "model/freed_bytes.h"

#include <algorithm>

namespace vastrel {

bool cleanedByTool(const CleanKind& kind) {
    if (std::holds_alternative<CustomKind>(kind)) return true;
    const auto* contents = std::get_if<ContentsKind>(&kind);
    return contents != nullptr && bool(contents->ownClean);
}

std::int64_t goneBytes(std::int64_t before, std::optional<std::int64_t> after) {
    // What cannot be measured again is not claimed as freed.
    return after ? std::max<std::int64_t>(0, before - *after) : 0;
}

}  // namespace vastrel
