// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <compare>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>

namespace vastrel {

// A path normalised once, when built: "." and ".." taken out lexically, no doubled or trailing slash;
// links are not resolved. Whether one lies within another is decided by whole components, so
// "/a/bc" is not within "/a/b".
class NormalPath {
public:
    NormalPath() = default;
    NormalPath(const std::filesystem::path& path);  // NOLINT: every path converts, normalised
    NormalPath(const char* path) : NormalPath(std::filesystem::path(path)) {}
    NormalPath(std::string_view path) : NormalPath(std::filesystem::path(path)) {}
    NormalPath(const std::string& path) : NormalPath(std::filesystem::path(path)) {}

    const std::string& text() const { return text_; }
    operator std::string_view() const { return text_; }
    std::filesystem::path path() const { return text_; }
    bool empty() const { return text_.empty(); }

    // At or below `folder`.
    bool isWithin(std::string_view folder) const;
    // Strictly below `folder`.
    bool isBelow(std::string_view folder) const;
    // What lies below `folder` ("" for the folder itself); none when this is not within it.
    std::optional<std::string_view> relativeTo(std::string_view folder) const;
    // `relative` appended below this, without doubling the slash of "/".
    NormalPath operator/(std::string_view relative) const;

    auto operator<=>(const NormalPath&) const = default;
    bool operator==(const NormalPath&) const = default;

private:
    struct Normal {};
    NormalPath(Normal, std::string text) : text_(std::move(text)) {}

    std::string text_;
};

// The same rules on text that is already normal (a walk's own paths), without building a path.
bool isWithin(std::string_view path, std::string_view folder);
bool isBelow(std::string_view path, std::string_view folder);
std::optional<std::string_view> relativeTo(std::string_view path, std::string_view folder);
// `root`/`relative` as text, without doubling the slash of "/".
std::string joinedPath(std::string_view root, std::string_view relative);

}  // namespace vastrel
