// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/path.h"

namespace vastrel {

// A path built here loses "." and ".." through lexically_normal, which keeps a trailing slash
// ("/a/b/." becomes "/a/b/"), so the loop takes it off; the size test spares "/" itself. The
// comparisons further down work on plain text and rely on this form.
NormalPath::NormalPath(const std::filesystem::path& path) : text_(path.lexically_normal().string()) {
    while (text_.size() > 1 && text_.back() == '/') text_.pop_back();
}

bool isBelow(std::string_view path, std::string_view folder) {
    // Matched with its slash, so a sibling whose name merely begins with the folder's is no match.
    if (folder == "/") return path.size() > 1 && path.front() == '/';
    // The length test asks for at least one character after the slash and keeps the index in
    // range: "/a/b/c" (6) passes against "/a/b" (4), "/a/b/" (5) does not.
    return path.size() > folder.size() + 1 && path.starts_with(folder) && path[folder.size()] == '/';
}

bool isWithin(std::string_view path, std::string_view folder) { return path == folder || isBelow(path, folder); }

bool NormalPath::isWithin(std::string_view folder) const { return vastrel::isWithin(text_, folder); }

bool NormalPath::isBelow(std::string_view folder) const { return vastrel::isBelow(text_, folder); }

std::optional<std::string_view> relativeTo(std::string_view path, std::string_view folder) {
    if (path == folder) return std::string_view();
    if (!isBelow(path, folder)) return std::nullopt;
    // "/" is its own separator, so one character goes; below "/a/b" five go, and "/a/b/c" leaves
    // "c". The result is a view into `path` and lives no longer than its text.
    return path.substr(folder == "/" ? 1 : folder.size() + 1);
}

std::optional<std::string_view> NormalPath::relativeTo(std::string_view folder) const {
    return vastrel::relativeTo(text_, folder);
}

// The Normal tag skips normalising, so a ".." or a trailing slash in `relative` would stay in the
// result.
NormalPath NormalPath::operator/(std::string_view relative) const { return {Normal{}, joinedPath(text_, relative)}; }

std::string joinedPath(std::string_view root, std::string_view relative) {
    std::string p(root);
    if (relative.empty()) return p;
    if (p != "/") p += '/';
    p.append(relative);
    return p;
}

}  // namespace vastrel
