#pragma once

#include <cstdint>
#include <vector>

#include "model/results.h"

namespace vastrel {

// One category's figure as a part of a total: its bytes and the files it holds only some links of.
struct FigurePart {
    std::int64_t bytes = 0;
    const PartlyLinked* partlyLinked = nullptr;
};

// What cleaning all `parts` together frees: their bytes, plus each partly linked file once when the
// parts together hold every one of its links.
std::int64_t combinedBytes(const std::vector<FigurePart>& parts);
// The same over measurements, leaving out those that failed.
std::int64_t combinedBytes(const std::vector<Measurement>& measurements);

}  // namespace vastrel
