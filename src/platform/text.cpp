// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/text.h"

namespace vastrel {

std::string_view trimmed(std::string_view text, std::string_view characters) {
    const size_t first = text.find_first_not_of(characters);
    if (first == std::string_view::npos) return {};
    // Some character is kept here, so the search from the end also succeeds: "  ab " gives first
    // 2, last 3, length 2.
    return text.substr(first, text.find_last_not_of(characters) - first + 1);
}

std::string replaced(std::string_view text, std::string_view from, std::string_view to) {
    std::string out;
    size_t start = 0;
    // `from` must not be empty, since each search resumes its length past the last match.
    for (size_t at; (at = text.find(from, start)) != std::string_view::npos; start = at + from.size())
        out.append(text.substr(start, at - start)).append(to);
    return out.append(text.substr(start));
}

}  // namespace vastrel
