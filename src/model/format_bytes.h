// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <cstdint>
#include <string>

namespace vastrel {

// A byte count rounded by the one rule: powers of 1000, units KB, MB and GB only; the unit is chosen
// after rounding. The size is `scaled / divisor` units, its fraction's trailing zeros dropped when shown.
struct RoundedBytes {
    enum class Unit { KB, MB, GB };
    bool negative = false;
    std::uint64_t scaled = 0;
    std::uint64_t divisor = 1;
    Unit unit = Unit::KB;
};
// Zero is no size to round: each form reads it "Zero KB" in its own words.
RoundedBytes roundedBytes(std::int64_t bytes);

// The rule's C form, for the command line and JSON: "1,234.5 MB".
std::string formatBytes(std::int64_t bytes);

}  // namespace vastrel
