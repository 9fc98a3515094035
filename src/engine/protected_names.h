#pragma once

#include <string_view>
#include <unordered_set>

namespace vastrel::Scanner {

// Names (Music and Photos libraries and their agents) that no walk, finder or deletion touches.
const std::unordered_set<std::string_view>& protectedNames();

}  // namespace vastrel::Scanner
