// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <string_view>
#include <unordered_set>

namespace vastrel::Scanner {

// Names (Music and Photos libraries and their agents) that no walk, finder or deletion touches.
const std::unordered_set<std::string_view>& protectedNames();

// Whether `name` is one of protectedNames(); most names are told apart by their first letter,
// without hashing them.
inline bool isProtectedName(std::string_view name) {
    if (name.empty() || (name[0] != 'c' && name[0] != 'M' && name[0] != 'P')) return false;
    return protectedNames().contains(name);
}

}  // namespace vastrel::Scanner
