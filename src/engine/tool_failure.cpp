// SPDX-License-Identifier: GPL-3.0-or-later
#include "engine/tool_failure.h"

#include "platform/text.h"

namespace vastrel::Scanner {

std::optional<std::string> toolFailure(std::string_view what, const std::optional<CommandResult>& result,
                                       std::chrono::milliseconds limit) {
    const std::string name(what);
    if (!result) return name + " could not be started.";
    // Both this and the time limit are tested before the status, so a run cut short is never
    // judged by its exit status.
    if (result->stopped) return name + " was interrupted.";
    if (result->timedOut) {
        // Rounded up, so a limit of 1500 ms reads "2 seconds" and one of 300 ms "1 second" rather
        // than 0.
        const auto seconds = std::chrono::ceil<std::chrono::seconds>(limit).count();
        return name + " did not finish within " + std::to_string(seconds) + (seconds == 1 ? " second." : " seconds.");
    }
    if (result->status == 0) return std::nullopt;
    // The tool's own first line says why better than its status.
    const std::string_view message = trimmed(result->errorOutput);
    // Without a line break, find gives npos and substr keeps the whole message.
    const std::string_view line = message.substr(0, message.find('\n'));
    if (line.empty()) return name + " failed with status " + std::to_string(result->status) + ".";
    // Trimmed again because cutting at the line break can leave white space at the line's end.
    return name + " failed: " + std::string(trimmed(line));
}

std::string unexpectedOutput(std::string_view what) {
    return std::string(what) + " printed something other than the listing it prints.";
}

}  // namespace vastrel::Scanner
