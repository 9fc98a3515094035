// SPDX-License-Identifier: GPL-3.0-or-later
#include "model/format_bytes.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <limits>

namespace vastrel {
namespace {

struct Case {
    std::int64_t bytes;
    const char* text;
};

void PrintTo(const Case& c, std::ostream* os) { *os << c.bytes; }

class FormatBytes : public ::testing::TestWithParam<Case> {};

TEST_P(FormatBytes, FollowsTheFileStyle) { EXPECT_EQ(formatBytes(GetParam().bytes), GetParam().text); }

// clang-format off
INSTANTIATE_TEST_SUITE_P(
    Table, FormatBytes,
    ::testing::Values(
        // Zero and the smallest values never read "0 KB" or bytes.
        Case{0, "Zero KB"}, Case{1, "1 KB"}, Case{499, "1 KB"}, Case{500, "1 KB"}, Case{1'499, "1 KB"},
        Case{1'500, "2 KB"}, Case{12'288, "12 KB"}, Case{999'499, "999 KB"},
        // Rounding up to the next unit switches units instead of printing "1,000 KB".
        Case{999'500, "1 MB"}, Case{1'000'000, "1 MB"}, Case{2'500'000, "2.5 MB"}, Case{2'549'999, "2.5 MB"},
        Case{2'550'000, "2.6 MB"}, Case{10'000'000, "10 MB"}, Case{999'949'999, "999.9 MB"},
        Case{999'950'000, "1 GB"}, Case{1'250'000'000, "1.25 GB"}, Case{1'500'000'000, "1.5 GB"},
        Case{1'005'000'000, "1.01 GB"}, Case{1'004'999'999, "1 GB"}, Case{12'000'000'000, "12 GB"},
        // No TB: large values stay in GB with a thousands separator.
        Case{1'500'000'000'000, "1,500 GB"}, Case{1'234'567'890'123, "1,234.57 GB"},
        Case{std::numeric_limits<std::int64_t>::max(), "9,223,372,036.85 GB"},
        // Negative values keep their sign.
        Case{-1, "-1 KB"}, Case{-2'500'000, "-2.5 MB"}, Case{-1'250'000'000, "-1.25 GB"},
        Case{std::numeric_limits<std::int64_t>::min(), "-9,223,372,036.85 GB"}));
// clang-format on

}  // namespace
}  // namespace vastrel
