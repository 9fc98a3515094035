#pragma once

#include <sys/types.h>

#include <filesystem>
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
// text, and both are gone when this returns. `failures` holds every target left in place: the
// rejected ones, and when the command failed, each accepted one that still exists.
CleanOutcome adminDelete(const std::vector<std::filesystem::path>& targets,
                         const std::vector<std::filesystem::path>& roots, const AdminRunner& runner = runAdmin,
                         const std::filesystem::path& stagingFolder = {});

// `text` as one single-quoted shell word.
std::string shellQuoted(std::string_view text);

// The reason a rejected target is left in place.
inline constexpr const char* kOutsideRootsReason = "outside the folders this category may clean";

// The command that removes every path in the list file, without leaving the file system of each,
// provided the file is still a regular file owned by `owner` (not a link), as staged.
std::string stagedDeleteCommand(const std::filesystem::path& listFile, uid_t owner);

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
