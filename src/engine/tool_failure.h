// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <chrono>
#include <optional>
#include <string>
#include <string_view>

#include "engine/run_command.h"

namespace vastrel::Scanner {

// Why a run of an owning tool's command (`what`, as "flatpak list") came to nothing, in one line
// for the category's failure; none when it exited 0. `result` is runCommandIfStarted's, run with
// `limit`.
std::optional<std::string> toolFailure(std::string_view what, const std::optional<CommandResult>& result,
                                       std::chrono::milliseconds limit);

// The reason a tool's output of an unexpected shape is given as.
std::string unexpectedOutput(std::string_view what);

}  // namespace vastrel::Scanner
