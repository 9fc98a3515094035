// SPDX-License-Identifier: GPL-3.0-or-later
#include "model/format_bytes.h"

#include <string>

namespace vastrel {

RoundedBytes roundedBytes(std::int64_t bytes) {
    const bool negative = bytes < 0;
    // Magnitude without overflow for INT64_MIN.
    const std::uint64_t n =
        negative ? std::uint64_t(0) - static_cast<std::uint64_t>(bytes) : static_cast<std::uint64_t>(bytes);

    // Each unit is chosen after rounding, so 999.96 MB reads "1 GB", not "1,000 MB".
    const std::uint64_t kb = (n + 500) / 1000;
    if (kb < 1000) return {negative, kb == 0 ? 1 : kb, 1, RoundedBytes::Unit::KB};
    const std::uint64_t tenthsMB = (n + 50'000) / 100'000;
    if (tenthsMB < 10'000) return {negative, tenthsMB, 10, RoundedBytes::Unit::MB};
    const std::uint64_t hundredthsGB = n / 10'000'000 + (n % 10'000'000 >= 5'000'000 ? 1 : 0);
    return {negative, hundredthsGB, 100, RoundedBytes::Unit::GB};
}

std::string formatBytes(std::int64_t bytes) {
    if (bytes == 0) return "Zero KB";
    const RoundedBytes r = roundedBytes(bytes);
    // "sign whole.fraction unit": thousands separators in the whole part, the fraction's trailing zeros dropped.
    const std::string digitsOfWhole = std::to_string(r.scaled / r.divisor);
    std::string text = r.negative ? "-" : "";
    for (size_t i = 0; i < digitsOfWhole.size(); ++i) {
        if (i > 0 && (digitsOfWhole.size() - i) % 3 == 0) text.push_back(',');
        text.push_back(digitsOfWhole[i]);
    }
    std::uint64_t fraction = r.scaled % r.divisor;
    if (fraction != 0) {
        text.push_back('.');
        for (std::uint64_t place = r.divisor / 10; place > 0 && fraction > 0; place /= 10) {
            text.push_back(static_cast<char>('0' + fraction / place));
            fraction %= place;
        }
    }
    static constexpr const char* units[] = {"KB", "MB", "GB"};
    return text + " " + units[int(r.unit)];
}

}  // namespace vastrel
