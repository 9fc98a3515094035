// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <chrono>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace vastrel::Scanner {

struct CommandResult {
    std::int32_t status = 0;  // exit status; 128 + signal number when the child was killed by a signal
    std::string output;       // standard output, as valid UTF-8
    std::string errorOutput;  // standard error, as valid UTF-8
    bool timedOut = false;    // ended, with whatever it started, when its time ran out
    bool stopped = false;     // ended, or never started, because stopToolRuns was called
    friend bool operator==(const CommandResult&, const CommandResult&) = default;
};

// Runs the executable at `path` with `arguments` as separate words (no shell; argv[0] is `path`),
// inheriting the environment, working folder and standard input, and waits for it to exit.
// Throws std::system_error with the launch error (ENOENT, EACCES, ENOEXEC, ...) when the child cannot be
// started; a non-zero exit status is returned normally. Safe to call from several threads at once.
CommandResult runCommand(const std::string& path, const std::vector<std::string>& arguments);

// The same with a time limit (none when zero): a child still running when it ends is stopped with its
// process group, and the result says so with the output read until then. A stopped child gets SIGTERM
// and, a second later, SIGKILL.
CommandResult runCommand(const std::string& path, const std::vector<std::string>& arguments,
                         std::chrono::milliseconds limit);

// The same, with nothing for a child that could not be started.
std::optional<CommandResult> runCommandIfStarted(const std::string& path, const std::vector<std::string>& arguments,
                                                 std::chrono::milliseconds limit = {});

// Asks every run under way, and every one started later, to stop: each child gets SIGTERM (its group,
// when it leads one) and SIGKILL a second later; none is started meanwhile. Async-signal-safe, for the
// handlers of an interrupt. allowToolRuns lets tools run again.
void stopToolRuns();
void allowToolRuns();

// `bytes` with each maximal ill-formed subsequence replaced by U+FFFD, as decoders in the Unicode
// "substitution of maximal subparts" practice do; valid text is returned unchanged.
std::string toValidUTF8(std::string_view bytes);

}  // namespace vastrel::Scanner
