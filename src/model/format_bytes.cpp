#include "model/format_bytes.h"

#include <string>

namespace vastrel {

namespace {

// Whole part with thousands separators, then the fraction with trailing zeros dropped.
std::string decimal(std::uint64_t scaled, std::uint64_t divisor, int digits) {
    std::string whole = std::to_string(scaled / divisor);
    for (int i = static_cast<int>(whole.size()) - 3; i > 0; i -= 3) whole.insert(static_cast<size_t>(i), ",");
    std::uint64_t fraction = scaled % divisor;
    if (fraction == 0) return whole;
    std::string f = std::to_string(fraction);
    f.insert(0, static_cast<size_t>(digits) - f.size(), '0');
    while (f.back() == '0') f.pop_back();
    return whole + "." + f;
}

}  // namespace

std::string formatBytes(std::int64_t bytes) {
    if (bytes == 0) return "Zero KB";
    const std::string sign = bytes < 0 ? "-" : "";
    // Magnitude without overflow for INT64_MIN.
    const std::uint64_t n = bytes < 0 ? std::uint64_t(0) - static_cast<std::uint64_t>(bytes)
                                      : static_cast<std::uint64_t>(bytes);

    // Each unit is chosen after rounding, so 999.96 MB reads "1 GB", not "1,000 MB".
    const std::uint64_t kb = (n + 500) / 1000;
    if (kb < 1000) return sign + std::to_string(kb == 0 ? 1 : kb) + " KB";
    const std::uint64_t tenthsMB = (n + 50'000) / 100'000;
    if (tenthsMB < 10'000) return sign + decimal(tenthsMB, 10, 1) + " MB";
    const std::uint64_t hundredthsGB = n / 10'000'000 + (n % 10'000'000 >= 5'000'000 ? 1 : 0);
    return sign + decimal(hundredthsGB, 100, 2) + " GB";
}

}  // namespace vastrel
