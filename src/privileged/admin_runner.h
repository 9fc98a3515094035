// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <sys/types.h>

#include <filesystem>
#include <cstddef>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "engine/run_command.h"
#include "model/results.h"

namespace vastrel {

// What one administrator command came to. Success: `failed` false and `text` the command's
// standard output. Failure: `failed` true and `text` the reason (maybe empty). A dismissed
// password prompt: `failed` true and no text. When the reason is the prompt's own failure put in
// words, `detail` keeps what the tool printed.
struct AdminResult {
    std::optional<std::string> text;
    bool failed = true;
    std::string detail;
    friend bool operator==(const AdminResult&, const AdminResult&) = default;
};

// Runs one line of shell text as the administrator and blocks until the prompt is answered and
// the command has ended. Injected wherever it is used, so tests can stand in for it.
using AdminRunner = std::function<AdminResult(const std::string& command)>;

// The platform's runner: pkexec here, which shows the desktop's own password prompt.
AdminResult runAdmin(const std::string& command);

// A runner through the pkexec at `pkexec`.
inline constexpr const char* kPkexec = "/usr/bin/pkexec";
AdminRunner pkexecRunner(std::string pkexec = kPkexec);

// The reasons pkexec's own failures are given as: it could not be started, no desktop agent shows
// the prompt, polkit itself cannot be reached, polkit refused this user.
inline constexpr const char* kPkexecNotStarted = "No password prompt is available: pkexec is not installed.";
inline constexpr const char* kPkexecNoAgent =
    "No password prompt is available: no polkit authentication agent is running.";
inline constexpr const char* kPkexecNoPolkit = "No password prompt is available: the polkit service is not running.";
inline constexpr const char* kPkexecNotAuthorized = "Not permitted: this account may not act as the administrator.";

// pkexec's status when the password dialog was dismissed.
inline constexpr int kPkexecDismissed = 126;

// The one line a failed result becomes in a clean's outcome.
std::string adminFailureText(const AdminResult& result);

// Removes `targets` with one administrator command, keeping only those strictly inside one of
// `roots`; the others are named in `failed` and left alone. The paths travel in a list file in a
// private folder made in `stagingFolder` (default: the temporary folder), never in the command
// text, and both are gone when this returns. The command checks the list and every path itself
// and reports each path it removed: `deleted` counts those, and `failures` holds every target left
// in place with its reason. `commandLineLimit` (bytes; 0: the system's) is where the command
// splits the list into several removals, all within the one call.
CleanOutcome adminDelete(const std::vector<std::filesystem::path>& targets,
                         const std::vector<std::filesystem::path>& roots, const AdminRunner& runner = runAdmin,
                         const std::filesystem::path& stagingFolder = {}, std::size_t commandLineLimit = 0);

// `text` as one single-quoted shell word.
std::string shellQuoted(std::string_view text);

// Why a target stayed.
inline constexpr const char* kOutsideRootsReason = "outside the folders this category may clean";
inline constexpr const char* kLinkOnTheWayReason = "not removed: a link on the way";
inline constexpr const char* kNotRemovedReason = "could not be removed as the administrator";
inline constexpr const char* kNotReportedReason = "the administrator command did not report removing it";

// A staged list as the administrator command takes it: the file, whose it must be, the SHA-256 of
// the bytes staged in it, the roots every path must lie strictly inside, and the split limit.
struct StagedDelete {
    std::filesystem::path listFile;
    uid_t owner = 0;
    std::string digest;
    std::vector<std::string> roots;
    std::size_t commandLineLimit = 0;
};

// The command that removes every path in the list, provided the file is still a regular file owned
// by `owner` (not a link) holding exactly the staged bytes; it acts on a copy only root can write,
// removes only paths strictly inside a root, never leaves the file system of each, and prints each
// path's fate: a mark ('+' removed, '-' not removed, '!' a link on the way, '?' outside the roots),
// the path, a zero byte.
std::string stagedDeleteCommand(const StagedDelete& staged);

// The osascript form (macOS): the script that runs `command` with administrator privileges, and
// the reading of what osascript reported (no result: it could not be started).
std::string osascriptScript(std::string_view command);
AdminResult readOsascriptResult(const std::optional<Scanner::CommandResult>& result);
// osascript's report of a dismissed password prompt: its error number -128 anywhere.
bool osascriptCancelled(const Scanner::CommandResult& result);

// The pkexec form: "pkexec /bin/sh -c COMMAND", and the reading of what pkexec reported: its own
// failures (status 127 with its message) in words, the tool's text as the detail; 126 a dismissal.
std::vector<std::string> pkexecArguments(const std::string& command);
AdminResult readPkexecResult(const std::optional<Scanner::CommandResult>& result);

}  // namespace vastrel
