// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <ctime>
#include <filesystem>
#include <iosfwd>
#include <optional>
#include <string>
#include <vector>

#include "model/category.h"

namespace vastrel::cli {

struct Streams {
    std::ostream& out;
    std::ostream& err;
    bool errIsTerminal = false;  // progress is drawn only on a terminal
    std::istream* in = nullptr;  // answers to confirmation questions
    bool inIsTerminal = false;   // questions are asked only on a terminal
};

// Runs `vastrel ARGS...` over `categories` and returns the exit status: 0 success, 1 when
// something could not be removed or measured in full (or a clean was declined), 2 bad usage, 3
// when the output could not be written, 141 when its reader closed it early (a clean then
// completes and gives its own status), 130 when a clean was interrupted. The paths kept in
// `keepFile` (none when empty; "~" in it is `home`) are left alone by scan, preview and clean, and
// `keep` changes it. `now`, when given, is the moment "--older-than" counts back from (tests); else
// the system's time.
int run(const std::vector<std::string>& args, const std::vector<CleanCategory>& categories, Streams io,
        const std::filesystem::path& keepFile = {}, const std::filesystem::path& home = {},
        std::optional<std::time_t> now = std::nullopt);

}  // namespace vastrel::cli
