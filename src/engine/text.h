#pragma once

#include <string_view>

namespace vastrel {

// `text` without white space and line breaks at either end.
std::string_view trimmed(std::string_view text);

}  // namespace vastrel
