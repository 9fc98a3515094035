// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <charconv>
#include <optional>
#include <string>
#include <string_view>

namespace vastrel {

// `text` without `characters` (by default white space and line breaks) at either end.
std::string_view trimmed(std::string_view text, std::string_view characters = " \t\n\r\v\f");

// `text` with every occurrence of `from` replaced by `to`, in one pass from the left: text that a
// replacement joins up is not searched again.
std::string replaced(std::string_view text, std::string_view from, std::string_view to);

// `text` read whole as a number in `base`; none when it is empty, holds anything else, or overflows.
template <typename Number>
std::optional<Number> wholeNumber(std::string_view text, int base = 10) {
    Number value{};
    const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value, base);
    if (error != std::errc() || end != text.data() + text.size() || text.empty()) return std::nullopt;
    return value;
}

}  // namespace vastrel
