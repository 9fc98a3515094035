/*
 * Trims a view without copying: the result points into the caller's text, which must outlive it.
 */
#include "engine/text.h"

namespace vastrel {

std::string_view trimmed(std::string_view text) {
    constexpr std::string_view kSpace = " \t\n\r\v\f";
    const size_t first = text.find_first_not_of(kSpace);
    if (first == std::string_view::npos) return {};
    return text.substr(first, text.find_last_not_of(kSpace) - first + 1);
}

}  // namespace vastrel
