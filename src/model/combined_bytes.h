// SPDX-License-Identifier: GPL-3.0-or-later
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

// Groups `links` (any order, one entry per part or link that met a file) by file: each file whose
// links were all met adds its bytes to the result once; the others, merged, go to `partly` when given.
std::int64_t settleLinks(std::vector<LinkedFile> links, std::vector<LinkedFile>* partly = nullptr);

// What cleaning all `parts` together frees: their bytes, plus each partly linked file once when the
// parts together hold every one of its links.
std::int64_t combinedBytes(const std::vector<FigurePart>& parts);
// The same over measurements, leaving out those that failed.
std::int64_t combinedBytes(const std::vector<Measurement>& measurements);

}  // namespace vastrel
