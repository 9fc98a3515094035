// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <string>
#include <string_view>

namespace vastrel::cli {

// `path` as GNU ls shows a name on a terminal when it holds a character that is not printable
// (a control character, a line separator, bytes that are not UTF-8): shell-escape quoted, as in
// 'a'$'\n''b', so a name can neither break a line nor drive the terminal. Printable paths are
// returned unchanged.
std::string shownPath(std::string_view path);

// "PATH is a link to TARGET; not followed", both shown as shownPath shows them.
std::string notFollowedText(const std::string& path, const std::string& target);

// `bytes` in base64 (RFC 4648, with padding).
std::string base64(std::string_view bytes);

}  // namespace vastrel::cli
