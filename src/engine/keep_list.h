#pragma once

#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace vastrel {

// The paths the user keeps: absolute, standardised, each once, in the order they were kept.
using KeepList = std::vector<std::string>;

// One path as a line of the keep file: "\\" for a backslash, "\n" for a line break, and "\xHH"
// for every other control byte and every byte that is not part of valid UTF-8, so a person can
// read the file and every path comes back byte for byte.
std::string escapedPath(std::string_view path);
// The path a line names; none for a line that is not one escaped absolute path.
std::optional<std::string> unescapedPath(std::string_view line);

// The file's text: a comment, then one escaped path a line.
std::string keepFileText(const KeepList& paths);
// The paths of a keep file's text; blank lines, lines starting with "#" and malformed lines are
// skipped, and a path listed twice counts once.
KeepList parseKeepFile(std::string_view text);

// The list in `file`; empty when there is none. `error`, when given, receives why an existing
// file could not be read.
KeepList readKeepList(const std::filesystem::path& file, std::string* error = nullptr);
// Replaces `file` with `paths` at once (a temporary file beside it, flushed to disk, then renamed
// over it), making its folder when needed: none, or why it could not be written.
std::optional<std::string> writeKeepList(const std::filesystem::path& file, const KeepList& paths);

// Whether `path` is one of `kept` or lies below one.
bool isKept(const KeepList& kept, std::string_view path);

}  // namespace vastrel
