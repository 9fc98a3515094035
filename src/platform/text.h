// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <string>
#include <string_view>

namespace vastrel {

// `text` without `characters` (by default white space and line breaks) at either end.
std::string_view trimmed(std::string_view text, std::string_view characters = " \t\n\r\v\f");

// `text` with every occurrence of `from` replaced by `to`, in one pass from the left: text that a
// replacement joins up is not searched again.
std::string replaced(std::string_view text, std::string_view from, std::string_view to);

}  // namespace vastrel
