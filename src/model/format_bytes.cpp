#include "model/format_bytes.h"

#include <string>

namespace vastrel {

namespace {

// "sign whole.fraction unit": thousands separators in the whole part, the fraction's trailing zeros dropped.
std::string decimal(const char* sign, std::uint64_t scaled, std::uint64_t divisor, const char* unit) {
    const std::string digitsOfWhole = std::to_string(scaled / divisor);
    std::string text = sign;
    for (size_t i = 0; i < digitsOfWhole.size(); ++i) {
        if (i > 0 && (digitsOfWhole.size() - i) % 3 == 0) text.push_back(',');
        text.push_back(digitsOfWhole[i]);
    }
    std::uint64_t fraction = scaled % divisor;
    if (fraction != 0) {
        text.push_back('.');
        for (std::uint64_t place = divisor / 10; place > 0 && fraction > 0; place /= 10) {
            text.push_back(static_cast<char>('0' + fraction / place));
            fraction %= place;
        }
    }
    text.push_back(' ');
    text.append(unit);
    return text;
}

}  // namespace

std::string formatBytes(std::int64_t bytes) {
    if (bytes == 0) return "Zero KB";
    const char* sign = bytes < 0 ? "-" : "";
    // Magnitude without overflow for INT64_MIN.
    const std::uint64_t n =
        bytes < 0 ? std::uint64_t(0) - static_cast<std::uint64_t>(bytes) : static_cast<std::uint64_t>(bytes);

    // Each unit is chosen after rounding, so 999.96 MB reads "1 GB", not "1,000 MB".
    const std::uint64_t kb = (n + 500) / 1000;
    if (kb < 1000) return decimal(sign, kb == 0 ? 1 : kb, 1, "KB");
    const std::uint64_t tenthsMB = (n + 50'000) / 100'000;
    if (tenthsMB < 10'000) return decimal(sign, tenthsMB, 10, "MB");
    const std::uint64_t hundredthsGB = n / 10'000'000 + (n % 10'000'000 >= 5'000'000 ? 1 : 0);
    return decimal(sign, hundredthsGB, 100, "GB");
}

}  // namespace vastrel
