// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <cstddef>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace vastrel {

// The paths the user keeps: absolute, standardised, each once, in the order they were kept.
using KeepList = std::vector<std::string>;

// The keep file is read up to this size: 100 000 long paths fit.
inline constexpr std::size_t kKeepFileLimit = 16 << 20;

// One path as a line of the keep file: "\\" for a backslash, "\n" for a line break, and "\xHH"
// for every other control byte, every byte that is not part of valid UTF-8 and a blank at either
// end, so a person can read the file and every path comes back byte for byte.
std::string escapedPath(std::string_view path);
// The path a line names; none for a line that is not one escaped absolute path.
std::optional<std::string> unescapedPath(std::string_view line);

// A line of the keep file that names no path the parser can be sure of, and why.
struct KeepLine {
    std::size_t number = 0;  // from 1
    std::string text;
    std::string why;
    friend bool operator==(const KeepLine&, const KeepLine&) = default;
};

struct KeepFile {
    KeepList paths;
    std::vector<KeepLine> notUnderstood;
    std::string error;  // why an existing file could not be read; empty when it was, or is not there
};

// The file's text: a comment, then one escaped path a line.
std::string keepFileText(const KeepList& paths);
// The paths of a keep file's text, in linear time. Blank lines and lines starting with "#" are
// skipped, a path listed twice counts once; a byte-order mark, a line's end of "\r" and blanks at
// either end are not part of a path (a path as written with its blanks at the end is kept too), and
// "~/" is `home` (when given). Any other line that is not one escaped absolute path is not understood.
KeepFile parseKeepFile(std::string_view text, const std::string& home = {});

// The list in `file`, read without blocking, from a regular file (or a link to one) of at most
// kKeepFileLimit bytes; no paths and no error when there is none.
KeepFile readKeepFile(const std::filesystem::path& file, const std::string& home = {});

// What changing the list gave: why the file could not be read or written, or the paths to release
// that were not in it (then nothing is written).
struct KeepChange {
    std::string error;
    std::vector<std::string> notKept;
    bool ok() const { return error.empty() && notKept.empty(); }
};

// Adds `keep` to the list in `file` and removes `forget`, making its folder when needed. Other
// lines (comments, lines not understood) stay as they were. Done under a lock on a file beside
// it, so changes made at once all land, and at once: a new file, flushed to disk, renamed over it.
KeepChange changeKeepFile(const std::filesystem::path& file, const std::vector<std::string>& keep,
                          const std::vector<std::string>& forget, const std::string& home = {});
// Replaces the list in `file` with `paths`, in the same way: none, or why it could not be written.
std::optional<std::string> writeKeepList(const std::filesystem::path& file, const KeepList& paths);

// `kept` with the keep file's folder, as named and as reached through links, and the file a link
// in its place names (each written below `home` when it lies there), so no clean removes the list
// or its lock.
KeepList withKeepFileFolder(KeepList kept, const std::filesystem::path& file, const std::filesystem::path& home);

// Whether `path` is one of `kept` or lies below one.
bool isKept(const KeepList& kept, std::string_view path);

}  // namespace vastrel
