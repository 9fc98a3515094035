// SPDX-License-Identifier: GPL-3.0-or-later
#include "privileged/admin_runner.h"

#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <map>

#include "engine/anchors.h"
#include "engine/root_paths.h"
#include "platform/text.h"
#include "platform/file_facts.h"
#include "platform/path.h"
#include "privileged/sha256.h"
#include "privileged/staged_list.h"

namespace vastrel {

namespace fs = std::filesystem;

namespace {

std::string resolved(const fs::path& path) {
    std::error_code ec;
    const fs::path real = fs::weakly_canonical(fs::path(NormalPath(path).text()), ec);
    return NormalPath(ec ? path : real).text();
}

// Strictly inside one of the resolved roots, and its folder reached from "/" without passing a
// link: a link planted inside a root must not carry a removal as root somewhere else.
bool accepted(const fs::path& target, const RootPaths& roots, const Anchors& anchors) {
    const std::string path = NormalPath(target).text();
    const std::optional<Placement> placed = roots.place(path);
    if (!placed || path.find("/../") != std::string::npos || path == "/") return false;
    return anchors.open(fs::path(path).parent_path()).fd.valid();
}

// Anything but a clear "no such entry" counts as still there: a folder this user cannot search hides what it holds.
bool stillThere(const std::string& path) {
    struct stat st {};
    return ::lstat(path.c_str(), &st) == 0 || (errno != ENOENT && errno != ENOTDIR);
}

std::string targetName(const fs::path& target) {
    return target.filename().empty() ? target.parent_path().filename().string() : target.filename().string();
}

}  // namespace

AdminResult runAdmin(const std::string& command) { return pkexecRunner()(command); }

AdminRunner pkexecRunner(std::string pkexec) {
    return [pkexec = std::move(pkexec)](const std::string& command) {
        return readPkexecResult(Scanner::runCommandIfStarted(pkexec, pkexecArguments(command)));
    };
}

std::string adminFailureText(const AdminResult& result) {
    if (!result.text) return "Cancelled: no administrator password was given.";
    if (result.text->empty()) return "The administrator command failed.";
    return *result.text;
}

std::string shellQuoted(std::string_view text) { return "'" + replaced(text, "'", "'\\''") + "'"; }

namespace {
// Run as root for each listed path: take it only when it lies strictly inside one of the roots (no
// "." or ".." on the way), enter its folder, check that the folder entered is the one the path names
// (cd -P sets PWD to the way the kernel took, so a link passed on the way shows), and remove the
// entry from inside it; the folder stays the one entered, whatever is renamed meanwhile. Each
// path's fate goes to standard output as one mark and the path, ended by a zero byte, so the caller
// counts what really went.
std::string removeFromItsFolder(const std::vector<std::string>& roots) {
    std::string words;
    for (const std::string& r : roots) words += " " + shellQuoted(r);
    return "for p do ok=; for r in" + words +
           "; do case $p in \"$r\"/?*) ok=1;; esac; done; "
           "case $p in */../*|*/..|*/./*|*/.|*//*) ok=;; esac; "
           "if [ -z \"$ok\" ]; then printf '?%s\\0' \"$p\"; continue; fi; "
           "d=${p%/*}; d=${d:-/}; n=./${p##*/}; [ -e \"$d\" ] || continue; "
           "if ! cd -P -- \"$d\" 2>/dev/null; then r=1; elif [ \"$PWD\" != \"$d\" ]; then r=3; "
           "elif [ ! -e \"$n\" ] && [ ! -L \"$n\" ]; then r=4; "
           "else /bin/rm -rf --one-file-system --preserve-root=all -- \"$n\"; r=$?; fi; cd /; "
           "if [ $r -eq 0 ]; then printf '+%s\\0' \"$p\"; "
           "elif [ $r -eq 4 ]; then :; elif [ $r -eq 3 ]; then printf '!%s\\0' \"$p\"; printf 'not removed, a link on the way: %s\\n' \"$p\" >&2; "
           "else printf -- '-%s\\0' \"$p\"; printf 'not removed: %s\\n' \"$p\" >&2; fi; done";
}
}  // namespace

std::string stagedDeleteCommand(const StagedDelete& staged) {
    const std::string uid = std::to_string(staged.owner);
    const std::string split = staged.commandLineLimit ? " -s " + std::to_string(staged.commandLineLimit) : "";
    // The name is checked before it is opened, so no link, pipe or device is opened as root; the
    // opened file is checked again, so a list swapped in between is refused too. What root acts on
    // is its own copy, in a folder only root can enter, and only when it holds exactly the bytes
    // staged: the list's owner may rewrite the list while the password prompt is up.
    return "L=" + shellQuoted(staged.listFile.native()) +
           "; if [ -f \"$L\" ] && [ ! -L \"$L\" ] && [ \"$(/usr/bin/stat -c %u -- \"$L\")\" = " + uid +
           " ] && exec < \"$L\" && [ -f /dev/stdin ] && [ \"$(/usr/bin/stat -L -c %u /dev/stdin)\" = " + uid +
           " ] && D=$(/usr/bin/mktemp -d -p /tmp vastrel-root.XXXXXX); then "
           "/bin/cat > \"$D/list\" && exec < /dev/null && [ \"$(/usr/bin/sha256sum < \"$D/list\")\" = '" +
           staged.digest + "  -' ] && { /usr/bin/xargs -0 -r" + split + " /bin/sh -c " +
           shellQuoted(removeFromItsFolder(staged.roots)) +
           " sh < \"$D/list\"; s=$?; /bin/rm -rf -- \"$D\"; exit $s; }; /bin/rm -rf -- \"$D\"; fi; "
           "echo 'The delete list was changed before it was read; nothing was removed.' >&2; exit 1";
}

std::string osascriptScript(std::string_view command) {
    // Backslashes first, so the ones added before quotes are not doubled again.
    const std::string escaped = replaced(replaced(command, "\\", "\\\\"), "\"", "\\\"");
    return "do shell script \"" + escaped + "\" with administrator privileges";
}

AdminResult readOsascriptResult(const std::optional<Scanner::CommandResult>& result) {
    if (!result) return {"osascript could not be started.", true};
    if (result->status == 0) return {result->output, false};
    if (osascriptCancelled(*result)) return {std::nullopt, true};
    const std::string_view message = trimmed(result->errorOutput);
    constexpr std::string_view kMarker = "execution error: ";
    const size_t last = message.rfind(kMarker);
    return {std::string(last == std::string_view::npos ? message : message.substr(last + kMarker.size())), true};
}

bool osascriptCancelled(const Scanner::CommandResult& result) {
    return result.errorOutput.find("-128") != std::string::npos;
}

std::vector<std::string> pkexecArguments(const std::string& command) { return {"/bin/sh", "-c", command}; }

namespace {

// pkexec's messages for the failures of the prompt itself, as polkit's pkexec prints them (status
// 127); a status the command itself gave is never read this way.
struct PkexecMessage {
    std::string_view marker;
    const char* words;
};
constexpr PkexecMessage kPkexecMessages[] = {
    {"No authentication agent found", kPkexecNoAgent},
    {"Error creating textual authentication agent", kPkexecNoAgent},
    {"Error registering local authentication agent", kPkexecNoAgent},
    {"Error getting authority", kPkexecNoPolkit},
    {"Error checking for authorization", kPkexecNoPolkit},
    {"Not authorized", kPkexecNotAuthorized},
};
constexpr int kPkexecFailed = 127;

}  // namespace

AdminResult readPkexecResult(const std::optional<Scanner::CommandResult>& result) {
    if (!result) return {kPkexecNotStarted, true};
    if (result->status == 0) return {result->output, false};
    if (result->status == kPkexecDismissed) return {std::nullopt, true};
    std::string raw(trimmed(result->errorOutput));
    if (result->status == kPkexecFailed)
        for (const PkexecMessage& m : kPkexecMessages)
            if (raw.find(m.marker) != std::string::npos) return {m.words, true, std::move(raw)};
    return {std::move(raw), true};
}

namespace {

// The command's report: each path it acted on with its mark.
std::map<std::string, char> readMarks(const std::string& output) {
    std::map<std::string, char> marks;
    for (size_t at = 0; at < output.size();) {
        size_t end = output.find('\0', at);
        if (end == std::string::npos) break;  // a torn last record says nothing
        if (end > at + 1) marks[output.substr(at + 1, end - at - 1)] = output[at];
        at = end + 1;
    }
    return marks;
}

const char* markReason(char mark) {
    switch (mark) {
        case '!': return kLinkOnTheWayReason;
        case '?': return kOutsideRootsReason;
        case '-': return kNotRemovedReason;
    }
    return kNotReportedReason;
}

}  // namespace

CleanOutcome adminDelete(const std::vector<fs::path>& targets, const std::vector<fs::path>& roots,
                         const AdminRunner& runner, const fs::path& stagingFolder, std::size_t commandLineLimit) {
    std::vector<std::string> resolvedRoots;
    for (const fs::path& r : roots) resolvedRoots.push_back(resolved(r));
    const RootPaths within(std::vector<fs::path>(resolvedRoots.begin(), resolvedRoots.end()));
    const Anchors anchors;

    CleanOutcome outcome;
    std::vector<std::string> paths;
    std::vector<std::optional<std::string>> acceptedAs;  // per target, in order
    for (const fs::path& target : targets) {
        if (accepted(target, within, anchors)) {
            paths.push_back(NormalPath(target).text());
            acceptedAs.emplace_back(paths.back());
        } else {
            outcome.failed.push_back(targetName(target));
            acceptedAs.emplace_back();
        }
    }
    // Every target in its order: rejected ones always, accepted ones when `keptWhy` gives a reason.
    auto listFailures = [&](auto keptWhy) {
        for (size_t i = 0; i < targets.size(); ++i) {
            if (!acceptedAs[i])
                outcome.failures.push_back({targets[i].string(), kOutsideRootsReason});
            else if (const std::optional<std::string> reason = keptWhy(*acceptedAs[i]))
                outcome.failures.push_back({*acceptedAs[i], *reason});
        }
    };
    const auto none = [](const std::string&) { return std::optional<std::string>(); };
    if (paths.empty()) {
        listFailures(none);
        return outcome;
    }

    const StagedList list(stagingFolder.empty() ? platform::temporaryFolder() : stagingFolder, paths);
    if (!list.written()) {
        outcome.failed.push_back("Could not stage the delete list.");
        const std::string line = outcome.failed.back();
        listFailures([&](const std::string&) { return std::optional(line); });
        return outcome;
    }
    const AdminResult result = runner(stagedDeleteCommand(
        {list.path(), ::geteuid(), sha256Hex(list.bytes()), resolvedRoots, commandLineLimit}));
    if (result.failed) {
        outcome.failed.push_back(adminFailureText(result));
        const std::string line = outcome.failed.back();
        listFailures([&](const std::string& path) { return stillThere(path) ? std::optional(line) : std::nullopt; });
        return outcome;
    }
    const std::map<std::string, char> marks = readMarks(*result.text);
    listFailures([&](const std::string& path) -> std::optional<std::string> {
        // The output is read as text: a name that is not UTF-8 comes back changed, and may then read
        // like another's, so its mark of success counts only when it is gone.
        const std::string shown = Scanner::toValidUTF8(path);
        const auto mark = marks.find(shown);
        if (mark != marks.end() && mark->second == '+' && (shown == path || !stillThere(path))) {
            ++outcome.deleted;
            return std::nullopt;
        }
        if (mark == marks.end() && !stillThere(path)) return std::nullopt;  // gone before the command came to it
        outcome.failed.push_back(targetName(path));
        return markReason(mark == marks.end() ? ' ' : mark->second);
    });
    return outcome;
}

}  // namespace vastrel
