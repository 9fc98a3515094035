// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <filesystem>
#include <string>
#include <string_view>
#include <unordered_set>
#include <vector>

namespace vastrel {

// Standardised excluded paths, and every folder that holds one somewhere below it.
class Exclusions {
public:
    explicit Exclusions(const std::vector<std::filesystem::path>& excluding);

    bool contains(std::string_view path) const { return paths_.contains(path); }
    // Whether `parentPath`/`name` is excluded; builds no path for folders that hold no exclusion.
    bool contains(std::string_view parentPath, std::string_view name) const;
    // Whether an excluded path lies somewhere below `folder`.
    bool holdsOneBelow(std::string_view folder) const { return holders_.contains(folder); }

private:
    // Lets the sets be searched with a string_view, without building a string per entry.
    struct Hash {
        using is_transparent = void;
        size_t operator()(std::string_view s) const { return std::hash<std::string_view>{}(s); }
    };
    using Set = std::unordered_set<std::string, Hash, std::equal_to<>>;

    Set paths_;
    Set holders_;  // "" stands for "/", as walks below "/" name their folder
};

}  // namespace vastrel
