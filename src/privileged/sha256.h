// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <string>
#include <string_view>

namespace vastrel {

// SHA-256 of `bytes` as 64 lowercase hex digits, as sha256sum prints it. The command run as the
// administrator checks its copy of the delete list against it, so a list rewritten while the
// password prompt is up is refused.
std::string sha256Hex(std::string_view bytes);

}  // namespace vastrel
