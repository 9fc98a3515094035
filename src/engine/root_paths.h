// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <cstddef>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/path.h"

namespace vastrel {

// Where a path sits below the root that holds it.
struct Placement {
    size_t root = 0;       // index of the root in the list given
    std::string relative;  // below that root; empty only for the root itself

    // `relative` up to its last component ("" for an entry of the root itself), and that component.
    std::string holder() const;
    std::string name() const;
};

// Whether RootPaths::place takes a root itself as held by it.
enum class RootItself : bool { excluded, included };

// Standardised roots and which of them holds a path: the longest one, so that an item inside two
// nested roots is reached from the nearer. Listing and removal alike place paths with it.
class RootPaths {
public:
    explicit RootPaths(const std::vector<std::filesystem::path>& roots);

    // The longest root holding `path` strictly inside it, or being it when the root itself is included.
    // `path` is standardised first; none for a path under no root.
    std::optional<Placement> place(const std::filesystem::path& path, RootItself itself = RootItself::excluded) const;

    const std::string& operator[](size_t root) const { return roots_[root]; }
    size_t size() const { return roots_.size(); }

private:
    std::vector<std::string> roots_;
};

}  // namespace vastrel
